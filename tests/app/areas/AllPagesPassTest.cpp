// Every page on a thread of its own: progress, cancel, and results that reach
// the store only on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "AreaTestSupport.h"
#include "extraction/MuInterface/MuInterface.h"

using namespace dvareas;
using namespace areatest;

namespace {

// Finds one table on every page; holds page `holdPage` until released.
class HoldingExtractor : public IAreaExtractor {
public:
    // Pages count from 1, so a holdPage of 0 matches none and nothing is held.
    explicit HoldingExtractor(int holdPage) : m_holdPage(holdPage) {}
    // On the held page it first reports that it has been entered, then sleeps. The wait gives up
    // the mutex, which is what lets entered() and release() take it from another thread. The
    // predicate guards against false wake-ups and against a release that came before the wait.
    nsPDFData::CTextPage* RecognizeTable(int page, bool, bool) override {
        if (page == m_holdPage) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        }
        auto* model = new nsPDFData::CTextPage();
        model->m_vecTableGrids.push_back(MakeRuledArea(page, {10, 10, 100, 40}, 2, 2));
        // Set after the wait and after the model is built, so true means the page's work was done,
        // not merely that it was let go.
        if (page == m_holdPage) m_heldDone = true;
        return model;
    }
    nsPDFData::CTextPage* RecognizePage(int) override { return new nsPDFData::CTextPage(); }
    // Adds one full-width line, 1 point thick and 5 points below the area's top, then rebuilds the
    // table from the lines. The page model is not used, so an empty one from RecognizePage is
    // enough.
    void RecognizeTableArea(nsPDFData::CTextPage*, nsPDFData::CGrid* grid, bool, bool) override {
        CMuInterface::AddGridLine(grid, grid->m_layout.pos.x, grid->m_layout.pos.y + 5, grid->m_layout.siz.sx, 1);
        CMuInterface::RebuildTableArea(grid);
    }
    bool entered() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Atomic because the test reads it without taking the mutex.
    std::atomic<bool> m_heldDone{false};

private:
    int m_holdPage;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

// A store, a detector and a poster wired together for one pass. The detector refers to the store,
// so the store is declared first and destroyed after it. The extractor pointer is only borrowed:
// the factory hands ownership to the detector.
struct PassRun {
    CAreaStore store;
    HoldingExtractor* extractor = nullptr;
    std::unique_ptr<CAreaDetector> detector;
    QueuePoster poster;

    PassRun(int pages, int holdPage) {
        store.setPageCount(pages);
        for (int page = 1; page <= pages; ++page) {
            EXPECT_TRUE(store.addGrid(MakeImageArea(page, {0, 0, 5, 5})));
            // The old table stands at x 200 and the extractor's at x 10, so the position alone
            // tells whether a page was replaced.
            EXPECT_TRUE(store.addGrid(MakeTableArea(page, {200, 200, 50, 50}, {})));
            store.setAutoDetectTable(page, true);
        }
        // The factory captures this, so a PassRun must stay where it was built.
        detector = std::make_unique<CAreaDetector>(store, [this, holdPage](const AreaSource&, GetStringWidthFunc) {
            auto made = std::make_unique<HoldingExtractor>(holdPage);
            extractor = made.get();
            return std::unique_ptr<IAreaExtractor>(std::move(made));
        });
        // Makes the extractor now, on the main thread. Without this the extractor pointer could
        // still be null when a test first calls entered() on it.
        detector->extractor(nullptr);
    }
    // What painting reads: every page's list and each area's box.
    float paint() {
        // The sum gives the reads a use; called between pumps, they would clash with a worker
        // thread that wrote to the store.
        float sum = 0;
        for (int page = 1; page <= store.pageCount(); ++page)
            for (const nsPDFData::CGrid* grid : store.getGrids(page)) sum += grid->m_layout.pos.x;
        return sum;
    }
};

}  // namespace

