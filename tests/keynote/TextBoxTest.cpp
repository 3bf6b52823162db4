// Text boxes and paragraphs, measured with the stub callback: a character is
// half its size wide and as high as its size.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KeynoteTestPages.h"
#include "keynote/KeynoteTextHelper.h"
#include "keynote/KeynoteWriter.h"

using namespace nsKeynoteWriter;
using namespace keynotetest;

namespace {

// A writer positioned on slide 0 with the stub callback.
struct SlideFixture {
    CKeynoteWriter writer;
    explicit SlideFixture(int pageIndex = 1, GetStringWidthFunc callback = StubWidth) {
        writer.BeginSlide(pageIndex, callback);
    }
};

}  // namespace

TEST(KeynoteTextBoxes, TwoLinesFourteenPointsApart) {
    SlideFixture slide;
    std::unique_ptr<CTextLine> block(Container(CTextBase::emBlock,
                                               {Line({Word(L"ab", 50, 12)}, CLayout(50, 100, 12, 12)),
                                                Line({Word(L"cd", 50, 12)}, CLayout(50, 114, 12, 12))},
                                               CLayout(50, 100, 12, 26)));
    std::wstring box = slide.writer.GetPdfLines(*block, 100, 50);
    // A blank before each line's first word; 2 pt between the lines.
    const std::wstring body =
        L"<sf:p sf:style=\"paragraph-new-style-33-page-0\">"
        L"<sf:span sf:style=\"character-new-style-33-page-0\"> ab</sf:span><sf:br/></sf:p>"
        L"<sf:p sf:style=\"paragraph-empty-new-style-1-page-0\"><sf:br/></sf:p>"
        L"<sf:p sf:style=\"paragraph-new-style-33-page-0\">"
        L"<sf:span sf:style=\"character-new-style-33-page-0\"> cd</sf:span></sf:p>";
    EXPECT_NE(box.find(body), std::wstring::npos) << std::string(box.begin(), box.end());
    EXPECT_NE(slide.writer.emptyLineStyles().find(L"sfa:ID=\"paragraph-empty-new-style-1-page-0\"><sf:property-map>"
                                              L"<sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-2-page-0\" "
                                              L"sf:amt=\"2\""),
              std::wstring::npos);
    // Shape 0, object 21; width = blank + word = 18, height = 2 + 12 + 12.
    EXPECT_EQ(box.rfind(L"<sf:shape can-autosize-h=\"true\" can-autosize-v=\"true\" sfa:sfclass=\"shape\" "
                        L"sfa:ID=\"sf:shape-0\"><sf:geometry sfa:ID=\"sf:geometry-21\"><sf:naturalSize sfa:w=\"18\" "
                        L"sfa:h=\"26\"/><sf:size sfa:w=\"18\" sfa:h=\"26\"/><sf:position sfa:x=\"50\" sfa:y=\"100\"/>"
                        L"</sf:geometry><sf:style><sf:graphic-style-ref sfa:IDREF=\"SFDGraphicStyle-0-57\"/></sf:style>"
                        L"<sf:path><sf:bezier-path sfa:ID=\"sf:bezier-path-0\"><sf:bezier sfa:ID=\"bezier-0\" "
                        L"sfa:path=\"M 0 26 L 18 26 L 18 0 L 0 0 Z M 0 26\"/></sf:bezier-path></sf:path>"
                        L"<sf:text sfa:ID=\"sf:text-21\" sf:layoutstyle=\"SFWPLayoutStyle-0-258\">"
                        L"<sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"sf:text-storage-21\">"
                        L"<sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-15\"/><sf:text-body>",
                        0),
              0u);
}

TEST(KeynoteTextBoxes, EmptyParagraphsForGaps) {
    struct Case {
        float gap;
        size_t emptyspace;
        const wchar_t* rest;  // amount of the one empty-line style, or null
    } cases[] = {{25, 2, L"5"}, {10, 1, nullptr}, {4, 0, L"4"}, {0, 0, nullptr}, {-3, 0, nullptr}};
    for (const Case& item : cases) {
        SlideFixture slide;
        std::wstring out = slide.writer.GetEmptyParagraphElements(item.gap, 0);
        EXPECT_EQ(Count(out, L"<sf:p sf:style=\"paragraph-style-emptyspace-page-0\"><sf:br/></sf:p>"), item.emptyspace)
            << item.gap;
        EXPECT_EQ(Count(out, L"paragraph-empty-new-style-"), item.rest ? 1u : 0u) << item.gap;
        if (item.rest) {
            EXPECT_NE(slide.writer.emptyLineStyles().find(std::wstring(L"sf:amt=\"") + item.rest + L"\""), std::wstring::npos);
        }
    }
}

