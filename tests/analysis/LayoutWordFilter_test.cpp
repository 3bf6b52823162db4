// Reading order: the word filter, bands, columns and blocks.
#include <gtest/gtest.h>

#include "analysis/layout/LayoutFilters.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

// Two bands of two columns; one line per column per band. columnWise: the
// left column of both bands is drawn first, then the right column.
CTextPage* TwoColumnPage(bool columnWise)
{
    // The four flows go onto the page in the same order for both values of columnWise; only the
    // word numbers differ. Whatever the filter does differently on the two pages therefore comes
    // from the drawing order and not from positions or list order.
    CTextPage* page = NewPage();
    struct L {
        const wchar_t* text;
        float x, y;
        int order;
    } ls[] = {
        {L"left one", 72, 100, columnWise ? 0 : 0},  {L"right one", 320, 100, columnWise ? 2 : 1},
        {L"left two", 72, 120, columnWise ? 1 : 2},  {L"right two", 320, 120, columnWise ? 3 : 3},
    };
    for (const L& l : ls) {
        // Steps of 100 keep the provisional numbers of the lines apart. TextLine adds each word's
        // character count, so "left two" with order 1 gets 100 and 104 and stays well below 200.
        int seq = l.order * 100;
        std::wstring t = l.text;
        auto sp = t.find(L' ');
        CTextLine* line = TextLine({t.substr(0, sp), t.substr(sp + 1)}, l.x, l.y, 10, seq);
        page->m_lstTextFlows.push_back(FlowOf(line));
    }
    // Sequence numbers must run on without gaps inside each drawing run.
    std::vector<CTextLine*> runs;
    // The vector holds the same flow pointers as the page, so sorting it leaves the page's own
    // flow order alone.
    for (CTextBase* f : page->m_lstTextFlows)
        runs.push_back(AsLine(f));
    // The comparison walks flow, block, line to the first word. The first numbers are 0, 100, 200
    // and 300, so there are no ties and the order is fully determined.
    std::sort(runs.begin(), runs.end(), [](CTextLine* a, CTextLine* b) {
        return AsWord(AsLine(AsLine(a->m_lstTextLines.front())->m_lstTextLines.front())->m_lstTextWords.front())
                   ->m_iSeqNum <
               AsWord(AsLine(AsLine(b->m_lstTextLines.front())->m_lstTextLines.front())->m_lstTextWords.front())
                   ->m_iSeqNum;
    });
    // Two words in each of four lines give 0 to 7. Column by column, "left two" gets 2 and 3 and
    // "right one" 4 and 5; band by band these two pairs are swapped.
    int n = 0;
    for (CTextLine* f : runs)
        for (CTextBase* w : AsLine(AsLine(f->m_lstTextLines.front())->m_lstTextLines.front())->m_lstTextWords)
            AsWord(w)->m_iSeqNum = n++;
    return page;
}

// The logic table gets the same box as its grid. A test that needs the table after filtering must
// copy its pointer first, because the filters take the table out of the grid and leave null there.
// The grid itself is deleted by the test.
CGrid* TableArea(float x, float y, float w, float h)
{
    CGrid* g = new CGrid;
    g->m_gridType = 1;
    g->m_layout = Box(x, y, w, h);
    g->m_pLogicTable = new CLogicTable;
    g->m_pLogicTable->m_layout = g->m_layout;
    return g;
}

}  // namespace

