// Text runs, character and paragraph styles, and number cells: the exact
// text the document carries, measured with a fixed width callback.
#include <gtest/gtest.h>

#include "numbers/NumberCells.h"
#include "numbers/NumbersStyleSheetHelper.h"
#include "numbers/NumbersTestPages.h"
#include "numbers/NumbersTextHelper.h"

using namespace nsNumbersWriter;
using namespace numbers_test;

namespace {

// Records what it was asked to measure; one blank is 3 points wide.
struct Asked {
    // The defaults describe a plain font, so a bold or italic flag found set here can only have
    // come from a measuring call.
    std::wstring font;
    bool bold = false, italic = false;
};
// Holds the arguments of the latest measurement alone, because every call overwrites it. A test
// has to look at it right after the call it cares about.
Asked g_asked;
// Width depends on the number of characters and nothing else, so expected values can be worked out
// by hand: four characters measure 12 points in every font and size. Returning true reports the
// measurement as successful.
bool RecordingWidth(const std::wstring& text, const std::wstring& font, float, bool bold, bool italic, float& width,
                    float& height) {
    g_asked = {font, bold, italic};
    width = 3.0f * float(text.size());
    height = 12.0f;
    return true;
}

}  // namespace

// Both space functions take the gap by reference and change it to the width of what they wrote.
// The gap after the call is therefore as much a part of the result as the returned text, and each
// case checks both.
TEST(NumbersText, GapsBecomeBlanksOrTabs) {
    CNumbersTextHelper text(&FixedWidth);
    struct Case {
        float gap;
        const wchar_t* written;
        float after;
        size_t tabStops;
    };
    // With a blank of 3 points the results come in steps. Below 6 there is one blank, from 6 two,
    // and from 12 a tab. The values just under a limit pin it down: 5.9 still gives one blank, and
    // 11.9 gives two although three would fit. A gap of 0 still yields one blank, so touching
    // words stay apart, while a negative gap writes nothing and is set to 0.
    const Case cases[] = {{5.9f, L" ", 3, 0}, {6, L"  ", 6, 0},          {11.9f, L"  ", 6, 0},
                          {12, L"<sf:tab />", 12, 1}, {0, L" ", 3, 0}, {-0.5f, L"", 0, 0}};
    for (const Case& c : cases) {
        // The call changes its argument, so it gets a copy and the table keeps the original value
        // for the failure messages.
        float gap = c.gap;
        std::vector<float> stops;
        EXPECT_EQ(text.GetSpaceStr(40, gap, 3, stops), c.written) << c.gap;
        EXPECT_FLOAT_EQ(gap, c.after) << c.gap;
        // A tab needs a stop to land on. The call adds its first argument, 40, to the list when it
        // writes a tab and leaves the list alone when it writes blanks.
        ASSERT_EQ(stops.size(), c.tabStops) << c.gap;
        if (!stops.empty()) {
            EXPECT_FLOAT_EQ(stops[0], 40);
        }
    }
    // The variant without tabs writes blanks even at 12 points, where the other function changes
    // to a tab. It gives one blank more than fits exactly: 12 / 3 is 4, five are written, and the
    // gap grows to 5 * 3 = 15.
    float symbol = 12;
    EXPECT_EQ(text.GetSpaceNoUseTabStr(symbol, 3), L"     ");
    EXPECT_FLOAT_EQ(symbol, 15);
    // A negative gap is left as it was here, whereas GetSpaceStr sets it to 0. Callers cannot
    // treat the two functions alike after an overlap.
    float negative = -0.5f;
    EXPECT_EQ(text.GetSpaceNoUseTabStr(negative, 3), L"");
    EXPECT_FLOAT_EQ(negative, -0.5f);
    // No number of blanks can fill a gap when the blank has no width, and a quotient of the two
    // would have no value. The expected answer is a tab even for a gap of 0, which gave one blank
    // at a width of 3.
    float zeroBlank = 0;
    std::vector<float> stops;
    EXPECT_EQ(text.GetSpaceStr(0, zeroBlank, 0, stops), L"<sf:tab />");  // a blank of width 0
}

