// Rule preparation, areas from rules and the single-rule operations.
#include <gtest/gtest.h>

#include "TableTestPage.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace tabletest;

namespace {

// Hand-made pages check the early steps of table recognition: which drawn segments PreProcessLines
// keeps as horizontal or vertical rules, which areas DivideLinesArea forms from them, and which
// text and rules an area gathers. Order matters in the area tests, because DivideLinesArea and
// GetTableAreaLines read the two rule lists that PreProcessLines fills. Many inputs come in pairs
// lying just on either side of a limit, so a shifted limit fails one of the two. The remaining
// tests call the single-rule helpers directly on rules they build themselves.
struct SlopeCase {
    // Offset of the rule's end from its start at (100, 100).
    float dx, dy;
    bool horizontal;  // accepted as a horizontal rule
};

}  // namespace

TEST(TableRules, SlopeAndLevelLimits)
{
    // With dx 28 both angles rise less than 3 points (28 * tan 5.9° is about 2.89, 28 * tan 6.05°
    // about 2.97), so the level limit passes both and only the angle, cut to whole degrees,
    // separates them.
    const float t59 = std::tan(5.9f * 3.14159265f / 180), t60 = std::tan(6.05f * 3.14159265f / 180);
    // The second case climbs 3.5 points over 40, which is about 5.0 degrees and within the angle
    // limit, so it fails on its rise alone.
    const SlopeCase cases[] = {
        {40, 3, true},          // about 4.3 degrees
        {40, 3.5f, false},      // more than 3 points out of level
        {28, 28 * t59, true},   // truncated to 5 degrees
        {28, 28 * t60, false},  // 6 degrees
        {40, 0, true},
    };
    for (const SlopeCase& c : cases) {
        PageBuilder b;
        b.Rule(100, 100, 100 + c.dx, 100 + c.dy);
        std::list<CLineObject*> h, v;
        // The result is true even for the cases whose rule is refused; it is false below, where
        // the page has no graphics. An empty rule list must therefore be told from the lists, not
        // from the return value.
        EXPECT_TRUE(PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792));
        EXPECT_EQ(h.size(), c.horizontal ? 1u : 0u) << c.dx << " " << c.dy;
        EXPECT_TRUE(v.empty());
    }
    PageBuilder empty;
    std::list<CLineObject*> h, v;
    EXPECT_FALSE(PreProcessLines(empty.page->m_vecGraphicsLines, h, v, {}, 612, 792));
}

TEST(TableRules, WhiteFilledCurvedAndSmallBoxesAreNoRules)
{
    PageBuilder b;
    // Pure white is not needed for a rule to be dropped: 251 in each channel is enough.
    b.Rule(100, 100, 200, 100, 1, 0, CColor(251, 251, 251, 255));
    b.Fill(100, 200, 100, 1, CColor(0, 0, 0, 255));
    CGraphicsLine* curve = b.Rule(100, 300, 200, 300);
    curve->m_vecLineObjects[0]->m_bCurve = true;
    // A stroked 10 x 10 box (a check box).
    CGraphicsLine* box = b.Fill(300, 300, 10, 10, CColor(0, 0, 0, 255));
    // Turns the filled box into an outline, so that its four 10-point sides are stroked segments
    // and only the box's size speaks against them.
    box->m_bFill = false;
    for (CLineObject* s : box->m_vecLineObjects) s->m_bStroke = true;
    b.Rule(100, 400, 200, 400);  // the only real rule
    std::list<CLineObject*> h, v;
    PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_FLOAT_EQ(h.front()->m_tableLine.m_ruleLayout.pos.y, 400);
    // A rule keeps the sequence number of the graphic it came from, here the last one added.
    EXPECT_EQ(h.front()->m_iGraphicSeqNum, b.page->m_vecGraphicsLines.back()->m_iSeqNum);
    EXPECT_TRUE(v.empty());
}

