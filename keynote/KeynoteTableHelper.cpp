/*
 * Builds the markup of one table in two phases. Cells are first rendered into a row-by-row array
 * of element strings, while covered counts, content counts and border references pile up per row,
 * column and gridline. GetTableFlagStr then only reads that state and joins it into the finished
 * element, so cells, counts and borders have to be in place before it runs. Cell rows and columns
 * are numbered from 1, while gridlines and the vectors start at 0, hence the many shifts by one.
 */
#include "keynote/KeynoteTableHelper.h"

#include <algorithm>

#include "Common/StringHelper.h"

namespace nsKeynoteWriter {

namespace {
// The first-column marker of a row below the first: Keynote counts the
// columns down from 257.
constexpr int kColumnMarkBase = 257;
}  // namespace

// A grid has one gridline more than it has columns or rows. With 2 rows and 3 columns there are 6
// cells, 4 vertical and 3 horizontal gridlines, 2 * 4 = 8 vertical segments and 3 * 3 = 9
// horizontal ones. Neither count may be negative, as the casts would turn it into a huge size.
CKeynoteTableHelper::CKeynoteTableHelper(int rows, int columns)
    : m_iColCount(columns),
      m_iRowCount(rows),
      m_vecRowContentCount(size_t(rows), 0),
      m_vecColCoveredCount(size_t(columns), 0),
      m_vecRowCoveredCount(size_t(rows), 0),
      m_vecVerGridlineRefs(size_t(columns) + 1),
      m_vecVerGridlineRefCount(size_t(columns) + 1, 0),
      m_vecHorGridlineRefs(size_t(rows) + 1),
      m_vecHorGridlineRefCount(size_t(rows) + 1, 0),
      m_vecCellXml(size_t(rows) * size_t(columns)),
      m_verSegments(size_t(rows) * (size_t(columns) + 1), false),
      m_horSegments((size_t(rows) + 1) * size_t(columns), false) {}

// The row counts from 0 here, unlike the row numbers of the cells. A row outside the grid is
// ignored. The sum is written as sf:ncoc, which is left out while it is zero.
void CKeynoteTableHelper::AddRowCocCount(int row) {
    if (row >= 0 && row < m_iRowCount) ++m_vecRowContentCount[size_t(row)];
}

// Both corners belong to the cell. Each position gets its own element, so a merged cell fills its
// whole rectangle of slots and the data source has no holes there.
void CKeynoteTableHelper::AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const CellContent& content) {
    const int sr = cell.m_startUnitCell.m_iRowNum, sc = cell.m_startUnitCell.m_iColNum;
    const int er = cell.m_endUnitCell.m_iRowNum, ec = cell.m_endUnitCell.m_iColNum;
    const bool merged = er > sr || ec > sc;
    for (int row = sr; row <= er; ++row) {
        for (int column = sc; column <= ec; ++column) {
            // The top left position carries the cell and is not counted as covered. A merge of
            // rows 1 to 2 and columns 1 to 2 covers three positions: row 1 and column 1 get one
            // each, row 2 and column 2 get two each.
            if (merged && (row != sr || column != sc)) {
                ++m_vecColCoveredCount[size_t(column - 1)];
                ++m_vecRowCoveredCount[size_t(row - 1)];
            }
            // Slots run row by row: with 3 columns, row 2 column 1 lands in slot 1 * 3 + 0 = 3.
            // GetTableFlagStr joins them in this order.
            m_vecCellXml[size_t(row - 1) * size_t(m_iColCount) + size_t(column - 1)] = GetCellInfoStr(cell, row, column, content);
        }
    }
}

