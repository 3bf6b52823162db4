/*
 * Small hand-placed pages go through the spreadsheet writer's table builder, and the tests check
 * the row and column edges, the slot each text lands in and the nodes the cells point at. TableOf
 * runs the builder over the whole page, and At reads a slot through its 1-based index into the
 * show cells. The job's objects sit in the XlsxSetting singleton and are released after each test,
 * so a table pointer must not outlive its test. The combining tests skip the page step: they make
 * tables with Grid and stack them into a local result.
 */
#include <gtest/gtest.h>
#include <memory>

#include "spreadsheet/XlsxGenerator.h"
#include "tests/spreadsheet/PageBuilder.h"

using namespace nsPDFData;
using namespace sstest;
using XlsxGenerator::SheetGenerator;
using XlsxGenerator::XlsxSetting;

namespace {

class TableTest : public ::testing::Test {
protected:
    // The singleton lives across tests, so leftovers would leak into the next one; the check that
    // no split lines exist relies on this release.
    void TearDown() override { XlsxSetting::GetInstance()->ReleaseJobObjects(); }

    // The page's one table, built as the writer builds it.
    CTable* TableOf(const CTextPage& page) {
        // One area covering the whole page should give one table. With another count TableOf
        // returns null, which is why callers assert on the pointer before using it.
        std::vector<TableGetAttr> areas{TableGetAttr(page.m_layout)};
        std::vector<CTable*> tables;
        SheetGenerator::letsGetTablesFromTableBaseTextLayout(page, areas, tables);
        return tables.size() == 1 ? tables[0] : nullptr;
    }

    // The text in the slot at (row, col), 1-based; "" for an empty slot, "~" for a filler.
    static std::wstring At(const CTable& t, size_t row, size_t col) {
        // The checked at() calls turn a wrong row or column into an exception that fails the test,
        // rather than a read outside the grid.
        const CExcelCell* slot = t.m_vecExcelCells.at(row - 1).at(col - 1);
        if (slot->m_iShowCellIndex == CExcelCell::kEmptySlot) return L"";
        if (slot->m_iShowCellIndex == CExcelCell::kFillerSlot) return L"~";
        const CShowCell* cell = t.m_vecShowCells.at(static_cast<size_t>(slot->m_iShowCellIndex - 1));
        std::wstring text;
        for (CTextBase* w : cell->m_pText->m_lstTextWords) {
            if (!text.empty()) text += L" ";
            // The cast is unchecked, so At suits cells whose list holds words directly. Cells made
            // of a section or block are compared by their text pointer instead.
            text += static_cast<CTextWord*>(w)->m_strText;
        }
        return text;
    }
};

TEST_F(TableTest, ThreeLinesGiveTwoByTwoGrid) {
    std::unique_ptr<CTextPage> page(Page({Text(L"L1", 10, 100, 50), Text(L"L2", 100, 100, 50), Text(L"L3", 10, 120, 130)}));
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    // L1 and L2 share the row from 100 to 110, and L3 ends the second at 130. The columns end at
    // 60 and 150; L3's own right edge, 140, leaves no mark because it is alone in its row.
    EXPECT_EQ(t->m_vecRowPos, (std::vector<float>{100, 110, 130}));
    EXPECT_EQ(t->m_vecColPos, (std::vector<float>{10, 60, 150}));
    ASSERT_EQ(t->m_vecExcelCells.size(), 2u);
    ASSERT_EQ(t->m_vecExcelCells[0].size(), 2u);
    EXPECT_EQ(At(*t, 1, 1), L"L1");
    EXPECT_EQ(At(*t, 1, 2), L"L2");
    EXPECT_EQ(At(*t, 2, 1), L"L3");
    EXPECT_EQ(At(*t, 2, 2), L"");
    for (const CShowCell* c : t->m_vecShowCells) {
        EXPECT_EQ(c->m_startCell.m_iRowNum, c->m_endCell.m_iRowNum);
        EXPECT_EQ(c->m_startCell.m_iColNum, c->m_endCell.m_iColNum);
    }
}

TEST_F(TableTest, WideGapsCutALine) {
    // "a b" 2 pt apart stay together; a 20 pt gap (> 0.8 x 10) cuts.
    CTextLine* line = Line({Word(L"a", 10, 50, 10, 10), Word(L"b", 22, 50, 10, 10), Word(L"far", 52, 50, 20, 10)});
    // The line's box is made taller than its words, y 48 and height 14 against 50 and 10, so the
    // checks below can tell which of the two the cut pieces inherit.
    line->m_layout = CLayout(10, 48, 62, 14);
    std::unique_ptr<CTextPage> page(Page({line}));
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_vecShowCells.size(), 2u);
    EXPECT_EQ(At(*t, 1, 1), L"a b");
    EXPECT_EQ(At(*t, 1, 2), L"far");
    const CLayout& first = t->m_vecShowCells[0]->m_pText->m_layout;
    EXPECT_FLOAT_EQ(first.pos.x, 10);
    EXPECT_FLOAT_EQ(first.siz.sx, 22);   // only its own words
    EXPECT_FLOAT_EQ(first.pos.y, 48);    // the line's y and height
    EXPECT_FLOAT_EQ(first.siz.sy, 14);
    // Both pieces are new lines that the page does not hold; the job keeps them in this list.
    EXPECT_EQ(XlsxSetting::GetInstance()->m_vecSplitLines.size(), 2u);
}

