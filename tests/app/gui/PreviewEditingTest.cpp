// Editing areas on the preview as a user does it: presses, drags, releases
// and keys sent to the page canvas of a started window, and what they leave
// in the selected file's area store.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <filesystem>

#include "Common/BaseData/PDFPageData.h"
#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/PDFFileInfo.h"
#include "app/areas/AreaTemplate.h"
#include "app/gui/SkinnedControls.h"
#include "PreviewEditingSupport.h"
#include "jobs/OutputNaming.h"
#include "tests/support/TestSupport.h"

using namespace guitest;
using namespace previewtest;
using nsPDFData::CGrid;
using nsPDFData::CPoint;
namespace fs = std::filesystem;

namespace {

// ---- the table tool --------------------------------------------------------------------------------

TEST(PreviewEditing, TableToolAddsAnalysedAreasOfAtLeastTenPoints) {
    struct DragCase {
        const char* name;
        CPoint from, to;
        bool added;
    };
    // Both sides must reach 10 points. From 60 to 70 is exactly 10 and passes, from 60 to 69.9 is
    // 9.9 and fails, and the upward drag fails on its height, 550 - 540.1 = 9.9.
    const DragCase cases[] = {
        {"10 x 50 on empty page", {60, 500}, {70, 550}, true},
        {"9.9 x 50", {60, 500}, {69.9f, 550}, false},
        {"50 x 9.9 dragged upwards", {60, 550}, {110, 540.1f}, false},
        {"a click", {60, 500}, {60, 500}, false},
    };
    for (const DragCase& item : cases) {
        SCOPED_TRACE(item.name);
        // A new window for each case, so that the area count and the selection start from nothing.
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        // The click goes out as a press and a release with no move between them, which drag()
        // would add.
        if (item.from.x == item.to.x && item.from.y == item.to.y) {
            e.press(item.from);
            e.release(item.to);
        } else {
            e.drag(item.from, item.to);
        }
        ASSERT_EQ(e.areas().size(), item.added ? 1u : 0u);
        if (!item.added) {
            EXPECT_EQ(e.view->selectedGrid(), nullptr);
            continue;
        }
        CGrid* grid = e.areas().front();
        EXPECT_EQ(grid->m_gridType, dvareas::kTableArea);
        // Only the first case gets this far, so the expected size is its 10 by 50.
        EXPECT_NEAR(grid->m_layout.siz.sx, 10, 1e-3);
        EXPECT_NEAR(grid->m_layout.siz.sy, 50, 1e-3);
        EXPECT_EQ(e.view->selectedGrid(), grid);
        EXPECT_TRUE(e.view->btnDelete()->isEnabled());
        EXPECT_TRUE(e.view->btnClear()->isEnabled());
    }
}

// The drag overshoots the ruled table by 10 points on every side. That keeps the frame at 140 and
// the first rule at 150 as separate edges, giving six row edges and seven column edges where the
// table itself has four and five.
TEST(PreviewEditing, AreaOverARuledTableTakesThePageRulesInsideIt) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    e.view->clickDrawTable();
    e.drag(CPoint(90, 140), CPoint(510, 310));
    ASSERT_EQ(e.areas().size(), 1u);
    const CGrid* grid = e.areas().front();
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    // The area's own frame, and inside it the page's rules.
    ExpectEdges(RowEdges(grid), {140, 150, 200, 250, 300, 310}, "rows");
    ExpectEdges(ColumnEdges(grid), {90, 100, 200, 300, 400, 500, 510}, "columns");
}

// The keys act on the selection, and addArea selects nothing, so the cases without a click must
// keep both areas. A letter with an area selected shows that the key itself matters too.
TEST(PreviewEditing, DeleteAndBackspaceRemoveOnlyTheSelectedArea) {
    struct KeyCase {
        const char* name;
        Qt::Key key;
        bool selectFirst;
        size_t areasLeft;
    };
    const KeyCase cases[] = {
        {"Backspace", Qt::Key_Backspace, true, 1},
        {"Delete", Qt::Key_Delete, true, 1},
        {"a letter", Qt::Key_A, true, 2},
        {"Backspace without selection", Qt::Key_Backspace, false, 2},
        {"Delete without selection", Qt::Key_Delete, false, 2},
    };
    for (const KeyCase& item : cases) {
        SCOPED_TRACE(item.name);
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        // Added first, so it stays at the front of the list whether or not the other area goes.
        // The check on front() then tells which of the two was removed.
        CGrid* keep = e.addArea(nsPDFData::CLayout(50, 400, 100, 100), dvareas::kImageArea);
        CGrid* target = e.addArea(nsPDFData::CLayout(300, 400, 100, 100), dvareas::kTableArea);
        ASSERT_TRUE(keep && target);
        if (item.selectFirst) {
            e.press(CPoint(350, 450));
            e.release(CPoint(350, 450));
            ASSERT_EQ(e.view->selectedGrid(), target);
        }
        // A deleting key takes target out of the store, so the pointer is not used after this
        // line.
        e.key(item.key);
        ASSERT_EQ(e.areas().size(), item.areasLeft);
        EXPECT_EQ(e.areas().front(), keep);
        if (item.areasLeft == 1) {
            EXPECT_EQ(e.view->selectedGrid(), nullptr);
            EXPECT_FALSE(e.view->btnDelete()->isEnabled());
        }
    }
}

// ---- hits and cursors ------------------------------------------------------------------------------