// The font handed to the measuring callback is not simply the word's own: the name may be replaced
// and the bold flag dropped. The second half follows one word through the gap rules into spans and
// then checks the escaping in links.
TEST(NumbersText, MeasuredFontsAndEscapedWords) {
    CNumbersTextHelper text(&RecordingWidth);
    nsPDFData::CTextWord times;
    times.m_font.m_strName = L"Times New Roman";
    float w = 0, h = 0;
    text.GetWordWidAndHei(times, w, h, MeasureText::Word);
    EXPECT_EQ(g_asked.font, L"TimesNewRomanPSMT");
    // The word is bold, yet the callback must be asked for the regular face. Without the recording
    // callback this would go unnoticed, since a fixed width is the same for both.
    nsPDFData::CTextWord tahoma;
    tahoma.m_font.m_strName = L"Tahoma";
    tahoma.m_font.m_bBold = true;
    text.GetWordWidAndHei(tahoma, w, h, MeasureText::Word);
    EXPECT_FALSE(g_asked.bold);

    nsPDFData::CTextWord word;
    // Holds a less-than sign, a quote and an ampersand, the characters that would break the XML if
    // they were copied into it unescaped.
    word.m_strText = L"a<b\"&";
    word.m_font.m_strName = L"Arial";
    word.m_layout = nsPDFData::CLayout(10, 0, 5, 5);
    // At 3 points a blank, 6 gives two blanks and 12 a tab, the same limits as in GetSpaceStr. The
    // gap is set again before each call because the call may change it.
    float gap = 6;
    std::vector<float> stops;
    // Blanks stay with their word (a span of blanks alone is lost by readers);
    // a tab keeps its own span.
    EXPECT_EQ(text.GetTextWordsStr(word, word, {L"c33", L"s0"}, gap, stops, 0),
              L"<sf:span sf:style=\"c33\">  a&lt;b&quot;&amp;</sf:span>");
    // The tab goes into a span with the second style of the pair, s0, and the word follows in a
    // span with the first, c33. For blanks the second style is not used at all.
    gap = 12;
    EXPECT_EQ(text.GetTextWordsStr(word, word, {L"c33", L"s0"}, gap, stops, 0),
              L"<sf:span sf:style=\"s0\"><sf:tab /></sf:span><sf:span sf:style=\"c33\">a&lt;b&quot;&amp;</sf:span>");
    // Overlapping words have no space in between, and no empty span of the
    // space style either: it would draw nothing.
    gap = -1;
    EXPECT_EQ(text.GetTextWordsStr(word, word, {L"c33", L"s0"}, gap, stops, 0),
              L"<sf:span sf:style=\"c33\">a&lt;b&quot;&amp;</sf:span>");
    // Link kind 2 is a mail address: the prefix and a subject field are added to the bare address,
    // with the blank in the subject written as %20.
    EXPECT_EQ(text.GetHyperLineElements(2, L"help@example.org", L"x"),
              L"<sf:link href=\"mailto:help@example.org?subject=email%20subject\">x</sf:link>");
    // An address with a query of its own takes the subject as one more field.
    EXPECT_EQ(text.GetHyperLineElements(2, L"a@b.c?subject=x", L"x"),
              L"<sf:link href=\"mailto:a@b.c?subject=x&amp;subject=email%20subject\">x</sf:link>");
    // Link kind 1 is taken as a complete address, with nothing added. Quotes and ampersands still
    // have to be escaped, because the address ends up inside a quoted attribute.
    EXPECT_EQ(text.GetHyperLineElements(1, L"http://e.org/?a=\"1\"&b", L"x"),
              L"<sf:link href=\"http://e.org/?a=&quot;1&quot;&amp;b\">x</sf:link>");
    // The number passed in becomes part of the storage's identifier, while the reference to the
    // style sheet is constant. The body is inserted as it stands, so it must already be valid,
    // escaped markup.
    EXPECT_EQ(text.GetTextStorageElement(L"<P/>", 21),
              L"<sf:text-storage sf:kind=\"textbox\" sfa:ID=\"sf:text-storage-21\"><sf:stylesheet-ref "
              L"sfa:IDREF=\"SFSStylesheet-2\"/><sf:text-body><P/></sf:text-body></sf:text-storage>");
}

