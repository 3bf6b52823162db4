#include "numbers/NumbersTableHelper.h"

#include <algorithm>

namespace nsNumbersWriter {

const wchar_t* const kHoleCellStyle = L"sf:cell-style-2";

namespace {
// sf:ct steps: 0 starts the table; in the first column of a later row the
// step is 257 minus the column count (a reader adds 256 per row).
constexpr int kRowStepBase = 257;
constexpr int kNoStep = -1;
constexpr int kPrototypeModels = 7;  // the tabular models below are the prototypes'
}  // namespace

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

void CNumbersTableHelper::SetCellBorderVerLineStyleInVec(int row, int line, const std::wstring& styleName) {
    if (styleName.empty() || line < 0 || line > m_iColCount || row < 1 || row > m_iRowCount) return;
    m_vecVerLineStyles[size_t(line)] += GetVectorStyleRefStr(styleName, row - 1, row);
    ++m_vecVerLineStyleCount[size_t(line)];
}

void CNumbersTableHelper::SetCellBorderHorLineStyleInVec(int column, int line, const std::wstring& styleName) {
    if (styleName.empty() || line < 0 || line > m_iRowCount || column < 1 || column > m_iColCount) return;
    m_vecHorLineStyles[size_t(line)] += GetVectorStyleRefStr(styleName, column - 1, column);
    ++m_vecHorLineStyleCount[size_t(line)];
}

void CNumbersTableHelper::AddRowCocCount(int rowIndex) {
    if (rowIndex >= 0 && rowIndex < m_iRowCount) ++m_vecRowCocCount[size_t(rowIndex)];
}

int CNumbersTableHelper::GetCTVal(int row, int column) const {
    if (row == 1 && column == 1) return 0;
    if (column == 1) return kRowStepBase - m_iColCount;
    return kNoStep;
}

std::wstring CNumbersTableHelper::GetCellInfoStr(const CellEntry& cell, int row, int column) const {
    const CellSpan& s = cell.span;
    const bool merged = s.Rows() > 1 || s.Cols() > 1;
    const bool first = row == s.firstRow && column == s.firstCol;
    const bool covered = merged && !first;
    const wchar_t* name = covered ? L"sf:s" : !cell.hasContent ? L"sf:g" : cell.isNumber ? L"sf:n" : L"sf:t";
    std::wstring attrs = m_xml.CreateAttriWStr(L"sf:s", cell.styleName);
    if (covered) {
        if (row - s.firstRow > 0) attrs += m_xml.CreateAttriWStr(L"sf:vo", std::to_wstring(row - s.firstRow));
        if (column - s.firstCol > 0) attrs += m_xml.CreateAttriWStr(L"sf:ho", std::to_wstring(column - s.firstCol));
    } else if (merged) {
        if (s.Rows() > 1) attrs += m_xml.CreateAttriWStr(L"sf:row-span", std::to_wstring(s.Rows()));
        if (s.Cols() > 1) attrs += m_xml.CreateAttriWStr(L"sf:col-span", std::to_wstring(s.Cols()));
    }
    const bool withText = first && cell.hasContent && !cell.isNumber;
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
    return L"<" + std::wstring(name) + attrs + L"><sf:ct><sf:so><sf:text-body>" + cell.content +
           L"</sf:text-body></sf:so></sf:ct></" + name + L">";
}

void CNumbersTableHelper::AnalysizeUnitCell(const CellEntry& cell) {
    const CellSpan& s = cell.span;
    if (s.firstRow < 1 || s.firstCol < 1 || s.lastRow > m_iRowCount || s.lastCol > m_iColCount ||
        s.lastRow < s.firstRow || s.lastCol < s.firstCol)
        return;
    const int rows = s.Rows(), cols = s.Cols();
    if (rows > 1 || cols > 1) {
        m_vecColNscCount[size_t(s.firstCol - 1)] += rows - 1;
        for (int c = s.firstCol + 1; c <= s.lastCol; ++c) m_vecColNscCount[size_t(c - 1)] += rows;
        m_vecRowNscCount[size_t(s.firstRow - 1)] += cols - 1;
        for (int r = s.firstRow + 1; r <= s.lastRow; ++r) m_vecRowNscCount[size_t(r - 1)] += cols;
    }
    for (int r = s.firstRow; r <= s.lastRow; ++r)
        for (int c = s.firstCol; c <= s.lastCol; ++c)
            m_vecCellInfos[size_t(r - 1) * size_t(m_iColCount) + size_t(c - 1)] = GetCellInfoStr(cell, r, c);
}

std::wstring CNumbersTableHelper::GetGridlineStyleStr(const wchar_t* element, const std::vector<std::wstring>& styles,
                                                      const std::vector<int>& counts) const {
    std::wstring runs;
    int runCount = 0;
    for (size_t v = 0; v < styles.size(); ++v) {
        if (counts[v] <= 0 || styles[v].empty()) continue;
        runs += L"<sf:style-run" + m_xml.CreateAttriWStr(L"sf:gridline-index", std::to_wstring(v)) +
                m_xml.CreateAttriWStr(L"sf:count", std::to_wstring(counts[v])) + L">" + styles[v] + L"</sf:style-run>";
        ++runCount;
    }
    const std::wstring size = m_xml.CreateAttriWStr(L"sf:array-size", std::to_wstring(runCount));
    if (runCount == 0) return m_xml.GetNode(NodeForm::Empty, element, size);
    return L"<" + std::wstring(element) + size + L">" + runs + L"</" + element + L">";
}

std::wstring CNumbersTableHelper::GetTableFlagStr(const nsPDFData::CLogicTable& table,
                                                  const TablePlacement& at) const {
    const CXmlHelper& x = m_xml;
    const std::wstring cols = std::to_wstring(m_iColCount), rows = std::to_wstring(m_iRowCount);
    std::wstring columns;
    float columnTotal = 0.0f;
    for (int i = 0; i < m_iColCount; ++i) {
        const float width = table.m_vecColPos[size_t(i) + 1] - table.m_vecColPos[size_t(i)];
        columnTotal += width;
        const std::wstring w = x.ConvertValueToWStrByWStream(width);
        std::wstring attrs = x.CreateAttriWStr(L"sf:width", w) + x.CreateAttriWStr(L"sf:preferred-width", w) +
                             x.CreateAttriWStr(L"sf:fitting-width", L"0") + x.CreateAttriWStr(L"sf:nc", cols);
        if (m_vecColNscCount[size_t(i)] > 0)
            attrs += x.CreateAttriWStr(L"sf:nsc", std::to_wstring(m_vecColNscCount[size_t(i)]));
        columns += x.GetNode(NodeForm::Empty, L"sf:grid-column", attrs);
    }
    std::wstring rowText;
    float rowTotal = 0.0f;
    for (int i = 0; i < m_iRowCount; ++i) {
        const float height = table.m_vecRowPos[size_t(i) + 1] - table.m_vecRowPos[size_t(i)];
        rowTotal += height;
        const std::wstring h = x.ConvertValueToWStrByWStream(height);
        std::wstring attrs = x.CreateAttriWStr(L"sf:height", h) + x.CreateAttriWStr(L"sf:fitting-height", h) +
                             x.CreateAttriWStr(L"sf:nc", rows);
        if (m_vecRowNscCount[size_t(i)] > 0)
            attrs += x.CreateAttriWStr(L"sf:nsc", std::to_wstring(m_vecRowNscCount[size_t(i)]));
        if (m_vecRowCocCount[size_t(i)] != 0)
            attrs += x.CreateAttriWStr(L"sf:ncoc", std::to_wstring(m_vecRowCocCount[size_t(i)]));
        rowText += x.GetNode(NodeForm::Empty, L"sf:grid-row", attrs);
    }
    // A position no cell covers still needs its element: readers count
    // positions through sf:ct and lose everything after a missing one.
    std::wstring cells;
    for (int r = 1; r <= m_iRowCount; ++r) {
        for (int c = 1; c <= m_iColCount; ++c) {
            const std::wstring& info = m_vecCellInfos[size_t(r - 1) * size_t(m_iColCount) + size_t(c - 1)];
            if (!info.empty()) {
                cells += info;
                continue;
            }
            std::wstring attrs = x.CreateAttriWStr(L"sf:s", kHoleCellStyle);
            if (GetCTVal(r, c) != kNoStep) attrs += x.CreateAttriWStr(L"sf:ct", std::to_wstring(GetCTVal(r, c)));
            cells += x.GetNode(NodeForm::Empty, L"sf:g", attrs);
        }
    }
    const std::wstring t = std::to_wstring(at.tableNumber);
    const std::wstring grid =
        L"<sf:grid" + x.CreateAttriWStr(L"sfa:ID", L"sf:grid-" + t) +
        x.CreateAttriWStr(L"sf:ocnt", std::to_wstring(m_iColCount * m_iRowCount)) +
        x.CreateAttriWStr(L"sf:numcols", cols) + x.CreateAttriWStr(L"sf:numrows", rows) +
        x.CreateAttriWStr(L"sf:hiddennumcols", L"0") + x.CreateAttriWStr(L"sf:hiddennumrows", L"0") +
        x.CreateAttriWStr(L"sf:ncc", L"true") + L">" + L"<sf:columns" + x.CreateAttriWStr(L"sf:count", cols) + L">" +
        columns + L"</sf:columns>" +
        GetGridlineStyleStr(L"sf:vertical-gridline-styles", m_vecVerLineStyles, m_vecVerLineStyleCount) +
        L"<sf:rows" + x.CreateAttriWStr(L"sf:count", rows) + L">" + rowText + L"</sf:rows>" +
        GetGridlineStyleStr(L"sf:horizontal-gridline-styles", m_vecHorLineStyles, m_vecHorLineStyleCount) +
        L"<sf:datasource" + x.CreateAttriWStr(L"sfa:ID", L"sf:datasource-" + t) + L">" + cells + L"</sf:datasource>" +
        L"</sf:grid>";
    const std::wstring model =
        L"<sf:tabular-model" +
        x.CreateAttriWStr(L"sfa:ID", L"sf:tabular-model-" + std::to_wstring(at.tableNumber + kPrototypeModels)) +
        x.CreateAttriWStr(L"sf:name", L"Unnamed Table") + x.CreateAttriWStr(L"sf:id", x.GetRandNumWString()) +
        x.CreateAttriWStr(L"sf:num-header-rows", L"0") + x.CreateAttriWStr(L"sf:num-footer-rows", L"0") +
        x.CreateAttriWStr(L"sf:num-header-columns", L"0") + x.CreateAttriWStr(L"sf:name-is-visible", L"false") +
        x.CreateAttriWStr(L"sf:grouping-enabled", L"false") + x.CreateAttriWStr(L"sf:header-rows-frozen", L"false") +
        x.CreateAttriWStr(L"sf:header-columns-frozen", L"false") + L">" +
        x.GetNode(NodeForm::Empty, L"sf:tabular-style-ref", x.CreateAttriWStr(L" sfa:IDREF", L"sf:tabular-style-new-1")) +
        grid + L"</sf:tabular-model>";

    const float posX = at.tablesOnly ? 0.0f : table.m_layout.pos.x;
    const float posY = at.tablesOnly ? at.tablesOnlyOffsetY : at.pageOffsetY + table.m_layout.pos.y;
    const float width = std::max(table.m_layout.siz.sx, columnTotal);
    const float height = std::max(table.m_layout.siz.sy, rowTotal);
    const std::wstring geometry =
        L"<sf:geometry" + x.CreateAttriWStr(L"sfa:ID", L"sf:geometry-" + std::to_wstring(at.geometryNumber)) + L">" +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:naturalSize", L"sfa:w",
                               std::to_wstring(static_cast<long long>(width)), L"sfa:h",
                               std::to_wstring(static_cast<long long>(height))) +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", x.ConvertValueToWStrByWStream(width), L"sfa:h",
                               x.ConvertValueToWStrByWStream(height)) +
        x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:position", L"sfa:x", x.ConvertValueToWStrByWStream(posX),
                               L"sfa:y", x.ConvertValueToWStrByWStream(posY)) +
        L"</sf:geometry>";
    const std::wstring style = x.GetNodeWithContentWStr(
        L"sf:style", x.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:tabular-style-ref", L"sfa:IDREF",
                                            L"sf:tabular-style-new-1"));
    return L"<sf:tabular-info" + x.CreateAttriWStr(L"sfa:ID", L"sf:tabular-info-" + t) + L">" + geometry + style +
           model + L"</sf:tabular-info>";
}

}  // namespace nsNumbersWriter
