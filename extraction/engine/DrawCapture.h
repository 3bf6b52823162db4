// The draw-capture device: wraps the engine's draw device so that paths,
// pictures and shadings are still painted into the raster, while it records
// what was painted (graphic and picture records in points), the boxes covered
// by visible paint and the glyphs that a clip cuts away. With Engine().drawText 0 no
// glyph is painted and text clips are empty; with Engine().drawText > 0 it behaves
// as the plain draw device and records nothing.
#pragma once

#include <vector>

#include <mupdf/fitz.h>

#include "engine/EngineState.h"

namespace nsDvEngine {

// A capture device painting into dest (device pixels at Engine().renderDpi).
fz_device* NewDrawCaptureDevice(fz_context* ctx, fz_pixmap* dest);
// Hands over the records made so far (the caller frees them); records that
// nobody takes are freed with the device.
fz_graphic* TakeCapturedGraphics(fz_device* dev);
cd_image* TakeCapturedImages(fz_device* dev);
// The command numbers whose fills and pictures a reader sees through: painted
// with a constant alpha below 1, under a blend mode other than Normal, or
// through a soft mask. Ascending.
std::vector<int> TakeSeeThroughCommands(fz_device* dev);

// The pieces of the capture, open for tests.
int fz_validate_graphic(fz_graphic* g);
void fz_calculate_grap_bbox(fz_graphic* g);
bool CommonRectTooLarge(const fz_graphic* first, const fz_graphic* other);
int fz_valid_whiteback_path(const fz_graphic* g);
// Dash kind 0..4 of a stroke state under ctm.
int CaptureDashKind(const fz_stroke_state* stroke, fz_matrix ctm);
// One colour channel painted over white on 0..255 (opaque white gives 254).
int CaptureChannel(float component, float alpha);

}  // namespace nsDvEngine
