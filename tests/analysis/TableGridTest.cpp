// Grid lines, base and logical cells, cell text, fills and rule removal.
#include <limits>
#include <gtest/gtest.h>

#include <memory>

#include "TableTestPage.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace tabletest;

namespace {

// An area with the four borders and the given inner rules (x, y, w, h).
std::unique_ptr<CGrid> MakeArea(const CLayout& box, const std::vector<CLayout>& hori,
                                const std::vector<CLayout>& vert)
{
    // The four borders are held twice, as named pointers and as members of the rule lists, and
    // both refer to the same objects. Tests rely on this when they look a border up in a list.
    auto a = std::make_unique<CGrid>();
    a->m_gridType = 1;
    a->m_layout = box;
    const float x = box.pos.x, y = box.pos.y, w = box.siz.sx, h = box.siz.sy;
    a->m_pTopLine = CreateFakeLineObject(x, y, w, 1);
    a->m_pBottomLine = CreateFakeLineObject(x, y + h, w, 1);
    a->m_pLeftLine = CreateFakeLineObject(x, y, 1, h);
    a->m_pRightLine = CreateFakeLineObject(x + w, y, 1, h);
    a->m_lstHoriLines = {a->m_pTopLine, a->m_pBottomLine};
    a->m_lstVertLines = {a->m_pLeftLine, a->m_pRightLine};
    for (const CLayout& r : hori) a->m_lstHoriLines.push_back(CreateFakeLineObject(r.pos.x, r.pos.y, r.siz.sx, r.siz.sy));
    for (const CLayout& r : vert) a->m_lstVertLines.push_back(CreateFakeLineObject(r.pos.x, r.pos.y, r.siz.sx, r.siz.sy));
    // Inner rules were appended after the borders, so the lists are sorted to put them in page
    // order before a recognizer function sees them.
    a->m_lstHoriLines.sort(SortHorilize);
    a->m_lstVertLines.sort(SortVertical);
    return a;
}

// Compares addresses, not positions: another rule lying at the same place as r does not count as
// r.
bool Listed(const std::list<CLineObject*>& l, const CLineObject* r)
{
    return std::find(l.begin(), l.end(), r) != l.end();
}

}  // namespace

TEST(TableGrid, OpenInnerRulesAreDroppedOrClosed)
{
    // Inner rules: one touching both sides, one touching nothing, one 11
    // long touching only the left border, one 40 long touching only the left.
    auto a = MakeArea(CLayout(100, 100, 200, 100),
                      {CLayout(100, 120, 200, 1), CLayout(150, 140, 50, 1), CLayout(100, 160, 11, 1),
                       CLayout(100, 180, 40, 1)},
                      {});
    // Of the four inner rules, the one at 120 stays because it reaches both sides. Those at 140
    // and 160 go, the first touching nothing and the second being only 11 long. The one at 180
    // stays but has to be closed.
    BuildTableLines(a.get());
    std::vector<float> ys;
    for (CLineObject* r : a->m_lstHoriLines) ys.push_back(r->m_tableLine.m_ruleLayout.pos.y);
    EXPECT_EQ(ys, (std::vector<float>{100, 120, 180, 200}));
    // The 40-point rule gains a vertical rule from its open end up to the rule above.
    ASSERT_EQ(a->m_lstVertLines.size(), 3u);
    // In left-to-right order the list is now the left border at 100, the added rule and the right
    // border at 300, so the second entry is the new one. It stands at 100 + 40 = 140 and runs from
    // 120 down to 180.
    const CLayout& added = (*std::next(a->m_lstVertLines.begin()))->m_tableLine.m_ruleLayout;
    EXPECT_FLOAT_EQ(added.pos.x, 140);
    EXPECT_FLOAT_EQ(added.pos.y, 120);
    EXPECT_FLOAT_EQ(added.siz.sy, 60);
}

