#include "engine/PageWork.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "engine/EngineDoc.h"
#include "engine/EngineState.h"

// Every content stream the engine runs (a page's, a form's, a soft mask's,
// a pattern's cell, an annotation's appearance) comes through
// pdf_process_contents, every Type 3 glyph through pdf_run_glyph, and every
// font through pdf_load_font (which draws a Type 3 font's glyphs for the
// font to keep): the engine is linked with the three wrapped
// (extraction/CMakeLists.txt), so that a page that may draw no more runs
// none of them, and a font drawn short is not kept.
extern "C" void __real_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* rdb,
                                            pdf_obj* stmobj, fz_cookie* cookie);
extern "C" void __wrap_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* rdb,
                                            pdf_obj* stmobj, fz_cookie* cookie);
extern "C" void __real_pdf_run_glyph(fz_context* ctx, pdf_document* doc, pdf_obj* resources, fz_buffer* contents,
                                     fz_device* dev, fz_matrix ctm, void* gstate, fz_default_colorspaces* defaultCs);
extern "C" void __wrap_pdf_run_glyph(fz_context* ctx, pdf_document* doc, pdf_obj* resources, fz_buffer* contents,
                                     fz_device* dev, fz_matrix ctm, void* gstate, fz_default_colorspaces* defaultCs);
extern "C" pdf_font_desc* __real_pdf_load_font(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* obj);
extern "C" pdf_font_desc* __wrap_pdf_load_font(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* obj);

