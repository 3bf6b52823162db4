/*
 * Checks the line measurements of the second-generation Word writer: line pitch and its rule,
 * blanks in a gap, character scale and fallback fonts. The static functions of CSectionWriter are
 * called directly on small hand-built lines, with no package or page involved. They measure text
 * through a callback held in the ConvertData singleton, so each test first creates a WidthScope
 * that installs a predictable fake. The character width, the Times switch and the whitespace
 * switch are globals too, and the scope puts them back at the end.
 */
#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "DocxLibOld/DocxGenerate/DocxWriter.h"
#include "DocxLibOld/DocxGenerate/SectionWriter.h"

using namespace nsPDFData;
using nsDocxWriterOld::CDocxWriter;
using nsDocxWriterOld::CSectionWriter;

namespace {

// Every character is `g_charWidth` points wide and the text is as tall as its
// size; fonts named "Missing" (and, when asked, Times New Roman) cannot be
// measured.
float g_charWidth = 5.0f;
// Makes the first fallback font fail as well, so that a test can reach the second one.
bool g_timesFails = false;
bool FakeWidth(const std::wstring& text, const std::wstring& font, float size, bool, bool, float& w, float& h) {
    w = h = 0.0f;
    if (font == L"Missing" || (g_timesFails && font == L"Times New Roman")) return false;
    w = g_charWidth * static_cast<float>(text.size());
    h = size;
    return true;
}

// The destructor also runs when an ASSERT leaves a test early, so changed globals never reach the
// next test.
struct WidthScope {
    WidthScope() { ConvertData::GetInstance()->m_pfnGetStringWidth = FakeWidth; }
    ~WidthScope() {
        ConvertData::GetInstance()->m_pfnGetStringWidth = nullptr;
        g_charWidth = 5.0f;
        g_timesFails = false;
        CDocxWriter::setUseLessWhitespace(false);
    }
};

// The top is fixed at y = 100, the same as the lines built in most of these tests.
CTextWord* Word(const wchar_t* text, float x, float w, float size = 12, const wchar_t* font = L"Arial") {
    auto* word = new CTextWord();
    word->m_strText = text;
    word->m_layout = CLayout(x, 100, w, size);
    word->m_font.m_strName = font;
    word->m_font.m_fSize = size;
    return word;
}

}  // namespace

TEST(SecondGenLineMetrics, LineEndRuleAndValue) {
    WidthScope scope;
    // The line's top is 100, so a next top of 110 means a pitch of 10. The rows take the smaller
    // of pitch and own height and add 0.05: 10 becomes 10.05, or 10.05 * 20 = 201 twips. That is
    // less than the font size 11, so the rule is multiple; with font size 8 the same value is
    // exact. For 114 the pitch of 14 exceeds the height 12, which gives 12.05.
    const struct { float nextTop, h, maxFont; ELineMode rule; float value, end; int twips; } cases[] = {
        {114, 12, 11, emLineExact, 12.05f, 112.05f, 241},
        {110, 12, 11, emLineMultiple, 10.05f, 110.05f, 201},
        {110, 12, 8, emLineExact, 10.05f, 110.05f, 201},
        {112.05f, 12, 11, emLineExact, 12.05f, 112.05f, 241},  // an exact 1/20 multiple still rises
        {90, 12, 11, emLineExact, 12.05f, 112.05f, 241},       // the next top lies above: own height
        {100, 12, 11, emLineExact, 12.05f, 112.05f, 241},      // no pitch at all: own height
    };
    for (const auto& c : cases) {
        CTextLine line(CTextBase::emLine);
        line.m_layout = CLayout(72, 100, 200, c.h);
        line.m_lstTextWords.push_back(Word(L"x", 72, 10, c.maxFont));
        // Starts as a value that no row expects, so a call that leaves the rule unset fails.
        ELineMode rule = emLineDefault;
        float value = 0;
        const float end = CSectionWriter::getLineEndPosWithModeValue(&line, c.nextTop, c.h, rule, value, false);
        EXPECT_EQ(rule, c.rule) << c.nextTop << " " << c.maxFont;
        EXPECT_NEAR(value, c.value, 1e-4);
        EXPECT_NEAR(end, c.end, 1e-3);
        EXPECT_EQ(POUNDS_TO_T(value), c.twips);
    }
}

TEST(SecondGenLineMetrics, TableLineEndsWithItsSmallParagraph) {
    WidthScope scope;
    CLogicTable table;
    table.m_layout = CLayout(72, 200, 300, 50);
    for (bool noPara : {false, true}) {
        ELineMode rule = emLineDefault;
        float value = 0;
        // The end is the table's own bottom, 200 + 50 = 250, plus half a point for the small
        // paragraph unless noPara is set. The next top of 400 has no effect on it, and the value
        // is the height passed in, 33, not the table's 50.
        const float end = CSectionWriter::getLineEndPosWithModeValue(&table, 400, 33, rule, value, noPara);
        EXPECT_EQ(rule, emLineExact);
        EXPECT_FLOAT_EQ(value, 33);
        EXPECT_FLOAT_EQ(end, noPara ? 250.0f : 250.5f);
    }
    EXPECT_FLOAT_EQ(CSectionWriter::getLineHeight(table), 50);
}