TEST(TableGrid, HangingVerticalRuleGetsClosingRule)
{
    // A rule hanging from the top border and ending mid-table.
    auto a = MakeArea(CLayout(100, 100, 200, 100), {}, {CLayout(200, 100, 1, 40)});
    BuildTableLines(a.get());
    ASSERT_EQ(a->m_lstHoriLines.size(), 3u);
    // Top to bottom the rules are at 100, 140 and 200, so the second entry is the added one. It
    // lies where the hanging rule ends, 100 + 40, and spans the whole width from 100 to 300, not
    // just one side of the rule at 200.
    const CLayout& added = (*std::next(a->m_lstHoriLines.begin()))->m_tableLine.m_ruleLayout;
    EXPECT_FLOAT_EQ(added.pos.x, 100);
    EXPECT_FLOAT_EQ(added.pos.y, 140);
    EXPECT_FLOAT_EQ(added.siz.sx, 200);
}

TEST(TableGrid, EdgesFromRunsOfNearbyRules)
{
    // With the left border there are two runs: 100, 103, 106 and 200, 203. Each run must give a
    // single edge at its first rule, so five rules plus the right border make only three column
    // edges.
    auto a = MakeArea(CLayout(100, 100, 200, 100), {},
                      {CLayout(103, 100, 1, 100), CLayout(106, 100, 1, 100), CLayout(200, 100, 1, 100),
                       CLayout(203, 100, 1, 100)});
    std::unique_ptr<CLogicTable> t(DivideBaseCellsByBorder(a.get()));
    EXPECT_EQ(t->m_vecColPos, (std::vector<float>{100, 200, 300}));
    EXPECT_EQ(t->m_vecRowPos, (std::vector<float>{100, 200}));
    EXPECT_FLOAT_EQ(t->m_layout.siz.sx, 200);
}

TEST(TableGrid, ThreeByThreeAndOneVerticalMerge)
{
    const std::vector<CLayout> hori{CLayout(100, 130, 90, 1), CLayout(100, 160, 300, 1)};
    // Row rule between rows 1 and 2 is missing in column 2 (it covers
    // columns 1 and 3 only).
    std::vector<CLayout> h2{CLayout(100, 130, 100, 1), CLayout(300, 130, 100, 1), CLayout(100, 160, 300, 1)};
    const std::vector<CLayout> vert{CLayout(200, 100, 1, 90), CLayout(300, 100, 1, 90)};
    // The control case: both row rules cross all three columns, so no base cells may merge.
    auto full = MakeArea(CLayout(100, 100, 300, 90), {CLayout(100, 130, 300, 1), CLayout(100, 160, 300, 1)}, vert);
    std::unique_ptr<CLogicTable> t(DivideBaseCellsByBorder(full.get()));
    DivideLogicCells(t.get(), full.get());
    ASSERT_EQ(t->m_vecLogicCells.size(), 9u);
    // Cells are expected row by row, numbered from 1. For i = 5 this gives row 5 / 3 + 1 = 2 and
    // column 5 % 3 + 1 = 3.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t->m_vecLogicCells[i]->m_startUnitCell.m_iRowNum, i / 3 + 1);
        EXPECT_EQ(t->m_vecLogicCells[i]->m_startUnitCell.m_iColNum, i % 3 + 1);
        EXPECT_EQ(t->m_vecLogicCells[i]->m_endUnitCell.m_iRowNum, i / 3 + 1);
    }
    auto gap = MakeArea(CLayout(100, 100, 300, 90), h2, vert);
    std::unique_ptr<CLogicTable> t2(DivideBaseCellsByBorder(gap.get()));
    DivideLogicCells(t2.get(), gap.get());
    // Without the rule at y 130 between x 200 and 300, base cells (1,2) and (2,2) become one, so 9
    // - 1 = 8 cells remain.
    ASSERT_EQ(t2->m_vecLogicCells.size(), 8u);
    // The merged cell is placed by its top-left base cell (1,2), which makes it the second entry.
    const CLogicUnitCell* merged = t2->m_vecLogicCells[1];
    EXPECT_EQ(merged->m_startUnitCell.m_iRowNum, 1);
    EXPECT_EQ(merged->m_startUnitCell.m_iColNum, 2);
    EXPECT_EQ(merged->m_endUnitCell.m_iRowNum, 2);
    EXPECT_EQ(merged->m_endUnitCell.m_iColNum, 2);
    // Base cell (2,2) is already covered by the merged cell, so no other cell may start there;
    // otherwise the same area would be listed twice.
    for (const CLogicUnitCell* c : t2->m_vecLogicCells)
        EXPECT_FALSE(c->m_startUnitCell.m_iRowNum == 2 && c->m_startUnitCell.m_iColNum == 2);
}

