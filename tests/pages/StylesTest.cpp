/*
 * Pins down the style XML that CPageStyleSheetHelepr builds for characters, paragraphs, blank
 * lines, shapes, tables and text boxes. A test fills a word, a format or an input struct, asks the
 * helper for a style and compares the returned text, often as an exact fragment including its
 * blanks. The helper keeps counters and recorded paragraph formats between calls, so where names
 * are numbered the order of the calls is part of the expectation, and a new helper starts afresh.
 * Paragraph formats are recorded one by one and written together later, when the page width is
 * known.
 */
#include <gtest/gtest.h>

#include "PagesTestPages.h"
#include "pages/StyleSheetHelper.h"

using namespace nsPagesWriter;
using namespace pagestest;

namespace {
// Returns the text from the first open mark up to the next close mark. Without the open mark the
// result is "<missing>", which no test expects, so the comparison fails with a readable value.
// Without the close mark the count becomes huge and substr cuts it to the rest of the text.
std::wstring Between(const std::wstring& text, const std::wstring& open, const std::wstring& close) {
    size_t start = text.find(open);
    if (start == std::wstring::npos) return L"<missing>";
    start += open.size();
    return text.substr(start, text.find(close, start) - start);
}
}  // namespace

// The counter belongs to the helper object, not to the process. The same word asked for twice gets
// 33 and then 34, so equal character styles are not shared; a second helper begins at 33 again.
TEST(PagesCharacterStyles, NumberedFrom33AgainInEveryJob) {
    std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, 10, 12));
    std::wstring xml;
    CPageStyleSheetHelepr job;
    EXPECT_EQ(job.GetCurWordCharacterInfoName(*word, xml), L"character-new-style-33");
    EXPECT_NE(xml.find(L"sfa:ID=\"character-new-style-33\""), std::wstring::npos);
    EXPECT_EQ(job.GetCurWordCharacterInfoName(*word, xml), L"character-new-style-34");
    CPageStyleSheetHelepr nextJob;
    EXPECT_EQ(nextJob.GetCurWordCharacterInfoName(*word, xml), L"character-new-style-33");
}

// The size loses its fraction (12.5 becomes 12), and tracking is the spacing relative to the size:
// 1.25 / 12.5 = 0.1. Colour parts come in two scales within one colour: red 1 and green 0.5 are
// written unchanged, while alpha 255 becomes 1.
TEST(PagesCharacterStyles, SizeTrackingAndColour) {
    std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, 10, 12, 12.5f));
    word->m_font.m_fSize = 12.5f;
    word->m_fCharSpacing = 1.25f;
    word->m_color = CColor(1, 0.5, 0, 255);
    CPageStyleSheetHelepr styles;
    std::wstring xml = styles.GetCharacterStyleStr(*word, L"id", CharacterStyleOptions{});
    EXPECT_NE(xml.find(L"<sf:fontSize><sf:number sfa:number=\"12\" sfa:type=\"f\"/></sf:fontSize>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:tracking><sf:number sfa:number=\"0.1\"></sf:number></sf:tracking>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:fontColor><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"0.5\" "
                       L"sfa:b=\"0\"  sfa:a=\"1\"/></sf:fontColor>"),
              std::wstring::npos)
        << xml;

    // A whole size gives the same ratio, 1.2 / 12 = 0.1. Alpha 0.5 is written as 0, although green
    // 0.5 kept its fraction above.
    word->m_font.m_fSize = 12.0f;
    word->m_fCharSpacing = 1.2f;
    word->m_color = CColor(0, 0, 0, 0.5);
    xml = styles.GetCharacterStyleStr(*word, L"id", CharacterStyleOptions{});
    EXPECT_EQ(Between(xml, L"<sf:tracking><sf:number sfa:number=\"", L"\""), L"0.1");
    EXPECT_EQ(Between(xml, L"sfa:a=\"", L"\""), L"0");
}

// Tracking is a ratio to the font size, so size 0 has to be caught before the division or the XML
// would hold an infinite number. Both spacings are set to non-zero values so that the expected 0
// can come from the size alone, whichever source is chosen.
TEST(PagesCharacterStyles, SizeZeroGetsNoTracking) {
    std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, 10, 12, 0.0f));
    word->m_fCharSpacing = 1.0f;
    word->m_fSpaceSpacing = 2.0f;
    CPageStyleSheetHelepr styles;
    for (auto source : {TrackingSource::Characters, TrackingSource::Blanks}) {
        CharacterStyleOptions options;
        options.tracking = source;
        EXPECT_EQ(Between(styles.GetCharacterStyleStr(*word, L"id", options), L"<sf:tracking><sf:number sfa:number=\"",
                          L"\""),
                  L"0");
    }
}