// With the left column numbered 0 to 3 and the right 4 to 7, the bands at y 100 and 120 must merge
// into one flow of two blocks, each block holding its column from top to bottom.
TEST(LayoutWordFilter, TwoColumnsDrawnColumnByColumnReadColumnWise)
{
    CTextPage* page = TwoColumnPage(true);
    WordFilter(page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    CTextLine* flow = AsLine(page->m_lstTextFlows.front());
    ASSERT_EQ(flow->m_lstTextLines.size(), 2u);
    CTextLine* left = AsLine(Nth(flow->m_lstTextLines, 0));
    CTextLine* right = AsLine(Nth(flow->m_lstTextLines, 1));
    ASSERT_EQ(left->m_lstTextLines.size(), 2u);
    EXPECT_EQ(LineText(Nth(left->m_lstTextLines, 0)), L"left one");
    EXPECT_EQ(LineText(Nth(left->m_lstTextLines, 1)), L"left two");
    ASSERT_EQ(right->m_lstTextLines.size(), 2u);
    EXPECT_EQ(LineText(Nth(right->m_lstTextLines, 0)), L"right one");
    EXPECT_EQ(LineText(Nth(right->m_lstTextLines, 1)), L"right two");
    EXPECT_TRUE(CheckLayoutInvariants(page).empty());
    delete page;
}

// The positions are those of the column-wise page, but the numbers now run across each band, 0 to
// 3 at y 100 and 4 to 7 at y 120. Merging the bands would break that order, so they stay separate
// flows, upper one first.
TEST(LayoutWordFilter, TwoColumnsDrawnBandByBandStayTwoFlows)
{
    CTextPage* page = TwoColumnPage(false);
    WordFilter(page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 2u);
    EXPECT_LT(Nth(page->m_lstTextFlows, 0)->m_layout.pos.y, Nth(page->m_lstTextFlows, 1)->m_layout.pos.y);
    EXPECT_TRUE(CheckLayoutInvariants(page).empty());
    delete page;
}

// The initial's box is 30 x 40 in both rounds, from y 100 to 140; only its font size changes. That
// shows the decision depends on the font size and not on the box height.
TEST(LayoutWordFilter, DropCapitalBecomesATextBox)
{
    for (float size : {40.0f, 16.0f}) {
        CTextPage* page = NewPage();
        int seq = 0;
        // Width and height are passed explicitly, since the measured box of a "T" at size 40 would
        // be 20 x 40 and would shrink at size 16. The box ends at x 80, 5 before the text line
        // starts.
        CTextWord* T = Word(L"T", 50, 100, size, seq++, 30, 40);
        page->m_lstTextFlows.push_back(FlowOf(Line({T})));
        // The line sticks out of the initial's span by 10 % of its height.
        page->m_lstTextFlows.push_back(FlowOf(TextLine({L"he", L"story", L"begins"}, 85, 129.2f, 12, seq)));
        // The line runs from y 129.2 to 141.2, so 1.2 of its 12 lies below the initial's bottom at
        // 140, and it must still count as standing beside it.
        MergeWords(page);
        // The two sizes lie on either side of 18, so this branch only tells the rounds apart;
        // sizes close to the limit are not covered.
        if (size >= 18) {
            ASSERT_EQ(page->m_vecTextBoxes.size(), 1u);
            EXPECT_EQ(page->m_vecTextBoxes[0]->m_iAngle, 0);
            EXPECT_EQ(LineText(page->m_vecTextBoxes[0]->m_pText), L"T");
            EXPECT_EQ(page->m_lstTextFlows.size(), 1u);
        } else {
            EXPECT_TRUE(page->m_vecTextBoxes.empty());
            EXPECT_EQ(page->m_lstTextFlows.size(), 2u);
        }
        delete page;
    }
}

// The second copy is shifted by 0.5 across and 0.2 down and has its own numbers from 50 on. It
// must be recognised by text and near-equal position, not by number.
TEST(LayoutWordFilter, FakeBoldHeadingComesOutOnce)
{
    CTextPage* page = NewPage();
    int s1 = 0, s2 = 50;
    page->m_lstTextFlows.push_back(FlowOf(TextLine({L"Annual", L"Report"}, 100, 50, 20, s1)));
    page->m_lstTextFlows.push_back(FlowOf(TextLine({L"Annual", L"Report"}, 100.5f, 50.2f, 20, s2)));
    // One copy of each word is expected. The exact comparison below catches a copy that survives,
    // and FindLostWords catches a filter that drops both.
    std::vector<std::wstring> before{L"Annual", L"Report"};
    WordFilter(page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    std::vector<std::wstring> texts = CollectWordTexts(page);
    EXPECT_EQ(texts, before);
    EXPECT_TRUE(FindLostWords(before, page).empty());
    delete page;
}

TEST(LayoutWordFilter, SplitRunsJoinOnlyWithConsecutiveNumbers)
{
    struct Case {
        int second;
        size_t flows;
    } cases[] = {{42, 1}, {57, 2}};
    // Both cases have the same geometry, a gap of 3 across and a step of 1 down, so only the
    // number of the second word can decide. 42 follows 41 and joins; 57 does not and stays its own
    // flow.
    for (const Case& c : cases) {
        CTextPage* page = NewPage();
        // Run a: ends at x 100 with word number 41.
        CTextLine* a = Line({Word(L"abcd", 60, 100, 10, 38, 40, 10)});
        // This changes the word only. Line() has already copied 38 into the line, so the join has
        // to look at the word's number to find 41 next to 42.
        AsWord(a->m_lstTextWords.front())->m_iSeqNum = 41;
        CTextLine* b = Line({Word(L"efgh", 103, 101, 10, c.second, 40, 10)});
        page->m_lstTextFlows.push_back(FlowOf(a));
        page->m_lstTextFlows.push_back(FlowOf(b));
        MergeWords(page);
        ASSERT_EQ(page->m_lstTextFlows.size(), c.flows) << c.second;
        if (c.flows == 1) {
            EXPECT_EQ(LineText(AsLine(AsLine(page->m_lstTextFlows.front())->m_lstTextLines.front())
                                   ->m_lstTextLines.front()),
                      L"abcd efgh");
        }
        delete page;
    }
}

// The pairs are font size and count. On a tie, as with 9 and 10 counted three times each, the
// smaller size wins; otherwise the higher count does, and an empty map gives 0.
TEST(LayoutWordFilter, FontSizeHistogram)
{
    EXPECT_EQ(findFontSizeInMap({{9, 3}, {10, 3}, {12, 1}}), 9);
    EXPECT_EQ(findFontSizeInMap({{9, 1}, {10, 3}}), 10);
    EXPECT_EQ(findFontSizeInMap({}), 0);
}

TEST(LayoutWordFilter, OcrSizesAreHarmonisedPerRun)
{
    CTextPage* page = NewPage();
    float sizes[] = {10, 11, 12, 18, 18};
    float y = 100;
    int seq = 0;
    // Each line starts 4 below the bottom of the previous one, at y 100, 114, 129, 145 and 167.
    // The spacing is even, so only the font size separates the run of 10, 11, 12 from the run of
    // 18, 18.
    for (float s : sizes) {
        page->m_lstTextFlows.push_back(FlowOf(TextLine({L"word", L"text"}, 72, y, s, seq)));
        y += s + 4;
    }
    WordFilterOCR(page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    CTextLine* block = AsLine(AsLine(page->m_lstTextFlows.front())->m_lstTextLines.front());
    ASSERT_EQ(block->m_lstTextLines.size(), 5u);
    std::vector<float> got;
    for (CTextBase* l : block->m_lstTextLines)
        got.push_back(AsWord(AsLine(l)->m_lstTextWords.front())->m_font.m_fSize);
    // The first run is raised to 12, not averaged to 11, and the jump to 18 starts a new run
    // although all five lines share one block.
    EXPECT_EQ(got, (std::vector<float>{12, 12, 12, 18, 18}));
    delete page;
}

TEST(LayoutWordFilter, TablesOnATextlessPage)
{
    for (int type : {0, 1, 2}) {  // Word, PowerPoint (boxes), spreadsheet (flows)
        CTextPage* page = NewPage();
        CGrid* g1 = TableArea(50, 400, 200, 100);
        CGrid* g2 = TableArea(50, 100, 200, 100);
        page->m_vecTableGrids = {g1, g2};
        // The pointers are saved before filtering, because afterwards both grids hold null and the
        // tables can only be reached through the page.
        CLogicTable* t1 = g1->m_pLogicTable;
        CLogicTable* t2 = g2->m_pLogicTable;
        if (type == 0)
            WordFilter(page);
        else
            PptFilter(page, type == 1);
        EXPECT_TRUE(page->m_vecTableGrids.empty());
        EXPECT_EQ(g1->m_pLogicTable, nullptr);
        if (type == 1) {
            EXPECT_TRUE(page->m_lstTextFlows.empty());
            ASSERT_EQ(page->m_vecTextBoxes.size(), 2u);
            // The first area is the lower one, at y 400, so finding t1 in the first box shows that
            // the boxes follow the area order too.
            EXPECT_EQ(page->m_vecTextBoxes[0]->m_pText, t1);
            EXPECT_FLOAT_EQ(page->m_vecTextBoxes[0]->m_layout.siz.sx, 0);
        } else {
            ASSERT_EQ(page->m_lstTextFlows.size(), 2u);
            CTextLine* f0 = AsLine(Nth(page->m_lstTextFlows, 0));
            EXPECT_EQ(AsLine(f0->m_lstTextLines.front())->m_lstTextLines.front(), t1);  // area order, unsorted
            EXPECT_EQ(t2->m_iSeqNum, 0xffff);
        }
        // The tables now belong to the page and go with it. The grids have left the page's list,
        // so they are deleted separately, with no table left in them to free twice.
        delete page;
        delete g1;
        delete g2;
    }
}

TEST(LayoutWordFilter, BandsJoinAboveOnePointOfOverlap)
{
    // The first word covers y 100 to 110 and the second starts at 109 or 108.5. Both values are
    // exact in a float, so an overlap of exactly 1 really tests the strict comparison: it must not
    // join.
    for (float ov : {1.0f, 1.5f}) {
        CTextPage* page = NewPage();
        int seq = 0;
        page->m_lstTextFlows.push_back(FlowOf(Line({Word(L"aa", 50, 100, 10, seq++)})));
        page->m_lstTextFlows.push_back(FlowOf(Line({Word(L"bb", 300, 110 - ov, 10, seq++)})));
        SubLineByYPos(page);
        EXPECT_EQ(page->m_lstTextFlows.size(), ov > 1.0f ? 1u : 2u) << ov;
        delete page;
    }
}

TEST(LayoutWordFilter, TouchingBlocksJoinInTheGutterCount)
{
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    int seq = 0;
    flow->m_lstTextLines.push_back(Wrap(Line({Word(L"aaaa", 50, 100, 10, seq++, 20, 10)}), CTextBase::emBlock));
    flow->m_lstTextLines.push_back(Wrap(Line({Word(L"bbbb", 70, 100, 10, seq++, 20, 10)}), CTextBase::emBlock));
    // The blocks cover x 50 to 70 and 70 to 90. The split by x keeps them apart, while the gutter
    // count that runs after it merges them, as there is no white space between them.
    SubLineByXPos(flow, nullptr);
    EXPECT_EQ(flow->m_lstTextLines.size(), 2u);
    CountWhiteWidth(flow, 612);
    EXPECT_EQ(flow->m_lstTextLines.size(), 1u);
    ASSERT_EQ(flow->m_vecWhiteSpaces.size(), 2u);
    // The gutters reach beyond the page on both sides. The left one runs from -10 to the text at
    // 50, the right one from 90 to 712, which is 100 past the page width of 612.
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[0]->pos.x, -10);
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[0]->siz.sx, 60);
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[1]->pos.x, 90);
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[1]->siz.sx, 612 - 90 + 100);
    delete flow;
}