TEST(TableGrid, SnappingNeverLeavesADanglingBorder)
{
    // An extra vertical rule 2 points left of the left border sorts before
    // it; snapping the column edge keeps the first and removes the rest,
    // the border among them.
    auto a = MakeArea(CLayout(100, 100, 200, 60), {}, {CLayout(98, 100, 1, 60)});
    std::list<CTextBase*> text;
    RowPairList rows;
    // The gap runs from x 90 to 104, so the extra rule at 98 and the left border at 100 both fall
    // in it and compete for one column edge.
    std::vector<CLayout> gaps{CLayout(90, 1, 14, 1)};
    std::unique_ptr<CLogicTable> t(DivideBaseCellsMinimunDivide(text, a.get(), rows, gaps));
    // Three vertical rules went in. One of the pair at 98 and 100 is removed, and the right border
    // stays.
    EXPECT_EQ(a->m_lstVertLines.size(), 2u);
    // The border pointer must name a rule that is still in the list. Checking the position as well
    // shows that the left border now lies where the surviving rule is, at 98.
    EXPECT_TRUE(Listed(a->m_lstVertLines, a->m_pLeftLine));
    EXPECT_FLOAT_EQ(a->m_pLeftLine->m_tableLine.m_ruleLayout.pos.x, 98);
    EXPECT_TRUE(Listed(a->m_lstVertLines, a->m_pRightLine));
    EXPECT_TRUE(Listed(a->m_lstHoriLines, a->m_pTopLine));
    EXPECT_TRUE(Listed(a->m_lstHoriLines, a->m_pBottomLine));
    // The area (and its rules) free cleanly under the sanitizer build.
}

TEST(TableGrid, MinimumDivisionAddsEdgesBetweenTextBands)
{
    PageBuilder b;
    // A single ruled cell without inner rules, so inner edges can come only from the spacing of
    // the four words.
    b.Grid({100, 300}, {100, 160});
    b.Text(L"aa", 110, 105);
    b.Text(L"bb", 210, 105);
    b.Text(L"cc", 110, 140);
    b.Text(L"dd", 210, 140);
    TableFilter(b.page, b.rectangles, false, true);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    const CLogicTable* t = b.page->m_vecTableGrids[0]->m_pLogicTable;
    ASSERT_EQ(t->m_vecRowPos.size(), 3u);
    // The upper words end at 105 + 12 = 117 and the lower ones start at 140, so the new row edge
    // lies midway, at 128.5.
    EXPECT_FLOAT_EQ(t->m_vecRowPos[1], (117 + 140) / 2.0f);
    ASSERT_EQ(t->m_vecColPos.size(), 3u);
    // The same rule applies across: "aa" ends at 120 and "bb" starts at 210, giving 165.
    EXPECT_FLOAT_EQ(t->m_vecColPos[1], (120 + 210) / 2.0f);
    ASSERT_EQ(t->m_vecLogicCells.size(), 4u);
    EXPECT_EQ(TextOf(t->m_vecLogicCells[3]->m_pText), L"dd");
}

