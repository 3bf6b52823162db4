#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/grid/GridEditor.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsDvGrid;

namespace {

CBaseUnitCellNum Cell(int r, int c) {
    CBaseUnitCellNum n;
    n.m_iRowNum = r;
    n.m_iColNum = c;
    return n;
}

// A 3 x 3 table on edges x 0, 50, 100, 150 and y 0, 20, 40, 60, every base
// cell its own logical cell unless `merged` names a block to join; the area
// holds a full-width rule on every row edge and a full-height one on every
// column edge.
struct Area {
    CGrid grid;
    explicit Area(std::vector<std::pair<CBaseUnitCellNum, CBaseUnitCellNum>> merged = {}) {
        auto* t = new CLogicTable();
        t->m_layout = CLayout(0, 0, 150, 60);
        t->m_vecRowPos = {0, 20, 40, 60};
        t->m_vecColPos = {0, 50, 100, 150};
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                bool covered = false;
                for (auto& m : merged)
                    covered |= r >= m.first.m_iRowNum && r <= m.second.m_iRowNum && c >= m.first.m_iColNum &&
                               c <= m.second.m_iColNum && !(r == m.first.m_iRowNum && c == m.first.m_iColNum);
                if (covered) continue;
                auto* cell = new CLogicUnitCell();
                cell->m_startUnitCell = Cell(r, c);
                cell->m_endUnitCell = Cell(r, c);
                for (auto& m : merged)
                    if (r == m.first.m_iRowNum && c == m.first.m_iColNum) cell->m_endUnitCell = m.second;
                t->m_vecLogicCells.push_back(cell);
            }
        grid.m_pLogicTable = t;
        grid.m_gridType = 1;
        for (float y : t->m_vecRowPos) grid.m_lstHoriLines.push_back(CreateFakeLineObject(0, y, 150, 1));
        for (float x : t->m_vecColPos) grid.m_lstVertLines.push_back(CreateFakeLineObject(x, 0, 1, 60));
    }
    std::vector<CLayout> Hori() const {
        std::vector<CLayout> out;
        for (auto* l : grid.m_lstHoriLines) out.push_back(l->m_tableLine.m_ruleLayout);
        return out;
    }
    std::vector<CLayout> Vert() const {
        std::vector<CLayout> out;
        for (auto* l : grid.m_lstVertLines) out.push_back(l->m_tableLine.m_ruleLayout);
        return out;
    }
};

CSelectedCellInfo Select(CGrid& g, float x0, float y0, float x1, float y1) {
    CSelectedCellInfo s;
    s.m_pGrid = &g;
    s.m_ptStart = CPoint(x0, y0);
    s.m_ptEnd = CPoint(x1, y1);
    GetSelectedCells(&g, &s);
    return s;
}

}  // namespace

TEST(GridEditor, EdgeFindersAnswerOnlyInnerEdgesInsideTheTable) {
    Area a;
    const struct { float x, y; int row; } rows[] = {
        {10, 20, 1}, {10, 23.9f, 1}, {10, 24, -1}, {10, 0, -1}, {10, 60, -1}, {-1, 20, -1}, {151, 40, -1}, {150, 40, 2}};
    for (const auto& c : rows) EXPECT_EQ(GetHorilizeRowPos(&a.grid, c.x, c.y), c.row) << c.x << "," << c.y;
    EXPECT_EQ(GetVerticalColPos(&a.grid, 50, 10), 1);
    EXPECT_EQ(GetVerticalColPos(&a.grid, 50, 61), -1);
    CGrid empty;
    EXPECT_EQ(GetHorilizeRowPos(&empty, 10, 20), -1);
}

TEST(GridEditor, RemoveAndMoveKeepTheFourPointBoundary) {
    Area a;
    // Extra rules near edge 1 (y 20): 3.9 away belongs to it, 4.0 does not.
    a.grid.m_lstHoriLines.push_back(CreateFakeLineObject(0, 23.9f, 150, 1));
    a.grid.m_lstHoriLines.push_back(CreateFakeLineObject(0, 24.0f, 150, 1));
    RemoveRow(&a.grid, 0);  // outer edges cannot be removed
    RemoveRow(&a.grid, 3);
    EXPECT_EQ(a.grid.m_lstHoriLines.size(), 6u);
    RemoveRow(&a.grid, 1);
    std::vector<float> ys;
    for (auto& l : a.Hori()) ys.push_back(l.pos.y);
    EXPECT_EQ(ys, (std::vector<float>{0, 24, 40, 60}));

    Area b;
    b.grid.m_lstHoriLines.push_back(CreateFakeLineObject(0, 63.9f, 150, 1));
    b.grid.m_lstHoriLines.push_back(CreateFakeLineObject(0, 64.0f, 150, 1));
    MoveHorilizeLine(&b.grid, 3, 70);  // the last edge may move
    ys.clear();
    for (auto& l : b.Hori()) ys.push_back(l.pos.y);
    // The moved rules go back into order behind the one that stayed.
    EXPECT_EQ(ys, (std::vector<float>{0, 20, 40, 64, 70, 70}));
}

