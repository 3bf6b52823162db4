#include "analysis/graphics/TextAttrGraphics.h"

#include <algorithm>
#include <cmath>

#include "Common/BoxIndex.h"
#include "Common/RectHelper.h"
#include "Common/WorkCancel.h"
#include "analysis/Comparators.h"

using namespace nsPDFData;

namespace {

// Candidates a loop takes between two looks at the job's cancel: a look is
// cheap, but a page of 400,000 strokes needs none per stroke.
constexpr size_t kCancelStride = 1024;

// What a region found by position must add to a strict "within d points"
// test to hold every box the test accepts, whatever the rounding of the
// single-precision differences: a millionth of the value and a little.
constexpr float kRelativeSlack = 1e-6f;
constexpr float kAbsoluteSlack = 1e-5f;

// The distance within which a vertical line counts as standing at a
// segment's end, and how far above or below its ends it still counts.
constexpr float kEndDistance = 3.0f;

inline float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
inline float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }

float Slack(float v) { return std::fabs(v) * kRelativeSlack + kAbsoluteSlack; }

bool TimeToLook(size_t i) { return i % kCancelStride == kCancelStride - 1; }

// Children of a container that are containers themselves; anything else
// (a stray word) is passed over.
inline CTextLine* AsContainer(CTextBase* node) { return dynamic_cast<CTextLine*>(node); }

bool StraightStrokedSegment(const CLineObject* s)
{
    return s && !s->m_bCurve && s->m_bStroke && s->m_strokeColor.a != 0.0;
}

// ---- vertical lines at a segment's ends --------------------------------

// The part of the crossing test that looks at the other graphic alone: a
// stroked straight line, steeper than 80 degrees and taller than 3 points.
const CLineObject* UprightLine(const CGraphicsLine* v)
{
    if (!v || v->m_bFill || v->m_vecLineObjects.size() != 1)
        return nullptr;
    const CLineObject* p = v->m_vecLineObjects[0];
    if (!StraightStrokedSegment(p) || !(p->m_strokeColor.a > 0.0))
        return nullptr;
    const CLayout& pl = p->m_layout;
    if (!(pl.siz.sy > 3.0f) || !(pl.siz.sy > pl.siz.sx))
        return nullptr;
    float slope = std::atan(static_cast<float>(static_cast<double>(pl.siz.sy) / pl.siz.sx)) * 180.0f;
    double degrees = slope / 3.14159265359;
    if (!(degrees > 80.0 && degrees < 100.0))
        return nullptr;
    return p;
}

// The part that looks at both: the segment's top lies along the upright
// line and one of its ends beside it.
bool StandsAtAnEnd(const CLayout& pl, const CLayout& s)
{
    if (!(s.pos.y > pl.pos.y - kEndDistance && s.pos.y < pl.pos.y + pl.siz.sy + kEndDistance))
        return false;
    return std::fabs(pl.pos.x - s.pos.x) < kEndDistance || std::fabs(pl.pos.x - Right(s)) < kEndDistance;
}

// The upright lines of a page by position, so that each segment asks only
// for those near its two ends instead of every graphic of the page.
class CUprightLines {
public:
    explicit CUprightLines(const std::vector<CGraphicsLine*>& graphics)
    {
        std::vector<nsCommon::SRegion> regions;
        for (const CGraphicsLine* v : graphics) {
            const CLineObject* p = UprightLine(v);
            if (!p)
                continue;
            const CLayout& pl = p->m_layout;
            m_lines.push_back(&pl);
            // The same sums as the test, so the region holds what it accepts.
            regions.push_back({pl.pos.x, pl.pos.y - kEndDistance, pl.pos.x, pl.pos.y + pl.siz.sy + kEndDistance});
        }
        m_index.Build(regions);
    }

    bool AtAnEnd(const CLineObject* segment) const
    {
        if (!segment || m_lines.empty())
            return false;
        const CLayout& s = segment->m_layout;
        auto accepts = [&](uint32_t i) { return !StandsAtAnEnd(*m_lines[i], s); };
        for (float end : {s.pos.x, Right(s)}) {
            const float reach = kEndDistance + Slack(end);
            if (!m_index.ForEach({end - reach, s.pos.y, end + reach, s.pos.y}, accepts))
                return true;
        }
        return false;
    }

private:
    std::vector<const CLayout*> m_lines;
    nsCommon::CBoxIndex m_index;
};

// ---- underline and strike-through ------------------------------------

