// The text-attribute step finds its candidates by position; these pages,
// generated around the tolerance edges of every test, check that it marks
// exactly what the plain scan of every graphic over every word marks, and
// that a cancel stops it with the page whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/RectHelper.h"
#include "Common/WorkCancel.h"
#include "analysis/Comparators.h"
#include "analysis/graphics/TextAttrGraphics.h"

using namespace nsPDFData;

namespace {

// ---- the plain scan, as the step was first written ----------------------
namespace scan {

// With a negative width this lies left of pos.x, so the position tests further down treat such a
// box as reversed instead of normalising it.
float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }
// Gives null for a word, which is how the scans step over a word that sits where a flow, block or
// line is expected.
CTextLine* AsContainer(CTextBase* node) { return dynamic_cast<CTextLine*>(node); }
// Accepts null and answers false for it, so callers can pass an unchecked segment.
bool StraightStrokedSegment(const CLineObject* s) { return s && !s->m_bCurve && s->m_bStroke && s->m_strokeColor.a != 0.0; }

// Tells whether an upright stroke stands at either end of the segment, as a table or box border
// would. The scan covers the whole page list, including the segment's own graphic: a steep segment
// 4 wide and 30 high passes the angle test at about 82 degrees and so counts as crossed by itself.
bool FindCrossedVerticalLine(std::vector<CGraphicsLine*>& graphics, CLineObject* segment)
{
    const CLayout& s = segment->m_layout;
    for (CGraphicsLine* v : graphics) {
        // Visibility is not asked here, so a hidden upright still disqualifies a rule.
        if (!v || v->m_bFill || v->m_vecLineObjects.size() != 1) continue;
        const CLineObject* p = v->m_vecLineObjects[0];
        if (!StraightStrokedSegment(p) || !(p->m_strokeColor.a > 0.0)) continue;
        const CLayout& pl = p->m_layout;
        // The tests are written as negated comparisons so that a NaN size is rejected too.
        if (!(pl.siz.sy > 3.0f) || !(pl.siz.sy > pl.siz.sx)) continue;
        // The division is done in double. A width of zero gives infinity, whose arctangent is 90
        // degrees, so a perfectly upright line passes. At 80 degrees the height is about 5.7 times
        // the width, which is the least steepness accepted.
        float slope = std::atan(static_cast<float>(static_cast<double>(pl.siz.sy) / pl.siz.sx)) * 180.0f;
        double degrees = slope / 3.14159265359;
        if (!(degrees > 80.0 && degrees < 100.0)) continue;
        // The rule's top must lie strictly within the upright's span widened by 3 at both ends.
        // For an upright from 100 to 120 that means above 97 and below 123.
        if (!(s.pos.y > pl.pos.y - 3.0f && s.pos.y < pl.pos.y + pl.siz.sy + 3.0f)) continue;
        // Only the two ends of the segment are compared, with a strict limit of 3. An upright
        // through the middle of a long rule does not count.
        if (std::fabs(pl.pos.x - s.pos.x) < 3.0f || std::fabs(pl.pos.x - Right(s)) < 3.0f) return true;
    }
    return false;
}

void GetTextAttrGraphics(CTextPage* page, std::vector<CGraphicsLine*>& lines, std::vector<CGraphicsLine*>& rectangles)
{
    // Both output lists keep page order. For rules that order decides the final underline colour
    // and type, since they are not sorted later.
    for (CGraphicsLine* g : page->m_vecGraphicsLines) {
        if (!g || !g->m_bVisible) continue;
        // A graphic of one segment is judged as a rule or dropped; it is not tried as a rectangle
        // even when it is filled.
        if (g->m_vecLineObjects.size() == 1) {
            CLineObject* s = g->m_vecLineObjects[0];
            // The width test does not ask for a level line; steep ones fall out because they cross
            // themselves in the search. That search walks the whole page, so it comes last.
            if (StraightStrokedSegment(s) && s->m_layout.siz.sx >= 3.0f &&
                !FindCrossedVerticalLine(page->m_vecGraphicsLines, s))
                lines.push_back(g);
        } else if (g->m_bFill && g->m_fillColor.a != 0.0 && !g->m_bClip && IsRectangle(g)) {
            rectangles.push_back(g);
        }
    }
}

// Walks flows, blocks, lines and words for each rule, narrowing by y, x, y and x in turn. Every
// rule must have exactly one segment, as the candidate step ensures, because the first is read
// without a check.
void SetLinesForTexts(std::vector<CGraphicsLine*>& lines, CTextPage* page)
{
    for (CGraphicsLine* g : lines) {
        // This is the height of the graphic's box, not the segment's, and the two can differ.
        if (g->m_layout.siz.sy > 5.0f) continue;
        const CLineObject* seg = g->m_vecLineObjects[0];
        const CLayout& s = seg->m_layout;
        bool used = false;
        for (CTextBase* fnode : page->m_lstTextFlows) {
            const CLayout& f = fnode->m_layout;
            if (s.pos.y > Bottom(f) + 2.0f) continue;
            // Ends the walk at the first flow that starts below the rule, which relies on the
            // flows having been sorted by y beforehand.
            if (f.pos.y > s.pos.y) break;
            CTextLine* flow = AsContainer(fnode);
            if (!flow) continue;
            for (CTextBase* bnode : flow->m_lstTextLines) {
                const CLayout& b = bnode->m_layout;
                if (s.pos.x > Right(b)) continue;
                // Blocks are not sorted here, so a block to the right of the rule hides the blocks
                // listed after it, even those the rule touches. List order is therefore part of
                // the result that has to be matched. The same goes for the lines and words below.
                if (b.pos.x > Right(s)) break;
                CTextLine* block = AsContainer(bnode);
                if (!block) continue;
                for (CTextBase* lnode : block->m_lstTextLines) {
                    const CLayout& l = lnode->m_layout;
                    if (s.pos.y > Bottom(l) + 2.0f) continue;
                    if (l.pos.y > s.pos.y) break;
                    // The rule must lie at least a fifth of the way down the line, may start up to
                    // 3 left of it and may end up to 6 beyond its right edge. A line from 100 to
                    // 200 thus takes rules starting at 97 or later and ending at 206 or earlier.
                    if (l.pos.y + 0.2f * l.siz.sy > s.pos.y || l.pos.x > s.pos.x + 3.0f || Right(s) - 6.0f > Right(l))
                        continue;
                    CTextLine* line = AsContainer(lnode);
                    if (!line) continue;
                    for (CTextBase* wnode : line->m_lstTextWords) {
                        const CLayout& w = wnode->m_layout;
                        if (s.pos.x > Right(w)) continue;
                        if (w.pos.x > Right(s)) break;
                        // Written as a negation so that a word whose y is NaN is skipped rather
                        // than marked.
                        if (!(s.pos.y > w.pos.y)) continue;
                        CTextWord* word = dynamic_cast<CTextWord*>(wnode);
                        // The cast comes after the position tests, so a node that is not a word
                        // can still end the loop through the break above.
                        if (!word) continue;
                        CLayout x = CommonRect(w, s);
                        // The overlap must exceed 60 percent of the word's width: a word 50 wide
                        // needs more than 30 under the rule.
                        if (!(static_cast<double>(x.siz.sx) > 0.6 * static_cast<double>(w.siz.sx))) continue;
                        // Splits strike from underline at 60 percent of the height. For a word at
                        // y 100 and 10 high the split is 106: a rule at 105 strikes it, one at 106
                        // or 111 underlines it, and one at 112 does neither because the lower
                        // limit is strict.
                        float m = static_cast<float>(static_cast<double>(w.pos.y) + 0.6 * static_cast<double>(w.siz.sy));
                        CFont& font = word->m_font;
                        if (m > s.pos.y) {
                            // A second strike turns the type to 2, and further ones leave it
                            // there.
                            if (font.m_bStrike) {
                                font.m_iStrikeType = 2;
                            } else {
                                font.m_bStrike = true;
                                font.m_iStrikeType = 1;
                            }
                            used = true;
                        } else if (Bottom(w) + 2.0f > s.pos.y) {
                            if (font.m_bUnderline) {
                                // A second rule sets type 2 whatever its dash type; dashes count
                                // only for the first underline on a word.
                                font.m_iUnderlineType = 2;
                            } else {
                                font.m_bUnderline = true;
                                font.m_iUnderlineType = seg->m_iDashType != 0 ? 3 : 1;
                            }
                            // Set for each underline, so the last rule in the list decides the
                            // colour. Applying rules in another order would change the result.
                            font.m_underlineColor = seg->m_strokeColor;
                            used = true;
                        }
                    }
                }
            }
        }
        // Records that the rule marked at least one word; a rule that only came near text stays
        // unflagged.
        if (used) g->m_bTableLine = true;
    }
}

// Same walk as for rules, but vertical fit is judged by the middle of a box: a flow or line is
// passed over when the rectangle starts below its half height.
void SetRectanglesForTexts(std::vector<CGraphicsLine*>& rectangles, CTextPage* page)
{
    for (CGraphicsLine* g : rectangles) {
        if (g->m_bClip) continue;
        const CLayout& r = g->m_layout;
        bool used = false;
        for (CTextBase* fnode : page->m_lstTextFlows) {
            const CLayout& f = fnode->m_layout;
            if (r.pos.y > f.pos.y + 0.5f * f.siz.sy) continue;
            // Relies on the sorted flows, like the matching break in the rule pass.
            if (f.pos.y > Bottom(r)) break;
            CTextLine* flow = AsContainer(fnode);
            if (!flow) continue;
            for (CTextBase* bnode : flow->m_lstTextLines) {
                const CLayout& b = bnode->m_layout;
                if (r.pos.x > Right(b)) continue;
                if (b.pos.x > Right(r)) break;
                CTextLine* block = AsContainer(bnode);
                if (!block) continue;
                for (CTextBase* lnode : block->m_lstTextLines) {
                    const CLayout& l = lnode->m_layout;
                    if (r.pos.y > l.pos.y + 0.5f * l.siz.sy) continue;
                    if (l.pos.y > Bottom(r)) break;
                    CLayout x = CommonRect(l, r);
                    double taller = std::max(r.siz.sy, l.siz.sy);
                    if (0.7 * taller > static_cast<double>(x.siz.sy) || l.pos.x > r.pos.x + 3.0f ||
                        Right(r) - 6.0f > Right(l))
                        continue;
                    CTextLine* line = AsContainer(lnode);
                    if (!line) continue;
                    for (CTextBase* wnode : line->m_lstTextWords) {
                        const CLayout& w = wnode->m_layout;
                        if (r.pos.x > Right(w)) continue;
                        if (w.pos.x > Right(r)) break;
                        CTextWord* word = dynamic_cast<CTextWord*>(wnode);
                        if (!word) continue;
                        CLayout y = CommonRect(w, r);
                        const CColor& c = g->m_fillColor;
                        // One channel below 240 is enough. A fill of 245, 250, 240 is therefore
                        // too light to count as a highlight.
                        bool dark = c.r < 240.0 || c.g < 240.0 || c.b < 240.0;
                        // The word must be covered over more than 80 percent of its width and be
                        // taller than 80 percent of the rectangle. A word 10 high fits a rectangle
                        // 12 high, needing 9.6, but not one 13 high, needing 10.4.
                        if (static_cast<double>(y.siz.sx) > 0.8 * static_cast<double>(w.siz.sx) && dark &&
                            static_cast<double>(w.siz.sy) > 0.8 * static_cast<double>(r.siz.sy)) {
                            word->m_bHighlight = true;
                            // A later rectangle overwrites the colour, so the order of the
                            // rectangles shows in the result.
                            word->m_highlightColor = c;
                            used = true;
                        }
                    }
                }
            }
        }
        if (used) g->m_bTableLine = true;
    }
}

void TextLineFilter(CTextPage* page, std::vector<CGraphicsLine*>& lines, std::vector<CGraphicsLine*>& rectangles)
{
    // Has to come before both passes, whose breaks on flow position would otherwise drop flows
    // further down the list.
    SortNodesByYPos(page->m_lstTextFlows);
    // Ties keep their page order, so which of two equally placed rectangles colours a word last is
    // well defined.
    std::stable_sort(rectangles.begin(), rectangles.end(),
                     [](CGraphicsLine* a, CGraphicsLine* b) { return SortGraphByYPos(a, b); });
    // Sorting, IsRectangle and CommonRect are shared library calls rather than copies in this
    // namespace, so the comparison does not check them independently.
    SetLinesForTexts(lines, page);
    SetRectanglesForTexts(rectangles, page);
}

}  // namespace scan

