// The EPUB road: reading order for a reflowing book and its paragraphs.
#include <gtest/gtest.h>

#include "analysis/layout/LayoutFilters.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

// Builds small flow, block and line trees by hand and checks how the EPUB steps regroup them:
// words into lines, lines into sections, near blocks into one. The helpers build a block, put it
// on a page and read back the lines in each section. Most tests call one step directly, so the
// tree must already have the depth which that step expects. The steps change the page in place,
// and a test that runs a second step on the same input builds a new page.
CTextLine* BlockOf(std::vector<CTextLine*> lines)
{
    CTextLine* b = new CTextLine(CTextBase::emBlock);
    for (CTextLine* l : lines)
        b->m_lstTextLines.push_back(l);
    // The block's box has to span its lines before a section step runs, because the block's right
    // edge helps to decide where a paragraph ends; TwoLineRules widens that box to force a break.
    CombineSubRect(b);
    return b;
}

// Walks flow, block and section in order and records the line count of each section, so {3} means
// one paragraph of three lines.
std::vector<size_t> SectionSizes(CTextPage* page)
{
    std::vector<size_t> v;
    for (CTextBase* f : page->m_lstTextFlows)
        for (CTextBase* b : AsLine(f)->m_lstTextLines)
            for (CTextBase* s : AsLine(b)->m_lstTextLines) {
                // EXPECT and not ASSERT, since a fatal gtest assertion can only stand in a
                // function that returns void.
                EXPECT_EQ(s->m_type, CTextBase::emSection);
                v.push_back(AsLine(s)->m_lstTextLines.size());
            }
    return v;
}

CTextPage* PageWithBlock(CTextLine* block)
{
    CTextPage* page = NewPage();
    page->m_lstTextFlows.push_back(Wrap(block, CTextBase::emFlow));
    return page;
}

}  // namespace

TEST(LayoutEPub, DropCapitalJoinsItsLine)
{
    CTextPage* page = NewPage();
    int seq = 0;
    // The capital covers y 100 to 140 and x 50 to 80; the text line starts at x 85, y 129.2,
    // beside its foot. They are separate flows until the merge.
    page->m_lstTextFlows.push_back(FlowOf(Line({Word(L"T", 50, 100, 40, seq++, 30, 40)})));
    page->m_lstTextFlows.push_back(FlowOf(TextLine({L"he", L"story", L"begins"}, 85, 129.2f, 12, seq)));
    MergeWordsForEPub(page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    EXPECT_TRUE(page->m_vecTextBoxes.empty());
    CTextLine* line = AsLine(AsLine(AsLine(page->m_lstTextFlows.front())->m_lstTextLines.front())->m_lstTextLines.front());
    EXPECT_EQ(LineText(line), L"T he story begins");
    // The joined line keeps the small text's top and height. The union of both boxes would start
    // at 100 and be over 41 high, which would upset later spacing.
    EXPECT_FLOAT_EQ(line->m_layout.pos.y, 129.2f);
    EXPECT_FLOAT_EQ(line->m_layout.siz.sy, 12);
    delete page;

    // The same input again, now through the whole filter, on a fresh page because the first one
    // has already been merged.
    page = NewPage();
    seq = 0;
    page->m_lstTextFlows.push_back(FlowOf(Line({Word(L"T", 50, 100, 40, seq++, 30, 40)})));
    page->m_lstTextFlows.push_back(FlowOf(TextLine({L"he", L"story", L"begins"}, 85, 129.2f, 12, seq)));
    EPubTextFilter(page);
    EXPECT_TRUE(page->m_vecTextBoxes.empty());
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    EXPECT_EQ(CollectWordTexts(page), (std::vector<std::wstring>{L"T", L"he", L"story", L"begins"}));
    EXPECT_TRUE(CheckLayoutInvariants(page).empty());
    delete page;
}

TEST(LayoutEPub, CatalogueLines)
{
    // Seven dots in a row are enough and six are not; for dashes the limit lies between seven and
    // eight. Alternating dots and dashes do not count, however long the row.
    struct Case {
        const wchar_t* text;
        bool catalogue;
    } cases[] = {{L"Intro.......5", true},  {L"Intro......5", false}, {L"a--------b", true},
                 {L"a-------b", false},     {L"x.-.-.-.-.-.-.-", false}, {L"Intro", false}};
    for (const Case& c : cases) {
        CTextLine* l = Line({Word(c.text, 0, 0, 10, 1)});
        EXPECT_EQ(IsLineFitCatalog(l), c.catalogue) << c.text;
        delete l;
    }
}

TEST(LayoutEPub, TableOfContentsLinesStayApart)
{
    int seq = 0;
    std::vector<CTextLine*> lines;
    float y = 100;
    for (const wchar_t* t : {L"Introduction", L"Chapter", L"Appendix"}) {
        lines.push_back(TextLine({t, L"..........................", L"5"}, 72, y, 10, seq));
        y += 12;
    }
    lines.push_back(TextLine({L"and", L"a", L"line", L"of", L"text"}, 72, y, 10, seq));
    CTextPage* page = PageWithBlock(BlockOf(lines));
    linesToSectionForEPub(page);
    std::vector<size_t> sizes = SectionSizes(page);
    // Only the three contents lines are pinned to a section each. How the plain line after them is
    // grouped is left open.
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 1u);
    EXPECT_EQ(sizes[1], 1u);
    EXPECT_EQ(sizes[2], 1u);
    delete page;
}

