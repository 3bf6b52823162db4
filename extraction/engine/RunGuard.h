// The device a page's run draws through (PageRun.cpp): it hands every call
// on to the run's own device while the page keeps within what it may cost
// (PageWork.h), and leaves out what the page cannot afford.
//
// - A soft mask costs its own area: its box within the page and the clip
//   (a luminosity mask over a black backdrop, which the interpreter gives
//   no box, the box of its form, over which alone anything shows through
//   it). One the page cannot afford (nested too deep, past the page's masks
//   in all, or too near the end of the engine's error frames) is left out:
//   nothing of its definition reaches the device, its form's content is not
//   run, and the painting it masks is drawn without it.
// - Once the page has painted more than it may, its shapes, pictures and
//   shadings are left out; its text is still drawn.
// - Once the page's drawing is spent (its memory, calls or content
//   streams), its shapes, pictures, shadings, clips and levels are left
//   out, and its text still reaches the device, charged its glyphs.
// - Once the page may show no more (its glyphs or memory spent, or its
//   pass cancelled), nothing more reaches the device: only the levels
//   (clips, groups, masks, tiles, layers) already open on it are closed, so
//   the device stays balanced and keeps what was drawn.
#pragma once

#include <mupdf/fitz.h>

namespace nsDvEngine {

// A device over `target` (kept, not owned) for a run whose page covers
// `pageBox` in device space. Dropped with fz_drop_device after the run.
fz_device* NewRunGuardDevice(fz_context* ctx, fz_device* target, fz_rect pageBox);

}  // namespace nsDvEngine