// Chooses among three elements: sf:s for a position covered by a merge, sf:g for a cell without
// content, sf:t for one with content. The style name goes on all three.
std::wstring CKeynoteTableHelper::GetCellInfoStr(const nsPDFData::CLogicUnitCell& cell, int row, int column,
                                                 const CellContent& content) const {
    const int sr = cell.m_startUnitCell.m_iRowNum, sc = cell.m_startUnitCell.m_iColNum;
    const int er = cell.m_endUnitCell.m_iRowNum, ec = cell.m_endUnitCell.m_iColNum;
    const bool merged = er > sr || ec > sc;
    const bool first = row == sr && column == sc;
    std::wstring name = merged && !first ? L"sf:s" : !content.hasContent ? L"sf:g" : L"sf:t";
    std::wstring attrs = m_xml.CreateAttriWStr(L"sf:s", content.styleName);
    if (merged && !first) {
        // Offsets lead back to the top left position of the merge, and a zero offset is left out.
        // For a merge starting at row 2 column 2, the position at row 3 column 2 gets sf:vo 1 and
        // no sf:ho.
        if (row - sr > 0) attrs += m_xml.CreateAttriWStr(L"sf:vo", Num(row - sr));
        if (column - sc > 0) attrs += m_xml.CreateAttriWStr(L"sf:ho", Num(column - sc));
    }
    if (merged && first) {
        // The end is inclusive, so rows 2 to 4 span 4 - 2 + 1 = 3. A direction with a single row
        // or column gets no span.
        if (er > sr) attrs += m_xml.CreateAttriWStr(L"sf:row-span", Num(er - sr + 1));
        if (ec > sc) attrs += m_xml.CreateAttriWStr(L"sf:col-span", Num(ec - sc + 1));
    }
    if (first && content.hasContent)
        attrs += m_xml.CreateAttriWStr(L"sf:w", m_xml.ConvertValueToWStrByWStream(content.width)) +
                 m_xml.CreateAttriWStr(L"sf:h", m_xml.ConvertValueToWStrByWStream(content.height));
    // Only the first column is marked: 0 in the first row, and in a table of 4 columns 257 - 4 =
    // 253 in each later row.
    if (column == 1) attrs += m_xml.CreateAttriWStr(L"sf:ct", Num(row == 1 ? 0 : kColumnMarkBase - m_iColCount));
    // Only sf:t has a body. The text goes in as it stands, so it must already be escaped markup.
    if (name != L"sf:t") return m_xml.GetNode(true, name, attrs);
    return L"<sf:t" + attrs + L"><sf:ct><sf:so><sf:text-body>" + content.text + L"</sf:text-body></sf:so></sf:ct></sf:t>";
}

// Neighbouring cells share an edge, and the bit lets only the first of them draw it. Bits run row
// by row: with 3 columns, gridline 1 in row 2 is number (2 - 1) * 4 + 2 = 6, bit 5. The gridline
// must lie in 0 to the column count, or the number would fall into another row.
bool CKeynoteTableHelper::ClaimVerSegment(int gridline, int row) {
    size_t bit = size_t(GetVerBorderLineNum(gridline + 1, m_iColCount + 1, row) - 1);
    if (bit >= m_verSegments.size() || m_verSegments[bit]) return false;
    m_verSegments[bit] = true;
    return true;
}

// Here the bits run gridline by gridline: with 3 columns, gridline 1 at column 2 is number (2 - 1)
// * 3 + 2 = 5, bit 4.
bool CKeynoteTableHelper::ClaimHorSegment(int gridline, int column) {
    size_t bit = size_t(GetHorBorderLineNum(gridline + 1, m_iColCount, column) - 1);
    if (bit >= m_horSegments.size() || m_horSegments[bit]) return false;
    m_horSegments[bit] = true;
    return true;
}

// Adds one reference as long as one row: row 2 runs from index 1 to 2. The counter must grow with
// the string, since it becomes the run's sf:count. Repeated calls append again; keeping an edge
// single is the job of ClaimVerSegment.
void CKeynoteTableHelper::SetCellBorderVerLineStyleInVec(int row, int gridline, const std::wstring& name) {
    if (name.empty() || gridline < 0 || gridline > m_iColCount) return;
    m_vecVerGridlineRefs[size_t(gridline)] += GetVectorStyleRefStr(name, row - 1, row);
    ++m_vecVerGridlineRefCount[size_t(gridline)];
}

