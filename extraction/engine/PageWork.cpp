#include "engine/PageWork.h"

#include <algorithm>

#include "engine/EngineDoc.h"
#include "engine/EngineState.h"

// Every content stream the engine runs (a page's, a form's, a soft mask's,
// a pattern's cell, an annotation's appearance) comes through
// pdf_process_contents, and every Type 3 glyph through pdf_run_glyph: the
// engine is linked with both wrapped (extraction/CMakeLists.txt), so that a
// page that may draw no more runs none of them.
extern "C" void __real_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* rdb,
                                            pdf_obj* stmobj, fz_cookie* cookie);
extern "C" void __wrap_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* rdb,
                                            pdf_obj* stmobj, fz_cookie* cookie);
extern "C" void __real_pdf_run_glyph(fz_context* ctx, pdf_document* doc, pdf_obj* resources, fz_buffer* contents,
                                     fz_device* dev, fz_matrix ctm, void* gstate, fz_default_colorspaces* defaultCs);
extern "C" void __wrap_pdf_run_glyph(fz_context* ctx, pdf_document* doc, pdf_obj* resources, fz_buffer* contents,
                                     fz_device* dev, fz_matrix ctm, void* gstate, fz_default_colorspaces* defaultCs);

namespace nsDvEngine {

namespace {

// The page being drawn on this thread. Plain values in a thread's own
// place, not in the frame of whoever opened it: the engine's long jumps
// then never leave it half seen.
struct sPageWorkState {
    int opened = 0;  // CPageWork levels open; 0 outside a page's drawing
    fz_context* ctx = nullptr;
    size_t bytesAtStart = 0;
    size_t bytesAllowed = kPageDrawingBytes;
    bool stopped = false;
    bool cut = false;
    bool ended = false;  // stopped with its budget spent
    double paintedAreas = 0;
    double maskAreas = 0;
    double patternCells = 0;
    long streams = 0;
    long calls = 0;
    long glyphRuns = 0;
    int glyphDepth = 0;       // Type 3 glyph drawings open
    int streamsInGlyph = 0;   // streams the outermost of them ran
    fz_cookie* runCookie = nullptr;
    bool runCookieSet = false;  // StopPageWork set its abort word
    pdf_processor* runInterpreter = nullptr;
    bool leavingOutMask = false;
};

thread_local sPageWorkState t_work;

bool Drawing() { return t_work.opened > 0; }

}  // namespace

void CPageWork::OpenPageWork(fz_context* ctx) {
    if (t_work.opened++ > 0) return;
    t_work = sPageWorkState{};
    t_work.opened = 1;
    t_work.ctx = ctx;
    t_work.bytesAtStart = EngineBytesInUse(ctx);
    if (Engine().pageDrawingBytes > 0) t_work.bytesAllowed = std::min(Engine().pageDrawingBytes, kPageDrawingBytes);
}

void CPageWork::ClosePageWork() {
    if (t_work.opened > 0 && --t_work.opened == 0) t_work = sPageWorkState{};
}

bool PageWorkCutShort() { return Drawing() && t_work.cut; }

bool PageWorkEndedEarly() { return Drawing() && t_work.ended; }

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
    const size_t now = EngineBytesInUse(t_work.ctx);
    if (now > t_work.bytesAtStart && now - t_work.bytesAtStart > t_work.bytesAllowed) {
        StopPageWork(true);
        return false;
    }
    return true;
}

bool ChargeDrawingCall() {
    if (!PageWorkMayGoOn()) return false;
    if (!Drawing() || ++t_work.calls <= kMaxDrawingCallsPerPage) return true;
    StopPageWork(true);
    return false;
}

bool MayRunMoreStreams() { return !Drawing() || t_work.streams < kMaxContentStreamsPerPage; }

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

// Whether a content stream about to run is to be left out: the page may
// draw no more, or the stream is the form of a soft mask the page's run
// leaves out. A Type 3 glyph's drawing runs its streams with an
// interpreter of its own, kept for the font's whole life: its forms run.
bool LeaveOutStream(pdf_processor* proc) {
    if (!PageWorkMayGoOn()) return true;
    if (!Drawing()) return false;
    if (t_work.leavingOutMask && proc == t_work.runInterpreter) return true;
    if (t_work.glyphDepth > 0 && ++t_work.streamsInGlyph > kMaxStreamsPerGlyph) {
        t_work.cut = true;
        return true;
    }
    if (++t_work.streams <= kMaxContentStreamsPerPage) return false;
    t_work.cut = true;
    return true;
}

// A glyph may draw another's (a Type 3 text inside a glyph): the
// outermost one's count holds for all.
void EnterGlyph() {
    if (!Drawing()) return;
    if (t_work.glyphDepth++ == 0) t_work.streamsInGlyph = 0;
}

void LeaveGlyph() {
    if (Drawing() && t_work.glyphDepth > 0) --t_work.glyphDepth;
}

bool LeaveOutGlyph() {
    if (!PageWorkMayGoOn()) return true;
    if (!Drawing()) return false;
    if (++t_work.glyphRuns <= kMaxGlyphRunsPerPage) return false;
    StopPageWork(true);
    return true;
}

}  // namespace

}  // namespace nsDvEngine

void __wrap_pdf_process_contents(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* rdb,
                                 pdf_obj* stmobj, fz_cookie* cookie) {
    if (nsDvEngine::LeaveOutStream(proc)) return;
    __real_pdf_process_contents(ctx, proc, doc, rdb, stmobj, cookie);
}

void __wrap_pdf_run_glyph(fz_context* ctx, pdf_document* doc, pdf_obj* resources, fz_buffer* contents,
                          fz_device* dev, fz_matrix ctm, void* gstate, fz_default_colorspaces* defaultCs) {
    if (nsDvEngine::LeaveOutGlyph()) return;
    nsDvEngine::EnterGlyph();
    fz_try(ctx) __real_pdf_run_glyph(ctx, doc, resources, contents, dev, ctm, gstate, defaultCs);
    fz_always(ctx) nsDvEngine::LeaveGlyph();
    fz_catch(ctx) fz_rethrow(ctx);
}
