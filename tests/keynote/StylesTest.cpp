// Character styles, property builders and paragraph styles of a slide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KeynoteTestPages.h"
#include "keynote/KeynoteStyleSheetHelper.h"

using namespace nsKeynoteWriter;
using namespace keynotetest;

namespace {
// Each call builds a separate word object, so when two of them end up with one style name, the
// match was made on attribute values and not on object identity. Tests change fields on the
// returned word before they pass it on.
std::unique_ptr<CTextWord> Plain(float size = 12.0f) {
    std::unique_ptr<CTextWord> word(Word(L"word", 0, size));
    return word;
}
// The two spaces before sfa:a are part of the expected output. The string is compared character
// for character, so tidying them here would make the full-style test fail.
const wchar_t* const kBlack =
    L"<sf:fontColor><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  "
    L"sfa:a=\"1\"/></sf:fontColor>";
}  // namespace

// Pins the whole definition, including element order and the null or empty colour and width
// entries written for a word without decorations. The name carries a running number that starts at
// 33 and the slide index passed as the last argument.
TEST(KeynoteCharacterStyles, FirstStyleOfSlideFourInFull) {
    CKeynoteStyleSheetHelepr styles;
    auto word = Plain();
    std::wstring xml;
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*word, xml, 4), L"character-new-style-33-page-4");
    EXPECT_EQ(xml, std::wstring(L"<sf:characterstyle sf:parent-ident=\"character-style-null\" "
                                L"sfa:ID=\"character-new-style-33-page-4\"><sf:property-map>"
                                L"<sf:bold><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:bold>"
                                L"<sf:italic><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:italic>"
                                L"<sf:strikethru><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:strikethru>"
                                L"<sf:underline><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:underline>"
                                L"<sf:strikethruColor><sf:null/></sf:strikethruColor><sf:strikethruWidth/>"
                                L"<sf:underlineColor><sf:null/></sf:underlineColor><sf:underlineWidth/>"
                                L"<sf:fontName><sf:string sfa:string=\"Arial\"/></sf:fontName>"
                                L"<sf:fontSize><sf:number sfa:number=\"12\" sfa:type=\"f\"/></sf:fontSize>") +
                       kBlack + L"</sf:property-map></sf:characterstyle>");
    // The same attributes again share the style.
    auto again = Plain();
    // The xml string still holds the definition from the first call, so the empty result below
    // shows that a hit clears the output and doesn't merely leave it alone. A caller can therefore
    // append xml after every call without defining a style twice.
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*again, xml, 4), L"character-new-style-33-page-4");
    EXPECT_EQ(xml, L"");
}

// Shows which attributes separate two styles. Size counts with its fraction, so 12 and 12.5 get
// numbers 33 and 34.
TEST(KeynoteCharacterStyles, SharingFollowsTheKey) {
    CKeynoteStyleSheetHelepr styles;
    std::wstring xml;
    auto whole = Plain(12.0f), half = Plain(12.5f);
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*whole, xml, 0), L"character-new-style-33-page-0");
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*half, xml, 0), L"character-new-style-34-page-0");
    // At this point xml holds the definition for the 12.5 word, yet the written size is 12. The
    // fraction matters for the lookup but is cut when the number is written, so two differently
    // named styles can carry the same size.
    EXPECT_NE(xml.find(L"<sf:fontSize><sf:number sfa:number=\"12\" sfa:type=\"f\"/></sf:fontSize>"), std::wstring::npos);

    // The highlight flag is not part of the key: the first word's style wins.
    CKeynoteStyleSheetHelepr slide;
    // The second helper starts its own numbering, which is why 33 comes up again here.
    auto plain = Plain(), marked = Plain();
    marked->m_bHighlight = true;
    EXPECT_EQ(slide.GetCurWordCharacterInfoName(*plain, xml, 1), L"character-new-style-33-page-1");
    // This has to be checked before the next call, because that call reuses xml and empties it.
    EXPECT_EQ(xml.find(L"textBackground"), std::wstring::npos);
    EXPECT_EQ(slide.GetCurWordCharacterInfoName(*marked, xml, 1), L"character-new-style-33-page-1");
    EXPECT_EQ(xml, L"");
}

