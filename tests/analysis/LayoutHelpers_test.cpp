// Word measuring, line height, box recomputation and text drawn twice.
#include <gtest/gtest.h>

#include "analysis/LayoutHelpers.h"
#include "LayoutTestPage.h"

using namespace layouttest;

// Runs the shared layout helpers on hand-built words and lines and pins the results their callers
// rely on. A good measurement is kept on its word, a container's box follows its children, and
// text drawn twice is reduced to one copy. Measuring goes through FakeWidth, which counts its
// calls in the global g_widthCalls, so the counter is reset before each count.
TEST(LayoutHelpers, MeasuresOnceAndRetriesFailures)
{
    CTextWord* w = Word(L"Hello", 0, 0, 10, 1);
    float a, b;
    g_widthCalls = 0;
    CalculateWordSize(w, a, b, &FakeWidth);
    CalculateWordSize(w, a, b, &FakeWidth);
    EXPECT_EQ(g_widthCalls, 1);
    EXPECT_FLOAT_EQ(a, 25);
    EXPECT_FLOAT_EQ(b, 10);
    // The space width is a measurement of its own, hence the second callback; "Hello" at size 10
    // gives 5 x 5 = 25, a space 5.
    CalculateWordSpaceSize(w, a, b, &FakeWidth);
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_EQ(g_widthCalls, 2);

    // The font named Zero measures as 0. Such a result is not kept, so the second call asks the
    // callback again.
    CTextWord* z = Word(L"Hello", 0, 0, 10, 1, -1, -1, L"Zero");
    g_widthCalls = 0;
    CalculateWordSize(z, a, b, &FakeWidth);
    CalculateWordSize(z, a, b, &FakeWidth);
    EXPECT_EQ(g_widthCalls, 2);
    EXPECT_EQ(a, 0);
    delete w;
    delete z;
}

TEST(LayoutHelpers, LineHeight)
{
    CTextLine empty;
    // With no words there is no height to report, and -1 keeps that apart from a real height.
    // Otherwise the tallest word decides, and a table answers with its own box.
    EXPECT_FLOAT_EQ(getLineHeight(empty, &FakeWidth), -1.0f);
    int seq = 0;
    CTextLine* l = Line({Word(L"a", 0, 0, 10, seq), Word(L"b", 10, 0, 14, seq)});
    EXPECT_FLOAT_EQ(getLineHeight(*l, &FakeWidth), 14);
    CLogicTable t;
    t.m_layout = Box(0, 0, 100, 37);
    EXPECT_FLOAT_EQ(getLineHeight(t, &FakeWidth), 37);
    delete l;
}

TEST(LayoutHelpers, CombineSubRect)
{
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = Box(5, 5, 5, 5);
    block->m_lstTextLines.push_back(new CTextLine(CTextBase::emLine));
    CLayout r = CombineSubRect(block);
    // A block whose only line is empty has nothing to combine: its old box is replaced by one at 0
    // with width -1.
    EXPECT_FLOAT_EQ(r.siz.sx, -1);
    EXPECT_FLOAT_EQ(block->m_layout.pos.x, 0);
    EXPECT_FLOAT_EQ(block->m_layout.siz.sx, -1);

    CTextLine* words = Line({Word(L"x", 50, 100, 10, 1, 20, 10)});
    block->m_lstTextLines.push_back(words);
    // The empty line is still in the block and must be skipped, or its box would pull the left
    // edge away from 50.
    r = CombineSubRect(block);
    EXPECT_FLOAT_EQ(r.pos.x, 50);
    EXPECT_FLOAT_EQ(r.pos.y, 100);
    EXPECT_FLOAT_EQ(r.siz.sx, 20);
    EXPECT_FLOAT_EQ(r.siz.sy, 10);
    delete block;

    // The words are handed over in the wrong order, and must read in order after combining.
    CTextLine* l = Line({Word(L"world", 60, 0, 10, 2), Word(L"Hello", 10, 0, 10, 1)});
    CombineSubRect(l);
    EXPECT_EQ(LineText(l), L"Hello world");
    EXPECT_FLOAT_EQ(l->m_layout.pos.x, 10);
    delete l;
}

TEST(LayoutHelpers, DeleteSubText)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool result;
        bool firstContained;
    } cases[] = {
        {L"Total:", L"Total: 12", true, true},
        {L"abc", L"abc", true, false},
        {L"abc", L"xyz", false, false},
    };
    for (const Case& c : cases) {
        int seq = 0;
        CTextLine* a = FlowOf(Line({Word(c.a, 0, 0, 10, seq)}));
        CTextLine* b = FlowOf(Line({Word(c.b, 0, 0, 10, seq)}));
        bool fc = false;
        EXPECT_EQ(DeleteSubText(a, b, fc), c.result) << c.a << " / " << c.b;
        // The flag is checked only when text was found to repeat. For equal texts it stays false,
        // so the first is not the one reported as contained.
        if (c.result) {
            EXPECT_EQ(fc, c.firstContained);
        }
        delete a;
        delete b;
    }
}

TEST(LayoutHelpers, DeleteSameWordsDropsAFakeBoldCopy)
{
    // Mark 0 lets the call free the dropped word, so copy is not touched afterwards. A negative
    // mark is written to the word's sequence number and the word stays alive.
    for (int mark : {0, -2}) {
        CTextWord* copy = Word(L"Title", 100.5f, 50, 20, 2);
        CTextLine* a = Line({Word(L"Title", 100, 50, 20, 1)});
        CTextLine* b = Line({copy});
        ASSERT_TRUE(DeleteSameWords(a, b, mark));
        EXPECT_EQ(LineText(a), L"Title");
        EXPECT_TRUE(b->m_lstTextWords.empty());
        if (mark < 0) {
            EXPECT_EQ(copy->m_iSeqNum, -2);  // alive, stamped, left to the caller
            delete copy;
        }
        delete a;
        delete b;
    }
}

TEST(LayoutHelpers, DeleteSameWordsTrimsASeamAndRefusesOtherText)
{
    CTextWord* ab = Word(L"ab", 0, 0, 10, 1, 20, 10);
    CTextLine* a = Line({ab});
    // The boxes cover 0 to 20 and 18 to 48 and share the letter b. The first word gives it up and
    // ends at 18, where the second begins.
    CTextLine* b = Line({Word(L"bc", 18, 0, 10, 2, 30, 10)});
    ASSERT_TRUE(DeleteSameWords(a, b, 0));
    EXPECT_EQ(ab->m_strText, L"a");
    EXPECT_EQ(ab->m_vecCharLayouts.size(), 1u);
    EXPECT_FLOAT_EQ(ab->m_layout.siz.sx, 18);
    EXPECT_EQ(LineText(a), L"a bc");
    delete a;
    delete b;

    CTextLine* c = Line({Word(L"abc", 0, 0, 10, 1)});
    CTextLine* d = Line({Word(L"xyz", 0, 0, 10, 2)});
    EXPECT_FALSE(DeleteSameWords(c, d, 0));
    EXPECT_EQ(LineText(c), L"abc");
    EXPECT_EQ(LineText(d), L"xyz");
    delete c;
    delete d;
}
