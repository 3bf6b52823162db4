// Tables of a slide: grid, merged cells, borders, fills, and the guards
// for cells the grid does not hold.
#include <gtest/gtest.h>

#include <memory>

#include "PptxTestPages.h"
#include "pptx/PptxTable.h"
#include "pptx/TextboxWriter.h"

using namespace pptxtest;
using namespace PptxWriter;

namespace {

// Runs tables through two entrances: Frame wraps one in a block and a section and sends it through
// CTextboxWriter, while other tests fill a CPptxTable directly. Used directly, the order is
// constructor, one SetLogicCellStrInVec per cell, then GetTableStr. Cell positions count from 1
// and both ends are included; edges are in points, rows before columns. The frame's id and name
// come from the tableIndex of the SlideContext, which goes up by one for each table written, so
// tests that share a context depend on the order of their calls.
std::wstring Frame(CLogicTable* table, SlideContext& ctx, RelationshipList& rels) {
    nsPDFData::CTextBox box;
    box.m_pText = Block({Section({table})}, table->m_layout);
    return CTextboxWriter(ctx).writeRotatedTextbox(box, 9, rels);
}

// Returns each cell of the table as its own string, row by row, so with n columns the cell at row
// r and column c, both from 0, is at index r * n + c.
std::vector<std::wstring> Cells(const std::wstring& xml) {
    std::vector<std::wstring> cells;
    for (size_t at = xml.find(L"<a:tc"); at != std::wstring::npos; at = xml.find(L"<a:tc", at + 1)) {
        // The search text is also the start of a:tcPr, the properties element inside each cell,
        // which must not be counted as a cell.
        if (xml.compare(at, 7, L"<a:tcPr") == 0) continue;
        // The 7 is the length of the closing tag, so the piece includes it and can be compared as
        // a whole.
        cells.push_back(xml.substr(at, xml.find(L"</a:tc>", at) + 7 - at));
    }
    return cells;
}

TEST(PptxTables, TwoByTwoFrameGridAndRows) {
    SlideContext ctx = Context();
    RelationshipList rels;
    std::vector<CLogicUnitCell*> cells;
    // Each cell gets a text made from its own position, so a lost or doubled cell shows up by name
    // in the counts below.
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) cells.push_back(Cell(r, c, r, c, CellText(L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c))));
    // Row edges 100, 110.5 and 130 give a first row of 10.5 points, or 133350 EMU. Column edges
    // 72, 144 and 200 give widths of 72 and 56 points, or 914400 and 711200.
    const std::wstring xml = Frame(Table({100, 110.5f, 130}, {72, 144, 200}, cells), ctx, rels);
    EXPECT_PRED2(StartsWith, xml, L"\n\t\t\t<p:graphicFrame>\n\t\t\t\t<p:nvGraphicFramePr>\n\t\t\t\t\t<p:cNvPr id=\"2\" "
                                  L"name=\"object 2\"/>\n\t\t\t\t\t<p:cNvGraphicFramePr>");
    // The frame is the span of the edges: 200 - 72 = 128 points wide and 130 - 100 = 30 points
    // high.
    EXPECT_NE(xml.find(L"<p:xfrm>\n\t\t\t\t\t<a:off x=\"914400\" y=\"1270000\"/>\n\t\t\t\t\t<a:ext cx=\"1625600\" "
                       L"cy=\"381000\"/>\n\t\t\t\t</p:xfrm>"),
              std::wstring::npos);
    EXPECT_NE(xml.find(L"<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl><a:tblPr "
                       L"firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{2D5ABB26-0587-4C30-8999-92F81FD0307C}"
                       L"</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w=\"914400\"/><a:gridCol w=\"711200\"/>"
                       L"</a:tblGrid><a:tr h=\"133350\"><a:tc><a:txBody><a:bodyPr /><a:lstStyle /><a:p>"),
              std::wstring::npos)
        << std::string(xml.begin(), xml.end());
    EXPECT_EQ(Count(xml, L"<a:tr "), 2u);
    // The closing tag is written with a space before the bracket, which XML permits; a search for
    // the usual form would find nothing.
    EXPECT_EQ(Count(xml, L"</a:tr >"), 2u);
    for (const wchar_t* t : {L"r1c1", L"r1c2", L"r2c1", L"r2c2"}) EXPECT_EQ(Count(xml, t), 1u) << t;
    // The context starts at 2, so the first table is object 2 and the next one object 3. The 9
    // passed in by Frame is not used for a table.
    EXPECT_EQ(ctx.tableIndex, 3);
    EXPECT_NE(Frame(Table({0, 10}, {0, 10}, {Cell(1, 1, 1, 1)}), ctx, rels).find(L"name=\"object 3\""), std::wstring::npos);
}

