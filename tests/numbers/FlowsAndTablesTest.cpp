// Page text and tables through the writer: text boxes and their paragraphs,
// empty paragraphs for vertical gaps, links, line text boxes, the plain-text
// reset, and tables with their cells, borders, holes and placement.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "Common/StringHelper.h"
#include "DocxLib/RedJpeg.h"
#include "numbers/NumbersTableHelper.h"
#include "numbers/NumbersTestPages.h"
#include "numbers/NumbersWriter.h"
#include "support/TestSupport.h"

using namespace nsNumbersWriter;
using namespace numbers_test;
using nsPDFData::CColor;
using nsPDFData::CLayout;
using nsPDFData::CTextBase;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> All(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back(it->size() > 1 ? (*it)[1].str() : it->str());
    return found;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class NumbersFlowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SeedRandomIdentifiers(5);
        fs::create_directories(m_dir / "tmp");
    }

    // Writes the pages as one document and returns its generated part:
    // index.xml without the two constant blocks.
    std::string Write(std::vector<nsPDFData::CTextPage*> pages, bool keepAttributes = true) {
        CNumbersWriter writer;
        NumbersJobSetup s;
        s.pageCount = int(pages.size());
        s.outputPath = FromUtf8((m_dir / "out.numbers").string());
        s.tempDir = FromUtf8((m_dir / "tmp").string());
        s.widthFunc = &FixedWidth;
        s.option = m_option;
        EXPECT_TRUE(writer.InitNumbersConvert(s)) << writer.LastError();
        for (size_t k = 0; k < pages.size(); ++k) EXPECT_TRUE(writer.WritePage(*pages[k], int(k) + 1, keepAttributes));
        EXPECT_TRUE(writer.WritePagesFile(L"")) << writer.LastError();
        std::string xml;
        dvtest::RunCommand("unzip -p '" + (m_dir / "out.numbers").string() + "' index.xml", &xml);
        const fs::path checker = dvtest::FixturesDir() / ".." / ".." / "tools" / "check" / "numbers_package.py";
        std::string out;
        EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 '" + checker.string() + "' '" + (m_dir / "out.numbers").string() +
                                         "' --quiet 2>&1",
                                     &out),
                  0)
            << out;
        size_t a = xml.find("<sf:styles>"), b = xml.find("</sf:styles>");
        if (a != std::string::npos) xml.erase(a, b + 12 - a);
        size_t c = xml.find("</ls:workspace-array>"), d = xml.rfind("</ls:document>");
        if (c != std::string::npos) xml.erase(c + 21, d - c - 21);
        return xml;
    }

    dvtest::ScratchDir m_dir;
    nsPDFData::NumbersConvertOption m_option;
};

}  // namespace

TEST_F(NumbersFlowsTest, BlockParagraphsGapsAndBreaks) {
    nsPDFData::CTextPage page;
    // Words are 12 high (1.2 x 10); the second line's top is 25 below the first's bottom.
    auto* first = MakeLine({MakeWord(L"Alpha", 72, 100), MakeWord(L"beta", 110, 100)});
    auto* second = MakeLine({MakeWord(L"Gamma", 72, 137)});
    AddBlock(page, {first, second}, CLayout(72, 100, 200, 49));
    const std::string xml = Write({&page});
    const std::string body = All(xml, "<sf:text-body>(.*?)</sf:text-body>").at(0);
    const std::string p33 = "<sf:p sf:style=\"paragraph-new-style-33\">";
    ASSERT_EQ(body.rfind(p33, 0), 0u) << body;
    EXPECT_NE(body.find("</sf:span><sf:br/></sf:p><sf:p sf:style=\"paragraph-style-emptyspace\"><sf:br/></sf:p>"
                        "<sf:p sf:style=\"paragraph-style-emptyspace\"><sf:br/></sf:p>"
                        "<sf:p sf:style=\"paragraph-empty-new-style-1\"><sf:br/></sf:p>" + p33),
              std::string::npos)
        << body;
    EXPECT_EQ(Count(body, "<sf:br/>"), 4);  // one line break and three empty paragraphs
    // The first word sits at the box's edge: one blank, then the word; the
    // next word, of the same style, joins its span after the two blanks of
    // its 13-point gap.
    EXPECT_NE(body.find("<sf:span sf:style=\"character-new-style-33\"> Alpha  beta</sf:span>"), std::string::npos)
        << body;
    // The blank rides in the word's span: no style is written for a space
    // span that does not exist.
    EXPECT_EQ(xml.find("character-style-for-space"), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"paragraph-empty-new-style-1\"><sf:property-map><sf:lineSpacing><sf:linespacing "
                       "sfa:ID=\"sf:linespacing-2\" sf:amt=\"5\""),
              std::string::npos);
    // One text box at the block's place, its text numbered like its geometry.
    EXPECT_NE(xml.find("<sf:shape can-autosize-h=\"true\" can-autosize-v=\"true\" sfa:sfclass=\"shape\" "
                       "sfa:ID=\"sf:shape-0\"><sf:geometry sfa:ID=\"sf:geometry-21\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<sf:text sfa:ID=\"sf:text-21\" sf:layoutstyle=\"graphic-textbox-layout-style-default\">"
                       "<sf:text-storage sf:kind=\"textbox\" sfa:ID=\"sf:text-storage-21\">"),
              std::string::npos);
    EXPECT_EQ(xml.find("sf:angle"), std::string::npos);
}