// A text line takes the rule unless the rule lies in its top fifth, starts
// more than 3 points left of it or ends more than 6 points beyond it.
bool LineTakesRule(const CLayout& l, const CLayout& s)
{
    return !(l.pos.y + 0.2f * l.siz.sy > s.pos.y || l.pos.x > s.pos.x + 3.0f || Right(s) - 6.0f > Right(l));
}

// The rule seg (box s) against one word the scan reached.
bool MarkRule(const CLineObject* seg, const CLayout& s, CTextBase* wnode)
{
    const CLayout& w = wnode->m_layout;
    if (!(s.pos.y > w.pos.y))
        return false;
    CTextWord* word = dynamic_cast<CTextWord*>(wnode);
    if (!word)
        return false;
    CLayout x = CommonRect(w, s);
    if (!(static_cast<double>(x.siz.sx) > 0.6 * static_cast<double>(w.siz.sx)))
        return false;
    float m = static_cast<float>(static_cast<double>(w.pos.y) + 0.6 * static_cast<double>(w.siz.sy));
    CFont& font = word->m_font;
    if (m > s.pos.y) {
        if (font.m_bStrike) {
            font.m_iStrikeType = 2;
        } else {
            font.m_bStrike = true;
            font.m_iStrikeType = 1;
        }
        return true;
    }
    if (Bottom(w) + 2.0f > s.pos.y) {
        if (font.m_bUnderline) {
            font.m_iUnderlineType = 2;
        } else {
            font.m_bUnderline = true;
            font.m_iUnderlineType = seg->m_iDashType != 0 ? 3 : 1;
        }
        font.m_underlineColor = seg->m_strokeColor;
        return true;
    }
    return false;
}

// The scan of the whole text for one rule, for pages the word places below
// cannot stand for.
bool ScanForRule(const CLineObject* seg, CTextPage* page)
{
    const CLayout& s = seg->m_layout;
    bool used = false;
    for (CTextBase* fnode : page->m_lstTextFlows) {
        const CLayout& f = fnode->m_layout;
        if (s.pos.y > Bottom(f) + 2.0f)
            continue;
        if (f.pos.y > s.pos.y)
            break;
        CTextLine* flow = AsContainer(fnode);
        if (!flow)
            continue;
        for (CTextBase* bnode : flow->m_lstTextLines) {
            const CLayout& b = bnode->m_layout;
            if (s.pos.x > Right(b))
                continue;
            if (b.pos.x > Right(s))
                break;
            CTextLine* block = AsContainer(bnode);
            if (!block)
                continue;
            for (CTextBase* lnode : block->m_lstTextLines) {
                const CLayout& l = lnode->m_layout;
                if (s.pos.y > Bottom(l) + 2.0f)
                    continue;
                if (l.pos.y > s.pos.y)
                    break;
                if (!LineTakesRule(l, s))
                    continue;
                CTextLine* line = AsContainer(lnode);
                if (!line)
                    continue;
                for (CTextBase* wnode : line->m_lstTextWords) {
                    const CLayout& w = wnode->m_layout;
                    if (s.pos.x > Right(w))
                        continue;
                    if (w.pos.x > Right(s))
                        break;
                    used = MarkRule(seg, s, wnode) || used;
                }
            }
        }
    }
    return used;
}

// ---- highlights -------------------------------------------------------

// A text line takes the rectangle when they share 70 % of the taller's
// height and the rectangle starts at most 3 points left of the line and
// ends at most 6 points beyond it.
bool LineTakesRectangle(const CLayout& l, const CLayout& r)
{
    CLayout x = CommonRect(l, r);
    double taller = std::max(r.siz.sy, l.siz.sy);
    return !(0.7 * taller > static_cast<double>(x.siz.sy) || l.pos.x > r.pos.x + 3.0f || Right(r) - 6.0f > Right(l));
}

// The filled rectangle g (box r) against one word the scan reached.
bool MarkRectangle(const CGraphicsLine* g, const CLayout& r, CTextBase* wnode)
{
    const CLayout& w = wnode->m_layout;
    CTextWord* word = dynamic_cast<CTextWord*>(wnode);
    if (!word)
        return false;
    CLayout y = CommonRect(w, r);
    const CColor& c = g->m_fillColor;
    bool dark = c.r < 240.0 || c.g < 240.0 || c.b < 240.0;
    if (static_cast<double>(y.siz.sx) > 0.8 * static_cast<double>(w.siz.sx) && dark &&
        static_cast<double>(w.siz.sy) > 0.8 * static_cast<double>(r.siz.sy)) {
        word->m_bHighlight = true;
        word->m_highlightColor = c;
        return true;
    }
    return false;
}

