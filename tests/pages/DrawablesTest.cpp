/*
 * Fills the picture, graphics and table helpers by hand and compares the XML or path text they
 * produce with exact strings, so a change in attribute order, spacing or number format fails here.
 * The table tests follow one order: build a logical table, feed its cells and any border styles to
 * the table helper, then ask for the finished XML. The helper is sized for the grid at
 * construction and keeps what it was fed between calls.
 */
#include <gtest/gtest.h>

#include "PagesTestPages.h"
#include "pages/DrawableHelpers.h"

using namespace nsPagesWriter;
using namespace pagestest;

// The placed size of 320 by 240 goes to sf:size, the picture's own 640 by 480 to sf:naturalSize.
// Whole numbers are written without decimals, while 100.5 keeps its fraction.
TEST(PagesPictures, MediaElement) {
    CPagesImageHelper images;
    ImageElement picture;
    picture.x = 72;
    picture.y = 100.5f;
    picture.naturalWidth = 640;
    picture.naturalHeight = 480;
    picture.width = 320;
    picture.height = 240;
    picture.styleName = L"image-style-1";
    picture.fileName = L"picture-0.jpeg";
    picture.order = 3;
    EXPECT_EQ(images.GetImageElement(picture),
              L"<sf:media sl:order=\"3\"><sf:geometry><sf:naturalSize sfa:w=\"640\" sfa:h=\"480\"/><sf:size sfa:w=\"320\" "
              L"sfa:h=\"240\"/><sf:position sfa:x=\"72\" sfa:y=\"100.5\"/></sf:geometry><sf:style><sf:graphic-style-ref "
              L"sfa:IDREF=\"image-style-1\"/></sf:style><sf:content><sf:image-media><sf:filtered-image><sf:unfiltered>"
              L"<sf:data sf:path=\"picture-0.jpeg\" sf:displayname=\"\"/></sf:unfiltered></sf:filtered-image>"
              L"</sf:image-media></sf:content></sf:media>");
}

namespace {
UnitCellInput Styled(const std::wstring& style) {
    UnitCellInput input;
    input.cellStyle = style;
    return input;
}

// A straight segment: both control points sit on the start until a test bends it. An alpha of 0 in
// the stroke colour stands for a segment without a stroke.
CLineObject* Segment(CPoint from, CPoint to, bool stroked = true) {
    auto* segment = new CLineObject(from, from, from, to, false);
    segment->m_ptStart = from;
    segment->m_ptEnd = to;
    segment->m_ptControl1 = segment->m_ptControl2 = from;
    segment->m_bCurve = false;
    segment->m_strokeColor = CColor(0, 0, 0, stroked ? 255 : 0);
    return segment;
}
}  // namespace

TEST(PagesShapes, PathText) {
    CPagesGraphicsHelper shapes;
    CGraphicsLine rectangle;
    rectangle.m_layout = CLayout(0, 0, 10, 5);
    for (auto [from, to] : {std::pair{CPoint(0, 0), CPoint(10, 0)}, {CPoint(10, 0), CPoint(10, 5)},
                            {CPoint(10, 5), CPoint(0, 5)}, {CPoint(0, 5), CPoint(0, 0)}})
        rectangle.m_vecLineObjects.push_back(Segment(from, to));
    // Each segment starts where the last one ended, so a single M opens the outline and L steps
    // follow. It returns to its first point and is closed with Z; the open paths below get none.
    EXPECT_EQ(shapes.GetGraphicsPath(rectangle), L"M 0 0 L 10 0  L 10 5  L 0 5  L 0 0 Z M 0 5");

    CGraphicsLine curve;
    curve.m_layout = CLayout(0, 0, 8, 8);
    auto* bezier = Segment(CPoint(0, 0), CPoint(5, 6));
    bezier->m_bCurve = true;
    bezier->m_ptControl1 = CPoint(1, 2);
    bezier->m_ptControl2 = CPoint(3, 4);
    curve.m_vecLineObjects.push_back(bezier);
    curve.m_vecLineObjects.push_back(Segment(CPoint(5, 6), CPoint(7, 8)));
    // A curve writes both control points and its end after C; the straight segment goes on from 5
    // 6 without a new M.
    EXPECT_EQ(shapes.GetGraphicsPath(curve), L"M 0 0C 1 2 3 4 5 6  L 7 8 ");

    CGraphicsLine line;
    line.m_layout = CLayout(100, 200, 40, 0);
    line.m_vecLineObjects.push_back(Segment(CPoint(110, 210), CPoint(150, 210)));
    // Points are written relative to the layout's corner at 100, 200: the start becomes 110 - 100
    // = 10 and 210 - 200 = 10, the end 150 - 100 = 50.
    EXPECT_EQ(shapes.GetGraphicsPath(line), L"M 10 10 L 50 10");

    CGraphicsLine none;
    EXPECT_EQ(shapes.GetGraphicsPath(none), L"");
}

