// The engine's draw device, made to stroke a path of very many segments in
// bands of the raster, one after the other. The engine rasterises a path in
// one call that looks at no cancel: a chart line of hundreds of thousands
// of points takes it several seconds, all of which a Stop would wait out.
// In bands the cancel is asked between them, and the drawing ends (its
// device balanced) at the first band after it. Each band clips the stroke
// to whole rows of pixels, so the bands together cover what the one call
// would; where an edge crosses from one band to the next the engine steps
// along it from the band's edge, which moves a handful of pixels by a
// shade. Fills stay whole: an outline that crosses itself many times (an
// even-odd fill) loses a share of its ink that way. Ordinary paths are
// handed to the engine as they are.
#pragma once

#include <cstddef>

#include <mupdf/fitz.h>

namespace nsDvEngine {

// Segments (moves, lines, curves, closes) a path holds before it is stroked
// in bands: a plan's longest outline or a map's coast holds a few thousand;
// below this a path rasterises in well under the cancel's time.
constexpr size_t kBandedPathSegments = 50000;

// fz_new_draw_device(ctx, fz_identity, dest), stroking long paths in bands
// (its bands lie in the device space of the pixmap, so no other transform).
fz_device* NewBandedDrawDevice(fz_context* ctx, fz_pixmap* dest);

// The rows [y0, y1) of the bands a path over rows [y0, y1) of the raster is
// painted in, for a path of `segments` segments: one band below
// kBandedPathSegments, else bands of about the same share of the rows.
struct sBand {
    int y0 = 0, y1 = 0;
};
size_t BandsFor(size_t segments, int y0, int y1, sBand* bands, size_t most);

// The segments of `path`.
size_t PathSegments(fz_context* ctx, const fz_path* path);

}  // namespace nsDvEngine
