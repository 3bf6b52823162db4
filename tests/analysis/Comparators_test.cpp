// Picture tidy-up and the stability of the ordering sorts.
#include <gtest/gtest.h>

#include "analysis/Comparators.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

// The image is allocated on the heap; the tests below push it into a page's m_lstImages and delete
// only the page afterwards.
CImage* Img(float x, float y, float w, float h, long long seq)
{
    CImage* i = new CImage;
    i->m_layout = Box(x, y, w, h);
    i->m_iSeqNum = seq;
    return i;
}

}  // namespace

TEST(ImageWordFilter, ClipsToThePageAndDropsSlivers)
{
    // A negative origin moves to 0 and the size shrinks by the same amount: x -20 with width 100
    // becomes 0 with 80, y -5 with height 20 becomes 0 with 15. The last three rows fix the
    // smallest side that is kept: 0.1 stays, 0.09 and 0.05 go.
    struct Case {
        CLayout in;
        bool kept;
        CLayout out;
    } cases[] = {
        {Box(-20, 10, 100, 50), true, Box(0, 10, 80, 50)},
        {Box(10, -5, 50, 20), true, Box(10, 0, 50, 15)},
        {Box(30, 10, 700, 50), true, Box(30, 10, 612, 50)},
        {Box(10, 10, 50, 0.05f), false, {}},
        {Box(10, 10, 50, 0.1f), true, Box(10, 10, 50, 0.1f)},
        {Box(10, 10, 0.09f, 50), false, {}},
    };
    for (const Case& c : cases) {
        CTextPage* page = NewPage();
        page->m_lstImages.push_back(Img(c.in.pos.x, c.in.pos.y, c.in.siz.sx, c.in.siz.sy, 1));
        ImageWordFilter(page);
        // This has to be an ASSERT, because front() below on an empty list would be undefined.
        ASSERT_EQ(page->m_lstImages.size(), c.kept ? 1u : 0u) << c.in.pos.x << "," << c.in.siz.sy;
        if (c.kept) {
            const CLayout& r = page->m_lstImages.front()->m_layout;
            EXPECT_FLOAT_EQ(r.pos.x, c.out.pos.x);
            EXPECT_FLOAT_EQ(r.pos.y, c.out.pos.y);
            EXPECT_FLOAT_EQ(r.siz.sx, c.out.siz.sx);
            EXPECT_FLOAT_EQ(r.siz.sy, c.out.siz.sy);
        }
        delete page;
    }
}

