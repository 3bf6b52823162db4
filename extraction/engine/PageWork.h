// What drawing one page may cost. A page of a few kilobytes can ask for work
// without end: a soft mask's form that paints through a soft mask of its
// own, and so on down, draws the inner mask again for every painting, so
// where each form paints twice the work doubles with every level; forms
// that draw forms twice do the same without masks. A page is therefore
// drawn within a budget: soft masks nested deeper, or covering more in all,
// than the page can afford are left out (the painting they mask is drawn
// without them), so are forms, patterns and shapes past the page's share,
// and a page whose drawing would hold more memory or make more calls than
// a reader may spend on one page is ended where it stands. Either way the
// rest of the run goes on and the page is reported as holding content that
// could not be drawn.
//
// The budget is the page's, not one run's: a page read records the page
// and replays the recording twice, and each pass draws the Type 3 glyphs
// it meets again. Whatever draws a page opens a CPageWork for it; runs and
// replays inside it share it. A cancel of the pass ends the drawing too,
// wherever it is: in a content stream, a form, a soft mask, a pattern's
// cell or a Type 3 glyph.
#pragma once

#include <cstddef>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace nsDvEngine {

// Memory a page's drawing may add to its engine context (the recording,
// the engine's paths, texts and pictures, the layers of the raster being
// drawn), at most: a job gives each of its readers a share of the memory
// it may use (sEngineState::pageDrawingBytes). A plan of 400,000 paths
// records in about 180 MB, and the program converting it peaks near
// 400 MB with the page model built from it.
constexpr size_t kPageDrawingBytes = 256u << 20;
// Soft masks defined inside the forms of soft masks: real documents nest
// two or three. Each open level holds page-sized layers on the raster.
constexpr int kMaxSoftMaskDepth = 6;
// All the soft masks of a page together, in areas of the page: each costs
// its area in layers made, filled and blended, and a page of small masked
// shapes (icons, a shaded chart) stays far below this.
constexpr double kMaxSoftMaskPageAreas = 256;
// All that a page paints, in areas of the page: filling costs its area.
// A real page paints its background, its pictures and its shapes a few
// times over (the real documents beside the project, four at most). Past
// this the page's shapes, pictures and shadings are left out; its text is
// still drawn and read.
constexpr double kMaxPaintedPageAreas = 1024;
// Content streams a page may run: its own, and every form it draws, every
// soft mask's form and every pattern's cell, each time it is drawn. A page of a map drawing its symbol form at each of 20,000 places
// runs 20,000; forms that draw forms twice, 30 deep, would run a billion.
// Past this, further forms are left out as forms nested too deep are, and
// the page's own content goes on.
constexpr long kMaxContentStreamsPerPage = 100000;
// Drawing calls a page may make (each shape, text, picture, clip and
// level): a plan of 400,000 paths makes about as many.
constexpr long kMaxDrawingCallsPerPage = 1000000;
// Cells of tiling patterns a page may repeat: each repeat is a copy of the
// cell's raster, however small the cell. A hatching of 2 points over a
// whole page repeats 120,000; a cell smaller than a pixel repeated over a
// page would take minutes, and shows as a tint at most.
constexpr double kMaxPatternCellsPerPage = 16e6;
// Type 3 glyph drawings a page may run: each character of such a font is
// a small content stream of its own, drawn once for the font's cache, or
// each time it is painted where it carries colours of its own.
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
// form, the rest of the page), so far.
bool PageWorkCutShort();
// Whether it ended before the page's end, its budget spent: what the page
// draws after that point is lost, not only the part that could not be drawn.
bool PageWorkEndedEarly();

// ---- for the runs and devices inside a page's drawing --------------------

// Ends the page's drawing where it stands: its content streams end at
// their next operator and nothing more is drawn. `budgetSpent` marks the
// page as cut short (a cancel does not: its page is dropped).
void StopPageWork(bool budgetSpent);
// Marks the page as holding something left out, and says so when asked.
void NotePageCutShort();
// Checks the memory and the cancel of the page; false (and the page
// stopped) when either ends it.
bool PageWorkMayGoOn();
// Charges one drawing call; false (and the page stopped) past the page's
// calls, or where PageWorkMayGoOn is false.
bool ChargeDrawingCall();
// Whether the page may still run a content stream of its forms, masks or
// patterns (without charging one).
bool MayRunMoreStreams();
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
