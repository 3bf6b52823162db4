// The per-page area lists, switches and rotations of a file, and the
// window's front that picks the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AreaTestSupport.h"
#include "extraction/MuInterface/MuInterface.h"

using dvareas::CAreaFront;
using dvareas::CAreaStore;
using namespace areatest;

namespace {

// The box spans x 100 to 300 and y 100 to 160. The points and lines written out in the tests below
// are chosen to fall on or inside it, so a change here means changing them too.
const nsPDFData::CLayout kBox{100.0f, 100.0f, 200.0f, 60.0f};

size_t HorizontalCount(const nsPDFData::CGrid* grid) { return grid->m_lstHoriLines.size(); }

}  // namespace

// Runs one table of lookups through the front, each row giving a selection, a file index and a
// page. Both files are set up before the front is made, and the loop changes nothing but the
// list's selection.
TEST(AreaFront, AnswersByFileAndPage) {
    TestFileList list;
    TestFile& file = list.add(3);
    // The reference to the first file is still used after this second add, so the list has to keep
    // its files at fixed addresses.
    list.add(1).locked = true;
    // Adding a ruled area also turns detection off for page 2, which is why the rows that reach it
    // expect false.
    ASSERT_TRUE(file.store.addGrid(MakeRuledArea(2, kBox, 2, 2)));
    file.store.setPageImageRotation(2, 90);
    CAreaFront front(list);

    struct Case {
        const char* name;
        int selected;
        // -1 means the selected file. Another index names a file directly and the selection then
        // plays no part, as the row with selection -1 and file 0 shows.
        int fileIndex;
        int page;
        bool emptySentinel;  // the front's always-empty list
        size_t areas;
        bool detect;
        int rotation;
    };
    const Case cases[] = {
        {"no selection", -1, -1, 2, true, 0, true, 0},
        {"selected file", 0, -1, 2, false, 1, false, 90},
        {"explicit file ignores selection", -1, 0, 2, false, 1, false, 90},
        {"page without areas", 0, -1, 3, false, 0, true, 0},
        {"one past the count", 0, -1, 4, true, 0, true, 0},
        {"page 0", 0, 0, 0, true, 0, true, 0},
        {"page -5", 0, 0, -5, true, 0, true, 0},
        {"no such file", 0, 7, 2, true, 0, true, 0},
        {"selection outside the list", 9, -1, 2, true, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.selected = c.selected;
        const dvareas::GridList& grids = front.getGrids(c.fileIndex, c.page);
        // Compares addresses, not contents. Page 3 exists and has an empty list of its own, while
        // page 4 of a three-page file gets the shared empty list.
        EXPECT_EQ(&grids == &front.emptyGrids(), c.emptySentinel);
        EXPECT_EQ(grids.size(), c.areas);
        EXPECT_EQ(front.autoDetectTable(c.fileIndex, c.page), c.detect);
        // The page comes first here, the reverse of the other calls. Both are ints, so the
        // compiler does not notice a swap.
        EXPECT_EQ(front.getPageImageRotation(c.page, c.fileIndex), c.rotation);
        EXPECT_EQ(front.copyGridsForJob(c.fileIndex, c.page).size(), c.areas);
    }
    // The shared list stands in for missing pages, so an area that slipped into it would show up
    // on them.
    EXPECT_TRUE(front.emptyGrids().empty());
}

// Pages count from 1, so with three pages 0, -5 and 4 are all outside. Setters must leave no trace
// there and getters must answer rotation 0, detection on and no areas.
TEST(AreaStore, PagesOutsideTheCountGetNeutralAnswers) {
    for (int page : {0, -5, 4}) {
        SCOPED_TRACE(page);
        CAreaStore store;
        store.setPageCount(3);
        nsPDFData::CGrid* area = MakeRuledArea(page, kBox, 2, 2);
        EXPECT_FALSE(store.addGrid(area));
        // A refused area still belongs to the caller, so it is deleted here. After a successful
        // add the store owns it.
        CMuInterface::DeleteGrid(area);
        store.setPageImageRotation(page, 180);
        store.setAutoDetectTable(page, false);
        EXPECT_EQ(store.pageImageRotation(page), 0);
        EXPECT_TRUE(store.autoDetectTable(page));
        EXPECT_TRUE(store.getGrids(page).empty());
        EXPECT_TRUE(store.copyForJob(page).empty());
        std::vector<std::unique_ptr<nsPDFData::CGrid>> areas;
        areas.emplace_back(MakeImageArea(page, kBox));
        EXPECT_FALSE(store.replaceAreas(page, std::move(areas), {}));
        ASSERT_TRUE(store.addGrid(MakeRuledArea(1, kBox, 2, 2)));
        // Page 1 now has an area, so a layout copied from a page that does not exist would be seen
        // if it cleared or altered anything.
        store.copyLayout(page);
        for (int each = 1; each <= 3; ++each) {
            EXPECT_EQ(store.pageImageRotation(each), 0);
            // Page 1 is off because of the ruled area just added, not because of the copy.
            EXPECT_EQ(store.autoDetectTable(each), each != 1);
        }
        EXPECT_EQ(store.getGrids(1).size(), 1u);
    }
}

// A table area turns its page's detection off and an image area does not. The switch belongs to
// the page, so page 3 keeps its default throughout.
TEST(AreaStore, SwitchesOfANewFileAndOfAddedAreas) {
    CAreaStore store;
    store.setPageCount(3);
    EXPECT_TRUE(store.enableAutoDetect());
    for (int page = 1; page <= 3; ++page) {
        EXPECT_TRUE(store.autoDetectTable(page));
        EXPECT_EQ(store.pageImageRotation(page), 0);
    }
    ASSERT_TRUE(store.addGrid(MakeImageArea(1, kBox)));
    EXPECT_TRUE(store.autoDetectTable(1));
    nsPDFData::CGrid* table = MakeRuledArea(2, kBox, 2, 2);
    ASSERT_TRUE(store.addGrid(table));
    EXPECT_FALSE(store.autoDetectTable(2));
    store.deleteGrid(table);
    EXPECT_TRUE(store.getGrids(2).empty());
    // Deleting the last area does not turn detection back on. The page stays off until something
    // sets the switch.
    EXPECT_FALSE(store.autoDetectTable(2));
    EXPECT_TRUE(store.autoDetectTable(3));
}

// 0 and negative numbers clear the whole file, a valid number clears that page, and a number past
// the count clears nothing. The pages start with 1, 2 and 1 areas, so clearing page 3 leaves 1, 2,
// 0.
TEST(AreaStore, ClearGridByPage) {
    struct Case {
        int page;
        std::vector<size_t> left;  // areas per page afterwards
    };
    const Case cases[] = {{0, {0, 0, 0}}, {-1, {0, 0, 0}}, {3, {1, 2, 0}}, {4, {1, 2, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CAreaStore store;
        store.setPageCount(3);
        ASSERT_TRUE(store.addGrid(MakeImageArea(1, kBox)));
        ASSERT_TRUE(store.addGrid(MakeRuledArea(2, kBox, 2, 2)));
        ASSERT_TRUE(store.addGrid(MakeImageArea(2, kBox)));
        ASSERT_TRUE(store.addGrid(MakeImageArea(3, kBox)));
        store.setPageImageRotation(3, 270);
        store.clearGrid(c.page);
        for (int page = 1; page <= 3; ++page) EXPECT_EQ(store.getGrids(page).size(), c.left[page - 1]);
        // Clearing takes the areas and leaves page settings alone: page 3 keeps its rotation, and
        // page 2 stays off even when its table area is gone.
        EXPECT_EQ(store.pageImageRotation(3), 270);
        EXPECT_FALSE(store.autoDetectTable(2));
    }
    // A store that was never given a page count has no pages, and clearing it must cope with that.
    CAreaStore never;
    never.clearGrid(-1);
    never.clearGrid(1);
    EXPECT_EQ(never.pageCount(), 0);
}

TEST(AreaStore, DeleteKeepsTheOrderOfTheOthers) {
    CAreaStore store;
    store.setPageCount(1);
    std::vector<nsPDFData::CGrid*> areas;
    for (int k = 0; k < 4; ++k) {
        // The x position differs per area just to tell them apart in a debugger or a failure.
        areas.push_back(MakeImageArea(1, {static_cast<float>(k), 0, 10, 10}));
        ASSERT_TRUE(store.addGrid(areas.back()));
    }
    store.deleteGrid(areas[1]);
    const dvareas::GridList& grids = store.getGrids(1);
    // Compares pointers, so the store must hand back the very objects it was given. areas[1] is
    // not touched again after its deletion.
    EXPECT_EQ(std::vector<nsPDFData::CGrid*>(grids.begin(), grids.end()),
              (std::vector<nsPDFData::CGrid*>{areas[0], areas[2], areas[3]}));
}

// The count goes 1, 5, 2, 5. Pages 3 to 5 are dropped and then made again, and must come back with
// no areas, detection on and rotation 0.
TEST(AreaStore, UnlockedFileGrowsFromOnePageToItsCount) {
    CAreaStore store;
    store.setPageCount(1);
    store.setPageImageRotation(1, 90);
    store.setPageCount(5);
    store.setPageImageRotation(1, 0);
    store.setPageCount(2);
    EXPECT_EQ(store.pageCount(), 2);
    EXPECT_TRUE(store.getGrids(3).empty());
    store.setPageCount(5);
    EXPECT_EQ(store.pageCount(), 5);
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(store.getGrids(page).empty());
        EXPECT_TRUE(store.autoDetectTable(page));
        EXPECT_EQ(store.pageImageRotation(page), 0);
    }
    EXPECT_TRUE(store.getGrids(6).empty());
    // Releasing the file frees every page's areas (the leak check of the
    // sanitizer build sees otherwise).
    ASSERT_TRUE(store.addGrid(MakeRuledArea(5, kBox, 2, 2)));
    EXPECT_EQ(store.getGrids(5).size(), 1u);
}

// The store's own switch is off in both rounds. The front passes that on for the unlocked file but
// reports on for the locked one, so the expected answer equals the locked flag.
TEST(AreaFront, LockedFileReportsDetectionOnAndTakesNoLine) {
    TestFileList list;
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        TestFile& file = list.add(1);
        file.locked = locked;
        file.store.setEnableAutoDetect(false);
        nsPDFData::CGrid* area = MakeRuledArea(1, kBox, 2, 2);
        ASSERT_TRUE(file.store.addGrid(area));
        // AddGridLine takes no file index, so the file just added has to be the selected one.
        list.selected = list.fileCount() - 1;
        CAreaFront front(list);
        EXPECT_EQ(front.enableAutoDetection(), locked);
        const size_t before = HorizontalCount(area);
        // The line lies 15 points past the box's first edge, away from its border, so it counts as
        // a new line when it is taken.
        front.AddGridLine(area, {100.0f, 115.0f, 200.0f, 1.0f});
        EXPECT_EQ(HorizontalCount(area), locked ? before : before + 1);
    }
    list.selected = -1;
    CAreaFront front(list);
    EXPECT_TRUE(front.enableAutoDetection());
    // With nothing selected the answer is -1, although the area is real and the point lies inside
    // its box.
    EXPECT_EQ(front.GetHorilizeRowPos(list.files[0]->store.getGrids(1).front(), {150.0f, 130.0f}), -1);
    EXPECT_EQ(front.GetVerticalColPos(list.files[0]->store.getGrids(1).front(), {200.0f, 120.0f}), -1);
}

TEST(AreaStore, JobCopyIsWholeAndIndependent) {
    CAreaStore store;
    store.setPageCount(1);
    // Vertical lines only: the copy for a page would drop them.
    nsPDFData::CGrid* area = MakeTableArea(1, kBox, {{100, 100, 1, 60}, {200, 100, 1, 60}, {300, 100, 1, 60}});
    // The border pointers refer into the area's own line list. The copy has to aim them at its own
    // lines, or they would dangle once the original is freed.
    area->m_pLeftLine = area->m_lstVertLines.front();
    area->m_pRightLine = area->m_lstVertLines.back();
    ASSERT_TRUE(store.addGrid(area));
    auto copies = store.copyForJob(1);
    ASSERT_EQ(copies.size(), 1u);
    nsPDFData::CGrid& copy = *copies.front();
    EXPECT_EQ(copy.m_lstVertLines.size(), 3u);
    EXPECT_EQ(copy.m_pLeftLine, copy.m_lstVertLines.front());
    EXPECT_EQ(copy.m_pRightLine, copy.m_lstVertLines.back());
    ASSERT_NE(copy.m_pLogicTable, nullptr);
    EXPECT_NE(copy.m_pLogicTable, area->m_pLogicTable);
    EXPECT_EQ(copy.m_pLogicTable->m_vecColPos, area->m_pLogicTable->m_vecColPos);
    EXPECT_EQ(copy.m_pLogicTable->m_vecLogicCells.size(), area->m_pLogicTable->m_vecLogicCells.size());
    // Writes through the copy and reads the original, which shows that the line objects themselves
    // were duplicated and not just the list of pointers.
    copy.m_lstVertLines.front()->m_layout.pos.x = 5.0f;
    EXPECT_EQ(area->m_lstVertLines.front()->m_layout.pos.x, 100.0f);
}
