// The preview goes on painting, zooming and editing areas while the window's
// own runner converts the same file on its worker thread: both sides use
// MuPDF and the file's areas at once. Built with ThreadSanitizer by
// tools/sweep/preview_tsan.sh, where any unordered access between the two fails the run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/areas/AreaStore.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "jobs/OutputNaming.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// Generous for a sanitizer build, where a 20-page run is many times slower.
constexpr int kRunWaitMs = 240000;
// The scales the loop changes between, so cached images are dropped and
// pages rendered afresh while the job runs.
constexpr double kScales[] = {1.0, 2.0};
// The page count of the fixture the run converts.
constexpr int kFixturePages = 20;

nsPDFData::CGrid* TableArea(int pageNumber, float shift) {
    nsPDFData::CGrid* area = dvareas::CAreaStore::allocGrid();
    area->m_pageNum = pageNumber;
    area->m_gridType = dvareas::kTableArea;
    area->m_layout = nsPDFData::CLayout(72 + shift, 100, 300, 200);
    return area;
}

struct RunFigures {
    int paintsWhileRunning = 0;
    int blankPaints = 0;
};

// Paints page after page, turns scales and edits page 1's areas until the
// run ends.
RunFigures PaintUntilIdle(MainWndCtrl* w) {
    RunFigures figures;
    CyclePDFView* view = w->pdfView();
    PDFFileInfo* file = w->filesArray()->at(0);
    QDeadlineTimer deadline(kRunWaitMs);
    for (int step = 0; w->isConverting() && !deadline.hasExpired(); ++step) {
        const int index = step % view->pageCount();
        if (index == 0) view->setScaleFactor(kScales[(step / view->pageCount()) % std::size(kScales)]);
        view->goToPage(index);
        if (view->shownImage().isNull()) ++figures.blankPaints;
        (void)view->paintedPage(index);
        // The window's edits go to the store while the job reads its copy.
        nsPDFData::CGrid* area = TableArea(1, static_cast<float>(step % 7));
        if (file->areas().addGrid(area)) {
            view->RefreshGridRect(*area);
            file->areas().deleteGrid(area);
        } else {
            delete area;
        }
        if (w->isConverting()) ++figures.paintsWhileRunning;
        QCoreApplication::processEvents();
    }
    return figures;
}

}  // namespace

TEST(PreviewWhileConverting, PaintsAndEditsWhileTheRunnerConvertsTheSameFile) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = user.scratch() / "ledger.pdf";
    fs::copy_file(GuiFixture("twenty_pages.pdf"), in);
    w->addFiles({Q(in)}, -1);
    w->selectRow(0);
    Settle();
    CyclePDFView* view = w->pdfView();
    ASSERT_EQ(view->pageCount(), kFixturePages);
    PDFFileInfo* file = w->filesArray()->at(0);
    for (int page = 1; page <= 3; ++page) ASSERT_TRUE(file->areas().addGrid(TableArea(page, 0)));

    // Word output reads the areas; page images render with MuPDF on the
    // worker while the view renders with its own context.
    for (int type : {dvjobs::kTypeDocx, dvjobs::kTypeImage}) {
        SCOPED_TRACE(type);
        file->setDestType(type);
        w->clickConvert();
        ASSERT_TRUE(w->isConverting());
        const RunFigures figures = PaintUntilIdle(w);
        ASSERT_FALSE(w->isConverting()) << "the run did not end";
        EXPECT_GT(figures.paintsWhileRunning, 0);
        EXPECT_EQ(figures.blankPaints, 0);
        EXPECT_EQ(file->stateIndex(), 6) << file->state().text.toStdString();
    }
    const fs::path out = user.outputFolder();
    EXPECT_TRUE(fs::exists(out / "ledger.docx"));
    int images = 0;
    if (fs::is_directory(out / "ledger"))
        for (const auto& entry : fs::directory_iterator(out / "ledger")) images += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(images, kFixturePages);
    // The three areas set before the runs are still there, the edits undone.
    EXPECT_EQ(file->areas().getGrids(1).size(), 1u);
}
