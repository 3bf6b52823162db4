/*
 * Edits the horizontal and vertical rule lists of a table area, reading edge positions and cells
 * from its logical table, which stays as it was. After an edit the table therefore still describes
 * the old rules until it is rebuilt. Base cells count from 1 and edges from 0, so row r lies
 * between edges r - 1 and r. A selection goes first through GetSelectedCells, which turns two
 * points into a block of whole cells; merging then cuts the rules inside that block and splitting
 * draws them back. The scans stop early by position, so each sorts its list first.
 */
#include "analysis/grid/GridEditor.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;

namespace nsDvGrid {

namespace {

// A rule belongs to an edge when it lies strictly within this distance.
constexpr float kEdgeTolerance = 4.0f;

float RuleY(const CLineObject* l) { return l->m_tableLine.m_ruleLayout.pos.y; }
float RuleX(const CLineObject* l) { return l->m_tableLine.m_ruleLayout.pos.x; }

// The grid edits test this first and do nothing without a logical table, since edge positions come
// from it.
bool HasTable(const CGrid* grid) { return grid && grid->m_pLogicTable; }

// A rule that leaves the area must not stay behind as one of its borders.
void ForgetBorder(CGrid* grid, const CLineObject* rule) {
    if (grid->m_pLeftLine == rule) grid->m_pLeftLine = nullptr;
    if (grid->m_pTopLine == rule) grid->m_pTopLine = nullptr;
    if (grid->m_pRightLine == rule) grid->m_pRightLine = nullptr;
    if (grid->m_pBottomLine == rule) grid->m_pBottomLine = nullptr;
}

// Frees the rule but leaves its pointer in the list, so the caller must take that entry out
// itself, before or after the call. The borders are compared while the pointer is still valid.
void DeleteRule(CGrid* grid, CLineObject* rule) {
    ForgetBorder(grid, rule);
    delete rule;
}

void SortHori(std::list<CLineObject*>& l) { l.sort(SortHorilize); }
void SortVert(std::list<CLineObject*>& l) { l.sort(SortVertical); }

// Removes the rules of one inner edge; `pos` reads the rule's position
// across the edge.
void RemoveEdge(CGrid* grid, std::list<CLineObject*>& rules, float e, float (*pos)(const CLineObject*)) {
    for (auto it = rules.begin(); it != rules.end();) {
        const float p = pos(*it);
        // The list is in order across the edge, so no later rule can lie near it. On an unsorted
        // list this would end the scan too soon.
        if (p > e + kEdgeTolerance) break;
        if (std::fabs(p - e) < kEdgeTolerance) {
            DeleteRule(grid, *it);
            // erase returns the next entry, so the loop goes on without touching the removed node.
            it = rules.erase(it);
        } else {
            ++it;
        }
    }
}

// The outer edges of the selected block of base cells.
struct sBlock {
    float L, R, T, B;
};

// Turns the selected base cells into positions, and returns false for a block that is reversed or
// outside the table, including the -1 cells of a failed selection. With row edges 10, 30, 50, 80,
// rows 2 to 3 give T = edge 1 = 30 and B = edge 3 = 80.
bool BlockEdges(const CLogicTable* t, const CSelectedCellInfo* sel, sBlock& out) {
    const int r0 = sel->m_startUnitCell.m_iRowNum, r1 = sel->m_endUnitCell.m_iRowNum;
    const int c0 = sel->m_startUnitCell.m_iColNum, c1 = sel->m_endUnitCell.m_iColNum;
    const int rows = static_cast<int>(t->m_vecRowPos.size()), cols = static_cast<int>(t->m_vecColPos.size());
    // An end row equal to the number of edges would read past the vector, as n edges bound only n
    // - 1 rows.
    if (r0 < 1 || c0 < 1 || r1 < r0 || c1 < c0 || r1 >= rows || c1 >= cols) return false;
    out.L = t->m_vecColPos[c0 - 1];
    out.R = t->m_vecColPos[c1];
    out.T = t->m_vecRowPos[r0 - 1];
    out.B = t->m_vecRowPos[r1];
    return true;
}

// An edit moved or cut rules. The lists go back into order, since an edge
// dragged past its neighbour must not leave the edges the table is built
// from (and the preview walks) out of order, and each rule's box follows its
// extent, since the preview, a saved template and the conversion must all
// see the same rules.
void AfterExtentsChanged(CGrid* grid) {
    SortHori(grid->m_lstHoriLines);
    SortVert(grid->m_lstVertLines);
    AlignAreaRuleBoxes(grid);
}

}  // namespace

void AddGridLine(CGrid* grid, float x, float y, float w, float h) {
    if (!HasTable(grid)) return;
    // The new rule's own flag, not the caller, decides which list takes it. From here on the area
    // owns the rule and DeleteRule frees it.
    CLineObject* rule = CreateFakeLineObject(x, y, w, h);
    if (rule->m_tableLine.m_bHorizontal) {
        grid->m_lstHoriLines.push_back(rule);
        SortHori(grid->m_lstHoriLines);
    } else {
        grid->m_lstVertLines.push_back(rule);
        SortVert(grid->m_lstVertLines);
    }
}

void DeleteGridLine(CGrid* grid, CLineObject* line) {
    if (!line || !HasTable(grid)) return;
    // The flag is read before the rule is known to belong to the area, so the pointer must still
    // refer to a living object.
    auto& rules = line->m_tableLine.m_bHorizontal ? grid->m_lstHoriLines : grid->m_lstVertLines;
    const auto before = rules.size();
    // remove only unlinks the pointer; a change in the list's size then shows that the area held
    // the rule.
    rules.remove(line);
    // Only a rule the area held is the area's to delete.
    if (rules.size() != before) DeleteRule(grid, line);
}

// Finds the inner row edge near y, for a point within the table's width, or returns -1. The first
// and last edges are left out, so the result fits the range that RemoveRow accepts. With edges 0,
// 20, 40, a y of 23 gives 1, while 24 gives -1 because the distance must be below 4.
int GetHorilizeRowPos(CGrid* grid, float x, float y) {
    if (!HasTable(grid)) return -1;
    const CLogicTable* t = grid->m_pLogicTable;
    if (x < t->m_layout.pos.x || x > t->m_layout.pos.x + t->m_layout.siz.sx) return -1;
    const int n = static_cast<int>(t->m_vecRowPos.size());
    for (int i = 1; i <= n - 2; ++i)
        if (std::fabs(t->m_vecRowPos[i] - y) < kEdgeTolerance) return i;
    return -1;
}

// Same search as GetHorilizeRowPos with the axes exchanged: y must lie within the table's height,
// and x is matched against the inner column edges.
int GetVerticalColPos(CGrid* grid, float x, float y) {
    if (!HasTable(grid)) return -1;
    const CLogicTable* t = grid->m_pLogicTable;
    if (y < t->m_layout.pos.y || y > t->m_layout.pos.y + t->m_layout.siz.sy) return -1;
    const int n = static_cast<int>(t->m_vecColPos.size());
    for (int i = 1; i <= n - 2; ++i)
        if (std::fabs(t->m_vecColPos[i] - x) < kEdgeTolerance) return i;
    return -1;
}

void RemoveRow(CGrid* grid, int edge) {
    // The size is cast to int before 2 is taken off, so an empty or one-edge vector gives a
    // negative limit and refuses every edge instead of wrapping round.
    if (!HasTable(grid) || edge < 1 || edge > static_cast<int>(grid->m_pLogicTable->m_vecRowPos.size()) - 2) return;
    SortHori(grid->m_lstHoriLines);
    RemoveEdge(grid, grid->m_lstHoriLines, grid->m_pLogicTable->m_vecRowPos[edge], RuleY);
}

void RemoveColumn(CGrid* grid, int edge) {
    if (!HasTable(grid) || edge < 1 || edge > static_cast<int>(grid->m_pLogicTable->m_vecColPos.size()) - 2) return;
    SortVert(grid->m_lstVertLines);
    RemoveEdge(grid, grid->m_lstVertLines, grid->m_pLogicTable->m_vecColPos[edge], RuleX);
}

// Unlike RemoveRow, this also accepts the outer edges, 0 and the last. Every rule near the edge
// lands on exactly y, so pieces that were slightly uneven become level. The vertical rules keep
// their extent.
void MoveHorilizeLine(CGrid* grid, int edge, float y) {
    if (!HasTable(grid) || edge < 0 || edge > static_cast<int>(grid->m_pLogicTable->m_vecRowPos.size()) - 1) return;
    // Taken from the table, which the move doesn't change, so the comparison stays fixed while the
    // rules get new positions.
    const float e = grid->m_pLogicTable->m_vecRowPos[edge];
    SortHori(grid->m_lstHoriLines);
    for (CLineObject* rule : grid->m_lstHoriLines) {
        const float p = RuleY(rule);
        if (p > e + kEdgeTolerance) break;
        if (std::fabs(p - e) < kEdgeTolerance) rule->m_tableLine.m_ruleLayout.pos.y = y;
    }
    // A rule moved past a neighbouring edge is out of order in the list until this sorts it again.
    AfterExtentsChanged(grid);
}

// Counterpart of MoveHorilizeLine for column edges; the horizontal rules keep their extent.
void MoveVerticalLine(CGrid* grid, int edge, float x) {
    if (!HasTable(grid) || edge < 0 || edge > static_cast<int>(grid->m_pLogicTable->m_vecColPos.size()) - 1) return;
    const float e = grid->m_pLogicTable->m_vecColPos[edge];
    SortVert(grid->m_lstVertLines);
    for (CLineObject* rule : grid->m_lstVertLines) {
        const float p = RuleX(rule);
        if (p > e + kEdgeTolerance) break;
        if (std::fabs(p - e) < kEdgeTolerance) rule->m_tableLine.m_ruleLayout.pos.x = x;
    }
    AfterExtentsChanged(grid);
}

// Returns the base cell at a point, counted from 1, or -1 for both numbers when the point lies
// past the last edge or the table has no cell. A point on an edge belongs to the cell before it:
// with row edges 0, 20, 40, y = 20 gives row 1 and y = 21 row 2. The first edge isn't tested, so a
// point above or left of the table falls into the first row or column.
CBaseUnitCellNum FindUnitCell(const CLogicTable* table, const CPoint& p) {
    CBaseUnitCellNum none;
    none.m_iRowNum = -1;
    none.m_iColNum = -1;
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    if (rows.size() < 2 || cols.size() < 2) return none;
    size_t i = 1;
    while (i < rows.size() && p.y > rows[i]) ++i;
    if (i >= rows.size()) return none;
    size_t j = 1;
    while (j < cols.size() && p.x > cols[j]) ++j;
    if (j >= cols.size()) return none;
    CBaseUnitCellNum cell;
    cell.m_iRowNum = static_cast<int>(i);
    cell.m_iColNum = static_cast<int>(j);
    return cell;
}

// Linear search; where logical cells overlap, the first in the table's order wins. CCellMap must
// give the same answer.
CLogicUnitCell* FindLogicCell(const CLogicTable* table, int row, int col) {
    for (CLogicUnitCell* c : table->m_vecLogicCells) {
        if (c->m_startUnitCell.m_iRowNum <= row && row <= c->m_endUnitCell.m_iRowNum &&
            c->m_startUnitCell.m_iColNum <= col && col <= c->m_endUnitCell.m_iColNum)
            return c;
    }
    return nullptr;
}

namespace {

// The base cells' logical cells, found once for a whole selection: asked
// base cell by base cell, a selection across a table of 90,000 cells read
// every cell for each. A base cell takes the first logical cell, in the
// table's order, that holds it, as FindLogicCell answers; a place outside
// the base grid is asked of FindLogicCell itself.
class CCellMap {
public:
    // Paints each logical cell over the base cells it spans. When the table is empty or too large
    // the sizes stay 0, which makes At pass every question to FindLogicCell.
    explicit CCellMap(const CLogicTable* table) : m_table(table) {
        const size_t rows = table->m_vecRowPos.size(), cols = table->m_vecColPos.size();
        if (rows < 2 || cols < 2 || (rows - 1) * (cols - 1) > kMostBaseCells) return;
        m_rows = static_cast<int>(rows - 1);
        m_cols = static_cast<int>(cols - 1);
        m_cells.assign(static_cast<size_t>(m_rows) * static_cast<size_t>(m_cols), nullptr);
        for (CLogicUnitCell* c : table->m_vecLogicCells) {
            // Spans are clamped to the base grid, so a cell reaching beyond it cannot write
            // outside m_cells.
            const int r0 = std::max(1, c->m_startUnitCell.m_iRowNum), r1 = std::min(m_rows, c->m_endUnitCell.m_iRowNum);
            const int c0 = std::max(1, c->m_startUnitCell.m_iColNum), c1 = std::min(m_cols, c->m_endUnitCell.m_iColNum);
            for (int r = r0; r <= r1; ++r)
                for (int k = c0; k <= c1; ++k) {
                    CLogicUnitCell*& at = m_cells[Slot(r, k)];
                    // A slot already taken is kept, which preserves the first-cell rule of
                    // FindLogicCell.
                    if (!at) at = c;
                }
        }
    }

