// The XML toolkit as this writer uses it, and the style builders.
#include <clocale>
#include <cmath>
#include <locale>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "OldPagesTestPages.h"
#include "Common/StringHelper.h"
#include "pages/PagesConstantTexts.h"
#include "pagesold/StyleSheetHelper.h"
#include "pagesold/TableHelper.h"
#include "pagesold/TextHelper.h"
#include "pagesold/XmlHelper.h"

using namespace nsPagesWriterOld;
using namespace oldpagestest;

namespace {

// Pairs a value with the exact text the stream conversion must give for it, so a change in
// precision, rounding or exponent style shows up as a plain text mismatch.
struct NumberCase {
    double value;
    const wchar_t* text;
};

// The texts follow the default stream format: six significant digits, no trailing zeros, and
// exponent form once the exponent falls below -4 or reaches 6. So 100000 stays whole, 1000000
// becomes 1e+06, 1234567 is rounded to 1.23457e+06, and 0.00001 turns into 1e-05. Negative zero
// keeps its sign.
const NumberCase kNumberCases[] = {
    {12, L"12"},           {0.5, L"0.5"},        {612, L"612"},          {1.0 / 3, L"0.333333"},
    {128.0 / 255, L"0.501961"}, {1234567, L"1.23457e+06"}, {0.00001, L"1e-05"}, {250.0 / 255, L"0.980392"},
    {0, L"0"},             {-0.0, L"-0"},        {100000, L"100000"},    {1000000, L"1e+06"},
};

// Shared by the two locale tests so both hold the conversion to the same table. It uses EXPECT, so
// a mismatch does not end the caller before it has put the locale back.
void ExpectNumbers() {
    for (const auto& c : kNumberCases)
        EXPECT_EQ(CXmlHelper::ConvertValueToWStrByWStream(c.value), c.text) << c.value;
}

}  // namespace

TEST(OldPagesXml, StreamNumberFormat) { ExpectNumbers(); }

TEST(OldPagesXml, StreamNumberFormatIgnoresTheProcessLocale) {
    // Asserted first because the std::locale constructor below throws when the system does not
    // know the named locale.
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    // New streams take the global C++ locale. The German one writes a decimal comma, so a stream
    // left on it would give 0,5 where the table wants 0.5.
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    ExpectNumbers();
    std::locale::global(previous);
    // The C library keeps a locale of its own, and std::locale::global changes that one only when
    // the new locale has a name. Setting it here keeps the German rules from leaking into later
    // tests in the same process.
    std::setlocale(LC_ALL, "C");
}

