/*
 * Builds the XML of a slide table from cells that may span several grid positions.
 * SetLogicCellStrInVec turns each cell into one string per position it covers, and GetTableStr,
 * called last, fills the gaps and joins everything row by row. Both work on shared vectors of cell
 * and row strings, where an empty string means "not written yet". Rows and columns of cells count
 * from 1, the vectors from 0. Attributes are inserted into a node before its content, while the
 * node still holds nothing but its own tags.
 */
#include "pptx/PptxTable.h"

#include "Common/StringHelper.h"
#include "pptx/PptxCommon.h"

namespace PptxWriter {

namespace {
// Cells whose three components all lie strictly between these two are the
// faint greys that table recognition reads off paper tints: left unfilled.
// Lighter shades from 240 up are written, as the worked examples require
// ((240, 240, 240) gives "F0F0F0", (230, 230, 230) gives no fill).
constexpr double kPaperWhite = 225.0;
constexpr double kLightestShade = 240.0;

bool FaintGrey(double component) { return component > kPaperWhite && component < kLightestShade; }
}  // namespace

// Negative counts become 0. The vector sizes read the clamped members, so m_nRows and m_nColumns
// must be declared before the vectors in the class.
CPptxTable::CPptxTable(int rows, int columns, std::vector<float> rowEdges)
    : m_nRows(rows > 0 ? rows : 0),
      m_nColumns(columns > 0 ? columns : 0),
      m_vecRowEdges(std::move(rowEdges)),
      m_vecCellStrings(std::size_t(m_nRows) * std::size_t(m_nColumns)),
      m_vecRowStrings(std::size_t(m_nRows)) {}

int CPptxTable::GetPPTXConvertValue(float points) { return static_cast<int>(PointsToEmu(points)); }

void CPptxTable::SetRowInfoInVec(float height, int rowIndex) {
    // rowIndex counts from 0, and one outside the table is ignored. A repeated call replaces the
    // row's string; the cells are not in it yet, as GetTableStr adds them.
    if (rowIndex < 0 || rowIndex >= m_nRows) return;
    std::wstring row = m_helper.CreateTableNodeStr(L"a:tr ");
    m_vecRowStrings[std::size_t(rowIndex)] =
        m_helper.SubNodeInsertNodeStr(row, m_helper.CreateNodeAttribute(L"h", GetPPTXConvertValue(height)), L">");
}

// The first row of a merge states the span, the rows below only say that they continue it.
std::wstring CPptxTable::GetRowSpanStr(int span, bool first) {
    return first ? m_helper.CreateNodeAttribute(L" rowSpan", span) : m_helper.CreateNodeAttribute(L" vMerge", 1);
}

std::wstring CPptxTable::GetColumnSpanStr(int span, bool first) {
    return first ? m_helper.CreateNodeAttribute(L" gridSpan", span) : m_helper.CreateNodeAttribute(L" hMerge", 1);
}

std::wstring CPptxTable::GetColumnsBorderPropertiyStr(const std::wstring& elementName, const CellSide& side) {
    // A fully transparent side yields no line element at all, rather than an invisible one.
    if (side.colour.a == 0.0) return {};
    std::wstring line = m_helper.CreateTableNodeStr(elementName);
    line = m_helper.SubNodeInsertNodeStr(line, m_helper.CreateNodeAttribute(L" w", GetPPTXConvertValue(side.width)), L">");
    const std::wstring colour = m_helper.ConvertRGBColorToWstringForDocx(
        static_cast<float>(side.colour.r), static_cast<float>(side.colour.g), static_cast<float>(side.colour.b));
    const std::wstring content = L"<a:solidFill><a:srgbClr val=\"" + colour + L"\"/></a:solidFill><a:prstDash val=\"" +
                                 m_helper.GetBorderTypeForPPTX(side.style) + L"\"/>";
    return m_helper.SubNodeInsertNodeStr(line, content, L"</");
}

std::wstring CPptxTable::GetFillColorStr(const nsPDFData::CColor& fill) {
    if (fill.a == 0.0) return {};
    // All three components must fall in the band: (226, 230, 239) gets no fill, but (230, 230,
    // 200) does, and so does (225, 230, 230), because the limits themselves are outside.
    if (FaintGrey(fill.r) && FaintGrey(fill.g) && FaintGrey(fill.b)) return {};
    return L"<a:solidFill><a:srgbClr val=\"" +
           m_helper.ConvertRGBColorToWstringForDocx(static_cast<float>(fill.r), static_cast<float>(fill.g),
                                                    static_cast<float>(fill.b)) +
           L"\"/></a:solidFill>";
}

std::wstring CPptxTable::GetTcPrStr(const CellLook& look) {
    std::wstring body = L"<a:txBody><a:bodyPr /><a:lstStyle />";
    // A text body must hold at least one paragraph, so an empty cell, or a merged position without
    // text, gets a blank one.
    body += look.writeText && !look.cellText.empty() ? look.cellText : std::wstring(L"<a:p><a:pPr/></a:p>");
    body += L"</a:txBody>";
    std::wstring props = m_helper.CreateTableNodeStr(L"a:tcPr ");
    const std::wstring margins = m_helper.CreateNodeAttribute(L"marL", 0) + m_helper.CreateNodeAttribute(L" marR", 0) +
                                 m_helper.CreateNodeAttribute(L" marT", 0) + m_helper.CreateNodeAttribute(L" marB", 0);
    props = m_helper.SubNodeInsertNodeStr(props, margins, L">");
    // The schema wants left, right, top, bottom and then the fill, in this order.
    const std::wstring content = GetColumnsBorderPropertiyStr(L"a:lnL", look.left) +
                                 GetColumnsBorderPropertiyStr(L"a:lnR", look.right) +
                                 GetColumnsBorderPropertiyStr(L"a:lnT", look.top) +
                                 GetColumnsBorderPropertiyStr(L"a:lnB", look.bottom) + GetFillColorStr(look.fill);
    if (!content.empty()) props = m_helper.SubNodeInsertNodeStr(props, content, L"</");
    return body + props;
}

// Tells whether any position of the range is already written; positions outside the grid count as
// free. `columns` is the row stride and must equal the table's own column count: with 4 columns,
// row 2 column 3 is index 6.
bool CPptxTable::IsLogicCellCross(int firstColumn, int firstRow, int lastColumn, int lastRow, int columns) const {
    if (lastRow < firstRow) return false;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const long index = long(row - 1) * columns + (column - 1);
            if (row < 1 || column < 1 || row > m_nRows || column > m_nColumns || index < 0) continue;
            if (!m_vecCellStrings[std::size_t(index)].empty()) return true;
        }
    return false;
}

