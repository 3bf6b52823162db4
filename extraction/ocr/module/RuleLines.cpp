#include "RuleLines.h"

#include <leptonica/allheaders.h>

namespace nsDvOcrModule {

namespace {

// Lengths in pixels of the 288-dpi raster (4 pixels a point).
//
// Darker than mid-grey is ink, as on the engine's own binarised page.
constexpr int kInkThreshold = 128;
// A run of ink an inch long is a rule: no letter of running text is, the
// rules of a table and the lines of a form are.
constexpr int kMinRuleRun = 288;
// A rule broken by gaps this short (4 pt) is one rule: scanned tables
// often break their rules where they cross, or draw each cell's walls
// apart from the next row's.
constexpr int kMaxRuleGap = 16;
// A shorter stroke (10 pt or more) counts as a rule when both its ends come
// this close (2.5 pt) to rules across it: the wall of a cell between the
// rules above and below it. A letter, or a "|" in running text, does not
// span from one rule to the next.
constexpr int kMinWallStroke = 40;
constexpr int kWallReach = 10;
// A rule is at most 3 pt thick; ink thicker both ways is a solid area (a
// picture, a filled cell, a heavy letter) and stays whole, so that white
// text on a dark fill does not vanish with its fill.
constexpr int kMaxRuleThickness = 12;
// Ink within half a point of a solid area belongs to it: the grey seam the
// raster's smoothing leaves along its edge is no rule either.
constexpr int kSolidMargin = 2;
// The pixels of one stroke, corners included.
constexpr int kConnectivity = 8;
// Mending closes gaps up to a rule's longest one, which also spans a
// wall's reach to its rules.
constexpr int kMendSpan = kMaxRuleGap + 1;
static_assert(kWallReach <= kMaxRuleGap, "a wall's reach to its rules is mended too");

// Owns one Leptonica image.
struct sPix {
    Pix* p = nullptr;
    explicit sPix(Pix* pix) : p(pix) {}
    ~sPix() { pixDestroy(&p); }
    sPix(const sPix&) = delete;
    sPix& operator=(const sPix&) = delete;
};

// Runs of ink at least `length` long, across the page or down it.
Pix* Runs(Pix* ink, int length, bool across) {
    return pixOpenBrick(nullptr, ink, across ? length : 1, across ? 1 : length);
}

// The rules among strokes: strokes joined over short gaps into runs an
// inch long.
Pix* Rules(Pix* strokes, bool across) {
    const int bridge = kMaxRuleGap + 1;
    sPix joined(pixCloseSafeBrick(nullptr, strokes, across ? bridge : 1, across ? 1 : bridge));
    return joined.p ? Runs(joined.p, kMinRuleRun, across) : nullptr;
}

// Whether `rules` has ink in the box (clipped to the page).
bool InkIn(Pix* rules, int x, int y, int w, int h) {
    Box* box = boxCreate(x, y, w, h);
    if (!box) return false;
    l_int32 count = 0;
    const bool ok = pixCountPixelsInRect(rules, box, &count, nullptr) == 0;
    boxDestroy(&box);
    return ok && count > 0;
}

// Adds to `mask` the strokes of `strokes` (running down the page when
// `down`) whose two ends lie on `rules`, which run the other way.
bool AddWalls(Pix* mask, Pix* strokes, Pix* rules, bool down) {
    Boxa* boxes = pixConnCompBB(strokes, kConnectivity);
    if (!boxes) return false;
    const int g = kWallReach;
    for (l_int32 i = 0; i < boxaGetCount(boxes); ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h) != 0) continue;
        const bool wall = down ? InkIn(rules, x - g, y - g, w + 2 * g, 2 * g) &&
                                     InkIn(rules, x - g, y + h - g, w + 2 * g, 2 * g)
                               : InkIn(rules, x - g, y - g, 2 * g, h + 2 * g) &&
                                     InkIn(rules, x + w - g, y - g, 2 * g, h + 2 * g);
        if (wall) pixRasterop(mask, x, y, w, h, PIX_SRC | PIX_DST, strokes, x, y);
    }
    boxaDestroy(&boxes);
    return true;
}

}  // namespace

Pix* FindRuleLines(Pix* grey) {
    if (!grey || pixGetDepth(grey) != 8 || pixGetColormap(grey)) return nullptr;
    sPix ink(pixThresholdToBinary(grey, kInkThreshold));
    if (!ink.p) return nullptr;
    // The ink of solid areas, and a margin round it, is no rule.
    sPix solid(pixOpenBrick(nullptr, ink.p, kMaxRuleThickness + 1, kMaxRuleThickness + 1));
    if (!solid.p || !pixDilateBrick(solid.p, solid.p, 2 * kSolidMargin + 1, 2 * kSolidMargin + 1)) return nullptr;
    sPix thin(pixSubtract(nullptr, ink.p, solid.p));
    if (!thin.p) return nullptr;

    sPix across(Runs(thin.p, kMinWallStroke, true));
    sPix down(Runs(thin.p, kMinWallStroke, false));
    if (!across.p || !down.p) return nullptr;
    sPix rulesAcross(Rules(across.p, true));
    sPix rulesDown(Rules(down.p, false));
    if (!rulesAcross.p || !rulesDown.p) return nullptr;
    sPix mask(pixOr(nullptr, rulesAcross.p, rulesDown.p));
    if (!mask.p || !AddWalls(mask.p, down.p, rulesAcross.p, true) || !AddWalls(mask.p, across.p, rulesDown.p, false))
        return nullptr;
    Pix* rules = mask.p;
    mask.p = nullptr;
    return rules;
}

bool MendRuleLines(Pix* grey, Pix* rules) {
    if (!grey || !rules) return false;
    // Closed along each direction alone: a gap in a rule, or between a wall
    // and its rule, fills; the space between two rules does not.
    sPix down(pixCloseSafeBrick(nullptr, rules, 1, kMendSpan));
    sPix across(pixCloseSafeBrick(nullptr, rules, kMendSpan, 1));
    if (!down.p || !across.p) return false;
    sPix mended(pixOr(nullptr, down.p, across.p));
    if (!mended.p) return false;
    constexpr l_uint32 kInk = 0;
    return pixSetMasked(grey, mended.p, kInk) == 0;
}

bool OnRule(Pix* rules, int left, int top, int right, int bottom) {
    if (!rules || right <= left || bottom <= top) return false;
    return InkIn(rules, left, top, right - left, bottom - top);
}

}  // namespace nsDvOcrModule
