// Box and matrix helpers: tables of cases, including the edge rules
// (touching boxes, unclamped intersections, the 0.9-height link test).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/RectHelper.h"

using nsPDFData::CLayout;
using nsPDFData::CMatrix;

namespace {

void ExpectBox(const CLayout& got, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(got.pos.x, x);
    EXPECT_FLOAT_EQ(got.pos.y, y);
    EXPECT_FLOAT_EQ(got.siz.sx, w);
    EXPECT_FLOAT_EQ(got.siz.sy, h);
}

}  // namespace

TEST(RectHelper, UnionRect)
{
    struct Case {
        CLayout a, b;
        float x, y, w, h;
    } cases[] = {
        // An empty box at the origin counts like any other.
        {CLayout(0, 0, 0, 0), CLayout(10, 10, 5, 5), 0, 0, 15, 15},
        {CLayout(10, 10, 5, 5), CLayout(0, 0, 0, 0), 0, 0, 15, 15},
        {CLayout(10, 20, 30, 40), CLayout(15, 25, 5, 5), 10, 20, 30, 40},
        {CLayout(10, 20, 30, 40), CLayout(100, 5, 10, 10), 10, 5, 100, 55},
        {CLayout(-5, -5, 2, 2), CLayout(1, 1, 1, 1), -5, -5, 7, 7},
    };
    for (const Case& c : cases) {
        ExpectBox(UnionRect(c.a, c.b), c.x, c.y, c.w, c.h);
    }
}

TEST(RectHelper, CommonRectIsNotClamped)
{
    struct Case {
        CLayout a, b;
        float x, y, w, h;
        bool has;
    } cases[] = {
        {CLayout(0, 0, 10, 10), CLayout(5, 5, 10, 10), 5, 5, 5, 5, true},
        // Side by side with a gap of 3 points: width -3.
        {CLayout(0, 0, 10, 10), CLayout(13, 0, 10, 10), 13, 0, -3, 10, false},
        // Sharing an edge: width 0, no common part.
        {CLayout(0, 0, 10, 10), CLayout(10, 0, 10, 10), 10, 0, 0, 10, false},
        // Sharing a corner only.
        {CLayout(0, 0, 10, 10), CLayout(10, 10, 10, 10), 10, 10, 0, 0, false},
        // Overlapping by 0.01 points both ways.
        {CLayout(0, 0, 10, 10), CLayout(9.99f, 9.99f, 10, 10), 9.99f, 9.99f, 0.01f, 0.01f, true},
        // One inside the other.
        {CLayout(0, 0, 100, 100), CLayout(10, 20, 5, 5), 10, 20, 5, 5, true},
        // Overlap in x only.
        {CLayout(0, 0, 10, 10), CLayout(5, 20, 10, 10), 5, 20, 5, -10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.pos.x << "," << c.b.pos.y);
        CLayout r = CommonRect(c.a, c.b);
        EXPECT_NEAR(r.pos.x, c.x, 1e-5);
        EXPECT_NEAR(r.pos.y, c.y, 1e-5);
        EXPECT_NEAR(r.siz.sx, c.w, 1e-5);
        EXPECT_NEAR(r.siz.sy, c.h, 1e-5);
        EXPECT_EQ(HasCommonRect(c.a, c.b), c.has);
        EXPECT_EQ(HasCommonRect(c.b, c.a), c.has);
    }
}

TEST(RectHelper, CommonRectOffsetGrowsSizeOnly)
{
    CLayout r = CommonRectOffset(CLayout(0, 0, 10, 10), CLayout(13, 2, 10, 4), 5);
    ExpectBox(r, 13, 2, 2, 9);  // width -3 + 5, height 4 + 5
    r = CommonRectOffset(CLayout(0, 0, 10, 10), CLayout(5, 5, 10, 10), -1);
    ExpectBox(r, 5, 5, 4, 4);
}