    CLogicUnitCell* At(int row, int col) const {
        if (row < 1 || col < 1 || row > m_rows || col > m_cols) return FindLogicCell(m_table, row, col);
        return m_cells[Slot(row, col)];
    }

private:
    // Past this many base cells (a grid of 4,000 x 4,000) the map is not
    // made and each base cell is asked of the table instead.
    static constexpr size_t kMostBaseCells = size_t(16) << 20;

    size_t Slot(int row, int col) const {
        return static_cast<size_t>(row - 1) * static_cast<size_t>(m_cols) + static_cast<size_t>(col - 1);
    }

    // Borrowed, as are the cell pointers in m_cells: the map must not outlive the table or be used
    // after its cells change.
    const CLogicTable* m_table;
    int m_rows = 0, m_cols = 0;
    std::vector<CLogicUnitCell*> m_cells;
};

// One pass over the block: adds the logical cells it touches to the list and widens start and end
// to cover them whole. Cells that come into the block only through the widening are not visited,
// so a caller who needs a closed block must repeat the call.
void UnitCellsInLogicCells(const CCellMap& map, CBaseUnitCellNum& start, CBaseUnitCellNum& end,
                           std::vector<CLogicUnitCell*>& cells) {
    // Copied because start and end change inside the loops, which must keep to the block as it was
    // passed in.
    const int r0 = start.m_iRowNum, r1 = end.m_iRowNum, c0 = start.m_iColNum, c1 = end.m_iColNum;
    // Seeded with the caller's list, so cells already there aren't added twice, nor is a cell that
    // spans several base cells.
    std::unordered_set<const CLogicUnitCell*> listed(cells.begin(), cells.end());
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            CLogicUnitCell* cell = map.At(r, c);
            if (!cell) continue;
            start.m_iRowNum = std::min(start.m_iRowNum, cell->m_startUnitCell.m_iRowNum);
            start.m_iColNum = std::min(start.m_iColNum, cell->m_startUnitCell.m_iColNum);
            end.m_iRowNum = std::max(end.m_iRowNum, cell->m_endUnitCell.m_iRowNum);
            end.m_iColNum = std::max(end.m_iColNum, cell->m_endUnitCell.m_iColNum);
            if (listed.insert(cell).second) cells.push_back(cell);
        }
    }
}

}  // namespace