// A space style is written only for the spaces that take its span, a tab:
// blanks ride in the word's own span, and overlapping words have no space.
// Every character style of the document is one some span names.
// The room between two lines becomes empty paragraphs: one of 10 points for
// every whole 10, then one for what is left, if anything is.
TEST_F(NumbersFlowsTest, VerticalGapsBecomeEmptyParagraphs) {
    struct Case {
        float gap;
        int tens;
        bool rest;
    };
    for (const Case& item : {Case{25, 2, true}, Case{10, 1, false}, Case{0.5f, 0, true}, Case{0, 0, false}}) {
        nsPDFData::CTextPage page;
        // Words are 12 high: the first line ends at 112.
        auto* first = MakeLine({MakeWord(L"Alpha", 72, 100)});
        auto* second = MakeLine({MakeWord(L"Gamma", 72, 112 + item.gap)});
        AddBlock(page, {first, second}, CLayout(72, 100, 200, 24 + item.gap));
        const std::string body = All(Write({&page}), "<sf:text-body>(.*?)</sf:text-body>").at(0);
        EXPECT_EQ(Count(body, "<sf:p sf:style=\"paragraph-style-emptyspace\">"), item.tens) << item.gap;
        EXPECT_EQ(Count(body, "<sf:p sf:style=\"paragraph-empty-new-style-"), item.rest ? 1 : 0) << item.gap;
    }
}

// A table between two lines of a block stands on the sheet on its own; the
// line after it keeps its place, below empty paragraphs that cover the room
// from the line before, the table's height included.
TEST_F(NumbersFlowsTest, EmptyParagraphsKeepTheRoomOfATableInABlock) {
    nsPDFData::CTextPage page;
    auto* before = MakeLine({MakeWord(L"Alpha", 72, 100)});  // ends at 112
    auto* table = MakeTable({120, 180}, {72, 172}, {MakeCell(1, 1, 1, 1, {MakeWord(L"cell", 74, 122)})});
    auto* after = MakeLine({MakeWord(L"Omega", 72, 190)});   // 78 below the first line
    AddBlock(page, {before, table, after}, CLayout(72, 100, 200, 102));
    std::string body;  // the block's text box, not the table's cell
    for (const std::string& text : All(Write({&page}), "<sf:text-body>(.*?)</sf:text-body>"))
        if (text.find("Omega") != std::string::npos) body = text;
    EXPECT_EQ(Count(body, "<sf:p sf:style=\"paragraph-style-emptyspace\">"), 7) << body;
    EXPECT_EQ(Count(body, "<sf:p sf:style=\"paragraph-empty-new-style-"), 1) << body;
}

TEST_F(NumbersFlowsTest, OnlyATabGetsASpaceStyle) {
    nsPDFData::CTextPage page;
    // Blanks are 5 wide: "far" stands 40 after "near" (a tab), "touch" overlaps it.
    auto* line = MakeLine({MakeWord(L"near", 72, 100), MakeWord(L"far", 132, 100), MakeWord(L"touch", 146, 100)});
    AddBlock(page, {line}, CLayout(72, 100, 200, 12));
    const std::string xml = Write({&page});
    EXPECT_NE(xml.find("<sf:span sf:style=\"character-style-for-space1\"><sf:tab /></sf:span>"), std::string::npos)
        << xml;
    EXPECT_EQ(Count(xml, "<sf:characterstyle sfa:ID=\"character-style-for-space"), 1);
    for (const std::string& id : All(xml, "<sf:characterstyle sfa:ID=\"([^\"]*)\""))
        EXPECT_NE(xml.find("sf:style=\"" + id + "\""), std::string::npos) << id << " is written for nothing";
}