TEST(AllPagesPass, CancelWaitsForThePageUnderWay) {
    PassRun run(10, 3);
    std::vector<std::pair<int, int>> progress;
    bool finished = false;
    CAllPagesPass pass(*run.detector, run.poster, {.detect = true, .options = {}},
                       {.progress = [&](int page, int count) { progress.emplace_back(page, count); },
                        .finished = [&] { finished = true; }});
    pass.start();
    // The loop keeps running posted work while it waits, as an event loop would, until page 3 is
    // held inside the extractor.
    while (!run.extractor->entered()) {
        run.poster.pump();
        run.paint();
        std::this_thread::yield();
    }
    // The release has to come from another thread, because cancel() blocks this one. The delay
    // gives a cancel() that failed to wait time to return while m_heldDone is still false.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        run.extractor->release();
    });
    pass.cancel();
    EXPECT_TRUE(run.extractor->m_heldDone);
    releaser.join();
    while (!finished) {
        run.poster.pump();
        run.paint();
        std::this_thread::yield();
    }
    // Pages 1, 2 and 3 were at least begun, so there are three reports or more; entry 1 is the
    // second, page 2 of 10.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[1], std::make_pair(2, 10));
    for (int page = 1; page <= 10; ++page) {
        SCOPED_TRACE(page);
        const GridList& grids = run.store.getGrids(page);
        ASSERT_EQ(grids.size(), 2u);
        const nsPDFData::CGrid* table = grids.back();
        // The held page's result still counts: pages 1 to 3 carry the found table at x 10 with
        // their switch off, and pages 4 to 10 keep the old one at 200 with the switch on.
        EXPECT_EQ(table->m_layout.pos.x, page <= 3 ? 10.0f : 200.0f);
        EXPECT_EQ(run.store.autoDetectTable(page), page > 3);
    }
}

TEST(AllPagesPass, AnalysisLeavesSwitchesAndImageAreas) {
    PassRun run(4, 0);
    bool finished = false;
    CAllPagesPass pass(*run.detector, run.poster, {.detect = false, .options = {}},
                       {.progress = nullptr, .finished = [&] { finished = true; }});
    pass.start();
    while (!finished) {
        run.poster.pump();
        std::this_thread::yield();
    }
    for (int page = 1; page <= 4; ++page) {
        const GridList& grids = run.store.getGrids(page);
        ASSERT_EQ(grids.size(), 2u);
        EXPECT_EQ(grids.front()->m_pLogicTable, nullptr);
        // The area began without lines, so the single line is the one RecognizeTableArea added.
        EXPECT_EQ(grids.back()->m_lstHoriLines.size(), 1u);
        EXPECT_TRUE(run.store.autoDetectTable(page));
    }
}

TEST(AllPagesPass, DestroyedBetweenPagesIsClean) {
    PassRun run(10, 0);
    {
        // No callbacks are given, so the pass has to run without them. It is destroyed after a
        // single pump, with most of its 10 pages still to do.
        CAllPagesPass pass(*run.detector, run.poster, {.detect = true, .options = {}}, {});
        pass.start();
        run.poster.pump();
    }
    // Work posted before the pass went is dropped, not run on a dead pass.
    while (run.poster.pump()) {
    }
    // The last page still has its old table, so the pass did not run on to the end.
    EXPECT_EQ(run.store.getGrids(10).back()->m_layout.pos.x, 200.0f);
}

TEST(AllPagesPass, FileWithoutPagesEndsAtOnce) {
    CAreaStore store;
    // The factory is empty and could not make an extractor, so a file without pages must finish
    // without asking for one.
    CAreaDetector detector(store, {});
    QueuePoster poster;
    int progress = 0;
    bool finished = false;
    CAllPagesPass pass(detector, poster, {}, {.progress = [&](int, int) { ++progress; }, .finished = [&] { finished = true; }});
    pass.start();
    while (!finished) poster.pump();
    EXPECT_EQ(progress, 0);
}
