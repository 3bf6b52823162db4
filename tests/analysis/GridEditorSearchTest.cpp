// A selection in the grid editor finds its logical cells from a map of the
// base cells; on generated tables with merged, overlapping and stray cells
// it grows to exactly what the walk of every cell for every base cell gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analysis/grid/GridEditor.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsDvGrid;

namespace {

// The selection as it was first written.
void WalkSelection(CGrid* grid, CSelectedCellInfo* sel)
{
    // Serves as the reference for GetSelectedCells: it turns the two points into a rectangle of
    // base cells, then scans that rectangle again and again until no logical cell found in it
    // reaches outside.
    const CLogicTable* t = grid->m_pLogicTable;
    sel->m_vecLogicCells.clear();
    // The two points may be any pair of opposite corners. Start (90, 10) and end (30, 50) give lo
    // (30, 10) and hi (90, 50).
    const CPoint lo(std::min(sel->m_ptStart.x, sel->m_ptEnd.x), std::min(sel->m_ptStart.y, sel->m_ptEnd.y));
    const CPoint hi(std::max(sel->m_ptStart.x, sel->m_ptEnd.x), std::max(sel->m_ptStart.y, sel->m_ptEnd.y));
    sel->m_startUnitCell = FindUnitCell(t, lo);
    sel->m_endUnitCell = FindUnitCell(t, hi);
    // A negative row or column means the point lies in no base cell. The cell list is then left
    // empty, but both unit cells keep what FindUnitCell returned, and the test compares those too.
    if (sel->m_startUnitCell.m_iRowNum < 0 || sel->m_startUnitCell.m_iColNum < 0 ||
        sel->m_endUnitCell.m_iRowNum < 0 || sel->m_endUnitCell.m_iColNum < 0)
        return;
    // This ends because each repeat needs the rectangle to have grown, and it can grow only to the
    // extents of the table's finite set of cells.
    for (;;) {
        CBaseUnitCellNum s = sel->m_startUnitCell, e = sel->m_endUnitCell;
        std::vector<CLogicUnitCell*> cells;
        // The last row is fixed on entry, but the column bounds are read afresh for each row. If
        // row 2 meets a cell over columns 1 to 3, row 3 is already scanned from 1 to 3; added rows
        // wait for the next pass.
        for (int r = s.m_iRowNum, r1 = e.m_iRowNum; r <= r1; ++r)
            for (int c = s.m_iColNum, c1 = e.m_iColNum; c <= c1; ++c) {
                CLogicUnitCell* cell = FindLogicCell(t, r, c);
                if (!cell) continue;
                s.m_iRowNum = std::min(s.m_iRowNum, cell->m_startUnitCell.m_iRowNum);
                s.m_iColNum = std::min(s.m_iColNum, cell->m_startUnitCell.m_iColNum);
                e.m_iRowNum = std::max(e.m_iRowNum, cell->m_endUnitCell.m_iRowNum);
                e.m_iColNum = std::max(e.m_iColNum, cell->m_endUnitCell.m_iColNum);
                // A merged cell turns up once for each of its base cells; it is kept at its first
                // place, and the test compares that order.
                if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
            }
        // The list is replaced, not extended, so the result comes from the last pass alone, which
        // reads the final rectangle row by row.
        sel->m_vecLogicCells = cells;
        const bool grew = s.m_iRowNum < sel->m_startUnitCell.m_iRowNum ||
                          s.m_iColNum < sel->m_startUnitCell.m_iColNum ||
                          e.m_iRowNum > sel->m_endUnitCell.m_iRowNum || e.m_iColNum > sel->m_endUnitCell.m_iColNum;
        if (!grew) break;
        sel->m_startUnitCell = s;
        sel->m_endUnitCell = e;
    }
}

// A table of random edges whose logical cells are blocks of base cells;
// with `odd`, some overlap others, reach past the grid or hold no base cell.
CGrid* MakeArea(std::mt19937& rng, bool odd)
{
    // Both bounds are included, so uni(0, 5) == 0 below is true about one time in six.
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto* t = new CLogicTable();
    const int rows = uni(1, 15), cols = uni(1, 10);
    // There is one more edge than there are rows: 3 rows give 0, 20, 40, 60.
    for (int r = 0; r <= rows; ++r) t->m_vecRowPos.push_back(20.0f * static_cast<float>(r));
    for (int c = 0; c <= cols; ++c) t->m_vecColPos.push_back(40.0f * static_cast<float>(c));
    t->m_layout = CLayout(0, 0, 40.0f * static_cast<float>(cols), 20.0f * static_cast<float>(rows));
    std::vector<std::vector<bool>> covered(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(cols)));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            // Only a block's first base cell is checked. With (1,2)-(2,2) placed, a block from
            // (2,1) widened to column 2 also takes (2,2), so blocks can share base cells even
            // without `odd`.
            if (covered[r - 1][c - 1]) continue;
            int r1 = std::min(rows, r + (uni(0, 5) == 0 ? uni(1, 3) : 0));
            int c1 = std::min(cols, c + (uni(0, 5) == 0 ? uni(1, 3) : 0));
            // Base cells are numbered from 1, while `covered` is indexed from 0.
            for (int i = r; i <= r1; ++i)
                for (int j = c; j <= c1; ++j) covered[i - 1][j - 1] = true;
            auto* cell = new CLogicUnitCell();
            cell->m_startUnitCell = CBaseUnitCellNum(r, c);
            cell->m_endUnitCell = CBaseUnitCellNum(r1, c1);
            t->m_vecLogicCells.push_back(cell);
        }
    if (odd)
        for (int k = uni(1, 4); k > 0; --k) {
            auto* cell = new CLogicUnitCell();
            const int r = uni(-1, rows + 1), c = uni(-1, cols + 1);
            cell->m_startUnitCell = CBaseUnitCellNum(r, c);
            // An end one less than the start makes a cell that holds no base cell; an end up to 4
            // past it can overlap others or leave the grid.
            cell->m_endUnitCell = CBaseUnitCellNum(r + uni(-1, 4), c + uni(-1, 4));
            // The upper bound is the size itself, so the cell may also go in at the end. A random
            // place lets a stray cell come before or after the cells it overlaps.
            auto at = t->m_vecLogicCells.begin() + uni(0, static_cast<int>(t->m_vecLogicCells.size()));
            t->m_vecLogicCells.insert(at, cell);
        }
    auto* grid = new CGrid();
    grid->m_pLogicTable = t;
    grid->m_layout = t->m_layout;
    return grid;
}

}  // namespace

