// Text boxes, VML graphics, pictures and the page body.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DocxLib/DocxGenerate/GraphWriter.h"
#include "DocxLib/DocxGenerate/ImageWriter.h"
#include "DocxLib/DocxGenerate/PageWriter.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxLib/DocxGenerate/TextboxWriter.h"
#include "DocxTestPages.h"
#include "support/TestSupport.h"

using namespace docxtest;
using nsDocxWriter::CGraphWriter;
using nsDocxWriter::CImageWriter;
using nsDocxWriter::CPageWriter;
using nsDocxWriter::CTextboxWriter;
using nsDocxWriter::RelationshipList;

namespace {

// Checks the writers for text boxes, graphics and pictures, first one at a time and then together
// through the page writer. The tests build small pages with the helpers and compare the returned
// markup, in full where the bytes matter and by fragment elsewhere. Pictures and links number
// themselves by the length of the shared relationship list, and picture tests also need a package
// folder on disk. The static page margins and the layout option are reset before each test because
// they outlast it.
class Shapes : public ::testing::Test {
protected:
    void SetUp() override {
        nsDocxWriter::CSectionWriter::setPageTextMargin(0, 0, 0, 0);
        ConvertData::GetInstance()->m_wordOption = emFlowLayout;
    }
    RelationshipList rels;
};

// Returns the style of the first element with this name, or an empty string if there is none. The
// style must be the element's first attribute. The space in the pattern keeps "v:shape" from
// matching "v:shapetype".
std::wstring StyleOf(const std::wstring& xml, const std::wstring& element) {
    size_t p = xml.find(L"<" + element + L" style=\"");
    if (p == std::wstring::npos) return L"";
    // Searching from the start of the element, the first quote is the one that opens the style
    // value, so the value begins one character later and runs to the next quote.
    p = xml.find(L'"', p) + 1;
    return xml.substr(p, xml.find(L'"', p) - p);
}

}  // namespace

TEST_F(Shapes, TextBoxBytes) {
    std::unique_ptr<CTextLine> content(Block({Section({Line({Word(L"x")})})}, CLayout(100, 200, 50, 20)));
    // A box of text keeps its position but grows by a tenth each way: 50 by 20 becomes 55 by 22.
    // It lies at z-index 0, above graphics at -10.
    const std::wstring xml = CTextboxWriter::writeTextbox(rels, CLayout(100, 200, 50, 20), 1, *content);
    const std::wstring head =
        L"\n\t<w:pict>\n\t\t<w10:wrap type=\"none\"/>\n\t\t<v:shapetype id=\"_x0000_t202\" o:spt=\"202\" "
        L"coordsize=\"21600,21600\" path=\"m,l,21600r21600,l21600,xe\">\n\t\t\t<v:stroke "
        L"joinstyle=\"miter\"/>\n\t\t\t<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>\n\t\t</v:shapetype>\n\t\t"
        L"<v:shape style=\"position:absolute;margin-left:100.000pt;margin-top:200.000pt;width:55.000pt;height:22.000pt;"
        L"mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:0\" type=\"#_x0000_t202\" "
        L"filled=\"f\" stroked=\"f\">\n\t\t\t<v:textbox inset=\"0,0,0,0\">\n\t\t\t\t<w:txbxContent>\n\t<w:p>";
    EXPECT_EQ(xml.substr(0, head.size()), head);
    EXPECT_TRUE(EndsWith(xml, L"\n\t</w:p>\n\t\t\t\t</w:txbxContent>\n\t\t\t</v:textbox>\n\t\t</v:shape>\n\t</w:pict>"));
    // A box holding a table keeps its width and gets 1 % more height.
    std::unique_ptr<CTextLine> tableBox(
        Block({Section({Table({200, 220}, {100, 150}, {Cell(1, 1, 1, 1, CellText(L"t"))})})}, CLayout(100, 200, 50, 20)));
    const std::wstring t = CTextboxWriter::writeTextbox(rels, CLayout(100, 200, 50, 20), 1, *tableBox);
    // Here 20 pt plus 1 % is 20.2, while the width stays 50 where a box of plain text would get
    // 55.
    EXPECT_NE(StyleOf(t, L"v:shape").find(L"width:50.000pt;height:20.200pt;"), std::wstring::npos);
    EXPECT_EQ(t.find(L"w:tblInd"), std::wstring::npos);
    // Its rows grow with their text in the reader; the box grows with them
    // rather than cutting the last rows off. A box of text keeps its size.
    EXPECT_NE(t.find(L"<v:textbox inset=\"0,0,0,0\" style=\"mso-fit-shape-to-text:t\">"), std::wstring::npos);
    EXPECT_EQ(xml.find(L"mso-fit-shape-to-text"), std::wstring::npos);
}