// Runs one fully decorated word through three option sets. With the defaults all three decorations
// appear, and the highlight's 255, 255, 0 is scaled to 1, 1, 0.
TEST(PagesCharacterStyles, DecorationsFollowTheOptions) {
    std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, 10, 12));
    word->m_font.m_bUnderline = true;
    word->m_font.m_bStrike = true;
    word->m_bHighlight = true;
    word->m_highlightColor = CColor(255, 255, 0, 255);
    CPageStyleSheetHelepr styles;
    const std::wstring full = styles.GetCharacterStyleStr(*word, L"id", CharacterStyleOptions{});
    EXPECT_NE(full.find(L"<sf:underline><sf:number sfa:number=\"1\""), std::wstring::npos);
    EXPECT_NE(full.find(L"<sf:strikethru><sf:number sfa:number=\"1\""), std::wstring::npos);
    EXPECT_NE(full.find(L"<sf:textBackground><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"1\" "
                        L"sfa:b=\"0\"  sfa:a=\"1\"/></sf:textBackground>"),
              std::wstring::npos);
    // Turning the underline off here writes an explicit 0, whereas the highlight drops out as a
    // whole element. The strike is not switched off and stays 1.
    CharacterStyleOptions gap;
    gap.noUnderline = gap.noHighlight = true;
    const std::wstring beforePlainWord = styles.GetCharacterStyleStr(*word, L"id", gap);
    EXPECT_NE(beforePlainWord.find(L"<sf:underline><sf:number sfa:number=\"0\""), std::wstring::npos);
    EXPECT_NE(beforePlainWord.find(L"<sf:strikethru><sf:number sfa:number=\"1\""), std::wstring::npos);
    EXPECT_EQ(beforePlainWord.find(L"textBackground"), std::wstring::npos);
    // With plain set as well, the underline and strike elements are missing altogether instead of
    // being written as 0.
    CharacterStyleOptions lineEnd;
    lineEnd.plain = lineEnd.noHighlight = lineEnd.noUnderline = lineEnd.noStrike = true;
    const std::wstring plain = styles.GetCharacterStyleStr(*word, L"id", lineEnd);
    EXPECT_EQ(plain.find(L"<sf:underline>"), std::wstring::npos);
    EXPECT_EQ(plain.find(L"<sf:strikethru>"), std::wstring::npos);
    EXPECT_EQ(plain.find(L"textBackground"), std::wstring::npos);
}

TEST(PagesCharacterStyles, FontNameIsEscapedAndForbiddenCharactersDropped) {
    std::unique_ptr<CTextWord> word(Word(L"w", 0, 0, 10, 12));
    // Character 1 is not allowed in XML 1.0 even in escaped form, so it has to be dropped, while
    // the quotes, brackets and ampersand become entities.
    word->m_font.m_strFamilyName = std::wstring(L"A&B \"<Sans>") + wchar_t(1);
    CPageStyleSheetHelepr styles;
    // The close mark is the whole tag end, not a bare quote, so an unescaped quote inside the name
    // would show up in the result instead of cutting it short.
    EXPECT_EQ(Between(styles.GetCharacterStyleStr(*word, L"id", CharacterStyleOptions{}), L"sfa:string=\"", L"\"/>"),
              L"A&amp;B &quot;&lt;Sans&gt;");
}