TEST(KeynoteTextBoxes, GapTextBetweenWords) {
    CKeynoteTextHelper text(StubWidth);
    const float blank = 5;  // one blank at 10 pt
    struct Case {
        float gap;
        const wchar_t* written;
        float after;
        size_t tabs;
    } cases[] = {{1.5f * blank, L" ", blank, 0}, {3 * blank, L"  ", 2 * blank, 0}, {5 * blank, L"<sf:tab />", 5 * blank, 1},
                 {0, L" ", blank, 0},           {-2, L"", 0, 0}};
    for (const Case& item : cases) {
        std::vector<float> tabs;
        float gap = item.gap;
        EXPECT_EQ(text.GetSpaceStr(33, gap, blank, tabs), item.written) << item.gap;
        EXPECT_EQ(gap, item.after) << item.gap;
        ASSERT_EQ(tabs.size(), item.tabs);
        if (item.tabs) {
            EXPECT_EQ(tabs[0], 33);
        }
    }
    float gap = 5.5f * blank;
    EXPECT_EQ(text.GetSpaceNoUseTabStr(0, gap, blank), L"      ");
    EXPECT_EQ(gap, 6 * blank);
    gap = 3;
    EXPECT_EQ(text.GetSpaceNoUseTabStr(0, gap, 0), L"");
    EXPECT_EQ(gap, 3);
    // Without a blank width every gap is a tab.
    std::vector<float> tabs;
    gap = 1;
    EXPECT_EQ(text.GetSpaceStr(0, gap, 0, tabs), L"<sf:tab />");
}

TEST(KeynoteTextBoxes, WordsTabsSymbolsAndOverlaps) {
    SlideFixture slide;
    // "a" at 100, "b" 25 pt (five blanks) after it: a tab stop at 125 - 90.
    std::unique_ptr<CTextLine> line(Line({Word(L"a", 100), Word(L"b", 130)}, CLayout(100, 10, 40, 10)));
    float lineHeight = 10, lineWidth = 0, last = 0;
    std::vector<float> tabs;
    std::wstring words = slide.writer.GetPdfWords(*line, lineHeight, lineWidth, 90, tabs, true, last);
    EXPECT_NE(words.find(L"<sf:span sf:style=\"character-style-for-space1-page-0\"><sf:tab /></sf:span>"),
              std::wstring::npos);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0], 40);
    EXPECT_EQ(last, 10);

    std::unique_ptr<CTextLine> symbols(Line({Word(L"a", 0, 10, L"Wingdings3"), Word(L"b", 5 + 27.5f, 10, L"Wingdings3")},
                                            CLayout(0, 10, 40, 10)));
    tabs.clear();
    words = slide.writer.GetPdfWords(*symbols, lineHeight, lineWidth, 0, tabs, true, last);
    EXPECT_NE(words.find(L">      b</sf:span>"), std::wstring::npos);
    EXPECT_TRUE(tabs.empty());

    std::unique_ptr<CTextLine> overlap(Line({Word(L"ab", 0), Word(L"c", 4)}, CLayout(0, 10, 20, 10)));
    lineWidth = 0;
    words = slide.writer.GetPdfWords(*overlap, lineHeight, lineWidth, 0, tabs, true, last);
    EXPECT_NE(words.find(L"> ab</sf:span><sf:span sf:style=\"character-new-style-33-page-0\">c</sf:span>"),
              std::wstring::npos);
    EXPECT_EQ(lineWidth, 5 + 10 + 0 + 5);  // blank, "ab", no gap, "c"
}

