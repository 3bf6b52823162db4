/*
 * Turns one logical table into the XML of a Numbers table by collecting finished fragments first
 * and joining them at the end. Border segments, cell spans and row counts arrive through separate
 * calls and pile up in vectors that the constructor sizes once, per column, row, grid line and
 * grid position. GetTableFlagStr only reads those vectors, so it has to be called last: anything
 * added later is absent from the text it returned. Rows and columns are passed counted from 1, but
 * grid lines and the row index of AddRowCocCount count from 0.
 */
#include "numbers/NumbersTableHelper.h"

#include <algorithm>

#include "Common/StringHelper.h"

namespace nsNumbersWriter {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const without it would be visible in this source file alone.
const wchar_t* const kHoleCellStyle = L"sf:cell-style-2";

namespace {
// sf:ct steps: 0 starts the table; in the first column of a later row the
// step is 257 minus the column count (a reader adds 256 per row).
constexpr int kRowStepBase = 257;
// Marks a position that gets no sf:ct attribute. It cannot be 0, because 0 is the step written for
// the first cell.
constexpr int kNoStep = -1;
constexpr int kPrototypeModels = 7;  // the tabular models below are the prototypes'
}  // namespace

// The span is filled in even when the result is false, so use it only after true. With 5 rows, a
// cell over rows 4 to 7 is cut to 4 to 5, while one over rows 6 to 7 becomes first 6, last 5 and
// is rejected by the final comparison.
bool ClipToGrid(const nsPDFData::CLogicUnitCell& cell, int rows, int cols, CellSpan& span) {
    span.firstRow = std::max(1, cell.m_startUnitCell.m_iRowNum);
    span.firstCol = std::max(1, cell.m_startUnitCell.m_iColNum);
    span.lastRow = std::min(rows, cell.m_endUnitCell.m_iRowNum);
    span.lastCol = std::min(cols, cell.m_endUnitCell.m_iColNum);
    return span.firstRow <= span.lastRow && span.firstCol <= span.lastCol;
}

CNumbersTableHelper::CNumbersTableHelper(int rows, int columns)
    : m_iColCount(std::max(0, columns)),
      m_iRowCount(std::max(0, rows)),
      m_vecRowCocCount(size_t(m_iRowCount), 0),
      m_vecColNscCount(size_t(m_iColCount), 0),
      m_vecRowNscCount(size_t(m_iRowCount), 0),
      m_vecVerLineStyles(size_t(m_iColCount) + 1),
      m_vecVerLineStyleCount(size_t(m_iColCount) + 1, 0),
      m_vecHorLineStyles(size_t(m_iRowCount) + 1),
      m_vecHorLineStyleCount(size_t(m_iRowCount) + 1, 0),
      m_vecCellInfos(size_t(m_iRowCount) * size_t(m_iColCount)) {}

std::wstring CNumbersTableHelper::GetVectorStyleRefStr(const std::wstring& styleName, int start, int stop) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:vector-style-ref", L"sfa:IDREF", styleName,
                                      L"sf:start-index", std::to_wstring(start), L"sf:stop-index",
                                      std::to_wstring(stop));
}

// A segment spans one row and is written as a zero-based start and stop, so row 3 gives 2 to 3.
// Text and count must grow together, because the count is later written beside the text. Segments
// are appended, not replaced: setting the same one twice writes and counts it twice.
void CNumbersTableHelper::SetCellBorderVerLineStyleInVec(int row, int line, const std::wstring& styleName) {
    if (styleName.empty() || line < 0 || line > m_iColCount || row < 1 || row > m_iRowCount) return;
    m_vecVerLineStyles[size_t(line)] += GetVectorStyleRefStr(styleName, row - 1, row);
    ++m_vecVerLineStyleCount[size_t(line)];
}

// Mirrors the vertical case with the axes swapped: the segment spans one column, and the line
// index runs up to the row count.
void CNumbersTableHelper::SetCellBorderHorLineStyleInVec(int column, int line, const std::wstring& styleName) {
    if (styleName.empty() || line < 0 || line > m_iRowCount || column < 1 || column > m_iColCount) return;
    m_vecHorLineStyles[size_t(line)] += GetVectorStyleRefStr(styleName, column - 1, column);
    ++m_vecHorLineStyleCount[size_t(line)];
}

// Unlike the row arguments of the other methods, this index starts at 0. An index outside the grid
// is ignored.
void CNumbersTableHelper::AddRowCocCount(int rowIndex) {
    if (rowIndex >= 0 && rowIndex < m_iRowCount) ++m_vecRowCocCount[size_t(rowIndex)];
}