// A page of many tabbed words writes its styles to the fragments in pieces:
// every style arrives, once and in order, and the document holds.
TEST_F(NumbersFlowsTest, APageOfManyWordsKeepsEveryStyleInOrder) {
    constexpr int kLines = 40, kWordsPerLine = 50;  // about 2 M characters of space styles: several pieces
    nsPDFData::CTextPage page;
    std::vector<CTextBase*> lines;
    for (int line = 0; line < kLines; ++line) {
        std::vector<nsPDFData::CTextWord*> words;
        for (int k = 0; k < kWordsPerLine; ++k) words.push_back(MakeWord(L"w", 72.0f + 40.0f * k, 100.0f + 12.0f * line));
        lines.push_back(MakeLine(words));
    }
    AddBlock(page, lines, CLayout(72, 100, 2000, 12.0f * kLines));
    const std::string xml = Write({&page});
    const int spaces = kLines * (kWordsPerLine - 1);
    EXPECT_EQ(Count(xml, "<sf:characterstyle sfa:ID=\"character-style-for-space"), spaces);
    size_t at = 0;
    for (int n = 0; n < kLines * kWordsPerLine; ++n) {
        if (n % kWordsPerLine == 0) continue;  // a line's first word stands at its edge: a blank
        at = xml.find("<sf:characterstyle sfa:ID=\"character-style-for-space" + std::to_string(n) + "\">", at);
        ASSERT_NE(at, std::string::npos) << n;
    }
}

TEST_F(NumbersFlowsTest, LinkRunsAndPageLinks) {
    nsPDFData::CTextPage page;
    auto link = [](nsPDFData::CTextWord* w, int kind, const std::wstring& target) {
        w->m_link.m_iLinkType = kind;
        w->m_link.m_strLinkTarget = target;
        return w;
    };
    auto* a = MakeLine({link(MakeWord(L"one", 0, 0), 1, L"https://a.example/"),
                        link(MakeWord(L"two", 20, 0), 1, L"https://a.example/"), MakeWord(L"three", 40, 0)});
    auto* b = MakeLine({link(MakeWord(L"four", 0, 20), 1, L"https://a.example/"),
                        link(MakeWord(L"five", 30, 20), 2, L"me@b.example")});
    auto* c = MakeLine({link(MakeWord(L"six", 0, 40), 1, L"https://a.example/"),
                        link(MakeWord(L"seven", 20, 40), 3, L"2")});
    AddBlock(page, {a, b, c}, CLayout(0, 0, 100, 52));
    const std::string xml = Write({&page});
    const auto links = All(xml, "(<sf:link href=\"[^\"]*\">.*?</sf:link>)");
    ASSERT_EQ(links.size(), 4u) << xml;
    EXPECT_NE(links[0].find(" one two</sf:span>"), std::string::npos) << links[0];
    EXPECT_EQ(links[0].find("three"), std::string::npos);
    EXPECT_NE(links[1].find("href=\"https://a.example/\">"), std::string::npos);
    EXPECT_NE(links[2].find("href=\"mailto:me@b.example?subject=email%20subject\">"), std::string::npos);
    EXPECT_NE(links[3].find("six</sf:span>"), std::string::npos);
    EXPECT_EQ(links[3].find("seven"), std::string::npos);
    EXPECT_NE(xml.find("seven</sf:span>"), std::string::npos);
}

TEST_F(NumbersFlowsTest, LineTextBoxesAndThePlainTextReset) {
    nsPDFData::CTextPage page;
    auto* word = MakeWord(L"Side", 500, 300, 14);
    word->m_font.m_bBold = true;
    word->m_color = CColor(1, 0, 0, 255);
    word->m_link.m_iLinkType = 1;
    word->m_link.m_strLinkTarget = L"https://x.example/";
    auto* vertical = new nsPDFData::CTextBox();
    vertical->m_pText = MakeLine({word});
    vertical->m_layout = CLayout(500, 300, 17, 60);
    vertical->m_iAngle = 90;
    auto* empty = new nsPDFData::CTextBox();
    empty->m_pText = MakeLine({});
    empty->m_pText->m_layout = CLayout(10, 700, 0, 0);
    empty->m_layout = CLayout(10, 700, 80, 10);
    page.m_vecTextBoxes = {vertical, empty};
    const std::string xml = Write({&page}, false);
    EXPECT_NE(xml.find("<sf:geometry sfa:ID=\"sf:geometry-21\" sf:angle=\"90\">"), std::string::npos);
    EXPECT_NE(xml.find("sf:layoutstyle=\"sf:layoutstyle-4\""), std::string::npos);
    // The empty line: one paragraph without content, the box's width, height 0.
    EXPECT_NE(xml.find("<sf:size sfa:w=\"80\" sfa:h=\"0\"/><sf:position sfa:x=\"10\" sfa:y=\"700\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<sf:text-body><sf:p sf:style=\"paragraph-new-style-34\"></sf:p></sf:text-body>"),
              std::string::npos)
        << xml;
    // Without kept attributes: 10 points, not bold, black, no link.
    EXPECT_EQ(xml.find("sf:link"), std::string::npos);
    const std::string style = All(xml, "(<sf:characterstyle sfa:ID=\"character-new-style-33\">.*?</sf:characterstyle>)").at(0);
    EXPECT_NE(style.find("<sf:bold><sf:number sfa:number=\"0\""), std::string::npos);
    EXPECT_NE(style.find("sfa:number=\"10\" sfa:type=\"f\""), std::string::npos);
    EXPECT_NE(style.find("sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\""), std::string::npos);
}

