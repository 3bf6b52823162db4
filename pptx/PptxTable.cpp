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

CPptxTable::CPptxTable(int rows, int columns, std::vector<float> rowEdges)
    : m_nRows(rows > 0 ? rows : 0),
      m_nColumns(columns > 0 ? columns : 0),
      m_vecRowEdges(std::move(rowEdges)),
      m_vecCellStrings(std::size_t(m_nRows) * std::size_t(m_nColumns)),
      m_vecRowStrings(std::size_t(m_nRows)) {}

int CPptxTable::GetPPTXConvertValue(float points) { return static_cast<int>(PointsToEmu(points)); }

void CPptxTable::SetRowInfoInVec(float height, int rowIndex) {
    if (rowIndex < 0 || rowIndex >= m_nRows) return;
    std::wstring row = m_helper.CreateTableNodeStr(L"a:tr ");
    m_vecRowStrings[std::size_t(rowIndex)] =
        m_helper.SubNodeInsertNodeStr(row, m_helper.CreateNodeAttribute(L"h", GetPPTXConvertValue(height)), L">");
}

std::wstring CPptxTable::GetRowSpanStr(int span, bool first) {
    return first ? m_helper.CreateNodeAttribute(L" rowSpan", span) : m_helper.CreateNodeAttribute(L" vMerge", 1);
}

std::wstring CPptxTable::GetColumnSpanStr(int span, bool first) {
    return first ? m_helper.CreateNodeAttribute(L" gridSpan", span) : m_helper.CreateNodeAttribute(L" hMerge", 1);
}

std::wstring CPptxTable::GetColumnsBorderPropertiyStr(const std::wstring& elementName, const CellSide& side) {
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
    if (FaintGrey(fill.r) && FaintGrey(fill.g) && FaintGrey(fill.b)) return {};
    return L"<a:solidFill><a:srgbClr val=\"" +
           m_helper.ConvertRGBColorToWstringForDocx(static_cast<float>(fill.r), static_cast<float>(fill.g),
                                                    static_cast<float>(fill.b)) +
           L"\"/></a:solidFill>";
}

std::wstring CPptxTable::GetTcPrStr(const CellLook& look) {
    std::wstring body = L"<a:txBody><a:bodyPr /><a:lstStyle />";
    body += look.writeText && !look.cellText.empty() ? look.cellText : std::wstring(L"<a:p><a:pPr/></a:p>");
    body += L"</a:txBody>";
    std::wstring props = m_helper.CreateTableNodeStr(L"a:tcPr ");
    const std::wstring margins = m_helper.CreateNodeAttribute(L"marL", 0) + m_helper.CreateNodeAttribute(L" marR", 0) +
                                 m_helper.CreateNodeAttribute(L" marT", 0) + m_helper.CreateNodeAttribute(L" marB", 0);
    props = m_helper.SubNodeInsertNodeStr(props, margins, L">");
    const std::wstring content = GetColumnsBorderPropertiyStr(L"a:lnL", look.left) +
                                 GetColumnsBorderPropertiyStr(L"a:lnR", look.right) +
                                 GetColumnsBorderPropertiyStr(L"a:lnT", look.top) +
                                 GetColumnsBorderPropertiyStr(L"a:lnB", look.bottom) + GetFillColorStr(look.fill);
    if (!content.empty()) props = m_helper.SubNodeInsertNodeStr(props, content, L"</");
    return body + props;
}

bool CPptxTable::IsLogicCellCross(int firstColumn, int firstRow, int lastColumn, int lastRow, int columns) const {
    if (lastRow < firstRow) return false;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const long index = long(r - 1) * columns + (c - 1);
            if (r < 1 || c < 1 || r > m_nRows || c > m_nColumns || index < 0) continue;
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
    const auto& a = cell->m_attributes;
    CellLook look;
    look.cellText = cellText;
    look.fill = a.m_fillColor;
    look.left = {a.m_iLeftStyle, a.m_fLeftWidth, a.m_leftColor};
    look.top = {a.m_iTopStyle, a.m_fTopWidth, a.m_topColor};
    look.right = {a.m_iRightStyle, a.m_fRightWidth, a.m_rightColor};
    look.bottom = {a.m_iBottomStyle, a.m_fBottomWidth, a.m_bottomColor};
    for (int r = r1; r <= r2; ++r) {
        if (c1 == 1 && std::size_t(r) < rowEdges.size()) SetRowInfoInVec(rowEdges[std::size_t(r)] - rowEdges[std::size_t(r - 1)], r - 1);
        for (int c = c1; c <= c2; ++c) {
            const int j = c - c1;
            look.writeText = m_helper.IsFirstCellInMerge(r1, c1, r, c);
            std::wstring tc = m_helper.CreateTableNodeStr(L"a:tc");
            if (spansRows) tc = m_helper.SubNodeInsertNodeStr(tc, GetRowSpanStr(rowSpan, r == r1), L">");
            if (spansColumns) tc = m_helper.SubNodeInsertNodeStr(tc, GetColumnSpanStr(columnSpan, j == 0), L">");
            tc = m_helper.SubNodeInsertNodeStr(tc, GetTcPrStr(look), L"</");
            std::wstring& slot = m_vecCellStrings[std::size_t(r - 1) * std::size_t(m_nColumns) + std::size_t(c - 1)];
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
    for (std::size_t i = 0; i + 1 < columnEdges.size(); ++i)
        grid += L"<a:gridCol w=\"" + ConvertLongToWstring(GetPPTXConvertValue(columnEdges[i + 1] - columnEdges[i]), 10) + L"\"/>";
    return grid + L"</a:tblGrid>";
}

std::wstring CPptxTable::GetTableStr(const std::vector<float>& columnEdges) {
    std::wstring rows;
    for (int i = 0; i < m_nRows; ++i) {
        std::wstring& row = m_vecRowStrings[std::size_t(i)];
        if (row.empty() && std::size_t(i) + 1 < m_vecRowEdges.size())
            SetRowInfoInVec(m_vecRowEdges[std::size_t(i) + 1] - m_vecRowEdges[std::size_t(i)], i);
        std::wstring cells;
        for (int c = 0; c < m_nColumns; ++c) {
            std::wstring& slot = m_vecCellStrings[std::size_t(i) * std::size_t(m_nColumns) + std::size_t(c)];
            // A position no cell covers still needs its cell, or the row
            // would be shorter than the grid.
            if (slot.empty())
                slot = m_helper.SubNodeInsertNodeStr(m_helper.CreateTableNodeStr(L"a:tc"), GetTcPrStr(CellLook()), L"</");
            cells += slot;
        }
        rows += m_helper.SubNodeInsertNodeStr(row, cells, L"</");
    }
    return L"<a:tbl>" + GetTblPrStr() + GetGridColumnWidthStr(columnEdges) + rows + L"</a:tbl>";
}

}  // namespace PptxWriter
