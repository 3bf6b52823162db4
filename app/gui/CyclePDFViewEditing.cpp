// Editing areas on the preview with the mouse and the keyboard: hit tests,
// cursors, and what a press, a drag and a release ask of the area store.
// The view never edits lines or cells itself; it goes through the window,
// which acts on the selected file's store.
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "Common/BaseData/PDFPageData.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/SkinnedControls.h"

using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CPoint;

namespace {

// Half the side of a corner square and of an edge band, in points: the
// pointer need not land exactly on a one-point frame.
constexpr float kHitReach = 4.0f;
// The add-line tools keep this far from the border a line would run along.
constexpr float kLineMargin = 3.5f;
// A new area smaller than this either way is a slip of the hand, not an area.
constexpr float kMinAreaSide = 10.0f;
// Two x closer than this make a vertical band.
constexpr float kVerticalBandTolerance = 0.1f;
// A new ruling line is one point thick.
constexpr float kNewLineThickness = 1.0f;
// Drag-step repaint margins beyond the scaled reach: frame pens across and
// handles up and down.
constexpr double kDragMarginX = 4.0;
constexpr double kDragMarginY = 6.0;

// The half-open containment of the desktop's rectangle test.
bool PointInRect(const QRectF& rect, CPoint point) {
    // The left and top edges count as inside and the right and bottom ones do not: a rectangle
    // from x 100 with width 10 holds 100 but not 110. One with a zero or negative side holds no
    // point at all.
    return point.x >= rect.left() && point.x < rect.left() + rect.width() && point.y >= rect.top() &&
           point.y < rect.top() + rect.height();
}

// Compares exact values, so it needs a normalized rotation, as extraRotationOf returns it; 360 or
// -180 would count as sideways.
bool Upright(int rotation) { return rotation == 0 || rotation == 180; }

}  // namespace

// ---- points and hit tests ----------------------------------------------------------------------

CyclePDFView::EventPoint CyclePDFView::pointOf(QPointF canvasPoint) const {
    // Off every page the index stays -1 and both points keep their defaults, so callers must test
    // pageIndex before they use page or area. The index counts from 0, the transform takes a page
    // number from 1, hence the + 1.
    EventPoint point;
    point.pageIndex = pageAtPoint(canvasPoint);
    if (point.pageIndex < 0) return point;
    point.page = convertPointToPage(canvasPoint, point.pageIndex);
    point.area = transformPointToPage(point.page, point.pageIndex + 1);
    return point;
}

int CyclePDFView::extraRotationOf(int pageNumber) const {
    // Without a window the page counts as not turned.
    if (!m_delegate) return 0;
    return dvpreview::NormalizedRotation(m_delegate->areaFront().getPageImageRotation(pageNumber, -1));
}

CGrid* CyclePDFView::mouseOnObject(dvpreview::PagePoint page, int pageNumber) const {
    if (!m_delegate) return nullptr;
    const CPoint area = transformPointToPage(page, pageNumber);
    // A copy: a caller may change the list while it looks at the result.
    const dvareas::GridList grids = m_delegate->areaFront().getGrids(-1, pageNumber);
    // The first area in the list whose grown rectangle holds the point wins, so where two areas
    // lie closer together than their reaches, the list order decides.
    for (CGrid* grid : grids) {
        if (!grid) continue;
        // Growing by the hit reach covers the corner squares and edge bands of mouseOnWhichPos,
        // which stick out of the frame. An area at x 100 with width 50 is hit from 96 up to 154,
        // so its border can be grabbed from just outside.
        const CLayout& box = grid->m_layout;
        const QRectF grown(box.pos.x - kHitReach, box.pos.y - kHitReach, box.siz.sx + 2 * kHitReach,
                           box.siz.sy + 2 * kHitReach);
        if (PointInRect(grown, area)) return grid;
    }
    return nullptr;
}

QRectF CyclePDFView::GetPointRegion(CPoint point) {
    return QRectF(point.x - kHitReach, point.y - kHitReach, 2 * kHitReach, 2 * kHitReach);
}

QRectF CyclePDFView::GetLineRegion(CPoint start, CPoint end) {
    // The ends must come in rising order, upper or left one first; the other way round the band
    // gets a negative length and PointInRect finds nothing in it. The reach goes across the line
    // only, since the corner squares cover its ends.
    if (std::fabs(start.x - end.x) < kVerticalBandTolerance)
        return QRectF(start.x - kHitReach, start.y, 2 * kHitReach, end.y - start.y);
    return QRectF(start.x, start.y - kHitReach, end.x - start.x, 2 * kHitReach);
}

