#include "engine/EngineDoc.h"
#include "engine/EngineMessages.h"

#include <mupdf/pdf.h>

#include "engine/BandedDraw.h"
#include "engine/EngineState.h"
#include "engine/PageRun.h"
#include "engine/PageWork.h"

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace nsDvEngine {

namespace {

// What MuPDF shares between contexts: every extractor has a context of its
// own (own store, glyph cache, font context, document handlers), but the
// glue to FreeType, HarfBuzz and OpenJPEG keeps the calling context in
// process-wide variables for their allocators, guarded only by the calling
// context's FZ_LOCK_FREETYPE. Contexts made without locks would race there
// as soon as two read at once, so that lock is one process-wide mutex. The
// other locks guard what the context owns alone (its allocator, store and
// glyph cache), and the engine takes the allocation lock for every block it
// allocates and every reference it counts: shared, it would make readers on
// other documents or pages queue behind each other. Those stay per context.
struct sContextLocks {
    std::mutex own[FZ_LOCK_MAX];
};

// What a context owns beside the engine's own: its locks, and the bytes it
// holds (every block the engine allocates for it, and what our own records
// of its pages count in): a page's drawing is bounded by what it adds.
struct sContextOwned {
    sContextLocks locks;
    std::atomic<size_t> bytes{0};
};

std::mutex g_sharedGlueLock;

std::mutex& LockOf(void* user, int lock) {
    if (lock == FZ_LOCK_FREETYPE) return g_sharedGlueLock;
    return static_cast<sContextOwned*>(user)->locks.own[lock];
}

void LockEngine(void* user, int lock) { LockOf(user, lock).lock(); }
void UnlockEngine(void* user, int lock) { LockOf(user, lock).unlock(); }

// No object is larger than PTRDIFF_MAX: a request past it is a negative size
// cast to size_t, from a count the engine did not check. It is refused before
// the system is asked, and the engine reports it as memory it could not get.
bool NegativeSize(size_t size) { return size > static_cast<size_t>(PTRDIFF_MAX); }

// The blocks are counted by the size the system gave them, which is what
// they take from the process.
std::atomic<size_t>& BytesOf(void* user) { return static_cast<sContextOwned*>(user)->bytes; }
void* CountedMalloc(void* user, size_t size) {
    if (NegativeSize(size)) return nullptr;
    void* block = std::malloc(size);
    if (block) BytesOf(user).fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
    return block;
}
void* CountedRealloc(void* user, void* old, size_t size) {
    if (NegativeSize(size)) return nullptr;
    const size_t before = old ? malloc_usable_size(old) : 0;
    void* block = std::realloc(old, size);
    // A failed realloc keeps the old block; a realloc to nothing frees it.
    if (!block && size != 0) return nullptr;
    BytesOf(user).fetch_sub(before, std::memory_order_relaxed);
    if (block) BytesOf(user).fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
    return block;
}
void CountedFree(void* user, void* block) {
    if (block) BytesOf(user).fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

fz_cookie* PassCookie() {
    sEngineCookie* c = Engine().cookie;
    return c ? &c->cookie : nullptr;
}

bool PassAborted() {
    const sEngineCookie* c = Engine().cookie;
    return c && c->aborted.load();
}

fz_context* NewContext() {
    RouteEngineMessages();
    auto owned = std::make_unique<sContextOwned>();
    const fz_locks_context lockCalls = {owned.get(), LockEngine, UnlockEngine};
    const fz_alloc_context allocCalls = {owned.get(), CountedMalloc, CountedRealloc, CountedFree};
    fz_context* ctx = fz_new_context(&allocCalls, &lockCalls, kStoreLimit);
    if (!ctx) return nullptr;
    // The context keeps what it owns through its copies of the calls;
    // DropContext gives it back.
    owned.release();
    // Engine warnings about damaged files are not our messages to print.
    fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
    fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
    fz_try(ctx) fz_register_document_handlers(ctx);
    fz_catch(ctx) {
        DropContext(ctx);
        return nullptr;
    }
    return ctx;
}

void DropContext(fz_context* ctx) {
    if (!ctx) return;
    auto* owned = static_cast<sContextOwned*>(ctx->locks.user);
    fz_drop_context(ctx);
    delete owned;
}

size_t EngineBytesInUse(fz_context* ctx) {
    if (!ctx || ctx->alloc.malloc != CountedMalloc) return 0;
    return BytesOf(ctx->alloc.user).load(std::memory_order_relaxed);
}

void CountEngineBytes(fz_context* ctx, ptrdiff_t bytes) {
    if (!ctx || ctx->alloc.malloc != CountedMalloc) return;
    BytesOf(ctx->alloc.user).fetch_add(static_cast<size_t>(bytes), std::memory_order_relaxed);
}

int OpenPdf(fz_context* ctx, const std::string& path, const std::string& password, fz_document** out) {
    *out = nullptr;
    if (!ctx) return -1;
    const char* cpath = path.c_str();
    const char* cpw = password.c_str();
    pdf_document* volatile pdoc = nullptr;
    volatile int result = -5;
    fz_try(ctx) {
        pdoc = pdf_open_document(ctx, cpath);
        fz_document* doc = (fz_document*)pdoc;
        if (fz_needs_password(ctx, doc) && !fz_authenticate_password(ctx, doc, cpw)) {
            result = -4;
        } else {
            result = fz_count_pages(ctx, doc);
            // The engine hands the page tree's /Count on as it stands: a
            // negative one is a damaged tree, whatever code it spells.
            if (result < 0) result = -7;
            // The count is the page tree's own word (/Count), read before any
            // page is; a file of a few objects claiming a billion pages would
            // make every per-page table of the job allocate for pages that do
            // not exist. Each page needs a dictionary of its own, so the
            // object count bounds what the file can truly hold.
            if (result > pdf_xref_len(ctx, pdoc)) result = -6;
            // A file the engine had to rebuild and still found no page in is
            // not a PDF we can read (a cut-off download, a renamed file).
            if (result == 0 && pdf_was_repaired(ctx, pdoc)) result = -5;
        }
    }
    fz_catch(ctx) { result = -5; }
    if (result < 0) {
        if (pdoc) {
            fz_try(ctx) fz_drop_document(ctx, (fz_document*)pdoc);
            fz_catch(ctx) {}
        }
        return result;
    }
    *out = (fz_document*)pdoc;
    return result;
}

// A function of its own so that the caller's state never lives across the
// engine's setjmp.
[[gnu::noinline]] bool RunPageKeepingWhatWasDrawn(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm,
                                                  bool* cutShort) {
    CPageWork work(ctx);
    volatile bool ok = true;
    fz_try(ctx) RunPageBounded(ctx, page, dev, ctm, PassCookie(), cutShort);
    fz_catch(ctx) {
        if (fz_caught(ctx) == FZ_ERROR_ABORT)
            ok = false;
        else
            fz_warn(ctx, "ignoring the rest of the page: %s", fz_caught_message(ctx));
    }
    return ok;
}

[[gnu::noinline]] bool HasLinksWithinDocument(fz_context* ctx, fz_document* doc) {
    pdf_document* pdoc = pdf_specifics(ctx, doc);
    if (!pdoc) return true;
    volatile bool found = false;
    fz_try(ctx) {
        const int pages = pdf_count_pages(ctx, pdoc);
        for (int i = 0; i < pages && !found; ++i) {
            pdf_obj* annots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, pdoc, i), PDF_NAME(Annots));
            const int count = pdf_array_len(ctx, annots);
            for (int j = 0; j < count && !found; ++j) {
                pdf_obj* annot = pdf_array_get(ctx, annots, j);
                if (!pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Link))) continue;
                pdf_obj* action = pdf_dict_get(ctx, annot, PDF_NAME(A));
                // A web address stays on its page; anything else may point into the document.
                if (action && pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(URI))) continue;
                found = true;
            }
        }
    }
    fz_catch(ctx) found = true;
    return found;
}