// Every edit that moves or cuts rules leaves each rule's box equal to its
// extent (the preview paints the box, a template stores it, the table is
// built from the extent), and the lists in order.
TEST(GridEditor, EditsKeepEachRuleBoxOnItsExtent) {
    struct EditCase {
        const char* name;
        std::vector<std::pair<CBaseUnitCellNum, CBaseUnitCellNum>> merged;
        void (*edit)(CGrid&);
    };
    const EditCase cases[] = {
        {"row edge moved past its neighbour", {}, [](CGrid& g) { MoveHorilizeLine(&g, 1, 50); }},
        {"column edge moved past its neighbour", {}, [](CGrid& g) { MoveVerticalLine(&g, 1, 120); }},
        {"cells merged", {}, [](CGrid& g) {
             CSelectedCellInfo s = Select(g, 10, 10, 60, 30);
             MergeSelectedCells(&g, &s);
         }},
        {"merged cell split", {{Cell(1, 1), Cell(2, 2)}}, [](CGrid& g) {
             // A merged block whose inner rules were cut short.
             for (auto* l : g.m_lstHoriLines)
                 if (l->m_tableLine.m_ruleLayout.pos.y == 20) l->m_tableLine.m_ruleLayout = CLayout(100, 20, 50, 1);
             for (auto* l : g.m_lstVertLines)
                 if (l->m_tableLine.m_ruleLayout.pos.x == 50) l->m_tableLine.m_ruleLayout = CLayout(50, 40, 1, 20);
             CSelectedCellInfo s = Select(g, 10, 10, 10, 10);
             SplitSelectedCells(&g, &s);
         }},
    };
    for (const EditCase& item : cases) {
        SCOPED_TRACE(item.name);
        Area a(item.merged);
        item.edit(a.grid);
        for (const auto* rules : {&a.grid.m_lstHoriLines, &a.grid.m_lstVertLines}) {
            const bool horizontal = rules == &a.grid.m_lstHoriLines;
            float previous = -1;
            for (const CLineObject* l : *rules) {
                const CLayout& box = l->m_layout;
                const CLayout& extent = l->m_tableLine.m_ruleLayout;
                EXPECT_EQ(box.pos.x, extent.pos.x);
                EXPECT_EQ(box.pos.y, extent.pos.y);
                EXPECT_EQ(box.siz.sx, extent.siz.sx);
                EXPECT_EQ(box.siz.sy, extent.siz.sy);
                const float at = horizontal ? extent.pos.y : extent.pos.x;
                EXPECT_GE(at, previous);
                previous = at;
            }
        }
        RebuildTableArea(&a.grid);
        ASSERT_NE(a.grid.m_pLogicTable, nullptr);
        for (const auto* edges : {&a.grid.m_pLogicTable->m_vecRowPos, &a.grid.m_pLogicTable->m_vecColPos})
            EXPECT_TRUE(std::is_sorted(edges->begin(), edges->end()));
    }
}

TEST(GridEditor, AddGridLineSortsByDirection) {
    Area a;
    AddGridLine(&a.grid, 10, 30, 2.5f, 1);  // wider than 2: horizontal
    AddGridLine(&a.grid, 75, 0, 2, 60);     // 2 wide: vertical
    EXPECT_EQ(a.grid.m_lstHoriLines.size(), 5u);
    EXPECT_EQ(a.grid.m_lstVertLines.size(), 5u);
    EXPECT_FLOAT_EQ(a.Hori()[2].pos.y, 30.0f);
    EXPECT_FLOAT_EQ(a.Vert()[2].pos.x, 75.0f);
    CGrid noTable;
    AddGridLine(&noTable, 0, 0, 10, 1);
    EXPECT_TRUE(noTable.m_lstHoriLines.empty());
}

TEST(GridEditor, DeletingABorderRuleClearsTheBorder) {
    Area a;
    CLineObject* top = a.grid.m_lstHoriLines.front();
    a.grid.m_pTopLine = top;
    DeleteGridLine(&a.grid, top);
    EXPECT_EQ(a.grid.m_pTopLine, nullptr);
    EXPECT_EQ(a.grid.m_lstHoriLines.size(), 3u);
    // A rule the area does not hold is left alone (not freed).
    CLineObject* stranger = CreateFakeLineObject(0, 5, 150, 1);
    DeleteGridLine(&a.grid, stranger);
    EXPECT_EQ(a.grid.m_lstHoriLines.size(), 3u);
    delete stranger;
}

