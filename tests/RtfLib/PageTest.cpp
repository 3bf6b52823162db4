// Pages as sections: break words, drawings after the break, flows in
// columns, blank paragraphs and frame numbers.
#include <gtest/gtest.h>

#include "RtfLib/RTFWriter.h"
#include "RtfTestPages.h"

using namespace rtftest;
using nsRtf::CRTFWriter;

namespace {

// The page content: everything after "\viewkind1" + paper string + " ".
std::wstring Content(const std::wstring& doc) {
    // The paper string ends at the first blank after "\viewkind1", so the content starts one past
    // it. The length also leaves out the document's last character, its closing brace: with a size
    // of 100 and the blank at 59, positions 60 to 98 are kept.
    const size_t at = doc.find(L"\\viewkind1");
    const size_t blank = doc.find(L' ', at);
    return doc.substr(blank + 1, doc.size() - blank - 2);
}

CTextLine* WordSection(const std::wstring& text) { return Section({Line({Word(text)})}); }

}  // namespace

// A page without flows still gets one paragraph, "\pard\par". Page 2 states its own paper in
// twips, 842 * 20 = 16840 by 595 * 20 = 11900, while the section of page 1 states none.
TEST(RtfPage, EmptyPagesStillGiveASection) {
    CRTFWriter w;
    w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    w.writePage(*Page(612, 792), 1);
    w.writePage(*Page(842, 595), 2);
    EXPECT_EQ(Content(w.documentText()),
              L"\\sectd\\sbknone\\pard\\par\\sect\\sectd\\sbkpage\\paperw16840\\paperh11900\\pard\\par");
}

// Text-box frames stand right after the page's break word; shapes and
// pictures (fills are pictures too) in the first paragraph outside a table,
// after its head, since a reader gives a picture met before a head a
// paragraph of its own.
TEST(RtfPage, FramesFollowTheBreakWordAndShapesAndPicturesTheFirstParagraphHead) {
    // The break word differs between the first page and a later one, and a leading table moves the
    // paragraph that takes the drawings, so the two are combined into four cases.
    for (int index : {1, 2}) {
        for (const bool tableFirst : {false, true}) {
            CRTFWriter w;
            w.setShapeNumbers(Counting());
            w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", nullptr);
            // An empty page 1 goes first, so that the page under test follows another one and its
            // break word starts with "\sect".
            if (index == 2) w.writePage(*Page(), 1);
            auto page = Page();
            // The left edges tell the three drawings apart in the output: the line at 0 stays 0,
            // the picture at 10 gives 200 twips and the text box at 40 gives 800.
            page->m_vecGraphicsLines.push_back(Graphic({Straight({0, 0}, {100, 0})}, CLayout(0, 0, 100, 0), false));
            auto* image = new CImage();
            image->m_layout = CLayout(10, 10, 20, 20);
            page->m_lstImages.push_back(image);
            auto* box = new CTextBox();
            box->m_layout = CLayout(40, 40, 20, 20);
            box->m_pText = Block({WordSection(L"b")});
            page->m_vecTextBoxes.push_back(box);
            CTextLine* first = nullptr;
            if (tableFirst) {
                auto* table = new CLogicTable();
                table->m_vecRowPos = {0, 20};
                table->m_vecColPos = {0, 100};
                first = Section({table});
            } else {
                first = WordSection(L"t");
            }
            page->m_lstTextFlows.push_back(Flow({Block({first, WordSection(L"u")})}));
            w.writePage(*page, index);
            const std::wstring doc = w.documentText();
            const std::wstring breakWord = index == 1 ? L"\\sectd\\sbknone" : L"\\sect\\sectd\\sbkpage";
            const size_t frame = doc.find(breakWord + L"\n{\\shp{\\*\\shpinst\\shpleft800");
            EXPECT_NE(frame, std::wstring::npos) << index << tableFirst;
            // The first paragraph with text holds the shape and then the
            // picture: the second section when the first is a table.
            const size_t shape = doc.find(L"\n{\\shp {\\*\\shpinst\n\\shpleft0");
            // Shapes have a blank after "\shp" and a line break after "\shpinst", pictures have
            // neither, so the two searches cannot find the other kind.
            const size_t picture = doc.find(L"\n{\\shp{\\*\\shpinst\\shpleft200");
            const size_t text = doc.find(tableFirst ? L"expndtw0 u" : L"expndtw0 t");
            // Two positions lie in the same paragraph when searching back from both meets the same
            // "\pard".
            EXPECT_EQ(doc.rfind(L"\\pard", shape), doc.rfind(L"\\pard", text)) << index << tableFirst;
            EXPECT_EQ(doc.rfind(L"\\pard", picture), doc.rfind(L"\\pard", text)) << index << tableFirst;
            // A missing shape or picture fails here or in the next check, since npos is greater
            // than any position.
            EXPECT_LT(shape, picture);
            EXPECT_LT(picture, text);
            EXPECT_GT(shape, frame);
            EXPECT_EQ(Count(doc, L"\\shpleft0\\shptop0"), 1u);
            EXPECT_EQ(Count(doc, L"\\shpleft200\\shptop200"), 1u);
            if (index == 2) {
                // On a later page the paper words come after the frames and right before the first
                // paragraph head: 612 * 20 = 12240 by 792 * 20 = 15840.
                const size_t paper = doc.find(L"\\paperw12240\\paperh15840\\pard", frame);
                EXPECT_NE(paper, std::wstring::npos);
                EXPECT_GT(paper, frame);
            }
        }
    }
}