bool ScanForRectangle(const CGraphicsLine* g, CTextPage* page)
{
    const CLayout& r = g->m_layout;
    bool used = false;
    for (CTextBase* fnode : page->m_lstTextFlows) {
        const CLayout& f = fnode->m_layout;
        if (r.pos.y > f.pos.y + 0.5f * f.siz.sy)
            continue;
        if (f.pos.y > Bottom(r))
            break;
        CTextLine* flow = AsContainer(fnode);
        if (!flow)
            continue;
        for (CTextBase* bnode : flow->m_lstTextLines) {
            const CLayout& b = bnode->m_layout;
            if (r.pos.x > Right(b))
                continue;
            if (b.pos.x > Right(r))
                break;
            CTextLine* block = AsContainer(bnode);
            if (!block)
                continue;
            for (CTextBase* lnode : block->m_lstTextLines) {
                const CLayout& l = lnode->m_layout;
                if (r.pos.y > l.pos.y + 0.5f * l.siz.sy)
                    continue;
                if (l.pos.y > Bottom(r))
                    break;
                if (!LineTakesRectangle(l, r))
                    continue;
                CTextLine* line = AsContainer(lnode);
                if (!line)
                    continue;
                for (CTextBase* wnode : line->m_lstTextWords) {
                    const CLayout& w = wnode->m_layout;
                    if (r.pos.x > Right(w))
                        continue;
                    if (w.pos.x > Right(r))
                        break;
                    used = MarkRectangle(g, r, wnode) || used;
                }
            }
        }
    }
    return used;
}

// ---- the words by position ------------------------------------------

// One word of the page with what the scan above knows on reaching it: its
// flow, block and line, and at each level the largest top (flows, lines) or
// left edge (blocks, words) met so far in that list, itself included. The
// scan stops a list at the first node past the graphic, and a node past it
// is never one it passes over first (on boxes of no negative size), so it
// reaches the word exactly when none of those largest values is past the
// graphic. Which words a graphic marks does not depend on the order in
// which it marks them: a word's marks follow from the graphics before.
struct sWordPlace {
    CTextBase* word = nullptr;
    const CLayout* flow = nullptr;
    const CLayout* block = nullptr;
    const CLayout* line = nullptr;
    float flowTop = 0, blockLeft = 0, lineTop = 0, wordLeft = 0;
};

bool Proper(const CLayout& b)
{
    return std::isfinite(b.pos.x) && std::isfinite(b.pos.y) && std::isfinite(b.siz.sx) &&
           std::isfinite(b.siz.sy) && b.siz.sx >= 0.0f && b.siz.sy >= 0.0f;
}

// A graphic's box for which the reformulated stops hold: one of no negative
// size (a box with a coordinate that is not a number stops nothing in
// either form).
bool ProperGraphic(const CLayout& b) { return !(b.siz.sx < 0.0f) && !(b.siz.sy < 0.0f); }

class CWordPlaces {
public:
    // False (and the places empty) when some box of the text is not a
    // proper box: the scan then answers for the page.
    bool Gather(CTextPage* page)
    {
        m_places.clear();
        float flowTop = -INFINITY;
        for (CTextBase* fnode : page->m_lstTextFlows) {
            if (!fnode || !Proper(fnode->m_layout))
                return Fail();
            flowTop = std::max(flowTop, fnode->m_layout.pos.y);
            CTextLine* flow = AsContainer(fnode);
            if (flow && !GatherFlow(flow, flowTop))
                return Fail();
        }
        return true;
    }

    const std::vector<sWordPlace>& Places() const { return m_places; }

private:
    bool Fail()
    {
        m_places.clear();
        return false;
    }

    bool GatherFlow(CTextLine* flow, float flowTop)
    {
        float blockLeft = -INFINITY;
        for (CTextBase* bnode : flow->m_lstTextLines) {
            if (!bnode || !Proper(bnode->m_layout))
                return false;
            blockLeft = std::max(blockLeft, bnode->m_layout.pos.x);
            CTextLine* block = AsContainer(bnode);
            if (!block)
                continue;
            float lineTop = -INFINITY;
            for (CTextBase* lnode : block->m_lstTextLines) {
                if (!lnode || !Proper(lnode->m_layout))
                    return false;
                lineTop = std::max(lineTop, lnode->m_layout.pos.y);
                CTextLine* line = AsContainer(lnode);
                if (!line)
                    continue;
                float wordLeft = -INFINITY;
                for (CTextBase* wnode : line->m_lstTextWords) {
                    if (!wnode || !Proper(wnode->m_layout))
                        return false;
                    wordLeft = std::max(wordLeft, wnode->m_layout.pos.x);
                    if (!dynamic_cast<CTextWord*>(wnode))
                        continue;
                    m_places.push_back({wnode, &flow->m_layout, &bnode->m_layout, &lnode->m_layout, flowTop,
                                        blockLeft, lineTop, wordLeft});
                }
            }
        }
        return true;
    }

