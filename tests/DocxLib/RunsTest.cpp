// Runs, spaces, tabs, links and highlight names.
#include <gtest/gtest.h>

#include <memory>

#include "DocxLib/DocxGenerate/ColorHelper.h"
#include "DocxLib/DocxGenerate/WordWriter.h"
#include "DocxTestPages.h"

using namespace docxtest;
using nsDocxWriter::CWordWriter;
using nsDocxWriter::RelationshipList;

namespace {

// Checks the text-run writer by building single words with the test helpers and comparing the XML
// string it returns, either whole or by fragment. The font, size, colour, decoration, space and
// link cases all set fields on a word and call the writer's static functions directly. Two pieces
// of state take part: the layout option in the ConvertData singleton, which can change a run's
// colour, and the relationship list, whose length decides the number a link receives.
class Runs : public ::testing::Test {
protected:
    // The option lives in a singleton that outlasts the fixture, so it is set before each test
    // here and put back afterwards. SizesColoursScaleAndSpacing switches it to blank layout
    // halfway through.
    void SetUp() override { ConvertData::GetInstance()->m_wordOption = emFlowLayout; }
    void TearDown() override { ConvertData::GetInstance()->m_wordOption = emFlowLayout; }
    // GoogleTest builds a new fixture object for each test, so this list starts empty, and the
    // link numbers expected below rely on that.
    RelationshipList rels;
};

}  // namespace

// Pins the order of the run properties: fonts, bold, italic, colour, then the two sizes. Sizes are
// in half-points, so 12 pt becomes 24. The text colour is given in fractions from 0 to 1, so (1,
// 0, 0) is ff0000, whereas underline and highlight colours use 0 to 255.
TEST_F(Runs, FullRunBytes) {
    std::unique_ptr<CTextWord> w(Word(L"Hello", 12.0f, L"Arial"));
    w->m_font.m_bBold = true;
    w->m_font.m_bItalic = true;
    w->m_color = CColor(1, 0, 0);
    EXPECT_EQ(CWordWriter::writeWordCharacters(w.get(), rels),
              L"\n\t\t<w:r>\n\t\t\t<w:rPr>\n\t\t\t\t<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" "
              L"w:eastAsia=\"Arial\"/><w:b /><w:i />\n\t\t\t\t<w:color w:val=\"ff0000\" />\n\t\t\t\t<w:sz w:val=\"24\" "
              L"/>\n\t\t\t\t<w:szCs w:val=\"24\" />\n\t\t\t</w:rPr>\n\t\t\t<w:t>Hello</w:t>\n\t\t</w:r>");
    EXPECT_TRUE(rels.empty());
}

TEST_F(Runs, SizesColoursScaleAndSpacing) {
    // Doubling 11.25 gives 22.5, which is written as 22, because the size attribute takes whole
    // half-points and the fraction is dropped.
    struct { float size; const wchar_t* sz; } sizes[] = {{10.5f, L"21"}, {11.25f, L"22"}, {12, L"24"}};
    for (const auto& c : sizes) {
        std::unique_ptr<CTextWord> w(Word(L"x", c.size));
        const std::wstring run = CWordWriter::writeWordCharacters(w.get(), rels);
        EXPECT_NE(run.find(std::wstring(L"<w:sz w:val=\"") + c.sz + L"\" />"), std::wstring::npos);
        EXPECT_NE(run.find(std::wstring(L"<w:szCs w:val=\"") + c.sz + L"\" />"), std::wstring::npos);
    }
    std::unique_ptr<CTextWord> grey(Word(L"x"));
    grey->m_color = CColor(0.5, 0.5, 0.5);
    std::wstring run = CWordWriter::writeWordCharacters(grey.get(), rels);
    // Half of 255 is 127.5, cut to 127, hence 7f and not 80.
    EXPECT_NE(run.find(L"<w:color w:val=\"7f7f7f\" />"), std::wstring::npos);
    EXPECT_EQ(run.find(L"<w:w "), std::wstring::npos);
    EXPECT_EQ(run.find(L"<w:spacing"), std::wstring::npos);
    // Blank layout writes the same grey word in black, so the colour depends on the option as well
    // as on the word.
    ConvertData::GetInstance()->m_wordOption = emBlankLayout;
    EXPECT_NE(CWordWriter::writeWordCharacters(grey.get(), rels).find(L"<w:color w:val=\"000000\" />"), std::wstring::npos);
    ConvertData::GetInstance()->m_wordOption = emFlowLayout;
    grey->m_iCharScale = 90;
    grey->m_fCharSpacing = -0.5f;
    // Scale and spacing appear only once they differ from the helper's defaults, and they sit
    // between the colour and the size. Spacing is in twentieths of a point: -0.5 pt becomes -10.
    EXPECT_NE(CWordWriter::writeWordCharacters(grey.get(), rels)
                  .find(L"<w:color w:val=\"7f7f7f\" /><w:w w:val=\"90\" /><w:spacing w:val=\"-10\" />\n\t\t\t\t<w:sz"),
              std::wstring::npos);
}