void CPptxTable::SetLogicCellStrInVec(const nsPDFData::CLogicUnitCell* cell, const std::wstring& cellText, int columns,
                                      const std::vector<float>& rowEdges) {
    if (!cell) return;
    const int r1 = cell->m_startUnitCell.m_iRowNum, c1 = cell->m_startUnitCell.m_iColNum;
    const int r2 = cell->m_endUnitCell.m_iRowNum, c2 = cell->m_endUnitCell.m_iColNum;
    // The table analysis keeps cells inside the grid; one that is not would
    // index past the position strings.
    if (r2 < r1 || c2 < c1 || r1 < 1 || c1 < 1 || r2 > m_nRows || c2 > m_nColumns || columns != m_nColumns) return;
    bool spansRows = false, spansColumns = false;
    m_helper.IsMergeCell(spansRows, spansColumns, r1, r2, c1, c2);
    const int rowSpan = r2 - r1 + 1, columnSpan = c2 - c1 + 1;
    const auto& attrs = cell->m_attributes;
    CellLook look;
    look.cellText = cellText;
    look.fill = attrs.m_fillColor;
    look.left = {attrs.m_iLeftStyle, attrs.m_fLeftWidth, attrs.m_leftColor};
    look.top = {attrs.m_iTopStyle, attrs.m_fTopWidth, attrs.m_topColor};
    look.right = {attrs.m_iRightStyle, attrs.m_fRightWidth, attrs.m_rightColor};
    look.bottom = {attrs.m_iBottomStyle, attrs.m_fBottomWidth, attrs.m_bottomColor};
    for (int row = r1; row <= r2; ++row) {
        // Only a cell that starts in column 1 sets row heights. Edges {0, 20, 50} give row 2 a
        // height of 30 points, 381000 EMU. Rows left without one get theirs in GetTableStr.
        if (c1 == 1 && std::size_t(row) < rowEdges.size())
            SetRowInfoInVec(rowEdges[std::size_t(row)] - rowEdges[std::size_t(row - 1)], row - 1);
        for (int column = c1; column <= c2; ++column) {
            const int offset = column - c1;
            look.writeText = m_helper.IsFirstCellInMerge(r1, c1, row, column);
            std::wstring tc = m_helper.CreateTableNodeStr(L"a:tc");
            // For a merge of 2 rows by 3 columns the top left position gets rowSpan 2 and gridSpan
            // 3, the rest of the top row rowSpan 2 and hMerge, the position below the first vMerge
            // and gridSpan 3, and the others vMerge and hMerge.
            if (spansRows) tc = m_helper.SubNodeInsertNodeStr(tc, GetRowSpanStr(rowSpan, row == r1), L">");
            if (spansColumns) tc = m_helper.SubNodeInsertNodeStr(tc, GetColumnSpanStr(columnSpan, offset == 0), L">");
            tc = m_helper.SubNodeInsertNodeStr(tc, GetTcPrStr(look), L"</");
            std::wstring& slot = m_vecCellStrings[std::size_t(row - 1) * std::size_t(m_nColumns) + std::size_t(column - 1)];
            // The first cell to reach a position keeps it; a later overlapping cell fills only
            // what is still empty.
            if (slot.empty()) slot = tc;
        }
    }
}