// With 4 columns, row 1 column 1 gives 0, the first column of each later row gives 257 - 4 = 253,
// and the remaining positions give kNoStep.
int CNumbersTableHelper::GetCTVal(int row, int column) const {
    if (row == 1 && column == 1) return 0;
    if (column == 1) return kRowStepBase - m_iColCount;
    return kNoStep;
}

// Builds the element for one grid position, so a merged cell yields one element per position it
// covers. The top left position carries the spans and the content; the others become sf:s elements
// that point back to it. All of them carry the cell's style.
std::wstring CNumbersTableHelper::GetCellInfoStr(const CellEntry& cell, int row, int column) const {
    const CellSpan& span = cell.span;
    const bool merged = span.Rows() > 1 || span.Cols() > 1;
    const bool first = row == span.firstRow && column == span.firstCol;
    const bool covered = merged && !first;
    const wchar_t* name = covered ? L"sf:s" : !cell.hasContent ? L"sf:g" : cell.isNumber ? L"sf:n" : L"sf:t";
    std::wstring attrs = m_xml.CreateAttriWStr(L"sf:s", cell.styleName);
    if (covered) {
        // Offsets count back to the top left position, and a zero offset is left out. For a cell
        // over rows 2 to 3 and columns 2 to 4, position row 3, column 4 gets sf:vo 1 and sf:ho 2.
        if (row - span.firstRow > 0) attrs += m_xml.CreateAttriWStr(L"sf:vo", std::to_wstring(row - span.firstRow));
        if (column - span.firstCol > 0) attrs += m_xml.CreateAttriWStr(L"sf:ho", std::to_wstring(column - span.firstCol));
    } else if (merged) {
        if (span.Rows() > 1) attrs += m_xml.CreateAttriWStr(L"sf:row-span", std::to_wstring(span.Rows()));
        if (span.Cols() > 1) attrs += m_xml.CreateAttriWStr(L"sf:col-span", std::to_wstring(span.Cols()));
    }
    const bool withText = first && cell.hasContent && !cell.isNumber;
    // A number travels entirely in the sf:v attribute, so its element stays empty; a text cell
    // gets its content size here and its paragraphs as child markup below.
    if (first && cell.hasContent) {
        if (cell.isNumber)
            attrs += m_xml.CreateAttriWStr(L"sf:f", L"0") + m_xml.CreateAttriWStr(L"sf:v", cell.content);
        else
            attrs += m_xml.CreateAttriWStr(L"sf:w", m_xml.ConvertValueToWStrByWStream(cell.contentWidth)) +
                     m_xml.CreateAttriWStr(L"sf:h", m_xml.ConvertValueToWStrByWStream(cell.contentHeight));
    }
    const int ct = GetCTVal(row, column);
    if (ct != kNoStep) attrs += m_xml.CreateAttriWStr(L"sf:ct", std::to_wstring(ct));
    if (!withText) return m_xml.GetNode(NodeForm::Empty, name, attrs);
    // The content is inserted unchanged between the tags, so it must already be well-formed
    // markup.
    return L"<" + std::wstring(name) + attrs + L"><sf:ct><sf:so><sf:text-body>" + cell.content +
           L"</sf:text-body></sf:so></sf:ct></" + name + L">";
}

// Call this once per cell: a repeated call overwrites the element texts but adds to the merge
// counts again. A span that is reversed or leaves the grid is dropped whole, not clipped, so run
// ClipToGrid with this table's size first.
void CNumbersTableHelper::AnalysizeUnitCell(const CellEntry& cell) {
    const CellSpan& span = cell.span;
    if (span.firstRow < 1 || span.firstCol < 1 || span.lastRow > m_iRowCount || span.lastCol > m_iColCount ||
        span.lastRow < span.firstRow || span.lastCol < span.firstCol)
        return;
    const int rows = span.Rows(), cols = span.Cols();
    if (rows > 1 || cols > 1) {
        // Counts the covered positions per column and per row, leaving out the top left one. A
        // span of 2 rows by 3 columns adds 1, 2 and 2 to its columns and 2 and 3 to its rows; both
        // directions total 5, which is 6 positions less one.
        m_vecColNscCount[size_t(span.firstCol - 1)] += rows - 1;
        for (int col = span.firstCol + 1; col <= span.lastCol; ++col) m_vecColNscCount[size_t(col - 1)] += rows;
        m_vecRowNscCount[size_t(span.firstRow - 1)] += cols - 1;
        for (int row = span.firstRow + 1; row <= span.lastRow; ++row) m_vecRowNscCount[size_t(row - 1)] += cols;
    }
    for (int row = span.firstRow; row <= span.lastRow; ++row)
        for (int col = span.firstCol; col <= span.lastCol; ++col)
            m_vecCellInfos[size_t(row - 1) * size_t(m_iColCount) + size_t(col - 1)] = GetCellInfoStr(cell, row, col);
}