TEST(LayoutWordFilter, CollidingLinesInABlock)
{
    // Heights 12 and 20 overlapping by 90 % of the smaller: joined, lower in front.
    {
        CTextPage* page = NewPage();
        int seq = 0;
        CTextLine* block = new CTextLine(CTextBase::emBlock);
        // The lines cover y 100 to 112 and 101.2 to 121.2 and share 10.8, which is 90 % of 12.
        // "lower" comes first in the joined line because it starts at x 40, left of "upper" at
        // 100.
        block->m_lstTextLines.push_back(Line({Word(L"upper", 100, 100, 12, seq++, 30, 12)}));
        block->m_lstTextLines.push_back(Line({Word(L"lower", 40, 101.2f, 20, seq++, 30, 20)}));
        CTextLine* flow = Wrap(block, CTextBase::emFlow);
        page->m_lstTextFlows.push_back(flow);
        SubColumnByYPos(page);
        ASSERT_EQ(block->m_lstTextLines.size(), 1u);
        EXPECT_EQ(LineText(block->m_lstTextLines.front()), L"lower upper");
        delete page;
    }
    // One three times as tall: it goes into a text box.
    {
        CTextPage* page = NewPage();
        int seq = 0;
        CTextLine* block = new CTextLine(CTextBase::emBlock);
        // The small line, y 110 to 122, lies wholly inside the big one, y 100 to 136. The overlap
        // alone would allow a join, but 36 is three times 12, so the big line leaves the block.
        block->m_lstTextLines.push_back(Line({Word(L"big", 40, 100, 36, seq++, 30, 36)}));
        block->m_lstTextLines.push_back(Line({Word(L"small", 100, 110, 12, seq++, 30, 12)}));
        page->m_lstTextFlows.push_back(Wrap(block, CTextBase::emFlow));
        SubColumnByYPos(page);
        ASSERT_EQ(page->m_vecTextBoxes.size(), 1u);
        EXPECT_EQ(LineText(page->m_vecTextBoxes[0]->m_pText), L"big");
        EXPECT_EQ(block->m_lstTextLines.size(), 1u);
        delete page;
    }
}