// ---- generated pages ----------------------------------------------------

// How odd the generated boxes may be.
enum class EOddity { None, StrayNodes, BadBoxes };

// Builds the same page from the same seed: text lines whose words, lines
// and blocks come in any order, rules and filled rectangles placed on and
// around the tolerance edges of the words, vertical lines at and near the
// rules' ends.
class CPageMaker {
public:
    // The page depends on the seed, the oddity and the exact sequence of random draws; adding or
    // moving a draw changes every page after it. The standard distributions may also give other
    // values under another standard library.
    CPageMaker(unsigned seed, EOddity oddity) : m_rng(seed), m_oddity(oddity) {}

    // Use one maker per page. The generator state and the list of word boxes carry over, so a
    // second call would give a different page with graphics aimed at the first page's words.
    std::unique_ptr<CTextPage> Make()
    {
        auto page = std::make_unique<CTextPage>();
        page->m_layout = CLayout(0, 0, 612, 792);
        const int flows = Int(1, 6);
        // The flows come before the graphics because each graphic is aimed at a word box recorded
        // while the flows are built.
        for (int f = 0; f < flows; ++f) page->m_lstTextFlows.push_back(Flow());
        // A bare word in the place of a flow, which the walk must step over although graphics may
        // be aimed at it.
        if (m_oddity == EOddity::StrayNodes && Chance(0.5)) page->m_lstTextFlows.push_back(Word(Real(0, 500), Real(0, 700)));
        const int graphics = Int(5, 60);
        for (int i = 0; i < graphics; ++i) Graphic(*page);
        return page;
    }

private:
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    template <class T>
    const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))]; }

    // A value near an edge: on it, a hair either side, or a point or two off.
    float Near(float edge)
    {
        // Zero is listed twice to make exact hits likelier. The 2, 3 and 6 are the tolerances of
        // the scans. The hair of 1e-4 still changes a float at page coordinates, where the spacing
        // is about 6e-5 between 512 and 1024.
        static const std::vector<float> offsets = {0, 0, 1e-4f, -1e-4f, 0.5f, -0.5f, 1, -1, 2, -2, 3, -3, 6, -6};
        return edge + Pick(offsets) + (Chance(0.3) ? Real(-0.3f, 0.3f) : 0.0f);
    }

    CLayout OddBox(CLayout b)
    {
        // In the other modes no random number is drawn here, since the first test already decides.
        if (m_oddity != EOddity::BadBoxes || !Chance(0.05)) return b;
        switch (Int(0, 2)) {
        case 0: b.siz.sx = -b.siz.sx; break;
        case 1: b.siz.sy = -1; break;
        default: b.pos.y = std::numeric_limits<float>::quiet_NaN(); break;
        }
        return b;
    }

    CTextWord* Word(float x, float y)
    {
        CTextWord* w = new CTextWord();
        w->m_strText = L"w";
        w->m_layout = OddBox(CLayout(x, y, Real(4, 60), Real(6, 14)));
        // Records the box after it may have been spoiled, so graphics are also aimed at negative
        // or NaN boxes.
        m_words.push_back(w->m_layout);
        return w;
    }

    // Disorder is wanted: it makes the early breaks in the scan cut off siblings that lie within
    // reach. The detour through a vector is needed because std::shuffle wants random access, which
    // a list lacks.
    template <class List>
    void Shuffle(List& list)
    {
        std::vector<CTextBase*> v(list.begin(), list.end());
        if (Chance(0.4)) std::shuffle(v.begin(), v.end(), m_rng);
        list.assign(v.begin(), v.end());
    }

    // The list must not be empty, as front() is read first. The callers put in at least one node.
    static CLayout Around(const std::list<CTextBase*>& nodes)
    {
        CLayout box = nodes.front()->m_layout;
        for (const CTextBase* n : nodes) box = UnionRect(box, n->m_layout);
        return box;
    }

    // Builds from the words upward, because each box is the union of the children's boxes and so
    // must be computed after they are in place.
    CTextLine* Flow()
    {
        CTextLine* flow = new CTextLine(CTextBase::emFlow);
        const float x0 = Real(0, 400), y0 = Real(0, 700);
        const int blocks = Int(1, 4);
        for (int b = 0; b < blocks; ++b) {
            CTextLine* block = new CTextLine(CTextBase::emBlock);
            const float bx = x0 + Real(-40, 200), by = y0 + Real(-20, 80);
            const int lines = Int(1, 4);
            for (int l = 0; l < lines; ++l) {
                CTextLine* line = new CTextLine(CTextBase::emLine);
                float x = bx + Real(0, 20);
                // Lines are 14 apart with a jitter of 3 either way, while words are 6 to 14 high,
                // so neighbouring lines can overlap.
                const float y = by + 14.0f * static_cast<float>(l) + Real(-3, 3);
                const int words = Int(1, 6);
                for (int k = 0; k < words; ++k) {
                    CTextWord* w = Word(x, y + Real(-1, 1));
                    line->m_lstTextWords.push_back(w);
                    // The absolute width keeps the words advancing when a box was given a negative
                    // one. A gap below zero makes neighbours overlap.
                    x = w->m_layout.pos.x + std::fabs(w->m_layout.siz.sx) + Real(-2, 8);
                }
                // An empty container among the words, which fails the cast to a word and must be
                // ignored.
                if (m_oddity == EOddity::StrayNodes && Chance(0.2)) line->m_lstTextWords.push_back(new CTextLine(CTextBase::emLine));
                Shuffle(line->m_lstTextWords);
                line->m_layout = OddBox(Around(line->m_lstTextWords));
                block->m_lstTextLines.push_back(line);
            }
            if (m_oddity == EOddity::StrayNodes && Chance(0.2)) block->m_lstTextLines.push_back(Word(bx, by));
            Shuffle(block->m_lstTextLines);
            block->m_layout = OddBox(Around(block->m_lstTextLines));
            flow->m_lstTextLines.push_back(block);
        }
        Shuffle(flow->m_lstTextLines);
        flow->m_layout = OddBox(Around(flow->m_lstTextLines));
        // A flow's box need not be the union of its blocks.
        if (Chance(0.2)) flow->m_layout.siz.sy *= 0.5f;
        return flow;
    }

    CGraphicsLine* Stroke(CTextPage& page, float x1, float y1, float x2, float y2)
    {
        CGraphicsLine* g = new CGraphicsLine();
        CLineObject* s = new CLineObject(CPoint(x1, y1), CPoint(), CPoint(), CPoint(x2, y2), false);
        // One stroke in twenty is fully transparent and must not become a candidate. The random
        // red lets the comparison show which rule coloured an underline last.
        s->m_strokeColor = CColor(Real(0, 255), 0, 0, Chance(0.05) ? 0 : 255);
        s->m_iDashType = Chance(0.3) ? 2 : 0;
        s->m_bCurve = Chance(0.03);
        s->m_fWidth = 0.5f;
        g->m_vecLineObjects.push_back(s);
        g->m_bFill = false;
        g->m_fillColor.a = 0;
        g->m_bVisible = !Chance(0.03);
        // The graphic's box is made up to 6 taller than its segment, so that some rules exceed the
        // height limit of 5 while the segment itself stays flat.
        g->m_layout = CLayout(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1) + Real(0, 6));
        g->m_iSeqNum = static_cast<SeqNum>(page.m_vecGraphicsLines.size() + 1);
        page.m_vecGraphicsLines.push_back(g);
        return g;
    }

    void Filled(CTextPage& page, float x, float y, float w, float h)
    {
        CGraphicsLine* g = new CGraphicsLine();
        auto side = [](float a, float b, float c, float d) {
            CLineObject* s = new CLineObject(CPoint(a, b), CPoint(), CPoint(), CPoint(c, d), false);
            // The sides carry no stroke, so the shape can count through its fill alone.
            s->m_bStroke = false;
            return s;
        };
        g->m_vecLineObjects = {side(x, y, x + w, y), side(x + w, y, x + w, y + h), side(x + w, y + h, x, y + h),
                               side(x, y + h, x, y)};
        g->m_bFill = true;
        g->m_bClip = Chance(0.05);
        // The light colour sits just at the limit, with blue at exactly 240, and must not
        // highlight. The other fills have blue at 40 and so always count as dark.
        g->m_fillColor = Chance(0.2) ? CColor(245, 250, 240, 255) : CColor(Real(0, 255), Real(0, 255), 40, 255);
        // Only the graphic's box may be spoiled; the four sides keep their true coordinates.
        g->m_layout = OddBox(CLayout(x, y, w, h));
        g->m_iSeqNum = static_cast<SeqNum>(page.m_vecGraphicsLines.size() + 1);
        page.m_vecGraphicsLines.push_back(g);
    }

    void Graphic(CTextPage& page)
    {
        // The check for an empty list also protects Pick, which needs at least one element.
        const CLayout w = m_words.empty() || Chance(0.1) ? CLayout(Real(0, 600), Real(0, 780), 30, 10) : Pick(m_words);
        const float right = w.pos.x + w.siz.sx, bottom = w.pos.y + w.siz.sy;
        switch (Int(0, 3)) {
        case 0:
        case 1: {  // a rule under, through or beside a word
            // The heights at which the outcome changes: the word's top, the line test at a fifth,
            // the split at 60 percent, the bottom, and the underline limit 2 below it.
            const std::vector<float> marks = {w.pos.y, w.pos.y + 0.2f * w.siz.sy, w.pos.y + 0.6f * w.siz.sy, bottom,
                                              bottom + 2.0f};
            const float y = Near(Pick(marks));
            // Starting 40 percent in and running to the right edge covers 60 percent of the word,
            // right at the overlap limit. Ending at 60 percent does the same from the other side.
            float x1 = Near(Chance(0.5) ? w.pos.x : w.pos.x + 0.4f * w.siz.sx);
            float x2 = Near(Chance(0.5) ? right : w.pos.x + 0.6f * w.siz.sx);
            // On a narrow word the offsets can carry the ends past each other.
            if (x2 < x1) std::swap(x1, x2);
            CGraphicsLine* rule = Stroke(page, x1, y, x2, y);
            // Now and then an upright line at or near one of its ends.
            if (Chance(0.3)) {
                const float at = (Chance(0.5) ? x1 : x2) + Pick(std::vector<float>{0, 2.9f, 3, 3.1f, -3, -2.9f});
                // With a top 10 above the rule and a height between 2.5 and 20, the upright may
                // end before the rule, within 3 of it or beyond it. Heights also fall on both
                // sides of the minimum of 3.
                const float top = y - Pick(std::vector<float>{0, 2.9f, 3, 3.1f, 10});
                // A lean of 4 over at most 20 points is under 79 degrees, so the leaning ones test
                // that the angle limit rejects them.
                Stroke(page, at, top, at + (Chance(0.2) ? 4.0f : 0.0f), top + Real(2.5f, 20));
            }
            (void)rule;
            break;
        }
        case 2: {  // a rectangle behind a word or a run of words
            // At 1.25 times the word's height, 80 percent of the rectangle equals the word, the
            // edge of the height test. Factors 1.3 and 2.0 lie beyond it.
            const float h = w.siz.sy * Pick(std::vector<float>{0.9f, 1.0f, 1.2f, 1.25f, 1.3f, 2.0f});
            // The extra width of up to 80 lets one rectangle reach over the words that follow.
            Filled(page, Near(w.pos.x), Near(w.pos.y - 0.1f * h), Near(right) - w.pos.x + Real(0, 80), h);
            break;
        }
        default:  // anything anywhere
            if (Chance(0.5)) {
                const float x = Real(0, 600), y = Real(0, 790);
                Stroke(page, x, y, x + Real(0, 300), y + (Chance(0.7) ? 0 : Real(0, 40)));
            } else {
                Filled(page, Real(0, 600), Real(0, 790), Real(0, 200), Real(0, 30));
            }
        }
    }

    std::mt19937 m_rng;
    EOddity m_oddity;
    std::vector<CLayout> m_words;
};

