// Paint time per drag step while an area is resized on a page that holds 20
// table areas, at scales 1 and 3. A measurement, not a check: it runs only
// when tools/bench/preview_drag.sh sets DV_BENCH_PAINT, and prints its
// figures.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <filesystem>

#include "Common/BaseData/PDFPageData.h"
#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/PDFFileInfo.h"
#include "tests/support/TestSupport.h"

using namespace guitest;
using nsPDFData::CPoint;
namespace fs = std::filesystem;

namespace {

// Four columns by five rows give the 20 areas. Columns start every 135 points from x 40, so the
// last one runs from 445 to 565; rows start every 145 points from y 40, and the last one runs from
// 620 to 750.
constexpr int kAreaColumns = 4;
constexpr int kAreaRows = 5;
constexpr int kDragSteps = 200;

// sendEvent delivers the event before it returns, so the view's state can be read on the next
// line. The last argument is the set of buttons held after the event: left for a press or a drag
// step, none for a release.
void Send(CyclePDFView* view, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, view->canvas()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view->canvas(), &event);
}

TEST(PreviewDragBench, PaintPerDragStep) {
    if (!std::getenv("DV_BENCH_PAINT")) GTEST_SKIP() << "DV_BENCH_PAINT not set";
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path folder = user.scratch() / "in";
    fs::create_directories(folder);
    fs::copy_file(dvtest::Fixture("preview/ruled_table.pdf"), folder / "page.pdf");
    w->addFiles({Q(folder / "page.pdf")}, -1);
    Settle();
    w->selectRow(0);
    Settle();
    PDFFileInfo* file = w->selectedFileInfo();
    ASSERT_NE(file, nullptr);
    CyclePDFView* view = w->pdfView();
    // 20 table areas with their cells, each analysed from the page.
    for (int r = 0; r < kAreaRows; ++r) {
        for (int c = 0; c < kAreaColumns; ++c) {
            nsPDFData::CGrid* grid = dvareas::CAreaStore::allocGrid();
            grid->m_layout = nsPDFData::CLayout(40.0f + 135.0f * c, 40.0f + 145.0f * r, 120, 130);
            grid->m_pageNum = 1;
            grid->m_gridType = dvareas::kTableArea;
            ASSERT_TRUE(file->areas().addGrid(grid));
            w->clickAnalyzeTableSelectedAuto(grid);
            // The two lines lie 70 - 40 = 30 and 100 - 40 = 60 points below the area's top. In the
            // first area, whose top is 40, that is y 70 and y 100.
            for (float y : {70.0f, 100.0f})
                dvareas::CAreaStore::AddGridLine(grid, nsPDFData::CLayout(grid->m_layout.pos.x, grid->m_layout.pos.y + y - 40, 120, 1));
            dvareas::CAreaStore::rebuildTable(grid);
        }
    }
    for (double scale : {1.0, 3.0}) {
        view->setScaleFactor(scale);
        auto at = [&](CPoint area) { return view->convertPointFromPage(view->transformPointToView(area, 1), 0); };
        const nsPDFData::CGrid* first = file->areas().getGrids(1).front();
        const CPoint corner(first->m_layout.pos.x + first->m_layout.siz.sx, first->m_layout.pos.y + first->m_layout.siz.sy);
        // The click selects the area. The second press is held down until after the loop, so each
        // move in between is a resize step.
        Send(view, QEvent::MouseButtonPress, at(corner), Qt::LeftButton, Qt::LeftButton);
        Send(view, QEvent::MouseButtonRelease, at(corner), Qt::LeftButton, Qt::NoButton);
        Send(view, QEvent::MouseButtonPress, at(corner), Qt::LeftButton, Qt::LeftButton);
        QImage target(view->canvas()->size(), QImage::Format_RGB32);
        QElapsedTimer timer;
        qint64 total = 0;
        for (int step = 1; step <= kDragSteps; ++step) {
            // The growth runs 1 to 39 and falls back to 0, five times in 200 steps. Step 200 gives
            // 0, so the drag ends where it began and the next scale starts from the same corner.
            const float grow = static_cast<float>(step % 40);
            timer.start();
            Send(view, QEvent::MouseMove, at(CPoint(corner.x + grow, corner.y + grow)), Qt::NoButton, Qt::LeftButton);
            QPainter painter(&target);
            // Read after the move, since the move sets it. The time thus covers handling the event
            // and repainting just the region it invalidated.
            const QRect dirty = view->lastInvalidatedRect();
            painter.setClipRect(dirty);
            view->paintCanvas(painter, dirty);
            painter.end();
            total += timer.nsecsElapsed();
        }
        Send(view, QEvent::MouseButtonRelease, at(corner), Qt::LeftButton, Qt::NoButton);
        // The sum is in nanoseconds: 400,000,000 over 200 steps prints as 2.000 ms.
        std::printf("preview drag: scale %.0f, %d areas, %d steps, mean %.3f ms per step\n", scale,
                    static_cast<int>(file->areas().getGrids(1).size()), kDragSteps,
                    static_cast<double>(total) / kDragSteps / 1e6);
    }
}

}  // namespace