CLayout CyclePDFView::ptForLayout(CPoint first, CPoint second) {
    // Takes two opposite corners in either order, so a drag may cross the fixed corner without
    // giving a negative size: (120, 80) and (100, 95) give position (100, 80) and size 20 by 15.
    return CLayout(std::min(first.x, second.x), std::min(first.y, second.y), std::fabs(first.x - second.x),
                   std::fabs(first.y - second.y));
}

QRectF CyclePDFView::BaseLayoutToNSRect(const CLayout& layout) {
    return QRectF(layout.pos.x, layout.pos.y, layout.siz.sx, layout.siz.sy);
}

int CyclePDFView::mouseOnWhichPos(QPointF canvasPoint, const CGrid* grid) {
    // No area, or an area on another page than the point, gives kPosNone and leaves the recorded
    // grab as it was.
    if (!grid) return dvpreview::kPosNone;
    const int pageIndex = pageAtPoint(canvasPoint);
    if (pageIndex < 0 || pageIndex + 1 != grid->m_pageNum) return dvpreview::kPosNone;
    const CPoint p = transformPointToPage(convertPointToPage(canvasPoint, pageIndex), grid->m_pageNum);
    const float x = grid->m_layout.pos.x, y = grid->m_layout.pos.y;
    const float w = grid->m_layout.siz.sx, h = grid->m_layout.siz.sy;
    // sub is the way from the pointer to the grabbed corner or edge, and stable is a corner that
    // stays put during the resize. For an area at (100, 50) of 200 by 80, a press at (303, 52)
    // takes the top right corner with sub (-3, -2) and stable (100, 130). Adding sub to later
    // pointer positions keeps the frame from jumping to the pointer.
    struct Region {
        int code;
        QRectF rect;
        CPoint sub;
        CPoint stable;
    };
    // Corners first, then edges, then the inside.
    const Region regions[] = {
        {dvpreview::kPosTopLeft, GetPointRegion({x, y}), {x - p.x, y - p.y}, {x + w, y + h}},
        {dvpreview::kPosBottomLeft, GetPointRegion({x, y + h}), {x - p.x, y + h - p.y}, {x + w, y}},
        {dvpreview::kPosTopRight, GetPointRegion({x + w, y}), {x + w - p.x, y - p.y}, {x, y + h}},
        {dvpreview::kPosBottomRight, GetPointRegion({x + w, y + h}), {x + w - p.x, y + h - p.y}, {x, y}},
        {dvpreview::kPosLeft, GetLineRegion({x, y}, {x, y + h}), {x - p.x, 0}, {x + w, y + h}},
        {dvpreview::kPosTop, GetLineRegion({x, y}, {x + w, y}), {0, y - p.y}, {x + w, y + h}},
        {dvpreview::kPosRight, GetLineRegion({x + w, y}, {x + w, y + h}), {x + w - p.x, 0}, {x, y}},
        {dvpreview::kPosBottom, GetLineRegion({x, y + h}, {x + w, y + h}), {0, y + h - p.y}, {x, y}},
    };
    // The first match wins, and the corner squares overlap the ends of the edge bands, so the
    // order of the table matters: with edges first, a corner could hardly be grabbed. A match
    // overwrites the grab, on hover too, so a press has to run this test again before a drag
    // relies on it.
    for (const Region& region : regions) {
        if (!PointInRect(region.rect, p)) continue;
        m_mouseDownPtSubVal = region.sub;
        m_mouseDownStablePos = region.stable;
        return region.code;
    }
    // Reached when no border region matched, so this is the area less its border bands. The stable
    // corner is left alone because a drag from the inside does not use it.
    if (PointInRect(BaseLayoutToNSRect(grid->m_layout), p)) {
        m_mouseDownPtSubVal = CPoint(0, 0);
        return dvpreview::kPosInside;
    }
    return dvpreview::kPosNone;
}

dvpreview::EdgeHit CyclePDFView::edgeTest(CGrid* grid, CPoint area, int extraRotation) {
    // Besides the returned hit, the test leaves the line number in m_colIndex or m_rowIndex, which
    // mouseUp uses to move the line. An index of 0 or less means no line. When the first test
    // succeeds the second is skipped and its index stays from an earlier call, so go by the kind
    // of the hit.
    dvpreview::EdgeHit hit;
    if (!grid || !m_delegate) return hit;
    dvareas::CAreaFront& front = m_delegate->areaFront();
    auto column = [&] {
        m_colIndex = front.GetVerticalColPos(grid, area);
        if (m_colIndex > 0) hit = {dvpreview::EdgeHit::Kind::Column, m_colIndex};
        return m_colIndex > 0;
    };
    auto row = [&] {
        m_rowIndex = front.GetHorilizeRowPos(grid, area);
        if (m_rowIndex > 0) hit = {dvpreview::EdgeHit::Kind::Row, m_rowIndex};
        return m_rowIndex > 0;
    };
    // The edge that runs up and down the screen wins at a crossing.
    if (Upright(extraRotation)) {
        if (!column()) row();
    } else {
        // Turned by 90 or 270 degrees, a row edge is the one that runs up and down the screen, so
        // rows are asked first.
        if (!row()) column();
    }
    return hit;
}

