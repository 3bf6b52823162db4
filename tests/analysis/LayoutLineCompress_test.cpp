// Line compression with the deterministic width callback (a character is
// half its size wide, a space too).
#include <gtest/gtest.h>

#include "analysis/layout/LayoutFilters.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

// Words of equal text and size placed with the given gaps; boxes as wide as
// measured. The line's box covers them.
CTextLine* SpacedLine(const std::wstring& text, float size, const std::vector<float>& gaps, float x = 0)
{
    std::vector<CTextWord*> ws;
    int seq = 0;
    // One word more than there are gaps, so an empty list gives a single word.
    for (size_t i = 0; i <= gaps.size(); ++i) {
        CTextWord* w = Word(text, x, 100, size, seq++);
        ws.push_back(w);
        if (i < gaps.size())
            x += w->m_layout.siz.sx + gaps[i];
    }
    return Line(ws);
}

float Right(CTextBase* n) { return n->m_layout.pos.x + n->m_layout.siz.sx; }

}  // namespace

TEST(LayoutLineCompress, SpaceCountOfAGap)
{
    // A space is 5 points here, so 2.8 is a gap of 14. The count is not plain rounding: 2.6 still
    // gives 2 and 2.8 gives 3. From 3.75 on the gap would need more than three spaces and becomes
    // a tab, marked by -1.
    struct Case {
        float spaces;  // the gap in space widths
        int count;
    } cases[] = {{2.8f, 3}, {2.6f, 2}, {0.5f, 1}, {0.3f, 0}, {4.2f, -1}, {1.0f, 1}, {3.75f, 4 > 3 ? -1 : 4}};
    for (const Case& c : cases) {
        CTextLine* l = SpacedLine(L"aa", 10, {c.spaces * 5});
        CTextWord* a = AsWord(l->m_lstTextWords.front());
        CTextWord* b = AsWord(l->m_lstTextWords.back());
        // Read before the call, which may move the boxes, as it does for the 0.3 gap.
        float bx = b->m_layout.pos.x;
        bool tab = false;
        CompressedFontList list;
        preCalculateLineCompress(*l, tab, 0, list, &FakeWidth);
        EXPECT_EQ(a->m_iSpaceCount, c.count) << c.spaces;
        EXPECT_EQ(tab, c.count < 0);
        // At this stage a tab position is the next word's left edge in page coordinates.
        if (c.count < 0) {
            EXPECT_FLOAT_EQ(a->m_fTabPos, bx);
        }
        if (c.spaces == 0.3f) {
            // The two words are made to touch in the middle of the gap.
            EXPECT_FLOAT_EQ(Right(a), b->m_layout.pos.x);
            // The gap is 1.5 points and each word takes half of it: 10 + 0.75.
            EXPECT_FLOAT_EQ(a->m_layout.siz.sx, 10.75f);
        }
        delete l;
    }
}

TEST(LayoutLineCompress, OneWordLineIsNoListItem)
{
    // A marker needs text after it: "1." alone is ordinary text, while "1." followed by "Item"
    // makes the line a list item.
    int seq = 0;
    CTextLine* l = TextLine({L"1."}, 0, 0, 10, seq);
    bool tab;
    CompressedFontList list;
    preCalculateLineCompress(*l, tab, 0, list, &FakeWidth);
    EXPECT_EQ(AsWord(l->m_lstTextWords.front())->m_iSpaceCount, 0);
    EXPECT_FALSE(l->m_bListItem);
    delete l;
    CTextLine* m = TextLine({L"1.", L"Item"}, 0, 0, 10, seq);
    preCalculateLineCompress(*m, tab, 0, list, &FakeWidth);
    EXPECT_TRUE(m->m_bListItem);
    delete m;
}