TEST(OldPagesXml, HexColour) {
    // The fraction is cut, not rounded: 10.9 becomes 10 and is written 0A, and 0.7 becomes 00. Two
    // digits are a minimum, not a limit, so 300 comes out as 12C, while negative values and NaN
    // give 00.
    const std::pair<double, const wchar_t*> cases[] = {{0, L"00"}, {0.7, L"00"}, {10.9, L"0A"}, {255, L"FF"},
                                                       {300, L"12C"}, {-4, L"00"}, {NAN, L"00"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(CXmlHelper::GetHexColorWstring(value), text) << value;
}

TEST(OldPagesXml, ElementFormsAndInsertion) {
    CXmlHelper xml;
    EXPECT_EQ(xml.GetXmlHeadInfoWStr(), L"<?xml version=\"1.0\" ?>");
    EXPECT_EQ(xml.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:a", std::vector<XmlAttribute>{}), L"<sf:a/>");
    EXPECT_EQ(xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:a", std::vector<XmlAttribute>{}), L"<sf:a></sf:a>");
    // The builder puts its own space before the name, so a name passed with a leading space ends
    // up with two. The colour element checked further down has the same doubled space before
    // sfa:a, and readers of the expected strings should not tidy it away.
    EXPECT_EQ(xml.CreateAttriWStr(L" sfa:a", L"1"), L"  sfa:a=\"1\"");
    std::wstring text = L"<a><b></b></a>";
    // The insertion goes before the first match of the marker: the first "</" belongs to the inner
    // element, so X lands inside b and not at the end of a.
    xml.CombineWStr(text, L"X", L"</");
    EXPECT_EQ(text, L"<a><b>X</b></a>");
    // A marker that does not occur leaves the text as it was; nothing is appended.
    xml.CombineWStr(text, L"Y", L"</none>");
    EXPECT_EQ(text, L"<a><b>X</b></a>");
}

TEST(OldPagesXml, TableIdentifiersAreDistinctUpperHex) {
    std::set<std::wstring> seen;
    // regex_match has to cover the whole string, so this demands exactly 32 digits and rejects
    // lower case as well as anything before or after them.
    const std::wregex form(L"[0-9A-F]{32}");
    for (int made = 0; made < 10000; ++made) {
        const std::wstring id = CXmlHelper::GetRandNumWString();
        ASSERT_TRUE(std::regex_match(id, form)) << made;
        seen.insert(id);
    }
    // The set drops repeats, so its size equals the number of rounds only if no two identifiers
    // were alike.
    EXPECT_EQ(seen.size(), 10000u);
}

TEST(OldPagesBlocks, BuildingBlocksByteForByte) {
    CPageStyleSheetHeleprOld styles;
    const auto& blocks = styles.blocks();
    EXPECT_EQ(blocks.CreateOpacityStr(L"1", L"f"),
              L"<sf:opacity><sf:number sfa:number=\"1\" sfa:type=\"f\"/></sf:opacity>");
    // The inner element has the same name as the outer one; the repetition is part of the expected
    // output.
    EXPECT_EQ(blocks.CreatePatternStr(L"0", L"solid"),
              L"<sf:pattern sf:phase=\"0\" sf:type=\"solid\"><sf:pattern/></sf:pattern>");
    EXPECT_EQ(blocks.CreateStrikeColorStr(), L"<sf:strikethruColor><sf:null/></sf:strikethruColor>");
    EXPECT_EQ(blocks.CreatePropertyMapStr(L""), L"<sf:property-map></sf:property-map>");
    EXPECT_EQ(blocks.CreateColorStr(L"t", L"1", L"0", L"0", L"1"),
              L"<sf:color xsi:type=\"t\" sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\"/>");
    // Alpha is reduced to all or nothing. Both 1 and 255 count as opaque and are written as 1,
    // while 0, 0.5 and 128 are written as 0, so partial opacity is lost in font colours.
    const std::pair<float, const wchar_t*> alphas[] = {{255, L"1"}, {1, L"1"}, {0, L"0"}, {0.5f, L"0"}, {128, L"0"}};
    for (const auto& [alpha, text] : alphas)
        EXPECT_NE(blocks.CreateFontColor(L"t", 1, 0, 0, alpha).find(std::wstring(L"sfa:a=\"") + text + L"\""),
                  std::wstring::npos)
            << alpha;
    // The font name is escaped by the caller and the builder writes it as given. If the builder
    // escaped it again, the ampersand would come out as &amp;amp; and the comparison would fail.
    EXPECT_EQ(blocks.CreateFontName(EscapeXml(L"A&B")),
              L"<sf:fontName><sf:string sfa:string=\"A&amp;B\"/></sf:fontName>");
}

TEST(OldPagesTexts, TheThreeConstantTextsAreTheSharedOnes) {
    CPageStyleSheetHeleprOld styles;
    EXPECT_EQ(styles.GetXmlDefaultSheetStyleDefaultStyleStr(), nsPagesWriter::DefaultStylesText());
    EXPECT_EQ(styles.GetXmlDefaultSectionPrototypesStr(), nsPagesWriter::SectionPrototypesText());
    EXPECT_EQ(styles.GetXmlTableStyleStr(), nsPagesWriter::TableStyleText());
    // Every parent the generated styles name is defined once in the
    // document's style sheet (the page prototypes carry sheets of their own).
    const std::wstring& all = nsPagesWriter::DefaultStylesText();
    for (const wchar_t* ident : {L"character-style-null", L"paragraph-style-32", L"paragraph-style-default",
                                 L"graphic-textbox-style-default", L"graphic-textbox-layout-style-default",
                                 L"section-style-0", L"layout-style-20", L"graphic-image-style-default",
                                 L"graphic-shape-style-default"}) {
        // The closing quote is part of the search text, so an identifier that merely starts with
        // the wanted name is not taken for it.
        const std::wstring defined = std::wstring(L"sf:ident=\"") + ident + L"\"";
        const size_t first = all.find(defined);
        EXPECT_NE(first, std::wstring::npos) << ident;
        // Searching on from just past the first hit must find nothing, which proves the definition
        // is unique. If there was no first hit, npos + 1 wraps to 0 and this search simply covers
        // the whole text again.
        EXPECT_EQ(all.find(defined, first + 1), std::wstring::npos) << ident;
    }
}

// ---------------------------------------------------------------- styles

TEST(OldPagesStyles, CharacterStylesAreSharedByLook) {
    CPageStyleSheetHeleprOld styles;
    // Word returns a bare pointer to a new object, so each one is put into a unique_ptr at once.
    // The first two words differ only in text and position, neither of which is part of the look;
    // the third differs in colour.
    std::unique_ptr<CTextWord> first(Word(L"a", 0, 0));
    std::unique_ptr<CTextWord> same(Word(L"b", 10, 0));
    std::unique_ptr<CTextWord> red(Word(L"c", 20, 0));
    red->m_color = CColor(1, 0, 0, 1);
    std::wstring definition;
    // The definition comes back filled only when a look is met for the first time. A known look
    // returns its old name and empties the string, so a caller can append the result every time
    // without defining a style twice.
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*first, definition), L"character-new-style-33");
    EXPECT_NE(definition.find(L"sfa:ID=\"character-new-style-33\""), std::wstring::npos);
    // The word's font is "Times New Roman"; the style names it by its PostScript name.
    EXPECT_NE(definition.find(L"TimesNewRomanPSMT"), std::wstring::npos);
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*same, definition), L"character-new-style-33");
    EXPECT_TRUE(definition.empty());
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*red, definition), L"character-new-style-34");
    EXPECT_NE(definition.find(L"sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""), std::wstring::npos);
}

TEST(OldPagesStyles, SizesCompareExactlyAndAreWrittenWhole) {
    // One style sheet serves all three sizes, because the expected numbers 33, 34 and 35 depend on
    // the earlier styles still being in its list.
    CPageStyleSheetHeleprOld styles;
    std::wstring definition;
    const std::pair<float, const wchar_t*> cases[] = {{12.0f, L"33"}, {12.0001f, L"34"}, {10.5f, L"35"}};
    // Sizes are written with the fraction cut off, but compared before that. So 12 and 12.0001
    // both read 12 in the output and still get separate styles, and 10.5 is written as 10.
    const wchar_t* written[] = {L"12", L"12", L"10"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, cases[k].first));
        EXPECT_EQ(styles.GetCurWordCharacterInfoName(*word, definition),
                  std::wstring(L"character-new-style-") + cases[k].second);
        EXPECT_NE(definition.find(std::wstring(L"<sf:fontSize><sf:number sfa:number=\"") + written[k] + L"\""),
                  std::wstring::npos)
            << k;
    }
}