TEST_F(Runs, EscapingOfTextAndFontNames) {
    std::unique_ptr<CTextWord> w(Word(L"a<b & c \x2022 \"q\"", 12, L"A&B \"Sans\""));
    const std::wstring run = CWordWriter::writeWordCharacters(w.get(), rels);
    EXPECT_NE(run.find(L"<w:t>a&lt;b &amp; c \x2022 &quot;q&quot;</w:t>"), std::wstring::npos);
    // The font name stands in four attributes (ascii, hAnsi, cs, eastAsia), so its escaped form
    // must occur four times.
    EXPECT_EQ(Count(run, L"=\"A&amp;B &quot;Sans&quot;\""), 4u);
    // Characters XML forbids never reach the part.
    std::unique_ptr<CTextWord> ctl(Word(std::wstring(L"a\x01" L"b\x0B" L"c")));
    // The literal is split into pieces because a hex escape takes in all hex digits after it:
    // "\x01b" would be a single character.
    EXPECT_NE(CWordWriter::writeWordCharacters(ctl.get(), rels).find(L"<w:t>abc</w:t>"), std::wstring::npos);
}

TEST_F(Runs, LinksTakeTheNextRelationshipNumber) {
    rels.emplace_back(0, L"image");
    rels.emplace_back(0, L"image");
    std::unique_ptr<CTextWord> a(Word(L"a")), b(Word(L"b")), page(Word(L"p")), odd(Word(L"o"));
    a->m_link.m_iLinkType = 1;
    a->m_link.m_strLinkTarget = L"http://example.org/";
    b->m_link = a->m_link;
    const std::wstring ra = CWordWriter::writeWordCharacters(a.get(), rels);
    const std::wstring rb = CWordWriter::writeWordCharacters(b.get(), rels);
    // A link's number is 7 plus its index in the list. Two entries are already there, so the first
    // link is rId9 and the next rId10. Position 3 means only the newline and two tabs come before
    // the hyperlink.
    EXPECT_EQ(ra.find(L"<w:hyperlink r:id=\"rId9\" w:history=\"1\">\n\t\t<w:r>"), 3u);
    EXPECT_EQ(ra.substr(ra.size() - 17), L"\n\t\t</w:hyperlink>");
    EXPECT_EQ(rb.find(L"<w:hyperlink r:id=\"rId10\" w:history=\"1\">"), 3u);
    // Both words share one target, yet each adds its own entry: two images and two links make
    // four.
    ASSERT_EQ(rels.size(), 4u);
    EXPECT_EQ(rels[2], std::make_pair(1ul, std::wstring(L"http://example.org/")));
    page->m_link.m_iLinkType = 3;
    page->m_link.m_strLinkTarget = L"5";
    // A link of kind 3 points inside the document. Its target "5" becomes the anchor PageMark5,
    // the name pattern of the bookmarks that sections write for pages, and it adds no
    // relationship.
    EXPECT_EQ(CWordWriter::writeWordCharacters(page.get(), rels).find(L"<w:hyperlink w:anchor=\"PageMark5\" w:history=\"1\">"),
              3u);
    // A kind the relationships part cannot express stays a plain run.
    odd->m_link.m_iLinkType = 4;
    odd->m_link.m_strLinkTarget = L"x";
    EXPECT_EQ(CWordWriter::writeWordCharacters(odd.get(), rels).find(L"hyperlink"), std::wstring::npos);
    EXPECT_EQ(rels.size(), 4u);
}

TEST_F(Runs, UnderlineHighlightStrike) {
    std::unique_ptr<CTextWord> w(Word(L"u"));
    w->m_font.m_bUnderline = true;
    w->m_font.m_iUnderlineType = 3;
    w->m_font.m_underlineColor = CColor(255, 0, 16.7, 255);
    w->m_bHighlight = true;
    w->m_highlightColor = CColor(0, 0, 128, 255);
    w->m_font.m_bStrike = true;
    const std::wstring run = CWordWriter::writeWordCharacters(w.get(), rels);
    EXPECT_NE(run.find(L"<w:strike />\n\t\t\t\t<w:color"), std::wstring::npos);
    // Kind 3 falls back to a single underline, while kind 2 below gives a double one. The blue
    // part 16.7 is cut to 16, which is 10 in hex. Underline and highlight come after the sizes,
    // the strike before the colour.
    EXPECT_NE(run.find(L"<w:szCs w:val=\"24\" /><w:u w:val=\"single\" w:color=\"ff0010\" /><w:highlight "
                       L"w:val=\"darkBlue\" />\n\t\t\t</w:rPr>"),
              std::wstring::npos);
    w->m_font.m_iUnderlineType = 2;
    EXPECT_EQ(CWordWriter::getUnderlineStr(*w), L"<w:u w:val=\"double\" w:color=\"ff0010\" />");
}