TEST(TableGrid, DataStructureKeepsContinuedCellTogether)
{
    // Two text bands in a marked area; the right column's second band
    // continues the first (drawn right after it). By data structure the
    // bands stay one row split into two columns; minimum division makes two
    // rows of two columns.
    for (bool continued : {true, false}) {
        for (bool minimum : {false, true}) {
            PageBuilder b;
            b.Text(L"aa", 110, 105);
            CTextLine* first = b.Text(L"bb", 210, 105);
            b.Text(L"cc", 110, 140);
            CTextLine* second = b.Text(L"dd", 210, 140);
            // PageBuilder nests each text as flow, block, line, word. This walks down the first
            // entry of each level to reach the word, which carries the sequence number.
            auto word = [](CTextLine* f) {
                auto* blk = static_cast<CTextLine*>(f->m_lstTextLines.front());
                auto* line = static_cast<CTextLine*>(blk->m_lstTextLines.front());
                return static_cast<CTextWord*>(line->m_lstTextWords.front());
            };
            // Consecutive sequence numbers are what marks "dd" as continuing "bb". Without this
            // step "cc", added between them, keeps the two apart.
            if (continued) word(second)->m_iSeqNum = word(first)->m_iSeqNum + 1;
            // Only the type and the box are set. The area has no rules of its own, so the border
            // checks below show that the recognition creates them and puts them at the ends of the
            // lists.
            CGrid area;
            area.m_gridType = 1;
            area.m_layout = CLayout(100, 100, 200, 60);
            RecognizeTableArea(b.page, &area, !minimum, minimum);
            ASSERT_NE(area.m_pLogicTable, nullptr);
            const CLogicTable* t = area.m_pLogicTable;
            EXPECT_EQ(t->m_vecColPos, (std::vector<float>{100, 165, 300}));
            // These are edges, so 2 means one row and 3 means two rows. Minimum division splits
            // the bands whether or not the text is continued; the data structure mode keeps them
            // together only when it is.
            size_t rows = (!minimum && continued) ? 2u : 3u;
            EXPECT_EQ(t->m_vecRowPos.size(), rows) << continued << minimum;
            EXPECT_EQ(area.m_lstHoriLines.front(), area.m_pTopLine);
            EXPECT_EQ(area.m_lstVertLines.back(), area.m_pRightLine);
            EXPECT_EQ(PageText(b.page), L"aa bb cc dd");  // the editor's rebuild leaves the page alone
        }
    }
}

TEST(TableCells, WordsCutAtColumnEdgeByTheirCentre)
{
    // One flow "left right" crossing the edge between two cells.
    PageBuilder b;
    b.Grid({100, 200, 300}, {100, 130, 160});
    CTextLine* flow = b.Text(L"left", 150, 108);
    auto* line = static_cast<CTextLine*>(static_cast<CTextLine*>(flow->m_lstTextLines.front())->m_lstTextLines.front());
    CTextWord* right = new CTextWord;
    right->m_strText = L"right";
    // The word runs from 190 to 215, so it starts in the left cell and crosses the edge at 200.
    // Its centre, 190 + 12.5, decides.
    right->m_layout = CLayout(190, 108, 25, 12);  // centre 202.5: right cell
    right->m_iSeqNum = 11;
    line->m_lstTextWords.push_back(right);
    // The boxes of the line, block and flow have to cover the added word too: 150 + 65 = 215, the
    // right end of "right".
    line->m_layout.siz.sx = 65;
    static_cast<CTextLine*>(flow->m_lstTextLines.front())->m_layout = line->m_layout;
    flow->m_layout = line->m_layout;
    b.Text(L"x", 110, 138);
    TableFilter(b.page, b.rectangles, false, false);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    const CLogicTable* t = b.page->m_vecTableGrids[0]->m_pLogicTable;
    EXPECT_EQ(TextOf(t->m_vecLogicCells[0]->m_pText), L"left");
    EXPECT_EQ(TextOf(t->m_vecLogicCells[1]->m_pText), L"right");
    EXPECT_EQ(TextOf(t->m_vecLogicCells[2]->m_pText), L"x");
    // A cell without text has a null content pointer, not an empty line, so readers of m_pText
    // must check for it.
    EXPECT_EQ(t->m_vecLogicCells[3]->m_pText, nullptr);
    // Both halves of the cut flow now belong to cells, so nothing of it may stay behind on the
    // page.
    EXPECT_TRUE(b.page->m_lstTextFlows.empty());
}

