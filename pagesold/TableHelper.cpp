#include "pagesold/TableHelper.h"

#include "Common/StringHelper.h"

namespace nsPagesWriterOld {

namespace {

// The position value of the first column of every row but the first.
constexpr int kRowStartValue = 257;

std::wstring Num(double value) { return CXmlHelper::ConvertValueToWStrByWStream(float(value)); }
std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }

}  // namespace

CPagesTableHelperOld::CPagesTableHelperOld(int rows, int columns)
    : m_iColCount(columns),
      m_iRowCount(rows),
      m_vecRowContentCells(size_t(rows), 0),
      m_vecColSpannedCells(size_t(columns), 0),
      m_vecRowSpannedCells(size_t(rows), 0),
      m_vecVerGridlineStyles(size_t(columns) + 1),
      m_vecVerGridlineCounts(size_t(columns) + 1, 0),
      m_vecHorGridlineStyles(size_t(rows) + 1),
      m_vecHorGridlineCounts(size_t(rows) + 1, 0),
      m_vecCellStrs(size_t(rows) * size_t(columns)) {}

void CPagesTableHelperOld::AddRowCocCount(int rowIndex) {
    if (rowIndex >= 0 && rowIndex < m_iRowCount) ++m_vecRowContentCells[size_t(rowIndex)];
}

void CPagesTableHelperOld::SetCellBorderVerLineStyleInVec(int row, int gridline, const std::wstring& id) {
    if (gridline < 0 || gridline > m_iColCount) return;
    m_vecVerGridlineStyles[size_t(gridline)] += m_xmlHelper.GetNodeWithAttriWStr(
        NodeForm::Closed, L"sf:vector-style-ref", L"sfa:IDREF", id, L"sf:start-index", Int(row - 1), L"sf:stop-index",
        Int(row));
    ++m_vecVerGridlineCounts[size_t(gridline)];
}

void CPagesTableHelperOld::SetCellBorderHorLineStyleInVec(int column, int gridline, const std::wstring& id) {
    if (gridline < 0 || gridline > m_iRowCount) return;
    m_vecHorGridlineStyles[size_t(gridline)] += m_xmlHelper.GetNodeWithAttriWStr(
        NodeForm::Closed, L"sf:vector-style-ref", L"sfa:IDREF", id, L"sf:start-index", Int(column - 1),
        L"sf:stop-index", Int(column));
    ++m_vecHorGridlineCounts[size_t(gridline)];
}

void CPagesTableHelperOld::AnalysizeUnitCell(const TableCellEntry& cell) {
    const int rowSpan = cell.lastRow - cell.firstRow;
    const int columnSpan = cell.lastColumn - cell.firstColumn;
    if (rowSpan > 0 || columnSpan > 0) {
        for (int column = cell.firstColumn; column <= cell.lastColumn; ++column)
            m_vecColSpannedCells[size_t(column - 1)] += column == cell.firstColumn ? rowSpan : rowSpan + 1;
        for (int row = cell.firstRow; row <= cell.lastRow; ++row)
            m_vecRowSpannedCells[size_t(row - 1)] += row == cell.firstRow ? columnSpan : columnSpan + 1;
    }
    SetDataSourceInVec(cell);
}

void CPagesTableHelperOld::SetDataSourceInVec(const TableCellEntry& cell) {
    const bool merged = cell.lastRow > cell.firstRow || cell.lastColumn > cell.firstColumn;
    for (int row = cell.firstRow; row <= cell.lastRow; ++row) {
        for (int column = cell.firstColumn; column <= cell.lastColumn; ++column) {
            const bool first = row == cell.firstRow && column == cell.firstColumn;
            std::vector<XmlAttribute> attributes{{L"sf:s", cell.styleId}};
            if (merged && !first) {
                if (row > cell.firstRow) attributes.push_back({L"sf:vo", Int(row - cell.firstRow)});
                if (column > cell.firstColumn) attributes.push_back({L"sf:ho", Int(column - cell.firstColumn)});
            }
            if (merged && first) {
                if (cell.lastRow > cell.firstRow) attributes.push_back({L"sf:row-span", Int(cell.lastRow - cell.firstRow + 1)});
                if (cell.lastColumn > cell.firstColumn)
                    attributes.push_back({L"sf:col-span", Int(cell.lastColumn - cell.firstColumn + 1)});
            }
            const bool withText = first && cell.hasText;
            if (withText) {
                attributes.push_back({L"sf:w", Num(cell.width)});
                attributes.push_back({L"sf:h", Num(cell.height)});
            }
            if (row == 1 && column == 1)
                attributes.push_back({L"sf:ct", L"0"});
            else if (column == 1)
                attributes.push_back({L"sf:ct", Int(kRowStartValue - m_iColCount)});
            const wchar_t* name = merged && !first ? L"sf:s" : cell.hasText ? L"sf:t" : L"sf:g";
            std::wstring element;
            if (withText) {
                element = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, name, attributes);
                const std::wstring content = L"<sf:ct><sf:so><sf:text-body>" + cell.text +
                                             L"</sf:text-body></sf:so></sf:ct>";
                element.insert(element.size() - (std::wstring(name).size() + 3), content);
            } else {
                element = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, name, attributes);
            }
            m_vecCellStrs[size_t(m_iColCount) * size_t(row - 1) + size_t(column - 1)] = element;
        }
    }
}

