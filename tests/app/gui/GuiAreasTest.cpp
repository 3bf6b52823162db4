// The window's area actions: every page detected behind the progress sheet,
// cancelled from its button while a page is under way.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "GuiTestSupport.h"
#include "app/gui/Localized.h"
#include "app/gui/TableDetectWndCtrl.h"
#include "extraction/MuInterface/MuInterface.h"

using namespace guitest;

namespace {

nsPDFData::CGrid* Area(int page, int type, float x) {
    nsPDFData::CGrid* grid = CMuInterface::AllocGrid();
    grid->m_pageNum = page;
    grid->m_gridType = type;
    grid->m_layout = nsPDFData::CLayout(x, 10, 50, 50);
    return grid;
}

// Finds one table at x 10 on every page; holds `holdPage` until released.
class HoldingExtractor : public dvareas::IAreaExtractor {
public:
    explicit HoldingExtractor(int holdPage) : m_holdPage(holdPage) {}
    nsPDFData::CTextPage* RecognizeTable(int page, bool, bool) override {
        if (page == m_holdPage) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_changed.wait(lock, [this] { return m_released; });
        }
        auto* model = new nsPDFData::CTextPage();
        model->m_vecTableGrids.push_back(Area(page, dvareas::kTableArea, 10));
        if (page == m_holdPage) m_heldDone = true;
        return model;
    }
    nsPDFData::CTextPage* RecognizePage(int) override { return nullptr; }
    void RecognizeTableArea(nsPDFData::CTextPage*, nsPDFData::CGrid*, bool, bool) override {}
    bool entered() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::atomic<bool> m_heldDone{false};

private:
    int m_holdPage;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

}  // namespace

TEST(WindowAreas, ProgressLineFormat) {
    EXPECT_EQ(DetectProgressText(true, 2, 7), Localized("DetectingTable") + QStringLiteral(" 2 / 7"));
    EXPECT_EQ(DetectProgressText(false, 2, 7), Localized("AnalyzingTable") + QStringLiteral(" 2 / 7"));
    EXPECT_FALSE(Localized("DetectingTable").isEmpty());
}

TEST(WindowAreas, CancelWhileAPageIsDetected) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    w->addFiles({Q(dvtest::Fixture("areas/ten_pages.pdf"))}, -1);
    Settle();
    w->selectRow(0);
    Settle();
    PDFFileInfo* file = w->selectedFileInfo();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->areas().pageCount(), 10);
    for (int page = 1; page <= 10; ++page) {
        ASSERT_TRUE(file->areas().addGrid(Area(page, dvareas::kImageArea, 300)));
        ASSERT_TRUE(file->areas().addGrid(Area(page, dvareas::kTableArea, 200)));
        file->areas().setAutoDetectTable(page, true);
    }
    HoldingExtractor* extractor = nullptr;
    file->detector().setExtractorFactory([&extractor](const dvareas::AreaSource&, GetStringWidthFunc) {
        auto made = std::make_unique<HoldingExtractor>(3);
        extractor = made.get();
        return std::unique_ptr<dvareas::IAreaExtractor>(std::move(made));
    });
    CStandInAreaPreview preview;
    w->setAreaPreview(&preview);

    w->clickDetectTableAllPages();
    TableDetectWndCtrl* sheet = w->tableDetectWndCtrl();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(OpenSheet(w), sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Painting goes on while the thread works: read every page's list.
    while (!extractor || !extractor->entered()) {
        QApplication::processEvents();
        for (int page = 1; page <= 10; ++page)
            for (const nsPDFData::CGrid* grid : file->areas().getGrids(page)) (void)grid->m_layout.pos.x;
    }
    QApplication::processEvents();
    EXPECT_EQ(sheet->progressLine()->text(), DetectProgressText(true, 3, 10));
    std::thread releaser([extractor] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        extractor->release();
    });
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(extractor->m_heldDone);
    releaser.join();
    for (int turn = 0; turn < 1000 && (w->tableDetectWndCtrl() || preview.allPageRefreshes() == 0); ++turn)
        QTest::qWait(5);
    Settle();
    EXPECT_EQ(w->tableDetectWndCtrl(), nullptr);
    EXPECT_EQ(OpenSheet(w), nullptr);
    EXPECT_EQ(preview.allPageRefreshes(), 1);
    for (int page = 1; page <= 10; ++page) {
        SCOPED_TRACE(page);
        const dvareas::GridList& grids = file->areas().getGrids(page);
        ASSERT_EQ(grids.size(), 2u);
        EXPECT_EQ(grids.front()->m_gridType, dvareas::kImageArea);
        EXPECT_EQ(grids.back()->m_layout.pos.x, page <= 3 ? 10.0f : 200.0f);
        EXPECT_EQ(file->areas().autoDetectTable(page), page > 3);
    }
    w->setAreaPreview(nullptr);
}

namespace {

// What a held page's extractor and the test share; it outlives the extractor,
// so a fault of the order below shows as a flag and not as a hang.
struct PageGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;
    bool destroyedInside = false;
};

// Holds page 2 until released; records whether it was destroyed while the
// pass's thread was still in it.
class GatedExtractor : public dvareas::IAreaExtractor {
public:
    explicit GatedExtractor(std::shared_ptr<PageGate> gate) : m_gate(std::move(gate)) {}
    ~GatedExtractor() override {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        if (m_gate->inside) m_gate->destroyedInside = true;
    }
    nsPDFData::CTextPage* RecognizeTable(int page, bool, bool) override {
        // Only the local copy is used once the page is held.
        const std::shared_ptr<PageGate> gate = m_gate;
        if (page == 2) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->inside = true;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->released; });
            gate->inside = false;
        }
        auto* model = new nsPDFData::CTextPage();
        model->m_vecTableGrids.push_back(Area(page, dvareas::kTableArea, 10));
        return model;
    }
    nsPDFData::CTextPage* RecognizePage(int) override { return nullptr; }
    void RecognizeTableArea(nsPDFData::CTextPage*, nsPDFData::CGrid*, bool, bool) override {}

private:
    std::shared_ptr<PageGate> m_gate;
};

}  // namespace

// Quitting while every page is being detected: the sheet's thread is ended
// and joined before the file it works on goes, so its page never runs on a
// destroyed detector (the sanitizer build reports that use as well).
TEST(WindowAreas, QuitWhileEveryPageIsDetectedEndsThePassFirst) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    w->addFiles({Q(dvtest::Fixture("areas/ten_pages.pdf"))}, -1);
    Settle();
    w->selectRow(0);
    Settle();
    PDFFileInfo* file = w->selectedFileInfo();
    ASSERT_NE(file, nullptr);
    auto gate = std::make_shared<PageGate>();
    file->detector().setExtractorFactory([gate](const dvareas::AreaSource&, GetStringWidthFunc) {
        return std::unique_ptr<dvareas::IAreaExtractor>(std::make_unique<GatedExtractor>(gate));
    });
    w->clickDetectTableAllPages();
    ASSERT_NE(w->tableDetectWndCtrl(), nullptr);
    // Let the thread reach page 2 and stay there.
    for (int turn = 0; turn < 2000; ++turn) {
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            if (gate->inside) break;
        }
        QApplication::processEvents();
        QTest::qWait(1);
    }
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        ASSERT_TRUE(gate->inside);
    }
    // The page ends a little after the window starts to go.
    std::thread releaser([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->released = true;
        gate->changed.notify_all();
    });
    app.window = nullptr;
    app.delegate.reset();
    releaser.join();
    std::lock_guard<std::mutex> lock(gate->mutex);
    EXPECT_FALSE(gate->destroyedInside);
}
