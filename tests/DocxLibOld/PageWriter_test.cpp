// Page bodies, text boxes, graphics and pictures of the second-generation writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Common/StringHelper.h"
#include "DocxLibOld/DocxGenerate/GraphWriter.h"
#include "DocxLibOld/DocxGenerate/ImageWriter.h"
#include "DocxLibOld/DocxGenerate/PageWriter.h"
#include "DocxLibOld/DocxGenerate/TextboxWriter.h"
#include "OldWriterTestUtil.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
using nsDocxWriterOld::CDocxWriter;
using nsDocxWriterOld::CPageWriter;
using nsDocxWriterOld::CTextboxWriter;
using nsDocxWriterOld::RelationshipList;
using namespace oldtest;

namespace {

// Point values appear in the markup with three decimals, 60 as 60.000, so the searches below need
// their numbers put through the same formatting.
std::wstring F(float v) { return ConvertFloatToWstring(v); }

// Walks the four corners and returns to the start: the fifth point repeats the first, so p[i + 1]
// is still in range for the closing side at i = 3. The layout is set separately from the sides,
// and seq gives the place in the drawing order.
CGraphicsLine* Rect(float x, float y, float w, float h, SeqNum seq) {
    auto* g = new CGraphicsLine();
    const CPoint p[] = {CPoint(x, y), CPoint(x + w, y), CPoint(x + w, y + h), CPoint(x, y + h), CPoint(x, y)};
    for (int i = 0; i < 4; ++i) g->m_vecLineObjects.push_back(new CLineObject(p[i], p[i], p[i], p[i + 1], false));
    g->m_layout = CLayout(x, y, w, h);
    g->m_iSeqNum = seq;
    return g;
}

// m_nDataLen has to agree with the size of the array allocated here. The drawing-order test later
// expects exactly these four bytes in the picture's file.
CImage* Picture(float x, float y, SeqNum seq) {
    auto* img = new CImage();
    img->m_layout = CLayout(x, y, 20, 20);
    img->m_iSeqNum = seq;
    img->m_nDataLen = 4;
    img->m_pData = new unsigned char[4]{0xFF, 0xD8, 0xFF, 0xD9};
    return img;
}

// A page of 612 x 792 with one flow per entry, each a single block of lines.
std::unique_ptr<CTextPage> PageOf(std::initializer_list<std::initializer_list<CTextLine*>> flows) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, 612, 792);
    for (const auto& lines : flows) {
        // Flow and block start at y 0 with no height; their y is filled in below once the first
        // line is known.
        auto* flow = Container(CTextBase::emFlow, 72, 0, 400, 0);
        auto* block = Container(CTextBase::emBlock, 72, 0, 400, 0);
        for (CTextLine* l : lines) block->m_lstTextLines.push_back(l);
        // Flow and block take the y of their first line, which is what gaps between flows are
        // measured to. An empty entry keeps y 0, and the test also stops begin() of an empty list
        // from being dereferenced.
        if (lines.size()) {
            flow->m_layout.pos.y = block->m_layout.pos.y = (*lines.begin())->m_layout.pos.y;
        }
        flow->m_lstTextLines.push_back(block);
        page->m_lstTextFlows.push_back(flow);
    }
    return page;
}

}  // namespace