bool CyclePDFView::lineToolOnRows(int extraRotation) const {
    // The tools are named for what the user sees, so a sideways page swaps them: the row tool
    // works on rows at 0 and on columns at 90, the column tool on columns at 0 and on rows at 90.
    // Any other tool would get the column tool's answer, so ask only for these two.
    return (m_eDrawGridType == dvpreview::kToolAddRowLine) == Upright(extraRotation);
}

bool CyclePDFView::withinLineMargins(const CGrid& grid, CPoint area, bool rows) const {
    // An area that lacks one of its four border lines takes no new line.
    if (!grid.m_pTopLine || !grid.m_pBottomLine || !grid.m_pLeftLine || !grid.m_pRightLine) return false;
    // Both limits are included: with the top line at y 100 and the bottom line at 160, a new row
    // line may lie from 103.5 to 156.5.
    if (rows)
        return grid.m_pTopLine->m_layout.pos.y + kLineMargin <= area.y &&
               area.y <= grid.m_pBottomLine->m_layout.pos.y - kLineMargin;
    return grid.m_pLeftLine->m_layout.pos.x + kLineMargin <= area.x &&
           area.x <= grid.m_pRightLine->m_layout.pos.x - kLineMargin;
}

bool CyclePDFView::canMergeCells() const {
    // The area pointer is tested first because a press off every area clears that pointer and
    // leaves the old cell list in place; the list means nothing without it.
    return m_selectedCellInfo.m_pGrid && m_selectedCellInfo.m_vecLogicCells.size() > 1;
}

bool CyclePDFView::canSplitCells() const {
    if (!m_selectedCellInfo.m_pGrid) return false;
    for (const nsPDFData::CLogicUnitCell* cell : m_selectedCellInfo.m_vecLogicCells) {
        // A cell that starts and ends in different rows or columns is a merged one, for example
        // one that runs from row 2 to row 3. One such cell in the selection is enough.
        if (cell && (cell->m_startUnitCell.m_iRowNum != cell->m_endUnitCell.m_iRowNum ||
                     cell->m_startUnitCell.m_iColNum != cell->m_endUnitCell.m_iColNum))
            return true;
    }
    return false;
}

void CyclePDFView::setCursorForGrid(int position) {
    switch (position) {
        case dvpreview::kPosTopLeft: m_canvas.setCursor(Qt::PointingHandCursor); break;
        case dvpreview::kPosLeft:
        case dvpreview::kPosRight: m_canvas.setCursor(Qt::SizeHorCursor); break;
        case dvpreview::kPosTop:
        case dvpreview::kPosBottom: m_canvas.setCursor(Qt::SizeVerCursor); break;
        default: break;
    }
}

void CyclePDFView::clearCellSelection() {
    m_selectedCellInfo.m_pGrid = nullptr;
    m_selectedCellInfo.m_vecLogicCells.clear();
}

// Compares pointers and never looks into the area. Call it before the area is freed, so that
// hover, cell selection and selected area do not keep pointing at it.
void CyclePDFView::forgetArea(const CGrid* grid) {
    if (!grid) return;
    if (m_pEditLineGrid == grid) m_pEditLineGrid = nullptr;
    if (m_selectedCellInfo.m_pGrid == grid) clearCellSelection();
    if (m_pSelectedGrid == grid) {
        m_pSelectedGrid = nullptr;
        // The position code describes the grab on the selected area, so it goes with that area and
        // stays when another one is forgotten.
        m_gridPos = dvpreview::kPosNone;
    }
}

void CyclePDFView::forgetAllAreas() {
    m_pSelectedGrid = nullptr;
    m_pEditLineGrid = nullptr;
    clearCellSelection();
    m_gridPos = dvpreview::kPosNone;
    // With these flags and the pointers cleared, a drag or release still under way finds no line
    // and no grabbed area to act on.
    m_bMouseOnLine = false;
    m_bMouseDownOnGrid = false;
}