TEST(TableRules, DashesMergeIntoOneRuleAndStubsGo)
{
    PageBuilder b;
    // The dashes start at 100, 112, 124, 136 and 148, and the last one ends at 156.
    for (int i = 0; i < 5; ++i) b.Rule(100 + 12 * i, 100, 108 + 12 * i, 100);  // 8 long, 4 apart
    b.Rule(300, 200, 305, 200);                                            // a lone 6-point stub
    std::list<CLineObject*> h, v;
    PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
    ASSERT_EQ(h.size(), 1u);
    const auto& rule = h.front()->m_tableLine;
    // The first dash stands for the whole rule and holds the other four, so five dashes give four
    // merged pieces. The joined box ends at 157, one point past the last dash's end.
    EXPECT_EQ(rule.m_vecMergedLines.size(), 4u);
    EXPECT_FLOAT_EQ(rule.m_ruleLayout.pos.x, 100);
    EXPECT_FLOAT_EQ(rule.m_ruleLayout.siz.sx, 157 - 100);
    for (CLineObject* p : rule.m_vecMergedLines) EXPECT_TRUE(p->m_tableLine.m_bMerged);
}

TEST(TableRules, LongRulesNeedACrossingRule)
{
    {
        PageBuilder b;
        b.Rule(40, 100, 560, 100);  // 85 % of 612
        std::list<CLineObject*> h, v;
        PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
        EXPECT_TRUE(h.empty());
    }
    {
        PageBuilder b;
        b.Rule(40, 100, 560, 100);
        // Stands one point to the right of the long rule's end, which is near enough to count as
        // crossing it; both rules then survive.
        b.Rule(561, 100, 561, 200);
        std::list<CLineObject*> h, v;
        PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
        EXPECT_EQ(h.size(), 1u);
        EXPECT_EQ(v.size(), 1u);
    }
    {
        // A page-high vertical rule needs horizontal rules at top and bottom.
        PageBuilder b;
        // Covers 770 of the 792 points of page height, so it falls under the long-rule test for
        // verticals.
        b.Rule(100, 10, 100, 780);
        b.Rule(100, 10, 200, 10);
        std::list<CLineObject*> h, v;
        PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
        EXPECT_TRUE(v.empty());
        b.Rule(100, 781, 200, 781);
        // The lists are used again for a second pass over the same page. Only h needs emptying,
        // since v was just found empty.
        h.clear();
        PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
        EXPECT_EQ(v.size(), 1u);
    }
}

TEST(TableRules, FakeLineDirectionAndFields)
{
    // The direction follows the width, not the longer side: both boxes are 50 high, yet 2.5 wide
    // already counts as horizontal while 2 does not.
    CLineObject* narrow = CreateFakeLineObject(10, 20, 2, 50);
    CLineObject* wide = CreateFakeLineObject(10, 20, 2.5f, 50);
    EXPECT_FALSE(narrow->m_tableLine.m_bHorizontal);
    EXPECT_TRUE(wide->m_tableLine.m_bHorizontal);
    EXPECT_FALSE(narrow->m_bStroke);
    EXPECT_DOUBLE_EQ(narrow->m_strokeColor.a, 0);
    EXPECT_FLOAT_EQ(narrow->m_layout.siz.sy, 50);
    EXPECT_FLOAT_EQ(narrow->m_tableLine.m_ruleLayout.pos.x, 10);
    delete narrow;
    delete wide;
}

