// Detecting tables and analysing table areas on a file's own extractor.
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>

#include "AreaTestSupport.h"
#include "support/TestSupport.h"
#include "app/areas/AreaDetection.h"
#include "extraction/MuInterface/MuInterface.h"
#include "platform/TextMetrics.h"

using namespace dvareas;
using namespace areatest;

namespace {

// The fixture's table: 3 rows x 4 columns of 100 x 30 points at (100, 200).
const nsPDFData::CLayout kTableBox{95.0f, 195.0f, 410.0f, 100.0f};

// Gives a source for a fixture by name. The name need not belong to a real file: the test of a
// file that cannot be opened passes one that does not exist.
AreaSource SourceOf(const std::string& name) {
    AreaSource source;
    const std::string path = dvtest::Fixture("areas/" + name).string();
    source.path.assign(path.begin(), path.end());
    return source;
}

// An extractor that forwards to the engine but cannot read one page.
class BrokenPageExtractor : public IAreaExtractor {
public:
    // Takes over the inner extractor and destroys it with itself.
    BrokenPageExtractor(std::unique_ptr<IAreaExtractor> inner, int brokenPage)
        : m_inner(std::move(inner)), m_brokenPage(brokenPage) {}
    nsPDFData::CTextPage* RecognizeTable(int page, bool byData, bool minimumDivide) override {
        // A null page is how an extractor reports that it could not read; the engine is not asked
        // at all for the broken page.
        return page == m_brokenPage ? nullptr : m_inner->RecognizeTable(page, byData, minimumDivide);
    }
    nsPDFData::CTextPage* RecognizePage(int page) override {
        return page == m_brokenPage ? nullptr : m_inner->RecognizePage(page);
    }
    // Always forwards, so a failure on the broken page can only come from the null page model,
    // before an area is worked on.
    void RecognizeTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* grid, bool byData,
                            bool minimumDivide) override {
        m_inner->RecognizeTableArea(page, grid, byData, minimumDivide);
    }

private:
    std::unique_ptr<IAreaExtractor> m_inner;
    int m_brokenPage;
};

// An area without a logic table counts as 0 cells, so the tests can read "not analysed" as a
// number.
size_t CellCount(const nsPDFData::CGrid* grid) {
    return grid->m_pLogicTable ? grid->m_pLogicTable->m_vecLogicCells.size() : 0;
}

// Page 2 holds two table areas and an image area, in that order.
nsPDFData::CGrid* FillRuledPage(CAreaStore& store) {
    // Three pages, so that the pages on both sides of page 2 can show whether a change spread to
    // them.
    store.setPageCount(3);
    EXPECT_TRUE(store.addGrid(MakeRuledArea(2, {50, 400, 100, 50}, 1, 1)));
    nsPDFData::CGrid* image = MakeImageArea(2, {300, 500, 100, 100});
    EXPECT_TRUE(store.addGrid(MakeRuledArea(2, {50, 600, 100, 50}, 2, 2)));
    EXPECT_TRUE(store.addGrid(image));
    // Set after the areas are added, so that a later "off" can only come from the code under test.
    // The image is returned so that the tests can check that this very object survives.
    store.setAutoDetectTable(2, true);
    return image;
}

}  // namespace

TEST(AreaDetection, DetectingAPageReplacesItsTableAreas) {
    CAreaStore store;
    nsPDFData::CGrid* image = FillRuledPage(store);
    CAreaDetector detector(store, EngineExtractorFactory());
    detector.setSource(SourceOf("ruled_p2.pdf"));
    ASSERT_TRUE(detector.detectTable(2, &GetWidthOfString, {}));
    const GridList& grids = store.getGrids(2);
    // Both old tables went and one was found: the image, formerly last, is now first, and the new
    // table follows it.
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids.front(), image);
    const nsPDFData::CGrid* table = grids.back();
    EXPECT_EQ(table->m_gridType, kTableArea);
    EXPECT_EQ(table->m_pageNum, 2);
    ASSERT_NE(table->m_pLogicTable, nullptr);
    // Edges are counted, not rows: 3 rows have 4 edges and 4 columns have 5, which gives 3 x 4 =
    // 12 cells.
    EXPECT_EQ(table->m_pLogicTable->m_vecRowPos.size(), 4u);
    EXPECT_EQ(table->m_pLogicTable->m_vecColPos.size(), 5u);
    EXPECT_EQ(CellCount(table), 12u);
    EXPECT_TRUE(store.autoDetectTable(1));
    EXPECT_FALSE(store.autoDetectTable(2));
    EXPECT_TRUE(store.autoDetectTable(3));

    // A page without tables loses its table areas all the same.
    ASSERT_TRUE(store.addGrid(MakeRuledArea(1, {50, 400, 100, 50}, 1, 1)));
    // Finding no tables is a success, unlike failing to read the page: the call returns true, the
    // old table goes and the switch turns off.
    ASSERT_TRUE(detector.detectTable(1, &GetWidthOfString, {}));
    EXPECT_TRUE(store.getGrids(1).empty());
    EXPECT_FALSE(store.autoDetectTable(1));
}