TEST(KeynoteCharacterStyles, ColoursAndDecorations) {
    CKeynoteStyleSheetHelepr styles;
    auto red = Plain();
    // Channels are divided by 255 on output, so 255 becomes 1 and 0 stays 0.
    red->m_color = CColor(255, 0, 0, 255);
    EXPECT_NE(styles.GetCharacterStyleStr(*red, L"r", {}).find(L"sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""),
              std::wstring::npos);
    auto grey = Plain();
    // A channel that doesn't divide evenly shows the precision: 128 / 255 is written as 0.501961,
    // with six significant digits.
    grey->m_color = CColor(128, 128, 128, 255);
    EXPECT_NE(styles.GetCharacterStyleStr(*grey, L"g", {}).find(L"sfa:r=\"0.501961\" sfa:g=\"0.501961\" sfa:b=\"0.501961\""),
              std::wstring::npos);

    auto busy = Plain();
    busy->m_font.m_bBold = busy->m_font.m_bItalic = busy->m_font.m_bUnderline = busy->m_font.m_bStrike = true;
    busy->m_bHighlight = true;
    busy->m_highlightColor = CColor(255, 255, 0, 255);
    // With an empty flag list every decoration set on the word is written, and the highlight
    // colour appears as textBackground.
    std::wstring full = styles.GetCharacterStyleStr(*busy, L"b", {});
    EXPECT_NE(full.find(L"<sf:strikethru><sf:number sfa:number=\"1\""), std::wstring::npos);
    EXPECT_NE(full.find(L"<sf:textBackground><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" "
                        L"sfa:g=\"1\" sfa:b=\"0\"  sfa:a=\"1\"/></sf:textBackground>"),
              std::wstring::npos);
    // Setting just the first of the four flags is enough to drop strikethrough, underline and
    // highlight together, while bold and italic stay.
    std::wstring bare = styles.GetCharacterStyleStr(*busy, L"b", {true, false, false, false});
    EXPECT_NE(bare.find(L"<sf:bold><sf:number sfa:number=\"1\""), std::wstring::npos);
    EXPECT_NE(bare.find(L"<sf:italic><sf:number sfa:number=\"1\""), std::wstring::npos);
    // The closing bracket in the first two patterns matters: without it they would also match the
    // longer names strikethruColor and underlineColor, about which this loop says nothing.
    for (const wchar_t* gone : {L"<sf:strikethru>", L"<sf:underline>", L"textBackground"})
        EXPECT_EQ(bare.find(gone), std::wstring::npos) << gone;
}

TEST(KeynoteCharacterStyles, FontNamesFromThePdfStayInTheirAttribute) {
    CKeynoteStyleSheetHelepr styles;
    struct Case {
        const wchar_t* name;
        const wchar_t* written;
    } cases[] = {
        {L"A\"B<C&", L"A&quot;B&lt;C&amp;"},
        {L"Times New Roman", L"TimesNewRomanPSMT"},
        {L"Arial Unicode MS", L"ArialUnicodeMS"},
        {L"bad\x01name", L"badname"},
    };
    for (const Case& item : cases) {
        auto word = Plain();
        word->m_font.m_strName = item.name;
        // The pattern runs from the opening quote to the end of the tag, so it fails if a name
        // ends its attribute early or leaves extra characters behind.
        EXPECT_NE(styles.GetCharacterStyleStr(*word, L"x", {}).find(std::wstring(L"<sf:string sfa:string=\"") + item.written +
                                                                 L"\"/>"),
                  std::wstring::npos)
            << item.written;
    }
}

TEST(KeynotePropertyBuilders, Fragments) {
    // One builder serves the whole test, and some builders number their output from counters it
    // keeps. Adding or reordering stroke, pattern or line spacing calls changes the ids expected
    // further down.
    CKeynoteStyleSheetHelepr builder;
    EXPECT_EQ(builder.CreateNullStr(), L"<sf:null/>");
    EXPECT_EQ(builder.CreateNumberStr(L"1", L"c"), L"<sf:number sfa:number=\"1\" sfa:type=\"c\"/>");
    EXPECT_EQ(builder.CreateStringStr(L"x"), L"<sf:string sfa:string=\"x\"/>");
    EXPECT_EQ(builder.CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:bold", L"1", L"c"),
              L"<sf:bold><sf:number sfa:number=\"1\" sfa:type=\"c\"/></sf:bold>");
    EXPECT_EQ(builder.CreateOpacityStr(L"1", L"f"), L"<sf:opacity><sf:number sfa:number=\"1\" sfa:type=\"f\"/></sf:opacity>");
    EXPECT_EQ(builder.CreateFontName(L"F"), L"<sf:fontName><sf:string sfa:string=\"F\"/></sf:fontName>");
    EXPECT_EQ(builder.CreateFontSize(L"9", L"f"), L"<sf:fontSize><sf:number sfa:number=\"9\" sfa:type=\"f\"/></sf:fontSize>");
    EXPECT_EQ(builder.CreateColorStr(L"T", L"1", L"0.5", L"0", L"1"),
              L"<sf:color xsi:type=\"T\" sfa:r=\"1\" sfa:g=\"0.5\" sfa:b=\"0\"  sfa:a=\"1\"/>");
    EXPECT_EQ(builder.CreateFillColorStr(L"T", L"1", L"0", L"0", L"1"),
              L"<sf:fill><sf:color xsi:type=\"T\" sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\"/></sf:fill>");
    // Colour channels are passed here as fractions and written unchanged, but alpha is on another
    // scale: 255 comes out as 1, and in the next check 0.5 comes out as 0.
    EXPECT_EQ(builder.CreateFontColor(L"T", 1.0f, 0.0f, 0.0f, 255.0f),
              L"<sf:fontColor><sf:color xsi:type=\"T\" sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\"/></sf:fontColor>");
    EXPECT_EQ(builder.CreateFontColor(L"T", 0.0f, 0.0f, 0.0f, 0.5f),
              L"<sf:fontColor><sf:color xsi:type=\"T\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"0\"/></sf:fontColor>");
    EXPECT_EQ(builder.CreatePropertyMapStr(L""), L"<sf:property-map/>");
    EXPECT_EQ(builder.CreatePropertyMapStr(L"<a/>"), L"<sf:property-map><a/></sf:property-map>");
    // Empty content is handled by kind: a colour gets an explicit null element, while a width
    // collapses to a self-closing tag.
    EXPECT_EQ(builder.CreateStrikeColorStr(L""), L"<sf:strikethruColor><sf:null/></sf:strikethruColor>");
    EXPECT_EQ(builder.CreateStrikeWidthStr(L""), L"<sf:strikethruWidth/>");
    EXPECT_EQ(builder.CreateUnderLineColorStr(L"<c/>"), L"<sf:underlineColor><c/></sf:underlineColor>");
    EXPECT_EQ(builder.CreateUnderLineWidthStr(L""), L"<sf:underlineWidth/>");
    EXPECT_EQ(builder.CreateLineSpacingStr(L"12", L"absolute", 3),
              L"<sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-0-page-3\" sf:amt=\"12\" "
              L"sf:mode=\"absolute\"/></sf:lineSpacing>");
    EXPECT_EQ(builder.CreateStrokeStr(L"4", L"1", L"butt", L"miter"),
              L"<sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"1\" sf:cap=\"butt\" "
              L"sf:join=\"miter\"></sf:stroke>");
    // Strokes and patterns count separately, so both start at 225, and the second pattern below
    // gets 226. Leaving out the third argument gives an empty inner pattern element.
    EXPECT_EQ(builder.CreatePatternStr(L"0", L"solid"),
              L"<sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"solid\"><sf:pattern/></sf:pattern>");
    EXPECT_EQ(builder.CreatePatternStr(L"0", L"pattern", L"<e/>"),
              L"<sf:pattern sfa:ID=\"sf:pattern-226\" sf:phase=\"0\" sf:type=\"pattern\"><sf:pattern><e/>"
              L"</sf:pattern></sf:pattern>");
    // The list supplies seven values for eight attributes; sf:inline-wrap-enabled is written as
    // false without an entry of its own.
    EXPECT_EQ(builder.CreateExternalTextWrapStr({L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5"}),
              L"<sf:externalTextWrap><sf:external-text-wrap sf:wrap-style=\"tight\" sf:floating-wrap-enabled=\"false\" "
              L"sf:direction=\"both\" sf:attachment-wrap-type=\"aligned\" sf:floating-wrap-type=\"directional\" "
              L"sf:margin=\"12\" sf:alpha-threshold=\"0.5\" sf:inline-wrap-enabled=\"false\"/></sf:externalTextWrap>");
}

// Without tab stops, height decides whether a line shares a style. The tab counter is passed in by
// the caller and must come back unchanged when no stops are written.
TEST(KeynoteParagraphStyles, LineStylesAreSharedByHeight) {
    CKeynoteStyleSheetHelepr styles;
    int tabs = 1;
    std::wstring xml;
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, xml, {}, tabs, true, 0), L"paragraph-new-style-33-page-0");
    EXPECT_FALSE(xml.empty());
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, xml, {}, tabs, true, 0), L"paragraph-new-style-33-page-0");
    EXPECT_EQ(xml, L"");
    // The line spacing id below is 1 and not 2, because the repeated call for height 12 reused its
    // style and consumed no id.
    EXPECT_EQ(styles.GetCurLineStyleNameStr(14, xml, {}, tabs, true, 0), L"paragraph-new-style-34-page-0");
    EXPECT_EQ(xml, L"<sf:paragraphstyle sf:parent-ident=\"textboxParagraphStyleID\" sfa:ID=\"paragraph-new-style-34-page-0\">"
                   L"<sf:property-map><sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-1-page-0\" sf:amt=\"14\" "
                   L"sf:mode=\"absolute\"/></sf:lineSpacing><sf:alignment/></sf:property-map></sf:paragraphstyle>");
    EXPECT_EQ(tabs, 1);
}