TEST(TableCells, TextDrawnTwiceIsKeptOnce)
{
    PageBuilder b;
    b.Grid({100, 200, 300}, {100, 130, 160});
    b.Text(L"Title", 110, 108);
    // Same text, only 0.3 points to the right: close enough to be taken as the same word drawn
    // again.
    b.Text(L"Title", 110.3f, 108);  // a shadow copy
    b.Text(L"y", 210, 138);
    TableFilter(b.page, b.rectangles, false, false);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    EXPECT_EQ(TextOf(b.page->m_vecTableGrids[0]->m_pLogicTable->m_vecLogicCells[0]->m_pText), L"Title");
    EXPECT_TRUE(b.page->m_lstTextFlows.empty());  // the copy was deleted from the page
}

TEST(TableCells, PiecesOfOneLineJoinAndRowsStack)
{
    PageBuilder b;
    b.Grid({100, 250, 400}, {100, 140, 180});
    b.Text(L"one", 110, 105);
    b.Text(L"two", 126, 105);   // continues "one": consecutive numbers, 1 point gap
    b.Text(L"below", 110, 120); // next text row of the same cell
    b.Text(L"z", 260, 150);
    TableFilter(b.page, b.rectangles, false, false);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    // The cell's content is an outer line whose m_lstTextLines holds one entry for each text row.
    const CTextLine* content =
        static_cast<const CTextLine*>(b.page->m_vecTableGrids[0]->m_pLogicTable->m_vecLogicCells[0]->m_pText);
    ASSERT_NE(content, nullptr);
    // Three separate flows become two rows: "one" and "two" share the top at 105 and join, while
    // "below" starts at 120, under their bottom at 117.
    ASSERT_EQ(content->m_lstTextLines.size(), 2u);
    EXPECT_EQ(TextOf(content->m_lstTextLines.front()), L"one two");
    EXPECT_EQ(TextOf(content->m_lstTextLines.back()), L"below");
}

TEST(TableFills, MoreThan255ColoursKeepTheirOwnNumbers)
{
    // 300 distinct fill colours before the cell's own colour: one byte per
    // point would wrap the cell's number onto another colour.
    PageBuilder b;
    // Red runs from 0 to 249 and green steps up after that, so i = 0 gives (0, 0, 7) and i = 250
    // gives (0, 1, 7): no colour repeats. The 1-point squares fill a 30 x 10 patch starting at y
    // 400, well below the table.
    for (int i = 0; i < 300; ++i) b.Fill(static_cast<float>(i % 30), 400 + static_cast<float>(i / 30), 1, 1,
                                         CColor(i % 250, i / 250, 7, 255));
    // This is colour number 301. One byte would keep only 301 - 256 = 45, the number of one of the
    // small squares.
    b.Fill(100, 100, 100, 30, CColor(10, 120, 230, 255));
    b.Grid({100, 200, 300}, {100, 130, 160});
    b.Text(L"a", 110, 108);
    b.Text(L"b", 210, 108);
    TableFilter(b.page, b.rectangles, false, false);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    const CColor& c = b.page->m_vecTableGrids[0]->m_pLogicTable->m_vecLogicCells[0]->m_attributes.m_fillColor;
    EXPECT_DOUBLE_EQ(c.r, 10);
    EXPECT_DOUBLE_EQ(c.g, 120);
    EXPECT_DOUBLE_EQ(c.b, 230);
}