// The helper remembers the formats it has seen. A new format gets the next number, starting at 33,
// and its XML through the second argument; a known one gets its old name and an empty string. A
// caller can thus append the text every time without defining a style twice.
TEST(NumbersCharacterStyles, SharedByFormatAndBuiltInOrder) {
    CNumbersStyleSheetHelepr s;
    nsPDFData::CTextWord a;
    a.m_font.m_strName = L"Times New Roman";
    a.m_font.m_fSize = 10;
    // Text colours carry red, green and blue as fractions from 0 to 1, but alpha up to 255: 0.5 is
    // written unchanged, while 255 becomes 1.
    a.m_color = nsPDFData::CColor(0.5, 0, 0, 255);
    std::wstring text;
    EXPECT_EQ(s.GetCurWordCharacterInfoName(a, text), L"character-new-style-33");
    EXPECT_EQ(text,
              L"<sf:characterstyle sfa:ID=\"character-new-style-33\"><sf:property-map>"
              L"<sf:bold><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:bold>"
              L"<sf:italic><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:italic>"
              L"<sf:strikethru><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:strikethru>"
              L"<sf:underline><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:underline>"
              L"<sf:strikethruColor><sf:null/></sf:strikethruColor><sf:strikethruWidth/>"
              L"<sf:underlineColor><sf:null/></sf:underlineColor><sf:underlineWidth/>"
              L"<sf:fontName><sf:string sfa:string=\"TimesNewRomanPSMT\"/></sf:fontName>"
              L"<sf:fontSize><sf:number sfa:number=\"10\" sfa:type=\"f\"/></sf:fontSize>"
              L"<sf:fontColor><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.5\" sfa:g=\"0\" "
              L"sfa:b=\"0\"  sfa:a=\"1\"/></sf:fontColor></sf:property-map></sf:characterstyle>");
    // The string still holds the first style's XML at this point, so the empty result shows that
    // the call clears it and does not merely leave it alone.
    EXPECT_EQ(s.GetCurWordCharacterInfoName(a, text), L"character-new-style-33");
    EXPECT_EQ(text, L"");
    // Formats are compared by the exact size, while the size is written without its fraction. So
    // 10 and 10.5 get two styles, 33 and 34, that both say 10.
    nsPDFData::CTextWord b = a;
    b.m_font.m_fSize = 10.5f;  // a style of its own, written "10" all the same
    EXPECT_EQ(s.GetCurWordCharacterInfoName(b, text), L"character-new-style-34");
    EXPECT_NE(text.find(L"sfa:number=\"10\" sfa:type=\"f\""), std::wstring::npos);
    // The highlight flag takes no part in the comparison of formats, so turning it on must not use
    // up number 35.
    nsPDFData::CTextWord lit = a;  // same format, highlighted: shares the first style
    lit.m_bHighlight = true;
    lit.m_highlightColor = nsPDFData::CColor(0, 0, 0, 0);
    a.m_highlightColor = nsPDFData::CColor(0, 0, 0, 0);
    EXPECT_EQ(s.GetCurWordCharacterInfoName(lit, text), L"character-new-style-33");

    // Copied from a after the changes above, so it keeps the dark red and the size of 10. The
    // calls below pass their own identifier to GetCharacterStyleStr and so do not depend on the
    // numbering.
    nsPDFData::CTextWord odd = a;
    odd.m_font.m_strName = L"A\"B&<C";
    odd.m_font.m_bStrike = true;
    odd.m_color.a = 0.5;
    // The flag wins over the font: the strike-through element is still written, but with the value
    // 0.
    CharacterStyleFlags plain;
    plain.noStrike = true;
    const std::wstring style = s.GetCharacterStyleStr(odd, L"x", plain);
    EXPECT_NE(style.find(L"sfa:string=\"A&quot;B&amp;&lt;C\""), std::wstring::npos);
    EXPECT_NE(style.find(L"<sf:strikethru><sf:number sfa:number=\"0\""), std::wstring::npos);
    // An alpha of 0.5 on the scale up to 255 is next to nothing and is written as 0.
    EXPECT_NE(style.find(L"sfa:a=\"0\""), std::wstring::npos);
    // Unlike noStrike, this flag leaves out the elements themselves. The text background goes with
    // them, even for a highlighted word, while the font name stays.
    CharacterStyleFlags noLines;
    noLines.noLineAttributes = true;
    odd.m_bHighlight = true;
    const std::wstring bare = s.GetCharacterStyleStr(odd, L"y", noLines);
    // The closing bracket in the pattern matters: it matches the start and end tags of this
    // element but not those of strikethruColor or strikethruWidth.
    EXPECT_EQ(bare.find(L"sf:strikethru>"), std::wstring::npos);
    EXPECT_EQ(bare.find(L"sf:underline>"), std::wstring::npos);
    EXPECT_EQ(bare.find(L"sf:textBackground"), std::wstring::npos);
    EXPECT_NE(bare.find(L"sf:fontName"), std::wstring::npos);
}

