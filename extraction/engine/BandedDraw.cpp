#include "engine/BandedDraw.h"

#include <algorithm>
#include <cmath>

#include "Common/WorkCancel.h"
#include "engine/EngineDoc.h"

namespace nsDvEngine {

namespace {

// Segments a band may hold on the average: a band then takes the engine a
// small part of a second, whatever the page.
constexpr size_t kSegmentsPerBand = 40000;
// Bands one path is painted in at most: each flattens the whole path again.
constexpr size_t kMaxBands = 64;
// Rows a band holds at least: thinner bands only repeat the flattening.
constexpr int kMinBandRows = 4;
// Rows added above and below the path's bounds, for the rounding of them.
constexpr int kBoundsRows = 2;
// How far left and right a band's clip reaches (device pixels): wide enough
// that it never narrows the clip in force, small enough for the engine's
// sub-pixel integers.
constexpr float kBandReach = 1 << 20;

using StrokePath = void (*)(fz_context*, fz_device*, const fz_path*, const fz_stroke_state*, fz_matrix,
                            fz_colorspace*, const float*, float, fz_color_params);

// The engine's own calls, the same for every draw device: the first one
// made tells them.
StrokePath EngineStroke(const fz_device* first = nullptr) {
    static const StrokePath stroke = first->stroke_path;
    return stroke;
}

bool DrawingCancelled() { return PassAborted() || nsCommon::WorkCancelled(); }

void Count(fz_context*, void* arg, float, float) { ++*static_cast<size_t*>(arg); }
void CountCurve(fz_context*, void* arg, float, float, float, float, float, float) { ++*static_cast<size_t*>(arg); }
void CountClose(fz_context*, void* arg) { ++*static_cast<size_t*>(arg); }

// The rows the path covers where the device paints now.
bool PaintedRows(fz_device* dev, fz_rect area, int& y0, int& y1) {
    if (dev->container_len > 0) area = fz_intersect_rect(area, dev->container[dev->container_len - 1].scissor);
    if (fz_is_empty_rect(area) || !std::isfinite(area.y0) || !std::isfinite(area.y1)) return false;
    constexpr float kMostRows = 1 << 20;
    y0 = int(std::max(-kMostRows, std::floor(area.y0))) - kBoundsRows;
    y1 = int(std::min(kMostRows, std::ceil(area.y1))) + kBoundsRows;
    return y1 > y0;
}

// Paints with `paint` once per band, each clipped to its rows; false where
// the path is painted whole (few segments, or no rows known).
template <class Paint>
bool PaintInBands(fz_context* ctx, fz_device* dev, const fz_path* path, fz_rect area, Paint&& paint) {
    const size_t segments = PathSegments(ctx, path);
    if (segments < kBandedPathSegments) return false;
    int y0 = 0, y1 = 0;
    if (!PaintedRows(dev, area, y0, y1)) return false;
    sBand bands[kMaxBands];
    const size_t count = BandsFor(segments, y0, y1, bands, kMaxBands);
    for (size_t i = 0; i < count; ++i) {
        if (DrawingCancelled()) break;
        const fz_rect r = fz_make_rect(-kBandReach, float(bands[i].y0), kBandReach, float(bands[i].y1));
        fz_path* clip = fz_new_path(ctx);
        fz_try(ctx) {
            fz_rectto(ctx, clip, r.x0, r.y0, r.x1, r.y1);
            fz_clip_path(ctx, dev, clip, 0, fz_identity, r);
        }
        fz_always(ctx) fz_drop_path(ctx, clip);
        fz_catch(ctx) fz_rethrow(ctx);
        fz_try(ctx) paint();
        fz_always(ctx) fz_pop_clip(ctx, dev);
        fz_catch(ctx) fz_rethrow(ctx);
    }
    return true;
}

void banded_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                        fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    auto paint = [&] { EngineStroke()(ctx, dev, path, stroke, ctm, cs, color, alpha, cp); };
    if (!PaintInBands(ctx, dev, path, fz_bound_path(ctx, path, stroke, ctm), paint)) paint();
}

}  // namespace

size_t PathSegments(fz_context* ctx, const fz_path* path) {
    fz_path_walker walker = {};
    walker.moveto = Count;
    walker.lineto = Count;
    walker.curveto = CountCurve;
    walker.closepath = CountClose;
    size_t segments = 0;
    fz_walk_path(ctx, path, &walker, &segments);
    return segments;
}

size_t BandsFor(size_t segments, int y0, int y1, sBand* bands, size_t most) {
    if (most == 0 || y1 <= y0) return 0;
    const long long rows = (long long)y1 - y0;
    size_t count = segments < kBandedPathSegments ? 1 : (segments + kSegmentsPerBand - 1) / kSegmentsPerBand;
    count = std::min<size_t>({count, most, size_t(std::max<long long>(1, rows / kMinBandRows))});
    const long long per = (rows + (long long)count - 1) / (long long)count;
    size_t made = 0;
    for (long long y = y0; y < y1 && made < count; y += per) bands[made++] = sBand{int(y), int(std::min<long long>(y1, y + per))};
    return made;
}

fz_device* NewBandedDrawDevice(fz_context* ctx, fz_pixmap* dest) {
    fz_device* dev = fz_new_draw_device(ctx, fz_identity, dest);
    if (dev->stroke_path == EngineStroke(dev)) dev->stroke_path = banded_stroke_path;
    return dev;
}

}  // namespace nsDvEngine