TEST(KeynoteTextBoxes, LinksAndEscaping) {
    SlideFixture slide;
    auto linked = [](CTextWord* word, int type, const std::wstring& target) {
        word->m_link.m_iLinkType = type;
        word->m_link.m_strLinkTarget = target;
        return word;
    };
    std::unique_ptr<CTextLine> line(
        Line({linked(Word(L"one", 0), 1, L"https://a.example/?x=\"1\"&y"), linked(Word(L"two", 20), 1, L"https://a.example/?x=\"1\"&y"),
              linked(Word(L"three", 40), 1, L"https://a.example/?x=\"1\"&y"), linked(Word(L"mail", 70), 2, L"me@x.org"),
              linked(Word(L"page", 100), 3, L"4"), Word(L"<&\u2022", 130)},
             CLayout(0, 0, 150, 10)));
    float lineHeight = 10, lineWidth = 0, last = 0;
    std::vector<float> tabs;
    std::wstring words = slide.writer.GetPdfWords(*line, lineHeight, lineWidth, 0, tabs, true, last);
    EXPECT_EQ(Count(words, L"<sf:link "), 2u);
    EXPECT_NE(words.find(L"<sf:link href=\"https://a.example/?x=&quot;1&quot;&amp;y\"><sf:span"), std::wstring::npos);
    EXPECT_NE(words.find(L"<sf:link href=\"mailto:me@x.org?subject=email%20subject\">"), std::wstring::npos);
    EXPECT_NE(words.find(L"three</sf:span></sf:link><sf:link"), std::wstring::npos);
    EXPECT_NE(words.find(L"mail</sf:span></sf:link><sf:span"), std::wstring::npos);
    EXPECT_NE(words.find(L" &lt;&amp;&#183;</sf:span>"), std::wstring::npos);
}

TEST(KeynoteTextBoxes, TurnedLineOfThePageList) {
    SlideFixture slide;
    nsPDFData::CTextPage page;
    auto* box = new nsPDFData::CTextBox();
    box->m_layout = CLayout(300, 100, 12, 80);
    box->m_iAngle = 90;
    box->m_pText = Line({Word(L"Up", 300)}, CLayout(300, 100, 10, 10));
    page.m_vecTextBoxes.push_back(box);
    std::wstring out = slide.writer.GetPdfTextBox(page);
    // Length: the larger of the place along the line (80) and blank + word
    // (15); height: the word. Centred on the place's centre (306, 140), so
    // that the readers, which turn a box about its centre, lay it over the
    // place.
    EXPECT_NE(out.find(L"<sf:geometry sfa:ID=\"sf:geometry-21\" sf:angle=\"90\"><sf:naturalSize sfa:w=\"80\" "
                       L"sfa:h=\"10\"/><sf:size sfa:w=\"80\" sfa:h=\"10\"/><sf:position sfa:x=\"266\" sfa:y=\"135\"/>"),
              std::wstring::npos)
        << std::string(out.begin(), out.end());
    EXPECT_EQ(Count(out, L"<sf:br/>"), 0u);
}

TEST(KeynoteTextBoxes, TurnedBoxesCoverTheirPlaceOnceTurned) {
    // The readers place a box at its position and turn it about its centre,
    // sf:angle degrees anticlockwise on the page; the box's corners, so
    // turned, must span the text's place along the line and lie inside it
    // across.
    struct Case {
        int angle;
        CLayout place;
    } cases[] = {{90, CLayout(560, 400, 12, 300)}, {270, CLayout(40, 80, 12, 200)}, {180, CLayout(100, 700, 200, 12)}};
    for (const Case& item : cases) {
        SlideFixture slide;
        nsPDFData::CTextPage page;
        auto* box = new nsPDFData::CTextBox();
        box->m_layout = item.place;
        box->m_iAngle = item.angle;
        box->m_pText = Line({Word(L"word", item.place.pos.x)}, item.place);
        page.m_vecTextBoxes.push_back(box);
        const std::wstring out = slide.writer.GetPdfTextBox(page);
        auto number = [&](const std::wstring& name) {
            const size_t at = out.find(name + L"=\"");
            return at == std::wstring::npos ? std::nanf("") : std::stof(out.substr(at + name.size() + 2));
        };
        const float x = number(L"<sf:position sfa:x"), y = number(L"sfa:y");
        const float w = number(L"<sf:size sfa:w"), h = number(L"sfa:h");
        const double turn = -item.angle * 3.14159265358979 / 180;  // y grows downwards
        const double cx = x + w / 2, cy = y + h / 2;
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (double dx : {-w / 2.0, w / 2.0})
            for (double dy : {-h / 2.0, h / 2.0}) {
                const double px = cx + dx * std::cos(turn) - dy * std::sin(turn);
                const double py = cy + dx * std::sin(turn) + dy * std::cos(turn);
                left = std::min(left, px), right = std::max(right, px), top = std::min(top, py), bottom = std::max(bottom, py);
            }
        const CLayout& p = item.place;
        const bool upright = item.angle % 180 != 0;
        const double tolerance = 0.01;
        EXPECT_NEAR(upright ? top : left, upright ? p.pos.y : p.pos.x, tolerance) << item.angle;
        EXPECT_NEAR(upright ? bottom : right, upright ? p.pos.y + p.siz.sy : p.pos.x + p.siz.sx, tolerance) << item.angle;
        EXPECT_GE(upright ? left : top, (upright ? p.pos.x : p.pos.y) - tolerance) << item.angle;
        EXPECT_LE(upright ? right : bottom, (upright ? p.pos.x + p.siz.sx : p.pos.y + p.siz.sy) + tolerance) << item.angle;
    }
}