// Paragraph styles are shared by line spacing and tab stops together. Three counters run side by
// side: the style names from 33, the line spacing identifiers inside the helper, and the tab list
// identifiers in a variable owned by the caller.
TEST(NumbersParagraphStyles, SpacingsTabsAndEmptyLines) {
    CNumbersStyleSheetHelepr s;
    // This call uses up line spacing identifier 0, which is why the first ordinary style below has
    // sf:linespacing-1. Without it the expected text would not match.
    s.GetEmptyLineStyleStr(10, L"paragraph-style-emptyspace");  // line spacing 0, as at the start
    // Passed by reference and raised by one for each new style that has tab stops; styles without
    // stops leave it alone. Two such styles below take it from 1 to 3.
    int tabs = 1;
    std::wstring text;
    EXPECT_EQ(s.GetCurLineStyleNameStr(12, text, {}, tabs), L"paragraph-new-style-33");
    EXPECT_EQ(text,
              L"<sf:paragraphstyle sf:parent-ident=\"graphic-textbox-paragraph-style-default\" "
              L"sfa:ID=\"paragraph-new-style-33\"><sf:property-map><sf:lineSpacing><sf:linespacing "
              L"sfa:ID=\"sf:linespacing-1\" sf:amt=\"12\" sf:mode=\"absolute\"/></sf:lineSpacing>"
              L"</sf:property-map></sf:paragraphstyle>");
    EXPECT_EQ(s.GetCurLineStyleNameStr(12, text, {}, tabs), L"paragraph-new-style-33");
    EXPECT_EQ(text, L"");
    EXPECT_EQ(s.GetCurLineStyleNameStr(14, text, {}, tabs), L"paragraph-new-style-34");
    // The spacing of 12 is already known, but the tab stops make it a different format. The stops
    // are written in the order given, 72 before 36.5, without sorting.
    EXPECT_EQ(s.GetCurLineStyleNameStr(12, text, {72, 36.5f}, tabs), L"paragraph-new-style-35");
    EXPECT_NE(text.find(L"<sf:tabs><sf:tabs sfa:ID=\"sf:tabs-1\"><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/>"
                        L"<sf:tabstop sf:pos=\"36.5\" sf:align=\"left\"/></sf:tabs></sf:tabs><sf:defaultTabStops>"
                        L"<sf:number sfa:number=\"36\" sfa:type=\"f\"/></sf:defaultTabStops>"),
              std::wstring::npos);
    EXPECT_EQ(s.GetCurLineStyleNameStr(12, text, {10}, tabs), L"paragraph-new-style-36");
    EXPECT_NE(text.find(L"sf:tabs-2"), std::wstring::npos);
    EXPECT_EQ(tabs, 3);
    // Style 33 is found again after three others were added, so the search covers the earlier
    // styles and not just the latest one.
    EXPECT_EQ(s.GetCurLineStyleNameStr(12, text, {}, tabs), L"paragraph-new-style-33");
    // Spacings are compared exactly, without a tolerance: a difference of 0.0001 is enough for a
    // new style. Rounding in a caller's arithmetic would therefore multiply the styles.
    EXPECT_EQ(s.GetCurLineStyleNameStr(12.0001f, text, {}, tabs), L"paragraph-new-style-37");
    EXPECT_EQ(s.GetCurLineStyleNameStr(12.5f, text, {}, tabs), L"paragraph-new-style-38");
    EXPECT_NE(text.find(L"sf:amt=\"12.5\""), std::wstring::npos);
    // Styles for empty lines have a name and a counter of their own, from 1. The direct call at
    // the start was given its name by the caller and is not remembered, so this request still
    // produces the XML.
    EXPECT_EQ(s.GetEmptyLineStyleNameStr(10, text), L"paragraph-empty-new-style-1");
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(s.GetEmptyLineStyleNameStr(10, text), L"paragraph-empty-new-style-1");
    EXPECT_TRUE(text.empty());
}