TEST_F(NumbersFlowsTest, TurnedLinesKeepTheBlanksBetweenTheirWords) {
    // Reading upwards: "up" below, "here" 4 pt above it, both at x 300. Along
    // x the second word lies before the first one's right edge, which would
    // run the two together.
    nsPDFData::CTextPage page;
    auto* first = MakeWord(L"up", 300, 0);
    auto* second = MakeWord(L"here", 300, 0);
    first->m_layout = CLayout(300, 140, 10, 20);
    second->m_layout = CLayout(300, 100, 10, 36);
    auto* box = new nsPDFData::CTextBox();
    box->m_pText = MakeLine({first, second});
    box->m_pText->m_layout = CLayout(300, 100, 10, 60);
    box->m_layout = CLayout(300, 100, 10, 60);
    box->m_iAngle = 90;
    page.m_vecTextBoxes = {box};
    const std::string xml = Write({&page});
    EXPECT_NE(xml.find("\"> up here</sf:span>"), std::string::npos) << xml;
}

TEST_F(NumbersFlowsTest, TouchingWordsGetNoBlank) {
    // "Non" is 15 wide at 10 pt and ends at x 87; "-Plan" follows at 87 + the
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
        nsPDFData::CTextPage page;
        AddBlock(page, {MakeLine({MakeWord(L"Non", 72, 100), MakeWord(L"-Plan", 87 + item.offset, 100, item.size, item.font)})},
                 CLayout(72, 100, 60, 12));
        const std::string xml = Write({&page});
        // Words of one style share a span: "Non-Plan" or "Non -Plan".
        const size_t plan = xml.find("-Plan</sf:span>");
        ASSERT_NE(plan, std::string::npos);
        EXPECT_EQ(xml[plan - 1] == ' ', item.blank) << item.offset;
        const bool sameStyle = item.size == 10.0f && std::wstring(item.font) == L"Arial";
        EXPECT_EQ(xml.find("\"> Non") != std::string::npos, true) << item.offset;
        EXPECT_EQ(xml.find("Non-Plan") != std::string::npos || xml.find("Non -Plan") != std::string::npos, sameStyle)
            << item.offset;
    }
}

TEST_F(NumbersFlowsTest, OneSheetOffsetMovesTextToo) {
    m_option.m_bOnePageOneSheet = false;
    dvtest::WriteFile(m_dir / "a.jpg", RedJpeg());
    nsPDFData::CTextPage first, second;
    first.m_lstImages.push_back(MakePicture(1, CLayout(10, 300, 10, 90), (m_dir / "a.jpg").string()));
    AddBlock(second, {MakeLine({MakeWord(L"Later", 72, 50)})}, CLayout(72, 50, 100, 12));
    const std::string xml = Write({&first, &second});
    EXPECT_NE(xml.find("<sf:position sfa:x=\"72\" sfa:y=\"450\"/>"), std::string::npos);
    const std::string body = All(xml, "<sf:text-body>(.*?)</sf:text-body>").at(0);
    EXPECT_EQ(body.find("paragraph-style-emptyspace"), std::string::npos);
}

