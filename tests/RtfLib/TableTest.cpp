// Tables: row definitions, merged cells, borders, shading and odd grids.
#include <gtest/gtest.h>

#include "RtfLib/RTFTable.h"
#include "RtfLib/RTFTextHelper.h"
#include "RtfLib/RTFWriter.h"
#include "RtfTestPages.h"

using namespace rtftest;
using nsRtf::CellColors;
using nsRtf::RtfFlavor;
using nsRtf::RTFTable;

namespace {

// Rows and columns are numbered from 1 and the end is included, so Cell(1, 1, 1, 2) covers two
// columns of the first row. With an empty text no text block is made.
CLogicUnitCell* Cell(int r0, int c0, int r1, int c1, const std::wstring& text = L"") {
    auto* cell = new CLogicUnitCell();
    cell->m_startUnitCell = CBaseUnitCellNum(r0, c0);
    cell->m_endUnitCell = CBaseUnitCellNum(r1, c1);
    if (!text.empty()) cell->m_pText = Block({Section({Line({Word(text)})})});
    return cell;
}

// Takes the edges of rows and columns, not their sizes: {72, 150, 250} are two columns, 78 and 100
// pt wide.
std::unique_ptr<CLogicTable> Table(std::vector<float> rows, std::vector<float> cols,
                                   std::vector<CLogicUnitCell*> cells) {
    auto t = std::make_unique<CLogicTable>();
    t->m_vecRowPos = std::move(rows);
    t->m_vecColPos = std::move(cols);
    // Reads the members because the parameters have just been moved from. The checks for empty are
    // needed, since front() on an empty vector is undefined.
    t->m_layout = CLayout(t->m_vecColPos.empty() ? 0 : t->m_vecColPos.front(),
                          t->m_vecRowPos.empty() ? 0 : t->m_vecRowPos.front(), 100, 100);
    t->m_vecLogicCells = std::move(cells);
    return t;
}

std::wstring Write(const CLogicTable& t, bool inTextBox = false) {
    nsRtf::CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    // In a text box the table's own corner is passed as the origin, so positions count from there;
    // otherwise the origin is 0 and they stay as given.
    return w.GetPDFTextTableStr(t, inTextBox, inTextBox ? t.m_layout.pos.x : 0, inTextBox ? t.m_layout.pos.y : 0);
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// A row's height is the distance between its edges, 20 pt, written as -400; in RTF the minus sign
// makes it exact. \cellx is the cell's right edge, 150 * 20 = 3000, and \trleft the table's left
// one, 72 * 20 = 1440.
TEST(RtfTable, TwoByTwoWithoutMerges) {
    auto t = Table({100, 120, 140}, {72, 150, 250},
                   {Cell(1, 1, 1, 1), Cell(1, 2, 1, 2), Cell(2, 1, 2, 1), Cell(2, 2, 2, 2)});
    const std::wstring v = Write(*t);
    EXPECT_EQ(
        v.rfind(
            L"\n\\trowd\\irow0\\trgaph0\\trrh-400\\trql\\trleft1440\n\\clvertalt\n\\cltxlrtb\\cellx3000 \\cell"
            L"\n\\clvertalt\n\\cltxlrtb\\cellx5000 \\cell\\row\n\\trowd\\irow1\\trgaph0\\trrh-400\\trql\\trleft1440",
            0),
        0u)
        << Narrow(v);
    EXPECT_EQ(v.substr(v.size() - 9), L"\\row\\pard");
    // Counts row ends alone: \trowd has no backslash directly before its "row".
    EXPECT_EQ(Count(v, L"\\row"), 2u);
}

TEST(RtfTable, MergedAcrossIsOneWideCell) {
    // The wide cell takes the right edge of its last column, 100 * 20 = 2000.
    auto t = Table({0, 20, 40}, {0, 50, 100}, {Cell(1, 1, 1, 2, L"wide"), Cell(2, 1, 2, 1), Cell(2, 2, 2, 2)});
    const std::wstring v = Write(*t);
    const std::wstring first = v.substr(0, v.find(L"\\row"));
    EXPECT_EQ(Count(first, L"\\cell"), 2u);  // "\cellx" and "\cell" of the one cell
    EXPECT_NE(first.find(L"\\cellx2000 \\pard\\intbl"), std::wstring::npos) << Narrow(first);
}

TEST(RtfTable, MergedDownHoldsItsTextInTheFirstRowOnly) {
    auto t =
        Table({0, 20, 40, 60}, {0, 50, 100},
              {Cell(1, 1, 3, 1, L"tall"), Cell(1, 2, 1, 2, L"b1"), Cell(2, 2, 2, 2, L"b2"), Cell(3, 2, 3, 2, L"b3")});
    const std::wstring v = Write(*t);
    // The first of the three rows opens the merge and the other two continue it.
    EXPECT_EQ(Count(v, L"\\clvmgf"), 1u);
    EXPECT_EQ(Count(v, L"\\clvmrg"), 2u);
    EXPECT_EQ(Count(v, L"tall"), 1u);
    // A continued cell still needs its own \cellx and \cell, or the cells to its right would move
    // one column to the left.
    EXPECT_NE(v.find(L"\\clvmrg\n\\clvertalt\n\\cltxlrtb\\cellx1000 \\cell"), std::wstring::npos) << Narrow(v);
}

TEST(RtfTable, BordersAndShading) {
    // One side has a colour, so one border is expected. Width does not decide this: further down,
    // a coloured top side whose width is not set is still written, as \brdrw0.
    CLogicUnitCell* top = Cell(1, 1, 1, 1);
    top->m_attributes.m_topColor = CColor(0, 0, 0, 255);
    top->m_attributes.m_fTopWidth = 1;
    RTFTable table;
    auto t = Table({0, 20}, {0, 50}, {});
    // The table has no cells of its own; the cell is written by the direct call that follows, with
    // colour indices chosen here.
    table.GetTableAllRowsStr(*t, 0, false);
    // The indices stand in the order left, top, right, bottom, fill, as the later call with 2 to 6
    // shows.
    table.GetLogicCellStr(*top, t->m_vecColPos, L"", CellColors{1, 3, 1, 1, 1}, 0);
    const std::wstring v = table.GetTableStr();
    EXPECT_NE(v.find(L"\n\\clvertalt\\clbrdrt\\brdrs\\brdrcf3\\brdrw20\n\n\\cltxlrtb"), std::wstring::npos)
        << Narrow(v);
    EXPECT_EQ(Count(v, L"\\clbrdr"), 1u);
    EXPECT_EQ(Count(v, L"\\clcbpat"), 0u);

    CLogicUnitCell* all = Cell(1, 1, 1, 1);
    for (CColor* c : {&all->m_attributes.m_leftColor, &all->m_attributes.m_rightColor, &all->m_attributes.m_topColor,
                      &all->m_attributes.m_bottomColor, &all->m_attributes.m_fillColor})
        *c = CColor(10, 20, 30, 255);
    // Widths are in points: 0.5 * 20 = 10, and the bottom's 2 * 20 = 40.
    all->m_attributes.m_fLeftWidth = all->m_attributes.m_fRightWidth = 0.5f;
    all->m_attributes.m_fBottomWidth = 2;
    table.GetTableAllRowsStr(*t, 0, false);
    table.GetLogicCellStr(*all, t->m_vecColPos, L"x", CellColors{2, 3, 4, 5, 6}, 0);
    EXPECT_NE(
        table.GetTableStr().find(L"\n\\clvertalt\\clbrdrl\\brdrs\\brdrcf2\\brdrw10\n\\clbrdrt\\brdrs\\brdrcf3\\brdrw0\n"
                                 L"\\clbrdrr\\brdrs\\brdrcf4\\brdrw10\n\\clbrdrb\\brdrs\\brdrcf5\\brdrw40"
                                 L"\n\\clcbpat6\n\\cltxlrtb\\cellx1000 x\\cell"),
        std::wstring::npos);
    // These cells were not given to a table, so the test frees them.
    delete top;
    delete all;
}

TEST(RtfTable, InsideATextBoxTheRowsHaveNoIndent) {
    auto t = Table({10, 30}, {100, 150}, {Cell(1, 1, 1, 1)});
    const std::wstring v = Write(*t, true);
    EXPECT_EQ(Count(v, L"\\trleft"), 0u);
    // The right edge counts from the table's corner: (150 - 100) * 20 = 1000.
    EXPECT_NE(v.find(L"\\cellx1000 \\cell"), std::wstring::npos) << Narrow(v);
}

TEST(RtfTable, SecondGenerationPutsBlanksAroundTheText) {
    auto t = Table({0, 20}, {0, 50}, {});
    CLogicUnitCell* cell = Cell(1, 1, 1, 1);
    cell->m_attributes.m_topColor = CColor(0, 0, 0, 255);
    cell->m_attributes.m_fTopWidth = 0.34996f;
    for (RtfFlavor flavor : {RtfFlavor::current(), RtfFlavor::second()}) {
        RTFTable table(flavor);
        table.GetTableAllRowsStr(*t, 0, false);
        table.GetLogicCellStr(*cell, t->m_vecColPos, L"A", CellColors{1, 1, 1, 1, 1}, 0);
        const std::wstring v = table.GetTableStr();
        const bool second = flavor.generation == nsRtf::RtfGeneration::Second;
        // The blank before A ends \cellx1000 in both generations; the second adds one after the
        // text.
        EXPECT_NE(v.find(second ? L"\\cellx1000 A \\cell" : L"\\cellx1000 A\\cell"), std::wstring::npos);
        EXPECT_NE(v.find(second ? L"\\brdrw6\n" : L"\\brdrw7\n"), std::wstring::npos) << Narrow(v);
    }
    delete cell;
}

TEST(RtfTable, CellsOutsideTheGridAndGridlessTablesWriteNothing) {
    // The grid has two rows and two columns. Row 0, column 3 and row 3 lie outside it, and the
    // next two cells end before they start, by row and by column. Each of these is dropped whole,
    // while the valid one is still written.
    auto t = Table({0, 20, 40}, {0, 50, 100},
                   {Cell(0, 1, 1, 1, L"zero"), Cell(1, 1, 1, 3, L"wide"), Cell(3, 1, 3, 1, L"below"),
                    Cell(2, 2, 1, 2, L"upside"), Cell(1, 2, 1, 1, L"back"), Cell(1, 1, 1, 1, L"ok")});
    const std::wstring v = Write(*t);
    for (const wchar_t* bad : {L"zero", L"wide", L"below", L"upside", L"back"})
        EXPECT_EQ(Count(v, bad), 0u) << Narrow(bad);
    EXPECT_EQ(Count(v, L"ok"), 1u);
    EXPECT_TRUE(nsRtf::RTFTextHelper::BracesBalance(v));
    // In each pair one axis has fewer than two edges, so there is no cell to write and just the
    // closing \pard is left.
    for (auto edges : {std::pair<std::vector<float>, std::vector<float>>{{}, {0, 10}},
                       {{0}, {0, 10}},
                       {{0, 10}, {0}},
                       {{0, 10}, {}}}) {
        auto odd = Table(edges.first, edges.second, {Cell(1, 1, 1, 1, L"x")});
        EXPECT_EQ(Write(*odd), L"\\pard");
    }
}