TEST_F(TableTest, GapOfExactlyPointEightSizeDoesNotCut) {
    // The first word ends at 20 and the second starts at 28, so the gap is 8, equal to 0.8 x 10.
    // The rule cuts just above that.
    std::unique_ptr<CTextPage> page(Page({Line({Word(L"a", 10, 50, 10, 10), Word(L"b", 28, 50, 10, 10)})}));
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_vecShowCells.size(), 1u);
    EXPECT_TRUE(XlsxSetting::GetInstance()->m_vecSplitLines.empty());
}

TEST_F(TableTest, StackedLinesNeverShareARow) {
    // Overlapping vertically, but 30 % or more of the narrower width above each other.
    std::unique_ptr<CTextPage> page(Page({Text(L"top", 10, 100, 100, 10), Text(L"under", 60, 105, 100, 10)}));
    // The boxes share y 105 to 110, enough for one row by height alone, but their x ranges 10 to
    // 110 and 60 to 160 overlap by half the width, and that keeps them apart.
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_vecExcelCells.size(), 2u);
}

TEST_F(TableTest, TwoCellsOfOneRowNeverShareAColumn) {
    // b starts left of a's right edge but sits in a's row.
    std::unique_ptr<CTextPage> page(Page({Text(L"a", 10, 100, 100, 10), Text(L"b", 90, 100, 100, 10)}));
    // Here b starts at 90, inside a column that reaches 110, yet it opens a second one because a
    // already fills the first in that row.
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_vecExcelCells.size(), 1u);
    EXPECT_EQ(t->m_vecExcelCells[0].size(), 2u);
}

TEST_F(TableTest, NodesMostlyOffThePageAreLeftOut) {
    std::unique_ptr<CTextPage> page(Page({Text(L"in", 10, 10, 50), Text(L"half", 590, 10, 50)}));
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_vecShowCells.size(), 1u);
    // A page less than a point wide holds nothing.
    std::unique_ptr<CTextPage> thin(Page({Text(L"x", 0, 0, 0.5f)}, 0.9f, 792));
    // TableOf collects into a fresh list, so the earlier page's table does not disturb its count
    // of one.
    CTable* t2 = TableOf(*thin);
    ASSERT_NE(t2, nullptr);
    EXPECT_TRUE(t2->m_vecShowCells.empty());
    EXPECT_TRUE(t2->m_vecRowPos.empty());
}

TEST_F(TableTest, IntersectionRule) {
    // A node counts as inside when more than 60 % of it lies in the area. The node at 95 has 5 of
    // its 10 points inside, the one at 93 has 7, and the one at 94 has exactly 6, which is not
    // enough.
    CLayout area(0, 0, 100, 100);
    struct Case { CLayout node; bool in; } cases[] = {
        {CLayout(10, 10, 10, 10), true},
        {CLayout(95, 10, 10, 10), false},    // half inside
        {CLayout(93, 10, 10, 10), true},     // 70 % inside
        {CLayout(94, 10, 10, 10), false},    // exactly 60 %
        {CLayout(200, 10, 10, 10), false},
    };
    for (const auto& c : cases) EXPECT_EQ(XlsxGenerator::ifExcelRectsIntersect(c.node, area), c.in) << c.node.pos.x;
    // The node lies wholly inside, but an area less than a point wide is refused before any share
    // matters.
    EXPECT_FALSE(XlsxGenerator::ifExcelRectsIntersect(CLayout(0, 0, 0.5f, 0.5f), CLayout(0, 0, 0.9f, 100)));
}

