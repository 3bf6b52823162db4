#include "engine/PageCapture.h"
#include "engine/EngineDoc.h"
#include "engine/PageWork.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace nsDvEngine {

sPageCapture::~sPageCapture() {
    fz_free_graphic_chain(graphics);
    cd_free_image_chain(images);
    delete text;
    delete list;
    if (ctx) {
        fz_drop_pixmap(ctx, raster);
        fz_drop_page(ctx, page);
    }
}

namespace {

constexpr double kMaxCapturePixels = 60.0 * 1000 * 1000;
// A raster beyond this many pixels is refused, whatever the resolution.
constexpr long long kMaxRasterPixels = 200LL * 1000 * 1000;
// RGB without alpha.
constexpr size_t kRasterChannels = 3;
// The scratch buffer a thread keeps between pages: a letter or A3 page at
// the capture resolution needs 4 to 9 MB; a poster's buffer is let go.
constexpr size_t kMaxKeptScratchBytes = 64u << 20;

// The device box of a page raster at Engine().renderDpi, or an empty box
// when there can be none.
fz_irect rasterBox(fz_rect bounds) {
    const float s = Engine().renderDpi / 72.0f;
    const fz_irect box = fz_round_rect(fz_transform_rect(bounds, fz_scale(s, s)));
    const long long w = (long long)box.x1 - box.x0, h = (long long)box.y1 - box.y0;
    if (w <= 0 || h <= 0 || w * h > kMaxRasterPixels) return fz_empty_irect;
    return box;
}

fz_pixmap* newWhiteRaster(fz_context* ctx, fz_rect bounds) {
    const fz_irect box = rasterBox(bounds);
    if (fz_is_empty_irect(box)) fz_throw(ctx, FZ_ERROR_GENERIC, "page raster too large");
    fz_pixmap* pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 0);
    fz_clear_pixmap_with_value(ctx, pix, 255);
    return pix;
}

// The draw replay's pixels where nobody reads them: one buffer per thread,
// reused from page to page, so a reader does not allocate, fault in and
// clear a page-sized raster for every page. It comes from calloc: a fresh
// block of the system's is zero already, and the parts a page draws nothing
// into are never even faulted in.
struct sScratchPixels {
    unsigned char* data = nullptr;
    size_t size = 0;
    ~sScratchPixels() { release(); }
    bool reserve(size_t bytes) {
        if (size >= bytes) return true;
        release();
        data = static_cast<unsigned char*>(std::calloc(bytes, 1));
        size = data ? bytes : 0;
        return data != nullptr;
    }
    void release() {
        std::free(data);
        data = nullptr;
        size = 0;
    }
};
thread_local sScratchPixels t_scratchPixels;

}  // namespace

