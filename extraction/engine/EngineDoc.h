// Opening documents and rendering pages through the engine. Every function
// keeps the engine's error scope inside itself and reports through its
// result, so callers never see an engine error unwind through C++ frames.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include <mupdf/fitz.h>

// A stop request for an extractor's passes, set from any thread: the engine
// looks at the cookie's abort word between content operators, and the steps
// between engine runs (the OCR pass included) look at `aborted`.
struct sEngineCookie {
    fz_cookie cookie{};
    std::atomic<bool> aborted{false};

    void request() {
        aborted.store(true);
        __atomic_store_n(&cookie.abort, 1, __ATOMIC_RELAXED);
    }
    void clear() {
        aborted.store(false);
        __atomic_store_n(&cookie.abort, 0, __ATOMIC_RELAXED);
    }
};

namespace nsDvEngine {

// The cookie of the pass on this thread, or null outside an extractor's pass.
fz_cookie* PassCookie();
// Whether the pass on this thread was asked to stop.
bool PassAborted();

// Resource store limit of every context we make.
constexpr size_t kStoreLimit = 256u << 20;

// A new context, or null. Only DropContext may end it: the context holds
// a lock set of its own.
fz_context* NewContext();
void DropContext(fz_context* ctx);

// The bytes a context of NewContext holds: every block the engine took for
// it and has not given back, and what CountEngineBytes added (our own
// records of its pages); 0 for a context made elsewhere.
size_t EngineBytesInUse(fz_context* ctx);
// Counts (or, negative, uncounts) bytes our own records of the context's
// pages hold, so that they weigh as the engine's own blocks do.
void CountEngineBytes(fz_context* ctx, ptrdiff_t bytes);

// Opens path as a PDF (never sniffed as another format). Returns the page
// count, -4 when a password is needed and `password` is refused (an empty
// password included), -5 on any engine error, -6 when the page tree claims
// more pages than the file has objects (every page is an object of its own,
// so such a count is a lie that would size per-page tables), or -7 when it
// claims fewer than none (its count is read as it stands, so a /Count of -4
// must not pass for one of the codes beside it). On success *doc holds the
// document; on failure it is null and nothing is left open.
int OpenPdf(fz_context* ctx, const std::string& path, const std::string& password, fz_document** doc);

// Runs the page's content into dev. An error in the content (a picture
// claiming impossible dimensions or depth, a broken inline image) ends the
// interpretation there, as it does for the capture: what was drawn before it
// is kept, as a viewer shows it, rather than losing the whole page image.
// False only when the run was cancelled. `cutShort` (when not null) says
// whether content that could not be drawn was left out (PageRun.h).
bool RunPageKeepingWhatWasDrawn(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm,
                                bool* cutShort = nullptr);

// Whether a page of the document has a link that is not a web address (a
// link to another page, a named destination): such links are numbered
// across the document as the pages are read. True too when the page tree
// cannot be walked, as the safe answer.
bool HasLinksWithinDocument(fz_context* ctx, fz_document* doc);

// The page at pageIndex, as fz_load_page loads it; to be called inside the
// caller's fz_try, as fz_load_page is. A page-tree entry that is no page
// dictionary (a reference to an object the file does not hold, a number,
// an array, a stream) throws as a page the tree cannot lead to does, rather
// than loading as an empty page of the engine's default size: every road
// that reads, draws or measures a page loads it here, so that they all
// take such a page for unreadable alike.
fz_page* LoadPage(fz_context* ctx, fz_document* doc, int pageIndex);

// Page bounds in points (rotation applied); false when the page cannot be loaded.
bool PageBounds(fz_context* ctx, fz_document* doc, int pageIndex, fz_rect* bounds);

// Renders the page (contents, annotations, text) at scale `scale` pixels per
// point and extra rotation `rotate` degrees into a new pixmap cleared to
// white: RGB, with an alpha byte when alpha is set. The pixel box is the
// transformed page bound rounded outwards, unless exactSize is set, in which
// case width and height are the extent + 0.5 truncated. Null on failure.
// `cutShort` as for RunPageKeepingWhatWasDrawn.
fz_pixmap* RenderPage(fz_context* ctx, fz_document* doc, int pageIndex, float scale, int rotate, int alpha,
                      int exactSize, bool* cutShort = nullptr);

}  // namespace nsDvEngine