void FindUnitCellsInLogicCells(const CLogicTable* table, CBaseUnitCellNum& start, CBaseUnitCellNum& end,
                               std::vector<CLogicUnitCell*>& cells) {
    UnitCellsInLogicCells(CCellMap(table), start, end, cells);
}

// Turns the two selection points into a block that cuts through no logical cell, and lists its
// cells. If a point lies outside the table, the list stays empty and the -1 cell numbers make
// merge and split refuse the selection.
void GetSelectedCells(CGrid* grid, CSelectedCellInfo* sel) {
    if (!HasTable(grid) || !sel) return;
    const CLogicTable* t = grid->m_pLogicTable;
    sel->m_vecLogicCells.clear();
    // The points may be dragged in any direction; sorting each coordinate gives the upper left and
    // lower right corners.
    const CPoint lo(std::min(sel->m_ptStart.x, sel->m_ptEnd.x), std::min(sel->m_ptStart.y, sel->m_ptEnd.y));
    const CPoint hi(std::max(sel->m_ptStart.x, sel->m_ptEnd.x), std::max(sel->m_ptStart.y, sel->m_ptEnd.y));
    sel->m_startUnitCell = FindUnitCell(t, lo);
    sel->m_endUnitCell = FindUnitCell(t, hi);
    if (sel->m_startUnitCell.m_iRowNum < 0 || sel->m_startUnitCell.m_iColNum < 0 ||
        sel->m_endUnitCell.m_iRowNum < 0 || sel->m_endUnitCell.m_iColNum < 0)
        return;
    const CCellMap map(t);
    // Repeats until a pass no longer widens the block. If base cells (1,1) to (2,2) are selected
    // and a logical cell covers columns 2 to 3 of row 1, the first pass moves the end column to 3,
    // and the second also visits (2,3), whose cell may widen the block again. The list is rebuilt
    // each time, so the last pass leaves the cells of the final block.
    for (;;) {
        CBaseUnitCellNum s = sel->m_startUnitCell, e = sel->m_endUnitCell;
        std::vector<CLogicUnitCell*> cells;
        UnitCellsInLogicCells(map, s, e, cells);
        sel->m_vecLogicCells = cells;
        const bool grew = s.m_iRowNum < sel->m_startUnitCell.m_iRowNum ||
                          s.m_iColNum < sel->m_startUnitCell.m_iColNum ||
                          e.m_iRowNum > sel->m_endUnitCell.m_iRowNum || e.m_iColNum > sel->m_endUnitCell.m_iColNum;
        if (!grew) break;
        sel->m_startUnitCell = s;
        sel->m_endUnitCell = e;
    }
}

