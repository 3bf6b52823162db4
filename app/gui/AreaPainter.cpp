/*
 * Draws the marked areas of one page on top of its image, using the view to turn page model
 * coordinates into the space the painter works in. paintPage sets the layering: areas first, then
 * the area being drawn, the line preview and the selected cells, so later layers cover earlier
 * ones. The painter object holds only a reference to the view, which must outlive it. Each drawing
 * step sets the pen and brush it needs, as earlier steps leave theirs behind.
 */
#include "app/gui/AreaPainter.h"

#include <QPainter>
#include <QLineF>
#include <algorithm>
#include <cmath>

#include "app/gui/CyclePDFView.h"

namespace dvpreview {

namespace {

// Kinds of area the page model records.
constexpr int kTableArea = 1;
// Other kinds get no frame or fill, though they can still show handles.
constexpr int kImageArea = 2;
// Frame pen and edge pen widths, in page units.
constexpr double kFrameWidth = 2.0;
constexpr double kLineWidth = 1.0;
// A ruling line this close to an edge is drawn as that edge's ruled part;
// it matches the tolerance the table analysis snaps lines to edges with.
constexpr float kRulingTolerance = 3.5f;
// Handle discs, diameters in page units.
constexpr double kHandleOuterDiameter = 8.0;
constexpr double kHandleInnerDiameter = 5.0;
// The add-line tools keep this far from the border a line would run along,
// so a new line never lands on the border itself.
constexpr float kLineMargin = 3.5f;

// A pen that is not cosmetic has its width scaled by the painter's transform, so lines thicken
// with zoom. Flat caps stop a line exactly at its end points, and mitred joins keep frame corners
// square.
QPen PagePen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

}  // namespace

// The areas are not filtered by page, so the caller must pass only those of pageNumber. The area
// being drawn, the line preview and the cell selection may belong to another page and are compared
// with it here.
void AreaPainter::paintPage(QPainter& painter, int pageNumber,
                            const std::vector<const nsPDFData::CGrid*>& areas,
                            const AreaPaintOptions& options) const {
    for (const nsPDFData::CGrid* area : areas) {
        if (area) paintArea(painter, *area, area == options.selected);
    }
    if (options.beingDrawn && options.beingDrawn->m_pageNum == pageNumber)
        paintArea(painter, *options.beingDrawn, false);
    if (options.line.grid && options.line.grid->m_pageNum == pageNumber) drawAddLine(painter, options.line);
    const nsPDFData::CSelectedCellInfo* cells = options.selectedCells;
    if (cells && cells->m_pGrid && cells->m_pGrid->m_pageNum == pageNumber) DrawSelectedCells(painter, *cells);
}

// Cells are numbered from 1, and start must be the upper left cell of the range. With column edges
// 0, 50, 120 and 200, a selection from column 2 to column 3 takes edge 1 for its left side and
// edge 3 for its right, so it spans 50 to 200.
PageRect AreaPainter::selectedCellsRect(const nsPDFData::CSelectedCellInfo& cells) const {
    const nsPDFData::CGrid* grid = cells.m_pGrid;
    if (!grid || !grid->m_pLogicTable) return PageRect{};
    const nsPDFData::CBaseUnitCellNum& start = cells.m_startUnitCell;
    const nsPDFData::CBaseUnitCellNum& end = cells.m_endUnitCell;
    if (start.m_iRowNum < 0 || start.m_iColNum < 0 || end.m_iRowNum < 0 || end.m_iColNum < 0) return PageRect{};
    const std::vector<float>& rows = grid->m_pLogicTable->m_vecRowPos;
    const std::vector<float>& columns = grid->m_pLogicTable->m_vecColPos;
    // Cell r lies between edges r - 1 and r; a number past the edges the
    // table has (or 0) names no cell, so nothing is painted for it.
    auto edge = [](const std::vector<float>& edges, int number, float& out) {
        if (number < 0 || static_cast<size_t>(number) >= edges.size()) return false;
        out = edges[static_cast<size_t>(number)];
        return true;
    };
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!edge(columns, start.m_iColNum - 1, x1) || !edge(rows, start.m_iRowNum - 1, y1) ||
        !edge(columns, end.m_iColNum, x2) || !edge(rows, end.m_iRowNum, y2))
        return PageRect{};
    const PagePoint p1 = m_view.transformPointToView({x1, y1}, grid->m_pageNum);
    const PagePoint p2 = m_view.transformPointToView({x2, y2}, grid->m_pageNum);
    // On a turned page the two corners can swap sides when transformed, so the origin is the
    // smaller coordinate and the size an absolute difference.
    return PageRect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y)};
}