TEST(RectHelper, ContainRectAndTolerance)
{
    const CLayout outer(10, 10, 100, 50);
    struct Case {
        CLayout inner;
        bool contain;
        float tol;
        bool containTol;
    } cases[] = {
        {outer, true, 0.0f, true},
        {CLayout(20, 20, 10, 10), true, 0.0f, true},
        // One hundredth of a point wider: not contained, but within 0.5.
        {CLayout(10, 10, 100.01f, 50), false, 0.5f, true},
        {CLayout(9.99f, 10, 10, 10), false, 0.5f, true},
        {CLayout(9.4f, 10, 10, 10), false, 0.5f, false},
        {CLayout(10, 10, 10, 50.6f), false, 0.5f, false},
        {CLayout(10, 9.6f, 10, 10), false, 0.5f, true},
        {CLayout(0, 0, 5, 5), false, 0.5f, false},
        // A negative tolerance shrinks the outer box.
        {CLayout(10, 10, 10, 10), true, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inner.pos.x << "," << c.inner.pos.y << " " << c.inner.siz.sx
                                        << "x" << c.inner.siz.sy);
        EXPECT_EQ(ContainRect(outer, c.inner), c.contain);
        EXPECT_EQ(ContainRectOffset(outer, c.inner, c.tol), c.containTol);
    }
    // ContainRect(r, r) holds for any box, including an empty one.
    for (const CLayout& r : {CLayout(), CLayout(3.3f, 7.7f, 0.1f, 1e6f), CLayout(-5, -5, 1, 1)})
        EXPECT_TRUE(ContainRect(r, r));
}

TEST(RectHelper, LinkClaimNeedsNinetyPercentOfTheHeight)
{
    const CLayout link(100, 100, 50, 10);
    struct Case {
        CLayout inner;
        bool claimed;
    } cases[] = {
        {CLayout(110, 100, 20, 10), true},
        {CLayout(110, 99.5f, 20, 10), true},    // overlap 9.5
        {CLayout(110, 98.5f, 20, 10), false},   // overlap 8.5
        {CLayout(110, 101.5f, 20, 10), false},  // sticks out below by 1.5
        {CLayout(110, 101, 20, 10), true},      // overlap exactly 9
        {CLayout(100, 100, 50, 10), true},      // equal boxes
        {CLayout(130.1f, 100, 20, 10), false},  // 0.1 points out to the right
        {CLayout(99.9f, 100, 20, 10), false},   // 0.1 points out to the left
        {CLayout(110, 102, 20, 5), true},       // short word well inside
        {CLayout(110, 200, 20, 10), false},     // far below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inner.pos.x << "," << c.inner.pos.y);
        EXPECT_EQ(ContainRectOffset(link, c.inner), c.claimed);
    }
}

TEST(RectHelper, MatrixReaders)
{
    const float pi = 3.14159265f;
    struct Case {
        CMatrix m;
        float angle;
    } cases[] = {
        {CMatrix(1, 0, 0, 1, 0, 0), 0.0f},
        {CMatrix(0, 1, -1, 0, 0, 0), pi / 2},
        {CMatrix(0, -1, 1, 0, 0, 0), 3 * pi / 2},
        {CMatrix(-1, 0, 0, -1, 0, 0), pi},
        {CMatrix(2, 0, 0, 2, 0, 0), 0.0f},
        // No defined angle: read as upright instead of an undefined value.
        {CMatrix(0, 0, 0, 1, 0, 0), 0.0f},
        {CMatrix(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0), 0.0f},
    };
    for (const Case& c : cases) {
        float angle = -99.0f;
        getMatrixRotateValue(c.m, angle);
        EXPECT_TRUE(std::isfinite(angle));
        EXPECT_NEAR(angle, c.angle, 1e-5);
    }

    float sx = 0, sy = 0;
    getMatrixScaleValue(CMatrix(3, 0, 4, 5, 0, 0), sx, sy);
    EXPECT_FLOAT_EQ(sx, 5.0f);  // sqrt(a*a + c*c)
    EXPECT_FLOAT_EQ(sy, 5.0f);  // sqrt(b*b + d*d)
    getMatrixScaleValue(CMatrix(1, 2, 0, 0, 0, 0), sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_FLOAT_EQ(sy, 2.0f);

    float tx = 0, ty = 42;
    getMatrixTranslateValue(CMatrix(1, 0, 0, 1, 7.5f, 9), tx, ty);
    EXPECT_FLOAT_EQ(tx, 7.5f);
    EXPECT_FLOAT_EQ(ty, 42.0f);
}