TEST(NumbersNumberCells, DecimalWordsAndTheirValues) {
    struct Case {
        const wchar_t* word;
        bool number;
        const wchar_t* value;
    };
    // A comma is accepted before exactly three digits, and the group in front of the first comma
    // may be longer, as in 1234,567. A point needs a digit after it but not before: .5 becomes
    // 0.5, while 5. is refused. Only a minus may lead. Commas are dropped from the value, but
    // leading zeros stay, so 007 is not turned into 7.
    const Case cases[] = {
        {L"42", true, L"42"},         {L"007", true, L"007"},   {L"-17", true, L"-17"},
        {L"1,234", true, L"1234"},    {L"1,234,567.89", true, L"1234567.89"},
        {L"1234,567", true, L"1234567"}, {L".5", true, L"0.5"}, {L"-.5", true, L"-0.5"},
        {L"3.14159", true, L"3.14159"}, {L"5.", false, L""},    {L".", false, L""},
        {L"-", false, L""},           {L"--5", false, L""},     {L"+5", false, L""},
        {L"1,23", false, L""},        {L"12,3456", false, L""}, {L"1,234,5", false, L""},
        {L",123", false, L""},        {L"123,", false, L""},    {L"1.2.3", false, L""},
        {L"1.2,3", false, L""},       {L"1,,234", false, L""},  {L"12%", false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument into the value, so it works on a copy and the message
        // can still show the original word.
        std::wstring text = c.word;
        EXPECT_EQ(IsFloatNumberString(text), c.number) << std::string(c.word, c.word + wcslen(c.word));
        // The text left behind after a refusal is not checked; callers should not rely on it.
        if (c.number) {
            EXPECT_EQ(text, c.value);
        }
    }
    // Two words or two lines are never a number.
    auto* two = MakeLine({MakeWord(L"1", 0, 0), MakeWord(L"234", 10, 0)});
    // Joined together, the two words would read 1234 and pass as a number, so the refusal has to
    // come from the number of words and not from the characters.
    std::vector<const nsPDFData::CTextBase*> oneLine{two};
    std::wstring value;
    EXPECT_FALSE(IsTxtCanNumberFormat(oneLine, value));
    auto* a = MakeLine({MakeWord(L"1", 0, 0)});
    auto* b = MakeLine({MakeWord(L"2", 0, 20)});
    std::vector<const nsPDFData::CTextBase*> twoLines{a, b};
    EXPECT_FALSE(IsTxtCanNumberFormat(twoLines, value));
    // The same line that was refused as one of two is accepted alone, which shows that the number
    // of lines made the difference.
    std::vector<const nsPDFData::CTextBase*> single{a};
    EXPECT_TRUE(IsTxtCanNumberFormat(single, value));
    // The vectors hold plain pointers, so the lines have to be deleted here. Failed EXPECT checks
    // do not leave the function, so this point is reached after them as well.
    delete two;
    delete a;
    delete b;
}

// One function builds the paragraph style of a number cell in two ways. With true it takes size,
// weight, colour and highlight from the word; with false it ignores them all and writes regular
// black text of size 10.
TEST(NumbersNumberCells, ParagraphStyleKeepsOrDropsTheFormat) {
    CNumbersStyleSheetHelepr s;
    nsPDFData::CTextWord word;
    word.m_font.m_strName = L"Arial";
    // Written as 12, since the fraction is cut off here just as in the character styles.
    word.m_font.m_fSize = 12.5f;
    word.m_font.m_bBold = true;
    word.m_color = nsPDFData::CColor(1, 0, 0, 255);
    word.m_bHighlight = true;
    // Highlight channels run up to 255, unlike those of the text colour above, which run up to 1.
    // Both come out as fractions: 255 becomes 1.
    word.m_highlightColor = nsPDFData::CColor(255, 255, 0, 255);
    const std::wstring kept = s.GetTxtFormatToNumStyleStr(word, L"n", true);
    // The highlight stays, as the background of the number's text.
    EXPECT_NE(kept.find(L"<sf:textBackground><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" "
                        L"sfa:g=\"1\" sfa:b=\"0\"  sfa:a=\"1\"/></sf:textBackground>"),
              std::wstring::npos)
        << kept;
    EXPECT_NE(kept.find(L"<sf:bold><sf:number sfa:number=\"1\""), std::wstring::npos);
    EXPECT_NE(kept.find(L"sfa:number=\"12\" sfa:type=\"f\""), std::wstring::npos);
    EXPECT_NE(kept.find(L"sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""), std::wstring::npos);
    const std::wstring plain = s.GetTxtFormatToNumStyleStr(word, L"n", false);
    EXPECT_EQ(plain.find(L"sf:textBackground"), std::wstring::npos);
    EXPECT_NE(plain.find(L"<sf:bold><sf:number sfa:number=\"0\""), std::wstring::npos);
    EXPECT_NE(plain.find(L"sfa:number=\"10\" sfa:type=\"f\""), std::wstring::npos);
    EXPECT_NE(plain.find(L"sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""), std::wstring::npos);
    // A search backwards from position 0 can match nowhere but at the start, so this tests that
    // the text begins with the given tag.
    EXPECT_EQ(plain.rfind(L"<sf:paragraphstyle sf:parent-ident=\"graphic-textbox-paragraph-style-default\" sfa:ID=\"n\">", 0), 0u);
}

TEST(NumbersCellStyles, FillsBordersAndTheTableStyle) {
    CNumbersStyleSheetHelepr s;
    // Returns the cell's fill from its start tag up to, but not including, its end tag. That is
    // why the expected strings below stop after the inner element.
    auto fillOf = [&](float r, float g, float b, float a, bool has) {
        CellStyleInput c;
        c.id = L"c";
        c.red = r, c.green = g, c.blue = b, c.alpha = a, c.hasFill = has;
        const std::wstring text = s.GetTableCellStyle(c);
        return text.substr(text.find(L"<sf:fill>"), text.find(L"</sf:fill>") - text.find(L"<sf:fill>"));
    };
    // A fill counts as white, and is written as no fill, when all three channels lie above 250.
    // The next line is the counterpart: a single channel of exactly 250 keeps the fill, written as
    // 250 / 255 = 0.980392.
    EXPECT_EQ(fillOf(250.5f, 251, 255, 255, true), L"<sf:fill><sf:null/>");
    EXPECT_NE(fillOf(250, 255, 255, 255, true).find(L"sfa:r=\"0.980392\""), std::wstring::npos);
    // Black with hasFill off gives no fill, so the flag decides before the colour is looked at.
    EXPECT_EQ(fillOf(0, 0, 0, 255, false), L"<sf:fill><sf:null/>");
    EXPECT_NE(fillOf(255, 0, 0, 255, true).find(L"sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""), std::wstring::npos);

    // The table number and cell index become the end of the number format's identifier, here 0-4,
    // so the pair has to be unique within a document.
    CellStyleInput number;
    number.id = L"table-cell-style-0-4";
    number.isNumber = true;
    number.tableNumber = 0;
    number.cellIndex = 4;
    number.numberParagraphStyleId = L"p";
    const std::wstring n = s.GetTableCellStyle(number);
    // The search string starts with the end of the fill and finishes with the start of the layout
    // style, which fixes the place of the number format between the two.
    EXPECT_NE(n.find(L"</sf:fill><sf:SFTCellStylePropertyNumberFormat><sf:number-format sf:custom=\"true\" "
                     L"sf:format-currency-code=\"USD\" sf:format-decimal-places=\"0\" "
                     L"sf:format-fraction-accuracy=\"-3\" sf:format-name=\"Custom Format\" "
                     L"sf:format-negative-style=\"0\" sf:format-show-thousands-separator=\"true\" "
                     L"sf:format-string=\"#,###.##\" sf:format-type=\"0\" sf:format-use-accounting-style=\"false\" "
                     L"sf:last-digit-index=\"3\" sfa:ID=\"sf:number-format-0-4\"/></sf:SFTCellStylePropertyNumberFormat>"
                     L"<sf:SFTCellStylePropertyLayoutStyle>"),
              std::wstring::npos);
    EXPECT_NE(n.find(L"<sf:SFTCellStylePropertyParagraphStyle><sf:paragraphstyle-ref sfa:IDREF=\"p\"/>"),
              std::wstring::npos);

    auto border = [](float r, float g, float b, float a, float w, int dash) {
        BorderStyleInput in;
        in.red = r, in.green = g, in.blue = b, in.alpha = a, in.width = w, in.dashKind = dash, in.id = L"v";
        return in;
    };
    // The stroke counter lives in the helper. A helper of its own makes the first number 225
    // whatever was written above.
    CNumbersStyleSheetHelepr fresh;
    const std::wstring first = fresh.GetTableBorderStyle(border(200, 190, 185, 10, 1, 0));
    EXPECT_NE(first.find(L"sf:strok-225"), std::wstring::npos);
    EXPECT_NE(first.find(L"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\""), std::wstring::npos);
    const std::wstring second = fresh.GetTableBorderStyle(border(0, 0, 0, 0, 1, 0));
    // Inside the stroke the colour comes first, then the pattern.
    EXPECT_NE(second.find(L"sf:join=\"miter\"><sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  "
                          L"sfa:a=\"0\"/><sf:pattern sfa:ID=\"sf:pattern-226\""),
              std::wstring::npos)
        << second;
    // Stroke and pattern share one number, which goes up by one per border: 225 for the first, 226
    // for this one. Zero alpha also turns the pattern into the empty type, so the border is not
    // drawn.
    EXPECT_NE(second.find(L"sf:strok-226"), std::wstring::npos);
    EXPECT_NE(second.find(L"sf:pattern-226"), std::wstring::npos);
    EXPECT_NE(second.find(L"sfa:w=\"0\"  sfa:a=\"0\""), std::wstring::npos);
    EXPECT_NE(second.find(L"sf:type=\"empty\""), std::wstring::npos);
    // A real colour keeps its channels, 128 / 255 = 0.501961, unlike the grey and black borders
    // above. Dash kind 1 gives strokes and gaps of 2 with a butt cap.
    const std::wstring navy = fresh.GetTableBorderStyle(border(0, 0, 128, 255, 0.5f, 1));
    EXPECT_NE(navy.find(L"sf:width=\"0.5\" sf:cap=\"butt\""), std::wstring::npos);
    EXPECT_NE(navy.find(L"sfa:b=\"0.501961\""), std::wstring::npos);
    EXPECT_NE(navy.find(L"<sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/>"), std::wstring::npos);
    // Dash kind 2 is drawn as dots: strokes of almost no length, which the round caps turn into
    // points.
    const std::wstring dotted = fresh.GetTableBorderStyle(border(0, 0, 0, 255, 1, 2));
    EXPECT_NE(dotted.find(L"sf:cap=\"round\""), std::wstring::npos);
    EXPECT_NE(dotted.find(L"0.0010000000474974513"), std::wstring::npos);
    // The two remaining kinds have no pattern of their own and fall back to a solid line.
    for (int dash : {3, 4})
        EXPECT_NE(fresh.GetTableBorderStyle(border(0, 0, 0, 255, 1, dash)).find(L"sf:type=\"solid\""),
                  std::wstring::npos);

    const std::wstring block = s.GetXmlTableStyleStr();
    // The block is constant, so its exact length catches any change, even a single added blank.
    // The searches that follow check which paragraph style it refers to.
    EXPECT_EQ(block.size(), 4511u);
    EXPECT_NE(block.find(L"sf:paragraphstyle-36"), std::wstring::npos);
    EXPECT_EQ(block.find(L"sf:paragraphstyle-66"), std::wstring::npos);
}

// The constant table style: every property with its value, in its order.
TEST(NumbersCellStyles, TheTableStyleHoldsEveryValueInOrder) {
    CNumbersStyleSheetHelepr s;
    const std::wstring block = s.GetXmlTableStyleStr();
    auto number = [](const wchar_t* value) {
        return std::wstring(L"<sf:number sfa:number=\"") + value + L"\" sfa:type=\"i\"/>";
    };
    auto ref = [](const wchar_t* element, const std::wstring& id) {
        return std::wstring(L"<") + element + L" sfa:IDREF=\"" + id + L"\"/>";
    };
    // Built in the order in which the elements must appear, because they are joined and compared
    // as one piece below. The cell style numbers do not follow that order: body is 2, header row
    // 0, header column 3 and footer row 1.
    std::vector<std::pair<std::wstring, std::wstring>> properties = {
        {L"sf:externalTextWrap",
         L"<sf:external-text-wrap sfa:ID=\"sf:external-text-wrap-6\" sf:wrap-style=\"tight\" "
         L"sf:floating-wrap-enabled=\"true\" sf:inline-wrap-enabled=\"false\" sf:direction=\"both\" "
         L"sf:attachment-wrap-type=\"aligned\" sf:floating-wrap-type=\"neither\" sf:margin=\"12\" "
         L"sf:alpha-threshold=\"0.5\"/>"},
        {L"sf:SFTTableBandedRowsProperty", number(L"0")},
        {L"sf:SFTDefaultBodyCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-2")},
        {L"sf:SFTDefaultHeaderRowCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-0")},
        {L"sf:SFTDefaultHeaderColumnCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-3")},
        {L"sf:SFTDefaultFooterRowCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-1")},
    };
    // The five grouping levels continue the cell style numbers after those four, from 4 for level
    // 0 to 8 for level 4.
    for (int level = 0; level < 5; ++level)
        properties.push_back({L"sf:SFTDefaultGroupingRow" + std::to_wstring(level) + L"CellStyleProperty",
                              ref(L"sf:cell-style-ref", L"sf:cell-style-" + std::to_wstring(4 + level))});
    // The numbers are written out because they do not follow the order of the elements: the footer
    // border, fourth in the list, has number 0.
    const std::pair<const wchar_t*, int> vectors[] = {
        {L"sf:SFTDefaultHeaderBorderVectorStyleProperty", 1}, {L"sf:SFTDefaultHeaderBodyVectorStyleProperty", 2},
        {L"sf:SFTDefaultHeaderSeparatorVectorStyleProperty", 3}, {L"sf:SFTDefaultFooterBorderVectorStyleProperty", 0},
        {L"sf:SFTDefaultFooterSeparatorVectorStyleProperty", 4}, {L"sf:SFTDefaultFooterBodyVectorStyleProperty", 5},
        {L"sf:SFTDefaultBodyVectorStyleProperty", 6},          {L"sf:SFTDefaultBorderVectorStyleProperty", 7}};
    for (const auto& [element, id] : vectors)
        properties.push_back({element, ref(L"sf:vector-style-ref", L"sf:vector-style-" + std::to_wstring(id))});
    // The grouping levels carry on after the eight border styles above, from 8 to 12.
    for (int level = 0; level < 5; ++level)
        properties.push_back({L"sf:SFTDefaultGroupingLevel" + std::to_wstring(level) + L"VectorStyleProperty",
                              ref(L"sf:vector-style-ref", L"sf:vector-style-" + std::to_wstring(8 + level))});
    properties.push_back({L"sf:SFTHeaderRowRepeatsProperty", number(L"1")});
    properties.push_back({L"sf:SFTHeaderColumnRepeatsProperty", number(L"1")});
    properties.push_back({L"sf:SFTTableNameStylePropertyLayoutStyle", ref(L"sf:layoutstyle-ref", L"sf:layoutstyle-new-23")});
    properties.push_back(
        {L"sf:SFTTableNameStylePropertyParagraphStyle", ref(L"sf:paragraphstyle-ref", L"sf:paragraphstyle-36")});
    properties.push_back({L"sf:SFTAutoResizeProperty", number(L"0")});
    std::wstring expected;
    // Joined without anything in between, so a missing, additional or misplaced property in the
    // block makes the single search below fail.
    for (const auto& [element, content] : properties) expected += L"<" + element + L">" + content + L"</" + element + L">";
    EXPECT_NE(block.find(L"<sf:tabular-style sfa:ID=\"sf:tabular-style-new-1\" sf:parent-ident=\"tabular-default-style-id\">"
                         L"<sf:property-map>" + expected + L"</sf:property-map></sf:tabular-style>"),
              std::wstring::npos)
        << block;
}