TEST(LayoutWordFilter, CrossedLinesAreRespaced)
{
    int seq = 0;
    CTextLine* a = Line({Word(L"one", 0, 100, 12, seq++)});
    CTextLine* b = Line({Word(L"two", 0, 105, 12, seq++)});
    std::list<CTextLine*> run{a, b};
    // The lines overlap by 7. The span from 100 to 160 is shared out evenly, 30 for each of two
    // lines, which puts them at 100 and 130; only the positions change, the heights stay 12.
    HandleCrossedLinesInBlock(run, 100, 160, &FakeWidth);
    EXPECT_FLOAT_EQ(a->m_layout.pos.y, 100);
    EXPECT_FLOAT_EQ(b->m_layout.pos.y, 130);
    EXPECT_FLOAT_EQ(a->m_layout.siz.sy, 12);
    EXPECT_FLOAT_EQ(b->m_layout.siz.sy, 12);
    EXPECT_FLOAT_EQ(a->m_fBaseline, 12);
    delete a;
    delete b;
}

TEST(LayoutWordFilter, ThreeOneLineBlocksBecomeOneLine)
{
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    int seq = 0;
    // The blocks are drawn as b, a, c. Sorting by x before the merge is what makes the joined line
    // read "a b c".
    for (float x : {300.0f, 50.0f, 500.0f})
        flow->m_lstTextLines.push_back(Wrap(Line({Word(x == 50 ? L"a" : x == 300 ? L"b" : L"c", x, 100, 10, seq++)}),
                                            CTextBase::emBlock));
    SortNodesByXPos(flow->m_lstTextLines);
    RemoveSingleFlowBlocks(flow);
    ASSERT_EQ(flow->m_lstTextLines.size(), 1u);
    EXPECT_EQ(LineText(AsLine(flow->m_lstTextLines.front())->m_lstTextLines.front()), L"a b c");
    delete flow;
}