void CyclePDFView::setDrawGridType(int tool) {
    m_pSelectedGrid = nullptr;
    m_bDrawGrid = false;
    m_eDrawGridType = tool;
    // The tool number doubles as the area type: mouseUp copies it to the new area and then
    // compares it with kTableArea.
    m_currGrid.m_gridType = tool;
    // The button pointers are used unchecked, so the tool buttons must exist before the first
    // call. Delete goes off because the selection was just dropped, and a press on an area turns
    // it on again.
    m_btnDelete->setEnabled(false);
    m_btnClear->setEnabled(false);
    m_btnDetectTable->setVisible(tool == dvpreview::kToolDrawTable);
    m_btnRotateLeft->setVisible(tool == dvpreview::kToolDrawImage);
    m_btnRotateRight->setVisible(tool == dvpreview::kToolDrawImage);
    m_btnDelete->setVisible(tool != dvpreview::kToolNone);
    m_btnHelp->setVisible(tool != dvpreview::kToolNone);
    m_canvas.update();
}

// ---- hover ---------------------------------------------------------------------------------------

void CyclePDFView::mouseMoved(QMouseEvent* event) {
    // An ignored mouse event is passed on by Qt to the parent widget.
    if (m_bSuperHandle) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    const EventPoint point = pointOf(at);
    // In a gap between pages the hover state and the cursor stay as the last point on a page left
    // them.
    if (point.pageIndex < 0) return;
    const int pageNumber = point.pageIndex + 1;
    m_ptMouseMove = point.page;
    // Starts as false on each hover step and is set again below when the pointer is on a ruling
    // line.
    m_bMouseOnLine = false;
    CGrid* hover = mouseOnObject(point.page, pageNumber);
    CGrid* previous = m_pEditLineGrid;
    // Only table areas have lines and cells to edit, so over another kind of area the edit pointer
    // is null even though hover is set.
    m_pEditLineGrid = hover && hover->m_gridType == dvareas::kTableArea ? hover : nullptr;
    // The area just left is painted once more without its hover marks. This reads the old area, so
    // whoever frees an area must clear m_pEditLineGrid first, as forgetArea does.
    if (previous && previous != m_pEditLineGrid) RefreshGridRect(*previous);
    const int extra = extraRotationOf(pageNumber);
    CGrid* edit = m_pEditLineGrid;
    const CPoint p = edit ? transformPointToPage(point.page, edit->m_pageNum) : CPoint();
    switch (m_eDrawGridType) {
        case dvpreview::kToolNone:
        case dvpreview::kToolDrawTable:
        case dvpreview::kToolDrawImage: {
            if (!hover) {
                m_canvas.setCursor(Qt::CrossCursor);
                break;
            }
            const int position = mouseOnWhichPos(at, edit ? edit : hover);
            if (!edit) {
                // setCursorForGrid has no case for the inside, so the arrow is set here.
                if (position == dvpreview::kPosInside) m_canvas.setCursor(Qt::ArrowCursor);
                else setCursorForGrid(position);
                break;
            }
            // The frame goes before the lines inside: near the border the pointer offers a resize,
            // and ruling lines are looked for only when it is clear of the border bands.
            if (position != dvpreview::kPosInside) {
                setCursorForGrid(position);
                break;
            }
            const dvpreview::EdgeHit hit = edgeTest(edit, p, extra);
            if (hit.kind == dvpreview::EdgeHit::Kind::None) {
                m_canvas.setCursor(Qt::ArrowCursor);
                break;
            }
            m_bMouseOnLine = true;
            // True when the line runs up and down the screen and so moves sideways: a column at 0
            // degrees, or a row at 90, where both sides of the comparison are false. A row at 0
            // gives false and the up and down cursor.
            const bool acrossScreen = (hit.kind == dvpreview::EdgeHit::Kind::Column) == Upright(extra);
            m_canvas.setCursor(acrossScreen ? Qt::SizeHorCursor : Qt::SizeVerCursor);
            break;
        }
        case dvpreview::kToolAddRowLine:
        case dvpreview::kToolAddColumnLine: {
            if (!edit) {
                m_canvas.setCursor(Qt::ForbiddenCursor);
                break;
            }
            const bool rows = lineToolOnRows(extra);
            // The window pointer needs no test here, since mouseOnObject finds no area without a
            // window. These calls go straight to the store and leave m_rowIndex and m_colIndex
            // untouched.
            const int index = rows ? m_delegate->areaFront().GetHorilizeRowPos(edit, p)
                                   : m_delegate->areaFront().GetVerticalColPos(edit, p);
            // On an existing line a click removes it, so the cursor announces a removal even
            // though this is an adding tool. The three cases match those of mouseDown and must
            // change together with them.
            if (index > 0) {
                m_canvas.setCursor(m_disappearingCursor);
                m_bMouseOnLine = true;
            } else if (withinLineMargins(*edit, p, rows)) {
                m_canvas.setCursor(Qt::PointingHandCursor);
            } else {
                m_canvas.setCursor(Qt::ForbiddenCursor);
            }
            // Keeps the line preview under the pointer.
            RefreshGridRect(*edit);
            break;
        }
        case dvpreview::kToolDeleteLine: {
            if (!edit) {
                m_canvas.setCursor(Qt::ArrowCursor);
                break;
            }
            if (edgeTest(edit, p, extra).kind != dvpreview::EdgeHit::Kind::None) {
                m_canvas.setCursor(m_disappearingCursor);
                m_bMouseOnLine = true;
            } else {
                m_canvas.setCursor(Qt::ArrowCursor);
            }
            break;
        }
        default: break;
    }
}

