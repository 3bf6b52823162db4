// One engine pass over a page: load it, record it into our display list,
// replay it into the text capture and into the draw capture over a white
// raster, and hand the results to the content builder. The caller has bound
// its extractor's state (CEnginePass) and set its switches (renderDpi,
// drawText).
#pragma once

#include <mupdf/fitz.h>

#include "engine/DisplayRecorder.h"
#include "engine/DrawCapture.h"
#include "engine/EngineState.h"
#include "engine/FontLoading.h"
#include "engine/PageRun.h"
#include "engine/TextCapture.h"

namespace nsDvEngine {

struct sPageCapture {
    fz_context* ctx = nullptr;
    fz_page* page = nullptr;
    fz_rect bounds = fz_empty_rect;       // points
    CDisplayList* list = nullptr;
    CTextCapturePage* text = nullptr;
    fz_graphic* graphics = nullptr;       // taken over by the builder
    cd_image* images = nullptr;           // taken over by the builder
    std::vector<int> seeThrough;          // commands whose paint shows the text under it (DrawCapture.h)
    fz_pixmap* raster = nullptr;          // RGB, no alpha, white, no text; at Engine().renderDpi;
                                          // null when the capture was asked for no pixels
    bool cutShort = false;                // content that could not be drawn was left out (PageRun.h)
    bool endedEarly = false;              // ... and the page's budget ended it there (PageWork.h)

    sPageCapture() = default;
    ~sPageCapture();
    sPageCapture(const sPageCapture&) = delete;
    sPageCapture& operator=(const sPageCapture&) = delete;
};

enum {
    emCaptureOk = 0,
    emCaptureCannotLoad = -1,
    emCaptureCannotInterpret = -2,
    emCaptureFailed = -3,
    emCaptureCancelled = -4,  // the pass's cancel came: what was recorded is not replayed
};

struct sCaptureOptions {
    // Run the fake-bold test during the text replay.
    bool extractText = true;
    // Keep the page raster. Without it the draw replay still runs (it finds
    // the graphics and pictures), but over a scratch buffer of the thread
    // that is never cleared or kept: for outputs that cut no picture from
    // the page, its pixels are never looked at.
    bool rasterPixels = true;
};

int CapturePage(fz_context* ctx, fz_document* doc, int pageIndex, const sCaptureOptions& options,
                sDocFontState* fonts, sPageCapture* out);

// Replays the page's list again into a fresh raster at the current
// Engine().renderDpi (the page picture for crops, with Engine().drawText 1, or the
// re-render without table rules). Null on failure.
fz_pixmap* RenderCapturedPage(sPageCapture* cap);

}  // namespace nsDvEngine