TEST(NumbersTableModel, TheTwoByThreeExample) {
    CNumbersTableHelper table(2, 3);
    auto entry = [](int r0, int c0, int r1, int c1, bool content, const wchar_t* text, bool number) {
        CellEntry e;
        e.span = {r0, c0, r1, c1};
        e.styleName = L"S";
        e.hasContent = content;
        e.content = text;
        e.contentWidth = 50;
        e.contentHeight = 12;
        e.isNumber = number;
        return e;
    };
    const CellEntry cells[] = {entry(1, 1, 1, 2, true, L"<T/>", false), entry(1, 3, 1, 3, false, L"", false),
                               entry(2, 1, 2, 1, true, L"<U/>", false), entry(2, 2, 2, 2, true, L"12", true),
                               entry(2, 3, 2, 3, false, L"", false)};
    for (const CellEntry& c : cells) {
        if (c.hasContent) table.AddRowCocCount(c.span.firstRow - 1);
        table.AnalysizeUnitCell(c);
    }
    std::unique_ptr<nsPDFData::CLogicTable> model(MakeTable({0, 20, 40}, {10, 60, 110, 160}, {}));
    TablePlacement at;
    at.geometryNumber = 30;
    const std::wstring xml = table.GetTableFlagStr(*model, at);
    auto between = [&](const std::wstring& a, const std::wstring& b) {
        size_t x = xml.find(a), y = xml.find(b, x);
        return xml.substr(x + a.size(), y - x - a.size());
    };
    EXPECT_EQ(between(L"<sf:datasource sfa:ID=\"sf:datasource-0\">", L"</sf:datasource>"),
              L"<sf:t sf:s=\"S\" sf:col-span=\"2\" sf:w=\"50\" sf:h=\"12\" sf:ct=\"0\"><sf:ct><sf:so><sf:text-body><T/>"
              L"</sf:text-body></sf:so></sf:ct></sf:t><sf:s sf:s=\"S\" sf:ho=\"1\"/><sf:g sf:s=\"S\"/>"
              L"<sf:t sf:s=\"S\" sf:w=\"50\" sf:h=\"12\" sf:ct=\"254\"><sf:ct><sf:so><sf:text-body><U/></sf:text-body>"
              L"</sf:so></sf:ct></sf:t><sf:n sf:s=\"S\" sf:f=\"0\" sf:v=\"12\"/><sf:g sf:s=\"S\"/>");
    EXPECT_EQ(between(L"<sf:columns sf:count=\"3\">", L"</sf:columns>"),
              L"<sf:grid-column sf:width=\"50\" sf:preferred-width=\"50\" sf:fitting-width=\"0\" sf:nc=\"3\"/>"
              L"<sf:grid-column sf:width=\"50\" sf:preferred-width=\"50\" sf:fitting-width=\"0\" sf:nc=\"3\" sf:nsc=\"1\"/>"
              L"<sf:grid-column sf:width=\"50\" sf:preferred-width=\"50\" sf:fitting-width=\"0\" sf:nc=\"3\"/>");
    EXPECT_EQ(between(L"<sf:rows sf:count=\"2\">", L"</sf:rows>"),
              L"<sf:grid-row sf:height=\"20\" sf:fitting-height=\"20\" sf:nc=\"2\" sf:nsc=\"1\" sf:ncoc=\"1\"/>"
              L"<sf:grid-row sf:height=\"20\" sf:fitting-height=\"20\" sf:nc=\"2\" sf:ncoc=\"2\"/>");
    EXPECT_NE(xml.find(L"sf:ocnt=\"6\" sf:numcols=\"3\" sf:numrows=\"2\""), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:vertical-gridline-styles sf:array-size=\"0\"/>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:tabular-style-ref  sfa:IDREF=\"sf:tabular-style-new-1\"/>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"sfa:ID=\"sf:tabular-model-7\""), std::wstring::npos);
}

TEST(NumbersTableModel, MergesHolesSizesAndEmptyGrids) {
    {  // a whole-row merge in row 2 of four columns, a vertical merge, a hole
        CNumbersTableHelper table(3, 4);
        CellEntry row;
        row.span = {2, 1, 2, 4};
        row.styleName = L"R";
        table.AnalysizeUnitCell(row);
        CellEntry tall;
        tall.span = {1, 2, 3, 2};  // overlaps the row cell, handled last
        tall.styleName = L"V";
        table.AnalysizeUnitCell(tall);
        std::unique_ptr<nsPDFData::CLogicTable> model(MakeTable({0, 10, 20, 30}, {10, 20, 30, 40, 320.5f}, {}));
        model->m_layout = CLayout(10, 0, 300, 30);
        TablePlacement at;
        const std::wstring xml = table.GetTableFlagStr(*model, at);
        EXPECT_NE(xml.find(L"<sf:g sf:s=\"R\" sf:col-span=\"4\" sf:ct=\"253\"/>"), std::wstring::npos);
        EXPECT_NE(xml.find(L"<sf:s sf:s=\"R\" sf:ho=\"3\"/>"), std::wstring::npos);
        EXPECT_NE(xml.find(L"<sf:s sf:s=\"V\" sf:vo=\"2\"/>"), std::wstring::npos);
        // Positions no cell covers still hold an element, the first of a row with its step.
        EXPECT_NE(xml.find(L"<sf:g sf:s=\"sf:cell-style-2\" sf:ct=\"0\"/>"), std::wstring::npos);
        EXPECT_NE(xml.find(L"<sf:g sf:s=\"sf:cell-style-2\" sf:ct=\"253\"/>"), std::wstring::npos);
        EXPECT_EQ(Count(ToUtf8(xml), "sf:s=\"sf:cell-style-2\""), 6);
        EXPECT_NE(xml.find(L"<sf:naturalSize sfa:w=\"310\" sfa:h=\"30\"/><sf:size sfa:w=\"310.5\""), std::wstring::npos);
        TablePlacement stacked;
        stacked.tablesOnly = true;
        stacked.tablesOnlyOffsetY = 170;
        EXPECT_NE(table.GetTableFlagStr(*model, stacked).find(L"<sf:position sfa:x=\"0\" sfa:y=\"170\"/>"),
                  std::wstring::npos);
    }
    {  // one edge only: no rows, nothing to place
        CNumbersTableHelper table(0, 2);
        std::unique_ptr<nsPDFData::CLogicTable> model(MakeTable({5}, {0, 10, 20}, {}));
        const std::wstring xml = table.GetTableFlagStr(*model, TablePlacement{});
        EXPECT_NE(xml.find(L"<sf:rows sf:count=\"0\"></sf:rows>"), std::wstring::npos);
        EXPECT_NE(xml.find(L"sf:ocnt=\"0\""), std::wstring::npos);
        EXPECT_NE(xml.find(L"<sf:datasource sfa:ID=\"sf:datasource-0\"></sf:datasource>"), std::wstring::npos);
    }
}