// ---- press ---------------------------------------------------------------------------------------

void CyclePDFView::mouseDown(QMouseEvent* event) {
    // Cleared before any return, so that a release without a drag step in between is taken as a
    // plain click by mouseUp.
    m_bMouseDraged = false;
    if (m_bSuperHandle || !m_delegate) {
        event->ignore();
        return;
    }
    // The canvas takes the mouse but the view handles the keys, so the view needs the focus for
    // Backspace and Delete to reach the area just pressed.
    setFocus(Qt::MouseFocusReason);
    const QPointF at = event->position();
    const EventPoint point = pointOf(at);
    if (point.pageIndex < 0) return;
    const int pageNumber = point.pageIndex + 1;
    m_ptPageMouseDown = point.page;
    // Both stay off until this press or the following drag finds cells that can be split or
    // merged.
    m_btnMergeCells->setEnabled(false);
    m_btnSplitCells->setEnabled(false);

    CGrid* hit = mouseOnObject(point.page, pageNumber);
    if (hit) {
        // The area that loses the selection must be repainted to lose its handles, and this needs
        // the old pointer, so it comes before the assignment.
        if (m_pSelectedGrid && m_pSelectedGrid != hit) RefreshGridRect(*m_pSelectedGrid);
        m_pSelectedGrid = hit;
        RefreshGridRect(*hit);
        m_pEditLineGrid = hit->m_gridType == dvareas::kTableArea ? hit : nullptr;
        m_btnDelete->setEnabled(true);
    } else {
        m_selectedCellInfo.m_pGrid = nullptr;
        m_pEditLineGrid = nullptr;
        if (m_pSelectedGrid) {
            RefreshGridRect(*m_pSelectedGrid);
            m_pSelectedGrid = nullptr;
        }
    }

    const int extra = extraRotationOf(pageNumber);
    CGrid* edit = m_pEditLineGrid;
    const CPoint a = edit ? transformPointToPage(point.page, edit->m_pageNum) : CPoint();
    dvareas::CAreaFront& front = m_delegate->areaFront();
    // Shared end of each line edit, called only once edit is known to be set. The selected cells
    // were picked before the rebuild and are dropped, not carried over. The permission check runs
    // last, on the finished table.
    auto afterLineEdit = [&] {
        m_delegate->rebuildTable(edit);
        m_selectedCellInfo.m_pGrid = nullptr;
        m_selectedCellInfo.m_vecLogicCells.clear();
        // Shown at once rather than at the next hover redraw.
        RefreshGridRect(*edit);
        modifyCheck();
    };
    switch (m_eDrawGridType) {
        case dvpreview::kToolNone:
        case dvpreview::kToolDrawTable:
        case dvpreview::kToolDrawImage:
            // Hovering may have set this flag, so the press decides it afresh.
            m_bMouseOnLine = false;
            if (edit && mouseOnWhichPos(at, edit) == dvpreview::kPosInside) {
                const dvpreview::EdgeHit edge = edgeTest(edit, a, extra);
                if (edge.kind != dvpreview::EdgeHit::Kind::None) {
                    m_bMouseOnLine = true;
                    m_bMoveHorilizeLine = edge.kind == dvpreview::EdgeHit::Kind::Row;
                    // Leaves before m_gridPos is updated, so the drag and the release must look at
                    // m_bMouseOnLine before the position code. The line's number is already in
                    // m_rowIndex or m_colIndex from edgeTest.
                    return;
                }
                // Start and end are the same point, which picks what lies under the press. A drag
                // then moves only the end point, so the selection always grows from here.
                m_selectedCellInfo.m_ptStart = a;
                m_selectedCellInfo.m_ptEnd = a;
                m_selectedCellInfo.m_pGrid = edit;
                front.GetSelectedCells(edit, &m_selectedCellInfo);
                if (canSplitCells()) m_btnSplitCells->setEnabled(true);
                RefreshGridRect(*edit);
            }
            break;
        case dvpreview::kToolAddRowLine:
        case dvpreview::kToolAddColumnLine: {
            // The line tools never draw an area: off a table the press does nothing more.
            if (!edit) return;
            const bool rows = lineToolOnRows(extra);
            const int index = rows ? front.GetHorilizeRowPos(edit, a) : front.GetVerticalColPos(edit, a);
            if (index > 0) {
                if (rows) front.RemoveRow(edit, index);
                else front.RemoveColumn(edit, index);
            } else if (withinLineMargins(*edit, a, rows)) {
                // The line crosses the whole area at the pointer: in an area at x 50 with width
                // 300, a press at y 120 adds a row line at (50, 120) of 300 by 1.
                const CLayout& box = edit->m_layout;
                front.AddGridLine(edit, rows ? CLayout(box.pos.x, a.y, box.siz.sx, kNewLineThickness)
                                             : CLayout(a.x, box.pos.y, kNewLineThickness, box.siz.sy));
            } else {
                // On or too near the border nothing changed, so the rebuild and the permission
                // check are skipped.
                return;
            }
            afterLineEdit();
            return;
        }
        case dvpreview::kToolDeleteLine: {
            if (!edit) return;
            // Where a row and a column cross, a press removes one line: the one edgeTest prefers,
            // which runs up and down the screen.
            const dvpreview::EdgeHit edge = edgeTest(edit, a, extra);
            if (edge.kind == dvpreview::EdgeHit::Kind::Column) front.RemoveColumn(edit, edge.index);
            else if (edge.kind == dvpreview::EdgeHit::Kind::Row) front.RemoveRow(edit, edge.index);
            else return;
            afterLineEdit();
            return;
        }
        default: break;
    }

    if (m_pSelectedGrid) {
        // Records the grab offset and the fixed corner for the drag along with the position.
        m_gridPos = mouseOnWhichPos(at, m_pSelectedGrid);
        if (m_gridPos > dvpreview::kPosNone) {
            m_bMouseDownOnGrid = true;
            // Marks the press as a grab of an existing area; otherwise the flag left by an earlier
            // press would make the drag draw a new one.
            m_bDrawGrid = false;
            return;
        }
        RefreshGridRect(*m_pSelectedGrid);
        m_bMouseDownOnGrid = false;
        m_btnDelete->setEnabled(false);
    }
    // The press hit no area, so it starts a new one. It has no size yet and lives in m_currGrid,
    // outside the store, until mouseUp accepts it, so a click without a drag adds nothing.
    m_pSelectedGrid = nullptr;
    m_bDrawGrid = true;
    m_bMouseDownOnGrid = false;
    const CPoint start = transformPointToPage(point.page, pageNumber);
    m_currGrid.m_layout = CLayout(start.x, start.y, 0, 0);
    m_currGrid.m_pageNum = pageNumber;
    m_currGrid.m_gridType = m_eDrawGridType;
    m_canvas.setCursor(Qt::CrossCursor);
    m_btnDelete->setEnabled(false);
}