TEST(PreviewEditing, CornersWinOverEdgesAndSetTheGrab) {
    // The codes run down the columns of a 3 by 3 grid: 1, 2, 3 on the left, 4, 5, 6 in the middle,
    // 7, 8, 9 on the right, and 0 for no hit. The top right corner is column 2, row 0, counted
    // from 0, hence 2 x 3 + 0 + 1 = 7.
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    const float x = 100, y = 400, w = 200, h = 100;
    e.addArea(nsPDFData::CLayout(x, y, w, h), dvareas::kImageArea);
    struct HitCase {
        CPoint point;
        int code;
    };
    // Points 3 outside an edge still hit it, while 4.5 below the bottom misses. The miss comes
    // last, when the earlier cases have left the area selected, so it also shows that a press on
    // empty page drops the selection.
    const HitCase cases[] = {
        {{x + 3, y + 3}, 1},        {{x + 3, y + h - 3}, 3},     {{x + w - 3, y + 3}, 7},
        {{x + w - 3, y + h - 3}, 9}, {{x - 2, y + h / 2}, 2},     {{x + w / 2, y - 3}, 4},
        {{x + w + 3, y + h / 2}, 8}, {{x + w / 2, y + h + 3}, 6}, {{x + w / 2, y + h / 2}, 5},
        {{x + w / 2, y + h + 4.5f}, 0},
    };
    for (const HitCase& item : cases) {
        SCOPED_TRACE(item.code);
        e.press(item.point);
        e.release(item.point);
        if (item.code == 0) {
            EXPECT_EQ(e.view->selectedGrid(), nullptr);
            continue;
        }
        ASSERT_NE(e.view->selectedGrid(), nullptr);
        // gridPos() holds what the press found, and mouseOnWhichPos() works it out again from the
        // canvas position; the two must agree.
        EXPECT_EQ(e.view->gridPos(), item.code);
        EXPECT_EQ(e.view->mouseOnWhichPos(e.at(item.point), e.view->selectedGrid()), item.code);
    }
}

TEST(PreviewEditing, HoverCursorsFollowThePosition) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    const float x = 100, y = 400, w = 200, h = 100;
    e.addArea(nsPDFData::CLayout(x, y, w, h), dvareas::kImageArea);
    struct HoverCase {
        const char* name;
        CPoint point;
        Qt::CursorShape shape;
    };
    // Each starts from empty page, whose cross the unchanged cases keep.
    const HoverCase cases[] = {
        {"left edge, 2 outside", {x - 2, y + h / 2}, Qt::SizeHorCursor},
        {"bottom edge", {x + w / 2, y + h + 2}, Qt::SizeVerCursor},
        {"corner 1", {x + 2, y + 2}, Qt::PointingHandCursor},
        {"corner 3", {x + 2, y + h - 2}, Qt::CrossCursor},
        {"corner 7", {x + w - 2, y + 2}, Qt::CrossCursor},
        {"corner 9", {x + w - 2, y + h - 2}, Qt::CrossCursor},
        {"inside an image area", {x + w / 2, y + h / 2}, Qt::ArrowCursor},
    };
    for (const HoverCase& item : cases) {
        SCOPED_TRACE(item.name);
        // The point (50, 50) lies outside the area, which covers x 100 to 300 and y 400 to 500.
        // Going back there resets the cursor, so that no case passes on the shape the previous one
        // left.
        e.hover(CPoint(50, 50));
        ASSERT_EQ(e.view->canvasCursor().shape(), Qt::CrossCursor);
        e.hover(item.point);
        EXPECT_EQ(e.view->canvasCursor().shape(), item.shape);
    }
}

// ---- resizing and moving ----------------------------------------------------------------------------

TEST(PreviewEditing, CornerDraggedPastTheOppositeOneTurnsTheRectangleOver) {
    // The grab is 1 point inside the top left corner and moves by (230, 120), taking that corner
    // from (100, 400) to (330, 520). The opposite corner stays at (300, 500), so the normalised
    // rectangle starts there and measures 30 by 20.
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CGrid* grid = e.addArea(nsPDFData::CLayout(100, 400, 200, 100), dvareas::kImageArea);
    e.press(CPoint(101, 401));
    e.release(CPoint(101, 401));
    e.drag(CPoint(101, 401), CPoint(331, 521));
    // The last step repainted the union of the rectangle before and after
    // it, widened by the scale plus 4 across and 6 up and down.
    const QRectF before = e.view->convertRectFromPage(
        e.view->transformRectToView(nsPDFData::CLayout(215, 460, 85, 40), 1), 0);
    // The rectangle before the last step comes from the halfway move to (216, 461): its corner
    // stood at (215, 460), leaving 300 - 215 = 85 by 500 - 460 = 40. The rectangle after it is the
    // grid's final layout.
    const QRectF after = e.view->convertRectFromPage(e.view->transformRectToView(grid->m_layout, 1), 0);
    const QRectF both = before.united(after);
    const double s = e.view->scaleFactor();
    // At scale 1 the margin is 1 + 4 = 5 pixels at the left and right and 1 + 6 = 7 at the top and
    // bottom. The edges are rounded outwards before the margin is added, so a fractional edge is
    // not cut off.
    const QRectF widened(std::floor(both.left()) - s - 4, std::floor(both.top()) - s - 6,
                         std::ceil(both.right()) - std::floor(both.left()) + 2 * (s + 4),
                         std::ceil(both.bottom()) - std::floor(both.top()) + 2 * (s + 6));
    EXPECT_EQ(e.view->lastInvalidatedRect(), widened.toAlignedRect());
    EXPECT_NEAR(grid->m_layout.pos.x, 300, 1e-3);
    EXPECT_NEAR(grid->m_layout.pos.y, 500, 1e-3);
    EXPECT_NEAR(grid->m_layout.siz.sx, 30, 1e-3);
    EXPECT_NEAR(grid->m_layout.siz.sy, 20, 1e-3);
}

// The same drag by (40, 20) from inside the area takes an image area from (100, 400) to (140, 420)
// and leaves a table area in place, where drags inside select cells. The width is checked as well,
// so that a resize cannot pass for a move.
TEST(PreviewEditing, ImageAreasMoveTableAreasStay) {
    struct MoveCase {
        int kind;
        float expectedX, expectedY;
    };
    for (const MoveCase& item : {MoveCase{dvareas::kImageArea, 140, 420}, MoveCase{dvareas::kTableArea, 100, 400}}) {
        SCOPED_TRACE(item.kind);
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        CGrid* grid = e.addArea(nsPDFData::CLayout(100, 400, 200, 100), item.kind);
        e.drag(CPoint(200, 450), CPoint(240, 470));
        EXPECT_NEAR(grid->m_layout.pos.x, item.expectedX, 1e-3);
        EXPECT_NEAR(grid->m_layout.pos.y, item.expectedY, 1e-3);
        EXPECT_NEAR(grid->m_layout.siz.sx, 200, 1e-3);
    }
}

