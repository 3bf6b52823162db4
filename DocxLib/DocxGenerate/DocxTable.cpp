/*
 * Builds a Word table from logical cells placed on a grid of column and row edges. The caller
 * first hands in each cell, whose finished XML is kept at its top-left place and at the same
 * column of every further row it spans; a second grid marks all places it covers. Writing then
 * puts out the table properties and column grid, and joins each row's shell with its cells,
 * filling places no cell covers. Cell numbers count from 1, the stored vectors from 0. Since
 * writing releases the cell texts, all cells must be set before it and a table can be written only
 * once.
 */
#include "DocxLib/DocxGenerate/DocxTable.h"

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"

namespace {

// Row heights, column widths and the table indent all pass through here, so grid and cell widths
// are rounded alike.
std::wstring T(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }

// Eighths of a point, truncated, for border widths.
int Eighths(float width) {
    // A width of 1.3 points gives 10.4 and is written as 10. The first test is negated so that
    // NaN, which fails every comparison, also gives 0; both bounds are needed because converting a
    // float outside the int range is undefined.
    float s = width * 8.0f;
    if (!(s > -2147483648.0f)) return 0;
    if (s >= 2147483647.0f) return 2147483647;
    return static_cast<int>(s);
}

// Room for a cell's properties without its content: width, spans, four
// borders and a fill.
constexpr size_t kCellPropertiesChars = 640;

// The length is compared first, as the subtraction would wrap round for a string shorter than the
// tail.
bool EndsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Negative counts become an empty grid. Cells are stored row after row, and the row count is
// widened before the multiplication so that a large grid does not overflow an int.
CDocxTable::CDocxTable(int rows, int columns)
    : m_pTableHelper(new CTableHelper()), m_nRows(rows < 0 ? 0 : rows), m_nColumns(columns < 0 ? 0 : columns) {
    m_vecRowStrings.resize(m_nRows);
    m_vecCellStrings.resize(static_cast<size_t>(m_nRows) * m_nColumns);
    m_vecCovered.resize(static_cast<size_t>(m_nRows) * m_nColumns, false);
}

CDocxTable::~CDocxTable() { delete m_pTableHelper; }

// Replaces the shared page margin when the table's indent is worked out, so it has an effect only
// if called before the table is written.
void CDocxTable::SetLeftPageMargin(float margin) {
    m_bOwnMargin = true;
    m_fOwnMargin = margin;
}

void CDocxTable::SetLogicCellStrInVec(const nsPDFData::CLogicUnitCell* cell, const std::wstring& content,
                                      const std::vector<float>& columnEdges,
                                      const std::vector<float>& rowEdges) {
    if (!cell) return;
    // Kept for RowStr, which needs the edges to make the shell of a row that no cell starting in
    // column 1 has set up.
    if (m_vecRowEdges.empty()) m_vecRowEdges = rowEdges;
    const int r0 = cell->m_startUnitCell.m_iRowNum, c0 = cell->m_startUnitCell.m_iColNum;
    const int r1 = cell->m_endUnitCell.m_iRowNum;
    int c1 = cell->m_endUnitCell.m_iColNum;
    bool rowMerged = false, columnMerged = false;
    // The merge flags come from the cell's own corners, before its last column is cut to the grid
    // below; the span count written later uses the cut column.
    m_pTableHelper->IsMergeCell(rowMerged, columnMerged, r0, r1, c0, c1);
    if (r1 < r0) return;

    const nsPDFData::CUnitCellAttributes& a = cell->m_attributes;
    auto colour = [this](const nsPDFData::CColor& c) {
        return m_pTableHelper->ConvertRGBColorToWstringForDocx(static_cast<float>(c.r), static_cast<float>(c.g),
                                                               static_cast<float>(c.b));
    };
    // Converted once ahead of the loop, since every row the cell spans repeats the same borders
    // and fill.
    const std::wstring left = colour(a.m_leftColor), top = colour(a.m_topColor), right = colour(a.m_rightColor),
                       bottom = colour(a.m_bottomColor), fill = colour(a.m_fillColor);

    // A cell reaching past the last column is cut at the grid's edge; nothing
    // is ever stored outside the grid.
    if (c1 > m_nColumns) c1 = m_nColumns;
    // Guards every index used below: column c lies between edges c - 1 and c, so a cell ending in
    // column c1 needs at least c1 + 1 edges. With edges 0, 50, 120, 200, a cell over columns 2 to
    // 3 is 200 - 50 = 150 points wide.
    const bool columnInGrid = c0 >= 1 && c0 <= m_nColumns && c1 >= c0 &&
                              columnEdges.size() > static_cast<size_t>(c1);
    for (int r = r0; r <= r1; ++r) {
        // Rows outside the grid are skipped one by one, so a cell reaching past the last row still
        // gets its part inside.
        if (r < 1 || r > m_nRows) continue;
        // Comes ahead of the column check, so the row gets its shell even when the cell itself
        // cannot be placed.
        if (c0 == 1) SetRowsStrInVector(rowEdges, r - 1);
        if (!columnInGrid) continue;
        const float width = columnEdges[c1] - columnEdges[c0 - 1];
        // Decides what this row's part holds: the content and the start of a vertical merge, or
        // just an empty paragraph that continues it.
        const bool first = m_pTableHelper->IsFirstCellInMerge(r0, c0, r, c0);
        std::wstring tc = L"<w:tc>";
        tc += GetColumnPositionPropertiyStr(width, a.m_fLeftWidth, a.m_iLeftStyle, a.m_leftColor.a, left,
                                            a.m_fTopWidth, a.m_iTopStyle, a.m_topColor.a, top, a.m_fRightWidth,
                                            a.m_iRightStyle, a.m_rightColor.a, right, a.m_fBottomWidth,
                                            a.m_iBottomStyle, a.m_bottomColor.a, bottom, rowMerged, c1 - c0 + 1,
                                            columnMerged, first, content, static_cast<float>(a.m_fillColor.a),
                                            fill);
        tc += L"</w:tc>";
        const size_t base = static_cast<size_t>(r - 1) * m_nColumns;
        m_vecCellStrings[base + (c0 - 1)] = std::move(tc);
        // Marks the whole span, though the text sits only at its first column. In a grid of 4
        // columns, a cell in row 2 over columns 2 to 3 has base 4: its text goes to index 5, and 5
        // and 6 are marked, so RowStr adds no empty cell at 6.
        for (int c = c0; c <= c1; ++c) m_vecCovered[base + (c - 1)] = true;
    }
}

void CDocxTable::SetRowsStrInVector(const std::vector<float>& rowEdges, int row) {
    // The row counts from 0 here and needs the edge above and the one below; without both the
    // shell stays as it was.
    if (row < 0 || row >= m_nRows || rowEdges.size() <= static_cast<size_t>(row) + 1) return;
    m_vecRowStrings[row] = L"<w:tr>" + GetRowPositionPropertiyStr(rowEdges[row + 1] - rowEdges[row]) + L"</w:tr>";
}

std::wstring CDocxTable::GetRowPositionPropertiyStr(float height) {
    CTableHelper& h = *m_pTableHelper;
    // The exact rule holds the row at the source height; Word does not let it grow with its
    // content.
    std::wstring trHeight = h.SubNodeInsertNodeStr(
        h.CreateSubNodeStr(L"w:trHeight"),
        h.CreateNodeAttribute(L" w:val", T(height)) + h.CreateNodeAttribute(L" w:hRule", L"exact"), L"/");
    return h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"w:trPr"), trHeight, L"</");
}