// ---- drag ------------------------------------------------------------------------------------------

void CyclePDFView::refreshDragStep(const dvpreview::PageRect& before, const dvpreview::PageRect& after, int pageIndex) {
    // The repainted part must span the old and the new rectangle: when an area shrinks from x 100
    // to 150 down to x 100 to 130, the old right edge at 150 has to be painted over.
    const double left = std::min(before.x, after.x), top = std::min(before.y, after.y);
    const double right = std::max(before.x + before.width, after.x + after.width);
    const double bottom = std::max(before.y + before.height, after.y + after.height);
    const QRectF view = convertRectFromPage(dvpreview::PageRect{left, top, right - left, bottom - top}, pageIndex);
    const double s = m_scale;
    // Rounds outwards and then adds one scaled point plus the margin. At scale 2, a span from
    // 100.4 to 250.2 becomes 94 to 257 across; up and down the padding is 8 pixels instead of 6.
    const double x0 = std::floor(view.left()) - s - kDragMarginX, x1 = std::ceil(view.right()) + s + kDragMarginX;
    const double y0 = std::floor(view.top()) - s - kDragMarginY, y1 = std::ceil(view.bottom()) + s + kDragMarginY;
    m_lastInvalidated = QRectF(x0, y0, x1 - x0, y1 - y0).toAlignedRect();
    m_canvas.update(m_lastInvalidated);
}

