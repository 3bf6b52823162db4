// The paragraph formatter: sections, blank sections, spacing and list items.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/layout/LayoutFilters.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

// Builds pages of flows and blocks, runs the paragraph formatter on them and reads back the
// sections it put between block and line. The formatter works in place: a block kept from before
// the call afterwards holds sections where it held lines and tables. Vertical gaps end up either
// as blank sections or as space before the next paragraph, and several tests pin where one turns
// into the other. Others check how lines are grouped into paragraphs and how line spacing is
// chosen. The last tests cover table cells and extreme coordinates.
CTextLine* BlockOf(std::vector<CTextLine*> lines)
{
    CTextLine* b = new CTextLine(CTextBase::emBlock);
    for (CTextLine* l : lines)
        b->m_lstTextLines.push_back(l);
    CombineSubRect(b);
    return b;
}

CTextLine* FlowOfBlock(CTextLine* block)
{
    CTextLine* f = Wrap(block, CTextBase::emFlow);
    return f;
}

// Copies the child pointers, so that tests can index them; the block still holds the sections.
std::vector<CTextLine*> Sections(CTextLine* block)
{
    std::vector<CTextLine*> v;
    for (CTextBase* c : block->m_lstTextLines)
        v.push_back(AsLine(c));
    return v;
}

CTextLine* FirstBlock(CTextBase* flow) { return AsLine(AsLine(flow)->m_lstTextLines.front()); }

}  // namespace

TEST(LayoutParagraph, BlankSections)
{
    // The first flow ends at 112. A gap of 35 is cut into 10 and 10 until less than 20 is left,
    // and the last 15 stay whole. 19.97 is under 20 and gives a single section of 19.95, while
    // 3.33 is too small for a blank section and becomes space before, rounded down to 3.3.
    struct Case {
        float gap;
        std::vector<float> blanks;
        float spaceBefore;
    } cases[] = {{35, {10, 10, 15}, 0}, {3.33f, {}, 3.3f}, {19.97f, {19.95f}, 0}};
    for (const Case& c : cases) {
        CTextPage* page = NewPage();
        int seq = 0;
        page->m_lstTextFlows.push_back(FlowOf(TextLine({L"first", L"flow"}, 72, 100, 12, seq)));
        CTextLine* second = FlowOf(TextLine({L"second", L"flow"}, 72, 112 + c.gap, 12, seq));
        page->m_lstTextFlows.push_back(second);
        ParagraphFilter(page, false, true, false, false);
        // Blank sections are inserted into the page's own list of flows, so the second flow has to
        // be looked up again.
        auto it = std::find(page->m_lstTextFlows.begin(), page->m_lstTextFlows.end(), second);
        ASSERT_NE(it, page->m_lstTextFlows.end());
        std::vector<float> blanks;
        // Walks back from the second flow over the blanks only; the first flow is not blank and
        // ends the walk.
        for (auto b = std::prev(it); AsLine(*b)->m_bEmptyLine; --b) {
            EXPECT_EQ(AsLine(*b)->m_lineMode, emLineExact);
            EXPECT_TRUE(AsLine(*b)->m_lstTextLines.empty());
            // Inserted at the front, because the walk meets the blanks from bottom to top.
            blanks.insert(blanks.begin(), AsLine(*b)->m_fLineSpace);
            if (b == page->m_lstTextFlows.begin())
                break;
        }
        ASSERT_EQ(blanks.size(), c.blanks.size()) << c.gap;
        for (size_t i = 0; i < blanks.size(); ++i)
            EXPECT_NEAR(blanks[i], c.blanks[i], 1e-4);
        CTextLine* s = AsLine(FirstBlock(second)->m_lstTextLines.front());
        EXPECT_EQ(s->m_type, CTextBase::emSection);
        EXPECT_NEAR(s->m_fSpaceBefore, c.spaceBefore, 1e-4) << c.gap;
        EXPECT_TRUE(CheckLayoutInvariants(page).empty());
        delete page;
    }
}