TEST_F(Shapes, PageTextBoxesByAngle) {
    // Angles one degree off 90 or 270 still count as vertical, but 88 does not. An upward box gets
    // 2 pt more height and moves up by the same 2 pt, from 100 to 98, so its bottom stays at 220.
    // A downward box keeps its top and grows at the bottom. Otherwise the box's own rectangle is
    // ignored and the content's 30 by 40 grows to 33 by 44.
    struct { int angle; const wchar_t* geometry; const wchar_t* flow; } cases[] = {
        {90, L"margin-left:300.000pt;margin-top:98.000pt;width:14.000pt;height:122.000pt;",
         L"style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">"},
        {91, L"margin-top:98.000pt;", L"bottom-to-top"},
        {270, L"margin-left:300.000pt;margin-top:100.000pt;width:14.000pt;height:122.000pt;",
         L"<v:textbox inset=\"0,0,0,0\" style=\"layout-flow:vertical\">"},
        {269, L"margin-top:100.000pt;", L"style=\"layout-flow:vertical\">"},
        // Any other angle: the content's own box, enlarged as a plain box.
        {0, L"margin-left:10.000pt;margin-top:20.000pt;width:33.000pt;height:44.000pt;", L"<v:textbox inset=\"0,0,0,0\">"},
        {88, L"margin-left:10.000pt;", L"<v:textbox inset=\"0,0,0,0\">"},
        {180, L"margin-left:10.000pt;", L"<v:textbox inset=\"0,0,0,0\">"},
    };
    for (const auto& c : cases) {
        CTextBox box;
        box.m_layout = CLayout(300, 100, 14, 120);
        box.m_iAngle = c.angle;
        box.m_pText = Block({Section({Line({Word(L"v")})})}, CLayout(10, 20, 30, 40));
        const std::wstring xml = CTextboxWriter::writeRotatedTextbox(rels, box, 1);
        EXPECT_NE(xml.find(c.geometry), std::wstring::npos) << c.angle;
        EXPECT_NE(xml.find(c.flow), std::wstring::npos) << c.angle;
        EXPECT_NE(xml.find(L"<w:t>v</w:t>"), std::wstring::npos) << c.angle;
    }
}

TEST_F(Shapes, VerticalBoxHoldsItsWholeLine) {
    // The reader's font sets the line longer than the page's glyphs: the box
    // grows along the line from the end where the line starts (the bottom
    // for upward text, the top for downward text), with 3 % of room; a line
    // that fits keeps the box as it was.
    struct { int angle; float measured; const wchar_t* geometry; } cases[] = {
        {90, 150.0f, L"margin-left:300.000pt;margin-top:63.500pt;width:14.000pt;height:156.500pt;"},
        {270, 150.0f, L"margin-left:300.000pt;margin-top:100.000pt;width:14.000pt;height:156.500pt;"},
        {90, 100.0f, L"margin-left:300.000pt;margin-top:98.000pt;width:14.000pt;height:122.000pt;"},
    };
    for (const auto& c : cases) {
        CTextBox box;
        box.m_layout = CLayout(300, 100, 14, 120);
        box.m_iAngle = c.angle;
        CTextWord* first = Word(L"Sample");
        CTextWord* second = Word(L"Bottom");
        // Two words and the space between them, as the width callback measured them.
        first->m_sizeText = CSize(c.measured / 2 - 2.0f, 12);
        // The three widths add up to the measured length: for 150 they are 73 + 4 + 73. The space
        // counts only through the first word, whose space count is 1.
        first->m_sizeSpace = CSize(4.0f, 12);
        first->m_iSpaceCount = 1;
        second->m_sizeText = CSize(c.measured / 2 - 2.0f, 12);
        box.m_pText = Block({Section({Line({first, second})})}, CLayout(300, 100, 14, 120));
        const std::wstring xml = CTextboxWriter::writeRotatedTextbox(rels, box, 1);
        EXPECT_NE(StyleOf(xml, L"v:shape").find(c.geometry), std::wstring::npos) << c.angle << " " << c.measured;
    }
}

TEST_F(Shapes, StraightSegmentPath) {
    std::unique_ptr<CGraphicsLine> g(Graphic({Straight(100, 200, 150, 200)}, CLayout(100, 199.5f, 50, 1)));
    const std::wstring xml = CGraphWriter::writeGraph(*g, rels, true);
    // The coordinate origin and size of group and shape equal their place and size in twentieths
    // of a point, so path points can be written in page coordinates without any shift: 199.5 pt is
    // 3990 and the line at 200 pt is 4000.
    const std::wstring head =
        L"\n\t<w:pict>\n\t\t<v:group style=\"position:absolute;margin-left:100.000pt;margin-top:199.500pt;width:50.000pt;"
        L"height:1.000pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:-10\" "
        L"coordorigin=\"2000,3990\" coordsize=\"1000,20\">\n\t\t\t<v:shape style=\"position:absolute;left:2000;top:3990;"
        L"width:1000;height:20\" coordorigin=\"2000,3990\" coordsize=\"1000,20\" path=\"m2000,4000l2000,4000,";
    EXPECT_EQ(xml.substr(0, head.size()), head);
    const std::wstring tail =
        L",3000,4000e\" filled=\"f\" stroked=\"t\" strokeweight=\"1.000pt\" strokecolor=\"#000000\">\n\t\t\t\t<v:path "
        L"arrowok=\"t\" />\n\t\t\t</v:shape>\n\t\t</v:group>\n\t</w:pict>";
    EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
    // A straight segment is its two ends: the move, then start and end.
    EXPECT_NE(xml.find(L" path=\"m2000,4000l2000,4000,3000,4000e\" "), std::wstring::npos);
    // Behind or not, the current generation puts graphics at z-index -10.
    EXPECT_NE(CGraphWriter::writeGraph(*g, rels, false).find(L"z-index:-10\""), std::wstring::npos);
    EXPECT_TRUE(rels.empty());
}

// The path of one segment, after the shape's move ("m x,y l").
std::wstring SegmentPath(const CLineObject& segment) {
    const std::wstring path = CGraphWriter::writeLine(segment, {0.0f, 0.0f}, true);
    return path.substr(path.find(L'l') + 1);
}

// The polyline a curve is drawn as: 120 points at t = i / 119, in twips.
std::wstring SampledPath(const CLineObject& c) {
    std::wstring path;
    for (int i = 0; i < 120; ++i) {
        // The division is done in float and the blending in double, then the result goes back to
        // float before the conversion to whole units. A change of precision could move a value
        // across a whole number and alter the text.
        const double t = static_cast<float>(i) / 119.0f, u = 1.0 - t;
        auto at = [&](double p0, double p1, double p2, double p3) {
            // The cubic Bezier formula: the four weights always add up to 1, and at either end
            // only that end point counts.
            const double v = u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
            return std::to_wstring(POUNDS_TO_T(static_cast<float>(v)));
        };
        if (i > 0) path += L",";
        path += at(c.m_ptStart.x, c.m_ptControl1.x, c.m_ptControl2.x, c.m_ptEnd.x) + L"," +
                at(c.m_ptStart.y, c.m_ptControl1.y, c.m_ptControl2.y, c.m_ptEnd.y);
    }
    return path;
}

TEST_F(Shapes, StraightSegmentsAreTheirEndsAndCurvesStaySampled) {
    // The ends become 200,400 and 2200,1400. The point at (60, 0) is off the segment, which passes
    // through y = 45 at x = 60. The last point has a NaN coordinate, which compares equal to
    // nothing, so it cannot match an end.
    const CPoint s(10, 20), e(110, 70), elsewhere(60, 0), nan(std::nanf(""), 0);
    // A segment counts as straight when each control point coincides with one of its ends, in
    // whatever order. One point elsewhere is enough to make it a curve.
    struct { CPoint c1, c2; bool straight; const char* what; } cases[] = {
        {s, s, true, "both control points at the start (a line of the page)"},
        {s, e, true, "control points at either end"},
        {e, s, true, "control points at the ends, swapped"},
        {e, e, true, "both at the end"},
        {s, elsewhere, false, "one control point off the segment"},
        {elsewhere, e, false, "the other one off it"},
        {nan, s, false, "a control point that is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Here the curve flag agrees with the points; the two segments after the loop set it the
        // wrong way round to show that it is not consulted.
        CLineObject segment(s, c.c1, c.c2, e, !c.straight);
        EXPECT_EQ(CGraphWriter::isStraight(segment), c.straight);
        const std::wstring path = SegmentPath(segment);
        if (c.straight)
            EXPECT_EQ(path, L"200,400,2200,1400");
        else
            EXPECT_EQ(path, SampledPath(segment));
    }
    // Whatever the curve flag says, the points decide; a later segment
    // continues the one polyline after a comma.
    CLineObject flaggedCurve(s, s, s, e, true);
    EXPECT_EQ(CGraphWriter::writeLine(flaggedCurve, {0.0f, 0.0f}, false), L",200,400,2200,1400");
    // The opposite case: the flag says line, but the control points lie off the segment, so it
    // must be sampled.
    CLineObject arc(s, elsewhere, elsewhere, e, false);
    EXPECT_EQ(CGraphWriter::writeLine(arc, {0.0f, 0.0f}, false), L"," + SampledPath(arc));
    // A path of a line and a curve: one move, two points, then 120.
    std::unique_ptr<CGraphicsLine> g(
        Graphic({new CLineObject(s, s, s, e, false), new CLineObject(e, elsewhere, elsewhere, s, true)},
                CLayout(10, 0, 100, 70)));
    const std::wstring xml = CGraphWriter::writeGraph(*g, rels, false);
    // Adding 7 skips the text up to and including the "m", so the counted part starts at the first
    // number.
    const size_t from = xml.find(L"path=\"m") + 7, to = xml.find(L"e\"", from);
    // The move has one comma. The 122 points are 244 numbers, separated by 243 commas, which makes
    // 244 in all.
    EXPECT_EQ(Count(xml.substr(from, to - from), L","), 1u + (2u + 120u) * 2u - 1u);
}

TEST_F(Shapes, ClosedFilledStrokedDashed) {
    std::unique_ptr<CGraphicsLine> none(Graphic({}, CLayout()));
    // A graphic without segments writes nothing, so there is no empty group.
    EXPECT_EQ(CGraphWriter::writeGraph(*none, rels, false), L"");

    std::unique_ptr<CGraphicsLine> two(Graphic({Straight(0, 0, 10, 0), Straight(10, 0, 0, 0)}, CLayout(0, 0, 10, 1)));
    two->m_bFill = true;
    std::wstring xml = CGraphWriter::writeGraph(*two, rels, false);
    // Going out and back ends at the starting point, but two segments enclose no area: the path is
    // not closed and the fill is ignored.
    EXPECT_NE(xml.find(L"e\" filled=\"f\""), std::wstring::npos);

    // Builds a square of four segments that ends exactly at its start. The argument moves the
    // lower left corner without opening the path.
    auto square = [](float closeX) {
        return std::unique_ptr<CGraphicsLine>(Graphic({Straight(0, 0, 10, 0), Straight(10, 0, 10, 10),
                                                       Straight(10, 10, closeX, 10), Straight(closeX, 10, 0 + 0.0f, 0)},
                                                      CLayout(0, 0, 10, 10)));
    };
    auto sq = square(0);
    // The "x" that closes the path depends on the points alone and is written even when there is
    // no fill.
    EXPECT_NE(CGraphWriter::writeGraph(*sq, rels, false).find(L"e x\" filled=\"f\""), std::wstring::npos);
    sq->m_bFill = true;
    sq->m_fillColor = CColor(255, 128.9, 0, 255);
    // Fill components run from 0 to 255 and lose their fraction: 128.9 becomes 128, which is 80 in
    // hex.
    EXPECT_NE(CGraphWriter::writeGraph(*sq, rels, false).find(L"e x\" fillcolor=\"#ff8000\" stroked=\"t\""),
              std::wstring::npos);
    // A closing point 0.001 pt away from the start leaves the path open.
    auto near = square(0);
    near->m_vecLineObjects.back()->m_ptEnd.x = 0.001f;
    near->m_bFill = true;
    // In whole path units the gap vanishes, since 0.001 pt is 0.02 of a unit. The decision is
    // therefore made on the exact points, not on the written numbers, and an open path loses its
    // fill.
    EXPECT_NE(CGraphWriter::writeGraph(*near, rels, false).find(L"e\" filled=\"f\""), std::wstring::npos);

    // Kinds 1 to 4 have a dash name. Kind 0 and the unknown kind 5 write no stroke element, which
    // leaves the line solid.
    struct { int dash; const wchar_t* name; } dashes[] = {
        {0, nullptr}, {1, L"longDash"}, {2, L"dash"}, {3, L"longDashDot"}, {4, L"longDashDotDot"}, {5, nullptr}};
    for (const auto& d : dashes) {
        // Changing only the first segment is enough, as the whole shape takes its dash from there.
        sq->m_vecLineObjects.front()->m_iDashType = d.dash;
        xml = CGraphWriter::writeGraph(*sq, rels, false);
        if (d.name) {
            EXPECT_NE(xml.find(L"<v:path arrowok=\"t\" />\n\t\t\t\t<v:stroke dashstyle=\"" + std::wstring(d.name) + L"\" />"),
                      std::wstring::npos);
        } else {
            EXPECT_EQ(xml.find(L"<v:stroke"), std::wstring::npos);
        }
    }
    // Only the first segment's stroke counts; a hairline stays 0.
    sq->m_vecLineObjects.front()->m_bStroke = false;
    EXPECT_NE(CGraphWriter::writeGraph(*sq, rels, false).find(L"\" stroked=\"f\">"), std::wstring::npos);
    sq->m_vecLineObjects.front()->m_bStroke = true;
    sq->m_vecLineObjects.front()->m_fWidth = 0;
    EXPECT_NE(CGraphWriter::writeGraph(*sq, rels, false).find(L"strokeweight=\"0.000pt\""), std::wstring::npos);
    // Curves are sampled too: only m, l, e and x appear as commands.
    CLineObject* curve = new CLineObject(CPoint(0, 0), CPoint(0, 50), CPoint(50, 50), CPoint(50, 0), true);
    std::unique_ptr<CGraphicsLine> c(Graphic({curve}, CLayout(0, 0, 50, 40)));
    xml = CGraphWriter::writeGraph(*c, rels, false);
    // Adding 6 here keeps the "m" in the piece, so the check covers the commands as well as the
    // numbers, from the move to the closing "e".
    const std::wstring path = xml.substr(xml.find(L"path=\"m") + 6, xml.find(L"\" filled") - xml.find(L"path=\"m") - 6);
    EXPECT_EQ(path.find_first_not_of(L"0123456789,-mle"), std::wstring::npos) << std::string(path.begin(), path.end());
}

TEST_F(Shapes, PicturesNumberAndStore) {
    dvtest::ScratchDir dir;
    // The writer stores into this folder but does not create it, as the last case of this test
    // shows, so it must exist beforehand.
    std::filesystem::create_directories(dir.path() / "word/media/image");
    const std::wstring pkg = dir.path().wstring();
    const std::string bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0tail\xFF\xD9", 16);
    std::unique_ptr<CImage> img(Picture(CLayout(10, 20.5f, 30, 40), bytes));
    // The last argument puts the picture behind the text, at z-index -10; with false it is written
    // at 0, as the next picture shows.
    const std::wstring first = CImageWriter::writeImage(*img, 0, rels, pkg, false, true);
    EXPECT_EQ(first,
              L"\n\t<w:pict>\n\t\t<v:shape style=\"position:absolute;margin-left:10.000pt;margin-top:20.500pt;"
              L"width:30.000pt;height:40.000pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;"
              L"z-index:-10\" type=\"#_x0000_t75\">\n\t\t\t<v:imagedata r:id=\"rId7\" o:title=\"\"/>\n\t\t</v:shape>\n\t</w:pict>");
    // The file name uses the same number as the relationship, 7 for the first entry, and the
    // picture's data is stored unchanged.
    EXPECT_EQ(dvtest::ReadFile(dir.path() / "word/media/image/7.jpeg"), bytes);
    // The link takes number 8, so the next picture becomes rId9 and is stored as 9.jpeg. Numbers
    // follow the whole list, not the count of pictures, and file names can therefore have gaps.
    rels.emplace_back(1, L"http://x/");
    const std::wstring third = CImageWriter::writeImage(*img, 1, rels, pkg, false, false);
    EXPECT_NE(third.find(L"z-index:0\""), std::wstring::npos);
    EXPECT_NE(third.find(L"r:id=\"rId9\""), std::wstring::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "word/media/image/9.jpeg"));
    ASSERT_EQ(rels.size(), 3u);
    EXPECT_EQ(rels[0], std::make_pair(0ul, std::wstring(L"image")));
    EXPECT_EQ(rels[2].first, 0ul);
    // No media folder: the picture is left out and takes no number.
    EXPECT_EQ(CImageWriter::writeImage(*img, 2, rels, (dir.path() / "none").wstring(), false, false), L"");
    // A failed picture must not stay in the list: its entry would point to a file that is not
    // there, and it would shift the numbers of all that follow.
    EXPECT_EQ(rels.size(), 3u);
}

TEST_F(Shapes, PageOrderAndOverlap) {
    dvtest::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "word/media/image");
    auto page = Page();
    // A text line at (72, 72, 200, 14).
    page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(L"text")}, CLayout(72, 72, 200, 14))})},
                                               CLayout(72, 72, 200, 14))}));
    // The helpers give the block and the line their rectangles; the flow and, below, the section
    // are set by hand, so that each level of the text covers the same area when pictures are
    // tested for overlap.
    page->m_lstTextFlows.back()->m_layout = CLayout(72, 72, 200, 14);
    static_cast<CTextLine*>(static_cast<CTextLine*>(page->m_lstTextFlows.back())->m_lstTextLines.front())
        ->m_lstTextLines.front()
        ->m_layout = CLayout(72, 72, 200, 14);
    // The text line ends at x = 72 + 200 = 272 and y = 72 + 14 = 86, exactly where this picture
    // starts, and a shared corner is no overlap. The next one starts 0.1 pt earlier both ways and
    // does overlap.
    page->m_lstImages.push_back(Picture(CLayout(272, 86, 20, 20), "x", 3));     // touches the corner: not behind
    page->m_lstImages.push_back(Picture(CLayout(271.9f, 85.9f, 20, 20), "y", 5));  // overlaps: behind
    page->m_vecGraphicsLines.push_back(Graphic({Straight(0, 0, 10, 0)}, CLayout(0, 0, 10, 1), 2));
    CTextBox* box = new CTextBox();
    box->m_iAngle = 90;
    box->m_layout = CLayout(500, 100, 14, 100);
    box->m_pText = Block({Section({Line({Word(L"rot")})})}, box->m_layout);
    page->m_vecTextBoxes.push_back(box);
    int pictures = 0;
    const std::wstring xml =
        CPageWriter::getPageString(*page, rels, dir.path().wstring(), pictures, true, false, 1, emFlowLayout);
    // The counter is passed by reference and goes up for each picture written, so it can run on
    // from page to page.
    EXPECT_EQ(pictures, 2);
    const size_t g = xml.find(L"<v:group"), p1 = xml.find(L"rId7"), p2 = xml.find(L"rId8"), tb = xml.find(L"<w:t>rot</w:t>"),
                 text = xml.find(L"<w:t>text</w:t>");
    // Shapes come in a fixed order: graphics, pictures, text boxes, then the text of the flows.
    EXPECT_LT(g, p1);
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, tb);
    EXPECT_LT(tb, text);
    // A picture's style is written before its relationship number, so the text ahead of rId7 holds
    // the z-index of the first picture, and the text between the two numbers holds that of the
    // second.
    EXPECT_NE(xml.substr(0, p1).rfind(L"z-index:0\""), std::wstring::npos);
    EXPECT_NE(xml.substr(p1, p2 - p1).find(L"z-index:-10\""), std::wstring::npos);
    // Readers take shapes only from runs: all of them sit in the runs of one
    // 1 pt paragraph ahead of the flows, the picture shape type first.
    EXPECT_EQ(xml.find(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
                       L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"0\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:r>"
                       L"\n\t<w:pict>\n\t\t<v:shapetype id=\"_x0000_t75\""),
              0u);
    // One run for the shape types, one for the graphic, two for the pictures and one for the text
    // box make five. The closing tags are counted too, so that no run is left open.
    EXPECT_EQ(Count(xml, L"<w:r>\n\t<w:pict>"), 5u);
    EXPECT_EQ(Count(xml, L"\n\t</w:pict>\n\t\t</w:r>"), 5u);
    // The anchor, the paragraph inside the text box and the flow's own.
    EXPECT_EQ(Count(xml.substr(0, text), L"<w:p>"), 3u);
    // The page's only flow: bookmark in its first paragraph, wrapped section.
    EXPECT_LT(xml.find(L"PageMark1"), text);
    // This is not the last page, so its section ends wrapped in a paragraph.
    EXPECT_TRUE(EndsWith(xml, L"</w:pPr>\n\t</w:p>"));
}