TEST(PreviewEditing, ResizedTableAreaIsAnalysedAgain) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    // Only the first two rows lie inside it at first.
    CGrid* grid = e.addArea(nsPDFData::CLayout(90, 140, 420, 80), dvareas::kTableArea);
    // Taking the bottom right corner down by 310 - 220 = 90 points makes the height 80 + 90 = 170.
    // The rules at 250 and 300 lie below the old bottom edge, so finding them takes an analysis
    // made after the resize.
    e.drag(CPoint(510, 220), CPoint(510, 310));
    EXPECT_NEAR(grid->m_layout.siz.sy, 170, 1e-3);
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    ExpectEdges(RowEdges(grid), {140, 150, 200, 250, 300, 310}, "rows");
}

// ---- the line tools ---------------------------------------------------------------------------------

TEST(PreviewEditing, AddRowToolAddsAndRemovesByItsReachAndMargins) {
    // Presses and expected edges are in area coordinates, whatever the rotation. On a page turned
    // by 90 degrees a line that runs across the screen is a column of the area, which is why the
    // row tool then changes columns and the column tool rows.
    struct LineCase {
        const char* name;
        int extraRotation;
        int tool;
        CPoint press;
        std::vector<float> rows;
        std::vector<float> columns;
        // Ruling lines added (-1: not counted); a line within the rebuild's
        // reach of a border is kept but makes no edge of its own.
        int linesAdded = -1;
    };
    const std::vector<float>& R = kRowEdges;
    const std::vector<float>& C = kColumnEdges;
    // A press 3.8 from an inner edge removes that edge, so 203.8 takes out the one at 200. Near a
    // border the margin decides: 3.4 away adds nothing, while 3.8 away adds a line that the
    // rebuild absorbs into the border, so the count rises by one and the edges stay. At a crossing
    // the delete tool takes the line that runs up and down the screen: the column at 0 degrees,
    // the row at 90.
    const LineCase cases[] = {
        {"row tool inside the margins", 0, dvpreview::kToolAddRowLine, {250, 175}, {150, 175, 200, 250, 300}, C, 1},
        {"row tool 3.8 below an inner edge", 0, dvpreview::kToolAddRowLine, {250, 203.8f}, {150, 250, 300}, C},
        {"row tool 3.8 below the top border", 0, dvpreview::kToolAddRowLine, {250, 153.8f}, R, C, 1},
        {"row tool 3.4 below the top border", 0, dvpreview::kToolAddRowLine, {250, 153.4f}, R, C, 0},
        {"row tool at 90 adds a column", 90, dvpreview::kToolAddRowLine, {250, 175}, R, {100, 200, 250, 300, 400, 500}, 1},
        {"row tool at 90 tests the left margin", 90, dvpreview::kToolAddRowLine, {103.4f, 175}, R, C, 0},
        {"row tool at 90 inside the left margin", 90, dvpreview::kToolAddRowLine, {103.8f, 175}, R, C, 1},
        {"column tool at 90 adds a row", 90, dvpreview::kToolAddColumnLine, {250, 225}, {150, 200, 225, 250, 300}, C,
         1},
        {"delete tool at a crossing, 0", 0, dvpreview::kToolDeleteLine, {200, 200}, R, {100, 300, 400, 500}},
        {"delete tool at a crossing, 90", 90, dvpreview::kToolDeleteLine, {200, 200}, {150, 250, 300}, C},
    };
    for (const LineCase& item : cases) {
        SCOPED_TRACE(item.name);
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        CGrid* grid = e.drawRuledTable();
        ASSERT_NE(grid, nullptr);
        ExpectEdges(RowEdges(grid), R, "drawn rows");
        ExpectEdges(ColumnEdges(grid), C, "drawn columns");
        // The store and the view each keep the rotation, the store by page number and the view by
        // page index, so both are set. The scale is set again afterwards so that the press is made
        // at 1 whatever the turn did to it.
        e.file->areas().setPageImageRotation(1, item.extraRotation);
        e.view->setPageExtraRotation(0, item.extraRotation);
        e.view->setScaleFactor(1.0);
        switch (item.tool) {
            case dvpreview::kToolAddRowLine: e.view->clickAddHoriLine(); break;
            case dvpreview::kToolAddColumnLine: e.view->clickAddVertLine(); break;
            default: e.view->clickDeleteLine(); break;
        }
        // Horizontal and vertical lines are counted together, since on a turned page the new line
        // goes into the other list.
        const size_t linesBefore = grid->m_lstHoriLines.size() + grid->m_lstVertLines.size();
        e.hover(item.press);
        e.press(item.press);
        e.release(item.press);
        if (item.linesAdded >= 0) {
            EXPECT_EQ(grid->m_lstHoriLines.size() + grid->m_lstVertLines.size(),
                      linesBefore + static_cast<size_t>(item.linesAdded));
        }
        ExpectEdges(RowEdges(grid), item.rows, "rows");
        ExpectEdges(ColumnEdges(grid), item.columns, "columns");
    }
}

// ---- edges and cells -------------------------------------------------------------------------------

TEST(PreviewEditing, DraggedInnerEdgeMovesToTheReleasePoint) {
    // The grab at y 225 is in the middle of row 2, 25 points from the row edges on either side, so
    // it takes the column edge at 200. Only the horizontal part of the drag counts: the edge goes
    // to 230, and the 15 points downwards leave the rows as they were.
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CGrid* grid = e.drawRuledTable();
    ASSERT_NE(grid, nullptr);
    e.drag(CPoint(200, 225), CPoint(230, 240));
    ExpectEdges(ColumnEdges(grid), {100, 230, 300, 400, 500}, "columns");
    ExpectEdges(RowEdges(grid), kRowEdges, "rows");
}

