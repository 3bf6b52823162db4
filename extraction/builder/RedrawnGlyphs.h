// Text a PDF paints twice at nearly one place, each copy clipped to a band
// of the line (the upper part of the letters in one pass, the lower part in
// the next, as some report generators draw table rows): every glyph is
// drawn twice, but the clipping keeps a different share of the glyphs in
// each copy, so neither copy holds the whole word ("Kruer" with the "g"
// kept only by the second pass, "19" with the second pass's ".").
#pragma once

#include <functional>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsDvBuilder {

class CFlowOrder;

// A glyph of a span as the capture drew it: kept, or cut away by a clip.
struct sDrawnGlyph {
    wchar_t c = 0;
    nsPDFData::CLayout box;
    bool clipped = false;
};

// Whether two glyph boxes stand at nearly one place: they overlap by more
// than seven tenths of the smaller one each way.
bool SameGlyphPlace(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);

// A glyph of `word` (its span's glyphs, clipped ones included, are
// `glyphs`) drawn again at nearly the place of a glyph of an earlier word of
// the page is one glyph with it. When more than half of the word's glyphs
// are, or more than half of the earlier word's, the word is another copy of
// that word: its kept glyphs that the earlier word lacks go into the
// earlier word where the copy's own order puts them (between the glyphs
// they stand between in the copy), and an earlier word next in its line
// that the copy shows as the same word joins it (the earlier copy was set
// apart there by spacing the copy fills). What both copies show stays
// once: the word loses every glyph an earlier line already has at its
// place (as RemoveDuplicatedGlyphsInPage, from the same flows).
// `absorbed(gone, into)` is told of an earlier word that joined another
// (taken out of its line already) and must dispose of it. The earlier words
// are looked for among the flows near the word, at most `maxFlows` of them,
// and in `current`, the line being built.
// Returns whether the word lost any glyph; it may be left empty.
bool SettleRedrawnGlyphs(nsPDFData::CTextPage* page, nsPDFData::CTextLine* current, CFlowOrder& order,
                         nsPDFData::CTextWord* word, const std::vector<sDrawnGlyph>& glyphs, size_t maxFlows,
                         const std::function<void(nsPDFData::CTextWord* gone, nsPDFData::CTextWord* into)>& absorbed);

}  // namespace nsDvBuilder
