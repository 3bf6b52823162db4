/*
 * Lets a test edit areas through mouse and key events and then read what the file's area store
 * holds. The fixture is copied to a scratch folder, dropped on the file list and selected, and the
 * window, view and file pointers are kept for the later calls; opening must succeed before
 * anything else is used, since the other methods follow those pointers. Points are given in area
 * coordinates and converted when each event is sent, so they follow the page's current scale and
 * rotation. The helpers after the struct compare a grid's edges and look up menu entries.
 */
#pragma once
// A started window with one fixture open in the preview at scale 1, and the
// presses, drags and releases a user sends to its page canvas.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <filesystem>

#include "Common/BaseData/PDFPageData.h"
#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/PDFFileInfo.h"
#include "tests/support/TestSupport.h"

namespace previewtest {

using guitest::FreshUser;
using guitest::Q;
using guitest::Settle;
using guitest::StartedApp;
using nsPDFData::CGrid;
using nsPDFData::CPoint;
namespace fs = std::filesystem;

// The ruled table of the fixture, in area coordinates.
inline const std::vector<float> kRowEdges = {150, 200, 250, 300};
// Five edges bound four columns, as the four row edges bound three rows. Cell 2 across and 2 down
// spans x 200 to 300 and y 200 to 250.
inline const std::vector<float> kColumnEdges = {100, 200, 300, 400, 500};
// How far an edge found by the analysis may lie from the rule it follows.
inline constexpr float kEdgeTolerance = 1.5f;

// user is declared before app, so it is built first and destroyed last. The three pointers are
// borrowed, and stay null until openPath sets them.
struct Editing {
    FreshUser user;
    StartedApp app;
    MainWndCtrl* window = nullptr;
    CyclePDFView* view = nullptr;
    PDFFileInfo* file = nullptr;

    bool open(const std::string& fixture) { return openPath(dvtest::Fixture("preview/" + fixture)); }
    bool openPath(const fs::path& source) {
        app.start();
        window = app.window;
        const fs::path folder = user.scratch() / "in";
        fs::create_directories(folder);
        const std::string fixture = source.filename().string();
        fs::copy_file(source, folder / fixture, fs::copy_options::overwrite_existing);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Q(folder / fixture))});
        if (!window->filesArray()->dropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex())) return false;
        Settle();
        window->selectRow(0);
        Settle();
        view = window->pdfView();
        file = window->selectedFileInfo();
        if (!view || !file || !view->document()) return false;
        view->setScaleFactor(1.0);
        return true;
    }

    // Page numbers count from 1 in area coordinates and from 0 in the view, hence page - 1.
    QPointF at(CPoint area, int page = 1) const {
        return view->convertPointFromPage(view->transformPointToView(area, page), page - 1);
    }
    void send(QEvent::Type type, CPoint area, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = at(area);
        QMouseEvent event(type, local, view->canvas()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->canvas(), &event);
    }
    void hover(CPoint area) { send(QEvent::MouseMove, area, Qt::NoButton, Qt::NoButton); }
    void press(CPoint area) { send(QEvent::MouseButtonPress, area, Qt::LeftButton, Qt::LeftButton); }
    void dragTo(CPoint area) { send(QEvent::MouseMove, area, Qt::NoButton, Qt::LeftButton); }
    void release(CPoint area) { send(QEvent::MouseButtonRelease, area, Qt::LeftButton, Qt::NoButton); }
    // The halfway move makes the drag two steps: from (101, 401) to (331, 521) it passes (216,
    // 461).
    void drag(CPoint from, CPoint to) {
        press(from);
        dragTo(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        dragTo(to);
        release(to);
    }
    void key(Qt::Key which) { QTest::keyClick(view, which); }

    const dvareas::GridList& areas(int page = 1) const { return file->areas().getGrids(page); }
    CGrid* addArea(nsPDFData::CLayout box, int kind) {
        CGrid* grid = dvareas::CAreaStore::allocGrid();
        grid->m_layout = box;
        grid->m_pageNum = 1;
        grid->m_gridType = kind;
        // The store takes the grid only when addGrid succeeds; otherwise it is still owned here
        // and must be deleted.
        if (!file->areas().addGrid(grid)) {
            delete grid;
            return nullptr;
        }
        return grid;
    }
    // A table area drawn with the table tool exactly over the ruled table.
    CGrid* drawRuledTable() {
        view->clickDrawTable();
        drag(CPoint(kColumnEdges.front(), kRowEdges.front()), CPoint(kColumnEdges.back(), kRowEdges.back()));
        return areas().empty() ? nullptr : areas().back();
    }
};

// A null grid or one without a logic table gives an empty list, so a comparison fails on the count
// instead of following a null pointer.
inline std::vector<float> RowEdges(const CGrid* grid) {
    return grid && grid->m_pLogicTable ? grid->m_pLogicTable->m_vecRowPos : std::vector<float>{};
}
inline std::vector<float> ColumnEdges(const CGrid* grid) {
    return grid && grid->m_pLogicTable ? grid->m_pLogicTable->m_vecColPos : std::vector<float>{};
}

inline void ExpectEdges(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    // The loop indexes actual by the size of expected, so the counts must match first. A failure
    // here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kEdgeTolerance) << what << " " << i;
}


// The item at "a/b": item b of submenu a.
inline QAction* Item(const QMenu& menu, const std::string& path) {
    // "a/b" names item b of submenu a.
    const size_t slash = path.find('/');
    // For "menu.zoom/preview.menu.zoomin" the part before the slash selects the submenu and the
    // rest is looked up inside it. The result is null when no name matches or the named item has
    // no submenu.
    for (QAction* action : menu.actions()) {
        if (action->objectName().toStdString() != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return action;
        return action->menu() ? Item(*action->menu(), path.substr(slash + 1)) : nullptr;
    }
    return nullptr;
}

}  // namespace previewtest
