// The preview's coordinate mappings, page transform, layout slots and repaint
// rectangles, checked against worked cases and against each other.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/gui/PageGeometry.h"

using namespace dvpreview;

namespace {

// Mappings agree after a round trip to within single-precision rounding.
constexpr double kRoundTripTolerance = 1e-3;

// One row of the mapping table. The area point has y running down from the top edge of the
// displayed page, the page point has y running up and includes the box offset.
struct MappingCase {
    const char* name;
    PageRect box;
    int ownRotation;
    nsPDFData::CPoint area;
    PagePoint page;
};

TEST(PreviewGeometry, AreaAndPageSpaceCorrespondByTheTable) {
    const std::vector<MappingCase> cases = {
        {"upright letter", {0, 0, 612, 792}, 0, {100, 50}, {100, 742}},
        {"quarter turn, offset box", {10, 20, 600, 800}, 90, {100, 50}, {60, 120}},
        {"half turn, offset box", {10, 20, 600, 800}, 180, {100, 50}, {510, 70}},
        {"three quarters, offset box", {10, 20, 600, 800}, 270, {100, 50}, {560, 720}},
    };
    // Worked by hand for the 90 degree row: area (100, 50) gives page x = 10 + 50 = 60 and page y
    // = 20 + 100 = 120, so the axes swap. At 180 degrees, x = 10 + 600 - 100 = 510 and y = 20 + 50
    // = 70.
    for (const MappingCase& item : cases) {
        SCOPED_TRACE(item.name);
        const PageGeometry geometry(item.box, item.ownRotation);
        const PagePoint page = geometry.areaToPage(item.area);
        EXPECT_DOUBLE_EQ(page.x, item.page.x);
        EXPECT_DOUBLE_EQ(page.y, item.page.y);
        // The way back starts from the table's page point, not from the computed one, so matching
        // errors in the two directions cannot cancel out.
        const nsPDFData::CPoint back = geometry.pageToArea(item.page);
        EXPECT_FLOAT_EQ(back.x, item.area.x);
        EXPECT_FLOAT_EQ(back.y, item.area.y);
    }
}

TEST(PreviewGeometry, ColumnsInvertEachOtherForEveryRotation) {
    // A fractional offset and unequal sides make a dropped offset or a swapped width and height
    // show up in the results.
    const PageRect box{37.5, 12.25, 500, 700};
    for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const PageGeometry geometry(box, rotation);
        // Both coordinates run towards 700 although one side of the area is only 500 long, so
        // points outside the page must map as well. Clamping to the box would break the round
        // trip.
        for (float ax = 0; ax <= 700; ax += 43.3f) {
            for (float ay = 0; ay <= 700; ay += 51.7f) {
                const PagePoint page = geometry.areaToPage(nsPDFData::CPoint(ax, ay));
                const nsPDFData::CPoint back = geometry.pageToArea(page);
                EXPECT_NEAR(back.x, ax, kRoundTripTolerance);
                EXPECT_NEAR(back.y, ay, kRoundTripTolerance);
                // The second leg starts from page space, which checks the inverse in the other
                // order too.
                const PagePoint again = geometry.areaToPage(back);
                EXPECT_NEAR(again.x, page.x, kRoundTripTolerance);
                EXPECT_NEAR(again.y, page.y, kRoundTripTolerance);
            }
        }
    }
}

// The page transform of the own rotation, inverted and applied to the area
// point with y measured from the bottom, is the table's left column.
TEST(PreviewGeometry, InversePageTransformGivesTheLeftColumn) {
    const PageRect box{37.5, 12.25, 500, 700};
    for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const PageGeometry geometry(box, rotation);
        const PageAffine toPage = geometry.pageTransform(rotation).inverted();
        const nsPDFData::CPoint area(123.5f, 45.25f);
        // The transform's result has y running up, hence the flip by the area height. Unrotated,
        // 700 - 45.25 = 654.75 maps back to page y 12.25 + 654.75 = 667, and the table gives 12.25
        // + 700 - 45.25 = 667.
        const PagePoint viaTransform = toPage.map(PagePoint{area.x, geometry.areaHeight() - area.y});
        const PagePoint viaTable = geometry.areaToPage(area);
        EXPECT_NEAR(viaTransform.x, viaTable.x, kRoundTripTolerance);
        EXPECT_NEAR(viaTransform.y, viaTable.y, kRoundTripTolerance);
    }
}

