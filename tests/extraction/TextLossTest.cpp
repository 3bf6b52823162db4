// Text that real documents lost on the way into the page model: words of
// tightly justified lines run together, accents drawn beside their letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MuInterface/MuInterface.h"
#include "builder/CombiningMarks.h"
#include "builder/WordPieces.h"
#include "engine/FontLoading.h"
#include "engine/TextCapture.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

bool MockWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    w = 0;
    for (wchar_t c : text) w += c == L' ' ? 0.25f * size : 0.5f * size;
    h = 1.2f * size;
    return size > 0;
}

std::vector<std::wstring> PageWords(const std::string& fixture, int page) {
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emTxt, emExactLayout);
    std::vector<std::wstring> out;
    if (mu.Open(W(dvtest::Fixture("textloss/" + fixture).string()), "", "") < page) return out;
    CTextPage* p = mu.Read(page, true, false, false);
    if (!p) return out;
    for (CTextBase* f : p->m_lstTextFlows)
        for (CTextBase* b : static_cast<CTextLine*>(f)->m_lstTextLines)
            for (CTextBase* l : static_cast<CTextLine*>(b)->m_lstTextLines)
                for (CTextBase* w : static_cast<CTextLine*>(l)->m_lstTextWords)
                    out.push_back(static_cast<CTextWord*>(w)->m_strText);
    return out;
}

using Words = std::vector<std::wstring>;

}  // namespace

TEST(WordGaps, TightJustificationKerningAndWideSpaces) {
    const struct { const char* fixture; int page; Words expect; } cases[] = {
        // 0.195 em gaps without space glyphs, Times (space 0.25 em).
        {"word_gaps.pdf", 1, {L"For", L"an", L"additional", L"filtering", L"pass,"}},
        // Kerned 0.12 em together and 0.05 em apart: still one word each.
        {"word_gaps.pdf", 2, {L"AVA", L"Word"}},
        // Courier's space is 0.6 em: the same gap stays inside the word.
        {"word_gaps_courier.pdf", 1, {L"abcd"}},
        // An italic whose widths leave its space out: 0.196 em still parts
        // words, 0.06 em of kerning inside one does not.
        {"word_gaps_unstated_space.pdf", 1, {L"Advances", L"in", L"neural", L"information", L"Word"}},
    };
    for (const auto& c : cases) EXPECT_EQ(PageWords(c.fixture, c.page), c.expect) << c.fixture << " " << c.page;
}