void AreaPainter::DrawSelectedCells(QPainter& painter, const nsPDFData::CSelectedCellInfo& cells) const {
    const PageRect rect = selectedCellsRect(cells);
    if (rect.width <= 0 && rect.height <= 0) return;
    painter.fillRect(QRectF(rect.x, rect.y, rect.width, rect.height), AreaColours::selectedCells());
}

// Serves two cases. With an add-line tool it previews a new line under the pointer; with any other
// tool except delete it shows where an edge being dragged would land. Both need all four border
// lines of the grid, which give the permitted range and the length of the line.
void AreaPainter::drawAddLine(QPainter& painter, const LinePreview& line) const {
    const nsPDFData::CGrid* grid = line.grid;
    if (!grid || !grid->m_pTopLine || !grid->m_pBottomLine || !grid->m_pLeftLine || !grid->m_pRightLine) return;
    if (line.tool == kToolDeleteLine) return;
    const nsPDFData::CLayout& top = grid->m_pTopLine->m_layout;
    const nsPDFData::CLayout& bottom = grid->m_pBottomLine->m_layout;
    const nsPDFData::CLayout& left = grid->m_pLeftLine->m_layout;
    const nsPDFData::CLayout& right = grid->m_pRightLine->m_layout;
    const bool upright = line.extraRotation == 0 || line.extraRotation == 180;
    PagePoint pointer;
    bool horizontal = false;
    float margin = 0.0f;
    if (line.tool == kToolAddRowLine || line.tool == kToolAddColumnLine) {
        // Over an existing line the add tools show no preview.
        if (line.mouseOnLine) return;
        pointer = line.mouseMove;
        // Tool names describe the page as the user sees it turned.
        horizontal = (line.tool == kToolAddRowLine) == upright;
        margin = kLineMargin;
    } else {
        // The flag from the drag already refers to page model directions, so no rotation is
        // applied to it. The margin stays 0, which lets an edge be dragged right up to the border.
        if (!line.mouseOnLine || !line.mouseDragged) return;
        pointer = line.mouseDraggedAt;
        horizontal = line.moveHorizontalLine;
    }
    // The pointer is in the painter's space and the borders are in page model coordinates, so the
    // range test needs it converted. With borders at 100 and 200 and the 3.5 margin, positions
    // from 103.5 to 196.5 are accepted.
    const nsPDFData::CPoint p = m_view.transformPointToPage(pointer, grid->m_pageNum);
    if (horizontal ? !(top.pos.y + margin <= p.y && p.y <= bottom.pos.y - margin)
                   : !(left.pos.x + margin <= p.x && p.x <= right.pos.x - margin))
        return;
    // Both points lie on the top or left border and only supply the two ends of the line. Their
    // position across the line is replaced by the pointer's below.
    const nsPDFData::CPoint a = horizontal ? nsPDFData::CPoint(top.pos.x, top.pos.y) : nsPDFData::CPoint(left.pos.x, left.pos.y);
    const nsPDFData::CPoint b = horizontal ? nsPDFData::CPoint(top.pos.x + top.siz.sx, top.pos.y)
                                           : nsPDFData::CPoint(left.pos.x, left.pos.y + left.siz.sy);
    const PagePoint a2 = m_view.transformPointToView(a, grid->m_pageNum);
    const PagePoint b2 = m_view.transformPointToView(b, grid->m_pageNum);
    // The cross position is the pointer's own, so the line passes through it.
    const bool ownUpright = line.ownRotation == 0 || line.ownRotation == 180;
    QLineF segment;
    // The page's own rotation decides which way a page model line runs in the painter's space. A
    // horizontal line on a page rotated by 90 compares true with false, so it is drawn vertically
    // at the pointer's x between a2.y and b2.y.
    if (horizontal == ownUpright) segment = QLineF(a2.x, pointer.y, b2.x, pointer.y);
    else segment = QLineF(pointer.x, a2.y, pointer.x, b2.y);
    painter.setPen(PagePen(AreaColours::linePreview(), kLineWidth));
    painter.drawLine(segment);
}