TEST(KeynoteParagraphStyles, TabStopsMakeAStyleOfTheirOwn) {
    CKeynoteStyleSheetHelepr styles;
    // Starting at 5 shows that tab ids come from the caller's counter and not from one inside the
    // helper.
    int tabs = 5;
    std::wstring xml;
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, xml, {40, 80}, tabs, true, 0), L"paragraph-new-style-33-page-0");
    // The default tab stop entry of 36 appears only together with explicit stops; the definition
    // for a line without stops has neither element.
    EXPECT_EQ(xml, L"<sf:paragraphstyle sf:parent-ident=\"textboxParagraphStyleID\" sfa:ID=\"paragraph-new-style-33-page-0\">"
                   L"<sf:property-map><sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-0-page-0\" sf:amt=\"12\" "
                   L"sf:mode=\"absolute\"/></sf:lineSpacing><sf:tabs><sf:tabs sfa:ID=\"sf:tabs-5\">"
                   L"<sf:tabstop sf:pos=\"40\" sf:align=\"left\"/><sf:tabstop sf:pos=\"80\" sf:align=\"left\"/></sf:tabs>"
                   L"</sf:tabs><sf:defaultTabStops><sf:number sfa:number=\"36\" sfa:type=\"f\"/></sf:defaultTabStops>"
                   L"<sf:alignment/></sf:property-map></sf:paragraphstyle>");
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, xml, {20}, tabs, true, 0), L"paragraph-new-style-34-page-0");
    EXPECT_NE(xml.find(L"sfa:ID=\"sf:tabs-6\""), std::wstring::npos);
    // Two new styles with stops moved the counter from 5 to 7, one step per style and not per
    // stop, since the first style had two.
    EXPECT_EQ(tabs, 7);
    // The same height and stops again share the style; a table cell's line,
    // whose parent differs, does not.
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, xml, {40, 80}, tabs, true, 0), L"paragraph-new-style-33-page-0");
    EXPECT_EQ(xml, L"");
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, xml, {40, 80}, tabs, false, 0), L"paragraph-new-style-35-page-0");
    EXPECT_NE(xml.find(L"tabular-default-body-cell-paragraph-style-id"), std::wstring::npos);
    // The reused style left the counter at 7, and only the table cell's new style moved it on.
    // Both kinds of line share one number series, hence 35.
    EXPECT_EQ(tabs, 8);
}

