// Tables: the grid, merged cells, cell text, borders and cell styles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>

#include "KeynoteTestPages.h"
#include "keynote/KeynoteWriter.h"

using namespace nsKeynoteWriter;
using namespace keynotetest;

namespace {

// Checks the XML that the keynote writer produces for tables: grid counts, merged cells, geometry,
// cell text, borders and fills. Each test builds a logical table from row edges, column edges and
// cells, passes it through Write, and searches the returned markup or the slide's collected styles
// for exact fragments. The writer keeps its styles and its table, cell and stroke numbers from one
// table to the next on a slide. Tests that check numbering across tables therefore share one
// fixture, while tests that need a style to be absent, or numbering to start again, create a fresh
// one.
struct SlideFixture {
    CKeynoteWriter writer;
    SlideFixture() { writer.BeginSlide(1, StubWidth); }
    // Takes ownership of the table, so callers pass the raw pointer and must not use or delete it
    // afterwards. The length of the drawables is noted before the call and the text is cut there,
    // so the result holds just this table's markup. It is empty when the writer adds nothing.
    std::wstring Write(CLogicTable* table) {
        std::unique_ptr<CLogicTable> owned(table);
        size_t before = writer.drawables().size();
        writer.GetLogicTable(*owned);
        return writer.drawables().substr(before);
    }
};

// A side the table's default draws: black, width 1, solid; alpha 1 on the left only.
void DefaultSides(CLogicUnitCell* cell) {
    auto& sides = cell->m_attributes;
    // The left colour alone is assigned; the other three keep what the cell was built with, and
    // the border tests rely on that.
    sides.m_leftColor = CColor(0, 0, 0, 1);
    sides.m_fLeftWidth = sides.m_fRightWidth = sides.m_fTopWidth = sides.m_fBottomWidth = 1;
}

// Gives the four sides one colour and width 0.5. This differs from the width 1 of the default
// sides, so the writer has to create border styles for them.
void RuledSides(CLogicUnitCell* cell, CColor color = CColor(0, 0, 0, 255)) {
    auto& sides = cell->m_attributes;
    sides.m_leftColor = sides.m_rightColor = sides.m_topColor = sides.m_bottomColor = color;
    sides.m_fLeftWidth = sides.m_fRightWidth = sides.m_fTopWidth = sides.m_fBottomWidth = 0.5f;
}

// Returns the datasource element from its opening tag up to, but without, its closing tag, so
// expected strings leave that tag out. The element must be present: without it the start is npos
// and substr throws.
std::wstring Datasource(const std::wstring& table) {
    size_t from = table.find(L"<sf:datasource");
    size_t to = table.find(L"</sf:datasource>");
    return table.substr(from, to - from);
}

}  // namespace

TEST(KeynoteTables, RowAndColumnCounts) {
    SlideFixture slide;
    // Row edges come first, then column edges: 0 and 20 bound one row 20 high, and four edges
    // bound three columns 10 wide. A cell is given as first row, first column, last row, last
    // column, counted from 1.
    std::wstring one = slide.Write(Table({0, 20}, {0, 10, 20, 30}, {Cell(1, 1, 1, 1), Cell(1, 2, 1, 2), Cell(1, 3, 1, 3)}));
    EXPECT_NE(one.find(L"sf:numcols=\"3\" sf:numrows=\"1\""), std::wstring::npos);
    // On a column sf:nc is the number of columns, 3, and on a row the number of rows, 1. A square
    // table could not tell the two apart.
    EXPECT_EQ(Count(one, L"<sf:grid-column sf:width=\"10\" sf:preferred-width=\"10\" sf:fitting-width=\"0\" sf:nc=\"3\"/>"), 3u);
    EXPECT_NE(one.find(L"<sf:grid-row sf:height=\"20\" sf:fitting-height=\"20\" sf:nc=\"1\"/>"), std::wstring::npos);
    // Of the three cells in the row, just the first carries sf:ct.
    EXPECT_EQ(Count(one, L"sf:ct="), 1u);
    EXPECT_NE(one.find(L"<sf:g sf:s=\"table-cell-style-0-0\" sf:ct=\"0\"/>"), std::wstring::npos);

    std::wstring two = slide.Write(Table({0, 20, 40}, {0, 10, 20, 30},
                                     {Cell(1, 1, 1, 1), Cell(1, 2, 1, 2), Cell(1, 3, 1, 3), Cell(2, 1, 2, 1), Cell(2, 2, 2, 2),
                                      Cell(2, 3, 2, 3)}));
    // The second table on the slide has number 1, and the cell that opens its second row is number
    // 3 counted from 0. Its sf:ct is 254, or 256 - 2, with three columns; the two-column merged
    // table below expects 255.
    EXPECT_NE(two.find(L"<sf:g sf:s=\"table-cell-style-1-3\" sf:ct=\"254\"/>"), std::wstring::npos);
}

