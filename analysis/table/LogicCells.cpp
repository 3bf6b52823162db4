// Logical (merged) cells from the base grid, and the removal of the page
// graphics that tables consumed.
#include <cmath>

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

void DivideLogicCells(CLogicTable* table, CGrid* area)
{
    if (table->m_vecRowPos.size() < 2 || table->m_vecColPos.size() < 2) return;
    size_t n = table->m_vecRowPos.size() - 1, m = table->m_vecColPos.size() - 1;
    std::vector<std::vector<bool>> covered(n, std::vector<bool>(m, false));
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);
    for (size_t r = 1; r <= n; ++r)
        for (size_t c = 1; c <= m; ++c)
            if (!covered[r - 1][c - 1]) DivideLogicCellFromBaseCell(table, covered, r, c, area);
}

void DivideLogicCellFromBaseCell(CLogicTable* table, std::vector<std::vector<bool>>& covered, size_t r0, size_t c0,
                                 CGrid* area)
{
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    const size_t n = rows.size() - 1, m = cols.size() - 1;
    auto rowMid = [&rows](size_t k) { return rows[k - 1] + 0.5f * (rows[k] - rows[k - 1]); };
    auto colMid = [&cols](size_t k) { return cols[k - 1] + 0.5f * (cols[k] - cols[k - 1]); };
    const float left = cols[c0 - 1], right = cols[c0];

    size_t r = r0;
    while (r < n && NeedCombineRowByMiddleLines(rowMid(r), rowMid(r + 1), left, right, area)) ++r;
    size_t c = c0;
    while (c < m && !covered[r0 - 1][c] &&
           NeedCombineColumnByMiddleLines(rows[r0 - 1], rows[r], colMid(c), colMid(c + 1), area))
        ++c;

    CLogicUnitCell* cell = new CLogicUnitCell;
    cell->m_startUnitCell = CBaseUnitCellNum(static_cast<int>(r0), static_cast<int>(c0));
    cell->m_endUnitCell = CBaseUnitCellNum(static_cast<int>(r), static_cast<int>(c));
    table->m_vecLogicCells.push_back(cell);
    for (size_t i = r0; i <= r; ++i)
        for (size_t j = c0; j <= c; ++j) covered[i - 1][j - 1] = true;
}

void UpdateGraphLayout(CGraphicsLine* g)
{
    if (g->m_vecLineObjects.empty()) return;
    CLayout r = g->m_vecLineObjects.front()->m_layout;
    for (CLineObject* s : g->m_vecLineObjects) r = Union(r, s->m_layout);
    g->m_layout = r;
}

namespace {

bool SegmentHorizontal(const CLineObject* s) { return s->m_tableLine.m_bHorizontal; }

// Moves the end point (and both control points when asked for) of a
// segment along its direction.
void SetAlong(CPoint& p, bool horizontal, float v)
{
    if (horizontal)
        p.x = v;
    else
        p.y = v;
}

}  // namespace

std::vector<CLineObject*>::iterator RemoveDeletedLineRange(std::vector<CLineObject*>::iterator segment,
                                                           CGraphicsLine* owner,
                                                           std::vector<CGraphicsLine*>& newGraphics)
{
    CLineObject* S = *segment;
    auto& segs = owner->m_vecLineObjects;
    const bool hz = SegmentHorizontal(S);
    const std::pair<float, float> range = S->m_lstDeleteRanges.front();
    const float from = range.first, to = range.second;
    const float s = hz ? S->m_layout.pos.x : S->m_layout.pos.y;
    const float len = hz ? S->m_layout.siz.sx : S->m_layout.siz.sy;
    const bool reachesEnd = std::fabs(to - s - len) <= 0.1f;
    const bool fromStart = std::fabs(from - s) <= 0.1f;

    // Keep the part after the range in S itself.
    auto keepAfter = [&]() {
        SetAlong(S->m_ptStart, hz, to);
        SetAlong(S->m_ptControl1, hz, to);
        SetAlong(S->m_ptControl2, hz, to);
        if (hz) {
            S->m_layout.pos.x = to;
            S->m_layout.siz.sx = s + len - to;
        } else {
            S->m_layout.pos.y = to;
            S->m_layout.siz.sy = s + len - to;
        }
        S->m_lstDeleteRanges.pop_front();
    };

    if (fromStart && reachesEnd) {
        delete S;
        return segs.erase(segment);
    }
    if (reachesEnd) {
        SetAlong(S->m_ptEnd, hz, from);
        if (hz)
            S->m_layout.siz.sx = from - s;
        else
            S->m_layout.siz.sy = from - s;
        S->m_lstDeleteRanges.clear();
        return segment;
    }
    if (fromStart) {
        keepAfter();
        return segs.end();
    }
    CLineObject* P = new CLineObject(S);
    SetAlong(P->m_ptEnd, hz, from);
    SetAlong(P->m_ptControl1, hz, from);
    SetAlong(P->m_ptControl2, hz, from);
    if (hz)
        P->m_layout.siz.sx = from - s;
    else
        P->m_layout.siz.sy = from - s;
    P->m_lstDeleteRanges.clear();
    CGraphicsLine* G = new CGraphicsLine;
    G->m_layout = P->m_layout;
    G->m_bFill = false;
    G->m_iSeqNum = P->m_iGraphicSeqNum;
    G->m_vecLineObjects.push_back(P);
    newGraphics.push_back(G);
    keepAfter();
    return segs.end();
}

void ClearGraphicsLinesForTable(std::vector<CGraphicsLine*>& graphics, const TableLineSink& sink)
{
    auto report = [&sink](SeqNum seq, const CLayout& box) {
        if (sink) sink(seq, box);
    };
    // Both lists are compacted in one pass each, in order: a table drawn as
    // one path of thousands of rules, or a page of thousands of small
    // tables, loses most of its graphics here, and taking them out one by
    // one moved the rest each time.
    std::vector<CGraphicsLine*> made;
    size_t kept = 0;
    for (CGraphicsLine* G : graphics) {
        if (G->m_bTableLine) {
            report(G->m_iSeqNum, G->m_layout);
            delete G;
            continue;
        }
        const CLayout before = G->m_layout;
        bool changed = false;
        auto& segs = G->m_vecLineObjects;
        // Every report of G names G as it was before, so the rules a table
        // consumed whole may go first and the cut ones after, in order.
        size_t keptSegs = 0;
        for (CLineObject* S : segs) {
            if (S->m_bTableLine) {
                report(G->m_iSeqNum, before);
                delete S;
                changed = true;
            } else {
                segs[keptSegs++] = S;
            }
        }
        segs.resize(keptSegs);
        for (auto si = segs.begin(); si != segs.end();) {
            CLineObject* S = *si;
            if (!S->m_lstDeleteRanges.empty()) {
                report(G->m_iSeqNum, before);
                changed = true;
                // The removal either drops S (its successor moves up to its
                // place) or changes S in place; both continue at the same
                // position, so S's further ranges are applied in turn.
                const size_t at = static_cast<size_t>(si - segs.begin());
                RemoveDeletedLineRange(si, G, made);
                si = segs.begin() + static_cast<std::ptrdiff_t>(at);
            } else {
                ++si;
            }
        }
        if (segs.empty()) {
            delete G;
            continue;
        }
        if (changed) UpdateGraphLayout(G);
        graphics[kept++] = G;
    }
    graphics.resize(kept);
    graphics.insert(graphics.end(), made.begin(), made.end());
}