void CyclePDFView::mouseDragged(QMouseEvent* event) {
    // The line tools finish their work on the press. Leaving before m_bMouseDraged is set makes
    // mouseUp skip them too.
    if (m_bSuperHandle || m_eDrawGridType == dvpreview::kToolAddRowLine ||
        m_eDrawGridType == dvpreview::kToolAddColumnLine || m_eDrawGridType == dvpreview::kToolDeleteLine ||
        !m_delegate) {
        event->ignore();
        return;
    }
    m_bMouseDraged = true;
    const EventPoint point = pointOf(event->position());
    // Off the pages the step is dropped and the area keeps the shape of the last step on a page.
    if (point.pageIndex < 0) return;
    const int pageNumber = point.pageIndex + 1;
    const CPoint a = point.area;
    if (CGrid* edit = m_pEditLineGrid) {
        if (m_bMouseOnLine) {
            // A dragged line does not move in the store yet. The pointer is kept and the area
            // repainted, and mouseUp makes the move once.
            m_ptMouseDragged = point.page;
            RefreshGridRect(*edit);
            return;
        }
        const CLayout& box = edit->m_layout;
        // Cells are selected only while the pointer is within the area. Beyond its border the code
        // falls through to the inside case below, which leaves a table alone, so the last
        // selection stays.
        if (m_gridPos == dvpreview::kPosInside && box.pos.x <= a.x && a.x <= box.pos.x + box.siz.sx &&
            box.pos.y <= a.y && a.y <= box.pos.y + box.siz.sy) {
            m_selectedCellInfo.m_ptEnd = a;
            m_delegate->areaFront().GetSelectedCells(edit, &m_selectedCellInfo);
            RefreshGridRect(*edit);
            m_btnMergeCells->setEnabled(canMergeCells());
            m_btnSplitCells->setEnabled(canSplitCells());
            return;
        }
    }
    if (m_bDrawGrid) {
        // An area belongs to one page, so steps over another page do not change the rectangle
        // being drawn.
        if (pageNumber != m_currGrid.m_pageNum) return;
        const CPoint start = transformPointToPage(m_ptPageMouseDown, pageNumber);
        const dvpreview::PageRect before = transformRectToView(m_currGrid.m_layout, pageNumber);
        m_currGrid.m_layout = ptForLayout(start, a);
        refreshDragStep(before, transformRectToView(m_currGrid.m_layout, pageNumber), point.pageIndex);
        return;
    }
    CGrid* grid = m_pSelectedGrid;
    if (!grid || pageNumber != grid->m_pageNum || !m_bMouseDownOnGrid) return;
    // Taken before the layout changes, because refreshDragStep needs the old place as well.
    const dvpreview::PageRect before = transformRectToView(grid->m_layout, pageNumber);
    const CPoint sub = m_mouseDownPtSubVal, stable = m_mouseDownStablePos;
    // A reference to the live layout, so the new corner must be complete before grid->m_layout is
    // assigned below the switch.
    const CLayout& box = grid->m_layout;
    CPoint moving;
    switch (m_gridPos) {
        case dvpreview::kPosTopLeft:
        case dvpreview::kPosBottomLeft:
        case dvpreview::kPosTopRight:
        case dvpreview::kPosBottomRight: moving = CPoint(a.x + sub.x, a.y + sub.y); break;
        case dvpreview::kPosLeft: moving = CPoint(a.x + sub.x, box.pos.y); break;
        // The moving point is the corner opposite the stable one, so the other direction keeps its
        // extent. For an area at (100, 50) of 200 by 80 pressed at x 302, sub.x is -2; dragged to
        // x 352, the moving point is (350, 130) and with the stable (100, 50) the area becomes 250
        // by 80.
        case dvpreview::kPosRight: moving = CPoint(a.x + sub.x, box.pos.y + box.siz.sy); break;
        case dvpreview::kPosTop: moving = CPoint(box.pos.x, a.y + sub.y); break;
        case dvpreview::kPosBottom: moving = CPoint(box.pos.x + box.siz.sx, a.y + sub.y); break;
        case dvpreview::kPosInside: {
            // A table area never moves: its lines belong to the page content.
            if (grid->m_gridType == dvareas::kTableArea) return;
            const CPoint start = transformPointToPage(m_ptPageMouseDown, pageNumber);
            // Adds only the distance since the last step, which is why the press point is moved
            // along below. If it stayed at the first press, each step would add the earlier
            // distance again.
            grid->m_layout.pos.x += a.x - start.x;
            grid->m_layout.pos.y += a.y - start.y;
            m_ptPageMouseDown = point.page;
            refreshDragStep(before, transformRectToView(grid->m_layout, pageNumber), point.pageIndex);
            return;
        }
        default: return;
    }
    grid->m_layout = ptForLayout(moving, stable);
    refreshDragStep(before, transformRectToView(grid->m_layout, pageNumber), point.pageIndex);
}

// ---- release ---------------------------------------------------------------------------------------