TEST(PreviewEditing, CellDragMergesAndSplitGivesTheCellsBack) {
    // Cells are numbered from 1. The point (150, 175) is in row 1, column 1 and (250, 225) in row
    // 2, column 2, so the drag selects two by two cells.
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CGrid* grid = e.drawRuledTable();
    ASSERT_NE(grid, nullptr);
    e.drag(CPoint(150, 175), CPoint(250, 225));
    EXPECT_TRUE(e.view->btnMergeCells()->isEnabled());
    EXPECT_TRUE(e.view->canMergeCells());
    e.view->clickMergeCells();
    ASSERT_EQ(e.view->selectedCellInfo().m_vecLogicCells.size(), 1u);
    // This pointer belongs to the selection and is read only until the split below, which replaces
    // the selected cells.
    const nsPDFData::CLogicUnitCell* merged = e.view->selectedCellInfo().m_vecLogicCells.front();
    EXPECT_EQ(merged->m_startUnitCell.m_iRowNum, 1);
    EXPECT_EQ(merged->m_startUnitCell.m_iColNum, 1);
    EXPECT_EQ(merged->m_endUnitCell.m_iRowNum, 2);
    EXPECT_EQ(merged->m_endUnitCell.m_iColNum, 2);
    EXPECT_TRUE(e.view->btnSplitCells()->isEnabled());
    EXPECT_FALSE(e.view->btnMergeCells()->isEnabled());

    // The split gives back 2 x 2 = 4 cells and leaves them selected, so merging is offered again
    // and splitting no longer is.
    e.view->clickSplitCells();
    const nsPDFData::CSelectedCellInfo& cells = e.view->selectedCellInfo();
    EXPECT_EQ(cells.m_pGrid, grid);
    EXPECT_EQ(cells.m_vecLogicCells.size(), 4u);
    EXPECT_EQ(cells.m_startUnitCell.m_iRowNum, 1);
    EXPECT_EQ(cells.m_startUnitCell.m_iColNum, 1);
    EXPECT_EQ(cells.m_endUnitCell.m_iRowNum, 2);
    EXPECT_EQ(cells.m_endUnitCell.m_iColNum, 2);
    EXPECT_TRUE(e.view->btnMergeCells()->isEnabled());
    EXPECT_FALSE(e.view->btnSplitCells()->isEnabled());
}

TEST(PreviewEditing, SplitAfterARebuildThatMergedNearEdgesStaysWithinTheTable) {
    // A selection holds cell numbers, and a rebuild can lower the number of columns they refer to.
    // Here column 4 is selected when the split's rebuild turns the edges 100, 200, 300, 498 and
    // 500 into four, which leaves three columns.
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CGrid* grid = e.drawRuledTable();
    ASSERT_NE(grid, nullptr);
    // The whole last column, merged.
    e.drag(CPoint(450, 175), CPoint(450, 275));
    e.view->clickMergeCells();
    ASSERT_TRUE(e.view->canSplitCells());
    // The last inner column edge moved to 2 points from its neighbour: the
    // rebuild of the split takes the two as one.
    dvareas::CAreaStore::MoveVerticalLine(grid, 4, 498);
    e.view->clickSplitCells();
    const nsPDFData::CSelectedCellInfo& cells = e.view->selectedCellInfo();
    // Dropping the selection is an accepted outcome too; the numbers are checked only when a grid
    // is still selected.
    if (cells.m_pGrid) {
        ASSERT_NE(grid->m_pLogicTable, nullptr);
        const int rows = static_cast<int>(grid->m_pLogicTable->m_vecRowPos.size());
        // N edges bound N - 1 cells, so a valid number is at least 1 and below the edge count.
        // With four column edges the highest column is 3.
        const int columns = static_cast<int>(grid->m_pLogicTable->m_vecColPos.size());
        for (const nsPDFData::CBaseUnitCellNum& cell : {cells.m_startUnitCell, cells.m_endUnitCell}) {
            EXPECT_GE(cell.m_iRowNum, 1);
            EXPECT_LT(cell.m_iRowNum, rows);
            EXPECT_GE(cell.m_iColNum, 1);
            EXPECT_LT(cell.m_iColNum, columns);
        }
    }
    // Painting the selection reads the same vectors.
    EXPECT_FALSE(e.view->paintedPage(0).isNull());
}

}  // namespace

