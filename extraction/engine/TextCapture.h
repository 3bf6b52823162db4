// The text-capture device: turns the text commands of a replay into blocks,
// lines, spans and characters. Every span keeps the command number it came
// from and whether its text is to be ignored (the stroke half of fake bold,
// invisible text); every character keeps the index of the text item that
// produced it, so that the draw capture's clipped glyphs can be matched.
//
// Spans never cross text commands, every space is a span of its own, and a
// word is a span.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include <mupdf/fitz.h>

#include "engine/EngineState.h"
#include "engine/FontLoading.h"

namespace nsDvEngine {

struct sTextChar {
    fz_rect bbox;  // points
    int c = 0;     // Unicode code point after the mapping of spaces and ligatures
    int index = 0; // item index within the text command
};

struct sTextStyle {
    fz_font* font = nullptr;  // kept
    float size = 0;
    int wmode = 0;
    int script = 0;
    int id = 0;
    double color[3] = {-2, 0, 0};  // fill colour on 0..1; -2: no colour asked
    fz_matrix matrix = fz_identity;
    bool hasMatrix = false;
    int first = 0;
};

struct sTextSpan {
    fz_rect bbox = fz_empty_rect;
    std::vector<sTextChar> chars;
    sTextStyle* style = nullptr;
    int seq = -1;
    int cmd = -1;
    int ignore = 0;
    fz_matrix matrix = fz_identity;
};

struct sTextLine {
    fz_rect bbox = fz_empty_rect;
    std::vector<sTextSpan> spans;
};

struct sTextBlock {
    fz_rect bbox = fz_empty_rect;
    std::vector<sTextLine> lines;
};

class CTextCapturePage {
public:
    explicit CTextCapturePage(fz_context* ctx);
    ~CTextCapturePage();
    CTextCapturePage(const CTextCapturePage&) = delete;
    CTextCapturePage& operator=(const CTextCapturePage&) = delete;

    fz_rect mediabox = fz_empty_rect;
    std::vector<sTextBlock> blocks;
    std::list<sTextStyle> styles;  // the sheet; new styles go to the front
    int nextStyleId = 0;
    fz_context* ctx;
};

// The forward pen gap (points) past which two glyphs of one line stand in
// two words.
// A fifth of the size is the rule; a font whose own space is narrow (Times
// and its clones: a quarter em) gets a share of that space instead, because
// tightly justified text shrinks its word gaps below a fifth of the size
// while kerning inside a word stays far smaller than half a space.
float WordGapThreshold(const sFontRecord* font, float size);

// The letter spacing a run of glyphs shows: its narrowest gap between two
// letters (`narrowest`, over `gaps` such gaps) when that is spacing at all,
// else 0. Only what a gap holds beyond the spacing can be a word space.
float LetterSpacing(float narrowest, size_t gaps, float size);

// A device that adds the text of the replay to page. fonts (may be null)
// tells which fonts had Unicode values guessed from glyph names.
fz_device* NewTextCaptureDevice(fz_context* ctx, CTextCapturePage* page, const sDocFontState* fonts);

}  // namespace nsDvEngine