std::wstring CDocxTable::GetColumnPositionPropertiyStr(
    float width, float leftWidth, int leftStyle, double leftAlpha, const std::wstring& leftColor, float topWidth,
    int topStyle, double topAlpha, const std::wstring& topColor, float rightWidth, int rightStyle,
    double rightAlpha, const std::wstring& rightColor, float bottomWidth, int bottomStyle, double bottomAlpha,
    const std::wstring& bottomColor, bool rowMerged, int columnCount, bool columnMerged, bool first,
    const std::wstring& content, float fillAlpha, const std::wstring& fillColor) {
    // Written once per cell of every table: the pieces are appended in place
    // rather than spliced into element shells.
    std::wstring result;
    result.reserve(kCellPropertiesChars + content.size());
    result += L"<w:tcPr><w:tcW  w:w=\"";
    result += T(width);
    result += L"\" w:type=\"dxa\"/>";
    // Word's schema fixes the order of these properties: width, column span, vertical merge,
    // borders, fill.
    if (columnMerged) result += GetColumnSpanStr(columnCount);
    if (rowMerged) result += GetRowsSpanStr(first);
    result += L"<w:tcBorders>";
    AppendColumnBorder(result, L"w:left", leftWidth, leftStyle, leftAlpha, leftColor);
    AppendColumnBorder(result, L"w:top", topWidth, topStyle, topAlpha, topColor);
    AppendColumnBorder(result, L"w:right", rightWidth, rightStyle, rightAlpha, rightColor);
    AppendColumnBorder(result, L"w:bottom", bottomWidth, bottomStyle, bottomAlpha, bottomColor);
    result += L"</w:tcBorders>";
    // A fully transparent fill writes no shading, leaving the cell without a background of its
    // own.
    if (fillAlpha != 0.0f) result += GetFillCellStr(fillColor);
    result += L"</w:tcPr>";
    // The content goes into one part of a vertical merge only; the other parts still need a
    // paragraph to be valid cells.
    if (first) {
        // A cell must hold at least one paragraph and end with one; content
        // that is empty or ends with a nested table gets an empty paragraph.
        result += content;
        if (content.empty() || EndsWith(content, L"</w:tbl>")) result += L"<w:p><w:pPr/></w:p>";
    } else {
        result += L"<w:p><w:pPr /></w:p>";
    }
    return result;
}