TEST(KeynoteTables, MergedCellCoversItsPositions) {
    SlideFixture slide;
    std::wstring table = slide.Write(Table({0, 10, 20}, {0, 30, 60}, {Cell(1, 1, 2, 2)}));
    // Positions are written row by row. The top left one carries the spans, and the three it
    // covers become sf:s elements with the same style: sf:ho marks a position right of the origin,
    // sf:vo one below it, and the diagonal one has both.
    EXPECT_EQ(Datasource(table), L"<sf:datasource sfa:ID=\"sf:datasource-0\">"
                             L"<sf:g sf:s=\"table-cell-style-0-0\" sf:row-span=\"2\" sf:col-span=\"2\" sf:ct=\"0\"/>"
                             L"<sf:s sf:s=\"table-cell-style-0-0\" sf:ho=\"1\"/>"
                             L"<sf:s sf:s=\"table-cell-style-0-0\" sf:vo=\"1\" sf:ct=\"255\"/>"
                             L"<sf:s sf:s=\"table-cell-style-0-0\" sf:vo=\"1\" sf:ho=\"1\"/>");
    // Here sf:nsc matches the number of covered positions in the column: one in the first, which
    // also holds the cell itself, and two in the second. The rows below follow the same count.
    EXPECT_NE(table.find(L"<sf:grid-column sf:width=\"30\" sf:preferred-width=\"30\" sf:fitting-width=\"0\" sf:nc=\"2\" sf:nsc=\"1\"/>"
                     L"<sf:grid-column sf:width=\"30\" sf:preferred-width=\"30\" sf:fitting-width=\"0\" sf:nc=\"2\" sf:nsc=\"2\"/>"),
              std::wstring::npos);
    EXPECT_NE(table.find(L"<sf:grid-row sf:height=\"10\" sf:fitting-height=\"10\" sf:nc=\"2\" sf:nsc=\"1\"/>"
                     L"<sf:grid-row sf:height=\"10\" sf:fitting-height=\"10\" sf:nc=\"2\" sf:nsc=\"2\"/>"),
              std::wstring::npos);
}

TEST(KeynoteTables, UncoveredPositionsGeometryAndNumbering) {
    SlideFixture slide;
    CLogicTable* narrow = Table({5, 15}, {10.9f, 20.9f, 30.9f}, {Cell(1, 1, 1, 1)});
    // A layout width of 3 is less than the 20 between the outer column edges. The size written is
    // still 20, so a narrow layout must not shrink the table below its grid.
    narrow->m_layout.siz.sx = 3;
    std::wstring first = slide.Write(narrow);
    EXPECT_EQ(Count(Datasource(first), L"sf:s=\""), 1u);  // position (1, 2) has no element
    // The left edge 10.9 is written as 10: coordinates are cut to whole numbers, not rounded.
    EXPECT_NE(first.find(L"<sf:naturalSize sfa:w=\"20\" sfa:h=\"10\"/><sf:size sfa:w=\"20\" sfa:h=\"10\"/>"
                         L"<sf:position sfa:x=\"10\" sfa:y=\"5\"/>"),
              std::wstring::npos);
    EXPECT_NE(first.find(L"sfa:ID=\"sf:tabular-model-7\""), std::wstring::npos);
    // The two spaces after the element name are part of the expected text; the reference inside
    // sf:style has one.
    EXPECT_NE(first.find(L"<sf:tabular-style-ref  sfa:IDREF=\"SFTTableStyle-0-15\"/>"), std::wstring::npos);
    EXPECT_NE(first.find(L"<sf:style><sf:tabular-style-ref sfa:IDREF=\"SFTTableStyle-0-15\"/></sf:style>"), std::wstring::npos);
    // Counted before the second table is written, so that the checks below can tell defaults
    // written once by the first table from defaults added later.
    const size_t defaults = Count(slide.writer.slideStyles(), L"sfa:ID=\"SFTTableStyle-0-15\"");

    std::wstring second = slide.Write(Table({0, 10}, {0, 10}, {Cell(1, 1, 1, 1)}));
    EXPECT_NE(second.find(L"sfa:ID=\"sf:tabular-model-8\""), std::wstring::npos);
    EXPECT_NE(second.find(L"sfa:ID=\"sf:tabular-info-1\""), std::wstring::npos);
    EXPECT_EQ(defaults, 1u);
    EXPECT_EQ(Count(slide.writer.slideStyles(), L"sfa:ID=\"SFTTableStyle-0-15\""), 1u);  // no second set of defaults
    std::wregex id(L"sf:id=\"([0-9A-F]{32})\"");
    std::wsmatch firstId, secondId;
    // The match results point into first and second, so both strings must stay alive and unchanged
    // until the ids are compared. ASSERT stops the test before an empty match is read.
    ASSERT_TRUE(std::regex_search(first, firstId, id));
    ASSERT_TRUE(std::regex_search(second, secondId, id));
    EXPECT_NE(firstId[1].str(), secondId[1].str());
}