std::wstring CPagesTableHelperOld::GetGridlineStyles(const wchar_t* element, const std::vector<std::wstring>& styles,
                                                     const std::vector<int>& counts) const {
    std::wstring runs;
    int used = 0;
    for (size_t line = 0; line < styles.size(); ++line) {
        if (counts[line] <= 0 || styles[line].empty()) continue;
        ++used;
        std::wstring run = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:style-run", L"sf:gridline-index",
                                                            Int(long(line)), L"sf:count", Int(counts[line]));
        m_xmlHelper.CombineWStr(run, styles[line], L"</");
        runs += run;
    }
    if (used == 0) return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, element, L"sf:array-size", L"0");
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, element, L"sf:array-size", Int(used));
    node.insert(node.size() - (std::wstring(element).size() + 3), runs);
    return node;
}

std::wstring CPagesTableHelperOld::GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableIndex,
                                                   int orderBase) const {
    const auto& box = table.m_layout;
    const std::wstring geometry = m_xmlHelper.GetNodeWithContentWStr(
        L"sf:geometry",
        m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:naturalSize", L"sfa:w", Int(TruncToInt(box.siz.sx)), L"sfa:h",
                                         Int(TruncToInt(box.siz.sy))) +
            m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:size", L"sfa:w", Num(box.siz.sx), L"sfa:h",
                                             Num(box.siz.sy)) +
            m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:position", L"sfa:x", Num(box.pos.x), L"sfa:y",
                                             Num(box.pos.y)));
    const std::wstring style = m_xmlHelper.GetNodeWithContentWStr(
        L"sf:style", m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:tabular-style-ref", L"sfa:IDREF",
                                                      L"SFTTableStyle-1"));
    std::wstring columns;
    for (int column = 0; column < m_iColCount; ++column) {
        std::vector<XmlAttribute> attributes{
            {L"sf:width", Num(table.m_vecColPos[size_t(column) + 1] - table.m_vecColPos[size_t(column)])},
            {L"sf:nc", Int(m_iColCount)}};
        if (m_vecColSpannedCells[size_t(column)] > 0)
            attributes.push_back({L"sf:nsc", Int(m_vecColSpannedCells[size_t(column)])});
        columns += m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:grid-column", attributes);
    }
    std::wstring rows;
    for (int row = 0; row < m_iRowCount; ++row) {
        std::vector<XmlAttribute> attributes{
            {L"sf:height", Num(table.m_vecRowPos[size_t(row) + 1] - table.m_vecRowPos[size_t(row)])},
            {L"sf:nc", Int(m_iRowCount)}};
        if (m_vecRowSpannedCells[size_t(row)] > 0)
            attributes.push_back({L"sf:nsc", Int(m_vecRowSpannedCells[size_t(row)])});
        if (m_vecRowContentCells[size_t(row)] != 0)
            attributes.push_back({L"sf:ncoc", Int(m_vecRowContentCells[size_t(row)])});
        rows += m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:grid-row", attributes);
    }
    std::wstring source;
    for (size_t position = 0; position < m_vecCellStrs.size(); ++position) {
        if (!m_vecCellStrs[position].empty()) {
            source += m_vecCellStrs[position];
            continue;
        }
        // A grid position that no cell covers gets an empty cell: without
        // it the readers drop every cell after the gap.
        const int row = int(position) / m_iColCount + 1;
        const int column = int(position) % m_iColCount + 1;
        std::vector<XmlAttribute> attributes;
        if (row == 1 && column == 1)
            attributes.push_back({L"sf:ct", L"0"});
        else if (column == 1)
            attributes.push_back({L"sf:ct", Int(kRowStartValue - m_iColCount)});
        source += m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:g", attributes);
    }
    std::wstring grid = m_xmlHelper.GetNodeWithAttriWStr(
        NodeForm::Open, L"sf:grid",
        {{L"sf:ocnt", Int(long(m_iRowCount) * m_iColCount)}, {L"sf:numcols", Int(m_iColCount)},
         {L"sf:numrows", Int(m_iRowCount)}, {L"sf:hiddennumcols", L"0"}, {L"sf:hiddennumrows", L"0"},
         {L"sf:ncc", L"true"}});
    const std::wstring gridContent =
        m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:columns", L"sf:count", Int(m_iColCount))
            .insert(std::wstring(L"<sf:columns sf:count=\"\">").size() + Int(m_iColCount).size(), columns) +
        GetGridlineStyles(L"sf:vertical-gridline-styles", m_vecVerGridlineStyles, m_vecVerGridlineCounts) +
        m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:rows", L"sf:count", Int(m_iRowCount))
            .insert(std::wstring(L"<sf:rows sf:count=\"\">").size() + Int(m_iRowCount).size(), rows) +
        GetGridlineStyles(L"sf:horizontal-gridline-styles", m_vecHorGridlineStyles, m_vecHorGridlineCounts) +
        L"<sf:datasource>" + source + L"</sf:datasource>";
    grid.insert(grid.size() - std::wstring(L"</sf:grid>").size(), gridContent);
    std::wstring model = m_xmlHelper.GetNodeWithAttriWStr(
        NodeForm::Open, L"sf:tabular-model",
        {{L"sf:name", L"Unnamed Table"}, {L"sf:id", CXmlHelper::GetRandNumWString()}, {L"sf:num-header-rows", L"0"},
         {L"sf:num-footer-rows", L"0"}, {L"sf:num-header-columns", L"0"}, {L"sf:name-is-visible", L"false"},
         {L"sf:grouping-enabled", L"false"}, {L"sf:header-rows-frozen", L"false"},
         {L"sf:header-columns-frozen", L"false"}});
    model.insert(model.size() - std::wstring(L"</sf:tabular-model>").size(),
                 m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:tabular-style-ref", L" sfa:IDREF",
                                                  L"SFTTableStyle-1") +
                     grid);
    std::wstring info = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:tabular-info", L"sl:order",
                                                         Int(long(orderBase) + tableIndex));
    info.insert(info.size() - std::wstring(L"</sf:tabular-info>").size(), geometry + style + model);
    return info;
}

}  // namespace nsPagesWriterOld