namespace {

int CaptureWithinBudget(fz_context* ctx, fz_document* doc, int pageIndex, const sCaptureOptions& options,
                        sDocFontState* fonts, sPageCapture* out) {
    const bool extractText = options.extractText;
    out->ctx = ctx;
    fz_try(ctx) out->page = LoadPage(ctx, doc, pageIndex);
    fz_catch(ctx) return emCaptureCannotLoad;

    PrepareDocumentFonts(ctx, doc, out->page, *fonts);

    out->list = new CDisplayList(ctx);
    fz_device* volatile dev = nullptr;
    volatile int failed = 0;
    fz_try(ctx) {
        out->bounds = fz_bound_page(ctx, out->page);
        // Record with the page moved to the origin, so that points run from
        // (0, 0) whatever the page's media box.
        dev = NewRecordDevice(ctx, out->list);
        RunPageBounded(ctx, out->page, dev, fz_translate(-out->bounds.x0, -out->bounds.y0), PassCookie(),
                       &out->cutShort);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        dev = nullptr;
    }
    fz_catch(ctx) {
        // An error in the content (a picture with impossible dimensions, a
        // broken inline image) ends the interpretation there: what was
        // recorded before it is kept, as a viewer shows it, rather than
        // losing the whole page.
        if (fz_caught(ctx) == FZ_ERROR_ABORT || fz_is_infinite_rect(out->bounds) || fz_is_empty_rect(out->bounds))
            failed = 1;
        else
            fz_warn(ctx, "ignoring the rest of page %d: %s", pageIndex + 1, fz_caught_message(ctx));
    }
    if (failed) return emCaptureCannotInterpret;
    // A cancel ends the recording at the next operator, not the capture: the
    // passes over what was recorded are seconds on a crowded page.
    if (PassAborted()) return emCaptureCancelled;
    out->bounds = fz_make_rect(0, 0, out->bounds.x1 - out->bounds.x0, out->bounds.y1 - out->bounds.y0);
    {
        // A page too large for a raster at this resolution (a poster, a map)
        // is captured at a lower one: every record is in points anyway, and
        // the crops follow Engine().renderDpi.
        const double pts = (double)out->bounds.x1 * (double)out->bounds.y1;
        const double s = Engine().renderDpi / 72.0;
        if (pts > 0 && pts * s * s > kMaxCapturePixels) Engine().renderDpi = (float)(72.0 * std::sqrt(kMaxCapturePixels / pts));
    }

    out->text = new CTextCapturePage(ctx);
    out->text->mediabox = out->bounds;
    fz_try(ctx) {
        dev = NewTextCaptureDevice(ctx, out->text, fonts);
        Engine().extractText = extractText ? 1 : 0;
        RunDisplayList(ctx, out->list, dev, fz_identity);
        Engine().extractText = 0;
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        Engine().extractText = 0;
        fz_drop_device(ctx, dev);
        dev = nullptr;
    }
    fz_catch(ctx) failed = 1;
    if (failed) return emCaptureFailed;
    if (PassAborted()) return emCaptureCancelled;

    // The scratch buffer is sized before the engine's error frame: a failed
    // allocation is a C++ exception, which must not cross it.
    fz_irect scratchBox = fz_empty_irect;
    if (!options.rasterPixels) {
        scratchBox = rasterBox(out->bounds);
        const size_t bytes = fz_is_empty_irect(scratchBox)
                                 ? 0
                                 : size_t(scratchBox.x1 - scratchBox.x0) * size_t(scratchBox.y1 - scratchBox.y0) *
                                       kRasterChannels;
        if (!t_scratchPixels.reserve(bytes)) return emCaptureFailed;
    }
    fz_pixmap* volatile drawn = nullptr;
    fz_try(ctx) {
        if (options.rasterPixels) {
            drawn = out->raster = newWhiteRaster(ctx, out->bounds);
        } else {
            if (fz_is_empty_irect(scratchBox)) fz_throw(ctx, FZ_ERROR_GENERIC, "page raster too large");
            drawn = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_rgb(ctx), scratchBox, nullptr, 0,
                                                     t_scratchPixels.data);
        }
        Engine().paintedArea.clear();
        Engine().clippedText.clear();
        const float s = Engine().renderDpi / 72.0f;
        dev = NewDrawCaptureDevice(ctx, drawn);
        RunDisplayList(ctx, out->list, dev, fz_scale(s, s));
        fz_close_device(ctx, dev);
        out->graphics = TakeCapturedGraphics(dev);
        out->images = TakeCapturedImages(dev);
        out->seeThrough = TakeSeeThroughCommands(dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        dev = nullptr;
        if (!options.rasterPixels) fz_drop_pixmap(ctx, drawn);
    }
    fz_catch(ctx) failed = 1;
    if (!options.rasterPixels && t_scratchPixels.size > kMaxKeptScratchBytes) t_scratchPixels.release();
    if (failed) return emCaptureFailed;
    if (PassAborted()) return emCaptureCancelled;
    return emCaptureOk;
}

}  // namespace

int CapturePage(fz_context* ctx, fz_document* doc, int pageIndex, const sCaptureOptions& options,
                sDocFontState* fonts, sPageCapture* out) {
    // The recording and both replays are one page's drawing: the Type 3
    // glyphs each replay draws count with what the recording took.
    CPageWork work(ctx);
    const int result = CaptureWithinBudget(ctx, doc, pageIndex, options, fonts, out);
    out->cutShort = out->cutShort || PageWorkCutShort();
    out->endedEarly = PageWorkEndedEarly();
    return result;
}

fz_pixmap* RenderCapturedPage(sPageCapture* cap) {
    fz_context* ctx = cap->ctx;
    CPageWork work(ctx);
    fz_pixmap* volatile pix = nullptr;
    fz_device* volatile dev = nullptr;
    fz_try(ctx) {
        pix = newWhiteRaster(ctx, cap->bounds);
        const float s = Engine().renderDpi / 72.0f;
        dev = NewDrawCaptureDevice(ctx, pix);
        RunDisplayList(ctx, cap->list, dev, fz_scale(s, s));
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) fz_drop_device(ctx, dev);
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, pix);
        return nullptr;
    }
    return pix;
}

}  // namespace nsDvEngine
