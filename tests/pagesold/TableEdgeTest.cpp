// The table writer's edge cases: borders claimed by segment, plain sides,
// vector and cell styles, spans, data-source elements, numbering and
// geometry, each checked on the XML one small table gives.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "OldPagesTestPages.h"
#include "pagesold/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriterOld;
using namespace oldpagestest;
namespace fs = std::filesystem;

namespace {

// Matches don't overlap, since each search resumes behind the last hit. The needle must not be
// empty: the position would then never move on and the loop would not end.
size_t Count(const std::wstring& hay, const std::wstring& needle) {
    size_t found = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, at + needle.size())) ++found;
    return found;
}

// Rows and columns count from 1 and both ends are included, so {1, 1, 2, 2} is a merged block of
// four positions.
struct Cell {
    int r1, c1, r2, c2;
    const wchar_t* text = nullptr;  // one word, or no content
    std::function<void(CUnitCellAttributes&)> style = nullptr;
};

// Rows every 20 points from 100, columns every 100 from 72 (or the given edges).
CLogicTable* MakeTable(int rows, int columns, const std::vector<Cell>& cells, std::vector<float> columnEdges = {}) {
    auto* table = new CLogicTable;
    for (int r = 0; r <= rows; ++r) table->m_vecRowPos.push_back(100.0f + 20.0f * float(r));
    // Given edges replace the even ones, and columns then has no effect, so the caller must pass
    // one edge more than the columns it has in mind.
    if (columnEdges.empty())
        for (int c = 0; c <= columns; ++c) columnEdges.push_back(72.0f + 100.0f * float(c));
    table->m_vecColPos = columnEdges;
    table->m_layout = CLayout(columnEdges.front(), 100, columnEdges.back() - columnEdges.front(), 20.0f * float(rows));
    for (const Cell& spec : cells) {
        auto* cell = new CLogicUnitCell;
        cell->m_startUnitCell = CBaseUnitCellNum(spec.r1, spec.c1);
        cell->m_endUnitCell = CBaseUnitCellNum(spec.r2, spec.c2);
        if (spec.text) {
            const float x = 74, y = 102.0f + 20.0f * float(spec.r1 - 1);
            // The block's 50 by 14 is what the tests find again as sf:w and sf:h of the text
            // element, not the cell's 100 by 20.
            cell->m_pText = Block(CLayout(x, y, 50, 14), {Line({Word(spec.text, x, y)})});
        }
        if (spec.style) spec.style(cell->m_attributes);
        // The position in this list is the last number in the ids the tests look for, such as
        // table-cell-style-0-1 for the second cell, so the order of the specs matters.
        table->m_vecLogicCells.push_back(cell);
    }
    return table;
}

// Every side of a cell: colour, width and dash.
std::function<void(CUnitCellAttributes&)> Sides(CColor colour, float width, int dash = 0) {
    // The values are captured by copy because the function runs later, inside MakeTable, when the
    // arguments of Sides are gone.
    return [=](CUnitCellAttributes& b) {
        b.m_leftColor = b.m_rightColor = b.m_topColor = b.m_bottomColor = colour;
        b.m_fLeftWidth = b.m_fRightWidth = b.m_fTopWidth = b.m_fBottomWidth = width;
        b.m_iLeftStyle = b.m_iRightStyle = b.m_iTopStyle = b.m_iBottomStyle = dash;
    };
}

// The drawables and styles of a one-page paragraph-layout job holding the tables.
struct Written {
    std::wstring groups;
    std::wstring styles;
};

// Runs one job as far as its first page and reads the XML from the writer; no package file is
// asked for. Each table becomes a line of one block, behind a line of plain text.
Written Write(std::vector<CLogicTable*> tables) {
    // Declared before the writer, so it is destroyed after it and the folder outlives the writer.
    dvtest::ScratchDir dir;
    CPagesWriter writer;
    PagesOldJobSetup setup;
    setup.pageCount = 1;
    setup.outputPath = FromUtf8((dir.path() / "doc.pages").string());
    setup.tempFolder = FromUtf8(dir.path().string());
    setup.widthFunc = FixedWidth;
    setup.useTextBoxes = false;
    EXPECT_TRUE(writer.InitPagesConvert(setup));
    auto page = Page();
    auto* block = Block(CLayout(72, 72, 300, 200), {Line({Word(L"Before", 72, 72)})});
    for (CLogicTable* table : tables) block->m_lstTextLines.push_back(table);
    page->m_lstTextFlows.push_back(Flow({block}));
    EXPECT_TRUE(writer.WritePage(*page, 1));
    Written written{writer.pageGroups(), writer.paragraphStyles()};
    writer.Abandon();
    return written;
}

