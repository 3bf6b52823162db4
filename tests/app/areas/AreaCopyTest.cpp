// Spreading a row, a column or a page's table layout over the whole file.
#include <gtest/gtest.h>

#include "AreaTestSupport.h"
#include "extraction/MuInterface/MuInterface.h"

using namespace dvareas;
using namespace areatest;

namespace {

// A table area at top 100 ruled on top, left and right only, so that no
// existing line stands near the offsets tried.
nsPDFData::CGrid* Framed(int page, float height) {
    // The right line starts at x 249 and is 1 wide, so it ends at 250, the area's right edge (50 +
    // 200). There is one horizontal line, at the top.
    return MakeTableArea(page, {50.0f, 100.0f, 200.0f, height},
                         {{50.0f, 100.0f, 200.0f, 1.0f}, {50.0f, 100.0f, 1.0f, height}, {249.0f, 100.0f, 1.0f, height}});
}

// Compares exactly, which holds here because 100 + 20 has no rounding in a float.
bool HasHorizontalAt(const nsPDFData::CGrid* area, float y) {
    for (const nsPDFData::CLineObject* line : area->m_lstHoriLines)
        if (line->m_layout.pos.y == y) return true;
    return false;
}

}  // namespace

TEST(AreaCopy, RowNeedsRoomBelowTheOffset) {
    CAreaStore store;
    store.setPageCount(2);
    // An offset of 20 leaves 3.5 points below it in the first area and 3.4 in the second. The
    // first is just enough for a row and the second just too little.
    nsPDFData::CGrid* tall = Framed(1, 23.5f);
    nsPDFData::CGrid* shortArea = Framed(2, 23.4f);
    nsPDFData::CGrid* image = MakeImageArea(2, {0, 0, 300, 300});
    ASSERT_TRUE(store.addGrid(tall));
    ASSERT_TRUE(store.addGrid(shortArea));
    ASSERT_TRUE(store.addGrid(image));
    store.addRowToAll(20.0f, 2);
    // The offset counts from each table's own top: 100 + 20 = 120.
    EXPECT_TRUE(HasHorizontalAt(tall, 120.0f));
    EXPECT_EQ(tall->m_lstHoriLines.size(), 2u);
    EXPECT_EQ(shortArea->m_lstHoriLines.size(), 1u);
    // The image area is 300 high and has ample room, so it is left out for its type and not its
    // size.
    EXPECT_TRUE(image->m_lstHoriLines.empty());
    EXPECT_EQ(image->m_pLogicTable, nullptr);
}