TEST(OldPagesStyles, ColoursAndHighlight) {
    CPageStyleSheetHeleprOld styles;
    std::unique_ptr<CTextWord> grey(Word(L"g", 0, 0));
    grey->m_color = CColor(128.0 / 255, 128.0 / 255, 128.0 / 255, 1);
    std::unique_ptr<CTextWord> faint(Word(L"f", 0, 0));
    faint->m_color = CColor(0, 0, 0, 128.0 / 255);
    std::unique_ptr<CTextWord> marked(Word(L"m", 0, 0));
    marked->m_bHighlight = true;
    // Highlight colours are given here on a 0 to 255 scale, unlike the word colours above, which
    // run from 0 to 1. In the style 255 must appear as 1.
    marked->m_highlightColor = CColor(255, 255, 0, 255);
    const std::wstring greyStyle = styles.GetCharacterStyleStr(*grey, L"s", {});
    EXPECT_NE(greyStyle.find(L"sfa:r=\"0.501961\" sfa:g=\"0.501961\" sfa:b=\"0.501961\""), std::wstring::npos);
    // An alpha of 128/255, about 0.5, is written as 0, in line with the font colour block. The
    // grey channels above keep their fraction: 128/255 is written 0.501961.
    EXPECT_NE(styles.GetCharacterStyleStr(*faint, L"s", {}).find(L"sfa:a=\"0\""), std::wstring::npos);
    const std::wstring highlighted = styles.GetCharacterStyleStr(*marked, L"s", {});
    EXPECT_NE(highlighted.find(L"<sf:textBackground><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" "
                               L"sfa:g=\"1\" sfa:b=\"0\"  sfa:a=\"1\"/></sf:textBackground>"),
              std::wstring::npos);
    // Only this switch is set, to show that it alone removes the background from a word that is
    // marked as highlighted.
    CharacterStyleSwitches noHighlight;
    noHighlight.noHighlight = true;
    EXPECT_EQ(styles.GetCharacterStyleStr(*marked, L"s", noHighlight).find(L"textBackground"), std::wstring::npos);
    // The space style of a line's first word carries only the word's own look.
    const std::wstring firstSpace = styles.GetCharacterStyleStr(*marked, L"s", {true, true, true, true});
    // The closing bracket in the search texts matters: sf:strikethruColor is another element, and
    // without the bracket it would be mistaken for sf:strikethru.
    for (const wchar_t* absent : {L"sf:strikethru>", L"sf:underline>", L"textBackground"})
        EXPECT_EQ(firstSpace.find(absent), std::wstring::npos) << absent;
}