// Goes depth first in list order and looks into both child lists of a container, so stray words
// are collected as well.
void CollectWords(CTextBase* node, std::vector<const CTextWord*>& out)
{
    if (const CTextWord* w = dynamic_cast<const CTextWord*>(node)) {
        out.push_back(w);
        return;
    }
    if (CTextLine* l = dynamic_cast<CTextLine*>(node)) {
        for (CTextBase* c : l->m_lstTextLines) CollectWords(c, out);
        for (CTextBase* c : l->m_lstTextWords) CollectWords(c, out);
    }
}

std::vector<const CTextWord*> WordsOf(CTextPage& page)
{
    std::vector<const CTextWord*> out;
    for (CTextBase* f : page.m_lstTextFlows) CollectWords(f, out);
    return out;
}

// The word and graphic marks of both pages agree.
void ExpectSameMarks(CTextPage& expected, CTextPage& actual, int& marked)
{
    // Words are paired by index. Both pages have had their flows sorted by now, so a differing
    // flow order would also show up as differing marks.
    auto a = WordsOf(expected), b = WordsOf(actual);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        const CFont& p = a[i]->m_font;
        const CFont& q = b[i]->m_font;
        EXPECT_EQ(p.m_bUnderline, q.m_bUnderline);
        EXPECT_EQ(p.m_iUnderlineType, q.m_iUnderlineType);
        EXPECT_EQ(p.m_underlineColor, q.m_underlineColor);
        EXPECT_EQ(p.m_bStrike, q.m_bStrike);
        EXPECT_EQ(p.m_iStrikeType, q.m_iStrikeType);
        EXPECT_EQ(a[i]->m_bHighlight, b[i]->m_bHighlight);
        EXPECT_EQ(a[i]->m_highlightColor, b[i]->m_highlightColor);
        // Counts marks rather than words: one that is both underlined and struck adds two. The
        // total goes out by reference because a function using ASSERT has to return void.
        marked += p.m_bUnderline + p.m_bStrike + a[i]->m_bHighlight;
    }
    ASSERT_EQ(expected.m_vecGraphicsLines.size(), actual.m_vecGraphicsLines.size());
    for (size_t i = 0; i < expected.m_vecGraphicsLines.size(); ++i)
        EXPECT_EQ(expected.m_vecGraphicsLines[i]->m_bTableLine, actual.m_vecGraphicsLines[i]->m_bTableLine) << i;
}