TEST(KeynoteParagraphStyles, AmountsParentsAndEmptyLines) {
    CKeynoteStyleSheetHelepr styles;
    int tabs = 1;
    std::wstring xml;
    // Line spacing keeps its fraction, unlike the font size in character styles, and whole amounts
    // such as 100 are written without decimals.
    styles.GetCurLineStyleNameStr(12.5f, xml, {}, tabs, true, 2);
    EXPECT_NE(xml.find(L"sf:amt=\"12.5\""), std::wstring::npos);
    styles.GetCurLineStyleNameStr(100, xml, {}, tabs, false, 2);
    EXPECT_NE(xml.find(L"sf:amt=\"100\""), std::wstring::npos);
    EXPECT_NE(xml.find(L"sf:parent-ident=\"tabular-default-body-cell-paragraph-style-id\""), std::wstring::npos);

    // Empty lines have their own name prefix and a count that starts at 1, unaffected by the two
    // line styles already created on this helper. They too are shared by height, as the following
    // calls show.
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(5, xml, 2), L"paragraph-empty-new-style-1-page-2");
    EXPECT_NE(xml.find(L"sf:parent-ident=\"textboxParagraphStyleID\""), std::wstring::npos);
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(5, xml, 2), L"paragraph-empty-new-style-1-page-2");
    EXPECT_EQ(xml, L"");
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(3, xml, 2), L"paragraph-empty-new-style-2-page-2");
}

// In C++, converting a float outside the int range, or NaN, to int is undefined, so the limits
// must be applied before the cast. NaN becomes 0, 1e10 stops at 2147483647, and 10.5 is cut to 10.
TEST(KeynoteCharacterStyles, SizesOutsideTheIntRangeAreClampedNotWrapped) {
    CKeynoteStyleSheetHelepr styles;
    struct Case {
        float size;
        const wchar_t* written;
    } cases[] = {{std::nanf(""), L"0"}, {1e10f, L"2147483647"}, {-1e10f, L"-2147483648"}, {10.5f, L"10"}};
    for (const Case& item : cases) {
        auto word = Plain(item.size);
        // The closing quote in the pattern makes the match exact; without it, 10 would also be
        // found in 10.5.
        EXPECT_NE(styles.GetCharacterStyleStr(*word, L"x", {}).find(std::wstring(L"<sf:fontSize><sf:number sfa:number=\"") +
                                                                 item.written + L"\""),
                  std::wstring::npos)
            << item.size;
    }
}