TEST(PagesParagraphStyles, RecordedThenWrittenWithTheWidthAdjustment) {
    CPageStyleSheetHelepr styles;
    // With no format recorded there is nothing to write.
    EXPECT_EQ(styles.GetAllSectionsStyleStr(612, true), L"");
    ParagraphFormat body;
    body.lineSpace = 14.2f;
    body.rightIndent = 10;
    body.referenceWidth = 500;
    EXPECT_EQ(styles.GetCurLineStyleNameStr(body), L"paragraph-new-style-33");
    // The copy keeps spacing and indent and differs in two things: it has no reference width,
    // which exempts it from the adjustment, and it has tab stops of its own.
    ParagraphFormat inBox = body;
    inBox.referenceWidth = kNoReferenceWidth;
    inBox.tabStops = {36, 72.5f};
    EXPECT_EQ(styles.GetCurLineStyleNameStr(inBox), L"paragraph-new-style-34");

    // The right indent grows by the difference between the page width and the reference width: 10
    // + (612 - 500) = 122. The paragraph without a reference width keeps its 10. Position 0 below
    // also shows that the format recorded first is written first.
    const std::wstring flowing = styles.GetAllSectionsStyleStr(612, true);
    EXPECT_EQ(flowing.find(L"<sf:paragraphstyle sf:parent-ident=\"paragraph-style-32\" sfa:ID=\"paragraph-new-style-33\">"
                           L"<sf:property-map><sf:lineSpacing><sf:linespacing sf:amt=\"14.2\" sf:mode=\"absolute\"/>"
                           L"</sf:lineSpacing><sf:leftIndent><sf:number sfa:number=\"0\" sfa:type=\"f\"/></sf:leftIndent>"
                           L"<sf:rightIndent><sf:number sfa:number=\"122\" sfa:type=\"f\"/></sf:rightIndent>"),
              0u)
        << flowing;
    EXPECT_EQ(Count(flowing, L"<sf:rightIndent><sf:number sfa:number=\"10\""), 1u);  // the text-box paragraph
    EXPECT_EQ(Count(flowing, L"<sf:tabstop "), 2u);
    EXPECT_NE(flowing.find(L"<sf:tabs><sf:tabs><sf:tabstop sf:pos=\"36\" sf:align=\"left\"/><sf:tabstop sf:pos=\"72.5\" "
                           L"sf:align=\"left\"/></sf:tabs></sf:tabs><sf:defaultTabStops><sf:number sfa:number=\"36\" "
                           L"sfa:type=\"f\"/></sf:defaultTabStops>"),
              std::wstring::npos);
    EXPECT_EQ(Count(flowing, L"sf:defaultTabStops"), 2u);  // opening and closing tag of one paragraph
    // Text-box layout: every right indent as recorded.
    EXPECT_EQ(Count(styles.GetAllSectionsStyleStr(612, false), L"<sf:rightIndent><sf:number sfa:number=\"10\""), 2u);
}

// The first line starts where the format says; the readers take the
// first-line indent from the left indent on, so it is written as the step
// from the left indent (a hanging first line has a negative one).
TEST(PagesParagraphStyles, TheFirstLineIndentIsTakenFromTheLeftIndent) {
    struct Case {
        float left, firstStart;
        const wchar_t* written;
    };
    // The written value is firstStart minus left: 15 - 10 = 5 and 0 - 20 = -20. The pair 72, 72
    // must give 0; writing the start itself would indent the line twice.
    for (const Case& item : {Case{0, 9, L"9"}, Case{72, 72, L"0"}, Case{10, 15, L"5"}, Case{20, 0, L"-20"}}) {
        CPageStyleSheetHelepr styles;
        ParagraphFormat format;
        format.leftIndent = item.left;
        format.firstIndent = item.firstStart;
        const std::wstring xml = styles.GetCurLineStyleStr(L"id", format);
        EXPECT_EQ(Between(xml, L"<sf:firstLineIndent><sf:number sfa:number=\"", L"\""), item.written) << item.left;
    }
}

// Unlike character styles, blank-line styles are reused. A new spacing gets the next number and
// its XML; a known one gets its old name and an empty xml, so a caller that writes out xml after
// each call does not define the same ID twice.
TEST(PagesEmptyLineStyles, SharedByExactSpacing) {
    CPageStyleSheetHelepr styles;
    std::wstring xml;
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(14.3f, xml), L"paragraph-empty-new-style-1");
    EXPECT_EQ(xml, L"<sf:paragraphstyle sf:parent-ident=\"paragraph-style-default\" sfa:ID=\"paragraph-empty-new-style-1\">"
                   L"<sf:property-map><sf:lineSpacing><sf:linespacing sf:amt=\"14.3\" sf:mode=\"absolute\"/>"
                   L"</sf:lineSpacing></sf:property-map></sf:paragraphstyle>");
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(14.3f, xml), L"paragraph-empty-new-style-1");
    EXPECT_EQ(xml, L"");
    // Spacings are compared without a tolerance: 14.30001f and 14.3f are different floats, so a
    // second style is made.
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(14.30001f, xml), L"paragraph-empty-new-style-2");
    EXPECT_FALSE(xml.empty());
    // The standard blank paragraph made at init is not in the list.
    EXPECT_EQ(styles.GetEmptyLineStyleNameStr(10.0f, xml), L"paragraph-empty-new-style-3");
}

namespace {
// filled tells whether a real fill is expected; false stands for the null fill.
struct FillCase {
    Rgb fill;
    bool filled;
};
}  // namespace