TEST(LayoutLineCompress, SpreadsOverSpacesOrOverEverything)
{
    // Five words of 10 points (size 5: space 2.5) with gaps of 3: the text is 2
    // points narrower than its place; d = 1.8 goes onto the spaces.
    {
        CTextLine* l = SpacedLine(L"aaaa", 5, {3, 3, 3, 3});
        CompressedFontList list;
        calcLineCompress(Right(l), *l, false, list, 0, &FakeWidth, false, 0, false);
        float sum = 0;
        int i = 0;
        for (CTextBase* b : l->m_lstTextWords) {
            CTextWord* w = AsWord(b);
            EXPECT_EQ(w->m_fCharSpacing, 0);
            EXPECT_EQ(w->m_iCharScale, 100);
            // Only the first four words have a space after them to carry the spread.
            if (++i < 5) {
                float s = w->m_fSpaceSpacing;
                // Spacing is set in steps of 0.05 point, so 20 times the value must be whole. The
                // even share is 1.8 / 4 = 0.45, and rounding may move a word one step either way.
                EXPECT_NEAR(s * 20, std::round(s * 20), 1e-3) << s;
                EXPECT_TRUE(s > 0.39f && s < 0.51f) << s;
                sum += s;
            }
        }
        // Rounding each word by itself could lose several steps; the sum may be off by one step at
        // most.
        EXPECT_NEAR(sum, 1.8f, 0.051f);
        delete l;
    }
    // With 10 points to spread, characters and spaces share 9.8 points.
    {
        // Four gaps of 5 against spaces of 2.5 leave 10 points, and a margin of 0.2 is held back.
        CTextLine* l = SpacedLine(L"aaaa", 5, {5, 5, 5, 5});
        CompressedFontList list;
        calcLineCompress(Right(l), *l, false, list, 0, &FakeWidth, false, 0, false);
        float chars = 0, spaces = 0;
        for (CTextBase* b : l->m_lstTextWords) {
            CTextWord* w = AsWord(b);
            EXPECT_GT(w->m_fCharSpacing, 0.3f);
            chars += w->m_fCharSpacing * 4;
            spaces += w->m_fSpaceSpacing;
        }
        // 9.8 x 50/60 on the characters, 9.8 x 10/60 on the spaces.
        EXPECT_NEAR(chars, 9.8f * 50 / 60, 0.25f);
        // The total is held tighter than the characters' share, so what rounding takes from the
        // characters has to come back on the spaces.
        EXPECT_NEAR(chars + spaces, 9.8f, 0.1f);
        delete l;
    }
}

TEST(LayoutLineCompress, ScaleWhenCompressing)
{
    // The scale is close to 100 divided by the ratio: 100 / 1.4 = 71.4 gives 72, and 100 / 0.6 =
    // 166.7 gives 166. The t in the ratio is the margin of 0.4.
    struct Case {
        float ratio;  // measured text / (A - t)
        int scale;
    } cases[] = {{1.4f, 72}, {0.6f, 166}};
    for (const Case& c : cases) {
        // Three words of 20 points and two spaces of 5: B = 70. The page gaps
        // reach at least A, the line's box is A wide.
        float A = 70 / c.ratio + 0.4f;
        // For 1.4, A is 50.4 and the gap stays at 5; for 0.6, A is about 117.1 and the gap about
        // 28.5, so the words really reach across the wider line.
        float gap = std::max(5.0f, (A - 60) / 2);
        CTextLine* l = SpacedLine(L"aaaa", 10, {gap, gap});
        // The box is set by hand because for 1.4 it has to be narrower than the words it holds.
        l->m_layout.siz.sx = A;
        // The scaling tests set this flag and also pass true as the last argument. The tests that
        // pass false expect the difference to go into spacing.
        l->m_bNeedCompress = true;
        CompressedFontList list;
        calcLineCompress(Right(l), *l, true, list, 0, &FakeWidth, false, 0, true);
        for (CTextBase* b : l->m_lstTextWords) {
            EXPECT_EQ(AsWord(b)->m_iCharScale, c.scale) << c.ratio;
            // Spaces are scaled like the characters, otherwise the line would miss its width by
            // the unscaled spaces.
            EXPECT_EQ(AsWord(b)->m_iSpaceScale, c.scale);
        }
        delete l;
    }
}

