// The style registry of the border-based workbook looks its entries up by
// value; every lookup gives the position the scan of the list gave, on a
// table of many fills, borders, fonts and cell formats.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "spreadsheet/borders/XlsxStyleFileHelper.h"

using namespace nsPDFData;
using nsXlsxBorders::CXlsxStyleFileHelper;

namespace {

// The registry as it was: each list scanned for its first equal entry.
class PlainScanRegistry {
public:
    // The seeded entries have to match what a fresh registry already holds, because positions are
    // compared directly. With two fills, two borders, one cell format and one font in place, the
    // first new fill or border lands at 2 and the first new format or font at 1.
    PlainScanRegistry() {
        m_fills = {L"none", L"gray125"};
        CUnitCellBorderAttributes none;
        none.m_leftColor = none.m_rightColor = none.m_topColor = none.m_bottomColor = CColor(0, 0, 0, 0);
        CUnitCellBorderAttributes grid = none;
        grid.m_leftColor = grid.m_rightColor = grid.m_topColor = grid.m_bottomColor = CColor(0, 0, 0, 255);
        m_borders = {none, grid};
        m_xfs = {{0, 0, L"center", L"left", false, 0}};
        m_fonts = {{L"Verdana", L"10"}};
    }
    int Font(const std::wstring& name, int size) {
        return Find(m_fonts, std::pair<std::wstring, std::wstring>(name, std::to_wstring(size)));
    }
    int Fill(const std::wstring& key) { return Find(m_fills, key); }
    int Border(const CUnitCellBorderAttributes& b) {
        // Entry 0, the border without colours, is left out of the search. A border whose four
        // alphas are zero comes back as 0 through the test below and is not appended, even when
        // its widths or styles differ from entry 0.
        for (size_t i = 1; i < m_borders.size(); ++i)
            if (Same(m_borders[i], b)) return int(i);
        if (b.m_leftColor.a == 0.0 && b.m_rightColor.a == 0.0 && b.m_topColor.a == 0.0 && b.m_bottomColor.a == 0.0)
            return 0;
        m_borders.push_back(b);
        return int(m_borders.size()) - 1;
    }
    // The arguments come border first, but the stored tuple holds the fill first, so the two
    // change places here.
    int Xf(int border, int fill, const std::wstring& vertical, const std::wstring& horizontal, bool wrap, int font) {
        return Find(m_xfs, std::make_tuple(fill, border, vertical, horizontal, wrap, font));
    }

private:
    // A miss appends the value and returns its new position, so the order of calls decides every
    // later index. The registry must be asked in the same order.
    template <class T>
    static int Find(std::vector<T>& list, const T& value) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == value) return int(i);
        list.push_back(value);
        return int(list.size()) - 1;
    }
    static bool Same(const CUnitCellBorderAttributes& a, const CUnitCellBorderAttributes& b) {
        // Colours go through CColor's own equality, widths through plain float equality, under
        // which -0.0f equals 0.0f.
        return a.m_leftColor == b.m_leftColor && a.m_rightColor == b.m_rightColor && a.m_topColor == b.m_topColor &&
               a.m_bottomColor == b.m_bottomColor && a.m_iLeftStyle == b.m_iLeftStyle &&
               a.m_iRightStyle == b.m_iRightStyle && a.m_iTopStyle == b.m_iTopStyle &&
               a.m_iBottomStyle == b.m_iBottomStyle && a.m_fLeftWidth == b.m_fLeftWidth &&
               a.m_fRightWidth == b.m_fRightWidth && a.m_fTopWidth == b.m_fTopWidth &&
               a.m_fBottomWidth == b.m_fBottomWidth;
    }
    std::vector<std::wstring> m_fills;
    std::vector<CUnitCellBorderAttributes> m_borders;
    std::vector<std::tuple<int, int, std::wstring, std::wstring, bool, int>> m_xfs;
    std::vector<std::pair<std::wstring, std::wstring>> m_fonts;
};

// The fraction is cut off before formatting, so 255 plus 0.8e-10 still gives FF, and a red of
// 0.4e-10 misses the zero test but prints as 00 all the same.
std::wstring Hex(double c) {
    if (c == 0) return L"00";
    wchar_t text[8];
    swprintf(text, 8, L"%02X", unsigned(int(c)));
    return text;
}

TEST(StyleRegistry, LookupsGiveThePositionsOfTheScan) {
    std::mt19937 random(5);
    // Colours of a heat map, and near twins a hair apart.
    auto colour = [&] {
        const double base[] = {0, 255, double(random() % 256), double(random() % 256)};
        // The offset is 0, 0.4e-10 or 0.8e-10 and goes into red alone, giving colours that differ
        // in their bits while being nearly equal.
        const double hair = (random() % 3) * 0.4e-10;
        return CColor(base[random() % 4] + hair, base[random() % 4], double(random() % 4), random() % 5 ? 255.0 : 0.0);
    };
    CXlsxStyleFileHelper registry;
    PlainScanRegistry scan;
    const std::wstring fonts[] = {L"Arial", L"Verdana", L"Times New Roman"};
    const std::wstring aligns[] = {L"left", L"center", L"right"};
    for (int cell = 0; cell < 6000; ++cell) {
        CUnitCellAttributes a;
        a.m_leftColor = colour();
        a.m_rightColor = random() % 2 ? a.m_leftColor : colour();
        a.m_topColor = colour();
        a.m_bottomColor = random() % 3 ? a.m_topColor : colour();
        a.m_fLeftWidth = a.m_fRightWidth = float(random() % 3) * 0.5f;
        // The two zeros compare equal but differ in their sign bit, so a lookup keyed on raw bytes
        // would split what the scan treats as one border.
        a.m_fTopWidth = random() % 2 ? -0.0f : 0.0f;
        a.m_iLeftStyle = int(random() % 3);
        a.m_fillColor = colour();
        int border = -1, fill = -1, font = -1, xf = -1;
        registry.SetBorderInfoWStr(a, border);
        // A mismatch ends the test at once, since the indexes feed the cell format below and one
        // extra entry would shift all that follow.
        ASSERT_EQ(border, scan.Border(a)) << "cell " << cell;
        registry.SetFillElementsWStr(a, fill);
        const CColor& f = a.m_fillColor;
        const std::wstring key = f.a != 0.0 ? Hex(f.r) + Hex(f.g) + Hex(f.b) : L"none";
        ASSERT_EQ(fill, scan.Fill(key)) << "cell " << cell;
        const std::wstring& name = fonts[random() % 3];
        const int size = int(random() % 4) + 9;
        registry.SetFontNodeInfoWStr(name, size, font);
        ASSERT_EQ(font, scan.Font(name, size)) << "cell " << cell;
        const bool wrap = random() % 2;
        const std::wstring& horizontal = aligns[random() % 3];
        registry.SetCellXfsNodeInfoWStr(xf, border, fill, L"center", horizontal, wrap, font);
        ASSERT_EQ(xf, scan.Xf(border, fill, L"center", horizontal, wrap, font)) << "cell " << cell;
    }
    // These bounds keep the comparison meaningful: they fail if the random colours stop producing
    // long lists.
    EXPECT_GT(registry.FillCount(), 1000u);
    EXPECT_GT(registry.BorderCount(), 1000u);
}

}  // namespace