// The last gridline, equal to the row count, is the table's bottom edge and is allowed.
void CKeynoteTableHelper::SetCellBorderHorLineStyleInVec(int column, int gridline, const std::wstring& name) {
    if (name.empty() || gridline < 0 || gridline > m_iRowCount) return;
    m_vecHorGridlineRefs[size_t(gridline)] += GetVectorStyleRefStr(name, column - 1, column);
    ++m_vecHorGridlineRefCount[size_t(gridline)];
}

std::wstring CKeynoteTableHelper::GetVectorStyleRefStr(const std::wstring& name, int start, int stop) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:vector-style-ref", L"sfa:IDREF", name, L"sf:start-index", Num(start),
                                      L"sf:stop-index", Num(stop));
}

std::wstring CKeynoteTableHelper::GetGridLinesStyleRunStr(int gridline, int count, const std::wstring& refs) const {
    std::wstring run = m_xml.GetNodeWithAttriWStr(false, L"sf:style-run", L"sf:gridline-index", Num(gridline),
                                                  L"sf:count", Num(count));
    m_xml.CombineWStr(run, refs, L"</");
    return run;
}

// Without runs the element is still written, with size 0, and the content is not used.
std::wstring CKeynoteTableHelper::GetGridlineStyleStr(bool vertical, int runs, const std::wstring& content) const {
    const wchar_t* name = vertical ? L"sf:vertical-gridline-styles" : L"sf:horizontal-gridline-styles";
    if (runs == 0) return m_xml.GetNodeWithAttriWStr(true, name, L"sf:array-size", L"0");
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, name, L"sf:array-size", Num(runs));
    m_xml.CombineWStr(node, content, L"</" + std::wstring(name));
    return node;
}

// Gridlines without references are skipped, but each run keeps its own index. With borders on
// gridlines 0 and 3 only, the array size is 2 and the indexes are 0 and 3.
std::wstring CKeynoteTableHelper::GridlineStyles(bool vertical) const {
    const auto& refs = vertical ? m_vecVerGridlineRefs : m_vecHorGridlineRefs;
    const auto& counts = vertical ? m_vecVerGridlineRefCount : m_vecHorGridlineRefCount;
    std::wstring runs;
    int runCount = 0;
    for (size_t i = 0; i < refs.size(); ++i) {
        if (counts[i] < 1) continue;
        runs += GetGridLinesStyleRunStr(int(i), counts[i], refs[i]);
        ++runCount;
    }
    return GetGridlineStyleStr(vertical, runCount, runs);
}