// Removes the parts of rules that run inside the block and keeps what lies outside it, so the
// rebuilt table finds no edge there. Rules on the block's outer edges stay.
void MergeSelectedCells(CGrid* grid, CSelectedCellInfo* sel) {
    if (!HasTable(grid) || !sel) return;
    sBlock b;
    if (!BlockEdges(grid->m_pLogicTable, sel, b)) return;
    const float tol = kEdgeTolerance;
    // A block of one row has no horizontal edge inside it.
    if (sel->m_endUnitCell.m_iRowNum > sel->m_startUnitCell.m_iRowNum) {
        auto& rules = grid->m_lstHoriLines;
        SortHori(rules);
        for (auto it = rules.begin(); it != rules.end();) {
            CLineObject* h = *it;
            CLayout& r = h->m_tableLine.m_ruleLayout;
            const float x = r.pos.x, y = r.pos.y, w = r.siz.sx, end = x + w;
            if (y < b.T + tol) { ++it; continue; }
            if (y > b.B - tol) break;
            // Rules beside the block, even those that just touch its left or right edge, are not
            // part of it.
            if (x > b.R - tol || end < b.L + tol) { ++it; continue; }
            const bool outLeft = x < b.L - tol, outRight = end > b.R + tol;
            // A rule that sticks out by no more than the tolerance counts as inside and goes
            // entirely.
            if (!outLeft && !outRight) {
                DeleteRule(grid, h);
                it = rules.erase(it);
                continue;
            }
            if (outLeft && !outRight) {
                r.siz.sx = b.L - x;
            } else if (!outLeft && outRight) {
                r.pos.x = b.R;
                r.siz.sx = end - b.R;
            } else {
                // The rule crosses the whole block and becomes two. For a block from 100 to 200, a
                // rule from 50 to 300 leaves a new piece from 50 to 100 and itself shrinks to 200
                // to 300. The new piece goes in before the iterator, so the loop doesn't meet it.
                rules.insert(it, CreateFakeLineObject(x, y, b.L - x, r.siz.sy));
                r.pos.x = b.R;
                r.siz.sx = end - b.R;
            }
            ++it;
        }
    }
    // Same cutting for the vertical rules between the block's columns, with top and bottom in
    // place of left and right.
    if (sel->m_endUnitCell.m_iColNum > sel->m_startUnitCell.m_iColNum) {
        auto& rules = grid->m_lstVertLines;
        SortVert(rules);
        for (auto it = rules.begin(); it != rules.end();) {
            CLineObject* v = *it;
            CLayout& r = v->m_tableLine.m_ruleLayout;
            const float x = r.pos.x, y = r.pos.y, h = r.siz.sy, end = y + h;
            if (x < b.L + tol) { ++it; continue; }
            if (x > b.R - tol) break;
            if (y > b.B - tol || end < b.T + tol) { ++it; continue; }
            const bool outTop = y < b.T - tol, outBottom = end > b.B + tol;
            if (!outTop && !outBottom) {
                DeleteRule(grid, v);
                it = rules.erase(it);
                continue;
            }
            if (outTop && !outBottom) {
                r.siz.sy = b.T - y;
            } else if (!outTop && outBottom) {
                r.pos.y = b.B;
                r.siz.sy = end - b.B;
            } else {
                rules.insert(it, CreateFakeLineObject(x, y, r.siz.sx, b.T - y));
                r.pos.y = b.B;
                r.siz.sy = end - b.B;
            }
            ++it;
        }
    }
    AfterExtentsChanged(grid);
}