TEST_F(NumbersFlowsTest, TableCellsBordersAndNumbers) {
    nsPDFData::CTextPage page;
    const CColor black(0, 0, 0, 255);
    auto* left = MakeCell(1, 1, 1, 1, {MakeWord(L"Name", 12, 12)});
    auto* right = MakeCell(1, 2, 1, 2, {MakeWord(L"1,234.50", 112, 12)});
    auto* plain = MakeCell(2, 1, 2, 2, {MakeWord(L"Plain", 12, 32)});
    // Every side of its own look, so that each keeps a style of its own.
    float width = 2;
    for (auto* c : {left, right}) {
        c->m_attributes.m_leftColor = c->m_attributes.m_rightColor = black;
        c->m_attributes.m_topColor = c->m_attributes.m_bottomColor = black;
        for (float* side : {&c->m_attributes.m_fLeftWidth, &c->m_attributes.m_fRightWidth, &c->m_attributes.m_fTopWidth,
                            &c->m_attributes.m_fBottomWidth}) {
            *side = width;
            width += 0.5f;
        }
    }
    right->m_attributes.m_fillColor = CColor(255, 0, 0, 255);
    // A cell whose borders are the plain defaults claims nothing.
    plain->m_attributes.m_leftColor = CColor(0, 0, 0, 1);
    plain->m_attributes.m_fLeftWidth = plain->m_attributes.m_fRightWidth = 1;
    plain->m_attributes.m_fTopWidth = plain->m_attributes.m_fBottomWidth = 1;
    // Outside the grid: clipped, or left out.
    auto* beyond = MakeCell(3, 1, 5, 1);
    auto* reversed = MakeCell(2, 2, 1, 1);
    auto* table = MakeTable({10, 30, 50}, {10, 110, 210}, {left, right, plain, beyond, reversed});
    AddBlock(page, {table}, table->m_layout);
    const std::string xml = Write({&page});
    // The shared vertical segment goes to the left cell's right side only;
    // the shared horizontal line below row 1 carries both cells' runs.
    EXPECT_NE(xml.find("<sf:style-run sf:gridline-index=\"1\" sf:count=\"1\"><sf:vector-style-ref "
                       "sfa:IDREF=\"table-border-ver-right-0-0\" sf:start-index=\"0\" sf:stop-index=\"1\"/>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("table-border-ver-left-0-1\""), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"table-border-ver-left-0-0\""), std::string::npos);
    EXPECT_EQ(xml.find("table-border-ver-left-0-2"), std::string::npos);
    EXPECT_NE(xml.find("<sf:style-run sf:gridline-index=\"1\" sf:count=\"2\"><sf:vector-style-ref "
                       "sfa:IDREF=\"table-border-hor-bottom-0-0\""),
              std::string::npos);
    // The first two border styles take the first stroke and pattern numbers.
    EXPECT_NE(xml.find("sfa:ID=\"table-border-ver-left-0-0\"><sf:property-map><sf:SFTStrokeProperty><sf:stroke "
                       "sfa:ID=\"sf:strok-225\""),
              std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"table-border-ver-right-0-0\"><sf:property-map><sf:SFTStrokeProperty><sf:stroke "
                       "sfa:ID=\"sf:strok-226\""),
              std::string::npos);
    EXPECT_NE(xml.find("<sf:n sf:s=\"table-cell-style-0-1\" sf:f=\"0\" sf:v=\"1234.50\"/>"), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"sf:paragraphstyle-for-txt-to-number-0-1\""), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"table-cell-style-0-1\"><sf:property-map><sf:fill><sf:color "
                       "xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\"/>"),
              std::string::npos);
    // The plain cell looks like the first one and shares its style.
    EXPECT_NE(xml.find("<sf:t sf:s=\"table-cell-style-0-0\" sf:col-span=\"2\""), std::string::npos);
    EXPECT_EQ(xml.find("table-cell-style-0-2"), std::string::npos);
    EXPECT_EQ(Count(xml, "sfa:ID=\"sf:layoutstyle-new-23\""), 1);
    EXPECT_EQ(xml.find("table-cell-style-0-4"), std::string::npos);  // the reversed cell
    EXPECT_NE(xml.find("<sf:tabular-info-ref sfa:IDREF=\"sf:tabular-info-0\"/>"), std::string::npos);
}

