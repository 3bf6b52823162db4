// Running a page through the engine's interpreter so that what it cannot
// draw ends only where it stands, not the page: forms nested too deep, and
// functions (a shading's, a colour's tint transform) that fail to load.
//
// The engine follows a form into the forms it draws without a limit of its
// own; each level takes a few of the engine's error frames, and past about
// eighty levels they run out. The error then ends the whole content stream,
// so everything the page draws after the deep chain is lost. Here the page's
// content runs through the engine's own interpreter as it always does, but a
// form that would open too deep is left out and the content after it goes
// on.
#pragma once

#include <mupdf/fitz.h>

namespace nsDvEngine {

// The engine's error frames a form must leave free to be followed. Each
// level of forms takes three of the engine's 256; what the deepest level
// draws takes more of its own for a while (a font or a picture loaded there,
// the interpreter a Type 3 glyph runs, a pattern, a soft mask), and an eighth
// of them covers that many times over. Forms stop at about seventy levels;
// real documents nest a handful.
constexpr int kMinFreeErrorFrames = 32;

// The engine's error frames still free on this context: every fz_try takes
// one while it runs, and one that finds none left fails as if thrown.
int FreeErrorFrames(fz_context* ctx);

// Runs the page as fz_run_page does (its content, then its annotations and
// widgets), within the page's budget (PageWork.h; a run outside a page's
// drawing is one of its own) and through a device that keeps it there
// (RunGuard.h). A form that would leave fewer than kMinFreeErrorFrames free
// is left out, and the content after it goes on; `cutShort` (when not
// null) says whether any was, or whether anything else the run drew was
// left out (NoteContentLeftOut, a soft mask or the rest of a page past its
// budget). `cookie` is the pass's (PassCookie()) or null; the run may set
// its abort word to end itself, and gives it back as the pass has it.
// Errors are the engine's, as from fz_run_page.
void RunPageBounded(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm, fz_cookie* cookie,
                    bool* cutShort);

// Says that the page the calling thread is running holds something that
// could not be drawn and was left out; the run's `cutShort` reports it.
// Outside a run it does nothing.
void NoteContentLeftOut();

}  // namespace nsDvEngine