void CyclePDFView::mouseUp(QMouseEvent* event) {
    // A plain click was dealt with on the press, so without a drag there is nothing to do here but
    // clear the flag.
    if (m_bSuperHandle || m_eDrawGridType == dvpreview::kToolAddRowLine ||
        m_eDrawGridType == dvpreview::kToolAddColumnLine || m_eDrawGridType == dvpreview::kToolDeleteLine ||
        !m_bMouseDraged || !m_delegate) {
        m_bMouseDraged = false;
        event->ignore();
        return;
    }
    dvareas::CAreaFront& front = m_delegate->areaFront();
    if (CGrid* edit = m_pEditLineGrid; edit && m_bMouseOnLine) {
        const EventPoint point = pointOf(event->position());
        // Released off the pages, the line keeps its old place, as the drag has not touched the
        // store.
        if (point.pageIndex < 0) {
            m_bMouseDraged = false;
            return;
        }
        // The line number comes from edgeTest. A row line takes only the y of the release point
        // and a column line only its x, so sideways drift does not matter.
        if (m_bMoveHorilizeLine) front.MoveHorilizeLine(edit, m_rowIndex, point.area.y);
        else front.MoveVerticalLine(edit, m_colIndex, point.area.x);
        m_delegate->rebuildTable(edit);
        m_bMouseOnLine = false;
        if (m_selectedCellInfo.m_pGrid == edit) clearCellSelection();
        RefreshGridRect(*edit);
        m_bMouseDraged = false;
        modifyCheck();
        return;
    }
    if (m_bDrawGrid) {
        // One short side is enough to reject the area: 200 by 8 is dropped.
        if (m_currGrid.m_layout.siz.sx < kMinAreaSide || m_currGrid.m_layout.siz.sy < kMinAreaSide) {
            m_bMouseDraged = false;
            // The repaint goes by the layout of m_currGrid, so it must come before the size is set
            // to zero.
            RefreshGridRect(m_currGrid);
            m_currGrid.m_layout.siz = nsPDFData::CSize(0, 0);
            return;
        }
        // The new area is the view's until addGrid returns true; from then on the store holds it
        // and the view only borrows the pointer.
        CGrid* grid = front.allocGrid();
        grid->m_layout = m_currGrid.m_layout;
        grid->m_pageNum = m_currGrid.m_pageNum;
        grid->m_gridType = m_currGrid.m_gridType;
        if (!front.addGrid(grid)) {
            // No file or page takes it: the area is the view's to free.
            delete grid;
            m_bDrawGrid = false;
            m_bMouseDraged = false;
            return;
        }
        m_bDrawGrid = false;
        if (grid->m_gridType == dvareas::kTableArea) {
            // Runs after addGrid, on an area the store already holds. The pointer is used again
            // below, so this call must leave the area alive.
            m_delegate->clickAnalyzeTableSelectedAuto(grid);
            directTest();
        }
        RefreshGridRect(*grid);
        // The new area becomes the selected one, so Backspace or Delete can remove it straight
        // away.
        m_pSelectedGrid = grid;
        m_btnDelete->setEnabled(true);
        m_btnClear->setEnabled(true);
        m_bMouseDraged = false;
        return;
    }
    CGrid* grid = m_pSelectedGrid;
    // Resizing a table changes what lies inside it, so its lines are detected again on release.
    // Other kinds of area already have their final rectangle from the drag, and an inside drag on
    // a table only selected cells.
    if (grid && m_bMouseDownOnGrid && !m_bMouseOnLine && m_gridPos != dvpreview::kPosNone &&
        m_gridPos != dvpreview::kPosInside && grid->m_gridType == dvareas::kTableArea) {
        m_delegate->clickAnalyzeTableSelectedAuto(grid);
        // Cells selected before the new analysis may no longer match the table, so the selection
        // is dropped. If both pointers are null this does no harm.
        if (m_selectedCellInfo.m_pGrid == m_pEditLineGrid) clearCellSelection();
        RefreshGridRect(*grid);
        directTest();
    }
    m_bMouseDraged = false;
    m_canvas.update();
    m_canvas.setCursor(Qt::ArrowCursor);
}

// ---- keys ----------------------------------------------------------------------------------------------

void CyclePDFView::keyPressEvent(QKeyEvent* event) {
    // Without a tool the keys go to the scroll area, which scrolls with them; with a tool chosen
    // they are not passed on.
    if (m_eDrawGridType == dvpreview::kToolNone) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    // Backspace is the key the desktop calls Delete; the forward-delete key
    // does the same here.
    if (event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete) return;
    if (!m_pSelectedGrid || !m_delegate) return;
    CGrid* grid = m_pSelectedGrid;
    // The order matters: the repaint reads the area, forgetArea then drops the view's pointers to
    // it, and only after that may the store delete it.
    RefreshGridRect(*grid);
    forgetArea(grid);
    m_delegate->areaFront().deleteGrid(grid);
    m_pSelectedGrid = nullptr;
    m_gridPos = dvpreview::kPosNone;
    m_btnDelete->setEnabled(false);
    m_canvas.update();
}