namespace {

// Whether the object a page was loaded from is a page: any dictionary is,
// whether or not it says /Type /Page (as other readers take it), but a
// stream's dictionary describes its data, and a reference to an object the
// file does not hold reads as null. The object is the tree's kid as it
// stands, or, where the engine has mapped the tree, the page object itself,
// which then carries its own number.
[[gnu::noinline]] bool IsPageDictionary(fz_context* ctx, pdf_document* doc, pdf_obj* obj) {
    volatile bool page = false;
    fz_try(ctx) {
        const int num = pdf_is_indirect(ctx, obj) ? pdf_to_num(ctx, obj) : pdf_obj_parent_num(ctx, obj);
        page = pdf_is_dict(ctx, obj) && !pdf_obj_num_is_stream(ctx, doc, num);
    }
    fz_catch(ctx) page = false;
    return page;
}

}  // namespace

fz_page* LoadPage(fz_context* ctx, fz_document* doc, int pageIndex) {
    fz_page* page = fz_load_page(ctx, doc, pageIndex);
    const pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage || IsPageDictionary(ctx, pdfPage->doc, pdfPage->obj)) return page;
    fz_drop_page(ctx, page);
    fz_throw(ctx, FZ_ERROR_GENERIC, "page %d is no page object of the page tree", pageIndex + 1);
}

