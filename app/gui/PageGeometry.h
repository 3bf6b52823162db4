#pragma once
// Where a page of the preview lies in each coordinate system: area
// coordinates (the page model's, top-left origin, y down, the page as its own
// rotation shows it), page space (the PDF user space, y up, unrotated) and the
// drawing space of the page as shown (extra rotation included). Kept free of
// the window toolkit so the formulas can be checked on their own.
#include <vector>

#include "Common/BaseData/PDFBaseTypes.h"

namespace dvpreview {

// Gap between two pages of the continuous layout, and above the first and
// below the last, in points.
inline constexpr float kPageGap = 9.5f;

struct PagePoint {
    double x = 0.0;
    double y = 0.0;
};

// A rectangle with its origin at the smallest x and y.
struct PageRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// An affine map x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy (the order a
// QTransform takes its arguments in).
struct PageAffine {
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, dx = 0.0, dy = 0.0;

    PagePoint map(PagePoint point) const;
    PageAffine inverted() const;
};

// 0, 90, 180 or 270 for any multiple of 90 (negative or past a full turn).
int NormalizedRotation(int degrees);
// The rotation stored in the PDF, from the one shown and the user's extra one.
int OwnRotation(int shownRotation, int extraRotation);

class PageGeometry {
public:
    PageGeometry() = default;
    // displayBox is in page space; ownRotation is the rotation the PDF stores.
    PageGeometry(PageRect displayBox, int ownRotation);

    const PageRect& displayBox() const { return m_box; }
    int ownRotation() const { return m_ownRotation; }

    // Size of the page in area coordinates (sides swapped for 90 and 270).
    double areaWidth() const;
    double areaHeight() const;

    PagePoint areaToPage(nsPDFData::CPoint area) const;
    nsPDFData::CPoint pageToArea(PagePoint page) const;
    PageRect areaRectToPage(const nsPDFData::CLayout& area) const;
    nsPDFData::CLayout pageRectToArea(const PageRect& page) const;

    // From page space to the drawing space of the page shown at shownRotation
    // (origin at its bottom-left corner, y up).
    PageAffine pageTransform(int shownRotation) const;

private:
    PageRect m_box;
    int m_ownRotation = 0;
};

// One page's part in the continuous layout.
struct PageSlotInput {
    double boxX = 0.0;       // left edge of the crop box
    double boxWidth = 0.0;   // crop box size, unrotated
    double boxHeight = 0.0;
    int shownRotation = 0;
};

// Slots in page order, stacked from the last page upwards (y up, the last
// page's slot starts at the gap); read downwards they are the page order.
std::vector<PageRect> ComputePageSlots(const std::vector<PageSlotInput>& pages);

// True when frame overlaps slot over strictly more than half of the frame's
// height.
bool PageLayoutMatched(const PageRect& slot, const PageRect& frame);

// The rectangle to repaint for a changed rectangle of the view, with margins
// that cover frame pens and handles at the given scale.
PageRect WidenedRefreshRect(const PageRect& viewRect, double scale);

}  // namespace dvpreview
