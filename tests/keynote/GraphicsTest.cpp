// Pictures and painted shapes.
#include <gtest/gtest.h>

#include <memory>

#include "KeynoteTestPages.h"
#include "keynote/KeynoteGraphics.h"
#include "keynote/KeynoteStyleSheetHelper.h"

using namespace nsKeynoteWriter;
using namespace keynotetest;

namespace {

// Both control points sit on the ends, so a segment later marked as a curve still has defined
// control points. The default stroke has alpha 0, which leaves the outline invisible unless a test
// sets it.
CLineObject* Segment(CPoint from, CPoint to, CColor stroke = CColor(0, 0, 0, 0)) {
    auto* segment = new CLineObject();
    segment->m_ptStart = from;
    segment->m_ptEnd = to;
    segment->m_ptControl1 = from;
    segment->m_ptControl2 = to;
    segment->m_strokeColor = stroke;
    return segment;
}

// The box is given by hand and not worked out from the segments. It matters for paths, because
// their coordinates are written relative to the box's position.
std::unique_ptr<CGraphicsLine> Graphic(std::vector<CLineObject*> segments, CLayout box = CLayout(0, 0, 10, 5)) {
    auto graphic = std::make_unique<CGraphicsLine>();
    graphic->m_vecLineObjects = segments;
    graphic->m_layout = box;
    return graphic;
}

}  // namespace

// The strokes here have alpha 0, so the fill alone decides at first. The first two cases differ by
// one step of blue: 250, 250, 251 makes no shape, while 250, 250, 250 still does.
TEST(KeynoteShapes, WhichGraphicsBecomeShapes) {
    CKeynoteGraphicsHelper graphics;
    auto nearWhite = Graphic({Segment({0, 0}, {10, 0})});
    nearWhite->m_bFill = true;
    nearWhite->m_fillColor = CColor(250, 250, 251, 255);
    EXPECT_FALSE(graphics.IsShouldCreateGraphicObj(*nearWhite));
    auto white = Graphic({Segment({0, 0}, {10, 0})});
    white->m_bFill = true;
    white->m_fillColor = CColor(250, 250, 250, 255);
    EXPECT_TRUE(graphics.IsShouldCreateGraphicObj(*white));
    CKeynoteStyleSheetHelepr styles;
    CKeynoteStyleSheetHelepr::GraphicStyle style;
    style.filled = true;
    style.fillRed = style.fillGreen = style.fillBlue = 250;
    std::wstring ident;
    // The same 250 grey that passes the check above is written as a null fill, so such a graphic
    // becomes a shape without paint. The first style asked of a fresh helper gets number 0 in its
    // ident.
    EXPECT_NE(styles.GetGraphicsStyle(style, ident).find(L"<sf:fill><sf:null/></sf:fill>"), std::wstring::npos);
    EXPECT_EQ(ident, L"shape-style-0");

    auto transparent = Graphic({Segment({0, 0}, {10, 0})});
    transparent->m_bFill = true;
    // The colour is a strong red, but alpha 0 makes it count as no fill. Raising the stroke's
    // alpha to 255 is then enough to make a shape, and a graphic with no segments never makes one.
    transparent->m_fillColor = CColor(255, 0, 0, 0);
    EXPECT_FALSE(graphics.IsShouldCreateGraphicObj(*transparent));
    transparent->m_vecLineObjects[0]->m_strokeColor.a = 255;
    EXPECT_TRUE(graphics.IsShouldCreateGraphicObj(*transparent));
    EXPECT_FALSE(graphics.IsShouldCreateGraphicObj(*Graphic({})));
}

TEST(KeynoteShapes, PathStrings) {
    CKeynoteGraphicsHelper graphics;
    auto box = Graphic({Segment({100, 200}, {110, 200}), Segment({110, 200}, {110, 205}), Segment({110, 205}, {100, 205}),
                        Segment({100, 205}, {100, 200})},
                       CLayout(100, 200, 10, 5));
    // The box position (100, 200) is taken off each point, so (110, 205) becomes 10 5. The outline
    // ends where it began, which brings the Z. The double spaces belong to the expected text, as
    // the comparison is exact.
    EXPECT_EQ(graphics.GetGraphicsPath(*box), L"M 0 0 L 10 0  L 10 5  L 0 5  L 0 0 Z M 0 5");

    // A curve is written as C with two control points and the end point, and the straight segment
    // after it as L. The last point (4, 4) is not the start (0, 0), so no Z follows.
    auto curved = Graphic({Segment({0, 0}, {4, 0}), Segment({4, 0}, {4, 4})});
    curved->m_vecLineObjects[0]->m_bCurve = true;
    curved->m_vecLineObjects[0]->m_ptControl1 = {2, 0};
    curved->m_vecLineObjects[0]->m_ptControl2 = {3, 1};
    EXPECT_EQ(graphics.GetGraphicsPath(*curved), L"M 0 0C 2 0 3 1 4 0  L 4 4 ");

    // A lone segment whose ends coincide starts its path at 0 0 and runs to the point, here 3 4. A
    // lone segment with length starts at its own first point, as the next case shows with 1 1.
    auto dot = Graphic({Segment({3, 4}, {3, 4})});
    EXPECT_EQ(graphics.GetGraphicsPath(*dot), L"M 0 0 L 3 4");
    auto line = Graphic({Segment({1, 1}, {9, 1})});
    EXPECT_EQ(graphics.GetGraphicsPath(*line), L"M 1 1 L 9 1");
    // The control points are the ones Segment put on the ends, so they come out as 0 0 and 4 4.
    auto one = Graphic({Segment({0, 0}, {4, 4})});
    one->m_vecLineObjects[0]->m_bCurve = true;
    EXPECT_EQ(graphics.GetGraphicsPath(*one), L"M 0 0 C 0 0 4 4 4 4 ");
}