// Checking two opposite corners of the box fixes both the direction of each axis and the shift. In
// each case the smallest x and y of the pair must be 0.
TEST(PreviewGeometry, PageTransformPutsTheShownPageAtTheOrigin) {
    const PageRect box{10, 20, 600, 800};
    struct TransformCase {
        int shown;
        PagePoint bottomLeftOfBox;  // (bx, by) after T
        PagePoint topRightOfBox;    // (bx + bw, by + bh) after T
    };
    const std::vector<TransformCase> cases = {
        {0, {0, 0}, {600, 800}},
        {90, {0, 600}, {800, 0}},
        {180, {600, 800}, {0, 0}},
        {270, {800, 0}, {0, 600}},
    };
    // The shown angle is an argument of pageTransform, so a single geometry with own rotation 0
    // serves the whole table.
    const PageGeometry geometry(box, 0);
    for (const TransformCase& item : cases) {
        SCOPED_TRACE(item.shown);
        const PageAffine map = geometry.pageTransform(item.shown);
        const PagePoint low = map.map(PagePoint{10, 20});
        // The far corner is the offset plus the size: 10 + 600 and 20 + 800. At 90 degrees it
        // lands on (820 - 20, 610 - 610) = (800, 0).
        const PagePoint high = map.map(PagePoint{610, 820});
        EXPECT_DOUBLE_EQ(low.x, item.bottomLeftOfBox.x);
        EXPECT_DOUBLE_EQ(low.y, item.bottomLeftOfBox.y);
        EXPECT_DOUBLE_EQ(high.x, item.topRightOfBox.x);
        EXPECT_DOUBLE_EQ(high.y, item.topRightOfBox.y);
    }
}

TEST(PreviewGeometry, ShownAndOwnRotations) {
    struct RotationCase {
        int own;
        int extra;
        int shown;
    };
    // Sums past a full turn wrap: 180 + 270 = 450 becomes 90. Going back, 90 - 270 = -180 must
    // come out as 180, so the subtraction needs wrapping as well.
    const std::vector<RotationCase> cases = {{180, 270, 90}, {0, 90, 90}, {0, 0, 0}, {270, 180, 90}, {90, 270, 0}};
    for (const RotationCase& item : cases) {
        SCOPED_TRACE(testing::Message() << item.own << " + " << item.extra);
        const int shown = NormalizedRotation(item.own + item.extra);
        EXPECT_EQ(shown, item.shown);
        EXPECT_EQ(OwnRotation(shown, item.extra), item.own);
    }
    EXPECT_EQ(NormalizedRotation(-90), 270);
    EXPECT_EQ(NormalizedRotation(720), 0);
}