TEST(LayoutParagraph, WriteBlackSectionReturnsTheRemainder)
{
    std::list<CTextBase*> list;
    // The anchor lives on the stack and stands for the flow below the gap. The blank section goes
    // in front of it, so at the end only the list's front is deleted.
    CTextLine anchor(CTextBase::emFlow);
    list.push_back(&anchor);
    auto pos = list.begin();
    // Heights are multiples of 0.05: 19.95 is written and 0.02 comes back for the caller to place.
    float rem = writeBlackSection(&anchor, 19.97f, list, pos);
    EXPECT_NEAR(rem, 0.02f, 1e-4);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(AsLine(list.front())->m_fLineSpace, 19.95f, 1e-4);
    delete list.front();
}

TEST(LayoutParagraph, TableCloseBelowASectionMovesUp)
{
    for (float below : {0.5f, 2.0f}) {
        CTextPage* page = NewPage();
        int seq = 0;
        CLogicTable* t = new CLogicTable;
        // The text ends at 112, so the table starts 0.5 or 2 points below it.
        t->m_layout = Box(72, 112 + below, 300, 50);
        CTextLine* block = BlockOf({TextLine({L"above", L"table"}, 72, 100, 12, seq), t});
        page->m_lstTextFlows.push_back(FlowOfBlock(block));
        ParagraphFilter(page, false, true, false, false);
        std::vector<CTextLine*> ss = Sections(block);
        if (below < 0.7f) {
            ASSERT_EQ(ss.size(), 2u);
            EXPECT_FLOAT_EQ(t->m_layout.pos.y, 112);
            // The top moves up by 0.5 while the bottom stays at 112.5 + 50, so the table grows and
            // whatever follows it keeps its distance.
            EXPECT_FLOAT_EQ(t->m_layout.pos.y + t->m_layout.siz.sy, 162.5f);
        } else {
            ASSERT_EQ(ss.size(), 3u);
            // Before a table even 2 points become a blank section, whereas a text flow takes 3.33
            // points as space before.
            EXPECT_TRUE(ss[1]->m_bEmptyLine);
            EXPECT_FLOAT_EQ(ss[1]->m_fLineSpace, 2);
            EXPECT_FLOAT_EQ(t->m_layout.pos.y, 114);
        }
        EXPECT_EQ(ss.back()->m_lineMode, emLineExact);
        delete page;
    }
}

TEST(LayoutParagraph, SingleLineSpacingRules)
{
    struct Case {
        const wchar_t* font;
        float boxHeight;
        int mode;
        // A text font whose box is close to its size gets the default rule and 12 points. Symbol
        // gets an exact rule from the box height, 13.33 rounded down to a step of 0.05.
        float value;
    } cases[] = {{L"Times New Roman", 12.05f, emLineDefault, 12}, {L"Symbol", 13.33f, emLineExact, 13.3f}};
    for (const Case& c : cases) {
        CTextPage* page = NewPage();
        int seq = 0;
        CTextLine* l = TextLine({L"x", L"y"}, 72, 100, 12, seq, c.font);
        for (CTextBase* w : l->m_lstTextWords)
            w->m_layout.siz.sy = c.boxHeight;
        // Words, line and block are all given the same height, so the result does not depend on
        // which of them the rule reads.
        l->m_layout.siz.sy = c.boxHeight;
        CTextLine* block = BlockOf({l});
        block->m_layout = l->m_layout;
        page->m_lstTextFlows.push_back(FlowOfBlock(block));
        ParagraphFilter(page, false, true, false, false);
        CTextLine* s = AsLine(block->m_lstTextLines.front());
        EXPECT_EQ(s->m_lineMode, c.mode) << c.font;
        EXPECT_NEAR(s->m_fLineSpace, c.value, 1e-4);
        delete page;
    }
}

TEST(LayoutParagraph, ListMarkerTokens)
{
    // The two lists mark the edges of the rule: up to three digits pass but 2019 does not, (ii)
    // passes but (iv) does not, and a) passes but l) does not. Accepting more would turn ordinary
    // first words into list marks.
    const wchar_t* accepted[] = {L"1", L"1.", L"1.2", L"12)", L"201", L"(3)", L"\uFF0812\uFF09", L"(ii)", L"a)", L"K."};
    const wchar_t* rejected[] = {L"2019", L"(iv)", L"l)", L"IV", L"1.a", L"", L"-"};
    for (const wchar_t* t : accepted)
        EXPECT_TRUE(fitListItem(t, static_cast<unsigned short>(std::wcslen(t)))) << t;
    // The length is passed separately, so the empty token arrives with length 0 and must be
    // refused.
    for (const wchar_t* t : rejected)
        EXPECT_FALSE(fitListItem(t, static_cast<unsigned short>(std::wcslen(t)))) << t;
}