TEST(LayoutWordFilter, ABlockInNoColumnSlotKeepsItsText)
{
    // Gutters whose slots are [50, 300] and [300, 400]; the second flow holds a
    // block right of every slot, which would otherwise be dropped.
    CTextPage* page = NewPage();
    int seq = 0;
    CTextLine* f1 = FlowOf(Line({Word(L"inside", 100, 100, 10, seq++)}));
    CTextLine* f2 = FlowOf(Line({Word(L"outside", 450, 120, 10, seq++)}));
    page->m_lstTextFlows = {f1, f2};
    WhiteSpaceList g;
    PushWhiteSpace(g, Box(40, 0, 20, 0));
    PushWhiteSpace(g, Box(290, 0, 20, 0));
    PushWhiteSpace(g, Box(390, 0, 20, 0));
    ResetBlocksForFlows(page->m_lstTextFlows, page->m_lstTextFlows.begin(), page->m_lstTextFlows.end(), g, false);
    // The gutters are cleared before the first ASSERT, which would return from the test on failure
    // and leave them uncleared.
    ClearWhiteSpace(g);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    std::vector<std::wstring> texts = CollectWordTexts(page);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"inside", L"outside"}));
    delete page;
}

TEST(LayoutWordFilter, ZeroWidthWordsGiveNoNaN)
{
    CTextPage* page = NewPage();
    int seq = 0;
    float y = 100;
    for (int i = 0; i < 6; ++i) {
        // Word() measures with another font name, so these boxes have normal widths. Only the
        // filters, asking for font "Zero", get a width of 0, which is where a ratio of box width
        // to measured width could become infinite or NaN.
        CTextLine* l = TextLine({L"zero", L"width", L"words"}, 72 + (i % 2) * 3, y, 10, seq, L"Zero");
        page->m_lstTextFlows.push_back(FlowOf(l));
        y += (i == 2) ? 40 : 12;
    }
    // The harshest input: no characters, font size 0 and a box of 0 x 0.
    page->m_lstTextFlows.push_back(FlowOf(Line({Word(L"", 300, 50, 0, seq++, 0, 0, L"Zero")})));
    WordFilter(page);
    ParagraphFilter(page, false, true, false, false);
    EXPECT_TRUE(PageFinite(page));
    EXPECT_TRUE(CheckLayoutInvariants(page).empty());
    delete page;
}