// Draws a rule along every inner edge of the block, joining it to rules that end at the block's
// sides where there are any. This way the cuts made by a merge close up again instead of leaving
// several pieces on one edge.
void SplitSelectedCells(CGrid* grid, CSelectedCellInfo* sel) {
    if (!HasTable(grid) || !sel) return;
    const CLogicTable* t = grid->m_pLogicTable;
    sBlock b;
    if (!BlockEdges(t, sel, b)) return;
    const float tol = kEdgeTolerance;
    if (sel->m_endUnitCell.m_iRowNum > sel->m_startUnitCell.m_iRowNum) {
        auto& rules = grid->m_lstHoriLines;
        SortHori(rules);
        // Edge k is the lower side of row k, so the last row's own lower side, an outer edge, is
        // left out.
        for (int k = sel->m_startUnitCell.m_iRowNum; k <= sel->m_endUnitCell.m_iRowNum - 1; ++k) {
            const float e = t->m_vecRowPos[k];
            auto it = rules.begin();
            auto leftIt = rules.end(), rightIt = rules.end();
            for (; it != rules.end(); ++it) {
                const CLayout& r = (*it)->m_tableLine.m_ruleLayout;
                if (r.pos.y < e - tol) continue;
                if (r.pos.y > e + tol) break;
                // Looks for a rule ending at the block's left side and one starting at its right
                // side, the two remainders a merge can leave.
                if (std::fabs(r.pos.x + r.siz.sx - b.L) < tol)
                    leftIt = it;
                else if (std::fabs(r.pos.x - b.R) < tol)
                    rightIt = it;
                if (leftIt != rules.end() && rightIt != rules.end()) break;
            }
            const bool left = leftIt != rules.end(), right = rightIt != rules.end();
            if (!left && !right) {
                // With no neighbour found, the scan stopped at the first rule below this edge or
                // at the end, so inserting here keeps the list in order.
                rules.insert(it, CreateFakeLineObject(b.L, e, b.R - b.L, 1.0f));
            } else if (left && !right) {
                CLayout& r = (*leftIt)->m_tableLine.m_ruleLayout;
                r.siz.sx = b.R - r.pos.x;
            } else if (!left && right) {
                CLayout& r = (*rightIt)->m_tableLine.m_ruleLayout;
                const float end = r.pos.x + r.siz.sx;
                r.pos.x = b.L;
                r.siz.sx = end - b.L;
            } else {
                // Both neighbours join into one rule: the right one takes over the left one's
                // start, and the left one is deleted. Pieces from 50 to 100 and 200 to 300 become
                // one from 50 to 300.
                CLayout& r = (*rightIt)->m_tableLine.m_ruleLayout;
                const float end = r.pos.x + r.siz.sx;
                r.pos.x = (*leftIt)->m_tableLine.m_ruleLayout.pos.x;
                r.siz.sx = end - r.pos.x;
                DeleteRule(grid, *leftIt);
                rules.erase(leftIt);
            }
        }
    }
    // Same joining for the inner column edges, where the neighbours are a rule ending at the
    // block's top and one starting at its bottom.
    if (sel->m_endUnitCell.m_iColNum > sel->m_startUnitCell.m_iColNum) {
        auto& rules = grid->m_lstVertLines;
        SortVert(rules);
        for (int k = sel->m_startUnitCell.m_iColNum; k <= sel->m_endUnitCell.m_iColNum - 1; ++k) {
            const float e = t->m_vecColPos[k];
            auto it = rules.begin();
            auto topIt = rules.end(), bottomIt = rules.end();
            for (; it != rules.end(); ++it) {
                const CLayout& r = (*it)->m_tableLine.m_ruleLayout;
                if (r.pos.x < e - tol) continue;
                if (r.pos.x > e + tol) break;
                if (std::fabs(r.pos.y + r.siz.sy - b.T) < tol)
                    topIt = it;
                else if (std::fabs(r.pos.y - b.B) < tol)
                    bottomIt = it;
                if (topIt != rules.end() && bottomIt != rules.end()) break;
            }
            const bool top = topIt != rules.end(), bottom = bottomIt != rules.end();
            if (!top && !bottom) {
                rules.insert(it, CreateFakeLineObject(e, b.T, 1.0f, b.B - b.T));
            } else if (top && !bottom) {
                CLayout& r = (*topIt)->m_tableLine.m_ruleLayout;
                r.siz.sy = b.B - r.pos.y;
            } else if (!top && bottom) {
                CLayout& r = (*bottomIt)->m_tableLine.m_ruleLayout;
                const float end = r.pos.y + r.siz.sy;
                r.pos.y = b.T;
                r.siz.sy = end - b.T;
            } else {
                CLayout& r = (*bottomIt)->m_tableLine.m_ruleLayout;
                const float end = r.pos.y + r.siz.sy;
                r.pos.y = (*topIt)->m_tableLine.m_ruleLayout.pos.y;
                r.siz.sy = end - r.pos.y;
                DeleteRule(grid, *topIt);
                rules.erase(topIt);
            }
        }
    }
    // Stretched and joined rules have new extents, so their boxes must be brought into line before
    // anyone reads them.
    AfterExtentsChanged(grid);
}

void MergeSelectedRows(CGrid*, CSelectedCellInfo*) {}

}  // namespace nsDvGrid