namespace nsDvEngine {

namespace {

// The page being drawn on this thread. Plain values in a thread's own
// place, not in the frame of whoever opened it: the engine's long jumps
// then never leave it half seen.
struct sPageWorkState {
    int opened = 0;  // CPageWork levels open; 0 outside a page's drawing
    fz_context* ctx = nullptr;
    sPageLimits limits;
    size_t bytesAtStart = 0;   // at the start of the page's first run
    int runs = 0;              // runs of the page's content begun
    bool stopped = false;
    bool drawingSpent = false;  // shapes, pictures and shadings are left out; text goes on
    bool cut = false;
    bool ended = false;  // stopped with its budget spent
    double paintedAreas = 0;
    double maskAreas = 0;
    double patternCells = 0;
    long streams = 0;
    long calls = 0;
    long glyphs = 0;
    long texts = 0;  // texts shown (charged), to tell the streams that show none
    long glyphRuns = 0;
    int glyphDepth = 0;       // Type 3 glyph drawings open
    int streamsInGlyph = 0;   // streams the outermost of them ran
    fz_cookie* runCookie = nullptr;
    bool runCookieSet = false;  // StopPageWork set its abort word
    pdf_processor* runInterpreter = nullptr;
    bool leavingOutMask = false;
};

thread_local sPageWorkState t_work;
// The content streams (by object number) of the page drawn on this thread
// that ran whole and showed no text: past the page's drawing they show
// nothing, and are not run again. Apart from the plain values above, as it
// owns memory; emptied as the page's drawing ends.
thread_local std::unordered_set<int> t_showsNoText;
// Type 3 glyph drawings left short on this thread, ever: a font that
// grows it while it loads has a glyph drawn short.
thread_local long t_glyphsDrawnShort = 0;

bool Drawing() { return t_work.opened > 0; }

// The drawing is spent: from here the page draws no more, and reads on.
void SpendDrawing() {
    if (t_work.drawingSpent) return;
    t_work.drawingSpent = true;
    t_work.cut = true;
}

}  // namespace

void CPageWork::OpenPageWork(fz_context* ctx) {
    if (t_work.opened++ > 0) return;
    t_work = sPageWorkState{};
    t_work.opened = 1;
    t_work.ctx = ctx;
    t_work.limits = Engine().pageLimits;
}

void CPageWork::ClosePageWork() {
    if (t_work.opened > 0 && --t_work.opened == 0) {
        t_work = sPageWorkState{};
        std::unordered_set<int>().swap(t_showsNoText);
    }
}

bool PageWorkCutShort() { return Drawing() && t_work.cut; }

bool PageWorkEndedEarly() { return Drawing() && t_work.ended; }

long PageWorkStreamsRun() { return Drawing() ? t_work.streams : 0; }

void StopPageWork(bool budgetSpent) {
    if (!Drawing()) return;
    if (budgetSpent) t_work.cut = t_work.ended = true;
    t_work.stopped = true;
    // The interpreter looks at the abort word before every operator of
    // every stream it is in; the run puts it back as the pass has it.
    if (t_work.runCookie && !t_work.runCookieSet) {
        t_work.runCookieSet = true;
        __atomic_store_n(&t_work.runCookie->abort, 1, __ATOMIC_RELAXED);
    }
}

void NotePageCutShort() {
    if (Drawing()) t_work.cut = true;
}

bool PageWorkMayGoOn() {
    if (PassAborted()) {
        StopPageWork(false);
        return false;
    }
    if (!Drawing()) return true;
    if (t_work.stopped) return false;
    // The memory is the page's run's: the replays of what it recorded add
    // their rasters, and a font loaded before it belongs to the document.
    if (!t_work.runCookie) return true;
    const size_t now = EngineBytesInUse(t_work.ctx);
    const size_t added = now > t_work.bytesAtStart ? now - t_work.bytesAtStart : 0;
    if (added > t_work.limits.pageBytes) {
        StopPageWork(true);
        return false;
    }
    if (added > t_work.limits.drawingBytes) SpendDrawing();
    return true;
}

bool PageMayDraw() { return PageWorkMayGoOn() && !(Drawing() && t_work.drawingSpent); }

bool ChargeDrawingCall() {
    if (!PageMayDraw()) return false;
    if (!Drawing() || ++t_work.calls <= t_work.limits.drawingCalls) return true;
    SpendDrawing();
    return false;
}

long ChargeText(long glyphs) {
    if (!PageWorkMayGoOn()) return -1;
    if (!Drawing()) return glyphs;
    // Even a text of no glyph is a call to record.
    const long charged = std::max(glyphs, 1L);
    const long left = std::max(t_work.limits.glyphs - t_work.glyphs, 0L);
    if (charged > left) {
        t_work.glyphs = t_work.limits.glyphs;
        StopPageWork(true);
        if (left == 0) return -1;
        ++t_work.texts;
        return std::min(left, glyphs);
    }
    t_work.glyphs += charged;
    ++t_work.texts;
    return glyphs;
}

bool ChargePainting(double areas) {
    if (!Drawing()) return true;
    t_work.paintedAreas += areas;
    if (t_work.paintedAreas <= kMaxPaintedPageAreas) return true;
    t_work.cut = true;
    return false;
}

bool ChargeSoftMask(double areas) {
    if (!Drawing()) return true;
    if (!(t_work.maskAreas + areas <= kMaxSoftMaskPageAreas)) return false;
    t_work.maskAreas += areas;
    return true;
}

bool ChargePatternCells(double cells) {
    if (!Drawing()) return true;
    // NaN and infinities (a step of zero) fail the comparison too.
    if (!(t_work.patternCells + cells <= kMaxPatternCellsPerPage)) return false;
    t_work.patternCells += cells;
    return true;
}

void SetPageRunCookie(fz_cookie* cookie) {
    if (!Drawing()) return;
    // What the page's drawing holds is counted from its first run: the
    // raster a page image is drawn into, made before, is not its drawing.
    if (t_work.runs++ == 0) t_work.bytesAtStart = EngineBytesInUse(t_work.ctx);
    t_work.runCookie = cookie;
    t_work.runCookieSet = false;
    if (t_work.stopped) StopPageWork(false);
}

void EndPageRun() {
    if (!Drawing()) return;
    // A cancel that came meanwhile keeps the word set: the pass's own
    // flag is the one every later step asks.
    if (t_work.runCookieSet && !PassAborted()) __atomic_store_n(&t_work.runCookie->abort, 0, __ATOMIC_RELAXED);
    t_work.runCookie = nullptr;
    t_work.runCookieSet = false;
    t_work.runInterpreter = nullptr;
    t_work.leavingOutMask = false;
}

void SetPageRunInterpreter(pdf_processor* proc) {
    if (Drawing()) t_work.runInterpreter = proc;
}

void SetLeavingOutMask(bool leaving) {
    if (Drawing()) t_work.leavingOutMask = leaving;
}

namespace {

// The object number of a content stream; 0 for one that has none (a page's
// contents given as an array, a stream made up by the engine).
[[gnu::noinline]] int StreamNumber(fz_context* ctx, pdf_obj* stream) {
    volatile int num = 0;
    fz_try(ctx) num = pdf_is_indirect(ctx, stream) ? pdf_to_num(ctx, stream) : pdf_obj_parent_num(ctx, stream);
    fz_catch(ctx) num = 0;
    return num;
}

bool ShowsNoText(int num) { return num > 0 && t_showsNoText.count(num) > 0; }

// Remembers that the stream `num` ran whole in the page's run and showed
// no text, where it can: without the memory for it, the stream simply runs
// again.
void NoteShowsNoText(int num) {
    try {
        t_showsNoText.insert(num);
    } catch (const std::bad_alloc&) {
    }
}

// Whether a content stream about to run is to be left out: the page may
// read no more, or the stream is the form of a soft mask the page's run
// leaves out, or the page's drawing is spent and an earlier run of the
// stream showed no text. A Type 3 glyph's drawing runs its streams with an
// interpreter of its own, kept for the font's whole life: its forms run,
// within the glyph's own bound.
bool LeaveOutStream(pdf_processor* proc, int num) {
    if (!PageWorkMayGoOn()) {
        if (Drawing() && t_work.glyphDepth > 0) ++t_glyphsDrawnShort;
        return true;
    }
    if (!Drawing()) return false;
    if (t_work.leavingOutMask && proc == t_work.runInterpreter) return true;
    if (t_work.glyphDepth > 0 && ++t_work.streamsInGlyph > kMaxStreamsPerGlyph) {
        t_work.cut = true;
        ++t_glyphsDrawnShort;
        return true;
    }
    if (t_work.drawingSpent && proc == t_work.runInterpreter && ShowsNoText(num)) return true;
    if (++t_work.streams > t_work.limits.contentStreams) SpendDrawing();
    return false;
}

// A stream of the page's run that ran showing no text is noted as such.
void StreamRan(pdf_processor* proc, int num, long textsBefore) {
    if (!Drawing() || num <= 0 || proc != t_work.runInterpreter || t_work.stopped) return;
    if (t_work.texts == textsBefore) NoteShowsNoText(num);
}

long TextsShown() { return Drawing() ? t_work.texts : 0; }

// A glyph may draw another's (a Type 3 text inside a glyph): the
// outermost one's count holds for all.
void EnterGlyph() {
    if (!Drawing()) return;
    if (t_work.glyphDepth++ == 0) t_work.streamsInGlyph = 0;
}

void LeaveGlyph() {
    if (Drawing() && t_work.glyphDepth > 0) --t_work.glyphDepth;
}

// Whether a Type 3 glyph's drawing is left out. One drawn for its font to
// keep (`direct` false) is drawn whole while the page may go on; one drawn
// straight onto the page wherever it is painted is drawing like any other,
// which a page past its drawing leaves out (its text is still read).
bool LeaveOutGlyph(bool direct) {
    if (!PageWorkMayGoOn()) {
        if (!direct) ++t_glyphsDrawnShort;
        return true;
    }
    if (!Drawing()) return false;
    if (direct && t_work.drawingSpent) return true;
    if (++t_work.glyphRuns <= kMaxGlyphRunsPerPage) return false;
    t_work.cut = true;
    if (!direct) ++t_glyphsDrawnShort;
    return true;
}

long GlyphsDrawnShort() { return t_glyphsDrawnShort; }

// The font of `dict` is left out of the engine's store, so that the next
// page to use it loads it anew: one of its Type 3 glyphs was drawn short
// for it to keep. Whoever holds it now keeps it.
[[gnu::noinline]] void ForgetFont(fz_context* ctx, pdf_font_desc* desc, pdf_obj* dict) {
    if (!desc) return;
    fz_try(ctx) pdf_remove_item(ctx, desc->storable.drop, dict);
    fz_catch(ctx) {}
}

}  // namespace

}  // namespace nsDvEngine

