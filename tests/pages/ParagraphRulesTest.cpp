// How the text layer ends, indents, spaces and tabs paragraphs in each place
// a block's text can go: the body in paragraph layout, text-box flows, page
// text boxes and table cells. Each case is a small page through the writer,
// read back from the fragments or the finished index.xml.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "PagesTestJob.h"

using namespace pagestest;

namespace {

// The paragraphs of the first page's body, without the page-start group.
std::string BodyParagraphs(const std::string& body) {
    const std::string open = "<sf:layout sf:style=\"layout-style-20\">";
    const size_t from = body.find(open);
    if (from == std::string::npos) return {};
    const size_t start = from + open.size();
    return body.substr(start, body.find("</sf:layout>", start) - start);
}

// One generated paragraph style of the finished index.xml, empty when absent.
std::string ParagraphStyle(const std::string& index, int number) {
    const size_t at = index.find("sfa:ID=\"paragraph-new-style-" + std::to_string(number) + "\"");
    if (at == std::string::npos) return {};
    return index.substr(at, index.find("</sf:paragraphstyle>", at) - at);
}

// A number property of a paragraph style (sf:leftIndent, sf:spaceAfter, …);
// NaN when the style does not carry it.
float StyleNumber(const std::string& style, const std::string& property) {
    const std::string open = "<" + property + "><sf:number sfa:number=\"";
    const size_t at = style.find(open);
    if (at == std::string::npos) return std::numeric_limits<float>::quiet_NaN();
    return std::stof(style.substr(at + open.size()));
}

std::string Span(int style, const std::string& text) {
    return "<sf:span sf:style=\"character-new-style-" + std::to_string(style) + "\">" + text + " </sf:span>";
}

std::string Paragraph(int style, const std::string& content) {
    return "<sf:p sf:style=\"paragraph-new-style-" + std::to_string(style) + "\">" + content + "</sf:p>";
}

// A table of one cell, 100 points wide, holding the text when one is given.
CLogicTable* OneCellTable(float top, float left, float height, CTextBase* text = nullptr) {
    auto* table = Table({top, top + height}, {left, left + 100});
    Cell(*table, 1, 1, 1, 1, text);
    return table;
}

}  // namespace

// In paragraph layout each single-block flow is body text. Only the page's
// last flow may end the page: it takes the section break (none on the job's
// last page); every flow before it ends its last paragraph with a line
// break, so that the next flow starts a paragraph of its own instead of
// running on, or jumping to the next page.
TEST(PagesWriterParagraphs, OnlyTheLastBodyFlowEndsThePage) {
    struct Case {
        const char* name;
        int pages;
        const char* lastEnding;  // what ends the page's last paragraph
    };
    for (const Case& item : {Case{"a page before the last", 2, "<sf:sectbr />"}, Case{"the job's last page", 1, ""}}) {
        Job job(item.pages, false);
        auto page = Page();
        page->m_lstTextFlows.push_back(TextFlow(CLayout(50, 50, 200, 12), {Word(L"first", 50, 50, 20, 12)}));
        page->m_lstTextFlows.push_back(TextFlow(CLayout(50, 80, 200, 12), {Word(L"second", 50, 80, 20, 12)}));
        ASSERT_TRUE(job.writer.WritePage(*page, 1)) << item.name;
        EXPECT_EQ(BodyParagraphs(job.Body()), Paragraph(33, Span(33, "first") + "<sf:br/>") +
                                                  Paragraph(34, Span(34, "second") + item.lastEnding))
            << item.name;
    }
}

// A table in the body text of paragraph layout stands in the page's
// drawables; the body keeps its height free with blank paragraphs so that
// the text after it starts below it. A table that ends a page other than the
// last is followed by the page's section break instead, on a blank
// paragraph; on the job's last page nothing follows it.
TEST(PagesWriterParagraphs, ATableInTheBodyKeepsItsRoomOrEndsThePage) {
    struct Case {
        const char* name;
        int pages;
        bool textAfter;  // a section follows the table's
        std::string expected;
    };
    const std::string before = Paragraph(33, Span(33, "before") + "<sf:br/>");
    const std::string blank = "<sf:p sf:style=\"paragraph-style-emptyspace\"><sf:br/></sf:p>";
    const Case cases[] = {
        {"a table ending a page before the last", 2, false,
         before + "<sf:p sf:style=\"paragraph-style-emptyspace\"><sf:sectbr /></sf:p>"},
        {"a table ending the job's last page", 1, false, before},
        // 25 points: two standard blanks of 10 and one of 5.
        {"a table with text after it", 2, true,
         before + blank + blank + "<sf:p sf:style=\"paragraph-empty-new-style-1\"><sf:br/></sf:p>" +
             Paragraph(34, Span(34, "after") + "<sf:sectbr />")},
    };
    for (const Case& item : cases) {
        Job job(item.pages, false);
        auto page = Page();
        CLayout area(50, 50, 300, 100);
        auto* block = Block(area, {Section(CLayout(50, 50, 300, 12), {Line({Word(L"before", 50, 50, 20, 12)})}),
                                   Section(CLayout(50, 70, 100, 25), {OneCellTable(70, 50, 25)})});
        if (item.textAfter)
            block->m_lstTextLines.push_back(
                Section(CLayout(50, 100, 300, 12), {Line({Word(L"after", 50, 100, 20, 12)})}));
        page->m_lstTextFlows.push_back(Flow(area, {block}));
        ASSERT_TRUE(job.writer.WritePage(*page, 1)) << item.name;
        EXPECT_EQ(BodyParagraphs(job.Body()), item.expected) << item.name;
        EXPECT_NE(job.Drawables(1).find("<sf:tabular-info "), std::string::npos) << item.name;
    }
}