TEST(GridEditorSearch, SelectionsGrowAsTheWalk)
{
    int grown = 0;
    for (bool odd : {false, true}) {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE(testing::Message() << seed << (odd ? " odd" : ""));
            // Seeding anew for each table lets the traced seed reproduce a failure by itself.
            std::mt19937 rng(seed);
            std::unique_ptr<CGrid> grid(MakeArea(rng, odd));
            for (int k = 0; k < 10; ++k) {
                // Points fall up to 5 outside the table on every side, so some selections take the
                // early return for a point in no base cell.
                auto real = [&](float hi) { return std::uniform_real_distribution<float>(-5, hi)(rng); };
                CSelectedCellInfo expected, actual;
                // The chained assignment draws each point once and gives both selections the same
                // one.
                expected.m_ptStart = actual.m_ptStart = CPoint(real(grid->m_layout.siz.sx + 5), real(grid->m_layout.siz.sy + 5));
                expected.m_ptEnd = actual.m_ptEnd = CPoint(real(grid->m_layout.siz.sx + 5), real(grid->m_layout.siz.sy + 5));
                WalkSelection(grid.get(), &expected);
                GetSelectedCells(grid.get(), &actual);
                // These are pointers into the same table, so the cells must be identical and in
                // the same order.
                EXPECT_EQ(expected.m_vecLogicCells, actual.m_vecLogicCells);
                EXPECT_EQ(expected.m_startUnitCell.m_iRowNum, actual.m_startUnitCell.m_iRowNum);
                EXPECT_EQ(expected.m_startUnitCell.m_iColNum, actual.m_startUnitCell.m_iColNum);
                EXPECT_EQ(expected.m_endUnitCell.m_iRowNum, actual.m_endUnitCell.m_iRowNum);
                EXPECT_EQ(expected.m_endUnitCell.m_iColNum, actual.m_endUnitCell.m_iColNum);
                grown += expected.m_vecLogicCells.size() > 1;
            }
        }
    }
    // Of 2 x 300 x 10 = 6000 selections, more than 1000 must hold several cells; otherwise the
    // comparisons could pass mostly on empty or single-cell results.
    EXPECT_GT(grown, 1000);
}
