// Runs of a slide paragraph: properties, language marking, lines, links.
#include <gtest/gtest.h>

#include <memory>

#include "PptxTestPages.h"
#include "pptx/WordWriter.h"

using namespace pptxtest;
using PptxWriter::BlankLines;
using PptxWriter::CWordWriter;
using PptxWriter::RelationshipList;
using PptxWriter::RunEnd;

namespace {

// Builds single words, turns them into run XML through CWordWriter and compares the text,
// sometimes whole and sometimes by fragment. Two things pass from word to word by reference: the
// slide's relationship list, to which a new link is added, and a flag telling whether the word was
// marked as CJK. The caller hands that flag on to letsGetNullString, which writes the blanks after
// the word, so blanks take their language from the word before them.
std::wstring WordRun(const CTextWord& w, RelationshipList& rels, bool& cjk) {
    return CWordWriter::letsGetWordDocxString(w, rels, RunEnd::Plain, cjk);
}

// The flag starts as true to show that the call sets it for each word and does not merely leave it
// alone. Sizes are in hundredths of a point, so 12 becomes 1200.
TEST(PptxRuns, PlainTimesWordIsTheBaseRun) {
    std::unique_ptr<CTextWord> w(Word(L"Hello", 12.0f, L"Times New Roman"));
    RelationshipList rels;
    bool cjk = true;
    EXPECT_EQ(WordRun(*w, rels, cjk),
              L"<a:r><a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"1200\" dirty=\"0\"><a:solidFill><a:srgbClr "
              L"val=\"000000\"/></a:solidFill><a:latin typeface=\"Times New Roman\"/><a:ea typeface=\"Times New "
              L"Roman\"/></a:rPr><a:t>Hello</a:t></a:r>");
    EXPECT_FALSE(cjk);
    EXPECT_TRUE(rels.empty());
}

// The font name decides, not the characters: the text is a plain x throughout. SimSun counts as
// not CJK here, and 10.5 points becomes 1050.
TEST(PptxRuns, CjkFontMarksTheWordAndTheBlanksAfterIt) {
    struct Case {
        const wchar_t* font;
        bool cjk;
    };
    for (const Case& c : {Case{L"宋体", true}, Case{L"STSong", true}, Case{L"SimSun", false}, Case{L"Arial", false}}) {
        std::unique_ptr<CTextWord> w(Word(L"x", 10.5f, c.font));
        RelationshipList rels;
        bool cjk = false;
        const std::wstring run = WordRun(*w, rels, cjk);
        EXPECT_EQ(cjk, c.cjk) << c.font;
        const std::wstring lang = c.cjk ? L"lang=\"zh-CN\" altLang=\"en-US\" sz=\"1050\"" : L"lang=\"en-US\" altLang=\"zh-CN\" sz=\"1050\"";
        EXPECT_NE(run.find(lang), std::wstring::npos) << c.font;
        // The language of the blanks comes from the flag passed in.
        const std::wstring blank = CWordWriter::letsGetNullString(*w, cjk, BlankLines::Stop);
        EXPECT_NE(blank.find(lang), std::wstring::npos) << c.font;
        // A blank run names its font under cs where a word's run uses ea.
        EXPECT_NE(blank.find(L"<a:cs typeface="), std::wstring::npos);
        EXPECT_EQ(blank.find(L"<a:ea "), std::wstring::npos);
    }
}

// Sets everything at once to fix the order of attributes and child elements; the schema prescribes
// the order of the children. Underline type 1 is sng, strike type 2 is dblStrike.
TEST(PptxRuns, ColourStylesAndSpacing) {
    std::unique_ptr<CTextWord> w(Word(L"x"));
    // Given as fractions of 1: 0.5 x 255 = 127.5 is cut to 127, hence 7f. The underline colour
    // below is given in whole numbers up to 255.
    w->m_color = CColor(1.0, 0.5, 0.0, 255);
    w->m_font.m_bBold = w->m_font.m_bItalic = true;
    w->m_font.m_bUnderline = true;
    w->m_font.m_iUnderlineType = 1;
    w->m_font.m_underlineColor = CColor(0, 0, 255, 255);
    w->m_font.m_bStrike = true;
    w->m_font.m_iStrikeType = 2;
    w->m_fCharSpacing = 1.5f;
    RelationshipList rels;
    bool cjk = false;
    EXPECT_EQ(WordRun(*w, rels, cjk),
              L"<a:r><a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"1200\" spc=\"150\" b=\"1\" i=\"1\" u=\"sng\" "
              L"strike=\"dblStrike\" dirty=\"0\"><a:solidFill><a:srgbClr val=\"ff7f00\"/></a:solidFill><a:uFill>"
              L"<a:solidFill><a:srgbClr val=\"0000ff\"/></a:solidFill></a:uFill><a:latin typeface=\"Arial\"/><a:ea "
              L"typeface=\"Arial\"/></a:rPr><a:t>x</a:t></a:r>");

    struct Spacing {
        float value;
        const wchar_t* attr;
    };
    // Spacing is written in hundredths of a point. 0.005 is half of one such unit, so the
    // attribute is left out; -0.25 gives -25, so negative values are kept.
    for (const Spacing& s : {Spacing{0.005f, nullptr}, Spacing{-0.25f, L" spc=\"-25\""}, Spacing{1.5f, L" spc=\"150\""}}) {
        std::unique_ptr<CTextWord> v(Word(L"y"));
        v->m_fCharSpacing = s.value;
        const std::wstring run = WordRun(*v, rels, cjk);
        if (s.attr)
            EXPECT_NE(run.find(s.attr), std::wstring::npos) << s.value;
        else
            EXPECT_EQ(run.find(L"spc="), std::wstring::npos) << s.value;
    }
}

// Underline type 3 has no u attribute, yet its colour fill is still written, once. The blank in
// the search text keeps it from matching the end of a longer attribute name.
TEST(PptxRuns, UnderlineOfADashedRuleHasAFillButNoKind) {
    std::unique_ptr<CTextWord> w(Word(L"x"));
    w->m_font.m_bUnderline = true;
    w->m_font.m_iUnderlineType = 3;
    RelationshipList rels;
    bool cjk = false;
    const std::wstring run = WordRun(*w, rels, cjk);
    EXPECT_EQ(run.find(L" u="), std::wstring::npos);
    EXPECT_EQ(Count(run, L"<a:uFill>"), 1u);
}

// Characters such as U+0001 are not allowed in XML 1.0 even when escaped, so they are dropped and
// not replaced. The font name sits inside an attribute, where a bare quote would end the value.
TEST(PptxRuns, TextAndFontNamesAreEscapedAndForbiddenCharactersDropped) {
    std::unique_ptr<CTextWord> w(Word(L"a<b & c\x01\"", 12.0f, L"Odd\"Font&<\x02"));
    RelationshipList rels;
    bool cjk = false;
    const std::wstring run = WordRun(*w, rels, cjk);
    EXPECT_NE(run.find(L"<a:t>a&lt;b &amp; c&quot;</a:t>"), std::wstring::npos) << run;
    EXPECT_NE(run.find(L"typeface=\"Odd&quot;Font&amp;&lt;\""), std::wstring::npos) << run;
    EXPECT_EQ(run.find(L'\x01'), std::wstring::npos);
    EXPECT_EQ(run.find(L'\x02'), std::wstring::npos);
}

TEST(PptxRuns, WordsOfOneLinkShareOneRelationshipAndPageLinksGetNone) {
    // An entry's id is its index plus 2, rId1 being the layout. The picture at index 0 is
    // therefore rId2, and the first link becomes rId3.
    RelationshipList rels = {{PptxWriter::emRelPicture, L"1image"}};
    std::unique_ptr<CTextWord> a(Linked(Word(L"one"), 1, L"https://a.b/c"));
    std::unique_ptr<CTextWord> b(Linked(Word(L"two"), 1, L"https://a.b/c"));
    std::unique_ptr<CTextWord> mail(Linked(Word(L"m"), 2, L"x@y.z"));
    std::unique_ptr<CTextWord> page(Linked(Word(L"p"), 3, L"2"));
    bool cjk = false;
    EXPECT_NE(WordRun(*a, rels, cjk).find(L"<a:hlinkClick r:id=\"rId3\"/></a:rPr>"), std::wstring::npos);
    // The same kind and target are found in the list again, so the second word reuses rId3 and the
    // list does not grow.
    EXPECT_NE(WordRun(*b, rels, cjk).find(L"<a:hlinkClick r:id=\"rId3\"/>"), std::wstring::npos);
    EXPECT_NE(WordRun(*mail, rels, cjk).find(L"<a:hlinkClick r:id=\"rId4\"/>"), std::wstring::npos);
    // A link to a page leaves no trace in the run or in the list, which stays at three entries.
    EXPECT_EQ(WordRun(*page, rels, cjk).find(L"hlinkClick"), std::wstring::npos);
    ASSERT_EQ(rels.size(), 3u);
    EXPECT_EQ(rels[1], std::make_pair(1ul, std::wstring(L"https://a.b/c")));
    // The target is kept as it was given; the mailto: prefix is what CSlideWriter::LinkTarget adds
    // for kind 2.
    EXPECT_EQ(rels[2], std::make_pair(2ul, std::wstring(L"x@y.z")));
}

// The word is underlined throughout; the argument decides whether its line runs on through the
// blanks. With Continue they carry u and the fill, with Stop neither, so a line does not trail
// past its last word.
TEST(PptxRuns, BlankRunCarriesTheLinesOnlyTowardsALinedWord) {
    std::unique_ptr<CTextWord> w(Word(L"x"));
    // Three blanks are written, with spacing from m_fSpaceSpacing: 0.5 becomes spc 50.
    w->m_iSpaceCount = 3;
    w->m_fSpaceSpacing = 0.5f;
    w->m_font.m_bUnderline = true;
    w->m_font.m_iUnderlineType = 1;
    const std::wstring on = CWordWriter::letsGetNullString(*w, false, BlankLines::Continue);
    EXPECT_EQ(on,
              L"<a:r><a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"1200\" spc=\"50\" u=\"sng\" dirty=\"0\"><a:solidFill>"
              L"<a:srgbClr val=\"000000\"/></a:solidFill><a:uFill><a:solidFill><a:srgbClr val=\"000000\"/>"
              L"</a:solidFill></a:uFill><a:latin typeface=\"Arial\"/><a:cs typeface=\"Arial\"/></a:rPr><a:t>   </a:t>"
              L"</a:r>");
    const std::wstring off = CWordWriter::letsGetNullString(*w, false, BlankLines::Stop);
    EXPECT_EQ(off.find(L" u="), std::wstring::npos);
    EXPECT_EQ(off.find(L"uFill"), std::wstring::npos);

    // Struck and underlined: one line fill (the schema allows a single one).
    w->m_font.m_bStrike = true;
    w->m_font.m_iStrikeType = 1;
    const std::wstring both = CWordWriter::letsGetNullString(*w, false, BlankLines::Continue);
    EXPECT_EQ(Count(both, L"<a:uFill>"), 1u) << both;
    // Both line attributes stay, underline before strike, although they share the one fill.
    EXPECT_NE(both.find(L"u=\"sng\" strike=\"sngStrike\" dirty=\"0\""), std::wstring::npos);
}

}  // namespace