// The styles of a table do not grow with its cells: a ruled grid whose
// cells and borders all look alike has one cell style and one border style,
// in every table of the document.
TEST_F(NumbersFlowsTest, ARuledGridHasOneStylePerLook) {
    constexpr int kSide = 12;
    nsPDFData::CTextPage page;
    for (int copy = 0; copy < 2; ++copy) {
        std::vector<float> edges;
        for (int k = 0; k <= kSide; ++k) edges.push_back(10.0f + 20.0f * float(k) + 300.0f * float(copy));
        std::vector<nsPDFData::CLogicUnitCell*> cells;
        for (int r = 1; r <= kSide; ++r)
            for (int c = 1; c <= kSide; ++c) {
                auto* cell = MakeCell(r, c, r, c, {MakeWord(L"x", edges[size_t(c - 1)] + 2, edges[size_t(r - 1)] + 2)});
                auto& a = cell->m_attributes;
                a.m_leftColor = a.m_rightColor = a.m_topColor = a.m_bottomColor = CColor(200, 0, 0, 255);
                a.m_fLeftWidth = a.m_fRightWidth = a.m_fTopWidth = a.m_fBottomWidth = 0.5f;
                cells.push_back(cell);
            }
        auto* table = MakeTable(edges, edges, cells);
        AddBlock(page, {table}, table->m_layout);
    }
    const std::string xml = Write({&page});
    EXPECT_EQ(Count(xml, "<sf:vector-style sf:parent-ident=\"tabular-default-border-vector-style-id\""), 1);
    EXPECT_EQ(Count(xml, "<sf:cell-style sf:parent-ident=\"tabular-default-body-cell-style-id\""), 1);
    // Every segment of both grids is still drawn, with that one style.
    EXPECT_EQ(Count(xml, "<sf:vector-style-ref sfa:IDREF=\"table-border-ver-left-0-0\""),
              2 * 2 * kSide * (kSide + 1));
}

TEST_F(NumbersFlowsTest, TablesOnlyStacksAndOneSheetOffsets) {
    m_option.m_bWriteText = false;
    m_option.m_bWriteImageAndGraphics = false;
    nsPDFData::CTextPage first, second;
    auto* a = MakeTable({100, 150}, {50, 90}, {MakeCell(1, 1, 1, 1, {MakeWord(L"a", 55, 105)})});
    auto* b = MakeTable({300, 330}, {50, 90}, {MakeCell(1, 1, 1, 1, {MakeWord(L"b", 55, 305)})});
    AddBlock(first, {a}, a->m_layout);
    AddBlock(first, {b}, b->m_layout);
    auto* c = MakeTable({30, 60}, {50, 90}, {MakeCell(1, 1, 1, 1, {MakeWord(L"c", 55, 35)})});
    AddBlock(second, {c}, c->m_layout);
    const std::string perPage = Write({&first, &second});
    EXPECT_EQ(All(perPage, "<sf:position sfa:x=\"([^\"]+\" sfa:y=\"[^\"]+)\"/></sf:geometry><sf:style><sf:tabular"),
              (std::vector<std::string>{"0\" sfa:y=\"0", "0\" sfa:y=\"170", "0\" sfa:y=\"0"}));
    // With text and pictures on, one sheet: page 2 starts 10 below page 1's lowest edge.
    m_option = nsPDFData::NumbersConvertOption();
    m_option.m_bOnePageOneSheet = false;
    nsPDFData::CTextPage p1, p2;
    auto* low = MakeTable({600, 700}, {50, 90}, {MakeCell(1, 1, 1, 1, {MakeWord(L"x", 55, 605)})});
    AddBlock(p1, {low}, low->m_layout);
    auto* top = MakeTable({30, 60}, {50, 90}, {MakeCell(1, 1, 1, 1, {MakeWord(L"y", 55, 35)})});
    AddBlock(p2, {top}, top->m_layout);
    const std::string oneSheet = Write({&p1, &p2});
    EXPECT_NE(oneSheet.find("<sf:position sfa:x=\"50\" sfa:y=\"740\"/>"), std::string::npos);
}