// Handles do not depend on the kind of area, and they come last so that frame, fill and edges
// cannot cover them.
void AreaPainter::paintArea(QPainter& painter, const nsPDFData::CGrid& area, bool withHandles) const {
    const PageRect rect = m_view.transformRectToView(area.m_layout, area.m_pageNum);
    const QRectF shape(rect.x, rect.y, rect.width, rect.height);
    const bool table = area.m_gridType == kTableArea;
    const bool image = area.m_gridType == kImageArea;
    if (table || image) {
        // Frame first: the fill covers its inner half.
        painter.setPen(PagePen(table ? AreaColours::tableFrame() : AreaColours::imageFrame(), kFrameWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(shape);
        painter.fillRect(shape, table ? AreaColours::tableFill() : AreaColours::imageFill());
    }
    if (table && area.m_pLogicTable) paintEdges(painter, area);
    if (!withHandles) return;
    const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // Four corners and four side midpoints, with none in the centre. A rectangle at x 10 with
    // width 100 has handles at 10, 60 and 110 across.
    const double points[][2] = {{x, y},         {x + w / 2, y},     {x + w, y},         {x, y + h / 2},
                                {x + w, y + h / 2}, {x, y + h}, {x + w / 2, y + h}, {x + w, y + h}};
    for (const auto& point : points) paintHandle(painter, point[0], point[1]);
}

// Needs a logic table, which paintArea checks before calling.
void AreaPainter::paintEdges(QPainter& painter, const nsPDFData::CGrid& area) const {
    const nsPDFData::CLogicTable& table = *area.m_pLogicTable;
    const nsPDFData::CLayout& box = area.m_layout;
    const int page = area.m_pageNum;
    // The first and last positions are the outer edges, already covered by the frame, so only
    // inner ones are drawn. Adding 1 to the row instead of subtracting 1 from the size keeps an
    // empty list from wrapping round to a huge count.
    for (size_t row = 1; row + 1 < table.m_vecRowPos.size(); ++row) {
        const float edge = table.m_vecRowPos[row];
        paintLine(painter, page, {box.pos.x, edge}, {box.pos.x + box.siz.sx, edge}, AreaColours::edgeLine());
        // Relies on the lines being sorted by ascending y, since the first one beyond the
        // tolerance ends the search. For an edge at 100, a line at 96 is skipped, one at 98 is
        // drawn and one at 104 stops the loop. The match is drawn at the edge's own y with the
        // line's horizontal extent, over the paler full-width edge.
        for (const nsPDFData::CLineObject* line : area.m_lstHoriLines) {
            const nsPDFData::CLayout& extent = line->m_layout;
            if (edge > extent.pos.y + kRulingTolerance) continue;
            if (extent.pos.y > edge + kRulingTolerance) break;
            if (std::fabs(extent.pos.y - edge) < kRulingTolerance)
                paintLine(painter, page, {extent.pos.x, edge}, {extent.pos.x + extent.siz.sx, edge},
                          AreaColours::rulingSegment());
        }
    }
    // The same for columns, with the axes exchanged; here the lines must be sorted by ascending x.
    for (size_t column = 1; column + 1 < table.m_vecColPos.size(); ++column) {
        const float edge = table.m_vecColPos[column];
        paintLine(painter, page, {edge, box.pos.y}, {edge, box.pos.y + box.siz.sy}, AreaColours::edgeLine());
        for (const nsPDFData::CLineObject* line : area.m_lstVertLines) {
            const nsPDFData::CLayout& extent = line->m_layout;
            if (edge > extent.pos.x + kRulingTolerance) continue;
            if (extent.pos.x > edge + kRulingTolerance) break;
            if (std::fabs(extent.pos.x - edge) < kRulingTolerance)
                paintLine(painter, page, {edge, extent.pos.y}, {edge, extent.pos.y + extent.siz.sy},
                          AreaColours::rulingSegment());
        }
    }
}

// Transforms both end points instead of assuming a direction, so the same call works for rows and
// columns on turned pages.
void AreaPainter::paintLine(QPainter& painter, int pageNumber, nsPDFData::CPoint from, nsPDFData::CPoint to,
                            const QColor& colour) const {
    const PagePoint start = m_view.transformPointToView(from, pageNumber);
    const PagePoint end = m_view.transformPointToView(to, pageNumber);
    painter.setPen(PagePen(colour, kLineWidth));
    painter.drawLine(QPointF(start.x, start.y), QPointF(end.x, end.y));
}

// The smaller disc over the larger leaves a ring 1.5 wide, half the difference between 8 and 5.
// The pen is switched off because an outline would enlarge both discs.
void AreaPainter::paintHandle(QPainter& painter, double x, double y) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(AreaColours::handleOuter());
    painter.drawEllipse(QPointF(x, y), kHandleOuterDiameter / 2, kHandleOuterDiameter / 2);
    painter.setBrush(AreaColours::handleInner());
    painter.drawEllipse(QPointF(x, y), kHandleInnerDiameter / 2, kHandleInnerDiameter / 2);
}

}  // namespace dvpreview