// Page text boxes and cells are texts of their own: the column break that a
// table left due for the flow it stands in is not theirs to take, they never
// end the page, also where they are the page's last text on a page before
// the last, and a table inside them keeps no room in them (it is placed on
// the page, not in their text).
TEST(PagesWriterParagraphs, ClosedTextsTakeNoBreaksFromOutside) {
    struct Case {
        const char* name;
        bool inCell;  // the closed text is a cell of a table standing on the page
        bool textBoxes;
    };
    const Case cases[] = {
        {"a page text box", false, true},
        {"a table cell", true, true},
        {"a page text box in paragraph layout", false, false},
        {"a table cell in paragraph layout", true, false},
    };
    for (const Case& item : cases) {
        Job job(2, item.textBoxes);
        auto page = Page();
        // The table ending the flow's first block leaves a column break due
        // before the next line; the flow's second block has none.
        CLayout left(50, 50, 200, 40), right(300, 50, 200, 40);
        page->m_lstTextFlows.push_back(Flow(
            CLayout(50, 50, 450, 40),
            {Block(left, {Section(left, {Line({Word(L"first", 50, 50, 20, 12)}), OneCellTable(70, 50, 20)})}),
             Block(right, {BlankSection(12)})}));
        CLayout closedArea(100, 400, 200, 40);
        auto* closed = Block(closedArea, {Section(closedArea, {Line({Word(L"closed", 100, 400, 20, 12)}),
                                                               OneCellTable(415, 100, 25)})});
        auto* box = new CTextBox;
        box->m_pText = item.inCell ? static_cast<CTextBase*>(OneCellTable(398, 98, 44, closed)) : closed;
        page->m_vecTextBoxes.push_back(box);
        ASSERT_TRUE(job.writer.WritePage(*page, 1)) << item.name;
        const std::string drawables = job.Drawables(1);
        EXPECT_NE(drawables.find("first </sf:span><sf:contbr/></sf:p>"), std::string::npos) << item.name;
        // The closed text holds its one paragraph and nothing else.
        const std::string closedText = "<sf:text-body>" + Paragraph(34, Span(34, "closed")) + "</sf:text-body>";
        EXPECT_NE(drawables.find(closedText), std::string::npos) << item.name << "\n" << drawables;
        EXPECT_EQ(Count(drawables, "<sf:contbr />"), 0u) << item.name;
        EXPECT_EQ(Count(drawables, "<sf:sectbr />"), 0u) << item.name;
    }
}

// A section split where its line heights change: only its first paragraph
// carries the section's space before and first-line indent, only its last
// the space after; the paragraphs between start at the left indent.
TEST(PagesWriterParagraphs, OnlyASectionsFirstParagraphIsIndented) {
    Job job(1);
    auto page = Page();
    CLayout area(50, 50, 300, 50);
    auto* section = Section(area, {Line({Word(L"one", 50, 50, 20, 12)}), Line({Word(L"two", 50, 62, 20, 14)}),
                                   Line({Word(L"three", 50, 76, 20, 16)})});
    section->m_fLeftIndent = 10;
    section->m_fFirstIndent = 9;
    section->m_fSpaceBefore = 6;
    section->m_fSpaceAfter = 4;
    page->m_lstTextFlows.push_back(Flow(area, {Block(area, {section})}));
    job.writer.WritePage(*page, 1);
    const std::string index = job.Finish();
    ASSERT_FALSE(index.empty()) << job.writer.error();
    struct Expected {
        int style;
        const char* lineSpace;
        float firstLine, spaceBefore, spaceAfter;
    };
    for (const Expected& item :
         {Expected{33, "12", 9, 6, 0}, Expected{34, "14", 0, 0, 0}, Expected{35, "16", 0, 0, 4}}) {
        const std::string style = ParagraphStyle(index, item.style);
        ASSERT_FALSE(style.empty()) << item.style;
        EXPECT_NE(style.find(std::string("sf:amt=\"") + item.lineSpace + "\""), std::string::npos) << style;
        EXPECT_EQ(StyleNumber(style, "sf:leftIndent"), 10.0f) << item.style;
        EXPECT_EQ(StyleNumber(style, "sf:firstLineIndent"), item.firstLine) << item.style;
        EXPECT_EQ(StyleNumber(style, "sf:spaceBefore"), item.spaceBefore) << item.style;
        EXPECT_EQ(StyleNumber(style, "sf:spaceAfter"), item.spaceAfter) << item.style;
    }
}

