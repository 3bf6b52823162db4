// What font loading adds to the engine: the name under which the document
// declares each font (its BaseFont, subset prefix kept, at most 31 bytes) and
// Unicode values guessed from glyph names that are not standard names.
//
// The engine's own font loader does the work; before a page is recorded we
// load every simple font of its resources through the engine (which caches
// the font description the interpreter then reuses) and fill the codes the
// engine left without a Unicode value by our glyph-name rules.
#pragma once

#include <map>
#include <string>

#include <mupdf/fitz.h>

namespace nsDvEngine {

struct sFontRecord {
    char docName[32] = {0};  // BaseFont as the PDF gives it, cut to 31 bytes
    int guessed = 0;         // 1: some code got its Unicode value by guessing
    int embedded = 1;        // 0: the PDF carries no font file; the engine drew with a stand-in
    // For a font without a file: the ascender and descender (per em) of the
    // font the PDF names, from its descriptor or the standard fonts' metrics.
    bool ownExtent = false;  // ascent and descent below are known
    float ascent = 1.0f;
    float descent = 0.0f;
    // The advance of the font's own space character per em. A simple font
    // that does not say (no code maps to a space, or its width is not given)
    // gets the narrowest common text space; other fonts 0.
    float spaceAdvance = 0.0f;
};

// Ascender and descender per em of a font the PDF names without a file:
// from its descriptor, or for a standard font its published metrics; false
// when neither says.
bool NamedFontExtent(const char* baseFont, float descriptorAscent, float descriptorDescent, float& ascent,
                     float& descent);

// The Unicode character of a code of the Zapf Dingbats font in its own
// encoding; 0 for a code that encoding leaves empty.
int ZapfDingbatsUnicode(int code);

// True when a text matrix draws its glyphs slanted forward as an oblique face
// leans (the vertical axis tilted towards the line's direction): text set
// upright in its font and skewed by the page is shown italic.
bool DrawnSlanted(const fz_matrix& m);

// The glyph-name style of one open document and what we know of its fonts.
struct sDocFontState {
    int bCheck = 0;  // the glyph-name style has been examined
    int hex = 0;     // two- and three-character names read as hexadecimal
    std::map<const fz_font*, sFontRecord> fonts;

    void reset() {
        bCheck = 0;
        hex = 0;
        fonts.clear();
    }
    const sFontRecord* find(const fz_font* f) const {
        auto it = fonts.find(f);
        return it == fonts.end() ? nullptr : &it->second;
    }
};

// The Unicode value of one glyph name that the glyph list does not know,
// by the document's style (examining `names`, the 256 names of the font's
// encoding, when the style has not been examined yet). 0: no value.
int GuessUnicodeFromGlyphName(sDocFontState& state, const char* name, const char* const* names);

// Fills a 256-entry table from the encoding's glyph names: a missing name
// gives a space, a listed name its list value, otherwise the guess. Returns
// whether any value was guessed.
bool FillSimpleFontUnicode(sDocFontState& state, const char* const* names, int* table);

// Loads the fonts of the page's resources (and of its forms and patterns),
// records their document names and patches guessed Unicode values into the
// engine's font descriptions. Never throws; a font that fails is left alone.
void PrepareDocumentFonts(fz_context* ctx, fz_document* doc, fz_page* page, sDocFontState& state);

}  // namespace nsDvEngine