TEST(LayoutParagraph, ThreeWrappedLinesFormOneSectionWithAHangingFirstLine)
{
    CTextPage* page = NewPage();
    int seq = 0;
    // Starts at x 60, 12 points left of the two lines below it, which gives the hanging indent of
    // 60 - 72 = -12.
    CTextLine* l0 = TextLine({L"The", L"first", L"line", L"of", L"this", L"paragraph", L"runs", L"long"}, 60, 100, 10, seq);
    CTextLine* l1 = TextLine({L"and", L"the", L"second", L"line", L"is", L"about", L"as", L"long", L"as"}, 72, 112, 10, seq);
    CTextLine* l2 = TextLine({L"but", L"ends."}, 72, 124, 10, seq);
    CTextLine* block = BlockOf({l0, l1, l2});
    page->m_lstTextFlows.push_back(FlowOfBlock(block));
    ParagraphFilter(page, false, true, false, false);
    ASSERT_EQ(block->m_lstTextLines.size(), 1u);
    CTextLine* s = AsLine(block->m_lstTextLines.front());
    EXPECT_EQ(s->m_lstTextLines.size(), 3u);
    EXPECT_FLOAT_EQ(s->m_fFirstIndent, -12);
    EXPECT_FLOAT_EQ(s->m_fLeftIndent, 72);  // measured to the second line
    // Lines closer than 1.15 x their size are spread: a proportional rule in 1/240 steps.
    EXPECT_EQ(s->m_lineMode, emLineMultiple);
    // A proportional rule stores its factor times 12, so dividing by 12 gives the factor back; 12
    // itself would be single spacing.
    float k = s->m_fLineSpace / 12;
    EXPECT_NEAR(k * 240, std::round(k * 240), 1e-2);
    EXPECT_GT(k, 1.0f);
    // The inner lines get one trailing space; the paragraph's last none.
    EXPECT_EQ(AsWord(l0->m_lstTextWords.back())->m_iSpaceCount, 1);
    EXPECT_EQ(AsWord(l2->m_lstTextWords.back())->m_iSpaceCount, 0);
    EXPECT_TRUE(PageFinite(page));
    delete page;
}

TEST(LayoutParagraph, ALineStartingWithADashStartsItsOwnParagraph)
{
    // Both pages are alike except for the dash in front of the third line, so the extra section
    // can only come from that character.
    for (bool dash : {false, true}) {
        CTextPage* page = NewPage();
        int seq = 0;
        CTextLine* l0 = TextLine({L"The", L"first", L"line", L"of", L"this", L"paragraph", L"runs", L"long"}, 72, 100, 10, seq);
        CTextLine* l1 = TextLine({L"and", L"the", L"second", L"line", L"is", L"about", L"as", L"long", L"as"}, 72, 112, 10, seq);
        CTextLine* l2 = TextLine({dash ? L"-item" : L"item", L"ends."}, 72, 124, 10, seq);
        CTextLine* block = BlockOf({l0, l1, l2});
        page->m_lstTextFlows.push_back(FlowOfBlock(block));
        ParagraphFilter(page, false, true, false, false);
        ASSERT_EQ(block->m_lstTextLines.size(), dash ? 2u : 1u) << dash;
        delete page;
    }
}

TEST(LayoutParagraph, ChineseFirstLineIndent)
{
    // At -20 the second line starts two characters of size 10 to the left, the usual indent of a
    // Chinese paragraph, and both lines belong together. At 10 it starts further right than the
    // first line, and the two are kept apart.
    for (float dx : {-20.0f, 10.0f}) {
        CTextPage* page = NewPage();
        int seq = 0;
        CTextLine* l0 = TextLine({L"\u4E2D\u6587\u4E2D\u6587", L"\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587"}, 100, 100, 10, seq);
        CTextLine* l1 = TextLine({L"\u4E2D\u6587\u4E2D\u6587\u4E2D"}, 100 + dx, 112, 10, seq);
        CTextLine* block = BlockOf({l0, l1});
        page->m_lstTextFlows.push_back(FlowOfBlock(block));
        ParagraphFilter(page, false, true, false, false);
        EXPECT_EQ(block->m_lstTextLines.size(), dx < 0 ? 1u : 2u) << dx;
        delete page;
    }
}

