// Underline, strike-through and highlight from graphics, on hand-built pages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Common/BaseData/PDFData.h"
#include "analysis/graphics/TextAttrGraphics.h"

using namespace nsPDFData;

namespace {

// Makes a straight segment: the ends go in the first and last point, and the two points between
// them keep their defaults. The segment is allocated with new and not deleted here, so the caller
// has to hang it into a graphic's m_vecLineObjects.
CLineObject* Seg(float x1, float y1, float x2, float y2)
{
    return new CLineObject(CPoint(x1, y1), CPoint(), CPoint(), CPoint(x2, y2), false);
}

// A stroked single-segment graphic, as the content builder makes it.
CGraphicsLine* Rule(CTextPage& page, float x1, float y1, float x2, float y2, int dash = 0,
                    CColor color = CColor(255, 0, 0, 255), float width = 0.5f)
{
    CGraphicsLine* g = new CGraphicsLine();
    CLineObject* s = Seg(x1, y1, x2, y2);
    s->m_strokeColor = color;
    s->m_iDashType = dash;
    s->m_fWidth = width;
    g->m_vecLineObjects.push_back(s);
    g->m_bFill = false;
    // A zero fill alpha together with m_bFill false leaves the stroke as the one visible part of
    // the graphic.
    g->m_fillColor.a = 0;
    // The box starts half a stroke width before the smaller coordinates and its size grows by the
    // same half, so it ends on the larger ones. A rule from 100 to 150 at y 111 with width 0.5
    // gets x 99.75, y 110.75 and size 50.25 by 0.25.
    g->m_layout = CLayout(std::min(x1, x2) - width / 2, std::min(y1, y2) - width / 2,
                          std::abs(x2 - x1) + width / 2, std::abs(y2 - y1) + width / 2);
    // Taken before the push_back below, so the first graphic of a page gets number 1, the second
    // 2, and so on.
    g->m_iSeqNum = static_cast<SeqNum>(page.m_vecGraphicsLines.size() + 1);
    page.m_vecGraphicsLines.push_back(g);
    return g;
}

// A filled rectangle drawn as four unstroked sides.
CGraphicsLine* FilledRect(CTextPage& page, float x, float y, float w, float h, CColor fill)
{
    CGraphicsLine* g = new CGraphicsLine();
    // Each side starts where the one before ended and the last returns to (x, y), so the outline
    // is closed: top, right, bottom, left, with y growing downwards.
    g->m_vecLineObjects = {Seg(x, y, x + w, y), Seg(x + w, y, x + w, y + h), Seg(x + w, y + h, x, y + h),
                           Seg(x, y + h, x, y)};
    for (CLineObject* s : g->m_vecLineObjects)
        s->m_bStroke = false;
    g->m_bFill = true;
    g->m_fillColor = fill;
    g->m_layout = CLayout(x, y, w, h);
    page.m_vecGraphicsLines.push_back(g);
    return g;
}

// One flow / block / line holding words given as (x, width); all words share
// top y and height.
std::vector<CTextWord*> AddLine(CTextPage& page, float y, float h, std::vector<std::pair<float, float>> words)
{
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    CTextLine* line = new CTextLine(CTextBase::emLine);
    std::vector<CTextWord*> out;
    // The left edge is taken from the first word and is not lowered later, so the list must not be
    // empty and must run from left to right. The right edge is the maximum over all words: {100,
    // 45} and {150, 50} give a box from 100 to 200.
    float left = words.front().first;
    float right = left;
    for (auto [x, w] : words) {
        CTextWord* word = new CTextWord();
        word->m_strText = L"word";
        word->m_layout = CLayout(x, y, w, h);
        line->m_lstTextWords.push_back(word);
        out.push_back(word);
        right = std::max(right, x + w);
    }
    CLayout box(left, y, right - left, h);
    // Flow, block and line get the same box, since each level holds a single child.
    line->m_layout = block->m_layout = flow->m_layout = box;
    block->m_lstTextLines.push_back(line);
    flow->m_lstTextLines.push_back(block);
    page.m_lstTextFlows.push_back(flow);
    return out;
}

// Runs the two stages in their required order: GetTextAttrGraphics first collects candidate rules
// and rectangles from the page, then TextLineFilter matches those same two lists to the words. The
// flag goes to both stages, so that they agree on whether rectangles count.
void ApplyAttributes(CTextPage& page, bool noRectangles = false)
{
    std::vector<CGraphicsLine*> lines, rects;
    GetTextAttrGraphics(&page, lines, rects, noRectangles);
    TextLineFilter(&page, lines, rects, noRectangles);
}

}  // namespace

