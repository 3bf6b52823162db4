// An inline image's data lies in the content stream between its `ID` and
// the `EI` that closes it, and nothing but reading it tells where it ends:
// the engine decodes the picture's samples through its filters, then looks
// for the `EI`. A picture the engine refuses (a colour space or tint
// transform that fails, a size or depth past its bounds, filter parameters
// it cannot decode with) fails before its data is read. The interpreter
// steps past the lesser of those errors and reads the picture's bytes as
// operators, and the others end the content stream that holds the picture:
// every later word of the page, or of the form that draws it, is lost.
//
// Here a picture that fails for a fault of its own is left out, and its
// data is read past as the engine reads a good picture's: when the
// dictionary tells how many bytes its samples take (its size, depth and
// the components of its colour space, which the space's kind tells even
// when the space fails), that many are decoded through its filters, which
// end where the encoded data ends whatever its length; then the `EI` is
// looked for by the engine's own rule. When the dictionary cannot tell (a
// size or depth the engine refuses, a colour space of no kind it knows,
// JPEG 2000 data, which the engine does not decode inline) the `EI` is
// looked for from the data's start. The error then goes on as one the
// interpreter steps past, and the content after the `EI` is read as ever.
// The page run is told it left something out (PageRun.h).
//
// A cancel, a read that must wait for more of the file and memory the
// system has no more of go on as the engine threw them. A picture that
// loads is not touched, whatever its data holds.
//
// The engine is linked with pdf_load_inline_image wrapped
// (extraction/CMakeLists.txt): the interpreter's call reaches the wrap
// below, which calls the engine's own.
#include <mupdf/pdf.h>

#include <cstddef>
#include <cstdint>

#include "engine/PageRun.h"

extern "C" fz_image* __real_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict,
                                                  fz_stream* file);
extern "C" fz_image* __wrap_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict,
                                                  fz_stream* file);