// The rows cover dash types 2, 1, 0 and 4. Type 2 takes a round cap and a tiny dash of about
// 0.001, type 1 dashes of 2, which equals the stroke width set below. The third row's light colour
// is written as a white of 0, while red 179 in the last row is kept per channel: 179 / 255 =
// 0.701961.
TEST(KeynoteShapes, StrokeStyles) {
    struct Case {
        float red, green, blue;
        int dash;
        const wchar_t* cap;
        const wchar_t* pattern;
        const wchar_t* color;
    } cases[] = {
        {0, 0, 0, 2, L"round", L"sf:type=\"pattern\"><sf:pattern><sf:element sf:val=\"0.0010000000474974513\"/><sf:element sf:val=\"2\"/>",
         L"sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\""},
        {0, 0, 0, 1, L"butt", L"sf:type=\"pattern\"><sf:pattern><sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/>", L"sfa:r=\"0\""},
        {200, 190, 185, 0, L"butt", L"sf:type=\"empty\"><sf:pattern/>",
         L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\"/>"},
        {179, 255, 255, 4, L"butt", L"sf:type=\"solid\"><sf:pattern/>", L"sfa:r=\"0.701961\" sfa:g=\"1\" sfa:b=\"1\""},
    };
    for (const Case& item : cases) {
        CKeynoteStyleSheetHelepr styles;
        CKeynoteStyleSheetHelepr::GraphicStyle style;
        style.strokeWidth = 2;
        style.strokeRed = item.red;
        style.strokeGreen = item.green;
        style.strokeBlue = item.blue;
        style.dashType = item.dash;
        style.stroked = true;
        std::wstring ident;
        std::wstring xml = styles.GetGraphicsStyle(style, ident);
        EXPECT_NE(xml.find(std::wstring(L"<sf:stroke><sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" "
                                        L"sf:width=\"2\" sf:cap=\"") + item.cap + L"\" sf:join=\"miter\"><sf:pattern "
                                        L"sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" " + item.pattern),
                  std::wstring::npos)
            << item.red << " " << item.dash;
        EXPECT_NE(xml.find(item.color), std::wstring::npos) << item.red;
        // The closing tags follow one another directly, so this also proves that no other property
        // is written after the stroke.
        EXPECT_NE(xml.find(L"</sf:stroke></sf:stroke></sf:property-map></sf:graphic-style>"), std::wstring::npos);
    }
}

// The two numbers go to different ids: elementId 22 appears in the geometry alone, pictureNum 1 in
// the media ids. The natural size 160 by 100 is written twice, in the geometry and in the
// unfiltered image, while the placed size 80 by 50 is written once.
TEST(KeynotePictures, PictureElement) {
    CKeynoteImageHelper images;
    PictureElement picture;
    picture.x = 10;
    picture.y = 20.5f;
    picture.naturalWidth = 160;
    picture.naturalHeight = 100;
    picture.width = 80;
    picture.height = 50;
    picture.styleIdent = L"SFDGraphicStyle-0-image";
    picture.fileName = L"picture-1.jpeg";
    picture.pictureNum = 1;
    picture.elementId = 22;
    EXPECT_EQ(images.GetImageElement(picture),
              L"<sf:media sfa:ID=\"sf:media-1\"><sf:geometry sfa:ID=\"sf:geometry-22\"><sf:naturalSize sfa:w=\"160\" "
              L"sfa:h=\"100\"/><sf:size sfa:w=\"80\" sfa:h=\"50\"/><sf:position sfa:x=\"10\" sfa:y=\"20.5\"/></sf:geometry>"
              L"<sf:style><sf:graphic-style-ref sfa:IDREF=\"SFDGraphicStyle-0-image\"/></sf:style><sf:content>"
              L"<sf:image-media sfa:ID=\"sf:image-media-1\"><sf:filtered-image sfa:ID=\"sf:filtered-image-1\">"
              L"<sf:unfiltered sfa:ID=\"sf:unfiltered-1\"><sf:size sfa:w=\"160\" sfa:h=\"100\"/><sf:data "
              L"sfa:ID=\"sf:data-1\" sf:path=\"picture-1.jpeg\" sf:displayname=\"picture-1.jpeg\"/></sf:unfiltered>"
              L"</sf:filtered-image></sf:image-media></sf:content></sf:media>");
    CKeynoteStyleSheetHelepr styles;
    EXPECT_EQ(styles.GetImageStyle(3),
              L"<sf:graphic-style sf:parent-ident=\"imageStyleID\" sfa:ID=\"SFDGraphicStyle-3-image\"><sf:property-map/>"
              L"</sf:graphic-style>");
}