TEST(LayoutLineCompress, TrailingSpaceOnlyInsideAParagraph)
{
    // The space keeps the last word apart from the first word of the next line once the text
    // reflows. It is wanted only when the paragraph goes on and both sides of the break are Latin;
    // Chinese text runs on without one.
    struct Case {
        const wchar_t* last;
        bool lastOfParagraph;
        bool nextLatin;
        int count;
    } cases[] = {
        {L"end", false, true, 1}, {L"end", true, true, 0}, {L"end", false, false, 0}, {L"\u4E2D", false, true, 0}};
    for (const Case& c : cases) {
        int seq = 0;
        CTextLine* l = TextLine({L"some", c.last}, 0, 0, 10, seq);
        CompressedFontList list;
        calcLineCompress(Right(l), *l, c.lastOfParagraph, list, 0, &FakeWidth, c.nextLatin, 0, false);
        EXPECT_EQ(AsWord(l->m_lstTextWords.back())->m_iSpaceCount, c.count) << c.last;
        delete l;
    }
}

TEST(LayoutLineCompress, OneSpaceTakesItsRealGap)
{
    CTextLine* l = SpacedLine(L"aaaa", 10, {7});
    CompressedFontList list;
    // The third argument marks the last line of a paragraph, where the margin is 0.4 and not the
    // 0.2 of an inner line. The words and the space measure 45 on 47 points, so d is 2 - 0.4 =
    // 1.6.
    calcLineCompress(Right(l), *l, true, list, 0, &FakeWidth, false, 0, false);
    CTextWord* a = AsWord(l->m_lstTextWords.front());
    CTextWord* b = AsWord(l->m_lstTextWords.back());
    EXPECT_NEAR(a->m_fSpaceSpacing, 2.0f, 0.051f);  // gap 7 - space 5
    float chars = (a->m_fCharSpacing + b->m_fCharSpacing) * 4;
    // The single space takes its full 2 points although d is only 1.6. The eight characters give
    // the 0.4 back, about -0.05 each.
    EXPECT_NEAR(chars, -0.4f, 0.11f);  // d = 1.6, of which 2 went to the space
    delete l;
}

TEST(LayoutLineCompress, TabsSegmentTheLine)
{
    // The 40 point gap is eight spaces wide and becomes a tab; the gap of 5 is a normal space.
    CTextLine* l = SpacedLine(L"aa", 10, {40, 5}, 50);
    CTextWord* first = AsWord(l->m_lstTextWords.front());
    // The second word starts at 50 + 10 + 40 = 100, noted before any call can shift it.
    float next = AsWord(*std::next(l->m_lstTextWords.begin()))->m_layout.pos.x;
    bool tab = false;
    CompressedFontList list;
    preCalculateLineCompress(*l, tab, 0, list, &FakeWidth);
    ASSERT_TRUE(tab);
    ASSERT_EQ(first->m_iSpaceCount, -1);
    EXPECT_FLOAT_EQ(first->m_fTabPos, next);
    // The fifth argument is the block's left edge. This call turns the tab position from 100 on
    // the page into 50 within the block, and the later segments must not disturb it.
    calcLineCompress(Right(l), *l, true, list, 50, &FakeWidth, false, 0, false);
    EXPECT_FLOAT_EQ(first->m_fTabPos, next - 50);  // relative to the block
    EXPECT_EQ(first->m_iSpaceCount, -1);
    delete l;
}

TEST(LayoutLineCompress, LastWordSplitTakesTheRoundingLeftover)
{
    // One word of 8 characters measured 40 on 41.3 points (last of paragraph).
    {
        // The word has 41.3 - 40 - 0.4 = 0.9 to spread over 8 characters. Each gets 0.1, the
        // nearest step below 0.1125, and the 0.1 left over is two steps of 0.05, so two characters
        // are split off with 0.15 each.
        CTextWord* w = Word(L"abcdefgh", 0, 0, 10, 1, 41.3f);
        CTextLine* l = Line({w});
        CompressedFontList list;
        calcLineCompress(Right(l), *l, true, list, 0, &FakeWidth, false, 0, false);
        ASSERT_EQ(l->m_lstTextWords.size(), 2u);
        CTextWord* head = AsWord(l->m_lstTextWords.front());
        // The split puts a new word in front, and the word that was there keeps the tail. Callers
        // holding a pointer to it therefore see shorter text.
        EXPECT_EQ(head->m_strText + w->m_strText, L"abcdefgh");
        EXPECT_GE(head->m_strText.size(), 1u);
        EXPECT_LE(head->m_strText.size(), 3u);
        EXPECT_EQ(head->m_vecCharLayouts.size(), head->m_strText.size());
        // The head must not be followed by a space, or the split would show up inside the word.
        EXPECT_EQ(head->m_iSpaceCount, 0);
        EXPECT_NEAR(w->m_fCharSpacing, 0.1f, 1e-4);
        EXPECT_NEAR(head->m_fCharSpacing, 0.15f, 1e-4);
        delete l;
    }
    // Three characters or fewer: not split.
    {
        CTextLine* l = Line({Word(L"abc", 0, 0, 10, 1, 16.3f)});
        CompressedFontList list;
        calcLineCompress(Right(l), *l, true, list, 0, &FakeWidth, false, 0, false);
        EXPECT_EQ(l->m_lstTextWords.size(), 1u);
        delete l;
    }
}

