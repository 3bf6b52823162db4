// The PowerPoint and spreadsheet filters on OCR pages.
#include <gtest/gtest.h>

#include "analysis/layout/LayoutFilters.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

// Gives a table that has a rectangle but no cells, enough for tests that look only at its type and
// place.
CLogicTable* Table(float x, float y, float w, float h)
{
    CLogicTable* t = new CLogicTable;
    t->m_layout = Box(x, y, w, h);
    return t;
}

}  // namespace

// One block holds a line, a table and two more lines. The filter has to split it above and below
// the table and keep the two lines after it together.
TEST(LayoutPpt, OcrBlocksAreCutAtTables)
{
    CTextPage* page = NewPage();
    int seq = 0;
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    block->m_lstTextLines.push_back(TextLine({L"before"}, 72, 100, 10, seq));
    block->m_lstTextLines.push_back(Table(72, 120, 300, 60));
    block->m_lstTextLines.push_back(TextLine({L"after", L"one"}, 72, 200, 10, seq));
    block->m_lstTextLines.push_back(TextLine({L"after", L"two"}, 72, 215, 10, seq));
    // The children were pushed by hand, so the block's rectangle must be united before Wrap and
    // the filter use it.
    CombineSubRect(block);
    CTextLine* flow = Wrap(block, CTextBase::emFlow);
    page->m_lstTextFlows.push_back(flow);
    PptFilterOCR(page, false);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    CTextLine* f = AsLine(page->m_lstTextFlows.front());
    // A fatal check, because the Nth calls below need three blocks to exist.
    ASSERT_EQ(f->m_lstTextLines.size(), 3u);
    CTextLine* b0 = AsLine(Nth(f->m_lstTextLines, 0));
    CTextLine* b1 = AsLine(Nth(f->m_lstTextLines, 1));
    CTextLine* b2 = AsLine(Nth(f->m_lstTextLines, 2));
    ASSERT_EQ(b0->m_lstTextLines.size(), 1u);
    EXPECT_EQ(LineText(b0->m_lstTextLines.front()), L"before");
    ASSERT_EQ(b1->m_lstTextLines.size(), 1u);
    EXPECT_EQ(b1->m_lstTextLines.front()->m_type, CTextBase::emTable);
    ASSERT_EQ(b2->m_lstTextLines.size(), 2u);
    EXPECT_EQ(LineText(b2->m_lstTextLines.front()), L"after one");
    delete page;
}

TEST(LayoutPpt, BandsWithCorrespondingGuttersJoin)
{
    // Two bands of two columns with the same gutters: joined column by column.
    CTextPage* page = NewPage();
    int seq = 0;
    for (float y : {100.0f, 130.0f})
        for (float x : {72.0f, 320.0f}) {
            CTextLine* fl = FlowOf(TextLine({L"col", L"text"}, x, y, 10, seq));
            page->m_lstTextFlows.push_back(fl);
        }
    // The four single-line flows first become two bands by height, then each band is split into
    // columns. The check on two flows confirms this starting state before the join is tested.
    SubLineByYPos(page);
    for (CTextBase* f : page->m_lstTextFlows)
        SubLineByXPos(AsLine(f), page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 2u);
    CombinePptLines(page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    CTextLine* f = AsLine(page->m_lstTextFlows.front());
    ASSERT_EQ(f->m_lstTextLines.size(), 2u);
    // Each column now holds its line from the band at 100 and the one from the band at 130.
    EXPECT_EQ(AsLine(Nth(f->m_lstTextLines, 0))->m_lstTextLines.size(), 2u);
    EXPECT_EQ(AsLine(Nth(f->m_lstTextLines, 1))->m_lstTextLines.size(), 2u);
    delete page;
}

// The title's band has no gutters to match the two between the columns at 72, 250 and 430, so the
// join must leave both flows as they are.
TEST(LayoutPpt, TitleOverThreeColumnsStaysApart)
{
    CTextPage* page = NewPage();
    int seq = 0;
    page->m_lstTextFlows.push_back(FlowOf(TextLine({L"A", L"title", L"across", L"the", L"whole", L"page", L"width",
                                                    L"of", L"the", L"text", L"here", L"and", L"there"},
                                                   72, 60, 20, seq)));
    for (float x : {72.0f, 250.0f, 430.0f})
        page->m_lstTextFlows.push_back(FlowOf(TextLine({L"column"}, x, 120, 10, seq)));
    SubLineByYPos(page);
    for (CTextBase* f : page->m_lstTextFlows)
        SubLineByXPos(AsLine(f), page);
    // Confirms that there are two bands to begin with; without it the final check could pass for
    // the wrong reason.
    ASSERT_EQ(page->m_lstTextFlows.size(), 2u);
    CombinePptLines(page);
    EXPECT_EQ(page->m_lstTextFlows.size(), 2u);
    delete page;
}

TEST(LayoutPpt, GiverBlockOverlappingNoReceiverBlockIsKept)
{
    // The receiver has columns [100, 200] and [300, 400]; the giver's only
    // block [200, 280] touches the first column's edge, so its gutters still
    // correspond one to one while it overlaps no column of the receiver.
    CTextPage* page = NewPage(612, 792);
    int seq = 0;
    CTextLine* a = new CTextLine(CTextBase::emFlow);
    // Explicit widths of 100 set the column edges exactly, since the case depends on the giver's
    // block starting right at 200, where the first column ends.
    a->m_lstTextLines.push_back(Wrap(Line({Word(L"left", 100, 100, 10, seq++, 100, 10)}), CTextBase::emBlock));
    a->m_lstTextLines.push_back(Wrap(Line({Word(L"right", 300, 100, 10, seq++, 100, 10)}), CTextBase::emBlock));
    CombineSubRect(a);
    CTextLine* b = FlowOf(Line({Word(L"between", 200, 130, 10, seq++, 80, 10)}));
    page->m_lstTextFlows = {a, b};
    // The words must be collected before the join, which changes the page. Comparing the counts as
    // well catches a word that ends up on the page twice.
    std::vector<std::wstring> before = CollectWordTexts(page);
    CombinePptLines(page);
    ASSERT_EQ(page->m_lstTextFlows.size(), 1u);
    EXPECT_TRUE(FindLostWords(before, page).empty());
    EXPECT_EQ(CollectWordTexts(page).size(), before.size());
    EXPECT_TRUE(CheckLayoutInvariants(page).empty());
    delete page;
}