std::wstring CPptxTable::GetTblPrStr() {
    return L"<a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{2D5ABB26-0587-4C30-8999-92F81FD0307C}"
           L"</a:tableStyleId></a:tblPr>";
}

std::wstring CPptxTable::GetGridColumnWidthStr(const std::vector<float>& columnEdges) {
    std::wstring grid = L"<a:tblGrid>";
    // n + 1 edges give n columns: {0, 50, 120} gives 635000 and 889000. The count comes from the
    // edges, not from m_nColumns, so the caller must pass one edge more than the table has
    // columns. Adding 1 on the left keeps an empty list from wrapping around.
    for (std::size_t edge = 0; edge + 1 < columnEdges.size(); ++edge)
        grid += L"<a:gridCol w=\"" + ConvertLongToWstring(GetPPTXConvertValue(columnEdges[edge + 1] - columnEdges[edge]), 10) + L"\"/>";
    return grid + L"</a:tblGrid>";
}

std::wstring CPptxTable::GetTableStr(const std::vector<float>& columnEdges) {
    std::wstring rows;
    for (int row = 0; row < m_nRows; ++row) {
        std::wstring& rowXml = m_vecRowStrings[std::size_t(row)];
        // Uses the edges given to the constructor, and only for rows that no cell has set, so
        // heights from SetLogicCellStrInVec take precedence.
        if (rowXml.empty() && std::size_t(row) + 1 < m_vecRowEdges.size())
            SetRowInfoInVec(m_vecRowEdges[std::size_t(row) + 1] - m_vecRowEdges[std::size_t(row)], row);
        std::wstring cells;
        for (int column = 0; column < m_nColumns; ++column) {
            // The filler is stored in the slot itself. After this call no position is empty, so
            // cells added later would change nothing.
            std::wstring& slot = m_vecCellStrings[std::size_t(row) * std::size_t(m_nColumns) + std::size_t(column)];
            // A position no cell covers still needs its cell, or the row
            // would be shorter than the grid.
            if (slot.empty())
                slot = m_helper.SubNodeInsertNodeStr(m_helper.CreateTableNodeStr(L"a:tc"), GetTcPrStr(CellLook()), L"</");
            cells += slot;
        }
        rows += m_helper.SubNodeInsertNodeStr(rowXml, cells, L"</");
    }
    return L"<a:tbl>" + GetTblPrStr() + GetGridColumnWidthStr(columnEdges) + rows + L"</a:tbl>";
}

}  // namespace PptxWriter
