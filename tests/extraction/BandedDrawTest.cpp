// A path of very many segments is stroked in bands of rows, with the
// pass's cancel asked between them: the engine's own rasteriser looks at
// no cancel inside one path, and a chart line of 640,000 points held a Stop
// for over five seconds. The bands together paint what the one call did,
// but for a handful of pixels where an edge crosses between two bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/BandedDraw.h"
#include "engine/EngineDoc.h"
#include "engine/EngineState.h"

using namespace nsDvEngine;

namespace {

constexpr int kWidth = 300, kHeight = 200;

// A jagged wave of `points` points across the raster, as a dense chart line.
fz_path* Zigzag(fz_context* ctx, int points, bool closed) {
    fz_path* path = fz_new_path(ctx);
    fz_moveto(ctx, path, 5, 100);
    for (int i = 1; i < points; ++i) {
        const float x = 5 + 290.0f * float(i) / float(points);
        const float t = float(i) / float(points);
        const float y = 100 + 80 * std::sin(t * 19.0f) + 3 * std::sin(float(i) * 0.37f);
        fz_lineto(ctx, path, x, y);
    }
    if (closed) fz_closepath(ctx, path);
    return path;
}

struct sShape {
    const char* name;
    int points;
    bool fill;
    float alpha;
    bool clipped;  // drawn inside a clip of the raster's middle
};

std::vector<unsigned char> Draw(fz_context* ctx, const sShape& s, bool banded) {
    fz_pixmap* pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), fz_make_irect(0, 0, kWidth, kHeight), nullptr, 0);
    fz_clear_pixmap_with_value(ctx, pix, 255);
    fz_device* dev = banded ? NewBandedDrawDevice(ctx, pix) : fz_new_draw_device(ctx, fz_identity, pix);
    fz_path* path = Zigzag(ctx, s.points, s.fill);
    const float blue[3] = {0.1f, 0.2f, 0.9f};
    fz_stroke_state* stroke = fz_new_stroke_state(ctx);
    stroke->linewidth = 1.5f;
    fz_path* clip = fz_new_path(ctx);
    fz_rectto(ctx, clip, 40, 30.5f, 260, 170.25f);
    if (s.clipped) fz_clip_path(ctx, dev, clip, 0, fz_identity, fz_infinite_rect);
    if (s.fill)
        fz_fill_path(ctx, dev, path, 1, fz_identity, fz_device_rgb(ctx), blue, s.alpha, fz_default_color_params);
    else
        fz_stroke_path(ctx, dev, path, stroke, fz_identity, fz_device_rgb(ctx), blue, s.alpha, fz_default_color_params);
    if (s.clipped) fz_pop_clip(ctx, dev);
    fz_close_device(ctx, dev);
    fz_drop_device(ctx, dev);
    fz_drop_path(ctx, clip);
    fz_drop_stroke_state(ctx, stroke);
    fz_drop_path(ctx, path);
    const unsigned char* p = fz_pixmap_samples(ctx, pix);
    std::vector<unsigned char> pixels(p, p + size_t(fz_pixmap_stride(ctx, pix)) * kHeight);
    fz_drop_pixmap(ctx, pix);
    return pixels;
}

// What the bands may change of the one call's picture.
constexpr double kStrokePixelShare = 0.01;  // of a stroke's painted bytes
constexpr double kInkShare = 0.001;         // of a stroke's ink

size_t Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// How much darker than white the picture is, in all.
size_t Ink(const std::vector<unsigned char>& pixels) {
    size_t ink = 0;
    for (unsigned char c : pixels) ink += size_t(255 - c);
    return ink;
}

size_t Painted(const std::vector<unsigned char>& pixels) {
    return size_t(std::count_if(pixels.begin(), pixels.end(), [](unsigned char c) { return c != 255; }));
}

class BandedDraw : public ::testing::Test {
protected:
    void SetUp() override { ctx = NewContext(); }
    void TearDown() override { DropContext(ctx); }
    fz_context* ctx = nullptr;
};

TEST_F(BandedDraw, PaintsNearlyWhatTheEngineDoesInOneCall) {
    const int many = int(kBandedPathSegments) + 5000;
    const sShape shapes[] = {
        {"long stroke", many, false, 1.0f, false},
        {"long translucent stroke", many, false, 0.5f, false},
        {"long stroke in a clip", many, false, 1.0f, true},
        {"long fill", many, true, 1.0f, false},
        {"long translucent fill in a clip", many, true, 0.4f, true},
        {"short stroke", 1000, false, 1.0f, false},
    };
    for (const sShape& s : shapes) {
        SCOPED_TRACE(s.name);
        const std::vector<unsigned char> whole = Draw(ctx, s, false), banded = Draw(ctx, s, true);
        ASSERT_GT(Painted(whole), 0u);
        // The bands clip each edge that crosses from one to the next where
        // the one call steps along it, which moves it by a fraction of a
        // pixel: a stroke keeps its pixels but for a handful. Fills and
        // short paths are the engine's own.
        const size_t differ = Differing(whole, banded);
        if (s.fill || s.points < int(kBandedPathSegments)) {
            EXPECT_EQ(differ, 0u);
        } else {
            EXPECT_LE(double(differ), double(Painted(whole)) * kStrokePixelShare);
            EXPECT_NEAR(double(Ink(banded)), double(Ink(whole)), double(Ink(whole)) * kInkShare);
        }
    }
}

TEST_F(BandedDraw, ACancelEndsALongPathBetweenBands) {
    sEngineState state;
    sEngineCookie cookie;
    state.cookie = &cookie;
    CEnginePass pass(state);
    const sShape longStroke{"long stroke", int(kBandedPathSegments) * 3, false, 1.0f, true};
    const sShape shortStroke{"short stroke", 1000, false, 1.0f, true};
    cookie.request();
    // Nothing of the long path is painted, and the device closes balanced;
    // a short path is still handed to the engine whole.
    EXPECT_EQ(Painted(Draw(ctx, longStroke, true)), 0u);
    EXPECT_GT(Painted(Draw(ctx, shortStroke, true)), 0u);
}

TEST(BandedDrawBands, CoverTheRowsInOrder) {
    struct sCase {
        size_t segments;
        int y0, y1;
        size_t bands;
    } cases[] = {
        {1000, 0, 1000, 1},                         // a short path: whole
        {kBandedPathSegments, 0, 1000, 2},          // 50,000 segments: two bands
        {640000, -10, 2000, 16},                    // a chart line
        {100000000, 0, 5000, 64},                   // bounded in count
        {640000, 0, 10, 2},                         // a few rows: bands of four rows at least
        {640000, 5, 6, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.segments);
        sBand bands[64];
        const size_t n = BandsFor(c.segments, c.y0, c.y1, bands, 64);
        ASSERT_EQ(n, c.bands);
        EXPECT_EQ(bands[0].y0, c.y0);
        EXPECT_EQ(bands[n - 1].y1, c.y1);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_LT(bands[i].y0, bands[i].y1);
            if (i > 0) {
                EXPECT_EQ(bands[i].y0, bands[i - 1].y1);
            }
        }
    }
    sBand none[1];
    EXPECT_EQ(BandsFor(640000, 10, 10, none, 1), 0u);
}

TEST_F(BandedDraw, CountsEverySegment) {
    fz_path* path = Zigzag(ctx, 10, true);
    fz_curveto(ctx, path, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(PathSegments(ctx, path), 12u);  // a move, nine lines, a close, a curve
    fz_drop_path(ctx, path);
}

}  // namespace