TEST(SecondGenLineMetrics, GapRule) {
    WidthScope scope;
    // The first number is the gap measured in blanks. Fractions are cut, so 2.7 gives 2, but 0.6
    // still earns one blank. The lighter setting reduces 2.5 to 3.9 to a single blank and leaves
    // 4.2 at 4. A negative gap keeps its sign.
    const struct { float r; bool less; int count; } cases[] = {
        {0.6f, false, 1}, {0.4f, false, 0}, {2.7f, false, 2}, {2.7f, true, 1}, {2.5f, true, 1},
        {3.9f, true, 1},  {4.2f, false, 4}, {4.2f, true, 4},  {-3.0f, false, -3},
    };
    for (const auto& c : cases) {
        CDocxWriter::setUseLessWhitespace(c.less);
        EXPECT_EQ(CSectionWriter::gapSpaceCount(c.r), c.count) << c.r << " " << c.less;
    }
}

TEST(SecondGenLineMetrics, CharacterScaleFitsTheRoom) {
    WidthScope scope;
    // Line at x 72, width 200, right edge 300: room = 200 + 28 * 0.8 = 222.4.
    // One word whose measured width is the wanted total.
    const struct { float total; int scale; } cases[] = {{250, 88}, {240, 92}, {220, 100}, {224, 99}};
    for (const auto& c : cases) {
        // The word is a single character, so the character width is the whole total. The scale is
        // cut, not rounded: 222.4 / 250 = 0.8896 gives 88 and 222.4 / 224 = 0.9929 gives 99. A
        // total of 220 fits the room and stays at 100, so text is not stretched.
        g_charWidth = c.total;
        CTextLine line(CTextBase::emLine);
        line.m_layout = CLayout(72, 100, 200, 12);
        line.m_lstTextWords.push_back(Word(L"x", 72, 200));
        int scale = -1;
        ASSERT_TRUE(CSectionWriter::calcLineCompress(300, line, scale));
        EXPECT_EQ(scale, c.scale) << c.total;
    }
    // Gaps count as blanks: two 4-letter words (20 pt each) 12 pt apart with
    // a 5-pt blank give 2 blanks: total 50, room 40 + 0 -> 80.
    g_charWidth = 5.0f;
    CTextLine line(CTextBase::emLine);
    line.m_layout = CLayout(0, 100, 40, 12);
    line.m_lstTextWords.push_back(Word(L"abcd", 0, 14));
    // The first word ends at 14 and this one starts at 26, so the gap is 12 / 5 = 2.4 blanks,
    // counted as 2.
    line.m_lstTextWords.push_back(Word(L"efgh", 26, 14));
    int scale = -1;
    ASSERT_TRUE(CSectionWriter::calcLineCompress(40, line, scale));
    EXPECT_EQ(scale, 80);
    // A line that ends far right of the edge has no valid scale.
    CTextLine off(CTextBase::emLine);
    // By the same formula the room would be 10 + (100 - 510) * 0.8 = -318, and a negative room
    // cannot give a scale.
    off.m_layout = CLayout(500, 100, 10, 12);
    off.m_lstTextWords.push_back(Word(L"x", 500, 10));
    EXPECT_FALSE(CSectionWriter::calcLineCompress(100, off, scale));
}

TEST(SecondGenLineMetrics, FallbackFontsStayInTheWord) {
    WidthScope scope;
    CTextLine line(CTextBase::emLine);
    line.m_layout = CLayout(72, 100, 200, 12);
    line.m_lstTextWords.push_back(Word(L"abc", 72, 15, 12, L"Missing"));
    int scale = 0;
    EXPECT_TRUE(CSectionWriter::calcLineCompress(300, line, scale));
    // The font that could be measured is written back into the word, so measuring changes the line
    // and later steps see the replacement.
    EXPECT_EQ(static_cast<CTextWord*>(line.m_lstTextWords.front())->m_font.m_strName, L"Times New Roman");

    g_timesFails = true;
    // The name is put back because the first call replaced it; otherwise this call would start
    // from Times New Roman.
    static_cast<CTextWord*>(line.m_lstTextWords.front())->m_font.m_strName = L"Missing";
    EXPECT_TRUE(CSectionWriter::calcLineCompress(300, line, scale));
    EXPECT_EQ(static_cast<CTextWord*>(line.m_lstTextWords.front())->m_font.m_strName, L"Arial Unicode MS");

    // Heights: the tallest measurable word; unmeasurable words are skipped.
    CTextLine two(CTextBase::emLine);
    two.m_lstTextWords.push_back(Word(L"a", 0, 5, 10));
    two.m_lstTextWords.push_back(Word(L"b", 10, 5, 14, L"Missing"));  // Times fails too: skipped
    // The height does not go on to the second fallback that calcLineCompress uses; if it did, the
    // 14-point word would count and the result would be 14. The largest font size needs no
    // measuring, so that word does count there.
    EXPECT_FLOAT_EQ(CSectionWriter::getLineHeight(two), 10);
    EXPECT_FLOAT_EQ(CSectionWriter::getLineMaxFontSize(two), 14);
    // With no words there is nothing to measure, and both functions answer -1, which no real
    // height or size can be.
    CTextLine empty(CTextBase::emLine);
    EXPECT_FLOAT_EQ(CSectionWriter::getLineHeight(empty), -1);
    EXPECT_FLOAT_EQ(CSectionWriter::getLineMaxFontSize(empty), -1);
}