namespace {

// The engine's bounds of a picture (pdf-image.c): the samples of a side,
// and the bits of one colour component; a depth of none is taken as 8.
constexpr int kEngineMostSide = 1 << 16;
constexpr int kEngineMostDepth = 16;
constexpr int kEngineDefaultDepth = 8;
// The engine's most colour components of a space (FZ_MAX_COLORS).
constexpr int kEngineMostComponents = FZ_MAX_COLORS;
// The components a space of each kind has.
constexpr int kGray = 1;
constexpr int kRgb = 3;
constexpr int kCmyk = 4;
// A pattern space names the space it draws in; one that names a pattern
// space names no space a picture has.
constexpr int kMostPatternNesting = 1;
// Inline pictures are small ones, for which a separate object would cost
// more than the picture. A dictionary that tells more sample bytes than
// this is not believed of data a content stream holds: the bytes to its
// end would be decoded for nothing, or swallowed whole if unfiltered. Its
// `EI` is looked for from the data's start.
constexpr uint64_t kMostSampleBytesReadPast = 64u << 20;

// Whether an error of a load is the picture's own. A cancel and a read
// that must wait for more of the file are the run's, and memory the system
// has no more of fails whatever comes next.
bool OwnError(int code) {
    return code != FZ_ERROR_ABORT && code != FZ_ERROR_TRYLATER && code != FZ_ERROR_MEMORY;
}

// The components of a colour space given as an array whose first element,
// `family`, names its kind, as the engine loads it; 0 for a kind it does not
// know.
int ComponentsOfKind(fz_context* ctx, pdf_obj* family, pdf_obj* space, int patternNesting);

// The components of the colour space `space`, by its kind alone.
int ComponentsOf(fz_context* ctx, pdf_obj* space, int patternNesting) {
    if (pdf_is_name(ctx, space)) {
        // The engine takes a bare name for a device space, or a pattern's,
        // drawn in gray; it knows no other.
        const auto is = [ctx, space](pdf_obj* name) { return pdf_name_eq(ctx, space, name); };
        if (is(PDF_NAME(G)) || is(PDF_NAME(DeviceGray)) || is(PDF_NAME(Pattern))) return kGray;
        if (is(PDF_NAME(RGB)) || is(PDF_NAME(DeviceRGB))) return kRgb;
        if (is(PDF_NAME(CMYK)) || is(PDF_NAME(DeviceCMYK))) return kCmyk;
        return 0;
    }
    if (pdf_is_array(ctx, space)) return ComponentsOfKind(ctx, pdf_array_get(ctx, space, 0), space, patternNesting);
    // A bare ICC profile, as the engine takes one.
    if (pdf_is_dict(ctx, space)) {
        const int n = pdf_dict_get_int(ctx, space, PDF_NAME(N));
        return n == kGray || n == kRgb || n == kCmyk ? n : 0;
    }
    return 0;
}

int ComponentsOfKind(fz_context* ctx, pdf_obj* family, pdf_obj* space, int patternNesting) {
    if (!pdf_is_name(ctx, family)) return 0;
    const auto is = [ctx, family](pdf_obj* name) { return pdf_name_eq(ctx, family, name); };
    if (is(PDF_NAME(G)) || is(PDF_NAME(DeviceGray)) || is(PDF_NAME(CalGray))) return kGray;
    if (is(PDF_NAME(RGB)) || is(PDF_NAME(DeviceRGB)) || is(PDF_NAME(CalRGB)) || is(PDF_NAME(Lab))) return kRgb;
    if (is(PDF_NAME(CMYK)) || is(PDF_NAME(DeviceCMYK)) || is(PDF_NAME(CalCMYK))) return kCmyk;
    // A picture's samples index a table, or are one tint.
    if (is(PDF_NAME(Indexed)) || is(PDF_NAME(I)) || is(PDF_NAME(Separation))) return kGray;
    if (is(PDF_NAME(DeviceN))) {
        const int n = pdf_array_len(ctx, pdf_array_get(ctx, space, 1));
        return n > 0 && n <= kEngineMostComponents ? n : 0;
    }
    if (is(PDF_NAME(ICCBased))) return ComponentsOf(ctx, pdf_array_get(ctx, space, 1), patternNesting);
    if (is(PDF_NAME(Pattern))) {
        pdf_obj* drawnIn = pdf_array_get(ctx, space, 1);
        if (!drawnIn) return kGray;
        return patternNesting < kMostPatternNesting ? ComponentsOf(ctx, drawnIn, patternNesting + 1) : 0;
    }
    return 0;
}

bool NamesJpx(fz_context* ctx, pdf_obj* filters) {
    if (pdf_name_eq(ctx, filters, PDF_NAME(JPXDecode))) return true;
    const int count = pdf_array_len(ctx, filters);
    for (int i = 0; i < count; ++i)
        if (pdf_name_eq(ctx, pdf_array_get(ctx, filters, i), PDF_NAME(JPXDecode))) return true;
    return false;
}

// The bytes the picture's samples take as the engine reads them from the
// content stream, or 0 when its dictionary does not tell. The colour space
// is looked up among the resources first, as the engine does for inline
// images.
uint64_t SampleBytes(fz_context* ctx, pdf_obj* rdb, pdf_obj* dict) {
    if (NamesJpx(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Filter))) || NamesJpx(ctx, pdf_dict_get(ctx, dict, PDF_NAME(F))))
        return 0;
    const int width = pdf_to_int(ctx, pdf_dict_geta(ctx, dict, PDF_NAME(Width), PDF_NAME(W)));
    const int height = pdf_to_int(ctx, pdf_dict_geta(ctx, dict, PDF_NAME(Height), PDF_NAME(H)));
    int depth = pdf_to_int(ctx, pdf_dict_geta(ctx, dict, PDF_NAME(BitsPerComponent), PDF_NAME(BPC)));
    if (depth == 0) depth = kEngineDefaultDepth;
    int components = kGray;
    if (pdf_to_bool(ctx, pdf_dict_geta(ctx, dict, PDF_NAME(ImageMask), PDF_NAME(IM)))) {
        depth = 1;
    } else if (pdf_obj* space = pdf_dict_geta(ctx, dict, PDF_NAME(ColorSpace), PDF_NAME(CS))) {
        if (pdf_is_name(ctx, space))
            if (pdf_obj* named = pdf_dict_get(ctx, pdf_dict_get(ctx, rdb, PDF_NAME(ColorSpace)), space)) space = named;
        components = ComponentsOf(ctx, space, 0);
    }
    if (width <= 0 || width > kEngineMostSide || height <= 0 || height > kEngineMostSide || depth <= 0 ||
        depth > kEngineMostDepth || components <= 0)
        return 0;
    const uint64_t stride = (static_cast<uint64_t>(width) * static_cast<uint64_t>(components * depth) + 7) / 8;
    const uint64_t bytes = stride * static_cast<uint64_t>(height);
    return bytes <= kMostSampleBytesReadPast ? bytes : 0;
}