TEST_F(NumbersFlowsTest, CellsOutsideTheGridAndOddContent) {
    nsPDFData::CTextPage page;
    // No edges at all: zero rows and columns, every cell outside.
    auto* none = MakeTable({}, {}, {MakeCell(1, 1, 2, 2, {MakeWord(L"lost", 0, 0)})});
    none->m_layout = CLayout(0, 0, 10, 10);
    // A 2 x 2 grid with a cell reaching far outside it (clipped to the grid)
    // and cells whose content is a bare line, a table or a word.
    auto* wide = MakeCell(0, 0, 9, 9, {MakeWord(L"wide", 5, 5)});
    wide->m_attributes.m_fRightWidth = 3;
    wide->m_attributes.m_rightColor = CColor(0, 0, 0, 255);
    auto* bare = new nsPDFData::CLogicUnitCell();
    bare->m_startUnitCell = {2, 1};
    bare->m_endUnitCell = {2, 1};
    bare->m_pText = MakeLine({MakeWord(L"bare", 5, 25)});
    auto* nested = new nsPDFData::CLogicUnitCell();
    nested->m_startUnitCell = {2, 2};
    nested->m_endUnitCell = {2, 2};
    nested->m_pText = MakeTable({0, 1}, {0, 1}, {});
    auto* word = new nsPDFData::CLogicUnitCell();
    word->m_startUnitCell = {1, 2};
    word->m_endUnitCell = {1, 2};
    word->m_pText = MakeWord(L"word", 55, 5);
    auto* grid = MakeTable({0, 20, 40}, {0, 50, 100}, {wide, bare, nested, word});
    AddBlock(page, {none, grid}, CLayout(0, 0, 100, 40));
    const std::string xml = Write({&page});
    EXPECT_NE(xml.find("sf:ocnt=\"0\" sf:numcols=\"0\" sf:numrows=\"0\""), std::string::npos);
    EXPECT_EQ(xml.find("lost"), std::string::npos);
    EXPECT_NE(xml.find("sf:row-span=\"2\" sf:col-span=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("bare</sf:span>"), std::string::npos);
    EXPECT_EQ(xml.find("word</sf:span>"), std::string::npos);
}

TEST_F(NumbersFlowsTest, TableWithAHoleReadsWholeInBothReaders) {
    ASSERT_TRUE(dvtest::Installed("numbers2csv"));
    m_option.m_bWriteText = false;
    m_option.m_bWriteImageAndGraphics = false;
    nsPDFData::CTextPage page;
    // Position (1, 3) is covered by no cell.
    auto* table = MakeTable({0, 20, 40}, {0, 60, 120, 180},
                            {MakeCell(1, 1, 1, 2, {MakeWord(L"Hello", 5, 5)}), MakeCell(2, 1, 2, 1, {MakeWord(L"Row2", 5, 25)}),
                             MakeCell(2, 2, 2, 2, {MakeWord(L"1234.5", 65, 25)}),
                             MakeCell(2, 3, 2, 3, {MakeWord(L"end", 125, 25)})});
    AddBlock(page, {table}, table->m_layout);
    Write({&page});
    const std::string doc = (m_dir / "out.numbers").string();
    std::string csv;
    // Cell text begins with the blank before its first word, and the
    // readers' quoting differs: compare without blanks and quotes.
    auto squeeze = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '"' || c == '\n'; });
        return text;
    };
    ASSERT_EQ(dvtest::RunCommand("numbers2csv '" + doc + "' 2>/dev/null", &csv), 0);
    EXPECT_NE(squeeze(csv).find("Hello,,Row2,1234.5,end"), std::string::npos) << csv;
    ASSERT_TRUE(dvtest::Installed("soffice"));
    fs::create_directories(m_dir / "home");
    std::string out;
    dvtest::RunCommand("cd '" + m_dir.path().string() + "' && HOME='" + (m_dir / "home").string() +
                           "' timeout 120 soffice --headless --norestore --convert-to csv out.numbers >/dev/null 2>&1; "
                           "cat out.csv",
                       &out);
    EXPECT_NE(squeeze(out).find("Hello,,Row2,1234.5,end"), std::string::npos) << out;
}