TEST(PptxTables, MergedCellCoversItsPositions) {
    SlideContext ctx = Context();
    RelationshipList rels;
    // Covers rows 1 to 2 and columns 1 to 2 of a grid of three by three, so four positions belong
    // to one cell.
    CLogicUnitCell* big = Cell(1, 1, 2, 2, CellText(L"big"));
    AllBorders(big, 0.75f);
    std::vector<CLogicUnitCell*> cells = {big, Cell(1, 3, 1, 3), Cell(2, 3, 2, 3), Cell(3, 1, 3, 1), Cell(3, 2, 3, 2),
                                          Cell(3, 3, 3, 3)};
    const std::wstring xml = Frame(Table({0, 10, 20, 30}, {0, 10, 20, 30}, cells), ctx, rels);
    const std::vector<std::wstring> tcs = Cells(xml);
    // Covered positions keep an a:tc of their own: DrawingML expects as many cells in a row as
    // there are grid columns.
    ASSERT_EQ(tcs.size(), 9u);
    const std::wstring props =
        L"<a:tcPr marL=\"0\" marR=\"0\" marT=\"0\" marB=\"0\"><a:lnL w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/>"
        L"</a:solidFill><a:prstDash val=\"solid\"/></a:lnL><a:lnR w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/>"
        L"</a:solidFill><a:prstDash val=\"solid\"/></a:lnR><a:lnT w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/>"
        L"</a:solidFill><a:prstDash val=\"solid\"/></a:lnT><a:lnB w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/>"
        L"</a:solidFill><a:prstDash val=\"solid\"/></a:lnB></a:tcPr ></a:tc>";
    // The 34 characters reach just past the opening tag, which proves that the top left position
    // carries both spans and no merge mark.
    EXPECT_EQ(tcs[0].substr(0, 34), L"<a:tc rowSpan=\"2\" gridSpan=\"2\"><a:");
    EXPECT_NE(tcs[0].find(L"<a:t>big</a:t>"), std::wstring::npos);
    const std::wstring blank = L"><a:txBody><a:bodyPr /><a:lstStyle /><a:p><a:pPr/></a:p></a:txBody>" + props;
    // Right of the anchor, in the same row: merged sideways, while the row span is repeated. Below
    // the anchor it is the reverse, with vMerge and the column span, and the diagonal position has
    // both marks. All three hold an empty paragraph but the full borders of the cell.
    EXPECT_EQ(tcs[1], L"<a:tc rowSpan=\"2\" hMerge=\"1\"" + blank);
    EXPECT_EQ(tcs[3], L"<a:tc vMerge=\"1\" gridSpan=\"2\"" + blank);
    EXPECT_EQ(tcs[4], L"<a:tc vMerge=\"1\" hMerge=\"1\"" + blank);
}

TEST(PptxTables, FillsAndBorders) {
    CPptxTable table(1, 1, {0, 10});
    // A fill colour with the exact XML expected; an empty string means that no fill element is
    // written.
    struct Fill {
        CColor colour;
        const wchar_t* expected;
    };
    // The grey of 230 is dropped, while the lighter 240, pure white and the tinted 226, 226, 100
    // are kept. Alpha 0 gives no element, unlike a closed freeform, which writes a fill with alpha
    // 0.
    for (const Fill& f : {Fill{CColor(240, 240, 240, 255), L"<a:solidFill><a:srgbClr val=\"F0F0F0\"/></a:solidFill>"},
                          Fill{CColor(230, 230, 230, 255), L""},
                          Fill{CColor(226, 226, 100, 255), L"<a:solidFill><a:srgbClr val=\"E2E264\"/></a:solidFill>"},
                          Fill{CColor(255, 255, 255, 255), L"<a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill>"},
                          Fill{CColor(0, 0, 0, 0), L""}})
        EXPECT_EQ(table.GetFillColorStr(f.colour), f.expected);
    // The values of a CellSide are line style, width in points and colour. Style 0 is written as
    // solid and 2 as dot, and 0.75 points become 9525.
    EXPECT_EQ(table.GetColumnsBorderPropertiyStr(L"a:lnL", CellSide{0, 0.75f, CColor(0, 0, 0, 255)}),
              L"<a:lnL w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:prstDash val=\"solid\"/></a:lnL>");
    EXPECT_EQ(table.GetColumnsBorderPropertiyStr(L"a:lnT", CellSide{2, 1.0f, CColor(0, 0, 255, 255)}),
              L"<a:lnT w=\"12700\"><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill><a:prstDash val=\"dot\"/></a:lnT>");
    // A transparent border is left out altogether, whatever its width.
    EXPECT_EQ(table.GetColumnsBorderPropertiyStr(L"a:lnB", CellSide{0, 1.0f, CColor(0, 0, 0, 0)}), L"");
}