namespace {

// ---- what the editing state paints -------------------------------------------------------------------

// A pixel this dark on its red channel belongs to a black line.
constexpr int kDarkRed = 110;

// The share of the run's pixels that are dark, looking one pixel either side
// across the run (a one-point pen straddles a pixel boundary).
double DarkShare(const QImage& image, QPoint from, QPoint to) {
    // The run must be straight and go rightwards or downwards, both ends included. A run whose end
    // comes before its start has no pixels and gives 0.
    const bool horizontal = from.y() == to.y();
    int dark = 0, total = 0;
    for (int k = horizontal ? from.x() : from.y(); k <= (horizontal ? to.x() : to.y()); ++k) {
        // Starting from 255 makes positions outside the image count as light, so a run that leaves
        // the picture lowers the share.
        int darkest = 255;
        for (int across = -1; across <= 1; ++across) {
            const QPoint p = horizontal ? QPoint(k, from.y() + across) : QPoint(from.x() + across, k);
            if (image.rect().contains(p)) darkest = std::min(darkest, qRed(image.pixel(p)));
        }
        dark += darkest < kDarkRed ? 1 : 0;
        ++total;
    }
    // With nine dark pixels in a run from 10 to 19 the result is 9 / 10 = 0.9.
    return total ? static_cast<double>(dark) / total : 0.0;
}

// The second drag starts at the cell where the first one ended, so its start cell comes after its
// end cell. Both the computed rectangle and the whole picture must come out the same, which means
// the corners have to be put in order before use.
TEST(PreviewEditingPaint, SelectedCellsAreTheSameWhicheverWayTheyAreDragged) {
    struct Selection {
        CPoint from, to;
    };
    std::vector<dvpreview::PageRect> rects;
    std::vector<QImage> pictures;
    for (const Selection& way : {Selection{{150, 175}, {350, 275}}, Selection{{350, 275}, {150, 175}}}) {
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        ASSERT_NE(e.drawRuledTable(), nullptr);
        e.drag(way.from, way.to);
        const nsPDFData::CSelectedCellInfo& cells = e.view->selectedCellInfo();
        ASSERT_NE(cells.m_pGrid, nullptr);
        dvpreview::AreaPainter painter(*e.view);
        rects.push_back(painter.selectedCellsRect(cells));
        pictures.push_back(e.view->paintedPage(0));
    }
    // An assertion in the loop would have ended the test already; the count still guards the
    // indexing of the two pictures below.
    ASSERT_EQ(rects.size(), 2u);
    // Cells 1..3 across and 1..3 down: column edges 100..400, row edges 150..300
    // (page space has y up from the page's foot).
    const dvpreview::PageRect expected{100, 792 - 300, 300, 150};
    for (const dvpreview::PageRect& rect : rects) {
        EXPECT_NEAR(rect.x, expected.x, 1e-3);
        EXPECT_NEAR(rect.y, expected.y, 1e-3);
        EXPECT_NEAR(rect.width, expected.width, 1e-3);
        EXPECT_NEAR(rect.height, expected.height, 1e-3);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    // Selected cells over white: (0, 0.2, 0.4) at alpha 0.4 over the table fill.
    const QPointF inside = QPointF(125, 160);
    // Over plain white the selection colour alone would leave 255 x 0.6 = 153 of red. The area's
    // own fill beneath it brings the value under 150, so both layers have to be there.
    EXPECT_LT(qRed(pictures[0].pixelColor(inside.toPoint()).rgb()), 150);
}

// The row tool's preview follows the screen and not the table: it runs across the view at both
// rotations, so on the turned page it lies along a column of the area.
TEST(PreviewEditingPaint, AddRowPreviewRunsAcrossTheTurnedPage) {
    for (int extra : {0, 90}) {
        SCOPED_TRACE(extra);
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        CGrid* grid = e.drawRuledTable();
        ASSERT_NE(grid, nullptr);
        e.file->areas().setPageImageRotation(1, extra);
        e.view->setPageExtraRotation(0, extra);
        e.view->setScaleFactor(1.0);
        // Clear of the words and the rules either way.
        const CPoint pointer(285, 190);
        // Event positions are measured on the canvas, while the painted picture starts at the
        // page's corner. Taking off the page's origin converts one into the other.
        const QPointF origin = e.view->pageRectInView(0).topLeft();
        const QPoint at = (e.at(pointer) - origin).toPoint();
        const QRect table =
            e.view->convertRectFromPage(e.view->transformRectToView(grid->m_layout, 1), 0).translated(-origin).toRect();
        // The runs stop a tenth short of each border so that the frame does not count as dark. The
        // upright table is 400 wide, which gives an inset of 40 at each end.
        const int inset = table.width() / 10;
        const QPoint left(table.left() + inset, at.y()), right(table.right() - inset, at.y());
        const QPoint top(at.x(), table.top() + table.height() / 10), bottom(at.x(), table.bottom() - table.height() / 10);

        // The picture under the table tool is the baseline. It shows that the run is light before
        // the row tool is chosen, so the dark line found afterwards is the preview.
        e.view->clickDrawTable();
        e.hover(pointer);
        const QImage without = e.view->paintedPage(0);
        e.view->clickAddHoriLine();
        e.hover(pointer);
        const QImage with = e.view->paintedPage(0);
        EXPECT_LT(DarkShare(without, left, right), 0.2);
        EXPECT_GT(DarkShare(with, left, right), 0.9);
        // Nothing new up and down the screen through the pointer.
        EXPECT_LT(DarkShare(with, top, bottom), 0.2);
        // Within the margin of the border the line runs along, no preview.
        const CPoint nearBorder = extra == 0 ? CPoint(285, 152) : CPoint(102, 190);
        // Both points lie 2 from a border, at y 152 below 150 or at x 102 beside 100, and so
        // within the margin in which a press adds no line.
        e.hover(nearBorder);
        const QPoint near = (e.at(nearBorder) - origin).toPoint();
        const QImage nearImage = e.view->paintedPage(0);
        EXPECT_LT(DarkShare(nearImage, QPoint(left.x(), near.y()), QPoint(right.x(), near.y())), 0.5);
    }
}

}  // namespace

namespace {

// ---- tool buttons, the context menu, read-only display --------------------------------------------

// The menu as a list of names: an item's key, "-" for a separator, a
// submenu's key followed by its items in brackets.
std::vector<std::string> Outline(const QMenu& menu) {
    // Separators are handled first and have no key of their own. A submenu m holding a and b comes
    // out as m, [, a, b, ], so a changed nesting shows up as well as a changed order.
    std::vector<std::string> names;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            names.push_back("-");
            continue;
        }
        names.push_back(action->objectName().toStdString());
        if (QMenu* sub = action->menu()) {
            names.push_back("[");
            for (const std::string& inner : Outline(*sub)) names.push_back(inner);
            names.push_back("]");
        }
    }
    return names;
}