TEST(PagesShapes, WhichGraphicsBecomeShapes) {
    CPagesGraphicsHelper shapes;
    struct Case {
        bool fill;
        CColor fillColor;
        bool stroked;
        bool shape;
    };
    // Without a stroke the fill decides: pure white and the near-white 250, 250, 251 give no
    // shape, 255, 255, 250 does, and alpha 0 gives none even for a dark colour. A stroke is enough
    // by itself when there is no fill.
    const Case cases[] = {
        {true, CColor(255, 255, 255, 1), false, false}, {true, CColor(255, 255, 250, 1), false, true},
        {true, CColor(250, 250, 251, 1), false, false}, {true, CColor(10, 10, 10, 0), false, false},
        {false, CColor(10, 10, 10, 1), true, true},     {false, CColor(10, 10, 10, 1), false, false},
    };
    for (const auto& item : cases) {
        CGraphicsLine graphic;
        graphic.m_bFill = item.fill;
        graphic.m_fillColor = item.fillColor;
        graphic.m_vecLineObjects.push_back(Segment(CPoint(0, 0), CPoint(1, 1), item.stroked));
        EXPECT_EQ(shapes.IsShouldCreateGraphicObj(graphic), item.shape) << item.fillColor.b << " " << item.stroked;
    }
}

TEST(PagesTableHelper, MergedTopRowOfATwoByTwoTable) {
    std::unique_ptr<CLogicTable> table(Table({0, 20, 40}, {0, 50, 100.7f}));
    auto* top = Cell(*table, 1, 1, 1, 2);
    auto* left = Cell(*table, 2, 1, 2, 1);
    auto* right = Cell(*table, 2, 2, 2, 2);
    CPagesTableHelper helper(2, 2);
    UnitCellInput merged{L"S1", true, L"<sf:p/>", 90, 12};
    // The row counts from 0 here, unlike the cell numbers: it is the first row that shows sf:ncoc
    // below.
    helper.AddRowCocCount(0);
    helper.AnalysizeUnitCell(*top, merged);
    helper.AnalysizeUnitCell(*left, Styled(L"S2"));
    helper.AnalysizeUnitCell(*right, Styled(L"S3"));
    const std::wstring xml = helper.GetTableFlagStr(*table, 0, 65535);
    // The merged cell is written once with a column span of 2, and the grid place it covers
    // becomes an sf:s entry. The first cell of the second row carries sf:ct 255, the cell after it
    // none.
    EXPECT_NE(xml.find(L"<sf:datasource><sf:t sf:s=\"S1\" sf:col-span=\"2\" sf:w=\"90\" sf:h=\"12\" sf:ct=\"0\"><sf:ct>"
                       L"<sf:so><sf:text-body><sf:p/></sf:text-body></sf:so></sf:ct></sf:t><sf:s sf:s=\"S1\" sf:ho=\"1\"/>"
                       L"<sf:g sf:s=\"S2\" sf:ct=\"255\"/><sf:g sf:s=\"S3\"/></sf:datasource>"),
              std::wstring::npos)
        << xml;
    // The second width is the distance between its edges, 100.7 - 50 = 50.7. Here sf:nsc marks the
    // column, and further down the row, that holds the covered place.
    EXPECT_NE(xml.find(L"<sf:columns sf:count=\"2\"><sf:grid-column sf:width=\"50\" sf:nc=\"2\"/><sf:grid-column "
                       L"sf:width=\"50.7\" sf:nc=\"2\" sf:nsc=\"1\"/></sf:columns>"),
              std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:rows sf:count=\"2\"><sf:grid-row sf:height=\"20\" sf:nc=\"2\" sf:nsc=\"1\" sf:ncoc=\"1\"/>"
                       L"<sf:grid-row sf:height=\"20\" sf:nc=\"2\"/></sf:rows>"),
              std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:vertical-gridline-styles sf:array-size=\"0\"/>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:horizontal-gridline-styles sf:array-size=\"0\"/>"), std::wstring::npos);
    // A position of 0 means the XML starts with this text. The natural width loses its fraction,
    // 100 for 100.7, while sf:size keeps it. The string stops before the id's value, so the test
    // does not depend on it.
    EXPECT_EQ(xml.find(L"<sf:tabular-info sl:order=\"65535\"><sf:geometry><sf:naturalSize sfa:w=\"100\" sfa:h=\"40\"/>"
                       L"<sf:size sfa:w=\"100.7\" sfa:h=\"40\"/><sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry>"
                       L"<sf:style><sf:tabular-style-ref sfa:IDREF=\"SFTTableStyle-1\"/></sf:style><sf:tabular-model "
                       L"sf:name=\"Unnamed Table\" sf:id=\""),
              0u);
    EXPECT_NE(xml.find(L"<sf:tabular-style-ref  sfa:IDREF=\"SFTTableStyle-1\"/><sf:grid sf:ocnt=\"4\" sf:numcols=\"2\" "
                       L"sf:numrows=\"2\" sf:hiddennumcols=\"0\" sf:hiddennumrows=\"0\" sf:ncc=\"true\">"),
              std::wstring::npos);
}