TEST(KeynoteTextBoxes, TabStopsOfTurnedLinesRunAlongTheLine) {
    // Two words 30 pt apart up or down the page: a tab, whose stop is the
    // second word's distance from the line's start (its foot when it reads
    // upwards, its head when downwards), never its x.
    struct Case {
        int angle;
        CLayout first, second;
    } cases[] = {{90, CLayout(300, 160, 10, 20), CLayout(300, 100, 10, 30)},
                 {270, CLayout(300, 100, 10, 20), CLayout(300, 150, 10, 30)}};
    for (const Case& item : cases) {
        SlideFixture slide;
        nsPDFData::CTextPage page;
        auto* box = new nsPDFData::CTextBox();
        box->m_layout = CLayout(300, 100, 10, 80);
        box->m_iAngle = item.angle;
        CTextWord* first = Word(L"ab", 300);
        CTextWord* second = Word(L"cde", 300);
        box->m_pText = Line({first, second}, box->m_layout);
        first->m_layout = item.first;
        second->m_layout = item.second;
        page.m_vecTextBoxes.push_back(box);
        const std::wstring out = slide.writer.GetPdfTextBox(page);
        EXPECT_EQ(Count(out, L"<sf:tab />"), 1u) << item.angle;
        const std::wstring& styles = slide.writer.slideStyles();
        EXPECT_NE(styles.find(L"<sf:tabstop sf:pos=\"50\" sf:align=\"left\"/>"), std::wstring::npos)
            << item.angle << ": " << std::string(styles.begin(), styles.end());
    }
}

TEST(KeynoteTextBoxes, LineStylesAreSharedOnASlideAndRenamedOnTheNext) {
    for (int page = 1; page <= 2; ++page) {
        SlideFixture slide(page);
        std::unique_ptr<CTextLine> block(Container(CTextBase::emBlock,
                                                   {Line({Word(L"a", 0)}, CLayout(0, 0, 5, 10)),
                                                    Line({Word(L"b", 0)}, CLayout(0, 10, 5, 10))},
                                                   CLayout(0, 0, 5, 20)));
        std::wstring out = slide.writer.GetPdfLines(*block, 0, 0);
        const std::wstring name = L"paragraph-new-style-33-page-" + std::to_wstring(page - 1);
        EXPECT_EQ(Count(out, L"<sf:p sf:style=\"" + name + L"\">"), 2u);
        EXPECT_EQ(Count(slide.writer.slideStyles(), L"<sf:paragraphstyle "), 1u);
    }
}

TEST(KeynoteTextBoxes, UnmeasurableWordsKeepTheirBoxes) {
    SlideFixture slide(1, NoFontWidth);
    std::unique_ptr<CTextLine> block(Container(CTextBase::emBlock,
                                               {Line({Word(L"aa", 0, 12)}, CLayout(0, 0, 12, 14)),
                                                Line({Word(L"bb", 0, 12)}, CLayout(0, 16, 12, 14))},
                                               CLayout(0, 0, 12, 30)));
    slide.writer.GetPdfLines(*block, 0, 0);
    // The words' own 12-pt boxes set the spacing, never 0.
    EXPECT_NE(slide.writer.slideStyles().find(L"sf:amt=\"12\""), std::wstring::npos);
    EXPECT_EQ(slide.writer.slideStyles().find(L"sf:amt=\"0\""), std::wstring::npos);
}