    std::vector<sWordPlace> m_places;
};

// Whether the scan for a rule with box s reaches the word at p.
bool RuleReaches(const sWordPlace& p, const CLayout& s)
{
    const CLayout& f = *p.flow;
    const CLayout& b = *p.block;
    const CLayout& l = *p.line;
    const CLayout& w = p.word->m_layout;
    if (p.flowTop > s.pos.y || s.pos.y > Bottom(f) + 2.0f)
        return false;
    if (p.blockLeft > Right(s) || s.pos.x > Right(b))
        return false;
    if (p.lineTop > s.pos.y || s.pos.y > Bottom(l) + 2.0f || !LineTakesRule(l, s))
        return false;
    return !(p.wordLeft > Right(s) || s.pos.x > Right(w));
}

bool RectangleReaches(const sWordPlace& p, const CLayout& r)
{
    const CLayout& f = *p.flow;
    const CLayout& b = *p.block;
    const CLayout& l = *p.line;
    const CLayout& w = p.word->m_layout;
    if (p.flowTop > Bottom(r) || r.pos.y > f.pos.y + 0.5f * f.siz.sy)
        return false;
    if (p.blockLeft > Right(r) || r.pos.x > Right(b))
        return false;
    if (p.lineTop > Bottom(r) || r.pos.y > l.pos.y + 0.5f * l.siz.sy || !LineTakesRectangle(l, r))
        return false;
    return !(p.wordLeft > Right(r) || r.pos.x > Right(w));
}

// Every word a rule can mark lies across the rule's x range, with the rule
// below the word's top and above its 60 % mark or its bottom plus 2.
nsCommon::SRegion RuleRegionOf(const sWordPlace& p)
{
    const CLayout& w = p.word->m_layout;
    float m = static_cast<float>(static_cast<double>(w.pos.y) + 0.6 * static_cast<double>(w.siz.sy));
    return {w.pos.x, w.pos.y, Right(w), std::max(m, Bottom(w) + 2.0f)};
}

// Every word a rectangle can mark lies across the rectangle's x range, in a
// line whose top and middle the rectangle spans.
nsCommon::SRegion RectangleRegionOf(const sWordPlace& p)
{
    const CLayout& w = p.word->m_layout;
    const CLayout& l = *p.line;
    return {w.pos.x, l.pos.y, Right(w), l.pos.y + 0.5f * l.siz.sy};
}

template <class RegionOfPlace>
void BuildIndex(const CWordPlaces& places, RegionOfPlace regionOf, nsCommon::CBoxIndex& index)
{
    std::vector<nsCommon::SRegion> regions;
    regions.reserve(places.Places().size());
    for (const sWordPlace& p : places.Places())
        regions.push_back(regionOf(p));
    index.Build(regions);
}

}  // namespace

bool FindCrossedVerticalLine(std::vector<CGraphicsLine*>& graphics, CLineObject* segment)
{
    if (!segment)
        return false;
    for (CGraphicsLine* v : graphics) {
        const CLineObject* p = UprightLine(v);
        if (p && StandsAtAnEnd(p->m_layout, segment->m_layout))
            return true;
    }
    return false;
}

bool IsRectangle(CGraphicsLine* g)
{
    if (!g)
        return false;
    const size_t n = g->m_vecLineObjects.size();
    if (n != 4 && n != 5)
        return false;
    if (g->m_layout.siz.sx < 6.0f && g->m_layout.siz.sy < 6.0f)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!g->m_vecLineObjects[i] || g->m_vecLineObjects[i]->m_bCurve)
            return false;
    }
    const CLayout& s0 = g->m_vecLineObjects[0]->m_layout;
    const CLayout& s1 = g->m_vecLineObjects[1]->m_layout;
    const CLayout& s2 = g->m_vecLineObjects[2]->m_layout;
    const CLayout& s3 = g->m_vecLineObjects[3]->m_layout;
    const float tol = 3.0f;
    if (s0.siz.sx > s0.siz.sy) {
        return std::fabs(s0.siz.sx - s2.siz.sx) <= tol && s0.siz.sy <= tol && s2.siz.sy <= tol &&
               std::fabs(s1.siz.sy - s3.siz.sy) <= tol && s1.siz.sx <= tol && s3.siz.sx <= tol &&
               std::fabs(std::fabs(s0.pos.y - s2.pos.y) - s1.siz.sy) <= tol;
    }
    return std::fabs(s0.siz.sy - s2.siz.sy) <= tol && s0.siz.sx <= tol && s2.siz.sx <= tol &&
           std::fabs(s1.siz.sx - s3.siz.sx) <= tol && s1.siz.sy <= tol && s3.siz.sy <= tol &&
           std::fabs(std::fabs(s0.pos.x - s2.pos.x) - s1.siz.sx) <= tol;
}