TEST(LayoutEPub, WrappedParagraphsBecomeOneSection)
{
    // The first two lines hold 42 and 38 characters with their spaces and the last is short, so
    // nothing but the true end looks like a paragraph end.
    int seq = 0;
    std::vector<CTextLine*> lines{
        TextLine({L"A", L"paragraph", L"of", L"three", L"lines", L"that", L"wraps", L"here"}, 72, 100, 10, seq),
        TextLine({L"and", L"wraps", L"once", L"again", L"at", L"the", L"right", L"side"}, 72, 112, 10, seq),
        TextLine({L"then", L"ends."}, 72, 124, 10, seq)};
    CTextPage* page = PageWithBlock(BlockOf(lines));
    linesToSectionForEPub(page);
    EXPECT_EQ(SectionSizes(page), (std::vector<size_t>{3}));
    delete page;
}

TEST(LayoutEPub, TwoLineRules)
{
    struct Case {
        float blockRight;  // where the block ends relative to the first line
        // With 0 the first line fills the block and the second continues it. With 80 the word
        // "lines", 25 wide, would still have fitted above, so the break is taken as a paragraph
        // end.
        size_t sections;
    } cases[] = {{0, 1}, {80, 2}};
    for (const Case& c : cases) {
        int seq = 0;
        CTextLine* l1 = TextLine({L"A", L"short", L"paragraph", L"of", L"two"}, 72, 100, 10, seq);
        CTextLine* l2 = TextLine({L"lines", L"here"}, 72, 112, 10, seq);
        CTextLine* block = BlockOf({l1, l2});
        // Set after BlockOf, which has just computed the box from the lines and would overwrite
        // this width.
        block->m_layout.siz.sx = l1->m_layout.siz.sx + c.blockRight;
        CTextPage* page = PageWithBlock(block);
        linesToSectionForEPub(page);
        EXPECT_EQ(SectionSizes(page).size(), c.sections) << c.blockRight;
        delete page;
    }
    // A block of one line gives one section.
    int seq = 0;
    CTextPage* page = PageWithBlock(BlockOf({TextLine({L"alone"}, 72, 100, 10, seq)}));
    linesToSectionForEPub(page);
    EXPECT_EQ(SectionSizes(page), (std::vector<size_t>{1}));
    delete page;
}

TEST(LayoutEPub, NearBlocksOfABandJoin)
{
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    int seq = 0;
    // The left block ends at x 100 and the right one starts at 103, one point lower: a gap of 3 on
    // nearly the same top.
    flow->m_lstTextLines.push_back(Wrap(Line({Word(L"left", 50, 100, 10, seq++, 50, 10)}), CTextBase::emBlock));
    flow->m_lstTextLines.push_back(Wrap(Line({Word(L"right", 103, 101, 10, seq++, 50, 10)}), CTextBase::emBlock));
    SubLineByXPosForEPub(flow, nullptr);
    EXPECT_EQ(flow->m_lstTextLines.size(), 1u);
    delete flow;
}

TEST(LayoutEPub, CollidingLinesAreDroppedOrMerged)
{
    // At offset 40 the boxes share 60 of their 100 points and the text is equal, so one copy goes.
    // At 70 they share 30 and the texts differ, so the words are merged.
    struct Case {
        float offsetX;     // of the second line; both are 100 wide
        const wchar_t* second;
        size_t lines;
    } cases[] = {{40, L"same", 1}, {70, L"other", 1}};
    for (const Case& c : cases) {
        CTextPage* page = NewPage();
        int seq = 0;
        CTextLine* q = Line({Word(L"same", 50, 100, 10, seq++, 100, 10)});
        CTextLine* p = Line({Word(c.second, 50 + c.offsetX, 101, 10, seq++, 100, 10)});
        CTextLine* block = BlockOf({q, p});
        page->m_lstTextFlows.push_back(Wrap(block, CTextBase::emFlow));
        EPubSubColumnByYPos(page);
        ASSERT_EQ(block->m_lstTextLines.size(), c.lines);
        CTextLine* l = AsLine(block->m_lstTextLines.front());
        // Both cases leave one line, so the words on it tell a merge from a drop.
        if (c.offsetX > 50) {
            EXPECT_EQ(LineText(l), L"same other");
        } else {
            EXPECT_EQ(l->m_lstTextWords.size(), 1u);
        }
        delete page;
    }
}

TEST(LayoutEPub, PageWithoutTextStaysUnchanged)
{
    CTextPage* page = NewPage();
    CImage* img = new CImage;
    img->m_layout = Box(0, 0, 10, 10);
    page->m_lstImages.push_back(img);
    EPubTextFilter(page);
    linesToSectionForEPub(page);
    EXPECT_TRUE(page->m_lstTextFlows.empty());
    EXPECT_EQ(page->m_lstImages.size(), 1u);
    delete page;
}