TEST(RtfPage, PicturesWithoutTextGiveFramesAndNoParagraph) {
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    auto page = Page();
    auto* img = new CImage();
    img->m_layout = CLayout(100, 200, 50, 20);
    page->m_lstImages.push_back(img);
    w.writePage(*page, 1);
    const std::wstring content = Content(w.documentText());
    // rfind with start 0 can match only at the very beginning, which makes this a prefix test. The
    // picture alone fills the page, so the blank paragraph of an empty page must not appear.
    EXPECT_EQ(content.rfind(L"\\sectd\\sbknone\n{\\shp{\\*\\shpinst", 0), 0u);
    EXPECT_EQ(Count(content, L"\\pard\\par"), 0u);
}

TEST(RtfPage, TwoBlocksSideBySideAreTwoColumns) {
    CRTFWriter w;
    w.initConvert(2, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    auto page = Page();
    // The column words follow from the block layouts: each block is 40 wide, giving 40 * 20 = 800,
    // and the gap from 20 + 40 = 60 to 80 is 20, giving "\colsr400".
    page->m_lstTextFlows.push_back(
        Flow({Block({WordSection(L"L")}, CLayout(20, 0, 40, 10)), Block({WordSection(L"R")}, CLayout(80, 0, 40, 10))}));
    page->m_lstTextFlows.push_back(Flow({Block({WordSection(L"N")}, CLayout(20, 20, 100, 10))}));
    w.writePage(*page, 1);
    auto second = Page();
    second->m_lstTextFlows.push_back(
        Flow({Block({WordSection(L"L")}, CLayout(20, 0, 40, 10)), Block({WordSection(L"R")}, CLayout(80, 0, 40, 10))}));
    second->m_lstTextFlows.push_back(Flow({Block({WordSection(L"N")}, CLayout(20, 20, 100, 10))}));
    w.writePage(*second, 2);
    const std::wstring content = Content(w.documentText());
    EXPECT_EQ(content.rfind(L"\\sectd\\sbknone\\cols2\\colno1\\colw800\\colsr400\\colno2\\colw800\\pard", 0), 0u)
        << std::string(content.begin(), content.end());
    EXPECT_EQ(Count(content, L"\\column\\pard"), 2u);
    // The reset to one column is written from the second page on only.
    EXPECT_EQ(Count(content, L"\\sect\\sectd\\sbknone\\pard"), 1u);
    // The single column spans the page width, 612 * 20 = 12240.
    EXPECT_EQ(Count(content, L"\\sect\\sectd\\sbknone\\cols1\\colno1\\colw12240\\pard"), 1u);
}

TEST(RtfPage, EveryFlowAfterTheFirstOpensAContinuousSection) {
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    auto page = Page();
    for (const wchar_t* t : {L"a", L"b", L"c"}) page->m_lstTextFlows.push_back(Flow({Block({WordSection(t)})}));
    // A flow without blocks that is marked as an empty line gives a paragraph without runs. Its
    // exact line space of 10 is written as a negative number, 10 * 20 = 200 becoming "\sl-200".
    CTextLine* blank = Flow({});
    blank->m_bEmptyLine = true;
    blank->m_lineMode = emLineExact;
    blank->m_fLineSpace = 10;
    page->m_lstTextFlows.push_back(blank);
    w.writePage(*page, 1);
    const std::wstring content = Content(w.documentText());
    // This pattern also matches inside "\sect\sectd\sbknone": the three text flows and the blank
    // one make 4, and only the first lacks the leading "\sect".
    EXPECT_EQ(Count(content, L"\\sectd\\sbknone"), 4u);
    EXPECT_EQ(Count(content, L"\\sect\\sectd\\sbknone"), 3u);
    EXPECT_NE(content.find(L"\\sect\\sectd\\sbknone\\pard\\sl-200\\slmult0\\par"), std::wstring::npos);
}

TEST(RtfPage, FramesAreNumberedAfterTheGraphics) {
    CRTFWriter w;
    w.initConvert(1, emFlowLayout, L"x.rtf", L"", L"", nullptr);
    auto page = Page();
    for (int i = 0; i < 3; ++i)
        page->m_vecGraphicsLines.push_back(Graphic({Straight({0, 0}, {10, 0})}, CLayout(0, 0, 10, 0), false));
    for (int i = 0; i < 2; ++i) {
        auto* img = new CImage();
        img->m_layout = CLayout(0, 0, 10, 10);
        page->m_lstImages.push_back(img);
    }
    auto* box = new CTextBox();
    box->m_layout = CLayout(0, 0, 50, 50);
    box->m_pText = Block({WordSection(L"boxed")});
    page->m_vecTextBoxes.push_back(box);
    auto* tableBox = new CTextBox();
    tableBox->m_pText = new CLogicTable();
    page->m_vecTextBoxes.push_back(tableBox);
    w.writePage(*page, 1);
    const std::wstring doc = w.documentText();
    // Three lines take 0 to 2, then two pictures and two text boxes share 3 to 6, so 7 must not
    // occur. The line break in the pattern keeps "\shpz1" from matching a longer number.
    for (int z : {0, 1, 2}) EXPECT_EQ(Count(doc, L"\\shpz" + std::to_wstring(z) + L"\n"), 1u) << z;
    for (int z : {3, 4, 5, 6}) EXPECT_EQ(Count(doc, L"\\shpz" + std::to_wstring(z) + L"\n"), 1u) << z;
    EXPECT_EQ(Count(doc, L"\\shpz7"), 0u);
    EXPECT_NE(doc.find(L"boxed"), std::wstring::npos);
    // The box holding a table gets a frame with empty content.
    EXPECT_NE(doc.find(L"\\itap0 }}}\n"), std::wstring::npos);
}