TEST(TableRules, MarkingRulesAgainstAnArea)
{
    // The area spans x 100 to 300 and y 100 to 150, so the rules at y 120 lie inside it vertically
    // and only their ends differ.
    const CLayout area(100, 100, 200, 50);
    auto hrule = [](float x0, float x1) {
        CLineObject* l = new CLineObject(CPoint(x0, 120), CPoint(x0, 120), CPoint(x0, 120), CPoint(x1, 120), false);
        l->m_tableLine.m_bHorizontal = true;
        return l;
    };
    std::unique_ptr<CLineObject> inside(hrule(102, 298)), past(hrule(90, 310)), ending(hrule(50, 200));
    MarkTableLineCustomized(inside.get(), area);
    MarkTableLineCustomized(past.get(), area);
    MarkTableLineCustomized(ending.get(), area);
    // A rule inside the area is taken whole by its flag. One that sticks out keeps the flag clear
    // and gets a delete range cut to the area: 90 to 310 gives 100 to 300.
    EXPECT_TRUE(inside->m_bTableLine);
    EXPECT_FALSE(past->m_bTableLine);
    EXPECT_EQ(past->m_lstDeleteRanges, (std::list<std::pair<float, float>>{{100, 300}}));
    EXPECT_EQ(ending->m_lstDeleteRanges, (std::list<std::pair<float, float>>{{100, 200}}));

    // Three merged pieces: the middle lies inside, the outer ones reach in.
    std::unique_ptr<CLineObject> left(hrule(40, 120)), mid(hrule(130, 250)), right(hrule(260, 400));
    // Marking the leading piece must also reach the pieces merged into it, each judged by its own
    // extent.
    left->m_tableLine.m_vecMergedLines = {mid.get(), right.get()};
    MarkTableLineCustomized(left.get(), area);
    EXPECT_TRUE(mid->m_bTableLine);
    EXPECT_EQ(left->m_lstDeleteRanges, (std::list<std::pair<float, float>>{{100, 120}}));
    EXPECT_EQ(right->m_lstDeleteRanges, (std::list<std::pair<float, float>>{{260, 300}}));

    CLineObject r;
    AddDeleteRangeToLine(&r, 50, 60);
    AddDeleteRangeToLine(&r, 10, 20);  // before, apart
    AddDeleteRangeToLine(&r, 63, 70);  // within 4: widens
    AddDeleteRangeToLine(&r, 90, 95);  // after
    // The ranges stay in ascending order. 63 lies 3 points after 60, so 50 to 60 grows to 70,
    // while 90 is 20 points away and starts a range of its own.
    EXPECT_EQ(r.m_lstDeleteRanges, (std::list<std::pair<float, float>>{{10, 20}, {50, 70}, {90, 95}}));
}

TEST(TableAreas, StackedTablesJoinWithinFourPoints)
{
    for (float gap : {3.0f, 5.0f}) {
        PageBuilder b;
        b.Grid({100, 200, 300}, {100, 130, 160});
        // The upper grid's last rule is at 160 and its box ends at 161, so the gap is measured
        // from there.
        float y = 161 + gap;
        b.Grid({100, 200, 300}, {y, y + 30, y + 60});
        std::list<CLineObject*> h, v;
        PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
        std::list<CGrid*> areas;
        DivideLinesArea(areas, h, v, b.page->m_vecGraphicsLines);
        EXPECT_EQ(areas.size(), gap < 4 ? 1u : 2u) << gap;
        for (CGrid* a : areas) {
            EXPECT_EQ(a->m_gridType, 1);
            EXPECT_EQ(a->m_pageNum, -1);
            // The border pointers name entries of the area's own sorted lists: the top rule comes
            // first, the right one last.
            EXPECT_EQ(a->m_lstHoriLines.front(), a->m_pTopLine);
            EXPECT_EQ(a->m_lstVertLines.back(), a->m_pRightLine);
            delete a;
        }
    }
}

TEST(TableAreas, RejectsTooDenseSmallAndCurvedGroups)
{
    // Runs the rule preparation and the area step, frees the areas and returns how many there
    // were.
    auto areasOf = [](PageBuilder& b) {
        std::list<CLineObject*> h, v;
        PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
        std::list<CGrid*> areas;
        DivideLinesArea(areas, h, v, b.page->m_vecGraphicsLines);
        size_t n = areas.size();
        for (CGrid* a : areas) delete a;
        return n;
    };
    // 100 points high: 16 horizontal rules (6.25 per rule) is too dense, 14 is not.
    for (int rules : {14, 16}) {
        PageBuilder b;
        std::vector<float> ys;
        // Spreads the rules evenly over 99 points; with the last rule's own thickness the group is
        // 100 high, giving about 7.14 points per rule for 14 rules.
        for (int i = 0; i < rules; ++i) ys.push_back(100 + 99.0f * i / (rules - 1));
        b.Grid({100, 300}, ys);
        EXPECT_EQ(areasOf(b), rules == 14 ? 1u : 0u) << rules;
    }
    PageBuilder small;
    small.Grid({100, 130}, {100, 114});  // 30 x 15
    EXPECT_EQ(areasOf(small), 0u);
    PageBuilder curved;
    curved.Grid({100, 200, 300}, {100, 130, 160});
    // A single curved segment inside an otherwise good grid is enough to reject the whole area.
    CGraphicsLine* arc = curved.Rule(150, 140, 160, 150);
    arc->m_vecLineObjects[0]->m_bCurve = true;
    EXPECT_EQ(areasOf(curved), 0u);
}