TEST(AreaCopy, ExistingLineBlocksItsBand) {
    // The inner line's rectangle runs from y 118 to 119.
    struct Case {
        float target;
        bool added;
    };
    // The band reaches 3.5 points beyond the line on both sides, ends included: 118 - 3.5 = 114.5
    // and 119 + 3.5 = 122.5 are refused, while 114.4 and 122.6 are taken.
    const Case cases[] = {{114.4f, true}, {114.5f, false}, {118.5f, false}, {122.5f, false}, {122.6f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        CAreaStore store;
        store.setPageCount(1);
        // With a height of 60, even the largest offset, 22.6, is far from the bottom line at 159,
        // so only the inner line can block.
        nsPDFData::CGrid* area = MakeTableArea(1, {50.0f, 100.0f, 200.0f, 60.0f},
                                               {{50.0f, 100.0f, 200.0f, 1.0f},
                                                {50.0f, 118.0f, 200.0f, 1.0f},
                                                {50.0f, 159.0f, 200.0f, 1.0f}});
        ASSERT_TRUE(store.addGrid(area));
        // The cases give positions on the page; taking off the area's top of 100 turns them into
        // offsets.
        store.addRowToAll(c.target - 100.0f, 1);
        EXPECT_EQ(area->m_lstHoriLines.size(), c.added ? 4u : 3u);
    }
}

TEST(AreaCopy, ColumnGoesToEveryWideEnoughTable) {
    CAreaStore store;
    store.setPageCount(2);
    nsPDFData::CGrid* wide = Framed(1, 40.0f);
    // Only 80 wide, so an offset of 100 falls outside it and it keeps its two side lines.
    nsPDFData::CGrid* narrow = MakeRuledArea(2, {0.0f, 0.0f, 80.0f, 40.0f}, 1, 1);
    ASSERT_TRUE(store.addGrid(wide));
    ASSERT_TRUE(store.addGrid(narrow));
    store.addColumnToAll(100.0f, 1);
    EXPECT_EQ(wide->m_lstVertLines.size(), 3u);
    // Three column edges mean that the logic table was rebuilt along with the new line, not just
    // the list of lines.
    EXPECT_EQ(wide->m_pLogicTable->m_vecColPos.size(), 3u);
    EXPECT_EQ(narrow->m_lstVertLines.size(), 2u);
    // The switch is off on both pages, also on page 2, where no column was added.
    EXPECT_TRUE(store.autoDetectTable(1) == false && store.autoDetectTable(2) == false);
}

TEST(AreaCopy, LayoutOfOnePageReplacesTheTablesOfTheOthers) {
    CAreaStore store;
    store.setPageCount(3);
    nsPDFData::CGrid* image1 = MakeImageArea(1, {1, 1, 10, 10});
    ASSERT_TRUE(store.addGrid(image1));
    ASSERT_TRUE(store.addGrid(MakeRuledArea(1, {0, 300, 50, 50}, 1, 1)));
    nsPDFData::CGrid* source = MakeRuledArea(2, {50, 100, 200, 60}, 3, 4);
    nsPDFData::CGrid* image2 = MakeImageArea(2, {2, 2, 10, 10});
    ASSERT_TRUE(store.addGrid(source));
    ASSERT_TRUE(store.addGrid(image2));
    // Turned on so that the check after the copy can show the source page's switch is left alone.
    store.setAutoDetectTable(2, true);
    nsPDFData::CGrid* image3 = MakeImageArea(3, {3, 3, 10, 10});
    ASSERT_TRUE(store.addGrid(image3));

    // Page 1 has a table to lose and page 3 has none, which covers both replacing and adding.
    store.copyLayout(2);
    for (int page : {1, 3}) {
        SCOPED_TRACE(page);
        const GridList& grids = store.getGrids(page);
        ASSERT_EQ(grids.size(), 2u);
        // The same pointer as before: image areas stay in place and are not copied, and the new
        // table comes after them.
        EXPECT_EQ(grids.front(), page == 1 ? image1 : image3);
        const nsPDFData::CGrid* copy = grids.back();
        EXPECT_EQ(copy->m_gridType, kTableArea);
        EXPECT_EQ(copy->m_pageNum, page);
        EXPECT_NE(copy, source);
        ASSERT_NE(copy->m_pLogicTable, nullptr);
        EXPECT_EQ(copy->m_pLogicTable->m_vecLogicCells.size(), 12u);
        EXPECT_FALSE(store.autoDetectTable(page));
    }
    ASSERT_EQ(store.getGrids(2).size(), 2u);
    EXPECT_EQ(store.getGrids(2).front(), source);
    EXPECT_TRUE(store.autoDetectTable(2));

    // The copies are independent of the source and of each other.
    nsPDFData::CGrid* copyOnPage1 = store.getGrids(1).back();
    // RemoveRow is followed by rebuildTable before the cells are counted. Going from 3 rows of 4
    // to 2 rows of 4 gives 8 cells, while the source and page 3 keep their 12, so no lines or
    // cells are shared.
    CAreaStore::RemoveRow(copyOnPage1, 1);
    CAreaStore::rebuildTable(copyOnPage1);
    EXPECT_EQ(copyOnPage1->m_pLogicTable->m_vecLogicCells.size(), 8u);
    EXPECT_EQ(source->m_lstHoriLines.size(), 4u);
    EXPECT_EQ(source->m_pLogicTable->m_vecLogicCells.size(), 12u);
    EXPECT_EQ(store.getGrids(3).back()->m_pLogicTable->m_vecLogicCells.size(), 12u);
    EXPECT_EQ(store.getGrids(3).back()->m_lstHoriLines.size(), 4u);
}
