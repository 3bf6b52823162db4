#include "RuleLines.h"
#include "OwnedPix.h"

#include <vector>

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
static_assert(kWallReach <= kMaxRuleGap, "a wall's reach to its rules is mended too");

// The runs of ink along each row of `ink` that reach `minLength` pixels,
// gaps of up to `maxGap` pixels inside a run counted as ink (and filled).
// One pass over the image: Leptonica's openings with a brick an inch long
// cost a tenth of a second a page.
Pix* RowRuns(Pix* ink, int minLength, int maxGap) {
    const l_int32 w = pixGetWidth(ink), h = pixGetHeight(ink), wpl = pixGetWpl(ink);
    Pix* out = pixCreateTemplate(ink);
    if (!out) return nullptr;
    const l_uint32* in = pixGetData(ink);
    l_uint32* data = pixGetData(out);
    for (l_int32 y = 0; y < h; ++y) {
        const l_uint32* line = in + y * wpl;
        l_uint32* outLine = data + y * wpl;
        l_int32 start = -1, last = -1;
        auto close = [&] {
            if (start >= 0 && last - start + 1 >= minLength)
                for (l_int32 x = start; x <= last; ++x) SET_DATA_BIT(outLine, x);
            start = -1;
        };
        for (l_int32 word = 0; word < wpl; ++word) {
            const l_uint32 bits = line[word];
            const l_int32 x0 = word * 32;
            if (!bits) {
                if (start >= 0 && x0 + 31 - last > maxGap) close();
                continue;
            }
            for (l_int32 x = x0; x < x0 + 32 && x < w; ++x) {
                if (!(bits & (0x80000000u >> (x - x0)))) continue;
                if (start >= 0 && x - last - 1 > maxGap) close();
                if (start < 0) start = x;
                last = x;
            }
        }
        close();
    }
    return out;
}

// The same down each column.
Pix* ColumnRuns(Pix* ink, int minLength, int maxGap) {
    const l_int32 w = pixGetWidth(ink), h = pixGetHeight(ink), wpl = pixGetWpl(ink);
    Pix* out = pixCreateTemplate(ink);
    if (!out) return nullptr;
    const l_uint32* in = pixGetData(ink);
    l_uint32* data = pixGetData(out);
    std::vector<l_int32> start(size_t(w), -1), last(size_t(w), -1);
    std::vector<l_int32> open(size_t(wpl), 0);  // runs under way in the columns of each word
    auto close = [&](l_int32 x) {
        if (last[x] - start[x] + 1 >= minLength)
            for (l_int32 y = start[x]; y <= last[x]; ++y) SET_DATA_BIT(data + y * wpl, x);
        start[x] = -1;
        --open[x / 32];
    };
    for (l_int32 y = 0; y < h; ++y) {
        const l_uint32* line = in + y * wpl;
        for (l_int32 word = 0; word < wpl; ++word) {
            const l_uint32 bits = line[word];
            if (!bits && !open[word]) continue;
            const l_int32 x0 = word * 32;
            for (l_int32 x = x0; x < x0 + 32 && x < w; ++x) {
                const bool inked = bits & (0x80000000u >> (x - x0));
                if (start[x] >= 0 && y - last[x] - (inked ? 1 : 0) > maxGap) close(x);
                if (!inked) continue;
                if (start[x] < 0) {
                    start[x] = y;
                    ++open[word];
                }
                last[x] = y;
            }
        }
    }
    for (l_int32 x = 0; x < w; ++x)
        if (start[x] >= 0) close(x);
    return out;
}

// Runs of ink at least `length` long (gaps up to `maxGap` bridged), across
// the page or down it.
Pix* Runs(Pix* ink, int length, int maxGap, bool across) {
    return across ? RowRuns(ink, length, maxGap) : ColumnRuns(ink, length, maxGap);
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
    sPix solid(pixOpenCompBrickDwa(nullptr, ink.p, kMaxRuleThickness + 1, kMaxRuleThickness + 1));
    if (!solid.p || !pixDilateCompBrickDwa(solid.p, solid.p, 2 * kSolidMargin + 1, 2 * kSolidMargin + 1))
        return nullptr;
    sPix thin(pixSubtract(nullptr, ink.p, solid.p));
    if (!thin.p) return nullptr;

    sPix across(Runs(thin.p, kMinWallStroke, 0, true));
    sPix down(Runs(thin.p, kMinWallStroke, 0, false));
    if (!across.p || !down.p) return nullptr;
    sPix rulesAcross(Runs(across.p, kMinRuleRun, kMaxRuleGap, true));
    sPix rulesDown(Runs(down.p, kMinRuleRun, kMaxRuleGap, false));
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
    sPix down(Runs(rules, 1, kMaxRuleGap, false));
    sPix across(Runs(rules, 1, kMaxRuleGap, true));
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
