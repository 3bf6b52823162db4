#include "app/gui/AreaPainter.h"

#include <QPainter>
#include <cmath>

#include "app/gui/CyclePDFView.h"

namespace dvpreview {

namespace {

// Kinds of area the page model records.
constexpr int kTableArea = 1;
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

QPen PagePen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

}  // namespace

void AreaPainter::paintPage(QPainter& painter, int pageNumber,
                            const std::vector<std::unique_ptr<nsPDFData::CGrid>>& areas,
                            const AreaPaintOptions& options) const {
    for (const std::unique_ptr<nsPDFData::CGrid>& area : areas) {
        if (area) paintArea(painter, *area, area.get() == options.selected);
    }
    if (options.beingDrawn && options.beingDrawn->m_pageNum == pageNumber)
        paintArea(painter, *options.beingDrawn, false);
}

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
    const double points[][2] = {{x, y},         {x + w / 2, y},     {x + w, y},         {x, y + h / 2},
                                {x + w, y + h / 2}, {x, y + h}, {x + w / 2, y + h}, {x + w, y + h}};
    for (const auto& point : points) paintHandle(painter, point[0], point[1]);
}

void AreaPainter::paintEdges(QPainter& painter, const nsPDFData::CGrid& area) const {
    const nsPDFData::CLogicTable& table = *area.m_pLogicTable;
    const nsPDFData::CLayout& box = area.m_layout;
    const int page = area.m_pageNum;
    for (size_t row = 1; row + 1 < table.m_vecRowPos.size(); ++row) {
        const float edge = table.m_vecRowPos[row];
        paintLine(painter, page, {box.pos.x, edge}, {box.pos.x + box.siz.sx, edge}, AreaColours::edgeLine());
        for (const nsPDFData::CLineObject* line : area.m_lstHoriLines) {
            const nsPDFData::CLayout& extent = line->m_layout;
            if (edge > extent.pos.y + kRulingTolerance) continue;
            if (extent.pos.y > edge + kRulingTolerance) break;
            if (std::fabs(extent.pos.y - edge) < kRulingTolerance)
                paintLine(painter, page, {extent.pos.x, edge}, {extent.pos.x + extent.siz.sx, edge},
                          AreaColours::rulingSegment());
        }
    }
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

void AreaPainter::paintLine(QPainter& painter, int pageNumber, nsPDFData::CPoint from, nsPDFData::CPoint to,
                            const QColor& colour) const {
    const PagePoint start = m_view.transformPointToView(from, pageNumber);
    const PagePoint end = m_view.transformPointToView(to, pageNumber);
    painter.setPen(PagePen(colour, kLineWidth));
    painter.drawLine(QPointF(start.x, start.y), QPointF(end.x, end.y));
}

void AreaPainter::paintHandle(QPainter& painter, double x, double y) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(AreaColours::handleOuter());
    painter.drawEllipse(QPointF(x, y), kHandleOuterDiameter / 2, kHandleOuterDiameter / 2);
    painter.setBrush(AreaColours::handleInner());
    painter.drawEllipse(QPointF(x, y), kHandleInnerDiameter / 2, kHandleInnerDiameter / 2);
}

}  // namespace dvpreview
