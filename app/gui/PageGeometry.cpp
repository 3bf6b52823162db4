/*
 * Does the coordinate arithmetic of the page preview. Rotations are reduced to one turn before a
 * switch selects a formula, and PageGeometry keeps its own rotation in that form. Points convert
 * in both directions by matching formulas, while rectangles convert through two opposite corners
 * that are then put back in order. The free functions at the end stack the pages, test how far a
 * page is in view and pad repaint rectangles.
 */
#include "app/gui/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace dvpreview {

namespace {

constexpr int kFullTurn = 360;
constexpr int kQuarterTurn = 90;
constexpr int kHalfTurn = 180;
constexpr int kThreeQuarterTurn = 270;

// Margins of a repaint around a changed rectangle, in view units beyond the
// scale itself: they cover the frame pen and the handles drawn outside it.
constexpr float kRefreshMarginX = 4.0f;
constexpr float kRefreshMarginY = 6.0f;

// Expects a normalized rotation: -90 or 450 would count as upright.
bool IsSideways(int rotation) { return rotation == kQuarterTurn || rotation == kThreeQuarterTurn; }

// Accepts two opposite corners in either order, since a turn or a y flip can exchange which one is
// smaller.
PageRect Spanned(PagePoint first, PagePoint second) {
    return PageRect{std::min(first.x, second.x), std::min(first.y, second.y), std::fabs(second.x - first.x),
                    std::fabs(second.y - first.y)};
}

}  // namespace

PagePoint PageAffine::map(PagePoint point) const {
    return PagePoint{m11 * point.x + m21 * point.y + dx, m12 * point.x + m22 * point.y + dy};
}

PageAffine PageAffine::inverted() const {
    const double determinant = m11 * m22 - m12 * m21;
    if (determinant == 0.0) return PageAffine{};
    PageAffine result;
    result.m11 = m22 / determinant;
    result.m12 = -m12 / determinant;
    result.m21 = -m21 / determinant;
    result.m22 = m11 / determinant;
    result.dx = -(result.m11 * dx + result.m21 * dy);
    result.dy = -(result.m12 * dx + result.m22 * dy);
    return result;
}

int NormalizedRotation(int degrees) {
    // The remainder keeps the sign of the dividend, so -90 stays -90 and needs a full turn added
    // to become 270; 450 gives 90 directly.
    int result = degrees % kFullTurn;
    if (result < 0) result += kFullTurn;
    return result;
}

// Shown 90 with an extra 180 gives -90, hence 270; turning 270 by 180 more leads back to 90.
int OwnRotation(int shownRotation, int extraRotation) {
    int own = shownRotation - extraRotation;
    if (own < 0) own += kFullTurn;
    return NormalizedRotation(own);
}

PageGeometry::PageGeometry(PageRect displayBox, int ownRotation)
    : m_box(displayBox), m_ownRotation(NormalizedRotation(ownRotation)) {}

double PageGeometry::areaWidth() const { return IsSideways(m_ownRotation) ? m_box.height : m_box.width; }
double PageGeometry::areaHeight() const { return IsSideways(m_ownRotation) ? m_box.width : m_box.height; }

// For a 600 x 800 box at the origin, area point (10, 20) becomes (10, 780) unrotated, (20, 10) at
// 90, (590, 20) at 180 and (580, 790) at 270. Each case must stay the inverse of its counterpart
// in pageToArea.
PagePoint PageGeometry::areaToPage(nsPDFData::CPoint area) const {
    const double ax = area.x, ay = area.y;
    const double bx = m_box.x, by = m_box.y, bw = m_box.width, bh = m_box.height;
    switch (m_ownRotation) {
        case kQuarterTurn: return PagePoint{bx + ay, by + ax};
        case kHalfTurn: return PagePoint{bx + bw - ax, by + ay};
        case kThreeQuarterTurn: return PagePoint{bx + bw - ay, by + bh - ax};
        default: return PagePoint{bx + ax, by + bh - ay};
    }
}

nsPDFData::CPoint PageGeometry::pageToArea(PagePoint page) const {
    const double ux = page.x, uy = page.y;
    const double bx = m_box.x, by = m_box.y, bw = m_box.width, bh = m_box.height;
    double ax = 0.0, ay = 0.0;
    switch (m_ownRotation) {
        case kQuarterTurn: ax = uy - by; ay = ux - bx; break;
        case kHalfTurn: ax = bx + bw - ux; ay = uy - by; break;
        case kThreeQuarterTurn: ax = by + bh - uy; ay = bx + bw - ux; break;
        default: ax = ux - bx; ay = by + bh - uy; break;
    }
    return nsPDFData::CPoint(static_cast<float>(ax), static_cast<float>(ay));
}