void GetTextAttrGraphics(CTextPage* page, std::vector<CGraphicsLine*>& lines,
                         std::vector<CGraphicsLine*>& rectangles, bool noRectangles)
{
    if (!page)
        return;
    const CUprightLines upright(page->m_vecGraphicsLines);
    size_t looked = 0;
    for (CGraphicsLine* g : page->m_vecGraphicsLines) {
        if (TimeToLook(looked++) && nsCommon::WorkCancelled())
            return;
        if (!g || !g->m_bVisible)
            continue;
        if (g->m_vecLineObjects.size() == 1) {
            CLineObject* s = g->m_vecLineObjects[0];
            if (StraightStrokedSegment(s) && s->m_layout.siz.sx >= 3.0f && !upright.AtAnEnd(s))
                lines.push_back(g);
        } else if (!noRectangles) {
            if (g->m_bFill && g->m_fillColor.a != 0.0 && !g->m_bClip && IsRectangle(g))
                rectangles.push_back(g);
        }
    }
}

void SetLinesForTexts(std::vector<CGraphicsLine*>& lines, CTextPage* page)
{
    if (!page)
        return;
    CWordPlaces places;
    const bool placed = places.Gather(page);
    nsCommon::CBoxIndex index;
    if (placed)
        BuildIndex(places, RuleRegionOf, index);
    size_t looked = 0;
    for (CGraphicsLine* g : lines) {
        if (TimeToLook(looked++) && nsCommon::WorkCancelled())
            return;
        if (!g || g->m_vecLineObjects.empty() || !g->m_vecLineObjects[0])
            continue;
        if (g->m_layout.siz.sy > 5.0f)
            continue;
        const CLineObject* seg = g->m_vecLineObjects[0];
        const CLayout& s = seg->m_layout;
        bool used = false;
        if (placed && ProperGraphic(s)) {
            index.ForEach({s.pos.x, s.pos.y, Right(s), s.pos.y}, [&](uint32_t i) {
                const sWordPlace& p = places.Places()[i];
                if (RuleReaches(p, s))
                    used = MarkRule(seg, s, p.word) || used;
                return true;
            });
        } else {
            used = ScanForRule(seg, page);
        }
        if (used)
            g->m_bTableLine = true;
    }
}

void SetRectanglesForTexts(std::vector<CGraphicsLine*>& rectangles, CTextPage* page)
{
    if (!page)
        return;
    CWordPlaces places;
    const bool placed = places.Gather(page);
    nsCommon::CBoxIndex index;
    if (placed)
        BuildIndex(places, RectangleRegionOf, index);
    size_t looked = 0;
    for (CGraphicsLine* g : rectangles) {
        if (TimeToLook(looked++) && nsCommon::WorkCancelled())
            return;
        if (!g || g->m_bClip)
            continue;
        const CLayout& r = g->m_layout;
        bool used = false;
        if (placed && ProperGraphic(r)) {
            index.ForEach({r.pos.x, r.pos.y, Right(r), Bottom(r)}, [&](uint32_t i) {
                const sWordPlace& p = places.Places()[i];
                if (RectangleReaches(p, r))
                    used = MarkRectangle(g, r, p.word) || used;
                return true;
            });
        } else {
            used = ScanForRectangle(g, page);
        }
        if (used)
            g->m_bTableLine = true;
    }
}

void TextLineFilter(CTextPage* page, std::vector<CGraphicsLine*>& lines, std::vector<CGraphicsLine*>& rectangles,
                    bool noRectangles)
{
    if (!page)
        return;
    SortNodesByYPos(page->m_lstTextFlows);
    if (!noRectangles)
        std::stable_sort(rectangles.begin(), rectangles.end(),
                         [](CGraphicsLine* a, CGraphicsLine* b) { return SortGraphByYPos(a, b); });
    SetLinesForTexts(lines, page);
    if (!noRectangles)
        SetRectanglesForTexts(rectangles, page);
}

bool LineFitPartOfTextLine(CGraphicsLine*, CTextLine*) { return true; }

bool RectangleFitPartOfTextLine(CGraphicsLine*, CTextLine*) { return true; }