void __wrap_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* rdb,
                                 pdf_obj* stmobj, fz_cookie* cookie) {
    const int num = nsDvEngine::StreamNumber(ctx, stmobj);
    if (nsDvEngine::LeaveOutStream(proc, num)) return;
    const long texts = nsDvEngine::TextsShown();
    __real_pdf_process_contents(ctx, proc, doc, rdb, stmobj, cookie);
    nsDvEngine::StreamRan(proc, num, texts);
}

void __wrap_pdf_run_glyph(fz_context* ctx, pdf_document* doc, pdf_obj* resources, fz_buffer* contents,
                          fz_device* dev, fz_matrix ctm, void* gstate, fz_default_colorspaces* defaultCs) {
    // The engine draws a glyph with a graphics state only where it draws it
    // straight onto the page, not for the font to keep.
    if (nsDvEngine::LeaveOutGlyph(gstate != nullptr)) return;
    nsDvEngine::EnterGlyph();
    fz_try(ctx) __real_pdf_run_glyph(ctx, doc, resources, contents, dev, ctm, gstate, defaultCs);
    fz_always(ctx) nsDvEngine::LeaveGlyph();
    fz_catch(ctx) fz_rethrow(ctx);
}

pdf_font_desc* __wrap_pdf_load_font(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* obj) {
    const long before = nsDvEngine::GlyphsDrawnShort();
    pdf_font_desc* desc = __real_pdf_load_font(ctx, doc, rdb, obj);
    if (nsDvEngine::GlyphsDrawnShort() != before) nsDvEngine::ForgetFont(ctx, desc, obj);
    return desc;
}
