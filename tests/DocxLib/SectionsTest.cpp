// Sections, blank paragraphs, paragraphs from sections, flows and blocks.
#include <gtest/gtest.h>

#include <memory>

#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxTestPages.h"

using namespace docxtest;
using nsDocxWriter::CBlockWriter;
using nsDocxWriter::CFlowWriter;
using nsDocxWriter::CSectionWriter;
using nsDocxWriter::RelationshipList;

namespace {

// Page sizes are given in points, while the XML uses twentieths of a point: 612 by 792 becomes
// 12240 by 15840 in the expected text below.
const CSize kLetter(612, 792);

// The part common to the expected sections on a Letter page. Its zero margins match those the
// fixture sets, so a test that changes the margins first cannot use it.
const std::wstring kSect =
    L"\n\t\t\t\t\t<w:pgSz w:w=\"12240\" w:h=\"15840\"/>\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" "
    L"w:bottom=\"0\" w:left=\"0\" w:right=\"0\"/>";

// Builds a flow of two one-word blocks side by side. Only the left edge and the width of each
// vary, as these decide the columns; the layout arguments are left, top, width and height.
std::unique_ptr<CTextLine> TwoBlockFlow(float x1, float w1, float x2, float w2) {
    return std::unique_ptr<CTextLine>(Flow({Block({Section({Line({Word(L"a")})})}, CLayout(x1, 72, w1, 100)),
                                            Block({Section({Line({Word(L"b")})})}, CLayout(x2, 72, w2, 100))}));
}

// Holds what the section tests share: a relationship list that is new for each test, and known
// values for two settings that outlast a test, the static page margins and the layout option. The
// tests build sections, blocks and flows with the helpers, pass them to the static writers and
// compare the returned XML.
class Sections : public ::testing::Test {
protected:
    void SetUp() override {
        // LeftPageMargin leaves the static margins changed, so they must be reset here or later
        // results would depend on the order of the tests.
        CSectionWriter::setPageTextMargin(0, 0, 0, 0);
        ConvertData::GetInstance()->m_wordOption = emFlowLayout;
    }
    RelationshipList rels;
};

}  // namespace

TEST_F(Sections, ColumnsFromBlocks) {
    auto flow = TwoBlockFlow(72, 200, 320, 220);
    // The gap after a column runs from its right edge to the next left edge: 320 - (72 + 200) = 48
    // pt, written as 960. The last column has no gap. A section that is not the job's last is
    // wrapped in a paragraph of its own, since Word reads section properties from the last
    // paragraph of the section.
    EXPECT_EQ(CSectionWriter::writeSection(kLetter, *flow, false, true),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:sectPr>" + kSect +
                  L"\n\t\t\t\t<w:cols w:num=\"2\" w:equalWidth=\"0\">\n\t\t\t\t\t<w:col w:w=\"4000\" w:space=\"960\"/><w:col "
                  L"w:w=\"4400\"/>\n\t\t\t\t</w:cols>\n\t\t\t</w:sectPr>\n\t\t</w:pPr>\n\t</w:p>");
    auto overlap = TwoBlockFlow(72, 200, 269, 220);
    // Overlapping blocks give a negative gap that is kept as it is: 269 - 272 = -3 pt, or -60.
    EXPECT_NE(CSectionWriter::writeSection(kLetter, *overlap, false, true).find(L"<w:col w:w=\"4000\" w:space=\"-60\"/>"),
              std::wstring::npos);
    // A flow with a single block writes no column element at all.
    std::unique_ptr<CTextLine> single(Flow({Block({Section({Line({Word(L"a")})})}, CLayout(72, 72, 200, 100))}));
    // The last flow of the job: bare, continuous when not first on its page.
    EXPECT_EQ(CSectionWriter::writeSection(kLetter, *single, true, false),
              L"\n\t\t\t<w:sectPr>\n\t\t\t\t<w:type w:val=\"continuous\"/>" + kSect + L"\n\t\t\t</w:sectPr>");
}