// The part of a section's space after below 0.01 point is not dropped: it
// joins the carried remainder and is paid to a later paragraph once the
// carry reaches 0.01, so that spacing does not drift down a long page.
TEST(PagesWriterParagraphs, TheSpaceAfterLeavesItsRemainderToTheNextParagraph) {
    struct Case {
        float secondSpaceAfter;
        float secondWritten;  // what the second paragraph's style holds
    };
    // 3.006 leaves 0.006 each time: alone not enough, twice 0.012 pays 0.01.
    for (const Case& item : {Case{3.006f, 3.016f}, Case{3.0f, 3.0f}}) {
        Job job(1);
        auto page = Page();
        CLayout area(50, 50, 300, 40);
        auto* first = Section(area, {Line({Word(L"first", 50, 50, 20, 12)})});
        first->m_fSpaceAfter = 3.006f;
        auto* second = Section(area, {Line({Word(L"second", 50, 70, 20, 12)})});
        second->m_fSpaceAfter = item.secondSpaceAfter;
        page->m_lstTextFlows.push_back(Flow(area, {Block(area, {first, second})}));
        job.writer.WritePage(*page, 1);
        const std::string index = job.Finish();
        ASSERT_FALSE(index.empty()) << job.writer.error();
        EXPECT_NEAR(StyleNumber(ParagraphStyle(index, 33), "sf:spaceAfter"), 3.006f, 1e-4f);
        EXPECT_NEAR(StyleNumber(ParagraphStyle(index, 34), "sf:spaceAfter"), item.secondWritten, 1e-4f)
            << item.secondSpaceAfter;
    }
}

// Cell text sits inside the cell's own inset: each positive indent, the
// right one too, loses 2 points, in every paragraph of the cell; the same
// section in a page text box keeps its indents.
TEST(PagesWriterParagraphs, CellTextLosesTheInsetOnBothSides) {
    struct Case {
        const char* name;
        bool inCell;
        float left, right, firstLine;
    };
    for (const Case& item : {Case{"a table cell", true, 2, 3, 3}, Case{"a page text box", false, 4, 5, 3}}) {
        Job job(1);
        auto page = Page();
        CLayout area(52, 102, 200, 30);
        // Two line heights make an inner paragraph and a last one.
        auto* section =
            Section(area, {Line({Word(L"upper", 52, 102, 20, 12)}), Line({Word(L"lower", 52, 114, 20, 14)})});
        section->m_fLeftIndent = 4;
        section->m_fRightIndent = 5;
        section->m_fFirstIndent = 3;
        auto* block = Block(area, {section});
        auto* box = new CTextBox;
        if (item.inCell) box->m_pText = OneCellTable(100, 50, 40, block);
        else box->m_pText = block;
        page->m_vecTextBoxes.push_back(box);
        job.writer.WritePage(*page, 1);
        const std::string index = job.Finish();
        ASSERT_FALSE(index.empty()) << job.writer.error();
        for (int number : {33, 34}) {
            const std::string style = ParagraphStyle(index, number);
            ASSERT_FALSE(style.empty()) << item.name << " " << number;
            EXPECT_EQ(StyleNumber(style, "sf:leftIndent"), item.left) << item.name << " " << number;
            EXPECT_EQ(StyleNumber(style, "sf:rightIndent"), item.right) << item.name << " " << number;
            EXPECT_EQ(StyleNumber(style, "sf:firstLineIndent"), number == 33 ? item.firstLine : 0.0f)
                << item.name << " " << number;
        }
    }
}

// A tab stop lies where the word after the tab begins, measured from the
// left edge of the block the text is in: a text box and a cell start at
// their block, so a stop from the page's edge would push the tabbed word
// that far beyond its place.
TEST(PagesWriterParagraphs, TabStopsAreMeasuredFromTheBlock) {
    struct Case {
        const char* name;
        bool inCell;
    };
    for (const Case& item : {Case{"a text-box flow", false}, Case{"a table cell", true}}) {
        Job job(1);
        auto page = Page();
        CLayout area(100, 200, 250, 12);
        auto* tabbed = Word(L"name", 100, 200, 30, 12);
        tabbed->m_fTabPos = 36;
        auto* block = Block(area, {Section(area, {Line({tabbed, Word(L"value", 172, 200, 30, 12)})})});
        if (item.inCell) {
            auto* box = new CTextBox;
            box->m_pText = OneCellTable(198, 98, 16, block);
            page->m_vecTextBoxes.push_back(box);
        } else {
            page->m_lstTextFlows.push_back(Flow(area, {block}));
        }
        job.writer.WritePage(*page, 1);
        const std::string index = job.Finish();
        ASSERT_FALSE(index.empty()) << job.writer.error();
        const std::string style = ParagraphStyle(index, 33);
        EXPECT_NE(style.find("<sf:tabs><sf:tabs><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/></sf:tabs></sf:tabs>"),
                  std::string::npos)
            << item.name << "\n"
            << style;
    }
}
