// The ruling lines of a page raster. The engine reads the walls of a ruled
// table as "|" and runs the cells of a row together through them when they
// are broken (many printed forms draw each cell's walls apart from the
// rules, and scans break rules where they cross): its own line finder takes
// only whole rules out of what it reads. So the rules are found here, their
// gaps mended, and a "|" the engine still reads on one is dropped.
#pragma once

struct Pix;

namespace nsDvOcrModule {

// A 1-bit mask of the ruling lines of the 8-bit grey raster `grey`
// (288 dpi): thin horizontal and vertical runs of ink an inch long, also
// when broken by short gaps, and the shorter walls between two of them.
// Letters, a "|" in running text, solid areas and pictures are no rules.
// Null when the raster is not 8-bit or Leptonica fails.
Pix* FindRuleLines(Pix* grey);

// Paints ink over the short gaps of the rules of `rules` in `grey`, so that
// the engine finds them whole. False when Leptonica fails (the raster may
// then be partly mended).
bool MendRuleLines(Pix* grey, Pix* rules);

// Whether `rules` has a rule in the pixel box (left, top, right, bottom
// exclusive).
bool OnRule(Pix* rules, int left, int top, int right, int bottom);

}  // namespace nsDvOcrModule
