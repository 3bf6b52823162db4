// Freeform shapes and pictures of a slide.
#include <gtest/gtest.h>

#include <memory>

#include "DocxLib/RedJpeg.h"
#include "PptxTestPages.h"
#include "pptx/GraphWriter.h"
#include "pptx/ImageWriter.h"
#include "support/TestSupport.h"

using namespace pptxtest;
using namespace PptxWriter;

namespace {

// Checks the slide XML that CGraphWriter and CImageWriter return for hand-built shapes and
// pictures, mostly by searching for fragments and twice against the whole string. Positions and
// sizes go in as points and come out as EMU, 12700 to the point. The writers append links and
// media to the caller's RelationshipList, and the r:id they print is the list's length before the
// append plus two, so the order of calls on a shared list decides the expected numbers.
// CImageWriter also stores the picture's bytes under ppt/media of the package folder and reports a
// failed write through a flag.
std::wstring Freeform(CGraphicsLine& g, RelationshipList& rels, long id = 0) {
    return CGraphWriter::writeGraph(g, id, rels, Context(3));
}

TEST(PptxFreeform, OneStraightSegmentIsTheWholeShape) {
    // The path is written relative to the layout box: the end point 110 less the box's left edge
    // 10 is 100 points, or 1270000 EMU. The height of 0.5 gives 6350.
    std::unique_ptr<CGraphicsLine> g(Graphic({Straight(10, 20, 110, 20)}, CLayout(10, 20, 100, 0.5f)));
    g->m_fillColor = CColor(0, 0, 0, 0);
    RelationshipList rels;
    // The full string pins whitespace and element order as well as content. A single segment has
    // neither a:close nor a fill between the geometry and a:ln.
    const std::wstring expected =
        L"\n\t\t\t<p:sp>\n\t\t\t\t<p:nvSpPr>\n\t\t\t\t\t<p:cNvPr id=\"4\" name=\"Freeform 4\"> \n\t\t\t\t</p:cNvPr>"
        L"\n\t\t\t\t\t <p:cNvSpPr />\n\t\t\t\t\t<p:nvPr />\n\t\t\t\t</p:nvSpPr>\n\t\t\t\t<p:spPr>\n\t\t\t\t\t<a:xfrm>"
        L"\n\t\t\t\t\t\t<a:off x=\"127000\" y=\"254000\" />\n\t\t\t\t\t\t<a:ext cx=\"1270000\" cy=\"6350\" />"
        L"\n\t\t\t\t\t</a:xfrm>\n\t\t\t\t\t<a:custGeom>\n\t\t\t\t\t\t<a:avLst />\n\t\t\t\t\t\t<a:gdLst>"
        L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteX0\" fmla=\"*/ 0 w 1270000\"/>"
        L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteY0\" fmla=\"*/ 0 h 6350\"/>"
        L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteX1\" fmla=\"*/ 1270000 w 1270000\"/>"
        L"\n\t\t\t\t\t\t\t<a:gd name=\"connsiteY1\" fmla=\"*/ 0 h 6350\"/>\n\t\t\t\t\t\t</a:gdLst>"
        L"\n\t\t\t\t\t\t<a:ahLst/>\n\t\t\t\t\t\t<a:cxnLst>\n\t\t\t\t\t\t\t<a:cxn ang=\"0\">"
        L"\n\t\t\t\t\t\t\t\t<a:pos x=\"connsiteX0\" y=\"connsiteY0\" />\n\t\t\t\t\t\t\t</a:cxn>"
        L"\n\t\t\t\t\t\t\t<a:cxn ang=\"0\">\n\t\t\t\t\t\t\t\t<a:pos x=\"connsiteX1\" y=\"connsiteY1\" />"
        L"\n\t\t\t\t\t\t\t</a:cxn>\n\t\t\t\t\t\t</a:cxnLst>\n\t\t\t\t\t\t<a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/>"
        L"\n\t\t\t\t\t\t\t<a:pathLst>\n\t\t\t\t\t\t\t<a:path w=\"1270000\" h=\"6350\">\n\t\t\t\t\t\t\t\t<a:moveTo>"
        L"\n\t\t\t\t\t\t\t\t\t<a:pt x=\"0\" y=\"0\" />\n\t\t\t\t\t\t\t\t</a:moveTo>\n\t\t\t\t\t\t\t\t<a:lnTo>"
        L"\n\t\t\t\t\t\t\t\t\t<a:pt x=\"1270000\" y=\"0\" />\n\t\t\t\t\t\t\t\t</a:lnTo>\n\t\t\t\t\t\t\t</a:path>"
        L"\n\t\t\t\t\t\t</a:pathLst>\n\t\t\t\t\t</a:custGeom>\n\t\t\t\t\t<a:ln w=\"12700\">\n\t\t\t\t\t\t<a:solidFill>"
        L"\n\t\t\t\t\t\t\t<a:srgbClr val=\"000000\">\n\t\t\t\t\t\t\t\t<a:alpha val=\"100000\" />"
        L"\n\t\t\t\t\t\t\t</a:srgbClr>\n\t\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t</a:ln><a:effectLst/>"
        L"\n\t\t\t\t</p:spPr>\n\t\t\t\t<p:style>\n\t\t\t\t\t<a:lnRef idx=\"2\">\n\t\t\t\t\t\t<a:schemeClr val=\"accent1\"/>"
        L"\n\t\t\t\t\t</a:lnRef>\n\t\t\t\t\t<a:fillRef idx=\"0\">\n\t\t\t\t\t\t<a:schemeClr val=\"accent1\"/>"
        L"\n\t\t\t\t\t</a:fillRef>\n\t\t\t\t\t<a:effectRef idx=\"1\">\n\t\t\t\t\t\t<a:schemeClr val=\"accent1\"/>"
        L"\n\t\t\t\t\t</a:effectRef>\n\t\t\t\t\t<a:fontRef idx=\"minor\">\n\t\t\t\t\t\t<a:schemeClr val=\"tx1\"/>"
        L"\n\t\t\t\t\t</a:fontRef>\n\t\t\t\t</p:style>\n\t\t\t\t<p:txBody>\n\t\t\t\t\t<a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/>"
        L"\n\t\t\t\t\t<a:lstStyle/>\n\t\t\t\t\t<a:p>\n\t\t\t\t\t\t<a:pPr algn=\"ctr\"/>"
        L"\n\t\t\t\t\t\t<a:endParaRPr lang=\"en-US\"/>\n\t\t\t\t\t</a:p>\n\t\t\t\t</p:txBody>\n\t\t\t</p:sp>";
    EXPECT_EQ(Freeform(*g, rels, 4), expected);
    // A shape without a link must leave the list alone, since an extra entry would shift the r:id
    // of whatever is added next.
    EXPECT_TRUE(rels.empty());
}

TEST(PptxFreeform, ClosedTriangleIsFilled) {
    // Three segments that end where they began. The fourth connection site repeats the first, so
    // the x guides run 0, 127000, 127000, 0.
    std::unique_ptr<CGraphicsLine> g(
        Graphic({Straight(0, 0, 10, 0), Straight(10, 0, 10, 10), Straight(10, 10, 0, 0)}, CLayout(0, 0, 10, 10)));
    // The last argument is alpha on a scale of 255, written in thousandths of a percent: 128 / 255
    // gives 50196. The colour itself is in lower-case hex here, while table cells use upper case.
    g->m_fillColor = CColor(255, 128, 0, 128);
    RelationshipList rels;
    const std::wstring xml = Freeform(*g, rels);
    for (const wchar_t* guide : {L"connsiteX0\" fmla=\"*/ 0 w 127000\"", L"connsiteX1\" fmla=\"*/ 127000 w 127000\"",
                                 L"connsiteX2\" fmla=\"*/ 127000 w 127000\"", L"connsiteX3\" fmla=\"*/ 0 w 127000\""})
        EXPECT_NE(xml.find(guide), std::wstring::npos) << guide;
    // The close has to come after the last a:lnTo and inside a:path, so the search string spans
    // all three elements.
    EXPECT_NE(xml.find(L"</a:lnTo>\n\t\t\t\t\t\t\t\t<a:close />\n\t\t\t\t\t\t\t</a:path>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"\n\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t <a:srgbClr val=\"ff8000\">\n\t\t\t\t\t\t\t<a:alpha "
                       L"val=\"50196\" />\n\t\t\t\t\t\t</a:srgbClr>\n\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t<a:ln"),
              std::wstring::npos);

    // For a closed path, alpha 0 still yields a fill element. The single segment above, with the
    // same colour, gets none.
    g->m_fillColor = CColor(0, 0, 0, 0);
    EXPECT_NE(Freeform(*g, rels).find(L"<a:alpha val=\"0\" />"), std::wstring::npos) << "a transparent fill, not none";
}

TEST(PptxFreeform, OpenPathsCurvesWidthsAndDashes) {
    RelationshipList rels;
    // Out and back along one line: the path returns to its start but encloses nothing, so it must
    // be neither closed nor filled. Returning to the start is therefore not enough to count as
    // closed.
    std::unique_ptr<CGraphicsLine> back(Graphic({Straight(0, 0, 10, 0), Straight(10, 0, 0, 0)}, CLayout(0, 0, 10, 1)));
    const std::wstring two = Freeform(*back, rels);
    EXPECT_EQ(two.find(L"<a:close />"), std::wstring::npos);
    EXPECT_EQ(two.find(L"<a:solidFill>\n\t\t\t\t\t\t <a:srgbClr"), std::wstring::npos);

    // Four points with the last argument true make a Bezier segment, which must come out as one
    // a:cubicBezTo and not as straight pieces.
    auto* curve = new CLineObject(CPoint(0, 0), CPoint(10, 10), CPoint(10, 10), CPoint(10, 10), true);
    curve->m_strokeColor = CColor(0, 0, 0, 255);
    // The box starts half a point left of the curve, so the start point becomes 0 - (-0.5) = 0.5
    // points, which is the 6350 searched for below. A box at 0 would not show whether the offset
    // is subtracted.
    std::unique_ptr<CGraphicsLine> bez(Graphic({curve}, CLayout(-0.5f, 0, 10, 10)));
    const std::wstring c = Freeform(*bez, rels);
    EXPECT_EQ(Count(c, L"<a:cubicBezTo>"), 1u);
    EXPECT_NE(c.find(L"<a:pt x=\"6350\" y=\"0\" />"), std::wstring::npos);

    // One row per width and dash type; a null preset means that no prstDash element may appear at
    // all.
    struct Stroke {
        float width;
        int dash;
        const wchar_t* ln;
        const wchar_t* preset;
    };
    // 1584 points is the widest line accepted: 1584 * 12700 = 20116800, the largest width
    // DrawingML allows. Half a point more falls back to 9525, which is 0.75 points, instead of
    // being cut to the limit. That row also shows that dash type 5 is written without a preset,
    // like type 0.
    for (const Stroke& s : {Stroke{1584.0f, 0, L"<a:ln w=\"20116800\">", nullptr},
                            Stroke{1584.5f, 5, L"<a:ln w=\"9525\">", nullptr},
                            Stroke{1.0f, 1, L"<a:ln w=\"12700\">", L"lgDash"},
                            Stroke{1.0f, 2, L"<a:ln w=\"12700\">", L"dash"},
                            Stroke{1.0f, 3, L"<a:ln w=\"12700\">", L"lgDashDot"},
                            Stroke{1.0f, 4, L"<a:ln w=\"12700\">", L"dashDot"}}) {
        std::unique_ptr<CGraphicsLine> g(Graphic({Straight(0, 0, 10, 0)}, CLayout(0, 0, 10, 1)));
        // Width and dash are set on the segment, not on the graphic, and the writer takes the a:ln
        // of the shape from there.
        g->m_vecLineObjects[0]->m_fWidth = s.width;
        g->m_vecLineObjects[0]->m_iDashType = s.dash;
        const std::wstring xml = Freeform(*g, rels);
        EXPECT_NE(xml.find(s.ln), std::wstring::npos) << s.width;
        if (s.preset)
            EXPECT_NE(xml.find(std::wstring(L"<a:prstDash val=\"") + s.preset + L"\" />"), std::wstring::npos);
        else
            EXPECT_EQ(xml.find(L"prstDash"), std::wstring::npos);
    }
    // A graphic without segments yields no shape at all, not an empty p:sp, and adds no
    // relationship.
    std::unique_ptr<CGraphicsLine> none(Graphic({}, CLayout(0, 0, 1, 1)));
    EXPECT_EQ(Freeform(*none, rels), L"");
    EXPECT_TRUE(rels.empty());
}

TEST(PptxFreeform, LinksOfAShape) {
    // Two entries are already present, so the next ids are 2 + 2 = rId4 and then 3 + 2 = rId5.
    RelationshipList rels = {{0, L"1image"}, {1, L"http://x"}};
    std::unique_ptr<CGraphicsLine> web(Graphic({Straight(0, 0, 10, 0)}, CLayout(0, 0, 10, 1)));
    web->m_link.m_iLinkType = 1;
    web->m_link.m_strLinkTarget = L"http://y";
    EXPECT_NE(Freeform(*web, rels).find(L"\"> \n\t\t\t\t\t<a:hlinkClick r:id=\"rId4\"/>\n\t\t\t\t</p:cNvPr>"),
              std::wstring::npos);
    std::unique_ptr<CGraphicsLine> page(Graphic({Straight(0, 0, 10, 0)}, CLayout(0, 0, 10, 1)));
    // Type 3 is a jump to a slide, with the page number held as text in the target. Unlike the web
    // link of type 1, it needs the ppaction attribute next to the r:id.
    page->m_link.m_iLinkType = 3;
    page->m_link.m_strLinkTarget = L"2";
    EXPECT_NE(Freeform(*page, rels).find(L"<a:hlinkClick r:id=\"rId5\" action=\"ppaction://hlinksldjump\"/>"),
              std::wstring::npos);
    // The job has three slides: a jump to page 4 would name a missing part.
    page->m_link.m_strLinkTarget = L"4";
    EXPECT_EQ(Freeform(*page, rels).find(L"hlinkClick"), std::wstring::npos);
    // Two seeded entries, the web link and the jump to page 2. The refused jump must not leave an
    // entry behind, because nothing in the XML would refer to it.
    EXPECT_EQ(rels.size(), 4u);
}

TEST(PptxPictures, PictureShapeMediaAndRelationships) {
    dvtest::ScratchDir dir;
    // The media folder has to exist before writeImage is called; the next test shows the call fail
    // without it.
    std::filesystem::create_directories(dir / "ppt/media");
    const std::wstring package = FromUtf8(dir.path().string());
    std::unique_ptr<CImage> img(Picture(CLayout(10, 20, 100, 50), RedJpeg()));
    RelationshipList rels;
    // Starts as true so that the check below proves a good write does not clear it.
    bool written = true;
    CImageWriter::ImageInputObj ids;
    // The two numbers are independent: the shape id goes into the id and name of the picture, the
    // image index into the media file name.
    ids.m_nShapeId = 2;
    ids.m_nImageIndex = 1;
    const std::wstring expected =
        L"\n\t\t\t<p:pic>\n\t\t\t\t<p:nvPicPr>\n\t\t\t\t\t<p:cNvPr id=\"2\" name=\"Picture 2\">\n\t\t\t\t\t</p:cNvPr>"
        L"\n\t\t\t\t\t<p:cNvPicPr>\n\t\t\t\t\t\t<a:picLocks noChangeAspect=\"1\" />\n\t\t\t\t\t</p:cNvPicPr>"
        L"\n\t\t\t\t\t<p:nvPr />\n\t\t\t\t</p:nvPicPr>\n\t\t\t\t<p:blipFill>\n\t\t\t\t\t<a:blip r:embed=\"rId2\" />"
        L"\n\t\t\t\t\t<a:stretch>\n\t\t\t\t\t\t<a:fillRect />\n\t\t\t\t\t</a:stretch>\n\t\t\t\t</p:blipFill>"
        L"\n\t\t\t\t<p:spPr>\n\t\t\t\t\t<a:xfrm>\n\t\t\t\t\t\t<a:off x=\"127000\" y=\"254000\" />"
        L"\n\t\t\t\t\t\t<a:ext cx=\"1270000\" cy=\"635000\" />\n\t\t\t\t\t</a:xfrm>\n\t\t\t\t\t<a:prstGeom prst=\"rect\">"
        L"\n\t\t\t\t\t\t<a:avLst />\n\t\t\t\t\t</a:prstGeom>\n\t\t\t\t</p:spPr>\n\t\t\t</p:pic>";
    EXPECT_EQ(CImageWriter::writeImage(*img, ids, rels, package, Context(), written), expected);
    EXPECT_TRUE(written);
    // The JPEG data must arrive byte for byte, without being encoded again.
    EXPECT_EQ(dvtest::ReadFile(dir / "ppt/media/1image.jpeg"), RedJpeg());
    ASSERT_EQ(rels.size(), 1u);
    // The entry has kind 0 and carries the name without its extension, although the file on disk
    // is 1image.jpeg.
    EXPECT_EQ(rels[0], std::make_pair(0ul, std::wstring(L"1image")));

    img->m_link.m_iLinkType = 1;
    img->m_link.m_strLinkTarget = L"https://a.b/c";
    ids.m_nImageIndex = 3;
    // Emptying the list restarts the ids at rId2, so the order of the two new entries can be read
    // from their numbers.
    rels.clear();
    const std::wstring linked = CImageWriter::writeImage(*img, ids, rels, package, Context(), written);
    EXPECT_NE(linked.find(L"name=\"Picture 2\">\n\t\t\t\t\t\t<a:hlinkClick r:id=\"rId2\"/>"), std::wstring::npos);
    // The link is registered before the image: it takes rId2 and the picture rId3. Swapping the
    // two would change both ids and the position of 3image in the list.
    EXPECT_NE(linked.find(L"<a:blip r:embed=\"rId3\" />"), std::wstring::npos);
    EXPECT_EQ(rels[1].second, L"3image");

    img->m_link.m_iLinkType = 3;
    img->m_link.m_strLinkTarget = L"1";
    EXPECT_NE(CImageWriter::writeImage(*img, ids, rels, package, Context(), written).find(L"ppaction://hlinksldjump"),
              std::wstring::npos);
}

TEST(PptxPictures, EmptyPictureAndUnwritableMedia) {
    dvtest::ScratchDir dir;
    std::filesystem::create_directories(dir / "ppt/media");
    std::unique_ptr<CImage> img(Picture(CLayout(0, 0, 1, 1), ""));
    // Zero bytes are not a failure: an empty file is still created, so the relationship to 1image
    // has a target, and the flag stays true.
    img->m_nDataLen = 0;
    RelationshipList rels;
    bool written = true;
    CImageWriter::ImageInputObj ids;
    ids.m_nImageIndex = 1;
    CImageWriter::writeImage(*img, ids, rels, FromUtf8(dir.path().string()), Context(), written);
    EXPECT_TRUE(written);
    EXPECT_TRUE(std::filesystem::exists(dir / "ppt/media/1image.jpeg"));
    EXPECT_EQ(std::filesystem::file_size(dir / "ppt/media/1image.jpeg"), 0u);

    // The folder named here was never created, so the file cannot be opened. The caller learns of
    // it only through the flag, as the returned XML is not checked.
    CImageWriter::writeImage(*img, ids, rels, FromUtf8((dir / "missing").string()), Context(), written);
    EXPECT_FALSE(written);
}

}  // namespace