TEST(PreviewTools, ContextMenuHoldsItsEntriesInOrder) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    ASSERT_NE(e.drawRuledTable(), nullptr);
    // Some keys occur more than once: the selected area item stands under four submenus and the
    // current page item under three. The brackets record which submenu each belongs to, and
    // lookups need the full path.
    const std::vector<std::string> common = {
        "preview.menu.tabledetect", "[", "preview.menu.autodetection", "preview.menu.disableautodetection", "]", "-",
        "preview.menu.showtable", "[", "preview.menu.currentpage", "preview.menu.allpages", "]", "-",
        "preview.menu.analyzebyborder", "[", "preview.menu.selectedarea", "preview.menu.allareas", "]",
        "preview.menu.analyzebydata", "[", "preview.menu.selectedarea", "preview.menu.allareas", "]",
        "preview.menu.analyzebyindividual", "[", "preview.menu.selectedarea", "preview.menu.allareas", "]", "-",
        "preview.menu.applyrowtoall", "preview.menu.applycolumntoall", "preview.menu.copylayout",
        "preview.menu.saveareatemplate", "[", "preview.menu.currentpage", "preview.menu.allpages", "]",
        "preview.menu.loadareatemplate", "[", "preview.menu.currentpage", "preview.menu.allpages", "]", "-",
        "preview.menu.drawtable", "preview.menu.drawimage", "preview.menu.addhoriline", "preview.menu.addvertline",
        "preview.menu.removeline", "-", "preview.menu.splitcell", "preview.menu.mergecells", "-",
        "preview.menu.removearea", "[", "preview.menu.selectedarea", "preview.menu.allareas", "]", "-",
        "menu.zoom", "[", "preview.menu.zoomin", "preview.menu.zoomout", "preview.menu.actualsize",
        "preview.menu.autoscale", "]"};
    // The OCR setting only appends a separator and the two rotation items; everything before them
    // must be the same in both passes.
    for (bool ocr : {false, true}) {
        SCOPED_TRACE(ocr);
        e.view->setUseOCR(ocr);
        std::unique_ptr<QMenu> menu = e.view->menuForEvent(e.at(CPoint(250, 225)));
        ASSERT_TRUE(menu);
        std::vector<std::string> expected = common;
        if (ocr) expected.insert(expected.end(), {"-", "preview.menu.rotateleft", "preview.menu.rotateright"});
        EXPECT_EQ(Outline(*menu), expected);
        EXPECT_EQ(Item(*menu, "menu.zoom/preview.menu.zoomin")->shortcut(), QKeySequence(QStringLiteral("+")));
        EXPECT_EQ(Item(*menu, "menu.zoom/preview.menu.zoomout")->shortcut(), QKeySequence(QStringLiteral("-")));
        // The check mark follows the current tool, which drawRuledTable left on the table tool.
        // The area it drew is still selected, so removing the selected area is offered.
        EXPECT_TRUE(Item(*menu, "preview.menu.drawtable")->isChecked());
        EXPECT_FALSE(Item(*menu, "preview.menu.drawimage")->isChecked());
        EXPECT_TRUE(Item(*menu, "preview.menu.removearea/preview.menu.selectedarea")->isEnabled());
    }
    // Off the page: no menu.
    EXPECT_FALSE(e.view->menuForEvent(QPointF(2, 2)));
}

// The item needs a row edge under the pointer that is not a border of the table and that runs
// across the screen. At 180 degrees row edges still do; at 90 and 270 they run up and down, so the
// item is off even on an inner edge.
TEST(PreviewTools, ApplyRowToAllOnlyOnAnInnerEdgeOfAnUprightPage) {
    struct RowCase {
        const char* name;
        int extra;
        float y;
        bool enabled;
        float rowPos;
    };
    const RowCase cases[] = {
        {"first row edge", 0, 150, false, 0},      {"last row edge", 0, 300, false, 0},
        {"inner edge", 0, 201, true, 50},          {"second inner edge", 0, 250, true, 100},
        {"inner edge at 180", 180, 250, true, 100}, {"inner edge at 90", 90, 250, false, 0},
        {"inner edge at 270", 270, 250, false, 0},  {"inside a cell", 0, 225, false, 0},
    };
    for (const RowCase& item : cases) {
        SCOPED_TRACE(item.name);
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        ASSERT_NE(e.drawRuledTable(), nullptr);
        e.file->areas().setPageImageRotation(1, item.extra);
        e.view->setPageExtraRotation(0, item.extra);
        e.view->setScaleFactor(1.0);
        // Building the menu also records the row position for the action, so rowPos() is read only
        // after this call.
        std::unique_ptr<QMenu> menu = e.view->menuForEvent(e.at(CPoint(250, item.y)));
        ASSERT_TRUE(menu);
        EXPECT_EQ(Item(*menu, "preview.menu.applyrowtoall")->isEnabled(), item.enabled);
        if (item.enabled) {
            // The position is measured from the area's top: the edge at 200 gives 200 - 150 = 50
            // and the one at 250 gives 100.
            EXPECT_NEAR(e.view->rowPos(), item.rowPos, kEdgeTolerance);
        }
    }
}

TEST(PreviewTools, SaveTemplateItemsFollowTheAreasThere) {
    Editing e;
    ASSERT_TRUE(e.openPath(GuiFixture("three_pages.pdf")));
    // Pages are numbered from 1 here, and the menu is asked for at the middle of the page in
    // canvas coordinates.
    auto menuOn = [&](int page) {
        const QRectF rect = e.view->pageRectInView(page - 1);
        return e.view->menuForEvent(rect.center());
    };
    std::unique_ptr<QMenu> empty = menuOn(2);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(Item(*empty, "preview.menu.saveareatemplate/preview.menu.currentpage")->isEnabled());
    EXPECT_FALSE(Item(*empty, "preview.menu.saveareatemplate/preview.menu.allpages")->isEnabled());
    // Built by hand because addArea puts its areas on page 1, and this one has to be on page 3.
    CGrid* grid = dvareas::CAreaStore::allocGrid();
    grid->m_layout = nsPDFData::CLayout(10, 10, 50, 50);
    grid->m_pageNum = 3;
    grid->m_gridType = dvareas::kImageArea;
    ASSERT_TRUE(e.file->areas().addGrid(grid));
    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        std::unique_ptr<QMenu> menu = menuOn(page);
        ASSERT_TRUE(menu);
        // Page 2 has no area of its own, so only the item for all pages is on there; page 3 has
        // both.
        EXPECT_EQ(Item(*menu, "preview.menu.saveareatemplate/preview.menu.currentpage")->isEnabled(), page == 3);
        EXPECT_TRUE(Item(*menu, "preview.menu.saveareatemplate/preview.menu.allpages")->isEnabled());
        // The page a menu was opened on is kept by the view, and must be the one under the
        // pointer.
        EXPECT_EQ(e.view->rightButtonPageNumber(), page);
    }
}