TEST(KeynoteTables, GeometryOutsideTheIntRangeIsClampedNotWrapped) {
    SlideFixture slide;
    CLogicTable* far = Table({0, 10}, {0, 10}, {Cell(1, 1, 1, 1)});
    // The arguments are x, y, width and height. Converting a float beyond the int range, or one
    // that is not a number, is undefined in C++, so the writer has to handle these values before
    // the cast. The height comes out clamped although the row edges span just 10.
    far->m_layout = CLayout(1e10f, -1e10f, std::nanf(""), 1e10f);
    std::wstring table = slide.Write(far);
    // A width that is not a number is written as 0, never as INT_MIN.
    EXPECT_NE(table.find(L"<sf:naturalSize sfa:w=\"0\" sfa:h=\"2147483647\"/><sf:size sfa:w=\"0\" "
                         L"sfa:h=\"2147483647\"/><sf:position sfa:x=\"2147483647\" sfa:y=\"-2147483648\"/>"),
              std::wstring::npos)
        << std::string(table.begin(), table.end()).substr(0, 400);
}

TEST(KeynoteTables, CellTextIsParagraphs) {
    SlideFixture slide;
    // The lines are 10 high and start at 2, 12 and 22, so they touch. The one gap is the 2 points
    // between the cell's top at 0 and the first line.
    CTextLine* text = Container(CTextBase::emBlock,
                                {Line({Word(L"one", 2)}, CLayout(2, 2, 15, 10)), Line({Word(L"two", 2)}, CLayout(2, 12, 15, 10)),
                                 Line({Word(L"three", 2)}, CLayout(2, 22, 25, 10))},
                                CLayout(2, 2, 25, 30));
    std::wstring table = slide.Write(Table({0, 40}, {0, 40}, {Cell(1, 1, 1, 1, text)}));
    EXPECT_EQ(Count(table, L"<sf:p sf:style=\"paragraph-new-style-33-page-0\">"), 3u);
    EXPECT_EQ(Count(table, L"<sf:br/></sf:p>"), 2u + 1u);  // two line ends and the 2-pt gap at the top
    // The width and height are those of the text, 25 by 30, not those of the 40 by 40 cell. A cell
    // with text is an sf:t element, where an empty one is sf:g.
    EXPECT_NE(table.find(L"<sf:t sf:s=\"table-cell-style-0-0\" sf:w=\"25\" sf:h=\"30\" sf:ct=\"0\"><sf:ct><sf:so><sf:text-body>"),
              std::wstring::npos);
    EXPECT_NE(table.find(L"sf:ncoc=\"1\""), std::wstring::npos);
    EXPECT_NE(slide.writer.slideStyles().find(L"sf:parent-ident=\"tabular-default-body-cell-paragraph-style-id\" "
                                          L"sfa:ID=\"paragraph-new-style-33-page-0\""),
              std::wstring::npos);
}

TEST(KeynoteTables, TablesOutsideTheGrid) {
    SlideFixture slide;
    // One edge on an axis bounds no column or row, so nothing at all is written, with or without
    // cells.
    EXPECT_EQ(slide.Write(Table({0, 10}, {0}, {Cell(1, 1, 1, 1)})), L"");
    EXPECT_EQ(slide.Write(Table({0}, {0, 10}, {})), L"");
    // The cell in row 5 lies outside the two rows and is dropped, but it still uses up its number:
    // the cells are numbered by their place in the list, so the third one is 2, not 1.
    std::wstring table = slide.Write(Table({0, 10, 20}, {0, 10}, {Cell(1, 1, 1, 1), Cell(5, 1, 5, 1), Cell(2, 1, 2, 1)}));
    EXPECT_NE(table.find(L"table-cell-style-0-0"), std::wstring::npos);
    EXPECT_EQ(table.find(L"table-cell-style-0-1"), std::wstring::npos);
    EXPECT_NE(table.find(L"table-cell-style-0-2"), std::wstring::npos);
}

