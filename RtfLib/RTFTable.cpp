#include "RtfLib/RTFTable.h"

#include "Common/StringHelper.h"

namespace nsRtf {

namespace {
std::wstring Num(long value) { return ConvertIntToWstring(value, 10); }
std::wstring T(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }
}  // namespace

bool RTFTable::HasGrid(const nsPDFData::CLogicTable& table) {
    return table.m_vecRowPos.size() >= 2 && table.m_vecColPos.size() >= 2;
}

void RTFTable::GetTableAllRowsStr(const nsPDFData::CLogicTable& table, float origin, bool inTextBox) {
    m_vecRowStrings.clear();
    m_vecCellStrings.clear();
    m_rows = m_columns = 0;
    if (!HasGrid(table)) return;
    m_rows = table.m_vecRowPos.size() - 1;
    m_columns = table.m_vecColPos.size() - 1;
    for (size_t i = 0; i < m_rows; ++i) {
        std::wstring row = L"\n\\trowd\\irow" + Num(static_cast<long>(i)) + L"\\trgaph0\\trrh-" +
                           T(table.m_vecRowPos[i + 1] - table.m_vecRowPos[i]) + L"\\trql";
        if (!inTextBox) row += L"\\trleft" + T(table.m_layout.pos.x - origin);
        m_vecRowStrings.push_back(std::move(row));
    }
    m_vecCellStrings.assign(m_rows * m_columns, std::wstring());
}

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
    for (long r = r0; r <= r1; ++r) {
        // Readers keep the text of a continuation cell and show it again
        // (LibreOffice carries it into every merged row of its own output),
        // so only the first row of a merge holds the content.
        const bool first = r == r0;
        const std::wstring& text = first ? content : std::wstring();
        m_vecCellStrings[static_cast<size_t>((r - 1) * columns + (c0 - 1))] +=
            GetCellStr(cell.m_attributes, colors, right, text, merged, first);
    }
}

std::wstring RTFTable::GetCellStr(const nsPDFData::CUnitCellAttributes& a, const CellColors& colors, float right,
                                  const std::wstring& content, bool merged, bool firstRow) const {
    std::wstring v;
    if (merged) v += firstRow ? L"\n\\clvmgf" : L"\n\\clvmrg";
    v += L"\n\\clvertalt";
    auto side = [&](const nsPDFData::CColor& color, const wchar_t* word, int number, float width, bool lineFeed) {
        if (color.a == 0) return;
        v += word;
        v += L"brdrs\\brdrcf" + Num(number) + L"\\brdrw" + m_flavor.twipsText(width);
        if (lineFeed) v += L"\n";
    };
    side(a.m_leftColor, L"\\clbrdrl\\", colors.left, a.m_fLeftWidth, true);
    side(a.m_topColor, L"\\clbrdrt\\", colors.top, a.m_fTopWidth, true);
    side(a.m_rightColor, L"\\clbrdrr\\", colors.right, a.m_fRightWidth, true);
    side(a.m_bottomColor, L"\\clbrdrb\\", colors.bottom, a.m_fBottomWidth, false);
    if (static_cast<float>(a.m_fillColor.a) != 0.0f) v += L"\n\\clcbpat" + Num(colors.fill);
    v += L"\n\\cltxlrtb\\cellx" + T(right) + L" " + content;
    if (m_flavor.blanksAroundCellText()) v += L" ";
    v += L"\\cell";
    return v;
}

std::wstring RTFTable::GetTableStr() {
    std::wstring v;
    for (size_t i = 0; i < m_vecRowStrings.size(); ++i) {
        v += m_vecRowStrings[i];
        for (size_t k = 0; k < m_columns; ++k) v += m_vecCellStrings[i * m_columns + k];
        v += L"\\row";
    }
    m_vecRowStrings.clear();
    return v;
}

}  // namespace nsRtf