// Drawing order has to come from the sequence numbers 2, 3 and 4, because pictures and graphics
// sit in separate lists of the page. Stacking depends on whether a shape overlaps text.
TEST(SecondGenPages, DrawingOrderAndStacking) {
    MetricsScope scope;
    dvtest::ScratchDir dir;
    std::filesystem::create_directories(dir / "word/media/image");
    auto page = PageOf({{Line({L"text"}, 100, 100)}});  // the line covers 100..120 x 100..112
    page->m_lstImages.push_back(Picture(300, 300, 3));
    page->m_vecGraphicsLines.push_back(Rect(110, 105, 50, 20, 2));  // overlaps the line
    // This rectangle covers 120..130 x 90..100, so it shares just the point (120, 100) with the
    // line. Touching must not count as overlap, or the shape would go behind the text.
    page->m_vecGraphicsLines.push_back(Rect(120, 90, 10, 10, 4));   // only touches its corner
    RelationshipList rels;
    int pictures = 0;
    // The two flags mark page 1 as both the first and the last page of the job.
    const std::wstring body = CPageWriter::getPageString(*page, rels, FromUtf8(dir.path().string()), pictures, true,
                                                         true, 1, emFlowLayout);
    const size_t graph = body.find(L"<v:group");
    // The relationship list was empty, and the first entry gets id 7. The same number names the
    // file 7.jpeg checked below.
    const size_t pict = body.find(L"<v:imagedata r:id=\"rId7\"");
    // Searching from graph + 1 steps past the first group, so this finds the rectangle with
    // sequence number 4.
    const size_t second = body.find(L"<v:group", graph + 1);
    ASSERT_NE(pict, std::wstring::npos);
    EXPECT_LT(graph, pict);
    EXPECT_LT(pict, second);
    // The overlapping rectangle goes behind the text with -10. The next check makes sure that the
    // value found belongs to it and not to something after the picture.
    EXPECT_NE(body.find(L"z-index:-10", graph), std::wstring::npos);
    EXPECT_LT(body.find(L"z-index:-10", graph), pict);
    EXPECT_NE(body.find(L"z-index:0\"", second), std::wstring::npos);
    // The shape's style stands before its image data, so the search looks at the 400 characters
    // leading up to it; the picture must start at least that far into the body.
    EXPECT_NE(body.substr(pict - 400, 400).find(L"z-index:0\""), std::wstring::npos);  // the picture is clear of text
    EXPECT_EQ(pictures, 1);
    ASSERT_EQ(rels.size(), 1u);
    EXPECT_EQ(dvtest::ReadFile(dir / "word/media/image/7.jpeg").size(), 4u);
    // Every shape stands in a run of the page's first paragraph, before the flows.
    EXPECT_EQ(body.rfind(L"\n\t<w:p>", 0), 0u);
    EXPECT_NE(body.find(L"<w:r>\n\t<w:pict>"), std::wstring::npos);
    EXPECT_LT(body.find(L"</w:pict>\n\t\t</w:r>\n\t</w:p>"), body.find(L"<w:t>text</w:t>"));
}

