// What drawing one page may cost. A page of a few kilobytes can ask for work
// without end: a soft mask's form that paints through a soft mask of its
// own, and so on down, draws the inner mask again for every painting, so
// where each form paints twice the work doubles with every level; forms
// that draw forms twice do the same without masks. A page is therefore
// drawn within a budget (PageLimits.h): soft masks nested deeper, or
// covering more in all, than the page can afford are left out (the painting
// they mask is drawn without them), and so are patterns past the page's
// share. The budget bounds drawing, never reading: once a page's drawing is
// spent (its memory, its drawing calls or its content streams), its shapes,
// pictures and shadings stop being drawn and its text is still read to the
// end of the page, the words of its forms included (a form whose earlier
// run showed no text is not run again). The text has a bound of its own
// (glyphs, and memory in all): only past that does the page end where it
// stands, its later words lost. Either way the rest of the run goes on and
// the page is reported as holding content that could not be drawn, or as
// having lost words.
//
// The budget is the page's, not one run's: a page read records the page
// and replays the recording twice, and each pass draws the Type 3 glyphs
// it meets again. Whatever draws a page opens a CPageWork for it; runs and
// replays inside it share it. A cancel of the pass ends the drawing too,
// wherever it is: in a content stream, a form, a soft mask, a pattern's
// cell or a Type 3 glyph.
//
// A Type 3 glyph's drawing is kept in its font for every later page (and
// rendered from there into the engine's glyph cache): a font one of whose
// glyphs was drawn short, its page past its budget, is not kept for later
// pages, which load it anew and draw the glyph within their own budgets.
#pragma once

#include <cstddef>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "engine/PageLimits.h"

namespace nsDvEngine {

// Soft masks defined inside the forms of soft masks: real documents nest
// two or three. Each open level holds layers of its area on the raster.
constexpr int kMaxSoftMaskDepth = 6;
// All the soft masks of a page together, in areas of the page: each costs
// its own area (its box within the page and the clip) in layers made,
// filled and blended, and a page of small masked shapes (thousands of
// icons or drop shadows) stays far below this.
constexpr double kMaxSoftMaskPageAreas = 256;
// All that a page paints, in areas of the page: filling costs its area.
// A real page paints its background, its pictures and its shapes a few
// times over (the real documents beside the project, four at most). Past
// this the page's shapes, pictures and shadings are left out; its text is
// still drawn and read.
constexpr double kMaxPaintedPageAreas = 1024;
// Cells of tiling patterns a page may repeat: each repeat is a copy of the
// cell's raster, however small the cell. A hatching of 2 points over a
// whole page repeats 120,000; a cell smaller than a pixel repeated over a
// page would take minutes, and shows as a tint at most.
constexpr double kMaxPatternCellsPerPage = 16e6;
// Type 3 glyph drawings a page may run: each character of such a font is
// a small content stream of its own, drawn once for the font's cache, or
// each time it is painted where it carries colours of its own. Past this
// further ones are left out; their text is still read.
constexpr long kMaxGlyphRunsPerPage = 200000;
// Content streams (forms, soft masks, pattern cells) one Type 3 glyph's
// drawing may run: a glyph is a few shapes or a picture, and its drawing is
// kept in the font for every page after.
constexpr int kMaxStreamsPerGlyph = 256;

// The drawing of one page on this thread. The first opened on a thread
// starts the page's budget; one opened inside it joins it. Engine errors
// never unwind past the frame that opens one (the callers keep their
// fz_try scopes inside themselves), so its end always comes.
class CPageWork {
public:
    explicit CPageWork(fz_context* ctx) { OpenPageWork(ctx); }
    ~CPageWork() { ClosePageWork(); }
    CPageWork(const CPageWork&) = delete;
    CPageWork& operator=(const CPageWork&) = delete;

    static void OpenPageWork(fz_context* ctx);
    static void ClosePageWork();
};

// Whether the page's drawing on this thread left something out (a mask, a
// form, shapes past its drawing, the rest of the page), so far.
bool PageWorkCutShort();
// Whether it ended before the page's end, its text past its bound: what
// the page shows after that point is lost, its words included.
bool PageWorkEndedEarly();

// The content streams the page's drawing on this thread has run so far.
long PageWorkStreamsRun();

// ---- for the runs and devices inside a page's drawing --------------------

// Ends the page's drawing where it stands: its content streams end at
// their next operator and nothing more is drawn or read. `budgetSpent`
// marks the page as ended early (a cancel does not: its page is dropped).
void StopPageWork(bool budgetSpent);
// Marks the page as holding something left out, and says so when asked.
void NotePageCutShort();
// Checks the memory and the cancel of the page; false (and the page
// stopped) when either ends it. Past its drawing's memory the page only
// stops drawing (PageMayDraw).
bool PageWorkMayGoOn();
// Whether the page may still draw shapes, pictures, shadings, clips and
// levels: false once its drawing is spent, or where PageWorkMayGoOn is.
bool PageMayDraw();
// Charges one drawing call; false past the page's drawing (its calls spend
// it), or where PageMayDraw is false.
bool ChargeDrawingCall();
// Charges a text of `glyphs` glyphs and says how many of them the page may
// show: all, within the glyphs a page may show; past them, its first ones up
// to that bound, and the page is stopped there, its words lost from that
// point (a page set as one text object of a million glyphs keeps what comes
// before it); -1 where PageWorkMayGoOn is false. Text goes on past the
// page's drawing.
long ChargeText(long glyphs);
// Charges `areas` page areas of painting; false once the page has painted
// more than it may: what it paints then is left out (and the page marked
// so) where it can be without losing words.
bool ChargePainting(double areas);
// Charges a soft mask of `areas` page areas; false (nothing charged) when
// the page cannot afford it, which leaves the mask out.
bool ChargeSoftMask(double areas);
// Charges `cells` repeats of a tiling pattern's cell; false (nothing
// charged) when the page cannot afford them, which leaves the pattern out.
bool ChargePatternCells(double cells);

// The page run's cookie, which StopPageWork sets to end the run's content
// streams. EndPageRun gives it back as the pass has it (set only if the
// pass was cancelled) and forgets the run.
void SetPageRunCookie(fz_cookie* cookie);
void EndPageRun();
// The interpreter of the page's run, and whether the run is inside a soft
// mask left out: its form's content is then not run at all.
void SetPageRunInterpreter(pdf_processor* proc);
void SetLeavingOutMask(bool leaving);

}  // namespace nsDvEngine
