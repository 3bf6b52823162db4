#pragma once
// Paints a page's marked areas over its image in the preview: frames and
// translucent fills, the row and column edges of table areas with the ruled
// parts of each edge, and the handles of the selected area. The painter draws
// in page space (the view's transformContextForPage has been applied), so
// every width below is in page units and turns and scales with the page.
#include <QColor>
#include <list>
#include <memory>
#include <vector>

#include "Common/BaseData/PDFPageData.h"
#include "app/gui/PageGeometry.h"

class QPainter;
class CyclePDFView;

namespace dvpreview {

struct AreaColours {
    static QColor tableFrame() { return QColor::fromRgbF(0, 0, 1, 1); }
    static QColor tableFill() { return QColor::fromRgbF(0, 0.3f, 0.5f, 0.2f); }
    static QColor imageFrame() { return QColor::fromRgbF(0.5f, 0, 0.5f, 1); }
    static QColor imageFill() { return QColor::fromRgbF(0.5f, 0, 0.5f, 0.1f); }
    static QColor edgeLine() { return QColor::fromRgbF(0, 0, 0.8f, 0.2f); }
    static QColor rulingSegment() { return QColor::fromRgbF(0, 0, 1, 1); }
    static QColor handleOuter() { return QColor::fromRgbF(0.3f, 0.3f, 0.3f, 1); }
    static QColor handleInner() { return QColor::fromRgbF(0.925f, 0.925f, 0.925f, 1); }
    static QColor selectedCells() { return QColor::fromRgbF(0, 0.2f, 0.4f, 0.4f); }
    static QColor linePreview() { return QColor::fromRgbF(0, 0, 0, 1); }
};

// Where a row or column line would go: under the pointer with an add-line
// tool, or where a dragged edge would land.
struct LinePreview {
    // The table area the line lies in; null draws nothing.
    const nsPDFData::CGrid* grid = nullptr;
    int tool = 0;
    bool mouseOnLine = false;
    bool mouseDragged = false;
    bool moveHorizontalLine = false;
    // Page space.
    PagePoint mouseMove;
    PagePoint mouseDraggedAt;
    // The page's own rotation and the user's extra one.
    int ownRotation = 0;
    int extraRotation = 0;
};

struct AreaPaintOptions {
    // The area that shows its handles (compared by identity); null for none.
    const nsPDFData::CGrid* selected = nullptr;
    // The area being drawn, painted after the others without handles.
    const nsPDFData::CGrid* beingDrawn = nullptr;
    LinePreview line;
    // The cell selection; null or without an area draws nothing.
    const nsPDFData::CSelectedCellInfo* selectedCells = nullptr;
};

class AreaPainter {
public:
    explicit AreaPainter(const CyclePDFView& view) : m_view(view) {}

    // The page pass for page number pageNumber (1-based), in drawing order.
    void paintPage(QPainter& painter, int pageNumber, const std::vector<const nsPDFData::CGrid*>& areas,
                   const AreaPaintOptions& options) const;
    void paintArea(QPainter& painter, const nsPDFData::CGrid& area, bool withHandles) const;
    void drawAddLine(QPainter& painter, const LinePreview& line) const;
    void DrawSelectedCells(QPainter& painter, const nsPDFData::CSelectedCellInfo& cells) const;
    // The page-space rectangle the selection fills; empty when it paints nothing.
    PageRect selectedCellsRect(const nsPDFData::CSelectedCellInfo& cells) const;

private:
    void paintEdges(QPainter& painter, const nsPDFData::CGrid& area) const;
    void paintLine(QPainter& painter, int pageNumber, nsPDFData::CPoint from, nsPDFData::CPoint to,
                   const QColor& colour) const;
    void paintHandle(QPainter& painter, double x, double y) const;

    const CyclePDFView& m_view;
};

}  // namespace dvpreview
