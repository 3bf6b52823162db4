// The strings of the OCR-page writer: line heads, empty lines, word gaps and runs.
#include <gtest/gtest.h>

#include "RtfLib/RTFTextHelper.h"
#include "RtfLibOld/RTFCreateOld.h"
#include "OcrRtfTestPages.h"
#include "RtfLib/RtfReading.h"

using namespace ocrrtftest;
using nsRtfOld::LineHeadFormat;
using nsRtfOld::RTFCreateOld;
using nsRtfOld::TextAttri;
using nsRtfOld::WordPlacement;

namespace {
// An empty paragraph exactly 10 pt high: RTF measures in twips, 20 to the point, and a negative
// \sl is an exact line height, so \sl-200 is 10 pt. Larger distances are built from a run of
// these.
const std::wstring kFull = L"\\pard\\sl-200\\slmult0\\par";
}

// The indent counts from the left edge given with it: 36 - 0 and 136 - 100 are both 36 pt, so both
// heads hold \tx720. An indent of 1 pt still gets a stop and a tab, one of 0.9 pt gets neither. A
// positive \sl with \slmult1 is in 240ths of a single line, so a spacing of 9 gives 180, three
// quarters of a line.
TEST(OcrRtfLines, LineHeads) {
    struct Case {
        float spacing;
        LineHeadFormat format;
        const wchar_t* head;
    } cases[] = {
        {12, {false, 100, 36, 0, false}, L"\\pard\\charscalex100\\sl-240\\slmult0\\tx720 \\tab"},
        {12, {false, 100, 136, 100, true}, L"\\pard\\intbl\\charscalex100\\sl-240\\slmult0\\tx720 \\tab"},
        {9, {true, 80, 0.9f, 0, false}, L"\\pard\\charscalex80\\sl180\\slmult1"},
        {12, {false, 100, 1, 0, false}, L"\\pard\\charscalex100\\sl-240\\slmult0\\tx20 \\tab"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh object, because a head also carries what earlier calls left
        // behind: a waiting remainder as \sb and the tab stops of the runs as \tx.
        RTFCreateOld create;
        EXPECT_EQ(create.CreateCurrentLineInfo(c.spacing, c.format), c.head);
    }
}

// A distance is cut into 10 pt paragraphs. A rest of 4 pt or more becomes a paragraph of its own,
// a smaller one waits for the next line's head as \sb: 25 leaves 5 pt, \sl-100, while 23 leaves 3
// pt, \sb60. Twips are truncated, so 3.99 pt, 79.8 twips, is \sb79. After full paragraphs even a
// rest of nothing waits, so 100 gives \sb0; distances of 0 and below leave no \sb.
TEST(OcrRtfLines, DistanceForm) {
    struct Case {
        float distance;
        std::wstring lines;
        const wchar_t* nextHead;  // what the waiting remainder gives the next line
    } cases[] = {
        {25, kFull + kFull + L"\\pard\\sl-100\\slmult0\\par", L"\\pard\\charscalex100\\sl-240\\slmult0"},
        {23, kFull + kFull, L"\\pard\\charscalex100\\sl-240\\slmult0\\sb60"},
        {7, L"\\pard\\sl-140\\slmult0\\par", L"\\pard\\charscalex100\\sl-240\\slmult0"},
        {72.5f, Repeat(kFull, 7), L"\\pard\\charscalex100\\sl-240\\slmult0\\sb50"},
        {100, Repeat(kFull, 10), L"\\pard\\charscalex100\\sl-240\\slmult0\\sb0"},
        {3.99f, L"", L"\\pard\\charscalex100\\sl-240\\slmult0\\sb79"},
        {4, L"\\pard\\sl-80\\slmult0\\par", L"\\pard\\charscalex100\\sl-240\\slmult0"},
        {0, L"", L"\\pard\\charscalex100\\sl-240\\slmult0"},
        {-5, L"", L"\\pard\\charscalex100\\sl-240\\slmult0"},
    };
    for (const Case& c : cases) {
        RTFCreateOld create;
        // The distance is the first argument less the second. This call has to come before the
        // head, which picks up the remainder it leaves.
        EXPECT_EQ(create.CreateEmptyLinesStr(100 + c.distance, 100, 0, false), c.lines) << c.distance;
        EXPECT_EQ(create.CreateCurrentLineInfo(12, LineHeadFormat{}), c.nextHead) << c.distance;
    }
    // A waiting remainder is written first by the next distance; none is left after a distance of 0.
    RTFCreateOld create;
    // 2 pt is under the 4 pt limit and waits. The next call turns it into a 40 twip paragraph,
    // with \intbl because that call asks for the table form.
    create.CreateEmptyLinesStr(2, 0, 0, true);
    EXPECT_EQ(create.CreateEmptyLinesStr(0, 0, 0, true), L"\\pard\\intbl\\sl-40\\slmult0\\par");
    EXPECT_FALSE(create.hasSurplus());
    create.CreateEmptyLinesStr(3, 0, 0, false);
    // Taking the remainder also clears it, so the second call returns nothing and the same 3 pt
    // cannot be written twice.
    EXPECT_EQ(create.CreateBeforeTblSurplusLines(), L"\\pard\\sl-60\\slmult0\\par");
    EXPECT_EQ(create.CreateBeforeTblSurplusLines(), L"");
}

TEST(OcrRtfLines, GapFormBelowColumns) {
    RTFCreateOld create;
    // Unlike the form above, this one holds nothing back: the 2.5 pt over the full paragraph
    // become \sl-50 at once, although they are under 4 pt.
    EXPECT_EQ(create.CreateGapEmptyLinesStr(12.5f, 0, false), kFull + L"\\pard\\sl-50\\slmult0\\par");
    create.CreateEmptyLinesStr(2, 0, 0, false);
    EXPECT_EQ(create.CreateGapEmptyLinesStr(20, 0, false), kFull + kFull);
    EXPECT_TRUE(create.hasSurplus());  // the gap form leaves a waiting remainder alone
    // A gap of 0 returns no text and still drops the 2 pt that were waiting.
    EXPECT_EQ(create.CreateGapEmptyLinesStr(0, 0, false), L"");
    EXPECT_FALSE(create.hasSurplus());
}

TEST(OcrRtfLines, ErrorValues) {
    // 12.5 pt is exactly 250 twips, so nothing is lost. 0.07 pt is 1.4 twips: one whole twip is
    // 0.05 pt, and 0.02 pt is left over. Measured against 240 twips, which are 12 pt, 12.03 pt
    // leaves 0.03 pt.
    EXPECT_FLOAT_EQ(RTFCreateOld::GetErrorValue(0.0f, 12.5f), 0.0f);
    EXPECT_NEAR(RTFCreateOld::GetErrorValue(0.0f, 0.07f), 0.02f, 1e-6);
    EXPECT_NEAR(RTFCreateOld::GetErrorValue(240, 12.03f), 0.03f, 1e-5);
    // Twips are cut, not rounded: 0.34996 pt is 6.9992 twips and gives 6.
    EXPECT_EQ(RTFCreateOld::Twips(0.34996f), 6);
}

// With a blank measured at 4 pt, gaps of 3 and 12 pt become one and two blanks, and 20 pt becomes
// a tab. The stop is the second word's own position, not the gap: 50 + 20 = 70 pt, \tx1400.
TEST(OcrRtfRuns, GapsBetweenWordsByBlanks) {
    // A tab's stop goes into the line's head, made after the runs.
    struct Case {
        float gap;
        const wchar_t* second;
        const wchar_t* headStops;
    } cases[] = {{3, L" \\b0\\i0 world", L""},
                 {12, L"  \\b0\\i0 world", L""},
                 {20, L"\\tab \\b0\\i0 world", L"\\tx1400"},
                 {0, L"\\b0\\i0 world", L""}};
    for (const Case& c : cases) {
        RTFCreateOld create;
        TextAttri a;
        a.m_fFontSize = 12;
        float gap = -1;
        EXPECT_EQ(create.CreateTextStr(L"Hello", a, WordPlacement{0, 50, 4, 0}, 2, gap),
                  L"\\f0\\fs24\\cf1\\b0\\i0 Hello");
        // The call overwrites the -1 set above: the first word of a line has no gap before it.
        EXPECT_EQ(gap, 0.0f);
        EXPECT_EQ(create.CreateTextStr(L"world", a, WordPlacement{50 + c.gap, 30, 4, 0}, 2, gap), c.second) << c.gap;
        EXPECT_EQ(create.CreateCurrentLineInfo(12, LineHeadFormat{}),
                  std::wstring(L"\\pard\\charscalex100\\sl-240\\slmult0") + c.headStops)
            << c.gap;
    }
    // Without a measured blank every positive gap is a tab.
    RTFCreateOld create;
    TextAttri a;
    float gap = 0;
    create.CreateTextStr(L"a", a, WordPlacement{0, 10, 0, 0}, 2, gap);
    EXPECT_EQ(create.CreateTextStr(L"b", a, WordPlacement{10.5f, 10, 0, 0}, 2, gap).rfind(L"\\tab ", 0), 0u);
    EXPECT_EQ(create.CreateCurrentLineInfo(12, LineHeadFormat{}), L"\\pard\\charscalex100\\sl-240\\slmult0\\tx210");
}

TEST(OcrRtfRuns, BoldWordsAndLinks) {
    RTFCreateOld create;
    TextAttri bold;
    bold.m_fFontSize = 12;
    bold.m_bBold = true;
    float gap = 0;
    EXPECT_EQ(create.CreateTextStr(L"a", bold, WordPlacement{0, 5, 4, 0}, 2, gap), L"\\f0\\fs24\\cf1\\b1\\i0 a");
    // A bold word after a bold word does not repeat \b1, whereas words that are not bold state \b0
    // again each time.
    EXPECT_EQ(create.CreateTextStr(L"b", bold, WordPlacement{9, 5, 4, 0}, 2, gap), L" \\i0 b");

    RTFCreateOld links;
    TextAttri link;
    link.m_fFontSize = 12;
    link.m_bLink = true;
    link.m_iLinkType = 1;
    link.m_strLinkTarget = L"http://x/";
    std::wstring v;
    // One field spans all three words because their link is the same. The word count of 3 lets the
    // last call know that it must close the field's two open groups.
    for (int i = 0; i < 3; ++i) v += links.CreateTextStr(L"w", link, WordPlacement{10.0f * i, 5, 4, 0}, 3, gap);
    EXPECT_EQ(v,
              L"\\f0\\fs24\\cf1\\b0\\i0{\\field {\\fldinst { HYPERLINK \"http://x/\" }}{\\fldrslt  w \\b0\\i0 w"
              L" \\b0\\i0 w}}");
}

// A closed group takes its formatting with it, so the run after it states
// font, size and colour again (the reader would show the old formatting).
TEST(OcrRtfRuns, AttributesAreRestatedAfterAClose) {
    RTFCreateOld create;
    TextAttri both;
    both.m_fFontSize = 12;
    both.m_bUnderline = true;
    both.m_iUnderlineType = 1;
    both.m_iUnderlineColor = 1;
    both.m_bStrike = true;
    both.m_iStrikeType = 1;
    TextAttri under = both;
    under.m_bStrike = false;
    float gap = 0;
    EXPECT_EQ(create.CreateTextStr(L"a", both, WordPlacement{0, 5, 4, 0}, 3, gap),
              L"\\f0\\fs24\\cf1\\b0\\i0{\\ul\\ulc1{\\strike  a");
    EXPECT_EQ(create.CreateTextStr(L"b", under, WordPlacement{9, 5, 4, 0}, 3, gap),
              L"} \\f0\\fs24\\cf1\\b0\\i0 b");
    TextAttri other = under;
    other.m_iFontIndex = 2;
    other.m_bUnderline = false;
    EXPECT_EQ(create.CreateTextStr(L"c", other, WordPlacement{18, 5, 4, 0}, 3, gap), L"} \\f2\\fs24\\cf1\\b0\\i0 c");
}

// An underline that starts before a link and ends inside it: the groups
// close in the reverse order of their opening, and the words after the
// underline keep the link, their font and their size.
TEST(OcrRtfRuns, AnUnderlineStartedBeforeALinkEndsWithoutTakingTheLink) {
    auto attrs = [](bool underline, bool link, int font, float size) {
        TextAttri a;
        a.m_iFontIndex = font;
        a.m_fFontSize = size;
        a.m_bUnderline = underline;
        a.m_iUnderlineType = 1;
        a.m_iUnderlineColor = 1;
        a.m_bLink = link;
        a.m_iLinkType = link ? 1 : -1;
        a.m_strLinkTarget = link ? L"http://a.org/" : L"";
        return a;
    };
    const TextAttri runs[] = {attrs(true, false, 0, 12), attrs(true, true, 0, 12), attrs(false, true, 1, 14),
                              attrs(false, true, 1, 14), attrs(false, false, 1, 14)};
    const wchar_t* texts[] = {L"a", L"b", L"c", L"d", L"e"};
    RTFCreateOld create;
    std::wstring v;
    float gap = 0;
    // The underline group was opened outside the link's group, so ending it at "c" means closing
    // the link too and opening it again.
    for (int k = 0; k < 5; ++k) v += create.CreateTextStr(texts[k], runs[k], WordPlacement{10.0f * k, 5, 4, 0}, 5, gap);
    // The text is read back instead of being compared as a string, so what counts is how each word
    // looks to a reader. Sizes are in half points: 12 pt reads as 24, 14 pt as 28.
    const rtftest::RtfReading read = rtftest::ReadRtf(v);
    EXPECT_TRUE(read.wellFormed) << Narrow(v);
    const std::vector<rtftest::ReadWord> want = {
        {L"a", 0, 24, true, L"", false},           {L"b", 0, 24, true, L"http://a.org/", false},
        {L"c", 1, 28, false, L"http://a.org/", false}, {L"d", 1, 28, false, L"http://a.org/", false},
        {L"e", 1, 28, false, L"", false},
    };
    EXPECT_EQ(read.words, want) << Narrow(v);
}

TEST(OcrRtfRuns, KindsWithoutAWordKeepTheGroupsBalanced) {
    RTFCreateOld create;
    TextAttri odd;
    odd.m_fFontSize = 12;
    odd.m_bUnderline = true;
    odd.m_iUnderlineType = 9;
    odd.m_bStrike = true;
    odd.m_iStrikeType = 4;
    TextAttri plain;
    plain.m_fFontSize = 12;
    float gap = 0;
    // These underline and strike kinds have no RTF word, so they open no group. The plain word
    // after them must therefore close none, or its brace would end a group opened further out.
    std::wstring v = create.CreateTextStr(L"a", odd, WordPlacement{0, 5, 4, 0}, 3, gap);
    v += create.CreateTextStr(L"b", plain, WordPlacement{9, 5, 4, 0}, 3, gap);
    v += create.CreateTextStr(L"c", odd, WordPlacement{18, 5, 4, 0}, 3, gap);
    EXPECT_EQ(Count(v, L"{") + Count(v, L"}"), 0u) << Narrow(v);
}

TEST(OcrRtfRuns, EscapingIsThatOfTheFirstWriter) {
    using nsRtf::RTFTextHelper;
    EXPECT_EQ(RTFTextHelper::TranslateRtfText(L"a{b}\\c"), L"a\\{b\\}\\\\c");
    EXPECT_EQ(RTFTextHelper::TranslateRtfText(L"\u2022"), L"\\u183?");
    EXPECT_EQ(RTFTextHelper::TranslateRtfText(L"\uff08"), L"\\uc1\\u65288?");
    // A character beyond U+FFFF is written as its two UTF-16 halves, 0xD83D and 0xDE00, each with
    // its own "?" for readers without Unicode.
    EXPECT_EQ(RTFTextHelper::TranslateRtfText(L"\U0001F600"), L"\\u55357?\\u56832?");
}