TEST(GridEditor, SelectionGrowsOverMergedCells) {
    // Cells (1,2)-(2,2) and (2,2)... : (1,2)-(2,3) merged, and (3,1)-(3,2).
    Area a({{Cell(1, 2), Cell(2, 3)}, {Cell(3, 1), Cell(3, 2)}});
    CSelectedCellInfo s = Select(a.grid, 10, 30, 60, 30);  // (2,1) to (2,2): hits the first merge
    EXPECT_EQ(s.m_startUnitCell.m_iRowNum, 1);
    EXPECT_EQ(s.m_startUnitCell.m_iColNum, 1);
    EXPECT_EQ(s.m_endUnitCell.m_iRowNum, 2);
    EXPECT_EQ(s.m_endUnitCell.m_iColNum, 3);
    EXPECT_EQ(s.m_vecLogicCells.size(), 3u);  // (1,1), the merge, (2,1)

    CSelectedCellInfo t = Select(a.grid, 60, 50, 60, 50);  // inside (3,1)-(3,2)
    EXPECT_EQ(t.m_startUnitCell.m_iColNum, 1);
    EXPECT_EQ(t.m_endUnitCell.m_iColNum, 2);
    EXPECT_EQ(t.m_vecLogicCells.size(), 1u);

    // Outside the last edges: no cells.
    EXPECT_TRUE(Select(a.grid, 10, 10, 160, 30).m_vecLogicCells.empty());
    EXPECT_TRUE(Select(a.grid, 10, 10, 60, 61).m_vecLogicCells.empty());
}

TEST(GridEditor, MergingABlockTrimsCrossingRules) {
    Area a;
    // Select (1,2)-(2,3): L 50, R 150, T 0, B 40.
    CSelectedCellInfo s = Select(a.grid, 60, 10, 140, 30);
    ASSERT_EQ(s.m_endUnitCell.m_iColNum, 3);
    // An inner rule confined to the block disappears.
    a.grid.m_lstHoriLines.push_back(CreateFakeLineObject(60, 30, 80, 1));
    MergeSelectedCells(&a.grid, &s);
    const auto h = a.Hori();
    // The full-width rule at y 20 keeps only its part left of L (it ended at R).
    ASSERT_EQ(h.size(), 4u);
    EXPECT_FLOAT_EQ(h[1].pos.y, 20.0f);
    EXPECT_FLOAT_EQ(h[1].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(h[1].siz.sx, 50.0f);
    // The column rule at x 100 is cut to the part below B.
    const auto v = a.Vert();
    EXPECT_FLOAT_EQ(v[2].pos.x, 100.0f);
    EXPECT_FLOAT_EQ(v[2].pos.y, 40.0f);
    EXPECT_FLOAT_EQ(v[2].siz.sy, 20.0f);

    // A 2 x 2 block in the middle of a wider table: the crossing rule splits in two.
    Area b;
    b.grid.m_pLogicTable->m_vecColPos = {0, 50, 100, 150};
    for (auto* l : b.grid.m_lstHoriLines) l->m_tableLine.m_ruleLayout = CLayout(-50, l->m_tableLine.m_ruleLayout.pos.y, 250, 1);
    CSelectedCellInfo m = Select(b.grid, 60, 10, 140, 30);  // L 50 R 150
    MergeSelectedCells(&b.grid, &m);
    const auto hb = b.Hori();
    ASSERT_EQ(hb.size(), 5u);
    EXPECT_FLOAT_EQ(hb[1].pos.x, -50.0f);
    EXPECT_FLOAT_EQ(hb[1].siz.sx, 100.0f);
    EXPECT_FLOAT_EQ(hb[2].pos.x, 150.0f);
    EXPECT_FLOAT_EQ(hb[2].siz.sx, 50.0f);
}

TEST(GridEditor, SplittingDrawsOrLengthensRules) {
    // A merged cell (1,1)-(2,1) with no rule left at its inner edge: one new rule from L to R.
    Area a({{Cell(1, 1), Cell(2, 1)}});
    a.grid.m_lstHoriLines.remove_if([](CLineObject* l) {
        if (l->m_tableLine.m_ruleLayout.pos.y != 20) return false;
        delete l;
        return true;
    });
    CSelectedCellInfo s = Select(a.grid, 10, 10, 10, 10);
    ASSERT_EQ(s.m_endUnitCell.m_iRowNum, 2);
    SplitSelectedCells(&a.grid, &s);
    auto h = a.Hori();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_FLOAT_EQ(h[1].pos.y, 20.0f);
    EXPECT_FLOAT_EQ(h[1].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(h[1].siz.sx, 50.0f);

    // The rule outside the block ends at L (the cell is (1,2)-(2,2)): it is lengthened to R.
    Area b({{Cell(1, 2), Cell(2, 2)}});
    for (auto* l : b.grid.m_lstHoriLines)
        if (l->m_tableLine.m_ruleLayout.pos.y == 20) l->m_tableLine.m_ruleLayout.siz.sx = 50;
    CSelectedCellInfo t = Select(b.grid, 60, 10, 60, 10);
    SplitSelectedCells(&b.grid, &t);
    h = b.Hori();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_FLOAT_EQ(h[1].pos.x, 0.0f);
    EXPECT_FLOAT_EQ(h[1].siz.sx, 100.0f);
}