TEST(AreaDetection, UnreadablePageLosesNothing) {
    CAreaStore store;
    FillRuledPage(store);
    // Keeps the pointers themselves, so the later comparison proves that the same areas are still
    // there in the same order, not equal ones made anew.
    const std::vector<nsPDFData::CGrid*> before(store.getGrids(2).begin(), store.getGrids(2).end());
    // Wraps the engine's own extractor, so everything but page 2 behaves as usual.
    CAreaDetector detector(store, [](const AreaSource& source, GetStringWidthFunc width) {
        return std::unique_ptr<IAreaExtractor>(
            std::make_unique<BrokenPageExtractor>(EngineExtractorFactory()(source, width), 2));
    });
    detector.setSource(SourceOf("ruled_p2.pdf"));
    EXPECT_FALSE(detector.detectTable(2, &GetWidthOfString, {}));
    EXPECT_EQ(std::vector<nsPDFData::CGrid*>(store.getGrids(2).begin(), store.getGrids(2).end()), before);
    EXPECT_TRUE(store.autoDetectTable(2));
    // Analysing a single area needs the page too and fails the same way; the area keeps the one
    // cell of its 1 x 1 ruling.
    EXPECT_FALSE(detector.detectTableArea(before.front(), {}));
    EXPECT_EQ(CellCount(before.front()), 1u);
}

TEST(AreaDetection, FileThatCannotBeOpenedIsTriedAgain) {
    CAreaStore store;
    store.setPageCount(1);
    int made = 0;
    // Counts how often an extractor is asked for, then leaves the work to the engine's factory.
    CAreaDetector detector(store, [&made](const AreaSource& source, GetStringWidthFunc width) {
        ++made;
        return EngineExtractorFactory()(source, width);
    });
    detector.setSource(SourceOf("no-such-file.pdf"));
    EXPECT_FALSE(detector.detectTable(1, &GetWidthOfString, {}));
    EXPECT_FALSE(detector.detectTable(1, &GetWidthOfString, {}));
    // One call of the factory for each attempt: a failed open is not remembered, so a file that
    // appears later can still be read. The switch stays on because nothing was detected.
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(store.autoDetectTable(1));
}