TEST(SecondGenPages, FlowsSectionsAndBookmarks) {
    MetricsScope scope;
    // The three flows lie 100 points apart, so a gap has to be written before the second and the
    // third.
    auto page = PageOf({{Line({L"one"}, 72, 100)}, {Line({L"two"}, 72, 200)}, {Line({L"three"}, 72, 300)}});
    RelationshipList rels;
    int pictures = 0;
    // Page 3 is passed as not the first but the last page of the job.
    const std::wstring last = CPageWriter::getPageString(*page, rels, L"/nonexistent", pictures, false, true, 3,
                                                         emFlowLayout);
    EXPECT_EQ(Count(last, L"<w:sectPr>"), 3);
    EXPECT_EQ(Count(last, L"<w:type w:val=\"continuous\"/>"), 2);  // the page's first section starts the page
    // Three sections are written, yet the bookmark may appear once only, ahead of the first flow's
    // text, so that links to the page land at its top.
    EXPECT_EQ(Count(last, L"PageMark3\""), 1);
    EXPECT_LT(last.find(L"PageMark3"), last.find(L"<w:t>one</w:t>"));
    // The last flow of the job's last page is not wrapped in a paragraph.
    EXPECT_EQ(last.substr(last.size() - 15), L"\n\t\t\t</w:sectPr>");
    // Between flows the gap from the previous bottom (about 112.1: "one"
    // itself moved down to the next twentieth) is written as blank
    // paragraphs before "two": about 87.9 -> 7 x 10 + about 17.9.
    const size_t one = last.find(L"<w:t>one</w:t>"), two = last.find(L"<w:t>two</w:t>");
    // The split stops at seven paragraphs of 10 points (200 twentieths) although 87.9 would hold
    // eight: the rest is kept between 10 and 20 points, here 17.9 and not 7.9.
    EXPECT_EQ(Count(last.substr(one, two - one), L"w:line=\"200\" w:lineRule=\"exact\""), 7);
    const std::wstring between = last.substr(one, two - one);
    // 17.9 points are 358 twentieths, and rounding up to the next twentieth may give 359. Adding
    // both counts accepts either value but still demands exactly one such paragraph.
    EXPECT_EQ(Count(between, L"w:line=\"358\" w:lineRule=\"exact\"") +
                  Count(between, L"w:line=\"359\" w:lineRule=\"exact\""),
              1);

    // On the job's first page the first section is continuous too; a page
    // without flows gets one graph section, wrapped unless it is the last.
    const std::wstring first = CPageWriter::getPageString(*page, rels, L"/nonexistent", pictures, true, false, 1,
                                                          emFlowLayout);
    EXPECT_EQ(Count(first, L"<w:type w:val=\"continuous\"/>"), 3);
    CTextPage empty;
    empty.m_layout = CLayout(0, 0, 300, 400);
    const std::wstring graph = CPageWriter::getPageString(empty, rels, L"/nonexistent", pictures, false, false, 2,
                                                          emFlowLayout);
    EXPECT_NE(graph.find(L"PageMark2"), std::wstring::npos);
    // Page sizes are written in twentieths of a point: 300 x 20 = 6000 and 400 x 20 = 8000.
    EXPECT_NE(graph.find(L"<w:pgSz w:w=\"6000\" w:h=\"8000\"/>"), std::wstring::npos);
    // The expected closing tags are 30 characters long, so the comparison also proves that nothing
    // follows the paragraph around the section.
    EXPECT_EQ(graph.substr(graph.size() - 30), L"</w:sectPr>\n\t\t</w:pPr>\n\t</w:p>");
}

TEST(SecondGenPages, PlainText) {
    // Lines of one flow are joined by a blank, flows are parted by an empty line, and the text box
    // comes last whatever its position: it lies at y 10, above both flows.
    auto page = PageOf({{Line({L"a", L"b"}, 72, 100), Line({L"c"}, 72, 120)}, {Line({L"d"}, 72, 300)}});
    auto* box = new CTextBox();
    box->m_pText = Line({L"side"}, 10, 10);
    box->m_iAngle = 90;
    page->m_vecTextBoxes.push_back(box);
    CDocxWriter writer;
    dvtest::ScratchDir dir;
    // getPageTextString is static and is not given the writer, so the job's settings reach it
    // through shared state. initConvert therefore has to run before each call whose settings
    // matter.
    writer.initConvert(1, emTxt, emFlowLayout, L"/nonexistent/out.txt", L"/nonexistent", FromUtf8(dir.path().string()),
                       false, FakeWidth);
    EXPECT_EQ(CPageWriter::getPageTextString(*page, 2), L"a b c\r\n\r\nd\r\n\r\nside\r\n");
    // Only the flag before FakeWidth differs from the first call, and it switches the page heading
    // on. The rfind with position 0 tests that the text starts with the heading.
    writer.initConvert(1, emTxt, emFlowLayout, L"/nonexistent/out.txt", L"/nonexistent", FromUtf8(dir.path().string()),
                       true, FakeWidth);
    EXPECT_EQ(CPageWriter::getPageTextString(*page, 2).rfind(
                  L"**************************** Page 2****************************\r\na b c\r\n", 0),
              0u);
}