const CColor kBlack(0, 0, 0, 255);

}  // namespace

TEST(OldPagesTableEdges, OneByOneWithAllZeroBorders) {
    const Written w = Write({MakeTable(1, 1, {{1, 1, 1, 1, L"only", Sides(CColor(0, 0, 0, 0), 0)}})});
    // No side is the plain default: all four written, one run on each of the
    // two gridlines of each direction.
    EXPECT_EQ(Count(w.styles, L"<sf:vector-style "), 4u) << w.styles;
    EXPECT_EQ(Count(w.groups, L"<sf:vector-style-ref "), 4u);
    EXPECT_NE(w.groups.find(L"<sf:vertical-gridline-styles sf:array-size=\"2\"><sf:style-run sf:gridline-index=\"0\" "
                            L"sf:count=\"1\">"),
              std::wstring::npos);
    EXPECT_NE(w.groups.find(L"<sf:style-run sf:gridline-index=\"1\" sf:count=\"1\"><sf:vector-style-ref "
                            L"sfa:IDREF=\"table-border-ver-right-0-0\""),
              std::wstring::npos);
    EXPECT_NE(w.groups.find(L"<sf:horizontal-gridline-styles sf:array-size=\"2\">"), std::wstring::npos);
    // The blank after sf:t keeps longer names such as sf:text-body and sf:tabular-info out of the
    // count.
    EXPECT_EQ(Count(w.groups, L"<sf:t "), 1u);
    EXPECT_NE(w.groups.find(L"<sf:t sf:s=\"table-cell-style-0-0\" sf:w=\"50\" sf:h=\"14\" sf:ct=\"0\">"),
              std::wstring::npos);
    EXPECT_NE(w.groups.find(L"<sf:grid-row sf:height=\"20\" sf:nc=\"1\" sf:ncoc=\"1\"/>"), std::wstring::npos);
}

TEST(OldPagesTableEdges, PlainSides) {
    struct Case {
        double alpha;
        std::vector<const wchar_t*> written, skipped;
    };
    const Case cases[] = {
        // Black, width 1, solid: the left side is plain at alpha 1, the others at alpha 0.
        {1.0, {L"ver-right-0-0", L"hor-top-0-0", L"hor-bottom-0-0"}, {L"ver-left-0-0"}},
        {0, {L"ver-left-0-0"}, {L"ver-right-0-0", L"hor-top-0-0", L"hor-bottom-0-0"}},
    };
    for (const Case& c : cases) {
        const Written w = Write({MakeTable(1, 1, {{1, 1, 1, 1, nullptr, Sides(CColor(0, 0, 0, c.alpha), 1)}})});
        // A written side must be referred to from the table; a skipped one, below, must not even
        // have a style.
        for (const wchar_t* side : c.written)
            EXPECT_NE(w.groups.find(std::wstring(L"table-border-") + side), std::wstring::npos) << c.alpha << side;
        for (const wchar_t* side : c.skipped)
            EXPECT_EQ(w.styles.find(std::wstring(L"table-border-") + side), std::wstring::npos) << c.alpha << side;
        EXPECT_EQ(Count(w.styles, L"<sf:vector-style "), c.written.size()) << c.alpha;
    }
}

