/*
 * Builds one table as RTF text in three steps that must run in order. GetTableAllRowsStr resets
 * the state and lays out row definitions and empty cell slots, GetLogicCellStr then fills the
 * slots of one logical cell per call, and GetTableStr joins rows and slots into the result. The
 * slots form one flat list, row after row, and a table without a grid ends as an empty string.
 */
#include "RtfLib/RTFTable.h"

#include "Common/StringHelper.h"

namespace nsRtf {

namespace {
std::wstring Num(long value) { return ConvertIntToWstring(value, 10); }
std::wstring TwipsOf(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }
}  // namespace

bool RTFTable::HasGrid(const nsPDFData::CLogicTable& table) {
    // One row and one column need two edges each.
    constexpr size_t kFewestEdges = 2;
    return table.m_vecRowPos.size() >= kFewestEdges && table.m_vecColPos.size() >= kFewestEdges;
}

void RTFTable::GetTableAllRowsStr(const nsPDFData::CLogicTable& table, float origin, bool inTextBox) {
    m_vecRowStrings.clear();
    m_vecCellStrings.clear();
    m_rows = m_columns = 0;
    // Must come before the subtractions, since size() - 1 of an empty vector would wrap to a huge
    // number. The zero counts left behind make GetLogicCellStr reject every cell.
    if (!HasGrid(table)) return;
    m_rows = table.m_vecRowPos.size() - 1;
    m_columns = table.m_vecColPos.size() - 1;
    for (size_t rowIndex = 0; rowIndex < m_rows; ++rowIndex) {
        // The minus sign makes the row height exact instead of a minimum. It is written as text,
        // so the row edges must ascend.
        std::wstring row = L"\n\\trowd\\irow" + Num(static_cast<long>(rowIndex)) + L"\\trgaph0\\trrh-" +
                           TwipsOf(table.m_vecRowPos[rowIndex + 1] - table.m_vecRowPos[rowIndex]) + L"\\trql";
        if (!inTextBox) row += L"\\trleft" + TwipsOf(table.m_layout.pos.x - origin);
        m_vecRowStrings.push_back(std::move(row));
    }
    m_vecCellStrings.assign(m_rows * m_columns, std::wstring());
}

// Cell rows and columns count from 1, while colEdges starts with the table's left edge, so
// colEdges[c1] is the cell's right edge. In a grid of four columns, a cell over rows 2 to 3 and
// columns 2 to 3 fills slots 5 and 9. The slots of its other columns stay empty, as the right edge
// alone makes it wide.
void RTFTable::GetLogicCellStr(const nsPDFData::CLogicUnitCell& cell, const std::vector<float>& colEdges,
                               const std::wstring& content, const CellColors& colors, float xOrigin) {
    const long r0 = cell.m_startUnitCell.m_iRowNum, r1 = cell.m_endUnitCell.m_iRowNum;
    const long c0 = cell.m_startUnitCell.m_iColNum, c1 = cell.m_endUnitCell.m_iColNum;
    const long rows = static_cast<long>(m_rows), columns = static_cast<long>(m_columns);
    // A cell must lie inside the grid with its last row and column not
    // before its first; the table model is not expected to make others.
    if (r0 < 1 || c0 < 1 || r1 < r0 || c1 < c0 || r1 > rows || c1 > columns) return;
    if (static_cast<size_t>(c1) >= colEdges.size()) return;
    const float right = colEdges[static_cast<size_t>(c1)] - xOrigin;
    const bool merged = r1 > r0;
    for (long row = r0; row <= r1; ++row) {
        // Readers keep the text of a continuation cell and show it again
        // (LibreOffice carries it into every merged row of its own output),
        // so only the first row of a merge holds the content.
        const bool first = row == r0;
        const std::wstring& text = first ? content : std::wstring();
        m_vecCellStrings[static_cast<size_t>((row - 1) * columns + (c0 - 1))] +=
            GetCellStr(cell.m_attributes, colors, right, text, merged, first);
    }
}

std::wstring RTFTable::GetCellStr(const nsPDFData::CUnitCellAttributes& attr, const CellColors& colors, float right,
                                  const std::wstring& content, bool merged, bool firstRow) const {
    std::wstring out;
    if (merged) out += firstRow ? L"\n\\clvmgf" : L"\n\\clvmrg";
    out += L"\n\\clvertalt";
    auto side = [&](const nsPDFData::CColor& color, const wchar_t* word, int number, float width, bool lineFeed) {
        // A fully transparent side gets no border at all.
        if (color.a == 0) return;
        out += word;
        out += L"brdrs\\brdrcf" + Num(number) + L"\\brdrw" + m_flavor.twipsText(width);
        if (lineFeed) out += L"\n";
    };
    side(attr.m_leftColor, L"\\clbrdrl\\", colors.left, attr.m_fLeftWidth, true);
    side(attr.m_topColor, L"\\clbrdrt\\", colors.top, attr.m_fTopWidth, true);
    side(attr.m_rightColor, L"\\clbrdrr\\", colors.right, attr.m_fRightWidth, true);
    side(attr.m_bottomColor, L"\\clbrdrb\\", colors.bottom, attr.m_fBottomWidth, false);
    if (static_cast<float>(attr.m_fillColor.a) != 0.0f) out += L"\n\\clcbpat" + Num(colors.fill);
    // The blank ends the number; without it, content that begins with a digit would run into the
    // cell's edge.
    out += L"\n\\cltxlrtb\\cellx" + TwipsOf(right) + L" " + content;
    if (m_flavor.blanksAroundCellText()) out += L" ";
    out += L"\\cell";
    return out;
}

std::wstring RTFTable::GetTableStr() {
    std::wstring out;
    for (size_t rowIndex = 0; rowIndex < m_vecRowStrings.size(); ++rowIndex) {
        out += m_vecRowStrings[rowIndex];
        for (size_t col = 0; col < m_columns; ++col) out += m_vecCellStrings[rowIndex * m_columns + col];
        out += L"\\row";
    }
    // Without its rows the table is used up: a second call returns an empty string until
    // GetTableAllRowsStr runs again.
    m_vecRowStrings.clear();
    return out;
}

}  // namespace nsRtf