// The two pages hold different objects, so pointers cannot be compared; indices into each page's
// own list can, and they check the order of the candidates too.
std::vector<size_t> Positions(const CTextPage& page, const std::vector<CGraphicsLine*>& list)
{
    std::vector<size_t> out;
    for (const CGraphicsLine* g : list)
        out.push_back(static_cast<size_t>(std::find(page.m_vecGraphicsLines.begin(), page.m_vecGraphicsLines.end(), g) -
                                          page.m_vecGraphicsLines.begin()));
    return out;
}

}  // namespace

TEST(TextAttrSearch, MarksWhatThePlainScanMarks)
{
    struct Case {
        const char* name;
        EOddity oddity;
    } cases[] = {
        {"ordinary boxes", EOddity::None},
        {"stray nodes in the tree", EOddity::StrayNodes},
        {"boxes of negative size or not a number", EOddity::BadBoxes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int marked = 0, candidates = 0;
        for (unsigned seed = 1; seed <= 400; ++seed) {
            SCOPED_TRACE(seed);
            std::unique_ptr<CTextPage> expected = CPageMaker(seed, c.oddity).Make();
            std::unique_ptr<CTextPage> actual = CPageMaker(seed, c.oddity).Make();

            std::vector<CGraphicsLine*> lines0, rects0, lines1, rects1;
            scan::GetTextAttrGraphics(expected.get(), lines0, rects0);
            GetTextAttrGraphics(actual.get(), lines1, rects1, false);
            // Compared before the filter runs, because the filter reorders the rectangles.
            ASSERT_EQ(Positions(*expected, lines0), Positions(*actual, lines1));
            ASSERT_EQ(Positions(*expected, rects0), Positions(*actual, rects1));
            candidates += static_cast<int>(lines0.size() + rects0.size());

            scan::TextLineFilter(expected.get(), lines0, rects0);
            TextLineFilter(actual.get(), lines1, rects1, false);
            ExpectSameMarks(*expected, *actual, marked);
        }
        // The pages are worth comparing: they hold candidates and marks.
        EXPECT_GT(candidates, 2000);
        // Checked for each kind of page separately, so a generator change that leaves one kind
        // without marks cannot pass unnoticed.
        EXPECT_GT(marked, 300);
    }
}

TEST(TextAttrSearch, CrossedVerticalsAtEveryToleranceEdge)
{
    // A rule from x 100 to 150 at y 111 and one upright line beside it.
    struct Case {
        // The ends at 100 and 150 each give limits 3 to either side. At 97.0 the distance is
        // exactly 3 and does not count; at 97.0001 it does.
        float x;       // the upright line's x
        float top;     // its top; it is 20 points tall
        // For the height, a top of 114 fails since 111 is not above 114 - 3, and a top of 88 fails
        // since 111 is not below 108 + 3. At x 125 the upright meets the rule away from both ends.
        bool crossed;
    } cases[] = {
        {97.0001f, 100, true},   {97.0f, 100, false},   {102.9999f, 100, true}, {103.0f, 100, false},
        {147.0001f, 100, true},  {147.0f, 100, false},  {152.9999f, 100, true}, {153.0f, 100, false},
        {100, 114.0f, false},    {100, 113.9999f, true}, {100, 88.0f, false},   {100, 88.0001f, true},
        {125, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.top);
        CTextPage page;
        CLineObject* s = new CLineObject(CPoint(100, 111), CPoint(), CPoint(), CPoint(150, 111), false);
        s->m_strokeColor = CColor(0, 0, 0, 255);
        CGraphicsLine* rule = new CGraphicsLine();
        rule->m_bFill = false;
        rule->m_vecLineObjects.push_back(s);
        rule->m_layout = s->m_layout;
        page.m_vecGraphicsLines.push_back(rule);
        CLineObject* v = new CLineObject(CPoint(c.x, c.top), CPoint(), CPoint(), CPoint(c.x, c.top + 20), false);
        v->m_strokeColor = CColor(0, 0, 0, 255);
        CGraphicsLine* upright = new CGraphicsLine();
        upright->m_bFill = false;
        upright->m_vecLineObjects.push_back(v);
        upright->m_layout = v->m_layout;
        page.m_vecGraphicsLines.push_back(upright);

        EXPECT_EQ(scan::FindCrossedVerticalLine(page.m_vecGraphicsLines, s), c.crossed);
        EXPECT_EQ(FindCrossedVerticalLine(page.m_vecGraphicsLines, s), c.crossed);
        std::vector<CGraphicsLine*> lines, rects;
        GetTextAttrGraphics(&page, lines, rects, false);
        // The upright has no width, so it cannot be a candidate itself; the list holds the rule or
        // nothing.
        EXPECT_EQ(lines.size() == 1 && lines[0] == rule, !c.crossed);
    }
}

TEST(TextAttrSearch, ACancelStopsTheStepWithThePageWhole)
{
    // A form of many underlined fields: each rule under its own word.
    auto makePage = [] {
        auto page = std::make_unique<CTextPage>();
        for (int i = 0; i < 6000; ++i) {
            // Three columns 180 apart with words 120 wide, and rows 20 apart with words 10 high,
            // so no rule reaches a neighbour's word.
            const float x = static_cast<float>(36 + (i % 3) * 180), y = static_cast<float>(36 + (i / 3) * 20);
            CTextWord* w = new CTextWord();
            w->m_strText = L"field";
            w->m_layout = CLayout(x, y, 120, 10);
            CTextLine* line = new CTextLine(CTextBase::emLine);
            CTextLine* block = new CTextLine(CTextBase::emBlock);
            CTextLine* flow = new CTextLine(CTextBase::emFlow);
            line->m_lstTextWords.push_back(w);
            line->m_layout = block->m_layout = flow->m_layout = w->m_layout;
            block->m_lstTextLines.push_back(line);
            flow->m_lstTextLines.push_back(block);
            page->m_lstTextFlows.push_back(flow);
            // The rule lies 1 below the word's bottom, inside the underline limit of 2 and well
            // under the strike split at y + 6.
            CLineObject* s = new CLineObject(CPoint(x, y + 11), CPoint(), CPoint(), CPoint(x + 120, y + 11), false);
            s->m_strokeColor = CColor(0, 0, 0, 255);
            CGraphicsLine* g = new CGraphicsLine();
            g->m_vecLineObjects.push_back(s);
            g->m_layout = s->m_layout;
            page->m_vecGraphicsLines.push_back(g);
        }
        return page;
    };
    auto underlined = [](CTextPage& page) {
        int n = 0;
        for (const CTextWord* w : WordsOf(page)) n += w->m_font.m_bUnderline;
        return n;
    };

    {  // not cancelled: every field is underlined
        auto page = makePage();
        std::vector<CGraphicsLine*> lines, rects;
        GetTextAttrGraphics(page.get(), lines, rects, false);
        TextLineFilter(page.get(), lines, rects, false);
        EXPECT_EQ(lines.size(), 6000u);
        EXPECT_EQ(underlined(*page), 6000);
    }
    {  // cancelled before the matching: it stops at once, nothing half done
        auto page = makePage();
        std::vector<CGraphicsLine*> lines, rects;
        // Gathered before the flag is set up, so the filter receives all 6000 rules and only the
        // matching is cut short.
        GetTextAttrGraphics(page.get(), lines, rects, false);
        // Declared ahead of the scope that is given its address, so it is destroyed after the
        // scope.
        std::atomic<bool> cancel{true};
        nsCommon::CWorkCancelScope scope(&cancel);
        TextLineFilter(page.get(), lines, rects, false);
        const int n = underlined(*page);
        // Any number short of all is accepted, since some rules may be applied before the cancel
        // is noticed.
        EXPECT_LT(n, 6000);
        // Each graphic is applied whole or not at all: a consumed rule has
        // its word underlined, an unconsumed one has not.
        for (size_t i = 0; i < page->m_vecGraphicsLines.size(); ++i) {
            const CGraphicsLine* g = page->m_vecGraphicsLines[i];
            // With one word per rule and rules applied in page order, n underlined words must mean
            // that exactly the first n graphics are flagged.
            EXPECT_EQ(g->m_bTableLine, static_cast<int>(i) < n) << i;
        }
    }
    {  // cancelled before the candidates: they stop early too
        auto page = makePage();
        std::atomic<bool> cancel{true};
        nsCommon::CWorkCancelScope scope(&cancel);
        std::vector<CGraphicsLine*> lines, rects;
        GetTextAttrGraphics(page.get(), lines, rects, false);
        // A shorter list is all that is asked; how many candidates were gathered before the stop
        // is left open.
        EXPECT_LT(lines.size(), 6000u);
    }
}