bool PageBounds(fz_context* ctx, fz_document* doc, int pageIndex, fz_rect* bounds) {
    if (!ctx || !doc) return false;
    fz_page* volatile page = nullptr;
    volatile bool ok = false;
    fz_try(ctx) {
        page = LoadPage(ctx, doc, pageIndex);
        *bounds = fz_bound_page(ctx, page);
        ok = true;
    }
    fz_always(ctx) fz_drop_page(ctx, page);
    fz_catch(ctx) ok = false;
    return ok;
}

fz_pixmap* RenderPage(fz_context* ctx, fz_document* doc, int pageIndex, float scale, int rotate, int alpha,
                      int exactSize, bool* cutShort) {
    if (!ctx || !doc || !(scale > 0) || !std::isfinite(scale)) return nullptr;
    fz_page* volatile page = nullptr;
    fz_pixmap* volatile pix = nullptr;
    fz_device* volatile dev = nullptr;
    fz_try(ctx) {
        page = LoadPage(ctx, doc, pageIndex);
        fz_rect bounds = fz_bound_page(ctx, page);
        fz_matrix ctm = fz_pre_rotate(fz_scale(scale, scale), (float)rotate);
        fz_rect tb = fz_transform_rect(bounds, ctm);
        fz_irect box;
        if (exactSize) {
            box.x0 = (int)std::floor(tb.x0);
            box.y0 = (int)std::floor(tb.y0);
            box.x1 = box.x0 + (int)((tb.x1 - tb.x0) + 0.5f);
            box.y1 = box.y0 + (int)((tb.y1 - tb.y0) + 0.5f);
        } else {
            box = fz_round_rect(tb);
        }
        const long long w = (long long)box.x1 - box.x0, h = (long long)box.y1 - box.y0;
        // A page of more than 400 million pixels is refused rather than
        // allocated: no real page needs it and the byte counts would overflow.
        if (w <= 0 || h <= 0 || w * h > 400LL * 1000 * 1000) fz_throw(ctx, FZ_ERROR_GENERIC, "page raster too large");
        pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, alpha);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        dev = NewBandedDrawDevice(ctx, pix);
        if (!RunPageKeepingWhatWasDrawn(ctx, page, dev, ctm, cutShort))
            fz_throw(ctx, FZ_ERROR_GENERIC, "rendering stopped");
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, pix);
        return nullptr;
    }
    return pix;
}

}  // namespace nsDvEngine