TEST(OldPagesStyles, LineStyles) {
    CPageStyleSheetHeleprOld styles;
    std::wstring definition;
    const std::vector<float> none;
    const std::vector<float> tab{72.0f};
    // A line style is identified by its spacing together with its tab stops. With no stops the
    // definition holds the spacing alone, without any tabs element.
    EXPECT_EQ(styles.GetCurLineStyleNameStr(14.4f, definition, none), L"paragraph-new-style-33");
    EXPECT_EQ(definition,
              L"<sf:paragraphstyle sf:parent-ident=\"paragraph-style-32\" sfa:ID=\"paragraph-new-style-33\">"
              L"<sf:property-map><sf:lineSpacing><sf:linespacing sf:amt=\"14.4\" sf:mode=\"absolute\"/>"
              L"</sf:lineSpacing></sf:property-map></sf:paragraphstyle>");
    EXPECT_EQ(styles.GetCurLineStyleNameStr(14.4f, definition, none), L"paragraph-new-style-33");
    EXPECT_TRUE(definition.empty());
    // The spacing is unchanged, but a tab stop at 72 makes this a new style, whose definition also
    // carries a default tab distance of 36.
    EXPECT_EQ(styles.GetCurLineStyleNameStr(14.4f, definition, tab), L"paragraph-new-style-34");
    EXPECT_NE(definition.find(L"<sf:tabs><sf:tabs><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/></sf:tabs></sf:tabs>"
                              L"<sf:defaultTabStops><sf:number sfa:number=\"36\" sfa:type=\"f\"/>"),
              std::wstring::npos);
    // Asking for the first combination again after another style was added must still find 33, so
    // the lookup has to cover the earlier styles and not just the latest one.
    EXPECT_EQ(styles.GetCurLineStyleNameStr(14.4f, definition, none), L"paragraph-new-style-33");
}

TEST(OldPagesStyles, EmptyLineStyles) {
    CPageStyleSheetHeleprOld styles;
    std::wstring definition;
    // Empty lines have their own name series, counted from 1, so they do not use up numbers of the
    // ordinary line styles. As there, a repeated height returns the old name and an empty
    // definition.
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(5, definition), L"paragraph-empty-new-style-1");
    EXPECT_FALSE(definition.empty());
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(5, definition), L"paragraph-empty-new-style-1");
    EXPECT_TRUE(definition.empty());
    // The 10-point style made at init is not in the list: 10 makes a second one.
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(10, definition), L"paragraph-empty-new-style-2");
    EXPECT_EQ(definition,
              L"<sf:paragraphstyle sf:parent-ident=\"paragraph-style-default\" sfa:ID=\"paragraph-empty-new-style-2\">"
              L"<sf:property-map><sf:lineSpacing><sf:linespacing sf:amt=\"10\" sf:mode=\"absolute\"/>"
              L"</sf:lineSpacing></sf:property-map></sf:paragraphstyle>");
}