TEST(SecondGenTextBoxes, SizesAndDropCapitals) {
    MetricsScope scope;
    RelationshipList rels;
    const CLayout box(100, 200, 50, 20);
    std::unique_ptr<CTextLine> line(Line({L"x"}, 100, 200, 12));
    const std::wstring plain = CTextboxWriter::writeTextbox(rels, box, 1, *line);
    // An unrotated box starts 2 points left of its layout (100 - 2 = 98) and is widened by a
    // fifth, 50 to 60, and heightened by a tenth, 20 to 22.
    EXPECT_NE(plain.find(L"margin-left:" + F(98) + L"pt;margin-top:" + F(200) + L"pt;width:" + F(50 * 1.2f) +
                         L"pt;height:" + F(20 * 1.1f) + L"pt;"),
              std::wstring::npos);
    EXPECT_EQ(F(50 * 1.2f), L"60.000");
    CLogicTable table;
    table.m_layout = box;
    // Positions are grid edges, so two of them in each direction make a single cell, numbered from
    // 1.
    table.m_vecColPos = {100, 150};
    table.m_vecRowPos = {200, 220};
    auto* cell = new CLogicUnitCell();
    cell->m_startUnitCell = cell->m_endUnitCell = CBaseUnitCellNum(1, 1);
    table.m_vecLogicCells.push_back(cell);
    const std::wstring tbl = CTextboxWriter::writeTextbox(rels, box, 1, table);
    // A table keeps its width and gains one hundredth in height, 20 to 20.2, in place of the
    // larger factors used for text.
    EXPECT_NE(tbl.find(L"width:" + F(50) + L"pt;height:" + F(20.0f / 100.0f * 101.0f) + L"pt;"), std::wstring::npos);
    EXPECT_EQ(Count(tbl, L"w:tblInd"), 0);

    // A drop capital: a 40-point box around a line measuring 30 moves down 10
    // and becomes 31 tall, with its line.
    CTextBox drop;
    drop.m_layout = CLayout(50, 100, 30, 40);
    drop.m_pText = Line({L"D"}, 50, 100, 30);
    // Box and line are now both 40 tall in their layouts, so the shift of 10 can only come from
    // the measured text height of 30. The cast holds because Line returns a CTextLine.
    static_cast<CTextLine*>(drop.m_pText)->m_layout.siz.sy = 40;
    const std::wstring dropXml = CTextboxWriter::writeRotatedTextbox(rels, drop, 1);
    // The writer changes the box it is given: y becomes 100 + (40 - 30) = 110 and the height 30 +
    // 1 = 31. A caller that reads the layout afterwards sees the moved box.
    EXPECT_FLOAT_EQ(drop.m_layout.pos.y, 110);
    EXPECT_FLOAT_EQ(drop.m_layout.siz.sy, 31);
    EXPECT_FLOAT_EQ(drop.m_pText->m_layout.pos.y, 110);
    EXPECT_NE(dropXml.find(L"margin-top:" + F(110) + L"pt;"), std::wstring::npos);
    EXPECT_NE(dropXml.find(L"<w:t>D</w:t>"), std::wstring::npos);

    // Vertical text keeps its box (height x 1.1) and gets a vertical flow.
    const struct { int angle; const wchar_t* flow; } angles[] = {
        {90, L"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top"}, {271, L"style=\"layout-flow:vertical\">"},
        {88, nullptr}, {180, nullptr}};
    // 271 is one degree off 270 and still counts as vertical, while 88 is two degrees off 90 and
    // does not. A null flow marks the angles that must stay horizontal.
    for (const auto& a : angles) {
        CTextBox v;
        v.m_layout = CLayout(300, 100, 14, 120);
        v.m_pText = Line({L"up"}, 300, 100, 12);
        v.m_iAngle = a.angle;
        const std::wstring xml = CTextboxWriter::writeRotatedTextbox(rels, v, 1);
        if (a.flow) {
            EXPECT_NE(xml.find(a.flow), std::wstring::npos) << a.angle;
            // The left edge and the width stay as they are, without the 2-point shift or the
            // widening of unrotated boxes; only the height grows, 120 to 132.
            EXPECT_NE(xml.find(L"margin-left:" + F(300) + L"pt;margin-top:" + F(100) + L"pt;width:" + F(14) +
                               L"pt;height:" + F(120 * 1.1f)),
                      std::wstring::npos)
                << a.angle;
        } else {
            EXPECT_EQ(Count(xml, L"layout-flow"), 0) << a.angle;
        }
        EXPECT_EQ(Count(xml, L"<v:shapetype id=\"_x0000_t202\""), 1);
    }
}