TEST_F(Sections, GraphSectionAndBookmarks) {
    // A page without text still gets a paragraph with its bookmark, so that links to the page have
    // a target. The bookmark id is the page number less one, while the name uses the page number
    // itself.
    EXPECT_EQ(CSectionWriter::writeGraphSect(kLetter, true, 1),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
              L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"2000\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:bookmarkStart "
              L"w:id=\"0\" w:name=\"PageMark1\"/>\n\t\t<w:bookmarkEnd w:id=\"0\"/></w:p>\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:sectPr>" +
                  kSect + L"\n\t\t\t</w:sectPr>\n\t\t</w:pPr>\n\t</w:p>");
    const std::wstring p12 = CSectionWriter::writeGraphSect(kLetter, false, 12);
    EXPECT_NE(p12.find(L"<w:bookmarkStart w:id=\"11\" w:name=\"PageMark12\"/>"), std::wstring::npos);
    // With the flag off, the section properties end the text bare, without the paragraph around
    // them.
    EXPECT_TRUE(EndsWith(p12, L"\n\t\t\t</w:sectPr>"));
}

TEST_F(Sections, BlankFlowAndBlankSection) {
    // A blank flow is a paragraph as high as the gap, 10 pt giving an exact line of 200, followed
    // by its section. Page 3 is passed, but no bookmark is expected here.
    EXPECT_EQ(CSectionWriter::writeWhiteParagraph(10, 0, true, false, kLetter, 3),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"200\" "
              L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"0\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t</w:p>"
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:sectPr>\n\t\t\t\t<w:type w:val=\"continuous\"/>" +
                  kSect + L"\n\t\t\t</w:sectPr>\n\t\t</w:pPr>\n\t</w:p>");
    // The left offset becomes the indent: 36 pt is 720.
    EXPECT_NE(CSectionWriter::writeWhiteParagraph(10, 36, false, false, kLetter, 3).find(L"w:left=\"720\" w:right=\"0\"/>"),
              std::wstring::npos);
    // The column break comes before the bookmark, and a height of zero is written as an exact line
    // of 0.
    EXPECT_EQ(CSectionWriter::writeBlackSection(0, 0, true, true, 2),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"0\" "
              L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"0\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:br "
              L"w:type=\"column\"/>\n\t\t<w:bookmarkStart w:id=\"1\" w:name=\"PageMark2\"/>\n\t\t<w:bookmarkEnd "
              L"w:id=\"1\"/>\n\t</w:p>");
}

TEST_F(Sections, LeftPageMargin) {
    // The margin is the left edge less 5.9 pt, held between 0 and 84. So 50 gives 44.1, 5.9 and
    // anything smaller give 0, 89.9 just reaches 84, and 100 would give 94.1 but is cut to 84.
    struct { float left; float margin; } cases[] = {{100, 84}, {50, 44.1f}, {5.9f, 0}, {3, 0}, {-20, 0}, {89.9f, 84}};
    for (const auto& c : cases) {
        CSectionWriter::setPageTextMargin(c.left, 1, 2, 3);
        EXPECT_NEAR(CSectionWriter::m_pageMarginStart.x, c.margin, 1e-4) << c.left;
    }
}

TEST_F(Sections, ParagraphBytes) {
    std::unique_ptr<CTextLine> s(Section({Line({Word(L"Hi")})}, emLineExact, 14.4f, 0));
    // A hanging indent stays a negative firstLine value: -18 pt becomes -360, beside a left indent
    // of 720.
    s->m_fLeftIndent = 36;
    s->m_fFirstIndent = -18;
    s->m_lstTextLines.front()->m_type = CTextBase::emLine;
    // With a space count of 0 no space run follows the word, so the expected paragraph closes
    // right after the run for "Hi". The casts go down from section to line to word, because the
    // lists hold base pointers.
    static_cast<CTextWord*>(static_cast<CTextLine*>(s->m_lstTextLines.front())->m_lstTextWords.front())->m_iSpaceCount = 0;
    EXPECT_EQ(CSectionWriter::writeParagraphLines(s.get(), false, true, true, 4, false, rels),
              L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"288\" "
              L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"720\" w:right=\"0\" w:firstLine=\"-360\"/> "
              L"\n\t\t</w:pPr>\n\t\t<w:bookmarkStart w:id=\"3\" w:name=\"PageMark4\"/>\n\t\t<w:bookmarkEnd w:id=\"3\"/>"
              L"\n\t\t<w:r>\n\t\t\t<w:rPr>\n\t\t\t\t<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" "
              L"w:eastAsia=\"Arial\"/>\n\t\t\t\t<w:color w:val=\"000000\" />\n\t\t\t\t<w:sz w:val=\"24\" "
              L"/>\n\t\t\t\t<w:szCs w:val=\"24\" />\n\t\t\t</w:rPr>\n\t\t\t<w:t>Hi</w:t>\n\t\t</w:r>\n\t</w:p>");
}