std::wstring CNumbersTableHelper::GetGridlineStyleStr(const wchar_t* element, const std::vector<std::wstring>& styles,
                                                      const std::vector<int>& counts) const {
    std::wstring runs;
    int runCount = 0;
    for (size_t line = 0; line < styles.size(); ++line) {
        if (counts[line] <= 0 || styles[line].empty()) continue;
        runs += L"<sf:style-run" + m_xml.CreateAttriWStr(L"sf:gridline-index", std::to_wstring(line)) +
                m_xml.CreateAttriWStr(L"sf:count", std::to_wstring(counts[line])) + L">" + styles[line] +
                L"</sf:style-run>";
        ++runCount;
    }
    const std::wstring size = m_xml.CreateAttriWStr(L"sf:array-size", std::to_wstring(runCount));
    if (runCount == 0) return m_xml.GetNode(NodeForm::Empty, element, size);
    return L"<" + std::wstring(element) + size + L">" + runs + L"</" + element + L">";
}

// The table's position lists are indexed without a check: m_vecColPos needs one entry more than
// there are columns, m_vecRowPos one more than there are rows. Both must describe the same grid
// that was given to the constructor.
std::wstring CNumbersTableHelper::GetTableFlagStr(const nsPDFData::CLogicTable& table,
                                                  const TablePlacement& at) const {
    const CXmlHelper& xml = m_xml;
    const std::wstring cols = std::to_wstring(m_iColCount), rows = std::to_wstring(m_iRowCount);
    std::wstring columns;
    float columnTotal = 0.0f;
    for (int column = 0; column < m_iColCount; ++column) {
        // Positions are edges, so neighbours are subtracted: edges 0, 50 and 120 give widths 50
        // and 70.
        const float width = table.m_vecColPos[size_t(column) + 1] - table.m_vecColPos[size_t(column)];
        columnTotal += width;
        const std::wstring widthText = xml.ConvertValueToWStrByWStream(width);
        std::wstring attrs = xml.CreateAttriWStr(L"sf:width", widthText) + xml.CreateAttriWStr(L"sf:preferred-width", widthText) +
                             xml.CreateAttriWStr(L"sf:fitting-width", L"0") + xml.CreateAttriWStr(L"sf:nc", cols);
        if (m_vecColNscCount[size_t(column)] > 0)
            attrs += xml.CreateAttriWStr(L"sf:nsc", std::to_wstring(m_vecColNscCount[size_t(column)]));
        columns += xml.GetNode(NodeForm::Empty, L"sf:grid-column", attrs);
    }
    std::wstring rowText;
    float rowTotal = 0.0f;
    for (int row = 0; row < m_iRowCount; ++row) {
        const float height = table.m_vecRowPos[size_t(row) + 1] - table.m_vecRowPos[size_t(row)];
        rowTotal += height;
        const std::wstring heightText = xml.ConvertValueToWStrByWStream(height);
        std::wstring attrs = xml.CreateAttriWStr(L"sf:height", heightText) + xml.CreateAttriWStr(L"sf:fitting-height", heightText) +
                             xml.CreateAttriWStr(L"sf:nc", rows);
        if (m_vecRowNscCount[size_t(row)] > 0)
            attrs += xml.CreateAttriWStr(L"sf:nsc", std::to_wstring(m_vecRowNscCount[size_t(row)]));
        if (m_vecRowCocCount[size_t(row)] != 0)
            attrs += xml.CreateAttriWStr(L"sf:ncoc", std::to_wstring(m_vecRowCocCount[size_t(row)]));
        rowText += xml.GetNode(NodeForm::Empty, L"sf:grid-row", attrs);
    }
    const std::wstring tableId = std::to_wstring(at.tableNumber);
    // In tables-only mode the layout position is ignored: the table starts at x 0 and at the
    // offset the caller supplies.
    const float posX = at.tablesOnly ? 0.0f : table.m_layout.pos.x;
    const float posY = at.tablesOnly ? at.tablesOnlyOffsetY : at.pageOffsetY + table.m_layout.pos.y;
    // The frame is never smaller than the sum of its columns or rows, even if the layout box is.
    const float width = std::max(table.m_layout.siz.sx, columnTotal);
    const float height = std::max(table.m_layout.siz.sy, rowTotal);
    // The element is built in one buffer, front to back: a table of many
    // cells is megabytes of text, and joining its parts would copy it once
    // per level of the element.
    std::wstring out = L"<sf:tabular-info" + xml.CreateAttriWStr(L"sfa:ID", L"sf:tabular-info-" + tableId) + L">";
    out += L"<sf:geometry" + xml.CreateAttriWStr(L"sfa:ID", L"sf:geometry-" + std::to_wstring(at.geometryNumber)) + L">";
    out += xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:naturalSize", L"sfa:w", std::to_wstring(TruncToInt(width)),
                                    L"sfa:h", std::to_wstring(TruncToInt(height)));
    out += xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", xml.ConvertValueToWStrByWStream(width),
                                    L"sfa:h", xml.ConvertValueToWStrByWStream(height));
    out += xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:position", L"sfa:x", xml.ConvertValueToWStrByWStream(posX),
                                    L"sfa:y", xml.ConvertValueToWStrByWStream(posY));
    out += L"</sf:geometry>";
    out += xml.GetNodeWithContentWStr(
        L"sf:style", xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:tabular-style-ref", L"sfa:IDREF",
                                            L"sf:tabular-style-new-1"));
    // Model numbers are shifted past the prototypes' models so that the IDs do not collide: table
    // 1 becomes sf:tabular-model-8. The info, grid and datasource IDs use the unshifted number.
    out += L"<sf:tabular-model" +
           xml.CreateAttriWStr(L"sfa:ID", L"sf:tabular-model-" + std::to_wstring(at.tableNumber + kPrototypeModels)) +
           xml.CreateAttriWStr(L"sf:name", L"Unnamed Table") + xml.CreateAttriWStr(L"sf:id", xml.GetRandNumWString()) +
           xml.CreateAttriWStr(L"sf:num-header-rows", L"0") + xml.CreateAttriWStr(L"sf:num-footer-rows", L"0") +
           xml.CreateAttriWStr(L"sf:num-header-columns", L"0") + xml.CreateAttriWStr(L"sf:name-is-visible", L"false") +
           xml.CreateAttriWStr(L"sf:grouping-enabled", L"false") + xml.CreateAttriWStr(L"sf:header-rows-frozen", L"false") +
           xml.CreateAttriWStr(L"sf:header-columns-frozen", L"false") + L">";
    out += xml.GetNode(NodeForm::Empty, L"sf:tabular-style-ref", xml.CreateAttriWStr(L" sfa:IDREF", L"sf:tabular-style-new-1"));
    // sf:ocnt is the full grid, covered and empty positions included, and matches the number of
    // elements the datasource loop writes: 3 rows of 4 columns give 12.
    out += L"<sf:grid" + xml.CreateAttriWStr(L"sfa:ID", L"sf:grid-" + tableId) +
           xml.CreateAttriWStr(L"sf:ocnt", std::to_wstring(m_iColCount * m_iRowCount)) +
           xml.CreateAttriWStr(L"sf:numcols", cols) + xml.CreateAttriWStr(L"sf:numrows", rows) +
           xml.CreateAttriWStr(L"sf:hiddennumcols", L"0") + xml.CreateAttriWStr(L"sf:hiddennumrows", L"0") +
           xml.CreateAttriWStr(L"sf:ncc", L"true") + L">";
    out += L"<sf:columns" + xml.CreateAttriWStr(L"sf:count", cols) + L">";
    out += columns;
    out += L"</sf:columns>";
    out += GetGridlineStyleStr(L"sf:vertical-gridline-styles", m_vecVerLineStyles, m_vecVerLineStyleCount);
    out += L"<sf:rows" + xml.CreateAttriWStr(L"sf:count", rows) + L">";
    out += rowText;
    out += L"</sf:rows>";
    out += GetGridlineStyleStr(L"sf:horizontal-gridline-styles", m_vecHorLineStyles, m_vecHorLineStyleCount);
    out += L"<sf:datasource" + xml.CreateAttriWStr(L"sfa:ID", L"sf:datasource-" + tableId) + L">";
    // A position no cell covers still needs its element: readers count
    // positions through sf:ct and lose everything after a missing one.
    for (int row = 1; row <= m_iRowCount; ++row) {
        for (int col = 1; col <= m_iColCount; ++col) {
            const std::wstring& info = m_vecCellInfos[size_t(row - 1) * size_t(m_iColCount) + size_t(col - 1)];
            // An empty string means no cell was recorded here, as GetCellInfoStr always returns at
            // least an element.
            if (!info.empty()) {
                out += info;
                continue;
            }
            std::wstring attrs = xml.CreateAttriWStr(L"sf:s", kHoleCellStyle);
            // A hole in the first column still has to carry the row step, just as a real cell
            // there would.
            if (GetCTVal(row, col) != kNoStep)
                attrs += xml.CreateAttriWStr(L"sf:ct", std::to_wstring(GetCTVal(row, col)));
            out += xml.GetNode(NodeForm::Empty, L"sf:g", attrs);
        }
    }
    out += L"</sf:datasource></sf:grid></sf:tabular-model></sf:tabular-info>";
    return out;
}

}  // namespace nsNumbersWriter