TEST(KeynoteTextBoxes, TurnedLinesKeepTheBlanksBetweenTheirWords) {
    SlideFixture slide;
    nsPDFData::CTextPage page;
    auto* box = new nsPDFData::CTextBox();
    box->m_layout = CLayout(300, 100, 10, 60);
    box->m_iAngle = 90;
    // Reading upwards: "up" below, "here" above it, 4 pt apart; both at x 300.
    CTextWord* first = Word(L"up", 300);
    CTextWord* second = Word(L"here", 300);
    CTextLine* line = Line({first, second}, CLayout(300, 100, 10, 60));
    first->m_layout = CLayout(300, 140, 10, 20);
    second->m_layout = CLayout(300, 100, 10, 36);
    box->m_pText = line;
    page.m_vecTextBoxes.push_back(box);
    std::wstring out = slide.writer.GetPdfTextBox(page);
    EXPECT_NE(out.find(L"\"> up</sf:span>"), std::wstring::npos);
    EXPECT_NE(out.find(L"\"> here</sf:span>"), std::wstring::npos) << std::string(out.begin(), out.end());
}

TEST(KeynoteTextBoxes, TouchingWordsGetNoBlank) {
    // "Non" is 15 wide at 10 pt and ends at x 65; "-Plan" follows at 65 + the
    // offset. Offsets within the rounding of a PDF's positions (under 2 % of
    // the size, 0.2 pt here) join the words whichever side of 0 they fall;
    // from there on the gap rules apply as before. A word of another font at
    // the same size joins as well; one of another size (a superscript) keeps
    // the gap rules at any offset.
    struct Case {
        float offset;
        bool blank;
        float size = 10.0f;
        const wchar_t* font = L"Arial";
    } cases[] = {{0.0f, false},       {0.04f, false}, {-0.05f, false}, {0.19f, false},
                 {0.25f, true},       {1.0f, true},   {0.0f, true, 6.0f}, {0.04f, true, 6.0f},
                 {0.04f, false, 10.0f, L"Courier New"}};
    for (const Case& item : cases) {
        SlideFixture slide;
        std::unique_ptr<CTextLine> line(
            Line({Word(L"Non", 50), Word(L"-Plan", 65 + item.offset, item.size, item.font)}, CLayout(50, 100, 40, 10)));
        float height = 10, width = 0, last = 0;
        std::vector<float> tabs;
        const std::wstring out = slide.writer.GetPdfWords(*line, height, width, 50, tabs, true, last);
        EXPECT_EQ(out.find(L"\"> -Plan</sf:span>") != std::wstring::npos, item.blank)
            << item.offset << ": " << std::string(out.begin(), out.end());
        EXPECT_EQ(out.find(L"\">-Plan</sf:span>") != std::wstring::npos, !item.blank) << item.offset;
        // The first word, flush with the box's edge, keeps its one blank.
        EXPECT_NE(out.find(L"\"> Non</sf:span>"), std::wstring::npos) << item.offset;
    }
}

TEST(KeynoteTextBoxes, NaturalSizesOutsideTheIntRangeAreClampedNotWrapped) {
    CKeynoteTextHelper text(StubWidth);
    struct Case {
        float width, height;
        const wchar_t* written;
    } cases[] = {{1e10f, -1e10f, L"sfa:w=\"2147483647\" sfa:h=\"-2147483648\""},
                 {std::nanf(""), 12.9f, L"sfa:w=\"0\" sfa:h=\"12\""}};
    for (const Case& item : cases) {
        ShapeElement shape;
        shape.naturalWidth = shape.width = item.width;
        shape.naturalHeight = shape.height = item.height;
        EXPECT_NE(text.GetTextBoxElements(shape).find(std::wstring(L"<sf:naturalSize ") + item.written + L"/>"),
                  std::wstring::npos)
            << item.width;
    }
}

