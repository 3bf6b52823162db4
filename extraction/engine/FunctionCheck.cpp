// The engine's functions (shading colours, tint transforms) are checked
// before the engine loads them. MuPDF 1.21 counts a sampled function's
// samples as the int product of its outputs and its /Size entries
// (pdf-function.c, load_sample_func) and refuses more than 100 Mi of them;
// but the product wraps past that check. Wrapped below zero it becomes a
// request for some 2^64 bytes; wrapped to a small count, the table is made
// that small while the function is evaluated over the full sizes, and the
// page read crashes reading far outside it. The count is taken here in
// 64 bits, and a function that would not fit is refused as the engine
// refuses one too large.
//
// A function that fails to load (refused here, or by the engine: short
// data ends its read with an error the interpreter takes as the end of the
// whole content stream) takes down only the operator that asked for it:
// its error goes on as one the interpreter counts in the page's cookie and
// steps past, so the shading or the colour is not painted and everything
// after it is. The page run is told it left something out (PageRun.h).
//
// An inline image is the one exception: its data follows in the content
// stream, and a colour space that fails is loaded before the data is read,
// so stepping past it alone would read the picture's bytes as operators.
// Its data is read past first (InlineImages.cpp).
//
// A shading pattern is the other exception, the other way round. Stepping
// past the operator that sets it as the fill or stroke colour leaves that
// colour a pattern with nothing in it, and the interpreter sends nothing it
// paints in such a colour to the device: every later shape and glyph in it
// would be lost, text included, until the colour is set again. A pattern
// whose shading fails to load, for its function's fault or its own (no
// shading, a function or colour space that is none, an unknown shading
// type), becomes a shading that paints nothing instead: what is painted in
// it still reaches the device, its text is read as text in a plain colour,
// and only the paint itself is left out.
//
// The engine is linked with its pdf_load_function wrapped
// (extraction/CMakeLists.txt): every caller in the engine (shadings,
// separation and DeviceN tint transforms) reaches this check first. The
// engine loads the functions inside a stitching function itself, so those
// are checked here with their parent.
#include <mupdf/pdf.h>

#include <algorithm>

#include "engine/PageRun.h"

extern "C" pdf_function* __real_pdf_load_function(fz_context* ctx, pdf_obj* ref, int in, int out);
extern "C" pdf_function* __wrap_pdf_load_function(fz_context* ctx, pdf_obj* ref, int in, int out);
extern "C" fz_shade* __real_pdf_load_shading(fz_context* ctx, pdf_document* doc, pdf_obj* dict);
extern "C" fz_shade* __wrap_pdf_load_shading(fz_context* ctx, pdf_document* doc, pdf_obj* dict);

namespace {

// The engine's own limits (pdf-function.c): inputs and outputs of a function
// are clamped to this many, and a sampled function may hold this many samples.
constexpr int kEngineMaxInputs = 32;
constexpr int kEngineMaxOutputs = 32;
constexpr long long kEngineMaxSamples = 100LL << 20;
// Function types as the file gives them.
constexpr int kSampledType = 0;
constexpr int kStitchingType = 3;
// A stitching function nested deeper than this holds itself (the engine
// refuses that as a recursive function) or was made to be walked; and more
// functions than this in one tree were not made to be drawn.
constexpr int kMaxNesting = 64;
constexpr int kMaxFunctionsLookedAt = 4096;

int Clamped(int count, int most) { return std::clamp(count, 1, most); }

// The engine's output count of a function: its /Range's, else what the
// caller asks for.
int OutputsOf(fz_context* ctx, pdf_obj* dict, int out) {
    pdf_obj* range = pdf_dict_get(ctx, dict, PDF_NAME(Range));
    return pdf_is_array(ctx, range) ? Clamped(pdf_array_len(ctx, range) / 2, kEngineMaxOutputs) : out;
}

bool SamplesFit(fz_context* ctx, pdf_obj* dict, int outputs) {
    const int inputs = Clamped(pdf_array_len(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Domain))) / 2, kEngineMaxInputs);
    pdf_obj* sizes = pdf_dict_get(ctx, dict, PDF_NAME(Size));
    // Too few sizes: the engine refuses the function itself.
    if (pdf_array_len(ctx, sizes) < inputs) return true;
    long long samples = std::max(outputs, 1);
    for (int i = 0; i < inputs; ++i) {
        // A size below one counts as one, as the engine takes it.
        samples *= std::max(pdf_array_get_int(ctx, sizes, i), 1);
        if (samples > kEngineMaxSamples) return false;
    }
    return true;
}