TEST(PagesShapeStyles, NearWhiteFillsAndLightStrokesDisappear) {
    CPageStyleSheetHelepr styles;
    // The limit is 250 in all three parts: 250, 252, 251 still counts as white, while red 249
    // alone is enough to keep the fill.
    const FillCase fills[] = {{{255, 255, 255}, false}, {{250, 252, 251}, false}, {{249, 255, 255}, true}};
    for (const auto& item : fills) {
        ShapeStyleInput input;
        input.fill = item.fill;
        input.hasFill = true;
        std::wstring name;
        const std::wstring xml = styles.GetGraphicsStyle(input, name);
        EXPECT_EQ(xml.find(L"<sf:fill><sf:null/></sf:fill>") == std::wstring::npos, item.filled) << item.fill.red;
    }
    const std::wstring empty = L"<sf:pattern sf:phase=\"0\" sf:type=\"empty\"><sf:pattern/></sf:pattern>"
                               L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\"/>";
    ShapeStyleInput light;
    // For strokes the limit is lower: with red at 180 the line disappears, with 179 it is solid.
    light.stroke = {180, 200, 255};
    light.hasStroke = true;
    std::wstring name;
    EXPECT_NE(styles.GetGraphicsStyle(light, name).find(empty), std::wstring::npos);
    light.stroke = {179, 200, 255};
    EXPECT_NE(styles.GetGraphicsStyle(light, name).find(L"sf:type=\"solid\""), std::wstring::npos);
    // The colour is still the one that was just drawn solid, so the empty pattern now comes from
    // the flag.
    light.hasStroke = false;
    EXPECT_NE(styles.GetGraphicsStyle(light, name).find(empty), std::wstring::npos);
    // The style number ends up both in the sfa:ID and in the name handed back, and the two must
    // agree for a shape to find its style.
    light.styleNumber = 2;
    EXPECT_EQ(styles.GetGraphicsStyle(light, name).find(L"<sf:graphic-style sf:parent-ident=\"graphic-shape-style-default\" sfa:ID=\"shape-style-2\">"), 0u);
    EXPECT_EQ(name, L"shape-style-2");
}

// Type 1 gives dashes and gaps of equal length with butt ends. Type 2 gives dots: the element is
// almost zero long and the round cap makes it visible. The other types tried, 0, 3 and 4, are
// drawn solid.
TEST(PagesShapeStyles, DashKinds) {
    CPageStyleSheetHelepr styles;
    struct DashCase {
        int dash;
        const wchar_t* cap;
        const wchar_t* pattern;
    };
    const DashCase cases[] = {
        {1, L"butt", L"<sf:pattern sf:phase=\"0\" sf:type=\"pattern\"><sf:pattern><sf:element sf:val=\"2\"/>"
                     L"<sf:element sf:val=\"2\"/></sf:pattern></sf:pattern>"},
        {2, L"round", L"<sf:pattern sf:phase=\"0\" sf:type=\"pattern\"><sf:pattern><sf:element "
                      L"sf:val=\"0.0010000000474974513\"/><sf:element sf:val=\"2\"/></sf:pattern></sf:pattern>"},
        {0, L"butt", L"sf:type=\"solid\""},
        {3, L"butt", L"sf:type=\"solid\""},
        {4, L"butt", L"sf:type=\"solid\""},
    };
    for (const auto& item : cases) {
        ShapeStyleInput input;
        input.stroke = {0, 0, 0};
        input.hasStroke = true;
        input.strokeWidth = 1.5f;
        input.dashType = item.dash;
        std::wstring name;
        const std::wstring xml = styles.GetGraphicsStyle(input, name);
        // A dash pattern is a complete element and must follow the stroke tag directly. The solid
        // entries hold just an attribute, which cannot be joined to the tag, so they are looked up
        // separately below.
        EXPECT_NE(xml.find(std::wstring(L"<sf:stroke><sf:stroke sf:miter-limit=\"4\" sf:width=\"1.5\" sf:cap=\"") + item.cap +
                           L"\" sf:join=\"miter\">" + (item.dash == 1 || item.dash == 2 ? item.pattern : L"")),
                  std::wstring::npos)
            << item.dash << xml;
        EXPECT_NE(xml.find(item.pattern), std::wstring::npos) << item.dash;
    }
}