TEST_F(TableTest, TitleAloneInItsRowDoesNotWidenColumn) {
    // A title across both columns, then a row of two cells.
    std::unique_ptr<CTextPage> page(
        Page({Text(L"Title", 10, 50, 200), Text(L"a", 10, 100, 40), Text(L"b", 150, 100, 40)}));
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(At(*t, 1, 1), L"Title");
    EXPECT_EQ(At(*t, 2, 1), L"a");
    EXPECT_EQ(At(*t, 2, 2), L"b");
    // Column edges come from a, ending at 50, and b, ending at 190. The title's right edge at 210
    // does not appear, though the title sits in the first column.
    EXPECT_EQ(t->m_vecColPos, (std::vector<float>{10, 50, 190}));
}

TEST_F(TableTest, ContainersAndTextBoxesAreOneCell) {
    CTextLine* section = Container(CTextBase::emSection, {Text(L"one", 10, 100, 40), Text(L"two", 10, 112, 40)});
    std::unique_ptr<CTextPage> page(Page({section}));
    auto* box = new CTextBox;
    box->m_pText = Container(CTextBase::emBlock, {Text(L"boxed", 300, 300, 40)});
    box->m_layout = box->m_pText->m_layout;
    page->m_vecTextBoxes.push_back(box);
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_vecShowCells.size(), 2u);
    // Pointer equality shows that the section itself became the cell, neither split into its two
    // lines nor copied. It comes first because its lines end at x 50 and the box's at 340.
    EXPECT_EQ(t->m_vecShowCells[0]->m_pText, section);
    EXPECT_EQ(t->m_vecShowCells[1]->m_pText, box->m_pText);
}

TEST_F(TableTest, TableNodesGiveTheirCellsText) {
    auto* table = new CLogicTable;
    table->m_layout = CLayout(10, 100, 200, 20);
    for (int c = 0; c < 2; ++c) {
        auto* cell = new CLogicUnitCell;
        // The two texts start at x 10 and 110 at the same height, so they should give one row of
        // two columns, even though the page holds a single table node.
        cell->m_pText = Container(CTextBase::emSection, {Text(c ? L"right" : L"left", 10 + 100.0f * c, 105, 40)});
        table->m_vecLogicCells.push_back(cell);
    }
    std::unique_ptr<CTextPage> page(Page({table}));
    CTable* t = TableOf(*page);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_vecExcelCells.size(), 1u);
    EXPECT_EQ(At(*t, 1, 1), L"left");
    EXPECT_EQ(At(*t, 1, 2), L"right");
}

TEST_F(TableTest, EmptyPageGivesEmptyTable) {
    std::unique_ptr<CTextPage> page(Page({}));
    CTable* t = TableOf(*page);
    // A page without nodes still yields a table object; it just has no edges, slots or cells.
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->m_vecRowPos.empty());
    EXPECT_TRUE(t->m_vecColPos.empty());
    EXPECT_TRUE(t->m_vecExcelCells.empty());
    EXPECT_TRUE(t->m_vecShowCells.empty());
}

// A table of the given rows x columns, every slot filled, column widths 10 * (c + 1).
CTable* Grid(int rows, int cols, std::vector<std::unique_ptr<CTextLine>>& keep) {
    auto* t = new CTable;
    // Registering the table with the job hands its release to TearDown, so tests must not delete
    // what Grid returns.
    XlsxSetting::GetInstance()->m_vecTables.push_back(t);
    t->m_vecColPos.push_back(0);
    // Widths add up: three columns give the edges 0, 10, 30 and 60.
    for (int c = 0; c < cols; ++c) t->m_vecColPos.push_back(t->m_vecColPos.back() + 10.0f * (c + 1));
    for (int r = 0; r <= rows; ++r) t->m_vecRowPos.push_back(20.0f * r);
    for (int r = 0; r < rows; ++r) {
        t->m_vecExcelCells.emplace_back();
        for (int c = 0; c < cols; ++c) {
            // The show cells borrow these lines, so the caller's keep list has to live as long as
            // the tables built from it.
            keep.emplace_back(Text(L"r" + std::to_wstring(r + 1) + L"c" + std::to_wstring(c + 1), 0, 0, 5));
            auto* cell = new CShowCell;
            cell->m_pText = keep.back().get();
            cell->m_startCell = cell->m_endCell = CCellNum(r + 1, c + 1);
            t->m_vecShowCells.push_back(cell);
            // The cell is pushed first, so the list's new size is already its 1-based index.
            t->m_vecExcelCells.back().push_back(new CExcelCell(static_cast<int64_t>(t->m_vecShowCells.size()), false));
        }
    }
    return t;
}