TEST(TableFills, LaterRectangleDecidesAndMapIsClipped)
{
    std::vector<CColor> colours;
    CGraphicsLine a, b, c;
    a.m_fillColor = CColor(1, 1, 1, 255);
    a.m_layout = CLayout(-5, 0, 10, 2);  // starts left of the page
    // Sequence numbers, not the order in the vector, say what is painted on top: c is lowest, then
    // a, then b.
    a.m_iSeqNum = 2;
    b.m_fillColor = CColor(2, 2, 2, 255);
    b.m_layout = CLayout(2, 0, 3, 1);
    b.m_iSeqNum = 3;
    c.m_fillColor = CColor(1, 1, 1, 255);
    c.m_layout = CLayout(8, 1, 1, 1);
    c.m_iSeqNum = 1;
    std::vector<CGraphicsLine*> rects{&a, &b, &c};
    // The map has width x height entries stored row by row, so point (x, y) is at y * 10 + x. It
    // comes back as an array, hence the array form of unique_ptr.
    std::unique_ptr<FillMapEntry[]> map(ProcessFilledRectangles(colours, rects, 10, 3));
    ASSERT_EQ(colours.size(), 2u);  // equal colours share one entry
    // 0 means no fill; other values are the position in colours plus one. Rectangle a covers x -5
    // to 5, clipped to 0 to 4, and b then overwrites 2 to 4.
    const FillMapEntry row0[] = {1, 1, 2, 2, 2, 0, 0, 0, 0, 0};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(map[x], row0[x]) << x;
    // Point (8, 1) belongs to c, whose colour equals that of a and so has the same number.
    EXPECT_EQ(map[10 + 8], 1u);
    EXPECT_EQ(rects.front(), &a);  // sorted by top afterwards (ties unspecified)
    std::vector<CGraphicsLine*> none;
    EXPECT_EQ(ProcessFilledRectangles(colours, none, 10, 3), nullptr);
    // A page wider than any map is worth gets none, without asking for one
    // (the sanitizers' allocator stops at such a request).
    EXPECT_EQ(ProcessFilledRectangles(colours, rects, std::numeric_limits<int>::max(), 793), nullptr);
    for (CGraphicsLine* g : {&a, &b, &c}) g->m_vecLineObjects.clear();
}

TEST(TableRuleRemoval, ShortenWithinATenthAndDropWhole)
{
    // Builds a graphic with one horizontal segment at y 50 from x0 to x1, marked with one range of
    // x to be cut away.
    auto graphic = [](float x0, float x1, std::pair<float, float> range) {
        CGraphicsLine* g = new CGraphicsLine;
        g->m_bFill = false;
        CLineObject* s = new CLineObject(CPoint(x0, 50), CPoint(x0, 50), CPoint(x0, 50), CPoint(x1, 50), false);
        s->m_tableLine.m_bHorizontal = true;
        s->m_lstDeleteRanges.push_back(range);
        g->m_vecLineObjects.push_back(s);
        g->m_layout = s->m_layout;
        g->m_iSeqNum = 7;
        return g;
    };
    // The first range ends 0.05 past the segment's end at 100. That small overshoot still counts
    // as reaching the end, so the segment is shortened to 0 to 60. The second range covers its
    // whole segment.
    std::vector<CGraphicsLine*> graphics{graphic(0, 100, {60, 100.05f}), graphic(0, 100, {0, 100})};
    ClearGraphicsLinesForTable(graphics);
    ASSERT_EQ(graphics.size(), 1u);  // the second lost its only segment
    EXPECT_FLOAT_EQ(graphics[0]->m_vecLineObjects[0]->m_layout.siz.sx, 60);
    EXPECT_FLOAT_EQ(graphics[0]->m_vecLineObjects[0]->m_ptEnd.x, 60);
    // The graphic's own box must shrink with its segment, or it would still claim the part that
    // was cut.
    EXPECT_FLOAT_EQ(graphics[0]->m_layout.siz.sx, 60);
    for (CGraphicsLine* g : graphics) delete g;
}

namespace {

// A one-cell table 100 x h at (100, 100) and an area listing the given page
// rules as its real lines.
struct OneCell {
    CLogicTable table;
    CGrid area;
    CLogicUnitCell* cell = new CLogicUnitCell;
    // Owns the page rules; the area's list holds plain pointers to them.
    std::vector<std::unique_ptr<CLineObject>> rules;

    explicit OneCell(float h)
    {
        // Two edges on each axis make exactly one base cell, numbered (1, 1), which is both start
        // and end of the logical cell.
        table.m_vecRowPos = {100, 100 + h};
        table.m_vecColPos = {100, 200};
        table.m_layout = CLayout(100, 100, 100, h);
        cell->m_startUnitCell = cell->m_endUnitCell = CBaseUnitCellNum(1, 1);
        table.m_vecLogicCells.push_back(cell);
    }
    // The rule runs from y 90 to 160, past both ends of a cell 40 high (100 to 140), so only the
    // offset in x decides whether it borders the cell.
    CLineObject* Vertical(float x, float width)
    {
        rules.emplace_back(new CLineObject(CPoint(x, 90), CPoint(x, 90), CPoint(x, 90), CPoint(x, 160), false));
        CLineObject* r = rules.back().get();
        r->m_fWidth = width;
        r->m_tableLine.m_ruleLayout = CLayout(x, 90, width, 70 + width);
        area.m_lstRealVertLines.push_back(r);
        return r;
    }
};

}  // namespace