PageRect PageGeometry::areaRectToPage(const nsPDFData::CLayout& area) const {
    // The far edges are summed in single precision, as the page model holds them.
    const float right = area.pos.x + area.siz.sx;
    const float bottom = area.pos.y + area.siz.sy;
    // Two corners are enough because quarter turns keep the sides parallel to the axes. In an
    // unrotated 600 x 800 box, area (10, 20) sized 30 x 40 gives corners (10, 740) and (40, 780).
    return Spanned(areaToPage(nsPDFData::CPoint(area.pos.x, bottom)), areaToPage(nsPDFData::CPoint(right, area.pos.y)));
}

nsPDFData::CLayout PageGeometry::pageRectToArea(const PageRect& page) const {
    const nsPDFData::CPoint first = pageToArea(PagePoint{page.x, page.y});
    const nsPDFData::CPoint second = pageToArea(PagePoint{page.x + page.width, page.y + page.height});
    const PageRect spanned = Spanned(PagePoint{first.x, first.y}, PagePoint{second.x, second.y});
    return nsPDFData::CLayout(static_cast<float>(spanned.x), static_cast<float>(spanned.y),
                              static_cast<float>(spanned.width), static_cast<float>(spanned.height));
}

// Uses the rotation passed in, not the stored one, and keeps y up, unlike pageToArea. In a 600 x
// 800 box at the origin, page point (20, 10) shown at 90 lands at (10, 580).
PageAffine PageGeometry::pageTransform(int shownRotation) const {
    const double bx = m_box.x, by = m_box.y, bw = m_box.width, bh = m_box.height;
    PageAffine map;
    switch (NormalizedRotation(shownRotation)) {
        case kQuarterTurn:  // (uy - by, bx + bw - ux)
            map = PageAffine{0.0, -1.0, 1.0, 0.0, -by, bx + bw};
            break;
        case kHalfTurn:  // (bx + bw - ux, by + bh - uy)
            map = PageAffine{-1.0, 0.0, 0.0, -1.0, bx + bw, by + bh};
            break;
        case kThreeQuarterTurn:  // (by + bh - uy, ux - bx)
            map = PageAffine{0.0, 1.0, -1.0, 0.0, by + bh, -bx};
            break;
        default:  // (ux - bx, uy - by)
            map = PageAffine{1.0, 0.0, 0.0, 1.0, -bx, -by};
            break;
    }
    return map;
}

std::vector<PageRect> ComputePageSlots(const std::vector<PageSlotInput>& pages) {
    std::vector<PageRect> slots(pages.size());
    float running = kPageGap;
    // Testing before decrementing lets the unsigned index reach 0 without wrapping, and skips the
    // loop for an empty list. Pages 100 and 200 high give the last one y = 9.5 and the first y =
    // 9.5 + 200 + 9.5 = 219.
    for (size_t index = pages.size(); index-- > 0;) {
        const PageSlotInput& page = pages[index];
        double width = page.boxWidth;
        double height = page.boxHeight;
        if (IsSideways(NormalizedRotation(page.shownRotation))) {
            std::swap(width, height);
            height = static_cast<float>(height);
        }
        slots[index] = PageRect{page.boxX, running, width, height};
        running = static_cast<float>(height + kPageGap + running);
    }
    return slots;
}

bool PageLayoutMatched(const PageRect& slot, const PageRect& frame) {
    const double left = std::max(slot.x, frame.x);
    const double right = std::min(slot.x + slot.width, frame.x + frame.width);
    const double bottom = std::max(slot.y, frame.y);
    const double top = std::min(slot.y + slot.height, frame.y + frame.height);
    // Rectangles apart on either axis share nothing, not even height.
    if (right <= left || top <= bottom) return false;
    // Exactly half is not enough: a frame 100 high needs more than 50 in common. A slot at most
    // half as high as the frame therefore cannot match, even when it lies wholly inside.
    return top - bottom > frame.height / 2.0;
}

// Edges are rounded outwards before the margins are added, so partly covered units are included.
// With x = 10.5, width 20.2 and scale 2, left is 10 - 2 - 4 = 4 and right is 31 + 2 + 4 = 37.
PageRect WidenedRefreshRect(const PageRect& viewRect, double scale) {
    const float vx = static_cast<float>(viewRect.x), vy = static_cast<float>(viewRect.y);
    const float vw = static_cast<float>(viewRect.width), vh = static_cast<float>(viewRect.height);
    const float margin = static_cast<float>(scale);
    const float left = std::floor(vx) - margin - kRefreshMarginX;
    const float low = std::floor(vy) - margin - kRefreshMarginY;
    const float right = std::ceil(vx + vw) + margin + kRefreshMarginX;
    const float high = std::ceil(vy + vh) + margin + kRefreshMarginY;
    return PageRect{left, low, right - left, high - low};
}

}  // namespace dvpreview