TEST_F(TableTest, CombiningStacksTablesWithASeparator) {
    std::vector<std::unique_ptr<CTextLine>> keep;
    CTable* a = Grid(2, 3, keep);
    CTable* b = Grid(4, 2, keep);
    b->m_vecColPos = {0, 40, 45};  // first column wider than a's
    CTable result;
    SheetGenerator::letsCombineTablesToOneTable({a, b}, result);
    // Two rows, one separator and four rows make seven, with eight edges. Column widths are the
    // larger of each pair: 10, 20, 30 against 40 and 5 give 40, 20, 30, hence edges at 0, 40, 60
    // and 90. Row heights are not carried over; the rows come out 8.38 apart.
    EXPECT_EQ(result.m_vecExcelCells.size(), 7u);
    EXPECT_EQ(result.m_vecRowPos.size(), 8u);
    EXPECT_EQ(result.m_vecColPos.size(), 4u);
    EXPECT_EQ(result.m_vecColPos, (std::vector<float>{0, 40, 60, 90}));
    EXPECT_FLOAT_EQ(result.m_vecRowPos[0], 0);
    EXPECT_NEAR(result.m_vecRowPos[7], 7 * 8.38, 1e-3);
    EXPECT_EQ(At(result, 1, 1), L"r1c1");
    EXPECT_EQ(At(result, 2, 3), L"r2c3");
    for (size_t c = 1; c <= 3; ++c) EXPECT_EQ(At(result, 3, c), L"~");  // separator
    EXPECT_EQ(At(result, 4, 1), L"r1c1");
    EXPECT_EQ(At(result, 7, 2), L"r4c2");
    // The second table has two columns, so the third slot of its rows is filler rather than empty.
    EXPECT_EQ(At(result, 7, 3), L"~");
    ASSERT_EQ(result.m_vecShowCells.size(), 14u);
    // The first table brings six cells, so index 6 is the second table's r1c1: row 1 plus two rows
    // plus the separator.
    EXPECT_EQ(result.m_vecShowCells[6]->m_startCell.m_iRowNum, 4);  // moved down by 3
    EXPECT_EQ(result.m_vecShowCells[13]->m_startCell.m_iRowNum, 7);
    EXPECT_EQ(result.m_vecShowCells[13]->m_startCell.m_iColNum, 2);
    result.ReleaseContents();
}

TEST_F(TableTest, CombiningSkipsAnEmptyFirstPage) {
    std::vector<std::unique_ptr<CTextLine>> keep;
    auto* empty = new CTable;
    XlsxSetting::GetInstance()->m_vecTables.push_back(empty);
    CTable* a = Grid(1, 1, keep);
    CTable* b = Grid(1, 1, keep);
    CTable result;
    SheetGenerator::letsCombineTablesToOneTable({empty, a, b}, result);
    // The empty table adds neither a row nor a separator; otherwise there would be four rows or
    // more.
    ASSERT_EQ(result.m_vecExcelCells.size(), 3u);  // a, separator, b
    EXPECT_EQ(At(result, 1, 1), L"r1c1");
    EXPECT_EQ(At(result, 2, 1), L"~");
    EXPECT_EQ(At(result, 3, 1), L"r1c1");
    result.ReleaseContents();

    // When nothing but empty tables come in, the result stays without rows and without even a
    // starting edge.
    CTable none;
    SheetGenerator::letsCombineTablesToOneTable({empty}, none);
    EXPECT_TRUE(none.m_vecExcelCells.empty());
    EXPECT_TRUE(none.m_vecRowPos.empty());
}

}  // namespace