TEST(TableBorders, SideRuleWithinHalfWidthPlusThree)
{
    const struct {
        float offset;
        bool border;
    } cases[] = {{0, true}, {3.5f, true}, {-3.5f, true}, {3.6f, false}};
    // For a 1-point rule the limit is 0.5 + 3 = 3.5 on either side of the edge at 100. Exactly 3.5
    // still counts; 3.6 does not.
    for (const auto& c : cases) {
        OneCell t(40);
        // An unusual dash type makes it visible that the style is taken over together with the
        // width.
        t.Vertical(100 + c.offset, 1)->m_iDashType = 3;
        std::vector<CGraphicsLine*> none;
        std::vector<CColor> colours;
        SetLogicUnitCellAttr(&t.table, t.cell, &t.area, none, nullptr, colours, 0);
        EXPECT_FLOAT_EQ(t.cell->m_attributes.m_fLeftWidth, c.border ? 1 : 0) << c.offset;
        EXPECT_EQ(t.cell->m_attributes.m_iLeftStyle, c.border ? 3 : 0) << c.offset;
        // The right edge is at 200, about 100 points from the rule, so that side keeps width 0.
        EXPECT_FLOAT_EQ(t.cell->m_attributes.m_fRightWidth, 0);
    }
}

TEST(TableBorders, MergedPiecesGiveTheColourAtTheMiddle)
{
    OneCell t(40);
    CLineObject* rule = t.Vertical(100, 1);
    rule->m_strokeColor = CColor(255, 0, 0, 255);
    auto piece = std::make_unique<CLineObject>(CPoint(100, 110), CPoint(100, 110), CPoint(100, 110),
                                               CPoint(100, 150), false);
    piece->m_fWidth = 2;
    piece->m_strokeColor = CColor(0, 0, 255, 255);
    // The piece covers y 110 to 150. The middle of the cell's left side is at 120, inside it, so
    // its blue and its width of 2 win over the red 1-point rule that it was merged into.
    piece->m_tableLine.m_ruleLayout = CLayout(100, 110, 2, 40);
    rule->m_tableLine.m_vecMergedLines.push_back(piece.get());
    std::vector<CGraphicsLine*> none;
    std::vector<CColor> colours;
    SetLogicUnitCellAttr(&t.table, t.cell, &t.area, none, nullptr, colours, 0);
    EXPECT_DOUBLE_EQ(t.cell->m_attributes.m_leftColor.b, 255);
    EXPECT_FLOAT_EQ(t.cell->m_attributes.m_fLeftWidth, 2);
}

TEST(TableBorders, LowCellGetsNoFill)
{
    // One height on each side of the 6-point limit, each with a fill that covers the cell
    // completely.
    for (float h : {8.0f, 5.9f}) {
        OneCell t(h);
        CGraphicsLine fill;
        fill.m_fillColor = CColor(100, 100, 100, 255);
        fill.m_layout = CLayout(100, 100, 100, h);
        std::vector<CGraphicsLine*> rects{&fill};
        std::vector<CColor> colours;
        std::unique_ptr<FillMapEntry[]> map(ProcessFilledRectangles(colours, rects, 613, 793));
        // Width and height must be the same as those the map was built with, since they decide
        // which entry belongs to a point.
        SetLogicUnitCellAttr(&t.table, t.cell, &t.area, rects, map.get(), colours, 613, 793);
        EXPECT_DOUBLE_EQ(t.cell->m_attributes.m_fillColor.a, h > 6 ? 255 : 0) << h;
        // A fill that gives the cell no colour must not be marked as part of the table either.
        EXPECT_EQ(fill.m_bTableLine, h > 6) << h;
    }
}