TEST(LayoutWordFilter, TableBesideTextEndsInATextBox)
{
    CTextPage* page = NewPage();
    int seq = 0;
    page->m_lstTextFlows.push_back(FlowOf(TextLine({L"text", L"left"}, 72, 100, 10, seq)));
    CGrid* g = TableArea(300, 95, 200, 60);
    CLogicTable* t = g->m_pLogicTable;
    page->m_vecTableGrids.push_back(g);
    // The text covers y 100 to 110 and the table 95 to 155, so they share a band. The text keeps
    // the flow with its single block, and the table moves to a box instead of becoming a second
    // column.
    WordFilter(page);
    ASSERT_EQ(page->m_vecTextBoxes.size(), 1u);
    EXPECT_EQ(page->m_vecTextBoxes[0]->m_pText, t);
    EXPECT_EQ(page->m_vecTextBoxes[0]->m_iAngle, 0);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    EXPECT_EQ(AsLine(page->m_lstTextFlows.front())->m_lstTextLines.size(), 1u);
    EXPECT_TRUE(CheckLayoutInvariants(page).empty());
    delete page;
    delete g;
}

TEST(LayoutWordFilter, OcrTablesGetOneFontSize)
{
    CLogicTable* t = new CLogicTable;
    float sizes[] = {10.4f, 10.9f, 12.2f};
    int seq = 0;
    for (float s : sizes) {
        CLogicUnitCell* c = new CLogicUnitCell;
        CTextLine* block = new CTextLine(CTextBase::emBlock);
        block->m_lstTextLines.push_back(TextLine({L"cell"}, 0, 0, s, seq));
        c->m_pText = block;
        t->m_vecLogicCells.push_back(c);
    }
    // The whole parts of the sizes are 10, 10 and 12, and every cell ends with 10, the most
    // frequent of them, rather than with a size near the mean of about 11.2.
    SetFontSizeForTable(t);
    for (CLogicUnitCell* c : t->m_vecLogicCells) {
        CTextLine* line = AsLine(AsLine(c->m_pText)->m_lstTextLines.front());
        EXPECT_FLOAT_EQ(AsWord(line->m_lstTextWords.front())->m_font.m_fSize, 10);
    }
    delete t;
}