TEST(KeynoteBorders, SidesWithoutRulesAndDefaults) {
    SlideFixture slide;
    CLogicUnitCell* bare = Cell(1, 1, 1, 1);  // all zero: every side gets its own style
    slide.Write(Table({0, 10}, {0, 10}, {bare}));
    const std::wstring& styles = slide.writer.slideStyles();
    // A side of width 0 still gets a style, with an empty pattern and alpha 0, because leaving it
    // out would let the table's default rule show.
    EXPECT_NE(styles.find(L"<sf:vector-style sf:parent-ident=\"tabular-default-border-vector-style-id\" "
                          L"sfa:ID=\"table-border-ver-left-0-0\"><sf:property-map><sf:SFTStrokeProperty>"
                          L"<sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"0\" sf:cap=\"butt\" "
                          L"sf:join=\"miter\"><sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  "
                          L"sfa:a=\"0\"/><sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"empty\">"
                          L"<sf:pattern/></sf:pattern></sf:stroke></sf:SFTStrokeProperty></sf:property-map></sf:vector-style>"),
              std::wstring::npos);
    for (const wchar_t* side : {L"ver-right-0-0", L"hor-top-0-0", L"hor-bottom-0-0"})
        EXPECT_NE(styles.find(side), std::wstring::npos) << side;

    // Default sides: the left one with alpha 1, the others with alpha 0.
    SlideFixture second;
    CLogicUnitCell* plain = Cell(1, 1, 1, 1);
    DefaultSides(plain);
    std::wstring table = second.Write(Table({0, 10}, {0, 10}, {plain}));
    // Sides equal to the defaults need no style, yet the gridline lists are still written, with
    // size 0.
    EXPECT_EQ(second.writer.slideStyles().find(L"table-border-"), std::wstring::npos);
    EXPECT_NE(table.find(L"<sf:vertical-gridline-styles sf:array-size=\"0\"/>"), std::wstring::npos);
    EXPECT_NE(table.find(L"<sf:horizontal-gridline-styles sf:array-size=\"0\"/>"), std::wstring::npos);

    SlideFixture third;
    CLogicUnitCell* swapped = Cell(1, 1, 1, 1);
    DefaultSides(swapped);
    // Exchanging the alphas makes the left and right sides differ from the default while top and
    // bottom still match. Alpha thus takes part in the comparison, and each side is judged on its
    // own.
    swapped->m_attributes.m_leftColor.a = 0;
    swapped->m_attributes.m_rightColor.a = 1;
    third.Write(Table({0, 10}, {0, 10}, {swapped}));
    EXPECT_NE(third.writer.slideStyles().find(L"table-border-ver-left-0-0"), std::wstring::npos);
    EXPECT_NE(third.writer.slideStyles().find(L"table-border-ver-right-0-0"), std::wstring::npos);
    EXPECT_EQ(third.writer.slideStyles().find(L"table-border-hor-"), std::wstring::npos);
}

TEST(KeynoteBorders, FirstCellClaimsSharedGridlines) {
    SlideFixture slide;
    // Spans both columns of row 1, so its bottom side lies on the same gridline as the tops of the
    // two cells below.
    CLogicUnitCell* wide = Cell(1, 1, 1, 2);
    CLogicUnitCell* below = Cell(2, 1, 2, 1);
    CLogicUnitCell* beside = Cell(2, 2, 2, 2);
    RuledSides(wide);
    RuledSides(below);
    RuledSides(beside);
    std::wstring table = slide.Write(Table({0, 10, 20}, {0, 10, 20}, {wide, below, beside}));
    const std::wstring& styles = slide.writer.slideStyles();
    EXPECT_NE(styles.find(L"table-border-hor-bottom-0-0"), std::wstring::npos);
    EXPECT_EQ(styles.find(L"table-border-hor-top-0-1"), std::wstring::npos);
    // Gridline 1 runs between rows 1 and 2. The merged side is split into one reference per
    // column, 0 to 1 and 1 to 2, and both name the style of the first cell in the list.
    EXPECT_NE(table.find(L"<sf:style-run sf:gridline-index=\"1\" sf:count=\"2\"><sf:vector-style-ref "
                     L"sfa:IDREF=\"table-border-hor-bottom-0-0\" sf:start-index=\"0\" sf:stop-index=\"1\"/>"
                     L"<sf:vector-style-ref sfa:IDREF=\"table-border-hor-bottom-0-0\" sf:start-index=\"1\" "
                     L"sf:stop-index=\"2\"/></sf:style-run>"),
              std::wstring::npos);
}