TEST_F(Sections, SpacingByLineRule) {
    // A negative distance before the paragraph is raised to 0 under the exact rule but kept under
    // the default rule, where -2 pt becomes -40. The default rule ignores the line value and
    // writes 240 with auto, while the multiple rule writes 14.4 as 288 with auto.
    struct { int mode; float line; float before; const wchar_t* piece; } cases[] = {
        {emLineExact, 14.4f, 0, L"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"288\" w:lineRule=\"exact\"/>"},
        {emLineExact, 14.4f, -2, L"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"288\" w:lineRule=\"exact\"/>"},
        {emLineExact, 14.4f, 3, L"<w:spacing w:before=\"60\" w:after=\"0\" w:line=\"288\" w:lineRule=\"exact\"/>"},
        {emLineDefault, 0, 3, L"<w:spacing w:before=\"60\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"},
        {emLineDefault, 0, -2, L"<w:spacing w:before=\"-40\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"},
        {emLineMultiple, 14.4f, 0, L"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"288\" w:lineRule=\"auto\"/>"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> s(Section({Line({Word(L"a")}), Line({Word(L"b")})}, c.mode, c.line, c.before));
        EXPECT_NE(CSectionWriter::writeParagraphLines(s.get(), false, true, false, 1, false, rels).find(c.piece),
                  std::wstring::npos)
            << c.mode << " " << c.before;
    }
    std::unique_ptr<CTextLine> none(Section({Line({Word(L"a")})}, 0, 0, 0));
    // A line mode of 0 leaves out the whole spacing element, so the distance before is not written
    // either.
    EXPECT_EQ(CSectionWriter::writeParagraphLines(none.get(), false, true, false, 1, false, rels).find(L"<w:spacing"),
              std::wstring::npos);
    std::unique_ptr<CTextLine> empty(Section({}));
    // A section without lines gives an empty string even when a column break and a bookmark are
    // asked for.
    EXPECT_EQ(CSectionWriter::writeParagraphLines(empty.get(), true, false, true, 1, false, rels), L"");
}

TEST_F(Sections, TabsAndCjk) {
    CTextWord* a = Word(L"a");
    // A space count of -1 marks a tab after the word in place of spaces, and the tab position
    // supplies the stop: 144 pt is 2880.
    a->m_iSpaceCount = -1;
    a->m_fTabPos = 144;
    CTextWord* b = Word(L"b");
    b->m_iSpaceCount = -1;
    b->m_fTabPos = 144;
    std::unique_ptr<CTextLine> s(Section({Line({a, b, Word(L"c")})}));
    const std::wstring p = CSectionWriter::writeParagraphLines(s.get(), false, true, false, 1, false, rels);
    // Two tabs at the same position give two equal stops; they are not merged. The stops must come
    // ahead of the spacing element.
    EXPECT_NE(p.find(L"\n\t\t<w:pPr>\n\t\t\t<w:tabs>\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"2880\"/>\n\t\t\t\t<w:tab "
                     L"w:val=\"left\" w:pos=\"2880\"/>\n\t\t\t</w:tabs>\n\t\t\t<w:spacing"),
              std::wstring::npos);
    EXPECT_EQ(Count(p, L"<w:tab/>"), 2u);
    // The range that switches off automatic spacing starts at 0x2E80; one code lower does not
    // count. The character is put in the second line, so the search must go beyond the first.
    struct { wchar_t c; bool cjk; } cases[] = {{0x4E00, true}, {0x2E7F, false}, {0x2E80, true}, {L'x', false}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> t(Section({Line({Word(L"a")}), Line({Word(std::wstring(1, c.c))})}));
        const std::wstring q = CSectionWriter::writeParagraphLines(t.get(), false, true, false, 1, false, rels);
        EXPECT_EQ(q.find(L"\n\t\t<w:pPr>\n\t\t\t<w:autoSpaceDE w:val=\"0\" />\n\t\t\t<w:autoSpaceDN w:val=\"0\"/>") !=
                      std::wstring::npos,
                  c.cjk)
            << std::hex << static_cast<int>(c.c);
    }
}

TEST_F(Sections, TableSectionAndCells) {
    CTextLine* linked = CellText(L"link");
    CTextWord* w = static_cast<CTextWord*>(static_cast<CTextLine*>(static_cast<CTextLine*>(linked->m_lstTextLines.front())
                                                                          ->m_lstTextLines.front())
                                               ->m_lstTextWords.front());
    w->m_link.m_iLinkType = 1;
    w->m_link.m_strLinkTarget = L"http://cell.example/";
    // Three row edges and four column edges make two rows of three columns. Cells are given as
    // first row, first column, last row, last column, counted from 1, so the last cell spans the
    // whole second row.
    CLogicTable* table = Table({10, 30, 50}, {72, 100, 150, 200},
                               {Cell(1, 1, 1, 1, CellText(L"A")), Cell(1, 2, 1, 2), Cell(1, 3, 1, 3, linked),
                                Cell(2, 1, 2, 3, CellText(L"B"))});
    std::unique_ptr<CTextLine> s(Section({table}));
    rels.emplace_back(0, L"image");
    const std::wstring xml = CSectionWriter::writeParagraphLines(s.get(), true, false, true, 1, false, rels);
    EXPECT_EQ(xml.substr(0, 9), L"<w:tbl><w");
    EXPECT_EQ(Count(xml, L"<w:gridCol "), 3u);
    EXPECT_EQ(Count(xml, L"<w:tr>"), 2u);
    // The cell without text still gets an empty paragraph, since Word requires a paragraph in
    // every table cell.
    EXPECT_NE(xml.find(L"</w:tcPr><w:p><w:pPr/></w:p></w:tc>"), std::wstring::npos);
    // The relationship list is passed down into the cells: with one image in it already, the link
    // in the cell takes index 1 and so rId8.
    EXPECT_NE(xml.find(L"<w:hyperlink r:id=\"rId8\""), std::wstring::npos);
    EXPECT_EQ(xml.find(L"PageMark"), std::wstring::npos);  // no bookmark and no column break for a table
    EXPECT_EQ(xml.find(L"w:type=\"column\""), std::wstring::npos);
    ASSERT_EQ(rels.size(), 2u);
    EXPECT_EQ(rels[1].second, L"http://cell.example/");
}

TEST_F(Sections, FlowOfThreeBlocks) {
    std::unique_ptr<CTextLine> flow(Flow({Block({Section({Line({Word(L"a")})}), Section({Line({Word(L"a2")})})},
                                                CLayout(72, 72, 100, 100)),
                                          Block({Section({Line({Word(L"b")})})}, CLayout(200, 72, 100, 100)),
                                          Block({BlankSection(12), Section({Line({Word(L"c")})})},
                                                CLayout(320, 72, 100, 100))}));
    const std::wstring xml = CFlowWriter::writeFlow(*flow, false, true, true, 7, kLetter, rels);
    EXPECT_EQ(Count(xml, L"PageMark7"), 1u);
    EXPECT_LT(xml.find(L"PageMark7"), xml.find(L"<w:t>a</w:t>"));
    // Three blocks need two breaks, one at the start of each block after the first. The second
    // section of the first block must not add another, so the first break comes after "a2".
    EXPECT_EQ(Count(xml, L"<w:br w:type=\"column\"/>"), 2u);
    EXPECT_LT(xml.find(L"<w:t>a2</w:t>"), xml.find(L"<w:br w:type=\"column\"/>"));
    // The third block opens with its blank section, which carries the break.
    EXPECT_NE(xml.find(L"w:line=\"240\" w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"0\" w:right=\"0\"/>\n\t\t</w:pPr>"
                       L"\n\t\t<w:br w:type=\"column\"/>\n\t</w:p>"),
              std::wstring::npos);
    // One section closes the whole flow, with a column for each block, and follows all the text
    // because section properties apply to the content before them.
    EXPECT_EQ(Count(xml, L"<w:sectPr>"), 1u);
    EXPECT_NE(xml.find(L"<w:cols w:num=\"3\""), std::wstring::npos);
    EXPECT_GT(xml.find(L"<w:sectPr>"), xml.find(L"<w:t>c</w:t>"));
    std::unique_ptr<CTextLine> emptyFlow(Flow({}));
    // An empty flow writes nothing, not even its section or bookmark, and an empty block likewise
    // ignores the break and bookmark it is asked for.
    EXPECT_EQ(CFlowWriter::writeFlow(*emptyFlow, false, true, true, 1, kLetter, rels), L"");
    std::unique_ptr<CTextLine> emptyBlock(Block({}, CLayout()));
    EXPECT_EQ(CBlockWriter::writeBlock(*emptyBlock, false, true, true, 1, false, rels), L"");
}