TEST(LayoutParagraph, EveryLayoutFlagKeepsTheShape)
{
    for (int flag = 0; flag < 3; ++flag) {
        // A new page for each flag, since the formatter has already turned the lines of the last
        // one into sections.
        CTextPage* page = NewPage();
        int seq = 0;
        page->m_lstTextFlows.push_back(FlowOf(TextLine({L"Heading"}, 72, 60, 18, seq)));
        CTextLine* block = BlockOf({TextLine({L"one", L"two", L"three"}, 72, 100, 10, seq),
                                    TextLine({L"four", L"five"}, 72, 112, 10, seq)});
        CTextLine* right = BlockOf({TextLine({L"side", L"text"}, 330, 100, 10, seq)});
        CTextLine* flow = FlowOfBlock(block);
        flow->m_lstTextLines.push_back(right);
        // The flow was wrapped around the left block alone; its box has to take in the block at x
        // 330 as well.
        CombineSubRect(flow);
        page->m_lstTextFlows.push_back(flow);
        CTextBox* box = new CTextBox;
        // The box starts with a bare line as its text, and the formatter has to wrap it in a block
        // and a section.
        box->m_pText = TextLine({L"vertical"}, 20, 300, 10, seq);
        box->m_layout = box->m_pText->m_layout;
        box->m_iAngle = 90;
        page->m_vecTextBoxes.push_back(box);
        // Collected before the call, to show that no word is lost while the tree is rebuilt.
        std::vector<std::wstring> before = CollectWordTexts(page);
        // Exactly one of the last three arguments is true in each pass.
        ParagraphFilter(page, false, flag == 0, flag == 1, flag == 2);
        EXPECT_TRUE(CheckLayoutInvariants(page).empty()) << flag;
        EXPECT_TRUE(FindLostWords(before, page).empty());
        EXPECT_TRUE(PageFinite(page));
        // The box now holds a block with one section holding the line.
        CTextLine* bb = AsLine(page->m_vecTextBoxes[0]->m_pText);
        ASSERT_EQ(bb->m_type, CTextBase::emBlock);
        ASSERT_EQ(AsLine(bb->m_lstTextLines.front())->m_type, CTextBase::emSection);
        for (CTextBase* s : block->m_lstTextLines)
            EXPECT_EQ(s->m_type, CTextBase::emSection);
        delete page;
    }
}

TEST(LayoutParagraph, PagesTableSectionKeepsItsPlace)
{
    CTextPage* page = NewPage();
    CLogicTable* t = new CLogicTable;
    t->m_layout = Box(72, 300, 300, 50);
    CTextLine* block = BlockOf({t});
    CTextLine* flow = FlowOfBlock(block);
    page->m_lstTextFlows.push_back(flow);
    ParagraphFilter(page, false, false, false, true);
    CTextLine* s = nullptr;
    // The space above the table may have become blank sections in the same block, so the table's
    // section is found by skipping them.
    for (CTextBase* c : block->m_lstTextLines)
        if (!AsLine(c)->m_bEmptyLine)
            s = AsLine(c);
    ASSERT_NE(s, nullptr);
    // Nothing put above the table may shift it: section, block and flow all still begin at 300.
    EXPECT_FLOAT_EQ(s->m_layout.pos.y, 300);
    EXPECT_FLOAT_EQ(block->m_layout.pos.y, 300);
    EXPECT_FLOAT_EQ(flow->m_layout.pos.y, 300);
    delete page;
}