TEST(WordGaps, ThresholdFollowsTheFontsOwnSpace) {
    nsDvEngine::sFontRecord times, courier, tiny, unknown;
    times.spaceAdvance = 0.25f;
    courier.spaceAdvance = 0.6f;
    tiny.spaceAdvance = 0.05f;  // implausible: the size rule holds
    const struct { const nsDvEngine::sFontRecord* font; float expect; } cases[] = {
        {&times, 1.5f}, {&courier, 2.0f}, {&tiny, 2.0f}, {&unknown, 2.0f}, {nullptr, 2.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(nsDvEngine::WordGapThreshold(c.font, 10.0f), c.expect);
    nsDvEngine::sFontRecord narrow;
    narrow.spaceAdvance = 0.16f;  // 0.096 em: held at the kerning floor
    EXPECT_FLOAT_EQ(nsDvEngine::WordGapThreshold(&narrow, 10.0f), 1.2f);
}

TEST(WordGaps, LetterSpacingCountsOnlyWhenEveryPairShowsIt) {
    const struct { float narrowest; size_t gaps; float expect; } cases[] = {
        {2.8f, 3, 2.8f},   // tracked: every letter 0.28 em apart
        {2.8f, 1, 0.0f},   // two glyphs alone: a word space as well as spacing
        {-0.5f, 5, 0.0f},  // a kerned pair closes up: no spacing
        {0.0f, 4, 0.0f},   // touching letters
        {3.5f, 3, 0.0f},   // farther apart than any spacing: words or cells
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(nsDvEngine::LetterSpacing(c.narrowest, c.gaps, 10.0f), c.expect)
            << c.narrowest << " " << c.gaps;
}

TEST(WordGaps, KerningAndLetterSpacingPartNoWords) {
    // Pieces of words in text commands of their own, a hair or a letter
    // space apart; a word letter-spaced 0.28 em inside one command; words
    // that a word space parts stay apart.
    Words words = PageWords("kerned_pieces.pdf", 1);
    std::sort(words.begin(), words.end());
    Words expect = {L"Vins", L"au", L"A.O.P", L"Vacqueyras", L"12,5", L"CL", L"\u00C7A\u011EIN", L"OLD", L"TOWN"};
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(words, expect);
}

TEST(WordGaps, DigitGroupsOfAStandInFontKeepTheirSpaces) {
    // The engine draws a Korean font the PDF does not carry with a stand-in
    // whose digits are wider than the PDF's widths place them: the quarter em
    // between the groups is a word space all the same.
    Words words = PageWords("cjk_digit_groups.pdf", 1);
    std::sort(words.begin(), words.end());
    Words expect = {L"71802", L"*****", L"12271", L"43807", L"\uB4F1\uB85D\uBC88\uD638", L"710802"};
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(words, expect);
}

TEST(WordGaps, JoinedPiecesLeaveNoHoleInTheDrawingOrder) {
    // "Dhamangaon" (10) and "," (11) became one word; the line drawn next
    // (12, and a vertical box at 13) still follows it without a gap, while a
    // gap of another kind (15 after 13) and the marks below 0 stay.
    CTextPage page;
    auto word = [](int seq) {
        auto* w = new CTextWord();
        w->m_iSeqNum = seq;
        return w;
    };
    auto lineOf = [](std::initializer_list<CTextWord*> ws, int seq) {
        auto* l = new CTextLine(CTextBase::emLine);
        for (CTextWord* w : ws) l->m_lstTextWords.push_back(w);
        l->m_iSeqNum = seq;
        return l;
    };
    auto flowOf = [](CTextLine* l) {
        auto* b = new CTextLine(CTextBase::emBlock);
        b->m_lstTextLines.push_back(l);
        auto* f = new CTextLine(CTextBase::emFlow);
        f->m_lstTextLines.push_back(b);
        return f;
    };
    CTextWord* joinedAway = word(11);
    CTextWord *a = word(10), *b = word(12), *c = word(15), *mark = word(-2), *boxed = word(13);
    page.m_lstTextFlows.push_back(flowOf(lineOf({a}, 10)));
    page.m_lstTextFlows.push_back(flowOf(lineOf({b, c, mark}, 12)));
    auto* box = new CTextBox();
    box->m_pText = lineOf({boxed}, 13);
    page.m_vecTextBoxes.push_back(box);
    nsDvBuilder::CWordPieceFacts facts;
    facts.joined(joinedAway);
    delete joinedAway;
    facts.closeUpJoinedNumbers(&page);
    EXPECT_EQ(a->m_iSeqNum, 10);
    EXPECT_EQ(b->m_iSeqNum, 11);
    EXPECT_EQ(boxed->m_iSeqNum, 12);
    EXPECT_EQ(c->m_iSeqNum, 14);
    EXPECT_EQ(mark->m_iSeqNum, -2);
    EXPECT_EQ(static_cast<CTextLine*>(box->m_pText)->m_iSeqNum, 12);
}

TEST(RedrawnText, AGlyphDrawnAgainAtItsPlaceIsOneGlyph) {
    // Rows painted twice, each pass clipped to a band of the letters: every
    // word once, whole, its letters in their order, whichever pass is first.
    Words words = PageWords("redrawn_rows.pdf", 1);
    std::sort(words.begin(), words.end());
    Words expect = {L"Kruger", L"Dairyland", L"1.9", L"August", L"121.0", L"Prairie", L"brand", L"7.7",
                    L"Kruger", L"2.0"};
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(words, expect);
}

TEST(ControlCodes, ACodeWithoutGlyphOrTextIsABlank) {
    // Codes 1 and 7 of Helvetica name no glyph; Zapf Dingbats' "n" is the
    // black square, not the letter its glyph name "a73" spells in decimal.
    Words words = PageWords("control_codes.pdf", 1);
    std::sort(words.begin(), words.end());
    Words expect = {L"Control", L"char", L"and", L"bell", L"inside", L"text", L"Marked", L"\u25A0", L"here"};
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(words, expect);
    const struct { int code, unicode; } dingbats[] = {
        {0x20, 0x20}, {0x21, 0x2701}, {0x48, 0x2605}, {0x6E, 0x25A0}, {0x80, 0x2768},
        {0xAC, 0x2460}, {0xD5, 0x2192}, {0xFE, 0x27BE}, {0xF0, 0}, {0x7F, 0},
    };
    for (const auto& d : dingbats) EXPECT_EQ(nsDvEngine::ZapfDingbatsUnicode(d.code), d.unicode) << d.code;
}

TEST(CombiningMarks, AccentsJoinTheLetterTheySitOn) {
    // "Alum" + diaeresis over "ae,": one word again; an acute on a dotless i;
    // a diaeresis over no letter stays as it is.
    EXPECT_EQ(PageWords("accents.pdf", 1), (Words{L"Alum\u00E4e,", L"na\u00EDve", L"umlaut:", L"\u00A8"}));
}

TEST(CombiningMarks, CompositionTable) {
    const struct { wchar_t base, mark, expect; } cases[] = {
        {L'a', 0x0308, 0x00E4}, {L'E', 0x0301, 0x00C9}, {L'n', 0x0303, 0x00F1}, {L'c', 0x030C, 0x010D},
        {L'u', 0x030B, 0x0171}, {L'q', 0x0308, 0},      {L'a', 0x0041, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(nsDvBuilder::ComposeWithMark(c.base, c.mark), c.expect);
    EXPECT_EQ(nsDvBuilder::CombiningFormOfAccent(0x00A8), 0x0308);
    EXPECT_EQ(nsDvBuilder::CombiningFormOfAccent(0x0301), 0x0301);
    EXPECT_EQ(nsDvBuilder::CombiningFormOfAccent(L'a'), 0);
}

TEST(CombiningMarks, AMarkWithoutAPrecomposedLetterFollowsIt) {
    CTextLine line(CTextBase::emLine);
    auto* word = new CTextWord();
    word->m_strText = L"q";
    word->m_vecCharLayouts = {CLayout(10, 10, 5, 10)};
    word->m_layout = CLayout(10, 10, 5, 10);
    auto* accent = new CTextWord();
    accent->m_strText = L"\u00A8";
    accent->m_vecCharLayouts = {CLayout(11, 9, 3, 10)};
    accent->m_layout = CLayout(11, 9, 3, 10);
    line.m_lstTextWords = {word, accent};
    int disposed = 0;
    EXPECT_EQ(nsDvBuilder::JoinCombiningMarks(&line,
                                              [&](CTextWord* w) {
                                                  ++disposed;
                                                  delete w;
                                              }),
              1);
    EXPECT_EQ(disposed, 1);
    ASSERT_EQ(line.m_lstTextWords.size(), 1u);
    EXPECT_EQ(word->m_strText, L"q\u0308");
    EXPECT_EQ(word->m_vecCharLayouts.size(), 2u);
}

TEST(Type3Fonts, ABoxStatedInOtherUnitsDoesNotMoveWordsOffTheirLine) {
    // The Type 3 font claims a box twelve ems deep below the baseline; its
    // glyphs stand on the baseline like the Helvetica beside them.
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emExactLayout);
    ASSERT_EQ(mu.Open(W(dvtest::Fixture("textloss/type3_heading.pdf").string()), "", ""), 1);
    CTextPage* p = mu.Read(1, true, false, false);
    ASSERT_NE(p, nullptr);
    std::vector<CTextWord*> ws;
    for (CTextBase* f : p->m_lstTextFlows)
        for (CTextBase* b : static_cast<CTextLine*>(f)->m_lstTextLines)
            for (CTextBase* l : static_cast<CTextLine*>(b)->m_lstTextLines)
                for (CTextBase* w : static_cast<CTextLine*>(l)->m_lstTextWords) ws.push_back(static_cast<CTextWord*>(w));
    ASSERT_EQ(ws.size(), 2u);
    EXPECT_EQ(ws[1]->m_strText, L"\uBCF4\uD5D8");
    const CLayout& latin = ws[0]->m_layout;
    const CLayout& t3 = ws[1]->m_layout;
    // Baseline at 92 points from the top; size 10.
    EXPECT_LE(t3.pos.y + t3.siz.sy, 92.5f);
    EXPECT_GE(t3.pos.y, 92.0f - 10.5f);
    EXPECT_GT(std::min(latin.pos.y + latin.siz.sy, t3.pos.y + t3.siz.sy) - std::max(latin.pos.y, t3.pos.y),
              0.8f * latin.siz.sy);
}

TEST(VerticalText, ALineOpenedByOneGlyphReadsInTheDirectionOfItsWords) {
    // Every line of the fixture reads upwards; the second and the vertical
    // sentence's pieces open with a one-glyph piece ("a", "Sam" after the
    // matrix a hair off the quarter turn). Any box at 269 degrees instead of
    // 90 has its words glued ("aPagereada") by the writers.
    CMuInterface mu;
    mu.SetGetStringWidthFunc(MockWidth);
    mu.setType(emDocx, emExactLayout);
    ASSERT_EQ(mu.Open(W(dvtest::Fixture("textloss/vertical_cells.pdf").string()), "", ""), 1);
    CTextPage* p = mu.Read(1, true, false, false);
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->m_vecTextBoxes.size(), 2u);
    std::vector<std::wstring> lines;
    for (const CTextBox* box : p->m_vecTextBoxes) {
        EXPECT_EQ(box->m_iAngle, 90);
        std::wstring text;
        for (CTextBase* w : static_cast<CTextLine*>(box->m_pText)->m_lstTextWords)
            text += static_cast<CTextWord*>(w)->m_strText + L"|";
        lines.push_back(text);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"a|Page|read|a|"), lines.end());
}