TEST(PagesTableHelper, RunsCountsAndCellsOutsideTheGrid) {
    CPagesTableHelper helper(3, 3);
    EXPECT_EQ(helper.GetCTVal(1, 1), 0);
    EXPECT_EQ(helper.GetCTVal(2, 1), 254);
    EXPECT_EQ(helper.GetCTVal(2, 2), CPagesTableHelper::kNoCellCount);
    // The first number is the cell along the line, from 1; the second is the gridline, from 0.
    // Three columns have gridlines 0 to 3.
    for (int row = 1; row <= 3; ++row) helper.SetCellBorderVerLineStyleInVec(row, 0, L"L");
    helper.SetCellBorderVerLineStyleInVec(1, 9, L"far");  // outside the gridlines: ignored
    helper.SetCellBorderHorLineStyleInVec(2, 3, L"B");
    std::unique_ptr<CLogicTable> table(Table({0, 10, 20, 30}, {0, 10, 20, 30}));
    // One cell ends at row and column 4 of a grid of 3, the other ends before it starts. Both are
    // dropped whole, not cut to fit, which leaves the datasource empty.
    auto* outside = Cell(*table, 3, 3, 4, 4);
    auto* backwards = Cell(*table, 2, 2, 1, 1);
    helper.AnalysizeUnitCell(*outside, Styled(L"X"));
    helper.AnalysizeUnitCell(*backwards, Styled(L"Y"));
    const std::wstring xml = helper.GetTableFlagStr(*table, 4, 65535);
    // Row n spans index n - 1 to n, and equal neighbours stay separate: three rows with style L
    // give a count of 3, not one reference from 0 to 3.
    EXPECT_NE(xml.find(L"<sf:vertical-gridline-styles sf:array-size=\"1\"><sf:style-run sf:gridline-index=\"0\" "
                       L"sf:count=\"3\"><sf:vector-style-ref sfa:IDREF=\"L\" sf:start-index=\"0\" sf:stop-index=\"1\"/>"
                       L"<sf:vector-style-ref sfa:IDREF=\"L\" sf:start-index=\"1\" sf:stop-index=\"2\"/>"
                       L"<sf:vector-style-ref sfa:IDREF=\"L\" sf:start-index=\"2\" sf:stop-index=\"3\"/></sf:style-run>"
                       L"</sf:vertical-gridline-styles>"),
              std::wstring::npos)
        << xml;
    EXPECT_NE(xml.find(L"<sf:horizontal-gridline-styles sf:array-size=\"1\"><sf:style-run sf:gridline-index=\"3\" "
                       L"sf:count=\"1\"><sf:vector-style-ref sfa:IDREF=\"B\" sf:start-index=\"1\" sf:stop-index=\"2\"/>"),
              std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:datasource></sf:datasource>"), std::wstring::npos);
    // The order is the sum of the last two arguments, 4 + 65535 = 65539.
    EXPECT_NE(xml.find(L"sl:order=\"65539\""), std::wstring::npos);
    EXPECT_NE(xml.find(L"sf:ocnt=\"9\""), std::wstring::npos);
}

TEST(PagesTableHelper, UncoveredGridCellsGetAnEmptyCell) {
    std::unique_ptr<CLogicTable> table(Table({0, 10, 20}, {0, 10, 20}));
    CPagesTableHelper helper(2, 2);
    helper.AnalysizeUnitCell(*Cell(*table, 1, 1, 1, 1), Styled(L"A"));
    helper.AnalysizeUnitCell(*Cell(*table, 2, 2, 2, 2), Styled(L"D"));
    ASSERT_TRUE(helper.HasUncoveredCells());
    // The two diagonal cells leave 1, 2 and 2, 1 open. Filling has to come before the XML is asked
    // for; the gaps then stand in row order between A and D.
    helper.FillUncoveredCells(L"gap");
    EXPECT_FALSE(helper.HasUncoveredCells());
    EXPECT_NE(helper.GetTableFlagStr(*table, 0, 0).find(L"<sf:datasource><sf:g sf:s=\"A\" sf:ct=\"0\"/><sf:g sf:s=\"gap\"/>"
                                                        L"<sf:g sf:s=\"gap\" sf:ct=\"255\"/><sf:g sf:s=\"D\"/></sf:datasource>"),
              std::wstring::npos);
}