TEST(ColorHelper, HighlightNames) {
    CColorHelper h;
    // The highlight attribute accepts only a fixed set of names, so any colour has to be mapped to
    // one of them. The greys test the limits: 40 is black and 41 dark grey, 240 is light grey and
    // 241 already yellow. Components below zero still give a name.
    struct { double r, g, b; const wchar_t* name; } cases[] = {
        {255, 255, 255, L"yellow"}, {241, 241, 241, L"yellow"},   {240, 240, 240, L"lightGray"},
        {150, 150, 150, L"darkGray"}, {151, 151, 151, L"darkGray"}, {41, 41, 41, L"darkGray"},
        {40, 40, 40, L"black"},     {0, 0, 128, L"darkBlue"},     {0, 128, 128, L"darkCyan"},
        {128, 128, 0, L"darkYellow"}, {100, 149, 237, L"blue"},   {204, 255, 204, L"cyan"},
        {255, 0, 0, L"red"},        {0, 255, 0, L"green"},        {255, 255, 0, L"yellow"},
        {128, 0, 0, L"darkRed"},    {128, 0, 128, L"darkMagenta"}, {255, 0, 255, L"magenta"},
        {0, 100, 0, L"darkGreen"},  {10, 30, 20, L"black"},       {-1, -1, -1, L"yellow"},
    };
    for (const auto& c : cases) EXPECT_EQ(h.GetColor(c.r, c.g, c.b), c.name) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(CWordWriter::getHighlightStr(CColor(40, 40, 40)), L"<w:highlight w:val=\"black\" />");
}

TEST_F(Runs, SpaceRunBytes) {
    std::unique_ptr<CTextWord> w(Word(L"a")), next(Word(L"b"));
    w->m_iSpaceCount = 3;
    w->m_iSpaceScale = 80;
    w->m_fSpaceSpacing = 0.25f;
    // In a space run the scale and spacing follow the sizes, unlike in a text run, and no colour
    // is written. The spacing 0.25 pt becomes 5.
    EXPECT_EQ(CWordWriter::writeSpaceCharacter(w.get(), next.get()),
              L"\n\t\t<w:r>\n\t\t\t<w:rPr>\n\t\t\t\t<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" "
              L"w:eastAsia=\"Arial\"/>\n\t\t\t\t<w:sz w:val=\"24\" />\n\t\t\t\t<w:szCs w:val=\"24\" /><w:w w:val=\"80\" "
              L"/><w:spacing w:val=\"5\" />\n\t\t\t</w:rPr>\n\t\t\t<w:t>   </w:t>\n\t\t</w:r>");
}

TEST_F(Runs, SpaceRunCarriesAttributesOnlyAcrossLikeNeighbours) {
    std::unique_ptr<CTextWord> w(Word(L"a")), plain(Word(L"b")), same(Word(L"c"));
    for (CTextWord* x : {w.get(), same.get()}) {
        x->m_font.m_bStrike = true;
        x->m_font.m_bUnderline = true;
        x->m_font.m_iUnderlineType = 1;
        x->m_bHighlight = true;
        x->m_highlightColor = CColor(255, 0, 0, 255);
    }
    w->m_font.m_bBold = true;
    const std::wstring toPlain = CWordWriter::writeSpaceCharacter(w.get(), plain.get());
    const std::wstring toSame = CWordWriter::writeSpaceCharacter(w.get(), same.get());
    const std::wstring atEnd = CWordWriter::writeSpaceCharacter(w.get(), nullptr);
    // Strike, underline and highlight are dropped when the next word has none of them, and also
    // when there is no next word, so no decoration trails past the text. Bold comes from the word
    // itself and stays.
    for (const std::wstring* r : {&toPlain, &atEnd}) {
        EXPECT_EQ(r->find(L"<w:strike />"), std::wstring::npos);
        EXPECT_EQ(r->find(L"<w:u "), std::wstring::npos);
        EXPECT_EQ(r->find(L"<w:highlight"), std::wstring::npos);
        EXPECT_NE(r->find(L"<w:b />"), std::wstring::npos);
        EXPECT_EQ(r->find(L"<w:color"), std::wstring::npos);
    }
    // The following word is not bold, yet the space still is: only the decorations depend on the
    // neighbour.
    EXPECT_NE(toSame.find(L"<w:b /><w:strike /><w:u w:val=\"single\" w:color=\"000000\" /><w:highlight w:val=\"red\" />"),
              std::wstring::npos);
    w->m_iSpaceCount = 0;
    // A count of zero still produces a run, with empty text; it is not skipped.
    EXPECT_NE(CWordWriter::writeSpaceCharacter(w.get(), nullptr).find(L"<w:t></w:t>"), std::wstring::npos);
}

TEST(Tabs, Runs) {
    // A count of zero or less gives no text at all, and a positive count gives one complete run
    // per tab.
    EXPECT_EQ(CWordWriter::writeTab(0), L"");
    EXPECT_EQ(CWordWriter::writeTab(-3), L"");
    EXPECT_EQ(CWordWriter::writeTab(2), L"\n\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t</w:r>\n\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t</w:r>");
}