// The position lists must hold one edge more than there are columns or rows, as the loops read
// both sides of each without a check.
std::wstring CKeynoteTableHelper::GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNum, int elementId, int slide) const {
    auto number = [&](float value) { return m_xml.ConvertValueToWStrByWStream(value); };
    const int columns = m_iColCount, rows = m_iRowCount;
    std::wstring columnXml;
    float sumWidth = 0;
    for (int i = 1; i <= columns; ++i) {
        // Edges at 10, 60 and 90 give widths 50 and 30, and a sum of 80 for the table's frame
        // below.
        float width = table.m_vecColPos[size_t(i)] - table.m_vecColPos[size_t(i - 1)];
        sumWidth += width;
        columnXml += L"<sf:grid-column sf:width=\"" + number(width) + L"\" sf:preferred-width=\"" + number(width) +
                   L"\" sf:fitting-width=\"0\" sf:nc=\"" + Num(columns) + L"\"" +
                   (m_vecColCoveredCount[size_t(i - 1)] > 0
                        ? L" sf:nsc=\"" + Num(m_vecColCoveredCount[size_t(i - 1)]) + L"\""
                        : std::wstring()) +
                   L"/>";
    }
    std::wstring rowXml;
    float sumHeight = 0;
    for (int j = 1; j <= rows; ++j) {
        // Rows work like columns, with the content count from AddRowCocCount added.
        float height = table.m_vecRowPos[size_t(j)] - table.m_vecRowPos[size_t(j - 1)];
        sumHeight += height;
        rowXml += L"<sf:grid-row sf:height=\"" + number(height) + L"\" sf:fitting-height=\"" + number(height) + L"\" sf:nc=\"" +
                Num(rows) + L"\"" +
                (m_vecRowCoveredCount[size_t(j - 1)] > 0 ? L" sf:nsc=\"" + Num(m_vecRowCoveredCount[size_t(j - 1)]) + L"\""
                                                         : std::wstring()) +
                (m_vecRowContentCount[size_t(j - 1)] != 0
                     ? L" sf:ncoc=\"" + Num(m_vecRowContentCount[size_t(j - 1)]) + L"\""
                     : std::wstring()) +
                L"/>";
    }
    std::wstring cells;
    // A slot that no cell filled adds nothing, while sf:ocnt states columns * rows, so the two
    // agree only when the cells cover the grid.
    for (const std::wstring& cell : m_vecCellXml) cells += cell;
    std::wstring grid = L"<sf:grid sfa:ID=\"sf:grid-" + Num(tableNum) + L"\" sf:ocnt=\"" + Num(columns * rows) + L"\" sf:numcols=\"" +
                        Num(columns) + L"\" sf:numrows=\"" + Num(rows) +
                        L"\" sf:hiddennumcols=\"0\" sf:hiddennumrows=\"0\" sf:ncc=\"true\"><sf:columns sf:count=\"" +
                        Num(columns) + L"\">" + columnXml + L"</sf:columns>" + GridlineStyles(true) + L"<sf:rows sf:count=\"" +
                        Num(rows) + L"\">" + rowXml + L"</sf:rows>" + GridlineStyles(false) +
                        L"<sf:datasource sfa:ID=\"sf:datasource-" + Num(tableNum) + L"\">" + cells +
                        L"</sf:datasource></sf:grid>";
    // Referenced from both the model and the table info; the slide's style sheet has to define
    // this very id.
    const std::wstring tableStyle = L"SFTTableStyle-" + Num(slide) + L"-15";
    std::wstring model = L"<sf:tabular-model sfa:ID=\"sf:tabular-model-" + Num(tableNum + 7) +
                         L"\" sf:name=\"Unnamed Table\" sf:id=\"" + m_xml.GetRandNumWString() +
                         L"\" sf:num-header-rows=\"0\" sf:num-footer-rows=\"0\" sf:num-header-columns=\"0\" "
                         L"sf:name-is-visible=\"false\" sf:grouping-enabled=\"false\" sf:header-rows-frozen=\"false\" "
                         L"sf:header-columns-frozen=\"false\"><sf:tabular-style-ref  sfa:IDREF=\"" +
                         tableStyle + L"\"/>" + grid + L"</sf:tabular-model>";
    const int left = TruncToInt(table.m_layout.pos.x);
    const int top = TruncToInt(table.m_layout.pos.y);
    // The larger value wins, so the frame is not smaller than its columns: a layout width of 79.5
    // with columns summing to 80 gives 80. Truncation comes after the choice.
    const int width = TruncToInt(std::max(table.m_layout.siz.sx, sumWidth));
    const int height = TruncToInt(std::max(table.m_layout.siz.sy, sumHeight));
    std::wstring geometry = L"<sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"sf:geometry-" + Num(elementId) +
                            L"\"><sf:naturalSize sfa:w=\"" + Num(width) + L"\" sfa:h=\"" + Num(height) + L"\"/><sf:size sfa:w=\"" +
                            Num(width) + L"\" sfa:h=\"" + Num(height) + L"\"/><sf:position sfa:x=\"" + Num(left) + L"\" sfa:y=\"" +
                            Num(top) + L"\"/></sf:geometry>";
    return L"<sf:tabular-info sfa:ID=\"sf:tabular-info-" + Num(tableNum) + L"\">" + geometry +
           L"<sf:style><sf:tabular-style-ref sfa:IDREF=\"" + tableStyle + L"\"/></sf:style>" + model +
           L"</sf:tabular-info>";
}

}  // namespace nsKeynoteWriter