// Text inside a table cell: only a real gap between the cell's top (its row
// edge plus the top border) and the first line becomes blank sections; a gap
// of 4 points or less is the first paragraph's space before. Readers show a
// blank section as an empty first paragraph in the cell, so a cell whose text
// starts at its top must not get one.
TEST(LayoutParagraph, CellTextGetsABlankSectionOnlyForARealGap)
{
    struct Case {
        float gap;                       // from the cell's top to its first line
        std::vector<float> blanks;       // expected blank sections, in order
        float spaceBefore;               // of the text section
    };
    // Exactly 4 points is still space before, and 4.5 is already a blank section. 25 is cut as on
    // a page: 10, then the remaining 15 in one piece.
    const std::vector<Case> cases = {
        {0.0f, {}, 0.0f}, {1.5f, {}, 1.5f}, {4.0f, {}, 4.0f}, {4.5f, {4.5f}, 0.0f}, {25.0f, {10.0f, 15.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const float rowTop = 100, border = 0.5f, rowBottom = 160;
        int seq = 0;
        CLogicTable* t = new CLogicTable;
        t->m_layout = Box(72, rowTop, 200, rowBottom - rowTop);
        t->m_vecRowPos = {rowTop, rowBottom};
        t->m_vecColPos = {72, 272};
        CLogicUnitCell* cell = new CLogicUnitCell;
        // Rows and columns count from 1, so this cell lies between the first two entries of the
        // row and column positions.
        cell->m_startUnitCell.m_iRowNum = cell->m_endUnitCell.m_iRowNum = 1;
        cell->m_startUnitCell.m_iColNum = cell->m_endUnitCell.m_iColNum = 1;
        cell->m_attributes.m_fTopWidth = border;
        // The gap starts below the border: with a gap of 4 the text stands at 100 + 0.5 + 4 =
        // 104.5, and the border's half point must not count towards the limit.
        CTextLine* content = BlockOf({TextLine({L"Route"}, 76, rowTop + border + c.gap, 10, seq)});
        cell->m_pText = content;
        t->m_vecLogicCells.push_back(cell);

        CompressedFontList list;
        calculateTableFormat(t, list, true, &FakeWidth, false, false);

        std::vector<CTextLine*> ss = Sections(content);
        // The blanks come first and the one text section last.
        ASSERT_EQ(ss.size(), c.blanks.size() + 1);
        for (size_t i = 0; i < c.blanks.size(); ++i) {
            EXPECT_TRUE(ss[i]->m_bEmptyLine);
            EXPECT_TRUE(ss[i]->m_lstTextLines.empty());
            EXPECT_EQ(ss[i]->m_lineMode, emLineExact);
            EXPECT_NEAR(ss[i]->m_fLineSpace, c.blanks[i], 1e-4);
        }
        CTextLine* text = ss.back();
        EXPECT_FALSE(text->m_bEmptyLine);
        std::wstring words = LineText(text->m_lstTextLines.front());
        // Line compression may split a word to place leftover spacing, and LineText puts a space
        // between words, so spaces are removed before comparing.
        words.erase(std::remove(words.begin(), words.end(), L' '), words.end());
        EXPECT_EQ(words, L"Route");
        EXPECT_NEAR(text->m_fSpaceBefore, c.spaceBefore, 1e-4);
        delete t;
    }
}

// A flow a billion points down a page of absurd size (a damaged or hostile
// PDF) must not turn the gap above it into endless blank paragraphs.
TEST(LayoutParagraph, AnAbsurdGapGivesABoundedNumberOfBlankSections) {
    // The page is larger than the flow's position, so the flow lies on the page and its gap is
    // real input to the formatter.
    CTextPage* page = NewPage(1e31f, 1e31f);
    int seq = 0;
    // Near 1.07e9 neighbouring floats are 64 apart, so taking 10 off the gap rounds back to the
    // same value. A loop that only subtracts would never end, and with exact arithmetic it would
    // still make over a hundred million sections.
    page->m_lstTextFlows.push_back(FlowOf(TextLine({L"far", L"away"}, 72, 1.07e9f, 12, seq)));
    page->m_textLayout = Box(72, 1.07e9f, 100, 12);
    ParagraphFilter(page, false, true, false, false);
    size_t blanks = 0;
    for (CTextBase* f : page->m_lstTextFlows)
        if (auto* s = AsLine(f); s && s->m_bEmptyLine) ++blanks;
    // An upper limit and not the exact count, so the cap may be chosen freely below it.
    EXPECT_LE(blanks, 200u);
    delete page;
}