TEST(AreaDetection, AnalysingAnAreaByEachMethod) {
    struct Case {
        const char* name;
        const char* fixture;
        int page;
        nsPDFData::CLayout box;
        RecognizeOptions options;
        size_t cells;
    };
    // By border the area hugs the ruled table: its own sides count as borders.
    const nsPDFData::CLayout hugging{99.0f, 199.0f, 402.0f, 92.0f};
    // The hugging box lies 1 point outside the table on every side: the table spans x 100 to 500
    // and y 200 to 290, and the box x 99 to 501 and y 199 to 291. The cases by data use the wider
    // box instead.
    const Case cases[] = {
        {"by border over the ruled table", "ruled_p2.pdf", 2, hugging, {}, 12},
        {"by data over the unruled grid", "grid_words.pdf", 1, kTableBox, {.byData = true}, 12},
        {"minimum division: one cell per word", "grid_words.pdf", 1, kTableBox,
         {.byData = true, .minimumDivide = true}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAreaStore store;
        store.setPageCount(3);
        // The area starts with a line at y 250, inside the middle row, which runs from 230 to 260.
        // Expecting exactly 12 cells shows that this earlier line does not survive as a row
        // border.
        nsPDFData::CGrid* area = MakeTableArea(c.page, c.box, {{c.box.pos.x, 250.0f, c.box.siz.sx, 1.0f}});
        ASSERT_TRUE(store.addGrid(area));
        nsPDFData::CGrid* image = MakeImageArea(c.page, kTableBox);
        ASSERT_TRUE(store.addGrid(image));
        CAreaDetector detector(store, EngineExtractorFactory());
        detector.setSource(SourceOf(c.fixture));
        ASSERT_TRUE(detector.detectTableArea(area, c.options));
        // Analysis fills the area but must not move or resize the box that was drawn.
        EXPECT_EQ(area->m_layout.pos.x, c.box.pos.x);
        EXPECT_EQ(area->m_layout.siz.sy, c.box.siz.sy);
        EXPECT_EQ(CellCount(area), c.cells);
        // The image area covers the fixture's table and is still refused, so the area's type
        // decides, not what lies under it.
        EXPECT_FALSE(detector.detectTableArea(image, c.options));
        EXPECT_EQ(image->m_pLogicTable, nullptr);
        EXPECT_TRUE(image->m_lstHoriLines.empty());
    }
}

TEST(AreaDetection, AnalysingEveryPageWorksOnCopies) {
    CAreaStore store;
    store.setPageCount(2);
    nsPDFData::CGrid* area = MakeTableArea(1, kTableBox, {});
    ASSERT_TRUE(store.addGrid(area));
    nsPDFData::CGrid* image = MakeImageArea(2, kTableBox);
    ASSERT_TRUE(store.addGrid(image));
    store.setAutoDetectTable(1, true);
    CAreaDetector detector(store, EngineExtractorFactory());
    detector.setSource(SourceOf("grid_words.pdf"));
    for (int page = 1; page <= store.pageCount(); ++page) {
        // Only table areas are copied. On page 2 the list stays empty, and an empty list has to
        // pass through both steps as well.
        std::vector<std::unique_ptr<nsPDFData::CGrid>> copies;
        for (const nsPDFData::CGrid* grid : store.getGrids(page))
            if (grid->m_gridType == kTableArea) copies.push_back(CopyAreaWhole(*grid));
        // The copies are moved in and come back inside the result, so recognising needs no access
        // to the store's own areas.
        PageRecognition result = detector.analyseCopies(page, std::move(copies), {.byData = true});
        // Recognising leaves the store's areas alone until applied.
        if (page == 1) {
            EXPECT_EQ(CellCount(area), 0u);
        }
        // The only step of the two that changes the store. It takes the result by move, so a
        // result is applied once.
        detector.applyAnalysis(std::move(result));
    }
    EXPECT_EQ(CellCount(area), 12u);
    // The store still holds the same object, so pointers kept to the area stay valid while its
    // content is replaced.
    EXPECT_EQ(store.getGrids(1).front(), area);
    EXPECT_EQ(store.getGrids(2).front(), image);
    EXPECT_EQ(image->m_pLogicTable, nullptr);
    // Analysis leaves the switches alone, unlike detection. Page 2 was never switched here, so it
    // also shows that the switch starts on and that adding an image area does not turn it off.
    EXPECT_TRUE(store.autoDetectTable(1));
    EXPECT_TRUE(store.autoDetectTable(2));
}

TEST(AreaDetection, EditorMeasuresWithItsOwnRules) {
    struct Case {
        const wchar_t* font;
        bool bold;
        float height;
    };
    // At size 10 the heights stand for factors of 1.3 and 1.56 of the font size.
    const Case cases[] = {{L"Heiti TC Medium", true, 13.0f}, {L"Apple SD Gothic Neo", false, 15.6f}};
    for (bool powerPointRunning : {false, true}) {
        // The flag is global and is tried both ways; the expected numbers are the same, so the
        // editor's measuring must not depend on it.
        g_bConvertPpt.store(powerPointRunning);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << powerPointRunning << " " << std::string(c.font, c.font + wcslen(c.font)));
            float width = 0, height = 0;
            ASSERT_TRUE(GetWidthOfStringForAreas(L"Harbour", c.font, 10.0f, c.bold, false, width, height));
            EXPECT_NEAR(height, c.height, 1e-4);
            // Measures the same text without bold. Equal widths show that the bold flag does not
            // widen the result.
            float plainWidth = 0, plainHeight = 0;
            ASSERT_TRUE(GetWidthOfStringForAreas(L"Harbour", c.font, 10.0f, false, false, plainWidth, plainHeight));
            EXPECT_EQ(width, plainWidth);
        }
        // Starting from 1 proves that the call itself writes the zeros, even though it returns
        // false for an empty text.
        float width = 1, height = 1;
        EXPECT_FALSE(GetWidthOfStringForAreas(L"", L"Heiti TC Medium", 10.0f, false, false, width, height));
        EXPECT_EQ(width, 0.0f);
        EXPECT_EQ(height, 0.0f);
    }
    // Puts the global flag back to false so that tests run later in the same process do not
    // inherit true from the last round.
    g_bConvertPpt.store(false);
}