TEST(OldPagesStyles, TextBoxStyleIsConstant) {
    CPageStyleSheetHeleprOld styles;
    const std::wstring style = styles.GetTextBoxStyleStr();
    EXPECT_EQ(style, styles.GetTextBoxStyleStr());
    // Calling rfind with position 0 can match only at the very start, so this is a prefix test on
    // the style.
    EXPECT_EQ(style.rfind(L"<sf:graphic-style sf:parent-ident=\"graphic-textbox-style-default\" "
                          L"sfa:ID=\"textbox-style-1\"><sf:property-map><sf:stroke><sf:stroke sf:miter-limit=\"4\" "
                          L"sf:width=\"0\" sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sf:phase=\"0\" "
                          L"sf:type=\"empty\">",
                          0),
              0u);
    EXPECT_NE(style.find(L"<sf:fill><sf:color"), std::wstring::npos);
}

TEST(OldPagesText, MailLinksJoinTheirSubjectToAQueryWithAnAmpersand) {
    CPaegsTextHelperOld text;
    // With 2 as the first argument the target becomes a mailto address. One without a query gets
    // its subject after a question mark; one that already has a query gets it after an ampersand,
    // which must be escaped inside the attribute.
    EXPECT_EQ(text.GetHyperLineElements(2, L"a@b.c", L"x"),
              L"<sf:link href=\"mailto:a@b.c?subject=email%20subject\">x</sf:link>");
    EXPECT_EQ(text.GetHyperLineElements(2, L"a@b.c?subject=x", L"x"),
              L"<sf:link href=\"mailto:a@b.c?subject=x&amp;subject=email%20subject\">x</sf:link>");
}

// A size the page model should never hold (not a number, or beyond the int
// range) still gives a whole number in every integer field: a cast would
// write whatever the processor makes of it.
TEST(OldPagesText, SizesBeyondTheIntRangeBecomeBoundedWholeNumbers) {
    struct Case {
        float size;
        const wchar_t* written;
    };
    // NaN becomes 0, values outside the int range stop at its largest or smallest value, and
    // ordinary sizes lose their fraction: 12.9 gives 12, not 13.
    const Case cases[] = {{std::nanf(""), L"0"}, {1e12f, L"2147483647"}, {-1e12f, L"-2147483648"}, {12.9f, L"12"}};
    CPaegsTextHelperOld text;
    CPageStyleSheetHeleprOld styles;
    for (const Case& item : cases) {
        const std::wstring number = std::wstring(L"\"") + item.written + L"\"";
        ShapeElement box;
        box.width = box.height = item.size;
        const std::wstring shape = text.GetTextBoxElements(box);
        EXPECT_NE(shape.find(L"<sf:naturalSize sfa:w=" + number + L" sfa:h=" + number + L"/>"), std::wstring::npos)
            << shape;

        CLogicTable table;
        // The grid itself is an ordinary single cell of 50 by 20. Only the layout carries the
        // extreme size, so the natural size in the output can be traced to that field.
        table.m_vecRowPos = {0, 20};
        table.m_vecColPos = {0, 50};
        table.m_layout = CLayout(0, 0, item.size, item.size);
        CPagesTableHelperOld grid(1, 1);
        const std::wstring model = grid.GetTableFlagStr(table, 0, 65535);
        EXPECT_NE(model.find(L"<sf:naturalSize sfa:w=" + number + L" sfa:h=" + number + L"/>"), std::wstring::npos)
            << model.substr(0, 300);

        std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, item.size));
        std::wstring definition;
        // The style sheet is shared by all the cases, which works because their sizes differ. A
        // repeated size would return an empty definition and the search below would fail.
        styles.GetCurWordCharacterInfoName(*word, definition);
        EXPECT_NE(definition.find(L"<sf:fontSize><sf:number sfa:number=" + number + L" sfa:type=\"f\"/>"),
                  std::wstring::npos)
            << definition;
    }
}