TEST(ImageWordFilter, MergesOverlapWithinARowOnly)
{
    // Touching at one edge: two pictures.
    {
        CTextPage* page = NewPage();
        page->m_lstImages.push_back(Img(0, 0, 50, 50, 1));
        // The left edge 50 equals the first picture's right edge, so the shared width is 0 and
        // that does not count as overlap.
        page->m_lstImages.push_back(Img(50, 0, 50, 50, 2));
        ImageWordFilter(page);
        EXPECT_EQ(page->m_lstImages.size(), 2u);
        delete page;
    }
    // Overlapping by half a point: one with the union and the larger number.
    {
        CTextPage* page = NewPage();
        page->m_lstImages.push_back(Img(0, 0, 50, 50, 7));
        // The boxes span x 0 to 50 and 49.5 to 99.5, y 0 to 50 and 10 to 60, so the union is 99.5
        // wide and 60 high.
        page->m_lstImages.push_back(Img(49.5f, 10, 50, 50, 3));
        ImageWordFilter(page);
        ASSERT_EQ(page->m_lstImages.size(), 1u);
        CImage* m = page->m_lstImages.front();
        EXPECT_EQ(m->m_iSeqNum, 7);
        EXPECT_FLOAT_EQ(m->m_layout.pos.x, 0);
        EXPECT_FLOAT_EQ(m->m_layout.siz.sx, 99.5f);
        EXPECT_FLOAT_EQ(m->m_layout.siz.sy, 60);
        delete page;
    }
    // A chain of three becomes one; the outer two alone stay two.
    {
        CTextPage* page = NewPage();
        page->m_lstImages.push_back(Img(0, 0, 40, 20, 1));
        // The spans are 0 to 40, 35 to 75 and 70 to 110. The outer two are 30 apart, so they can
        // join only through this one.
        page->m_lstImages.push_back(Img(35, 0, 40, 20, 2));
        page->m_lstImages.push_back(Img(70, 0, 40, 20, 3));
        ImageWordFilter(page);
        EXPECT_EQ(page->m_lstImages.size(), 1u);
        delete page;
        page = NewPage();
        page->m_lstImages.push_back(Img(0, 0, 40, 20, 1));
        page->m_lstImages.push_back(Img(70, 0, 40, 20, 3));
        ImageWordFilter(page);
        EXPECT_EQ(page->m_lstImages.size(), 2u);
        delete page;
    }
    // Horizontal overlap in different rows: not merged; drawing order restored.
    {
        CTextPage* page = NewPage();
        page->m_lstImages.push_back(Img(0, 200, 50, 50, 1));
        // This shares x 20 to 50 with the first picture but lies at y 0 to 50 against 200 to 250.
        // The expected 1, 4, 9 differs from both the order of insertion (1, 9, 4) and the order
        // from top to bottom (9, 1, 4), so neither can pass for the drawing order.
        page->m_lstImages.push_back(Img(20, 0, 50, 50, 9));
        page->m_lstImages.push_back(Img(300, 400, 50, 50, 4));
        ImageWordFilter(page);
        ASSERT_EQ(page->m_lstImages.size(), 3u);
        std::vector<long long> seqs;
        for (CImage* i : page->m_lstImages)
            seqs.push_back(i->m_iSeqNum);
        EXPECT_EQ(seqs, (std::vector<long long>{1, 4, 9}));
        delete page;
    }
}

TEST(Comparators, SortsAreStableOnEqualKeys)
{
    std::list<CTextBase*> lines;
    std::vector<CTextLine*> made;
    float tops[] = {20, 10, 20, 10, 5};
    for (int i = 0; i < 5; ++i) {
        CTextLine* l = new CTextLine(CTextBase::emLine);
        // x falls as i rises, so a sort that broke ties by x would put 3 before 1 and 2 before 0
        // and fail the expected order.
        l->m_layout = Box(100 - i, tops[i], 10, 10);
        l->m_iSeqNum = i;
        lines.push_back(l);
        // The sort reorders the list, so this vector keeps the lines in creation order for the
        // direct comparisons and the deletes.
        made.push_back(l);
    }
    SortNodesByYPos(lines);
    std::vector<int> order;
    for (CTextBase* b : lines)
        order.push_back(AsLine(b)->m_iSeqNum);
    EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 0, 2}));
    EXPECT_FALSE(SortByYPos(made[0], made[2]));
    EXPECT_FALSE(SortByYPos(made[2], made[0]));
    for (CTextLine* l : made)
        delete l;
}

TEST(Comparators, FlowsBySequenceOfTheirFirstWord)
{
    int seq = 30;
    CTextLine* a = FlowOf(TextLine({L"late"}, 0, 0, 10, seq));
    // The flow made second gets the lower number, so creation order cannot stand in for the
    // sequence.
    seq = 5;
    CTextLine* b = FlowOf(TextLine({L"early"}, 0, 50, 10, seq));
    CTextLine* table = new CTextLine(CTextBase::emFlow);  // a flow without words sorts by its node's number
    CTextLine* blk = new CTextLine(CTextBase::emBlock);
    CLogicTable* t = new CLogicTable;
    t->m_iSeqNum = 0xffff;
    blk->m_lstTextLines.push_back(t);
    table->m_lstTextLines.push_back(blk);
    // The list starts in exactly the reverse of the expected order: 65535, 30, 5.
    std::list<CTextBase*> flows{table, a, b};
    SortFlowsBySequenceNum(flows);
    EXPECT_EQ(Nth(flows, 0), b);
    EXPECT_EQ(Nth(flows, 1), a);
    EXPECT_EQ(Nth(flows, 2), table);
    for (CTextBase* f : flows)
        delete f;
}