TEST(OldPagesTableEdges, NeighboursShareTheirSegment) {
    const auto red = Sides(CColor(255, 0, 0, 255), 1);
    const Written w = Write({MakeTable(1, 2, {{1, 1, 1, 1, nullptr, red}, {1, 2, 1, 2, nullptr, red}})});
    // The segment between them goes to the first cell's right side; the
    // second cell's left side has no segment left and no style.
    EXPECT_NE(w.groups.find(L"<sf:style-run sf:gridline-index=\"1\" sf:count=\"1\"><sf:vector-style-ref "
                            L"sfa:IDREF=\"table-border-ver-right-0-0\""),
              std::wstring::npos)
        << w.groups;
    EXPECT_EQ(w.styles.find(L"table-border-ver-left-0-1"), std::wstring::npos);
    EXPECT_EQ(w.groups.find(L"table-border-ver-left-0-1"), std::wstring::npos);
    EXPECT_NE(w.groups.find(L"table-border-ver-right-0-1"), std::wstring::npos);
    // Two cells have eight sides; the shared segment costs one of them, which leaves seven.
    EXPECT_EQ(Count(w.styles, L"<sf:vector-style "), 7u);
}

TEST(OldPagesTableEdges, MergedTwoByTwoInAThreeByThree) {
    // First in the list, so it has index 0; the loop below adds the cells around it row by row,
    // which makes row 1, column 3 index 1 and the last corner index 5.
    std::vector<Cell> cells{{1, 1, 2, 2, L"merged"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (r == 3 || c == 3) cells.push_back({r, c, r, c});
    const Written w = Write({MakeTable(3, 3, cells)});
    // The merged cell gives four data-source elements: the text cell with
    // its spans and three covered ones with their offsets.
    EXPECT_NE(w.groups.find(L"<sf:datasource><sf:t sf:s=\"table-cell-style-0-0\" sf:row-span=\"2\" sf:col-span=\"2\" "
                            L"sf:w=\"50\" sf:h=\"14\" sf:ct=\"0\">"),
              std::wstring::npos)
        << w.groups;
    // Row 1 goes on with the second merged column and the cell at column 3; row 2 then starts with
    // a covered position, which carries the start value 254 beside its offset. sf:ho counts
    // columns from the text cell and sf:vo rows, so the far corner has both.
    EXPECT_NE(w.groups.find(L"</sf:t><sf:s sf:s=\"table-cell-style-0-0\" sf:ho=\"1\"/><sf:g "
                            L"sf:s=\"table-cell-style-0-1\"/><sf:s sf:s=\"table-cell-style-0-0\" sf:vo=\"1\" "
                            L"sf:ct=\"254\"/><sf:s sf:s=\"table-cell-style-0-0\" sf:vo=\"1\" sf:ho=\"1\"/>"),
              std::wstring::npos);
    EXPECT_EQ(Count(w.groups, L"<sf:s sf:s=\"table-cell-style-0-0\""), 3u);
    // Spanned counts 1 and 2 on the first two columns and rows.
    EXPECT_NE(w.groups.find(L"<sf:grid-column sf:width=\"100\" sf:nc=\"3\" sf:nsc=\"1\"/><sf:grid-column "
                            L"sf:width=\"100\" sf:nc=\"3\" sf:nsc=\"2\"/><sf:grid-column sf:width=\"100\" sf:nc=\"3\"/>"),
              std::wstring::npos);
    EXPECT_NE(w.groups.find(L"<sf:grid-row sf:height=\"20\" sf:nc=\"3\" sf:nsc=\"1\" sf:ncoc=\"1\"/><sf:grid-row "
                            L"sf:height=\"20\" sf:nc=\"3\" sf:nsc=\"2\"/><sf:grid-row sf:height=\"20\" sf:nc=\"3\"/>"),
              std::wstring::npos);
}

TEST(OldPagesTableEdges, RightSideOfATwoColumnCellOnGridlineTwo) {
    // The cell ends in column 2 of 3, and column 3 is left without a cell. Its right side
    // therefore lies inside the grid, on the third of the four gridlines, which has index 2.
    const Written w = Write({MakeTable(1, 3, {{1, 1, 1, 2, nullptr, [](CUnitCellAttributes& b) {
                                                  b.m_rightColor = CColor(255, 0, 0, 255);
                                                  b.m_fRightWidth = 1;
                                                  b.m_leftColor = b.m_topColor = b.m_bottomColor = kBlack;
                                                  b.m_fLeftWidth = b.m_fTopWidth = b.m_fBottomWidth = 1;
                                              }}})});
    // The stop index is exclusive: 0 to 1 covers row 1 and nothing more.
    EXPECT_NE(w.groups.find(L"<sf:style-run sf:gridline-index=\"2\" sf:count=\"1\"><sf:vector-style-ref "
                            L"sfa:IDREF=\"table-border-ver-right-0-0\" sf:start-index=\"0\" sf:stop-index=\"1\"/>"),
              std::wstring::npos)
        << w.groups;
}

TEST(OldPagesTableEdges, RowStartValueOfAFourColumnTable) {
    const Written w = Write({MakeTable(2, 4, {{1, 1, 1, 1, L"a"}, {2, 1, 2, 1, L"b"}})});
    // The second row's start value falls by one for each further column: 255 with two columns, 254
    // with three in the merged test and 253 with four here.
    EXPECT_NE(w.groups.find(L"<sf:t sf:s=\"table-cell-style-0-1\" sf:w=\"50\" sf:h=\"14\" sf:ct=\"253\">"),
              std::wstring::npos)
        << w.groups;
}

TEST(OldPagesTableEdges, BorderColoursDashesAndFills) {
    // Both strings are looked for in all styles of the document, not in those of one side. An
    // absent string therefore works only because Sides gives all four sides the same look: a
    // single solid side would break the dash 1 case.
    struct Case {
        const char* name;
        std::function<void(CUnitCellAttributes&)> style;
        const wchar_t* present;  // in the styles
        const wchar_t* absent;
    };
    // Colour parts are written as fractions of 255: 179 becomes 0.701961 and 200 becomes 0.784314.
    // A red part of 179 beside two parts of 200 is enough to keep the colour, while three parts of
    // 200 count as light.
    const Case cases[] = {
        // A light border is written opaque black.
        {"light", Sides(CColor(200, 200, 200, 255), 2),
         L"sf:width=\"2\" sf:cap=\"butt\" sf:join=\"miter\"><sf:color xsi:type=\"sfa:calibrated-white-color-type\" "
         L"sfa:w=\"0\"  sfa:a=\"1\"/>",
         L"sfa:r=\"0.784314\""},
        {"not light", Sides(CColor(179, 200, 200, 255), 2),
         L"sfa:r=\"0.701961\" sfa:g=\"0.784314\" sfa:b=\"0.784314\"", L"calibrated-white-color-type"},
        // Dash kinds: 1 long dashes, 2 round dots, 0, 3 and 4 solid.
        {"dash 0", Sides(CColor(255, 0, 0, 255), 2, 0), L"sf:cap=\"butt\"", L"sf:type=\"pattern\""},
        {"dash 1", Sides(CColor(255, 0, 0, 255), 2, 1), L"sf:type=\"pattern\"", L"sf:type=\"solid\""},
        {"dash 2", Sides(CColor(255, 0, 0, 255), 2, 2), L"sf:cap=\"round\"", L"sf:type=\"solid\""},
        {"dash 3 is solid", Sides(CColor(255, 0, 0, 255), 2, 3), L"sf:type=\"solid\"", L"sf:type=\"pattern\""},
        {"dash 4 is solid", Sides(CColor(255, 0, 0, 255), 2, 4), L"sf:type=\"solid\"", L"sf:type=\"pattern\""},
        // A black fill counts as none; any other colour is written.
        {"black fill", [](CUnitCellAttributes& b) { b.m_fillColor = CColor(0, 0, 0, 255); },
         L"<sf:cell-style sf:parent-ident=\"tabular-default-body-cell-style-id\" sfa:ID=\"table-cell-style-0-0\">"
         L"<sf:property-map><sf:fill><sf:null/></sf:fill>",
         L"sf:fill><sf:color"},
        {"blue fill", [](CUnitCellAttributes& b) { b.m_fillColor = CColor(0, 0, 1, 255); },
         L"sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0.00392157\"",
         L"table-cell-style-0-0\"><sf:property-map><sf:fill><sf:null/>"},
    };
    for (const Case& c : cases) {
        const Written w = Write({MakeTable(1, 1, {{1, 1, 1, 1, nullptr, c.style}})});
        EXPECT_NE(w.styles.find(c.present), std::wstring::npos) << c.name << "\n" << w.styles;
        EXPECT_EQ(w.styles.find(c.absent), std::wstring::npos) << c.name << "\n" << w.styles;
    }
}

TEST(OldPagesTableEdges, TwoTablesOfOneDocument) {
    const Written w = Write({MakeTable(1, 1, {{1, 1, 1, 1, L"a"}}), MakeTable(1, 1, {{1, 1, 1, 1, L"b"}})});
    // The table style is shared by both tables and written once, while cell styles carry the
    // table's number first: 0-0 and 1-0 are the first cells of the first and second table.
    EXPECT_EQ(Count(w.styles, L"sfa:ID=\"SFTTableStyle-1\""), 1u);
    EXPECT_NE(w.styles.find(L"sfa:ID=\"table-cell-style-0-0\""), std::wstring::npos);
    EXPECT_NE(w.styles.find(L"sfa:ID=\"table-cell-style-1-0\""), std::wstring::npos);
    EXPECT_NE(w.groups.find(L"<sf:tabular-info sl:order=\"65535\">"), std::wstring::npos);
    EXPECT_NE(w.groups.find(L"<sf:tabular-info sl:order=\"65536\">"), std::wstring::npos);
}

TEST(OldPagesTableEdges, FractionalWidthIsCutInTheNaturalSizeOnly) {
    // The edges 72 and 172.7 are 100.7 apart; the natural size drops the fraction and the size
    // keeps it. The .7 tells cutting from rounding, which would give 101.
    const Written w = Write({MakeTable(1, 1, {{1, 1, 1, 1, L"a"}}, {72.0f, 172.7f})});
    EXPECT_NE(w.groups.find(L"<sf:naturalSize sfa:w=\"100\" sfa:h=\"20\"/><sf:size sfa:w=\"100.7\" sfa:h=\"20\"/>"),
              std::wstring::npos)
        << w.groups;
}

TEST(OldPagesTableEdges, PositionNoCellCoversIsAnEmptyCell) {
    // The cells have indexes 0, 1 and 2 in the order given, so the one at row 2, column 2 has
    // style 0-2 although it is the fourth position.
    const Written w = Write({MakeTable(2, 2, {{1, 1, 1, 1, L"a"}, {1, 2, 1, 2}, {2, 2, 2, 2}})});
    // Row 2, column 1 is not covered: an empty cell with the row's start value.
    EXPECT_NE(w.groups.find(L"<sf:g sf:s=\"table-cell-style-0-1\"/><sf:g sf:ct=\"255\"/><sf:g "
                            L"sf:s=\"table-cell-style-0-2\"/></sf:datasource>"),
              std::wstring::npos)
        << w.groups;
}

// A table with one row edge and a cell outside a 2 x 2 grid leave nothing
// that indexes past the arrays, and the document stays well formed.
TEST(OldPagesTableEdges, TablesAndCellsOutsideTheirArraysAreLeftOut) {
    auto* oneEdge = MakeTable(1, 1, {{1, 1, 1, 1, L"lost"}});
    // Cut after MakeTable has built the table, so layout and cell stay as for a whole one and only
    // the row edges are short. One edge bounds no row.
    oneEdge->m_vecRowPos.resize(1);
    const Written lone = Write({oneEdge});
    EXPECT_EQ(lone.groups.find(L"sf:tabular-info"), std::wstring::npos);
    // Rows 0 to 5 go past a grid of rows 1 to 2 at both ends; the cell is dropped whole, not
    // clipped to the rows it shares with the grid.
    const Written outside = Write({MakeTable(2, 2, {{0, 1, 5, 1, L"far"}, {1, 2, 1, 2, L"kept"}})});
    EXPECT_EQ(outside.groups.find(L"far"), std::wstring::npos);
    EXPECT_NE(outside.groups.find(L"kept"), std::wstring::npos);
    // Four positions less the kept cell leave three empty ones. They come in two forms, since the
    // first position of a row carries a start value in sf:ct and the others do not.
    EXPECT_EQ(Count(outside.groups, L"<sf:g sf:ct=") + Count(outside.groups, L"<sf:g/>"), 3u);
}