// The shown rotation is the page's own plus the extra one, modulo 360. A left turn from 0 gives
// 270, and a right turn from 270 wraps to 0. On the page with its own 90, an extra of 270 makes
// 360, so it is shown at 0 while 270 is stored.
TEST(PreviewTools, RotatingForOcrTurnsTheShownAndTheStoredRotation) {
    struct TurnCase {
        const char* name;
        int pageIndex;  // of rectangles.pdf: page 2 has its own rotation 90
        int extraBefore;
        bool left;
        int shownAfter;
        int extraAfter;
    };
    const TurnCase cases[] = {
        {"left from 0", 0, 0, true, 270, 270},
        {"right from 270", 0, 270, false, 0, 0},
        {"left on a page shown at 90", 1, 0, true, 0, 270},
    };
    for (const TurnCase& item : cases) {
        SCOPED_TRACE(item.name);
        Editing e;
        ASSERT_TRUE(e.open("rectangles.pdf"));
        // The store and the view must start from the same extra rotation, or the two checks after
        // the turn would compare values with different origins.
        e.file->areas().setPageImageRotation(item.pageIndex + 1, item.extraBefore);
        e.view->setPageExtraRotation(item.pageIndex, item.extraBefore);
        // The rotate commands take no page and act on the current one, so the page has to be shown
        // first.
        e.view->goToPage(item.pageIndex);
        ASSERT_EQ(e.view->currentPageIndex(), item.pageIndex);
        if (item.left) e.view->clickRotateLeft();
        else e.view->clickRotateRight();
        EXPECT_EQ(e.view->shownRotation(item.pageIndex), item.shownAfter);
        EXPECT_EQ(e.file->areas().pageImageRotation(item.pageIndex + 1), item.extraAfter);
        EXPECT_TRUE(e.view->autoScales());
    }
}

TEST(PreviewTools, ActualSizeAndAutoScale) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    // Switched on first, so that the actual size item has something to switch off.
    e.view->setAutoScales(true);
    std::unique_ptr<QMenu> menu = e.view->menuForEvent(e.at(CPoint(50, 50)));
    ASSERT_TRUE(menu);
    Item(*menu, "menu.zoom/preview.menu.actualsize")->trigger();
    EXPECT_EQ(e.view->scaleFactor(), 1.0);
    EXPECT_FALSE(e.view->autoScales());
    // The check marks belong to the menu built at that moment, so a new one is built after each
    // action to see the changed state.
    menu = e.view->menuForEvent(e.at(CPoint(50, 50)));
    EXPECT_FALSE(Item(*menu, "menu.zoom/preview.menu.autoscale")->isChecked());
    Item(*menu, "menu.zoom/preview.menu.autoscale")->trigger();
    menu = e.view->menuForEvent(e.at(CPoint(50, 50)));
    EXPECT_TRUE(Item(*menu, "menu.zoom/preview.menu.autoscale")->isChecked());
    // The window's zoom button has to agree with the view after the scale changed through the menu
    // instead of the button.
    EXPECT_EQ(e.window->btnZoomIn()->isEnabled(), e.view->canZoomIn());
}

TEST(PreviewTools, ToolButtonsAreOneGroupAndTheSelectedOneSendsNothing) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CyclePDFView* v = e.view;
    // The order matters: the button at index k must select tool number k + 1, which the loop below
    // checks.
    const std::vector<CustomButton*> tools = {v->btnDrawTable(), v->btnDrawImage(), v->btnAddHoriLine(),
                                              v->btnAddVertLine(), v->btnDeleteLine()};
    for (CustomButton* button : tools) ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    ASSERT_TRUE(v->btnDrawTable()->seleted());
    // The first click lands on the button that is already selected, so it must leave tool 1 in
    // place. Each later click has to select its own button and release the one before it.
    for (size_t k = 0; k < tools.size(); ++k) {
        SCOPED_TRACE(k);
        QTest::mouseClick(tools[k], Qt::LeftButton);
        EXPECT_EQ(v->drawGridType(), static_cast<int>(k) + 1);
        for (size_t other = 0; other < tools.size(); ++other) EXPECT_EQ(tools[other]->seleted(), other == k);
    }
    // The selected draw-table button would set the arrow: it sends nothing.
    QTest::mouseClick(v->btnDrawTable(), Qt::LeftButton);
    ASSERT_EQ(v->drawGridType(), dvpreview::kToolDrawTable);
    // The cross serves as a marker. Had the click been sent on, the cursor would have become the
    // arrow.
    v->canvas()->setCursor(Qt::CrossCursor);
    QTest::mouseClick(v->btnDrawTable(), Qt::LeftButton);
    EXPECT_EQ(v->canvasCursor().shape(), Qt::CrossCursor);
    // Without a file the tools are off.
    v->enableTools(false);
    for (CustomButton* button : tools) EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(v->btnDelete()->isEnabled());
}