TEST_F(Shapes, TextBoxTypeDefinedBesideThePictureType) {
    // LibreOffice drew no first text box after the picture shape type unless
    // the text-box type was defined beforehand; a page without text boxes
    // keeps the picture type alone.
    dvtest::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "word/media/image");
    // The end of the picture shape type, used to find what is written directly after it.
    const std::wstring pictureTypeEnd = L"<o:lock v:ext=\"edit\" aspectratio=\"t\"/>\n\t\t</v:shapetype>";
    for (bool withBox : {true, false}) {
        auto page = Page();
        page->m_lstImages.push_back(Picture(CLayout(272, 86, 20, 20), "x", 3));
        if (withBox) {
            CTextBox* box = new CTextBox();
            box->m_iAngle = 90;
            box->m_layout = CLayout(500, 100, 14, 100);
            box->m_pText = Block({Section({Line({Word(L"rot")})})}, box->m_layout);
            page->m_vecTextBoxes.push_back(box);
        }
        int pictures = 0;
        const std::wstring xml =
            CPageWriter::getPageString(*page, rels, dir.path().wstring(), pictures, true, false, 1, emFlowLayout);
        const size_t types = xml.find(pictureTypeEnd);
        ASSERT_NE(types, std::wstring::npos);
        const std::wstring after = xml.substr(types + pictureTypeEnd.size());
        if (withBox) {
            // Position 0 means that the text-box type follows at once in the same picture element,
            // which then closes.
            EXPECT_EQ(after.find(std::wstring(nsDocxWriter::kTextBoxShapeType) + L"\n\t</w:pict>"), 0u);
            // The box still defines the type itself.
            EXPECT_EQ(Count(xml, L"<v:shapetype id=\"_x0000_t202\""), 2u);
            // The shape types, the picture and the box each have a run; defining the second type
            // adds no run of its own.
            EXPECT_EQ(Count(xml, L"<w:r>\n\t<w:pict>"), 3u);
        } else {
            EXPECT_EQ(after.find(L"\n\t</w:pict>"), 0u);
            EXPECT_EQ(Count(xml, L"_x0000_t202"), 0u);
        }
        // Both turns use the same fixture, so the list is emptied here to let the next page number
        // its picture from the start again.
        rels.clear();
    }
}