// Whether the function, and every function it stitches, loads without its
// sample count passing the engine's bound. Plain values only: the engine's
// calls here may end in its own error, which unwinds past this frame.
bool Fits(fz_context* ctx, pdf_obj* dict, int out, int depth, int* lookedAt) {
    if (depth > kMaxNesting || ++*lookedAt > kMaxFunctionsLookedAt) return false;
    const int type = pdf_to_int(ctx, pdf_dict_get(ctx, dict, PDF_NAME(FunctionType)));
    const int outputs = OutputsOf(ctx, dict, out);
    if (type == kSampledType) return SamplesFit(ctx, dict, outputs);
    if (type != kStitchingType) return true;
    pdf_obj* parts = pdf_dict_get(ctx, dict, PDF_NAME(Functions));
    const int count = pdf_array_len(ctx, parts);
    for (int i = 0; i < count; ++i)
        if (!Fits(ctx, pdf_array_get(ctx, parts, i), outputs, depth + 1, lookedAt)) return false;
    return true;
}

pdf_function* CheckedLoad(fz_context* ctx, pdf_obj* ref, int in, int out) {
    int lookedAt = 0;
    if (!Fits(ctx, ref, out, 0, &lookedAt)) fz_throw(ctx, FZ_ERROR_SYNTAX, "sample function too large");
    return __real_pdf_load_function(ctx, ref, in, out);
}

// Whether an error of a load is the loaded thing's own. A cancel and a read
// that must wait for more of the file are the run's, and memory the system
// has no more of fails whatever comes next: those go on as they are.
bool OwnError(int code) {
    return code != FZ_ERROR_ABORT && code != FZ_ERROR_TRYLATER && code != FZ_ERROR_MEMORY;
}

// A shading the engine bounds as empty: every device (the draw device, the
// captures, the engine's own text device) paints nothing of it, while the
// shapes and glyphs it fills still reach them as clips.
fz_shade* NewShadingThatPaintsNothing(fz_context* ctx) {
    fz_shade* shade = fz_malloc_struct(ctx, fz_shade);
    FZ_INIT_STORABLE(shade, 1, fz_drop_shade_imp);
    shade->type = FZ_LINEAR;
    shade->bbox = fz_empty_rect;
    shade->matrix = fz_identity;
    shade->colorspace = fz_keep_colorspace(ctx, fz_device_gray(ctx));
    return shade;
}

}  // namespace

pdf_function* __wrap_pdf_load_function(fz_context* ctx, pdf_obj* ref, int in, int out) {
    pdf_function* volatile function = nullptr;
    fz_try(ctx) function = CheckedLoad(ctx, ref, in, out);
    fz_catch(ctx) {
        const int code = fz_caught(ctx);
        if (!OwnError(code)) fz_rethrow(ctx);
        nsDvEngine::NoteContentLeftOut();
        // The message is copied out first: the new error is written where
        // the caught one's text lies.
        char message[sizeof ctx->error.message];
        fz_strlcpy(message, fz_caught_message(ctx), sizeof message);
        fz_throw(ctx, FZ_ERROR_MINOR, "cannot load function: %s", message);
    }
    return function;
}

// The engine loads a shading pattern's shading when the pattern is set as a
// colour, and a bare shading when `sh` paints it; the pattern's dictionary
// is the one that names its pattern type. A bare shading that fails is left
// out with its operator, as before. The dictionary is looked at before the
// load: an engine call in the catch would clear the error to be rethrown.
fz_shade* __wrap_pdf_load_shading(fz_context* ctx, pdf_document* doc, pdf_obj* dict) {
    const bool pattern = pdf_dict_get(ctx, dict, PDF_NAME(PatternType)) != nullptr;
    fz_shade* volatile shade = nullptr;
    fz_try(ctx) shade = __real_pdf_load_shading(ctx, doc, dict);
    fz_catch(ctx) {
        if (!pattern || !OwnError(fz_caught(ctx))) fz_rethrow(ctx);
        nsDvEngine::NoteContentLeftOut();
        shade = NewShadingThatPaintsNothing(ctx);
    }
    return shade;
}