TEST(PagesTableStyles, BordersAndCells) {
    CPageStyleSheetHelepr styles;
    // A grey of 200 stays a solid border, although a shape's stroke that light would vanish. It is
    // written in the white colour type with w 0, so the 200 itself does not reach the XML.
    const std::wstring light = styles.GetTableBorderStyle(CColor(200, 200, 200, 255), 1, 0, L"b");
    EXPECT_EQ(light, L"<sf:vector-style sf:parent-ident=\"tabular-default-border-vector-style-id\" sfa:ID=\"b\">"
                     L"<sf:property-map><sf:SFTStrokeProperty><sf:stroke sf:miter-limit=\"4\" sf:width=\"1\" "
                     L"sf:cap=\"butt\" sf:join=\"miter\"><sf:color xsi:type=\"sfa:calibrated-white-color-type\" "
                     L"sfa:w=\"0\"  sfa:a=\"1\"/><sf:pattern sf:phase=\"0\" sf:type=\"solid\"><sf:pattern/></sf:pattern>"
                     L"</sf:stroke></sf:SFTStrokeProperty></sf:property-map></sf:vector-style>");
    // Alpha 0 hides a border in two ways at once: the colour's alpha is 0 and the pattern is
    // empty.
    const std::wstring hidden = styles.GetTableBorderStyle(CColor(0, 0, 0, 0), 1, 0, L"b");
    EXPECT_NE(hidden.find(L"sfa:w=\"0\"  sfa:a=\"0\""), std::wstring::npos);
    EXPECT_NE(hidden.find(L"sf:type=\"empty\""), std::wstring::npos);
    EXPECT_NE(styles.GetTableBorderStyle(CColor(255, 0, 0, 255), 1, 0, L"b").find(L"sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""),
              std::wstring::npos);

    // An unfilled cell gets the null fill and the text-wrap property; the flag is false and the
    // colour passed along does not appear.
    EXPECT_EQ(styles.GetTableCellStyle(L"c", false, CColor(0, 0, 0, 0)),
              L"<sf:cell-style sf:parent-ident=\"tabular-default-body-cell-style-id\" sfa:ID=\"c\"><sf:property-map>"
              L"<sf:fill><sf:null/></sf:fill><sf:SFTCellTextWrapProperty><sf:number sfa:number=\"1\" sfa:type=\"i\"/>"
              L"</sf:SFTCellTextWrapProperty></sf:property-map></sf:cell-style>");
    EXPECT_NE(styles.GetTableCellStyle(L"c", true, CColor(255, 0, 0, 255)).find(L"sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""),
              std::wstring::npos);
}

TEST(PagesLayoutStyles, TwoColumnsAndTheFixedStyles) {
    CPageStyleSheetHelepr styles;
    // The last argument decides whether the spacing is written: column 2 passes 0.05 too, but its
    // element has none. The caller joins the columns in index order, counted from 1.
    const std::wstring columns = styles.GetColumnStr(1, 0.05f, 0.4f, true) + styles.GetColumnStr(2, 0.05f, 0.5f, false);
    EXPECT_EQ(styles.GetTextBoxLayoutStyleStr(L"SFWPLayoutStyle-24", columns),
              L"<sf:layoutstyle sf:parent-ident=\"graphic-textbox-layout-style-default\" sfa:ID=\"SFWPLayoutStyle-24\">"
              L"<sf:property-map><sf:columns><sf:columns><sf:column sf:index=\"1\" sf:spacing=\"0.05\" sf:width=\"0.4\"/>"
              L"<sf:column sf:index=\"2\" sf:width=\"0.5\"/></sf:columns></sf:columns></sf:property-map></sf:layoutstyle>");
    EXPECT_EQ(styles.GetImageStyle().find(L"<sf:graphic-style sf:parent-ident=\"graphic-image-style-default\"  "
                                          L"sfa:ID=\"image-style-1\">"),
              0u);
    // The parts are 106, 169 and 100 divided by 255, written with 17 digits, so a shorter number
    // format would break the match.
    EXPECT_NE(styles.GetImageStyle().find(L"sfa:r=\"0.41568627450980394\" sfa:g=\"0.66274509803921566\" "
                                          L"sfa:b=\"0.39215686274509803\"  sfa:a=\"1\""),
              std::wstring::npos);
    // The prefix reaches as far as the stroke width 0, so a text box is drawn without a visible
    // frame.
    EXPECT_EQ(styles.GetTextBoxStyleStr().find(L"<sf:graphic-style sf:parent-ident=\"graphic-textbox-style-default\" "
                                               L"sfa:ID=\"textbox-style-1\"><sf:property-map><sf:stroke><sf:stroke "
                                               L"sf:miter-limit=\"4\" sf:width=\"0\""),
              0u);
}