TEST(PreviewTools, ReadOnlyDisplayChangesNoArea) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    ASSERT_NE(e.drawRuledTable(), nullptr);
    // Comparing the serialised areas as bytes catches any change to what a template stores, not
    // just a changed number of areas.
    auto snapshot = [&] {
        dvareas::TemplateDoc doc = dvareas::SaveArea(e.file->areas(), -1);
        return dvareas::TemplateBytes(doc.get());
    };
    const std::string before = snapshot();
    e.view->setShowGridWithoutModify(true);
    EXPECT_EQ(e.view->selectedGrid(), nullptr);
    EXPECT_FALSE(e.view->btnDrawTable()->isEnabled());
    EXPECT_FALSE(e.view->btnDelete()->isEnabled());
    // The three drags would select cells, move the column edge at 200 and draw a new area on empty
    // page, in that order.
    e.drag(CPoint(150, 175), CPoint(250, 225));
    e.drag(CPoint(200, 225), CPoint(230, 240));
    e.drag(CPoint(20, 400), CPoint(80, 500));
    e.key(Qt::Key_Delete);
    e.key(Qt::Key_Backspace);
    EXPECT_FALSE(e.view->menuForEvent(e.at(CPoint(250, 225))));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(e.view->selectedCellInfo().m_pGrid, nullptr);
    // The same value again does nothing.
    e.view->btnDrawTable()->setEnabled(true);
    // The button was enabled by hand as a marker. A second call that did the work again would
    // disable it.
    e.view->setShowGridWithoutModify(true);
    EXPECT_TRUE(e.view->btnDrawTable()->isEnabled());
    e.view->setShowGridWithoutModify(false);
    EXPECT_FALSE(e.view->superHandle());
    // One of the drags that had no effect above now adds an area, which shows that it was the
    // read-only state that held it back.
    e.drag(CPoint(20, 400), CPoint(80, 500));
    EXPECT_NE(snapshot(), before);
}

TEST(PreviewTools, SpreadsheetFromTextAlertsOnlyOnNewResizedOrDetectedAreas) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    e.file->setDestType(dvjobs::kTypeXlsx);
    // The choice of output type is passed on to the window as well, after which the view reports
    // that the table grid may not be modified. The alerts below depend on that state.
    e.window->setEnableBtnOption(e.file->destType());
    ASSERT_FALSE(e.view->canModifyTableGrid());
    // Reports whether an alert is open and closes it with Cancel, so that each check starts with
    // none left from the step before.
    auto alerted = [&] {
        QMessageBox* alert = OpenAlert(e.window);
        if (!alert) return false;
        PressAlertButton(alert, QStringLiteral("Cancel"));
        return true;
    };
    // A new table area: the direct test.
    e.view->clickDrawTable();
    e.drag(CPoint(100, 150), CPoint(500, 300));
    ASSERT_EQ(e.areas().size(), 1u);
    CGrid* grid = e.areas().front();
    EXPECT_TRUE(alerted()) << "new area";
    struct Edit {
        const char* name;
        std::function<void()> run;
    };
    // The edits run in order on one table, and some build on the last: the split needs the cells
    // merged just before it, and the edge at 400 is moved with the table tool because the delete
    // tool is still chosen.
    const Edit quiet[] = {
        {"cell drag and merge", [&] {
             e.drag(CPoint(150, 175), CPoint(250, 225));
             e.view->clickMergeCells();
         }},
        {"split", [&] { e.view->clickSplitCells(); }},
        {"add a row line", [&] {
             e.view->clickAddHoriLine();
             e.press(CPoint(250, 175));
             e.release(CPoint(250, 175));
         }},
        {"remove a line", [&] {
             e.view->clickDeleteLine();
             e.press(CPoint(300, 225));
             e.release(CPoint(300, 225));
         }},
        {"move an edge", [&] {
             e.view->clickDrawTable();
             e.drag(CPoint(400, 225), CPoint(420, 225));
         }},
    };
    for (const Edit& edit : quiet) {
        SCOPED_TRACE(edit.name);
        edit.run();
        EXPECT_FALSE(alerted());
    }
    // Resizing by the bottom-right corner.
    e.press(CPoint(500, 300));
    e.release(CPoint(500, 300));
    ASSERT_EQ(e.view->selectedGrid(), grid);
    e.drag(CPoint(500, 300), CPoint(510, 310));
    EXPECT_TRUE(alerted()) << "resized";
    // Detection replaces the drawn area, so grid is not used from here on, and the view must have
    // dropped its selection.
    e.view->clickDetectTableCurrentPage();
    EXPECT_TRUE(alerted()) << "detection";
    EXPECT_EQ(e.view->selectedGrid(), nullptr);
    ASSERT_EQ(e.areas().size(), 1u) << "the ruled table, detected in place of the drawn one";
    ExpectEdges(RowEdges(e.areas().front()), kRowEdges, "detected rows");
}

}  // namespace

namespace {

// The window's own area actions reach the real preview: detection on every
// page ends with the notice the preview's permission calls for, and no
// pointer of the view survives the areas it replaced.
TEST(PreviewTools, DetectionOnAllPagesAsksThePreviewForThePermission) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    ASSERT_NE(e.drawRuledTable(), nullptr);
    // Selecting cells gives the view a pointer into the grid, so that the checks below have
    // something that must be cleared.
    e.drag(CPoint(150, 175), CPoint(250, 225));
    ASSERT_NE(e.view->selectedCellInfo().m_pGrid, nullptr);
    e.file->setDestType(dvjobs::kTypeXlsx);
    e.window->setEnableBtnOption(e.file->destType());
    ASSERT_FALSE(e.view->canModifyTableGrid());
    e.view->clickDetectTableAllPages();
    // Checked straight after the click, before the wait for detection to end: the view must let go
    // of the old areas at once and not only when the new ones arrive.
    EXPECT_EQ(e.view->selectedGrid(), nullptr);
    EXPECT_EQ(e.view->editLineGrid(), nullptr);
    EXPECT_EQ(e.view->selectedCellInfo().m_pGrid, nullptr);
    // Detection is still running when the click returns. The loop lets events through for up to
    // 2000 x 5 ms, about 10 seconds, and stops as soon as the detection window is gone.
    for (int turn = 0; turn < 2000 && e.window->tableDetectWndCtrl(); ++turn) QTest::qWait(5);
    ASSERT_EQ(e.window->tableDetectWndCtrl(), nullptr);
    // Looked for only after detection has ended, since the notice follows it.
    QMessageBox* alert = OpenAlert(e.window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->objectName(), QStringLiteral("CannotModifyTableGrid"));
    PressAlertButton(alert, QStringLiteral("Cancel"));
    // One area remains: the drawn table was replaced and not joined by the detected one.
    ASSERT_EQ(e.areas().size(), 1u);
    ExpectEdges(RowEdges(e.areas().front()), kRowEdges, "detected rows");
}

}  // namespace