TEST_F(Shapes, FlowsOfTheLastPageAndPagesWithoutText) {
    auto page = Page();
    for (const wchar_t* t : {L"one", L"two", L"three"})
        page->m_lstTextFlows.push_back(Flow({Block({Section({Line({Word(t)})})}, CLayout(72, 72, 200, 14))}));
    int pictures = 0;
    // The page holds no pictures, so a folder that does not exist does no harm.
    const std::wstring last = CPageWriter::getPageString(*page, rels, L"/nonexistent", pictures, false, true, 3, emFlowLayout);
    EXPECT_EQ(Count(last, L"<w:sectPr>"), 3u);
    // Only the first flow starts the page. The two after it are continuous sections, which keeps
    // all three on one page.
    EXPECT_EQ(Count(last, L"<w:type w:val=\"continuous\"/>"), 2u);
    EXPECT_EQ(Count(last, L"PageMark3"), 1u);
    EXPECT_TRUE(EndsWith(last, L"\n\t\t\t</w:sectPr>"));  // the body's final section is bare
    EXPECT_LT(last.find(L"PageMark3"), last.find(L"<w:t>one</w:t>"));

    auto blank = Page(300, 400);
    const std::wstring graph = CPageWriter::getPageString(*blank, rels, L"/nonexistent", pictures, false, false, 2, emFlowLayout);
    // A page without flows falls back to the graph section, with its bookmark and its own size.
    // Since it is not the last page, the section is wrapped.
    EXPECT_EQ(graph, nsDocxWriter::CSectionWriter::writeGraphSect(CSize(300, 400), true, 2));
}

TEST(PlainText, BlocksFlowsBannerAndTextBoxes) {
    auto page = Page();
    page->m_lstTextFlows.push_back(
        Flow({Block({Line({Word(L"a"), Word(L"b")}), Line({Word(L"c")})}, CLayout(72, 72, 200, 40))}));
    // Words are joined by one space, and so are the lines of a block, which makes a single
    // paragraph of "a b" and "c". Line ends are CR LF, with a blank line after the flow.
    EXPECT_EQ(CPageWriter::getPageTextString(*page, 2, false), L"a b c\r\n\r\n");
    EXPECT_EQ(CPageWriter::getPageTextString(*page, 2, true),
              L"**************************** Page 2****************************\r\na b c\r\n\r\n");
    CTextBox* box = new CTextBox();
    box->m_pText = Line({Word(L"x<"), Word(L"y")});
    page->m_vecTextBoxes.push_back(box);
    // Text boxes follow after the flows, and "<" stays as it is, because plain text needs no
    // escaping.
    EXPECT_EQ(CPageWriter::getPageTextString(*page, 1, false), L"a b c\r\n\r\nx< y\r\n");
}