TEST(TextAttrGraphics, RulesUnderAndThroughAWord)
{
    // Word box: x 100..150, y 100..110 (60 % mark at y 106).
    struct Case {
        const char* name;
        // The word is 10 high with its top at 100, so the depth inside it is (y - 100) / 10. At
        // 106 that is 0.6 and gives an underline, at 105 it is 0.5 and gives a strike, and at
        // 101.5 it is 0.15, too near the top for either.
        float y;           // rule position
        // The line spans 100 to 150. A start at 97 is 3 outside and still matches, 96.5 is 3.5
        // outside and does not; an end at 156.5 is 6.5 beyond and fails. A rule from 100 to 125
        // covers 25 of the word's 50 and is not enough.
        float x1, x2;      // rule extent
        int dash;
        bool underline;
        // 0 stands for no underline, 1 for a single solid rule and 3 for a dashed one; the test of
        // two rules below expects 2.
        int underlineType;
        bool strike;
        // Compared with the graphic's m_bTableLine. In these cases the flag is set exactly when
        // the rule became an underline or a strike, and a rule that matched nothing stays
        // unmarked.
        bool consumed;
    } cases[] = {
        {"1 pt below the box", 111, 100, 150, 0, true, 1, false, true},
        {"in the lower 40 %", 108, 100, 150, 0, true, 1, false, true},
        {"dashed", 111, 100, 150, 2, true, 3, false, true},
        {"exactly at 60 %", 106, 100, 150, 0, true, 1, false, true},
        {"through the middle", 105, 100, 150, 0, false, 0, true, true},
        {"2 pt below", 112, 100, 150, 0, false, 0, false, false},
        {"half the width", 111, 100, 125, 0, false, 0, false, false},
        {"starts more than 3 pt left of the line", 111, 96.5f, 150, 0, false, 0, false, false},
        {"starts 3 pt left of the line", 111, 97, 150, 0, true, 1, false, true},
        {"ends more than 6 pt beyond the line", 111, 100, 156.5f, 0, false, 0, false, false},
        {"in the line's top fifth", 101.5f, 100, 150, 0, false, 0, false, false},
        {"shorter than 3 pt", 111, 100, 102.5f, 0, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so that no rule or attribute of an earlier row can affect the
        // next.
        CTextPage page;
        CTextWord* w = AddLine(page, 100, 10, {{100, 50}})[0];
        // This colour differs from the default red of Rule, so the colour check below proves that
        // the value came from this very rule.
        CGraphicsLine* g = Rule(page, c.x1, c.y, c.x2, c.y, c.dash, CColor(10, 20, 30, 255));
        ApplyAttributes(page);
        EXPECT_EQ(w->m_font.m_bUnderline, c.underline);
        EXPECT_EQ(w->m_font.m_iUnderlineType, c.underlineType);
        EXPECT_EQ(w->m_font.m_bStrike, c.strike);
        EXPECT_EQ(w->m_font.m_iStrikeType, c.strike ? 1 : 0);
        EXPECT_EQ(g->m_bTableLine, c.consumed);
        if (c.underline) {
            EXPECT_EQ(w->m_font.m_underlineColor, CColor(10, 20, 30, 255));
        }
    }
}

TEST(TextAttrGraphics, TwoRulesMakeDoubleAttributes)
{
    CTextPage page;
    CTextWord* under = AddLine(page, 100, 10, {{100, 50}})[0];
    // The box ends at 110, so these rules lie 0.5 and 1.5 below it, both nearer than the 2 points
    // at which a rule no longer counts in the test above.
    Rule(page, 100, 110.5f, 150, 110.5f);
    Rule(page, 100, 111.5f, 150, 111.5f, 0, CColor(0, 0, 255, 255));
    // The second line sits 100 points lower, so the strike pair at 203 and 205 cannot be mistaken
    // for a mark on the first word. The two rules lie at 30 % and 50 % of its height, both inside
    // the strike zone.
    CTextWord* struck = AddLine(page, 200, 10, {{100, 50}})[0];
    Rule(page, 100, 203, 150, 203);
    Rule(page, 100, 205, 150, 205);
    ApplyAttributes(page);
    EXPECT_TRUE(under->m_font.m_bUnderline);
    EXPECT_EQ(under->m_font.m_iUnderlineType, 2);
    EXPECT_EQ(under->m_font.m_underlineColor, CColor(0, 0, 255, 255));  // the later rule's colour
    EXPECT_TRUE(struck->m_font.m_bStrike);
    EXPECT_EQ(struck->m_font.m_iStrikeType, 2);
}

TEST(TextAttrGraphics, CandidatesExcludeBoxSidesCurvesAndInvisibleGraphics)
{
    CTextPage page;
    // A rule whose left end meets a vertical rule: the bottom of a box.
    CGraphicsLine* boxBottom = Rule(page, 100, 111, 150, 111);
    // Runs from y 90 down to 111 at x 100.5, half a point from the left end of the horizontal
    // rule, and so forms a corner with it. Neither of the two may become a candidate, since the
    // list is expected to hold just one rule.
    Rule(page, 100.5f, 90, 100.5f, 111);
    // A curve and an invisible rule.
    CGraphicsLine* curve = Rule(page, 200, 111, 250, 111);
    curve->m_vecLineObjects[0]->m_bCurve = true;
    CGraphicsLine* hidden = Rule(page, 300, 111, 350, 111);
    hidden->m_bVisible = false;
    // Visible by its flag but stroked with alpha 0, so there is nothing to see and it has to be
    // dropped like the hidden one.
    CGraphicsLine* transparent = Rule(page, 400, 111, 450, 111, 0, CColor(0, 0, 0, 0));
    CGraphicsLine* plain = Rule(page, 500, 111, 550, 111);

    std::vector<CGraphicsLine*> lines, rects;
    GetTextAttrGraphics(&page, lines, rects, false);
    // An ASSERT, because the next check reads lines[0] and must not run on an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], plain);
    (void)boxBottom;
    (void)transparent;
    EXPECT_TRUE(rects.empty());
}

// The rule under test runs from 100 to 150 at y 111. A second line counts as crossing when it is
// steep, long enough and close to one of the two ends. This is how the bottom of a box is told
// from an underline.
TEST(TextAttrGraphics, CrossedVerticalLineNeedsASteepLineAtAnEnd)
{
    struct Case {
        const char* name;
        // At x 101 the line is 1 from the left end and at 152.9 it is 2.9 past the right end, so
        // both count, while 103 is 3 away and does not. A lower end at 109 is 2 above the rule and
        // counts, 108 is 3 above and does not. The slanted case shifts 5.4 over a height of 20,
        // about 15.1 degrees, which is too much.
        float x1, y1, x2, y2;  // the other line
        bool crossed;
    } cases[] = {
        {"vertical at the left end", 101, 100, 101, 120, true},
        {"vertical at the right end", 152.9f, 100, 152.9f, 120, true},
        {"vertical 3 pt from the end", 103, 100, 103, 120, false},
        {"vertical in the middle", 125, 100, 125, 120, false},
        {"steep but slanted 15 degrees", 100, 100, 105.4f, 120, false},
        {"short vertical", 100, 109, 100, 112, false},
        {"vertical ending 3 pt above", 100, 90, 100, 108, false},
        {"vertical ending 2 pt above", 100, 90, 100, 109, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextPage page;
        CGraphicsLine* rule = Rule(page, 100, 111, 150, 111);
        Rule(page, c.x1, c.y1, c.x2, c.y2);
        // The list passed in also contains the rule itself, so the cases that expect false show as
        // well that a line is not taken for its own crossing.
        EXPECT_EQ(FindCrossedVerticalLine(page.m_vecGraphicsLines, rule->m_vecLineObjects[0]), c.crossed);
    }
}

TEST(TextAttrGraphics, IsRectangleShapes)
{
    struct Case {
        const char* name;
        // Each entry is x1, y1, x2, y2 of one side, in drawing order.
        std::vector<std::array<float, 4>> segs;
        // Set by hand and not computed from the sides, so a case can pair a full box with sides
        // that do not fill it, as the shortened ones do: a bottom side of 47 against a top of 50
        // passes, 46.5 fails. A box of 5 by 5 is refused, but 50 by 3 is accepted, so being thin
        // in one direction is no reason to refuse.
        CLayout box;
        bool rect;
    } cases[] = {
        {"horizontal start", {{0, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 0, 20}, {0, 20, 0, 0}}, CLayout(0, 0, 50, 20), true},
        {"vertical start", {{0, 0, 0, 20}, {0, 20, 50, 20}, {50, 20, 50, 0}, {50, 0, 0, 0}}, CLayout(0, 0, 50, 20), true},
        {"closing fifth side", {{0, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 0, 20}, {0, 20, 0, 0}, {0, 0, 0, 0}},
         CLayout(0, 0, 50, 20), true},
        {"small in both directions", {{0, 0, 5, 0}, {5, 0, 5, 5}, {5, 5, 0, 5}, {0, 5, 0, 0}}, CLayout(0, 0, 5, 5), false},
        {"thin but long", {{0, 0, 50, 0}, {50, 0, 50, 3}, {50, 3, 0, 3}, {0, 3, 0, 0}}, CLayout(0, 0, 50, 3), true},
        {"three sides", {{0, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 0, 20}}, CLayout(0, 0, 50, 20), false},
        {"trapezoid", {{0, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 10, 20}, {10, 20, 0, 0}}, CLayout(0, 0, 50, 20), false},
        {"opposite side 3 pt shorter", {{0, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 3, 20}, {0, 20, 0, 0}},
         CLayout(0, 0, 50, 20), true},
        {"opposite side 3.5 pt shorter", {{0, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 3.5f, 20}, {0, 20, 0, 0}},
         CLayout(0, 0, 50, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicsLine g;
        for (const auto& s : c.segs)
            g.m_vecLineObjects.push_back(Seg(s[0], s[1], s[2], s[3]));
        g.m_layout = c.box;
        EXPECT_EQ(IsRectangle(&g), c.rect);
    }
    CGraphicsLine curved;
    for (auto s : std::vector<std::array<float, 4>>{{0, 0, 50, 0}, {50, 0, 50, 20}, {50, 20, 0, 20}, {0, 20, 0, 0}})
        curved.m_vecLineObjects.push_back(Seg(s[0], s[1], s[2], s[3]));
    // The four sides are those of the first case, which is accepted, so the curve flag on one side
    // is the sole cause of the refusal.
    curved.m_vecLineObjects[1]->m_bCurve = true;
    curved.m_layout = CLayout(0, 0, 50, 20);
    EXPECT_FALSE(IsRectangle(&curved));
}

// The words span 100 to 200 and 100 to 110, and the usual rectangle reaches one point beyond them
// on every side. Each refused case changes one thing from the accepted yellow one: colour, height,
// clipping, alpha or the flag.
TEST(TextAttrGraphics, Highlights)
{
    struct Case {
        const char* name;
        CLayout rect;
        // With all three channels at 240 the fill is too light to be a highlight; a single channel
        // at 239 is enough to make it one.
        CColor fill;
        bool noRectangles;
        bool clipped;
        bool highlight;
    } cases[] = {
        {"yellow, a little taller", CLayout(99, 99, 102, 12), CColor(255, 255, 0, 255), false, false, true},
        {"light grey", CLayout(99, 99, 102, 12), CColor(240, 240, 240, 255), false, false, false},
        {"one channel below 240", CLayout(99, 99, 102, 12), CColor(240, 239, 240, 255), false, false, true},
        {"much taller than the text", CLayout(99, 95, 102, 30), CColor(255, 255, 0, 255), false, false, false},
        {"editor analysis", CLayout(99, 99, 102, 12), CColor(255, 255, 0, 255), true, false, false},
        {"clipped", CLayout(99, 99, 102, 12), CColor(255, 255, 0, 255), false, true, false},
        {"transparent", CLayout(99, 99, 102, 12), CColor(255, 255, 0, 0), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextPage page;
        std::vector<CTextWord*> words = AddLine(page, 100, 10, {{100, 45}, {150, 50}});
        CGraphicsLine* r = FilledRect(page, c.rect.pos.x, c.rect.pos.y, c.rect.siz.sx, c.rect.siz.sy, c.fill);
        r->m_bClip = c.clipped;
        ApplyAttributes(page, c.noRectangles);
        for (CTextWord* w : words) {
            EXPECT_EQ(w->m_bHighlight, c.highlight);
            if (c.highlight) {
                EXPECT_EQ(w->m_highlightColor, c.fill);
            }
        }
        // The rectangle is marked as used exactly when it became a highlight; a refused one stays
        // unmarked.
        EXPECT_EQ(r->m_bTableLine, c.highlight);
    }
}

TEST(TextAttrGraphics, HighlightCoversOnlyTheWordsUnderIt)
{
    CTextPage page;
    std::vector<CTextWord*> words = AddLine(page, 100, 10, {{100, 45}, {150, 50}, {210, 40}});
    // Covers x 99 to 201, so it holds the words at 100 to 145 and 150 to 200, while the third one
    // starts at 210, outside.
    FilledRect(page, 99, 99, 102, 12, CColor(0, 255, 0, 255));
    ApplyAttributes(page);
    EXPECT_TRUE(words[0]->m_bHighlight);
    EXPECT_TRUE(words[1]->m_bHighlight);
    EXPECT_FALSE(words[2]->m_bHighlight);
}

TEST(TextAttrGraphics, FlowsAreSortedByTopBeforeMatching)
{
    CTextPage page;
    // Added first although it stands lower on the page, so the flow list starts out in the wrong
    // order.
    CTextWord* lower = AddLine(page, 300, 10, {{100, 50}})[0];
    CTextWord* upper = AddLine(page, 100, 10, {{100, 50}})[0];
    Rule(page, 100, 111, 150, 111);
    Rule(page, 100, 311, 150, 311);
    ApplyAttributes(page);
    EXPECT_TRUE(upper->m_font.m_bUnderline);
    EXPECT_TRUE(lower->m_font.m_bUnderline);
    // Checks the page's own list: the sort reorders m_lstTextFlows itself, so callers find the
    // flows in a new order after the filters.
    EXPECT_EQ(page.m_lstTextFlows.front()->m_layout.pos.y, 100.0f);
}