TEST(LayoutLineCompress, CompressedFontList)
{
    CompressedFontList list;
    CTextWord* w = Word(L"a", 0, 0, 10, 1);
    addCompressedFontInfo(w, list);
    // Adding the same font and size twice leaves one entry.
    addCompressedFontInfo(w, list);
    EXPECT_EQ(list.size(), 1u);
    // Sizes are compared with a tolerance: 0.08 away from the stored 10 still matches, 0.2 does
    // not.
    w->m_font.m_fSize = 10.08f;
    EXPECT_TRUE(getShouldCompress(w, list));
    w->m_font.m_fSize = 10.2f;
    EXPECT_FALSE(getShouldCompress(w, list));
    delete w;
}

TEST(LayoutLineCompress, NothingMeasuredGivesFiniteNumbers)
{
    for (bool forWord : {false, true}) {
        int seq = 0;
        // Each width in this font is 0, so divisions by the measured text or the character count
        // have to be guarded.
        CTextLine* l = TextLine({L"a", L"bb", L"ccc"}, 0, 0, 10, seq, L"Zero");
        l->m_bNeedCompress = true;
        bool tab;
        CompressedFontList list;
        float r = preCalculateLineCompress(*l, tab, 0, list, &FakeWidth);
        EXPECT_TRUE(std::isfinite(r));
        calcLineCompress(Right(l), *l, false, list, 0, &FakeWidth, true, 0, forWord);
        calcTextboxCompress(*l, 0, &FakeWidth, forWord);
        // The same line goes through the text box path twice, upright and turned by 90 degrees, on
        // top of what the line path has already written to it.
        calcTextboxCompress(*l, 90, &FakeWidth, forWord);
        EXPECT_TRUE(AllFinite(l));
        delete l;
    }
}

TEST(LayoutLineCompress, ScaleStaysAPositivePercentage)
{
    // Widths 0 and 0.5 would give a scale below one percent, or a negative one after the margin,
    // and are held at 1 or just above. Width 5000 against 70 points of text would give over 7000
    // and is capped at 600.
    struct Case {
        float width;  // the line's box on the page
        int lo, hi;
    } cases[] = {{0, 1, 1}, {0.5f, 1, 2}, {5000, 600, 600}};
    for (const Case& c : cases) {
        CTextLine* l = SpacedLine(L"aaaa", 10, {5, 5});
        if (c.width > 100) {
            // Page gaps wide enough for the line to spread.
            CTextWord* last = AsWord(l->m_lstTextWords.back());
            // The word is 20 wide, so its right edge lands exactly on the width asked for.
            last->m_layout.pos.x = c.width - 20;
        }
        l->m_layout.siz.sx = c.width;
        l->m_bNeedCompress = true;
        CompressedFontList list;
        calcLineCompress(Right(l), *l, true, list, 0, &FakeWidth, false, 0, true);
        for (CTextBase* b : l->m_lstTextWords) {
            EXPECT_GE(AsWord(b)->m_iCharScale, c.lo) << c.width;
            EXPECT_LE(AsWord(b)->m_iCharScale, c.hi) << c.width;
        }
        EXPECT_TRUE(AllFinite(l));
        delete l;
    }
}