TEST(PptxTables, FirstClaimWinsAndUncoveredPositionsGetEmptyCells) {
    CPptxTable table(2, 2, {0, 10, 25});
    std::unique_ptr<CLogicUnitCell> first(Cell(2, 2, 2, 2));
    // Spans rows 1 and 2 of column 2, so it overlaps the first cell at row 2. That position stays
    // with the cell set earlier, and the later one shows only at row 1.
    std::unique_ptr<CLogicUnitCell> second(Cell(1, 2, 2, 2));
    table.SetLogicCellStrInVec(first.get(), L"<a:p>first</a:p>", 2, {0, 10, 25});
    table.SetLogicCellStrInVec(second.get(), L"<a:p>second</a:p>", 2, {0, 10, 25});
    // These are the column edges; the constructor got the row edges 0, 10 and 25, from which the
    // heights of 10 and 15 points below are taken.
    const std::wstring xml = table.GetTableStr({0, 10, 20});
    const std::vector<std::wstring> tcs = Cells(xml);
    ASSERT_EQ(tcs.size(), 4u) << "every row as long as the grid";
    EXPECT_NE(tcs[1].find(L"second"), std::wstring::npos);
    EXPECT_NE(tcs[3].find(L"first"), std::wstring::npos);
    EXPECT_EQ(tcs[0], L"<a:tc><a:txBody><a:bodyPr /><a:lstStyle /><a:p><a:pPr/></a:p></a:txBody><a:tcPr marL=\"0\" "
                      L"marR=\"0\" marT=\"0\" marB=\"0\"></a:tcPr ></a:tc>");
    // No cell starts in column 1: the rows take their heights from their edges.
    EXPECT_NE(xml.find(L"<a:tr h=\"127000\">"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<a:tr h=\"190500\">"), std::wstring::npos);
}

TEST(PptxTables, CellsOutsideTheGridAndTablesWithoutAGrid) {
    // First row, first column, last row and last column, as Cell takes them.
    struct Case {
        int r0, c0, r1, c1;
    };
    // On a grid of two by two: a row before the first, a last row and a last column beyond the
    // grid, then rows and columns that end before they start. Each is dropped whole, not clipped,
    // and the four empty cells remain.
    for (const Case& c : {Case{0, 1, 1, 1}, Case{1, 1, 3, 1}, Case{1, 1, 1, 3}, Case{2, 1, 1, 1}, Case{1, 2, 1, 1}}) {
        CPptxTable table(2, 2, {0, 10, 20});
        std::unique_ptr<CLogicUnitCell> bad(Cell(c.r0, c.c0, c.r1, c.c1));
        table.SetLogicCellStrInVec(bad.get(), L"<a:p>bad</a:p>", 2, {0, 10, 20});
        const std::wstring xml = table.GetTableStr({0, 10, 20});
        EXPECT_EQ(xml.find(L"bad"), std::wstring::npos) << c.r0 << c.c0 << c.r1 << c.c1;
        EXPECT_EQ(Cells(xml).size(), 4u);
    }
    SlideContext ctx = Context();
    RelationshipList rels;
    // A single edge encloses no row or column, so nothing is written and the table number is not
    // used up.
    EXPECT_EQ(Frame(Table({0}, {0, 10}, {}), ctx, rels), L"");
    EXPECT_EQ(Frame(Table({0, 10}, {0}, {}), ctx, rels), L"");
    EXPECT_EQ(ctx.tableIndex, 2);
}

}  // namespace