TEST(PreviewGeometry, RectangleFormsSpanTheMappedCorners) {
    const PageGeometry upright(PageRect{0, 0, 612, 792}, 0);
    // Page rectangles are anchored at their lower edge, area rectangles at their upper one, so the
    // height enters into y: 792 - 50 - 100 = 642.
    const PageRect page = upright.areaRectToPage(nsPDFData::CLayout(100, 50, 200, 100));
    EXPECT_DOUBLE_EQ(page.x, 100);
    EXPECT_DOUBLE_EQ(page.y, 642);
    EXPECT_DOUBLE_EQ(page.width, 200);
    EXPECT_DOUBLE_EQ(page.height, 100);

    const PageGeometry turned(PageRect{10, 20, 600, 800}, 90);
    const nsPDFData::CLayout area(100, 50, 30, 40);
    // The area corners (100, 50) and (130, 90) map to (60, 120) and (100, 150). The quarter turn
    // therefore swaps the extents, 30 by 40 becoming 40 by 30.
    const PageRect mapped = turned.areaRectToPage(area);
    EXPECT_DOUBLE_EQ(mapped.x, 60);
    EXPECT_DOUBLE_EQ(mapped.y, 120);
    EXPECT_DOUBLE_EQ(mapped.width, 40);
    EXPECT_DOUBLE_EQ(mapped.height, 30);
    const nsPDFData::CLayout back = turned.pageRectToArea(mapped);
    EXPECT_FLOAT_EQ(back.pos.x, 100);
    EXPECT_FLOAT_EQ(back.pos.y, 50);
    EXPECT_FLOAT_EQ(back.siz.sx, 30);
    EXPECT_FLOAT_EQ(back.siz.sy, 40);
}

// Slot y grows upwards and the last page sits lowest, at 9.5. Each page above starts 792 + 9.5 =
// 801.5 higher, giving 811 and 1612.5, while the result keeps the input order.
TEST(PreviewGeometry, SlotsStackFromTheLastPageUpwards) {
    const PageSlotInput letter{0, 612, 792, 0};
    const std::vector<PageRect> slots = ComputePageSlots({letter, letter, letter});
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_DOUBLE_EQ(slots[0].y, 1612.5);
    EXPECT_DOUBLE_EQ(slots[1].y, 811);
    EXPECT_DOUBLE_EQ(slots[2].y, 9.5);
    for (const PageRect& slot : slots) {
        EXPECT_DOUBLE_EQ(slot.x, 0);
        EXPECT_DOUBLE_EQ(slot.width, 612);
        EXPECT_DOUBLE_EQ(slot.height, 792);
    }

    // A quarter turn swaps the slot's width and height.
    const std::vector<PageRect> turned = ComputePageSlots({PageSlotInput{0, 612, 792, 90}});
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_DOUBLE_EQ(turned[0].width, 792);
    EXPECT_DOUBLE_EQ(turned[0].height, 612);
    EXPECT_TRUE(ComputePageSlots({}).empty());
}

TEST(PreviewGeometry, LayoutMatchNeedsMoreThanHalfTheFrameHeight) {
    const PageRect slot{0, 100, 612, 792};
    // Half of the frame's height inside the slot: not enough.
    EXPECT_FALSE(PageLayoutMatched(slot, PageRect{0, 100 + 792 - 396, 612, 792}));
    // The slot spans y 100 to 892. A frame starting at 495 shares 397 of its 792 units, just over
    // the half of 396; the frame above shares exactly 396 and fails.
    EXPECT_TRUE(PageLayoutMatched(slot, PageRect{0, 100 + 792 - 397, 612, 792}));
    // Widths do not count as long as the rectangles meet.
    EXPECT_TRUE(PageLayoutMatched(slot, PageRect{600, 100, 20, 792}));
    // The frame starts at x 700, past the slot's right edge at 612, so the full overlap in height
    // does not help.
    EXPECT_FALSE(PageLayoutMatched(slot, PageRect{700, 100, 20, 792}));
}

// The input spans 10.2 to 40.2 and 20.7 to 60.7. The expected edges equal that span rounded
// outwards to 10, 41, 20 and 61, then grown by 5.5 sideways and 7.5 vertically. They are compared
// as edges because the size alone would not show a shift.
TEST(PreviewGeometry, RefreshRectangleCoversPensAndHandles) {
    const PageRect widened = WidenedRefreshRect(PageRect{10.2, 20.7, 30, 40}, 1.5);
    EXPECT_DOUBLE_EQ(widened.x, 4.5);
    EXPECT_DOUBLE_EQ(widened.y, 12.5);
    EXPECT_DOUBLE_EQ(widened.x + widened.width, 46.5);
    EXPECT_DOUBLE_EQ(widened.y + widened.height, 68.5);
}

}  // namespace