// Decodes `bytes` of the picture's samples from `file` through its filters
// and drops them, as the engine reads a good picture's. The filters' own
// errors end the decoding where they stand.
void DecodePast(fz_context* ctx, pdf_document* doc, pdf_obj* dict, fz_stream* file, uint64_t bytes) {
    fz_stream* volatile samples = nullptr;
    fz_try(ctx) {
        samples = pdf_open_inline_stream(ctx, doc, dict, static_cast<int>(bytes), file, nullptr);
        fz_skip(ctx, samples, static_cast<size_t>(bytes));
    }
    fz_always(ctx) fz_drop_stream(ctx, samples);
    fz_catch(ctx) fz_rethrow(ctx);
}

// Reads `file` past the `EI` that ends the picture's data, by the engine's
// rule (parse_inline_image): the keyword followed by white space, any
// control byte, `<`, `/` or the end of the stream. Without one, the stream
// is read to its end.
void ReadPastEndOfImage(fz_context* ctx, fz_stream* file) {
    int c = fz_read_byte(ctx, file);
    while (c != EOF) {
        if (c != 'E') {
            c = fz_read_byte(ctx, file);
            continue;
        }
        c = fz_read_byte(ctx, file);
        if (c != 'I') continue;
        const int next = fz_peek_byte(ctx, file);
        if (next <= ' ' || next == '<' || next == '/') return;
        c = fz_read_byte(ctx, file);
    }
}

// Reads `file` past the data of the picture that failed. `untouched`: the
// engine failed before reading any of it.
void ReadPastData(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict, fz_stream* file, bool untouched) {
    if (untouched) {
        fz_try(ctx) {
            const uint64_t bytes = SampleBytes(ctx, rdb, dict);
            if (bytes > 0) DecodePast(ctx, doc, dict, file, bytes);
        }
        fz_catch(ctx) {
            // Filters the engine cannot open for this picture refuse before
            // reading: the `EI` is looked for from wherever the data stands.
            if (!OwnError(fz_caught(ctx))) fz_rethrow(ctx);
        }
    }
    ReadPastEndOfImage(ctx, file);
}

}  // namespace

fz_image* __wrap_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict,
                                       fz_stream* file) {
    const int64_t start = fz_tell(ctx, file);
    fz_image* volatile image = nullptr;
    volatile bool failed = false;
    char message[sizeof ctx->error.message];
    fz_try(ctx) image = __real_pdf_load_inline_image(ctx, doc, rdb, dict, file);
    fz_catch(ctx) {
        if (!OwnError(fz_caught(ctx))) fz_rethrow(ctx);
        // The message is copied out first: a later error is written where
        // the caught one's text lies.
        fz_strlcpy(message, fz_caught_message(ctx), sizeof message);
        failed = true;
    }
    if (!failed) return image;
    nsDvEngine::NoteContentLeftOut();
    ReadPastData(ctx, doc, rdb, dict, file, fz_tell(ctx, file) == start);
    fz_throw(ctx, FZ_ERROR_MINOR, "cannot load inline image: %s", message);
}