TEST(KeynoteTextBoxes, EveryCharacterStyleWrittenIsReferred) {
    // Blanks, a tab, an overlap and symbol-font blanks: only the tab's span
    // draws with a space style, so it is the one space style written.
    SlideFixture slide;
    std::unique_ptr<CTextLine> line(Line({Word(L"ab", 0), Word(L"cd", 15), Word(L"e", 45), Word(L"f", 46),
                                          Word(L"g", 60, 10, L"Wingdings3"), Word(L"h", 85, 10, L"Wingdings3")},
                                         CLayout(0, 0, 100, 10)));
    float height = 10, width = 0, last = 0;
    std::vector<float> tabs;
    const std::wstring words = slide.writer.GetPdfWords(*line, height, width, 0, tabs, true, last);
    ASSERT_EQ(tabs.size(), 1u);
    const std::wstring& styles = slide.writer.charStyles();
    std::vector<std::wstring> written;
    const std::wstring id = L"sfa:ID=\"";
    for (size_t at = styles.find(id); at != std::wstring::npos; at = styles.find(id, at + 1)) {
        const size_t from = at + id.size();
        written.push_back(styles.substr(from, styles.find(L'"', from) - from));
    }
    // The Arial style, the Wingdings3 style and the tab's space style.
    EXPECT_EQ(written.size(), 3u) << std::string(styles.begin(), styles.end());
    for (const std::wstring& name : written)
        EXPECT_NE(words.find(L"sf:style=\"" + name + L"\""), std::wstring::npos) << std::string(name.begin(), name.end());
    EXPECT_EQ(Count(words, L"sf:style=\"character-style-for-space"), 1u);
}

TEST(KeynoteTextBoxes, TabsOfOneFontShareTheirSpaceStyle) {
    // A crowded page of tabbed columns made a style per tab: equal blanks
    // share the first one's.
    SlideFixture slide;
    std::unique_ptr<CTextLine> line(
        Line({Word(L"a", 0), Word(L"b", 40), Word(L"c", 80), Word(L"d", 120)}, CLayout(0, 0, 130, 10)));
    float height = 10, width = 0, last = 0;
    std::vector<float> tabs;
    const std::wstring words = slide.writer.GetPdfWords(*line, height, width, 0, tabs, true, last);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(Count(words, L"<sf:span sf:style=\"character-style-for-space1-page-0\"><sf:tab /></sf:span>"), 3u)
        << std::string(words.begin(), words.end());
    EXPECT_EQ(Count(slide.writer.charStyles(), L"<sf:characterstyle "), 2u);
}

TEST(KeynoteTextBoxes, PageListBlocksTablesAndLines) {
    // A block of the list becomes a text box of its lines, a table goes
    // straight to the slide's drawables, a line becomes a one-paragraph box;
    // an empty entry is passed over.
    SlideFixture slide;
    nsPDFData::CTextPage page;
    auto add = [&](CTextBase* content) {
        auto* box = new nsPDFData::CTextBox();
        box->m_pText = content;
        if (content) box->m_layout = content->m_layout;
        page.m_vecTextBoxes.push_back(box);
    };
    add(Container(CTextBase::emBlock,
                  {Line({Word(L"blockone", 50)}, CLayout(50, 100, 40, 10)), Line({Word(L"blocktwo", 50)}, CLayout(50, 114, 40, 10))},
                  CLayout(50, 100, 40, 24)));
    add(Table({200, 220}, {50, 90}, {Cell(1, 1, 1, 1, Container(CTextBase::emBlock, {Line({Word(L"celltext", 52)}, CLayout(52, 202, 40, 10))},
                                                               CLayout(52, 202, 40, 10)))}));
    add(nullptr);
    add(Line({Word(L"lineword", 50)}, CLayout(50, 300, 40, 10)));
    const std::wstring boxes = slide.writer.GetPdfTextBox(page);
    EXPECT_EQ(Count(boxes, L"<sf:shape "), 2u) << std::string(boxes.begin(), boxes.end());
    const size_t block = boxes.find(L"> blockone</sf:span><sf:br/></sf:p>");
    ASSERT_NE(block, std::wstring::npos);
    EXPECT_LT(block, boxes.find(L"> blocktwo</sf:span></sf:p>"));
    EXPECT_EQ(boxes.rfind(L"<sf:shape ", block), 0u);  // both block lines in the first box
    EXPECT_NE(boxes.find(L"> lineword</sf:span></sf:p>"), std::wstring::npos);
    EXPECT_EQ(boxes.find(L"celltext"), std::wstring::npos);
    EXPECT_EQ(Count(slide.writer.drawables(), L"<sf:tabular-info "), 1u);
    EXPECT_NE(slide.writer.drawables().find(L"celltext"), std::wstring::npos);
}