TEST(KeynoteBorders, MergedRightSideAndColours) {
    SlideFixture slide;
    CLogicUnitCell* tall = Cell(1, 1, 3, 1);
    DefaultSides(tall);
    tall->m_attributes.m_rightColor = CColor(200, 200, 200, 255);
    tall->m_attributes.m_fRightWidth = 2;
    tall->m_attributes.m_fillColor = CColor(10, 0, 0, 255);
    CLogicUnitCell* white = Cell(1, 2, 1, 2);
    DefaultSides(white);
    white->m_attributes.m_fillColor = CColor(255, 255, 255, 255);
    // No fill is assigned here; the cell's initial fill must end up as the same null fill as
    // opaque white.
    CLogicUnitCell* black = Cell(2, 2, 2, 2);
    DefaultSides(black);
    CLogicUnitCell* kept = Cell(3, 2, 3, 2);
    DefaultSides(kept);
    // 179 / 255 gives the 0.701961 expected below: this tinted colour is written as it is, unlike
    // the light grey of the right side, which turns black.
    kept->m_attributes.m_bottomColor = CColor(179, 255, 255, 255);
    std::wstring table = slide.Write(Table({0, 10, 20, 30}, {0, 10, 20}, {tall, white, black, kept}));
    // The tall cell's right side covers three rows, hence three references on gridline 1. The
    // cells to its right have default left sides on that line and come later in the list, so they
    // do not replace it.
    EXPECT_NE(table.find(L"<sf:style-run sf:gridline-index=\"1\" sf:count=\"3\">"
                     L"<sf:vector-style-ref sfa:IDREF=\"table-border-ver-right-0-0\" sf:start-index=\"0\" sf:stop-index=\"1\"/>"
                     L"<sf:vector-style-ref sfa:IDREF=\"table-border-ver-right-0-0\" sf:start-index=\"1\" sf:stop-index=\"2\"/>"
                     L"<sf:vector-style-ref sfa:IDREF=\"table-border-ver-right-0-0\" sf:start-index=\"2\" sf:stop-index=\"3\"/>"
                     L"</sf:style-run>"),
              std::wstring::npos);
    const std::wstring& styles = slide.writer.slideStyles();
    // A light grey border is opaque black and solid; the first stroke of a slide without shapes is 225.
    EXPECT_NE(styles.find(L"sfa:ID=\"table-border-ver-right-0-0\"><sf:property-map><sf:SFTStrokeProperty>"
                          L"<sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"2\" sf:cap=\"butt\" "
                          L"sf:join=\"miter\"><sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\"/>"
                          L"<sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"solid\">"),
              std::wstring::npos);
    EXPECT_NE(styles.find(L"sfa:r=\"0.701961\" sfa:g=\"1\" sfa:b=\"1\"  sfa:a=\"1\""), std::wstring::npos);
    // The red component is 10 / 255 = 0.0392157, so a fill other than white is kept as a colour.
    EXPECT_NE(styles.find(L"sfa:ID=\"table-cell-style-0-0\"><sf:property-map><sf:fill><sf:color "
                          L"xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.0392157\" sfa:g=\"0\" sfa:b=\"0\"  "
                          L"sfa:a=\"1\"/></sf:fill><sf:SFTCellStylePropertyLayoutStyle><sf:layoutstyle-ref "
                          L"sfa:IDREF=\"SFWPLayoutStyle-tabel-cell-page-0\"/></sf:SFTCellStylePropertyLayoutStyle>"
                          L"<sf:SFTCellTextWrapProperty><sf:number sfa:number=\"0\" sfa:type=\"c\"/>"
                          L"</sf:SFTCellTextWrapProperty></sf:property-map></sf:cell-style>"),
              std::wstring::npos);
    for (const wchar_t* cell : {L"table-cell-style-0-1", L"table-cell-style-0-2"})
        EXPECT_NE(styles.find(std::wstring(L"sfa:ID=\"") + cell + L"\"><sf:property-map><sf:fill><sf:null/></sf:fill>"),
                  std::wstring::npos)
            << cell;
}