TEST(TableAreas, AreaTextIsFlowsMoreThanHalfInside)
{
    PageBuilder b;
    b.Text(L"abcd", 180, 100);   // 20 wide: exactly half inside x < 190
    b.Text(L"abcd", 179.8f, 120);  // a little more than half
    std::list<CTextBase*> out;
    // The area ends at x 190. The first text has 10 of its 20 points inside and is left out; the
    // second, starting at 179.8, has 10.2 and is taken.
    GetTableAreaText(out, b.page, CLayout(100, 90, 90, 100));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out.front()->m_layout.pos.y, 120);
    EXPECT_FALSE(static_cast<CTextLineCopy*>(out.front())->m_bOwnWords);
    ClearTexts(out);
    EXPECT_EQ(b.page->m_lstTextFlows.size(), 2u);  // the words are shared, not freed
    EXPECT_EQ(PageText(b.page), L"abcd abcd");
}

TEST(TableAreas, UserAreaRulesFromPageRules)
{
    PageBuilder b;
    b.Rule(50, 130, 400, 130);   // crosses the whole area
    b.Rule(100, 102, 300, 102);  // 2 points inside the top edge: the top border
    b.Rule(150, 100, 150, 160);  // inner vertical
    std::list<CLineObject*> h, v;
    PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
    CGrid area;
    area.m_layout = CLayout(100, 100, 200, 60);
    GetTableAreaLines(&area, h, v);
    // Top, inner and bottom. No page rule lies near the bottom edge, so the area must be given
    // one; the same goes for its left and right sides, as the page has only one vertical rule.
    ASSERT_EQ(area.m_lstHoriLines.size(), 3u);
    EXPECT_EQ(area.m_lstHoriLines.front(), area.m_pTopLine);
    EXPECT_EQ(area.m_lstHoriLines.back(), area.m_pBottomLine);
    // The crossing rule runs from 50 to 400 on the page but is cut to the area's 100 to 300.
    const CLayout& inner = (*std::next(area.m_lstHoriLines.begin()))->m_tableLine.m_ruleLayout;
    EXPECT_FLOAT_EQ(inner.pos.x, 100);
    EXPECT_FLOAT_EQ(inner.siz.sx, 200);
    EXPECT_EQ(area.m_lstVertLines.size(), 3u);
}

TEST(TableAreas, NestedBoxInsideTableLosesItsFourRules)
{
    PageBuilder b;
    b.Grid({100, 300, 400}, {100, 150, 200});
    b.Rule(200, 160, 260, 160);  // the small box
    b.Rule(200, 160, 200, 190);
    b.Rule(260, 160, 260, 190);
    b.Rule(200, 190, 260, 190);
    std::list<CLineObject*> h, v;
    PreProcessLines(b.page->m_vecGraphicsLines, h, v, {}, 612, 792);
    std::list<CGrid*> areas;
    DivideLinesArea(areas, h, v, b.page->m_vecGraphicsLines);
    ASSERT_EQ(areas.size(), 1u);
    CGrid* a = areas.front();
    std::vector<float> ys, xs;
    for (CLineObject* r : a->m_lstHoriLines) ys.push_back(r->m_tableLine.m_ruleLayout.pos.y);
    for (CLineObject* r : a->m_lstVertLines) xs.push_back(r->m_tableLine.m_ruleLayout.pos.x);
    // The box at x 200 to 260 and y 160 to 190 sits inside one cell and leaves no position behind.
    // The last row and column positions are 201 and 401, one point past the drawn rules, as the
    // closing borders lie on the area's outer edge.
    EXPECT_EQ(ys, (std::vector<float>{100, 150, 201}));
    EXPECT_EQ(xs, (std::vector<float>{100, 300, 401}));
    delete a;
}