std::wstring CDocxTable::GetColumnBorderAttriStr(const std::wstring& side, float width, int style, double alpha,
                                                 const std::wstring& color) {
    std::wstring out;
    AppendColumnBorder(out, side, width, style, alpha, color);
    return out;
}

void CDocxTable::AppendColumnBorder(std::wstring& out, const std::wstring& side, float width, int style,
                                    double alpha, const std::wstring& color) {
    out += L'<';
    out += side;
    out += L" w:space=\"0\"";
    // Transparency alone decides whether a line is drawn. An alpha of 0 writes "nil" whatever the
    // style, which also keeps Word from drawing a border there by default; the width is written in
    // both cases.
    if (alpha != 0.0) {
        out += L" w:color=\"";
        out += color;
        out += L"\" w:val=\"";
        out += m_pTableHelper->GetBorderTypeForDocx(style);
        out += L'"';
    } else {
        out += L" w:color=\"auto\" w:val=\"nil\"";
    }
    out += L" w:sz=\"";
    out += std::to_wstring(Eighths(width));
    out += L"\"/>";
}

std::wstring CDocxTable::GetColumnSpanStr(int count) {
    CTableHelper& h = *m_pTableHelper;
    return h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:gridSpan"), h.CreateNodeAttribute(L"w:val", count), L"/");
}

std::wstring CDocxTable::GetRowsSpanStr(bool first) {
    CTableHelper& h = *m_pTableHelper;
    if (first)
        return h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:vMerge"), h.CreateNodeAttribute(L"w:val", L"restart"),
                                      L"/");
    // Without a value the element means that the cell continues the merge begun above it.
    return h.CreateSubNodeStr(L"w:vMerge");
}

// "clear" means no pattern over the cell, so the fill colour shows plain.
std::wstring CDocxTable::GetFillCellStr(const std::wstring& color) {
    CTableHelper& h = *m_pTableHelper;
    return h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:shd"),
                                  h.CreateNodeAttribute(L" w:val", L"clear") +
                                      h.CreateNodeAttribute(L" w:color", L"auto") +
                                      h.CreateNodeAttribute(L" w:fill", color),
                                  L"/");
}

std::wstring CDocxTable::GetGridColumnWidthStr(const std::vector<float>& columnEdges) {
    CTableHelper& h = *m_pTableHelper;
    std::wstring cols;
    // Stops at the last known edge if there are fewer edges than columns. Edges 0, 50, 120 give
    // two columns of 50 and 70 points.
    for (int c = 1; c <= m_nColumns && static_cast<size_t>(c) < columnEdges.size(); ++c)
        cols += h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:gridCol"),
                                       h.CreateNodeAttribute(L"w:w", T(columnEdges[c] - columnEdges[c - 1])), L"/");
    return h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"w:tblGrid"), cols, L"</");
}

std::wstring CDocxTable::GetTblPositionPropertiyStr(float firstEdge, bool inTextBox) {
    CTableHelper& h = *m_pTableHelper;
    std::wstring props = h.SubNodeInsertNodeStr(
        h.CreateSubNodeStr(L"w:tblW"), h.CreateNodeAttribute(L" w:w", 0) + h.CreateNodeAttribute(L" w:type", L"auto"),
        L"/");
    props += h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:jc"), h.CreateNodeAttribute(L"w:val", L"left"), L"/");
    // Inside a text box there is no page margin to measure from, so the indent is left out. On the
    // page, a first edge at 90 points with a margin of 72 gives an indent of 18. The shared margin
    // is read at this moment and must still be that of the table's page.
    if (!inTextBox) {
        const float margin = m_bOwnMargin ? m_fOwnMargin : nsDocxWriter::CSectionWriter::m_pageMarginStart.x;
        props += h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:tblInd"),
                                        h.CreateNodeAttribute(L" w:w", T(firstEdge - margin)) +
                                            h.CreateNodeAttribute(L" w:type", L"dxa"),
                                        L"/");
    }
    // With a fixed layout Word takes the column widths as given and does not refit them to the
    // content.
    props += h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:tblLayout"), h.CreateNodeAttribute(L"w:type", L"fixed"),
                                    L"/");
    props += h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:tblLook"), h.CreateNodeAttribute(L"w:val", L"01E0"), L"/");
    props += GetTblCellMarginDefault();
    return h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"w:tblPr"), props, L"</");
}

std::wstring CDocxTable::GetTblCellMarginDefault() {
    CTableHelper& h = *m_pTableHelper;
    std::wstring sides;
    // Word pads cells at the left and right by default; zeros on all sides leave the content the
    // full width of its cell.
    for (const wchar_t* side : {L"w:left", L"w:top", L"w:right", L"w:bottom"})
        sides += h.SubNodeInsertNodeStr(h.CreateSubNodeStr(side),
                                        h.CreateNodeAttribute(L" w:type", L"dxa") + h.CreateNodeAttribute(L" w:w", 0),
                                        L"/");
    return h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"w:tblCellMar"), sides, L"</");
}

std::wstring CDocxTable::GetLogicTableStr(const std::vector<float>& columnEdges, bool inTextBox) {
    nsDocxWriter::CBodyText text;
    // CBodyText takes every piece, so only a cancel can end this text early.
    WriteLogicTable(columnEdges, inTextBox, text);
    return std::move(text.text());
}

std::wstring CDocxTable::RowStr(int i, const std::vector<float>& columnEdges) {
    CTableHelper& h = *m_pTableHelper;
    // A row whose first column no cell covers still gets its shell.
    if (m_vecRowStrings[i].empty()) SetRowsStrInVector(m_vecRowEdges, i);
    std::wstring cells;
    const size_t base = static_cast<size_t>(i) * m_nColumns;
    for (int c = 0; c < m_nColumns; ++c) {
        // A place has its own text, or belongs to a cell that began further left and adds nothing,
        // or is free and gets an empty cell. With a cell over columns 1 to 2 of 3, the row is made
        // of that cell, nothing, and one empty cell.
        if (!m_vecCellStrings[base + c].empty()) {
            cells += m_vecCellStrings[base + c];
        } else if (!m_vecCovered[base + c]) {
            // A grid position no logical cell covers: an empty cell of
            // that column's width keeps the row's spans whole.
            float width = static_cast<size_t>(c) + 1 < columnEdges.size() ? columnEdges[c + 1] - columnEdges[c]
                                                                           : 0.0f;
            cells += L"<w:tc><w:tcPr>" +
                     h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"w:tcW"),
                                            h.CreateNodeAttribute(L" w:w", T(width)) +
                                                h.CreateNodeAttribute(L" w:type", L"dxa"),
                                            L"/") +
                     L"</w:tcPr><w:p><w:pPr /></w:p></w:tc>";
        }
    }
    // The shell already carries its end tag, so the cells are put in ahead of it.
    return h.SubNodeInsertNodeStr(m_vecRowStrings[i], cells, L"</w:tr>");
}

// After a false return the output may hold a table without its end tag, so the caller must drop
// it.
bool CDocxTable::WriteLogicTable(const std::vector<float>& columnEdges, bool inTextBox, nsDocxWriter::IBodyOut& out) {
    const float firstEdge = columnEdges.empty() ? 0.0f : columnEdges[0];
    if (!out.add(L"<w:tbl>" + GetTblPositionPropertiyStr(firstEdge, inTextBox) + GetGridColumnWidthStr(columnEdges)))
        return false;
    for (int i = 0; i < m_nRows; ++i) {
        if (nsCommon::WorkCancelled()) return false;
        if (!out.add(RowStr(i, columnEdges))) return false;
        // A written row is not needed again: the table's text is held once.
        const size_t base = static_cast<size_t>(i) * m_nColumns;
        // Swapping with a new string gives the memory back, which clearing need not do. The places
        // stay marked as covered, so a second writing would leave these cells out.
        for (int c = 0; c < m_nColumns; ++c) std::wstring().swap(m_vecCellStrings[base + c]);
    }
    return out.add(L"</w:tbl>");
}
