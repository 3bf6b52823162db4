// Logical (merged) cells from the base grid, and the removal of the page
// graphics that tables consumed.
#include <cmath>

#include "Common/WorkCancel.h"

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

namespace {

// Base cells a loop takes between two looks at the job's cancel.
constexpr size_t kCancelStride = 4096;

// Graphics the rule removal takes between two looks at the cancel: fewer,
// as each may cost the extractor a walk of every graphic reported before.
constexpr size_t kRemovalStride = 256;

// The area's rules by position, for the question every base cell asks: is
// there a rule between its middle and its neighbour's, and does one of them
// cross it? Asked of the sorted rule lists, from their start, that costs the
// rows (or columns) for each base cell. The walk passes over the rules
// before the band and stops at the first past it; a rule past the band is
// never one it passes over (for a band of no negative height), so the rules
// it meets are those in the band before the first key past it.
class CMiddleLines {
public:
    explicit CMiddleLines(CGrid* area)
    {
        auto box = [](CLineObject* r) -> const CLayout& { return RuleBox(r); };
        m_hori.Build(
            area->m_lstHoriLines, box,
            [](CLineObject* r) {
                const CLayout& b = RuleBox(r);
                return nsCommon::SRegion{b.pos.x, b.pos.y, b.pos.x + b.siz.sx, b.pos.y};
            },
            [](CLineObject* r) { return RuleBox(r).pos.y; });
        m_vert.Build(
            area->m_lstVertLines, box,
            [](CLineObject* r) {
                const CLayout& b = RuleBox(r);
                return nsCommon::SRegion{b.pos.x, b.pos.y, b.pos.x, b.pos.y + b.siz.sy};
            },
            [](CLineObject* r) { return RuleBox(r).pos.x; });
    }

    // As NeedCombineRowByMiddleLines: some rule lies between top and bottom,
    // and none of them crosses the column [left, right].
    bool CombineRows(float top, float bottom, float left, float right, CGrid* area) const
    {
        if (!m_hori.Usable() || !(top <= bottom)) return NeedCombineRowByMiddleLines(top, bottom, left, right, area);
        bool found = false, crossed = false;
        m_hori.ForEach({-kEverywhere, top, kEverywhere, bottom}, bottom, [&](CLineObject* r) {
            const CLayout& b = RuleBox(r);
            if (b.pos.y < top) return true;
            found = true;
            crossed = b.siz.sx > 6 && b.pos.x < right - 4 && b.pos.x + b.siz.sx > left + 4;
            return !crossed;
        });
        return found && !crossed;
    }

    bool CombineColumns(float top, float bottom, float left, float right, CGrid* area) const
    {
        if (!m_vert.Usable() || !(left <= right)) return NeedCombineColumnByMiddleLines(top, bottom, left, right, area);
        bool found = false, crossed = false;
        m_vert.ForEach({left, -kEverywhere, right, kEverywhere}, right, [&](CLineObject* r) {
            const CLayout& b = RuleBox(r);
            if (b.pos.x < left) return true;
            found = true;
            crossed = b.siz.sy > 6 && b.pos.y < bottom - 4 && b.pos.y + b.siz.sy > top + 4;
            return !crossed;
        });
        return found && !crossed;
    }

private:
    // The other axis does not matter to the question.
    static constexpr float kEverywhere = 3.0e38f;

    COrderedBoxes<CLineObject*> m_hori, m_vert;
};

void DivideFromBaseCell(CLogicTable* table, std::vector<std::vector<bool>>& covered, size_t r0, size_t c0,
                        CGrid* area, const CMiddleLines* middles)
{
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    const size_t n = rows.size() - 1, m = cols.size() - 1;
    auto rowMid = [&rows](size_t k) { return rows[k - 1] + 0.5f * (rows[k] - rows[k - 1]); };
    auto colMid = [&cols](size_t k) { return cols[k - 1] + 0.5f * (cols[k] - cols[k - 1]); };
    auto combineRows = [&](float top, float bottom, float left, float right) {
        return middles ? middles->CombineRows(top, bottom, left, right, area)
                       : NeedCombineRowByMiddleLines(top, bottom, left, right, area);
    };
    auto combineColumns = [&](float top, float bottom, float left, float right) {
        return middles ? middles->CombineColumns(top, bottom, left, right, area)
                       : NeedCombineColumnByMiddleLines(top, bottom, left, right, area);
    };
    const float left = cols[c0 - 1], right = cols[c0];

    size_t r = r0;
    while (r < n && combineRows(rowMid(r), rowMid(r + 1), left, right)) ++r;
    size_t c = c0;
    while (c < m && !covered[r0 - 1][c] && combineColumns(rows[r0 - 1], rows[r], colMid(c), colMid(c + 1))) ++c;

    CLogicUnitCell* cell = new CLogicUnitCell;
    cell->m_startUnitCell = CBaseUnitCellNum(static_cast<int>(r0), static_cast<int>(c0));
    cell->m_endUnitCell = CBaseUnitCellNum(static_cast<int>(r), static_cast<int>(c));
    table->m_vecLogicCells.push_back(cell);
    for (size_t i = r0; i <= r; ++i)
        for (size_t j = c0; j <= c; ++j) covered[i - 1][j - 1] = true;
}

}  // namespace

void DivideLogicCells(CLogicTable* table, CGrid* area)
{
    if (table->m_vecRowPos.size() < 2 || table->m_vecColPos.size() < 2) return;
    size_t n = table->m_vecRowPos.size() - 1, m = table->m_vecColPos.size() - 1;
    std::vector<std::vector<bool>> covered(n, std::vector<bool>(m, false));
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);
    const CMiddleLines middles(area);
    size_t looked = 0;
    for (size_t r = 1; r <= n; ++r)
        for (size_t c = 1; c <= m; ++c) {
            // A cancelled page is dropped; the cells made so far are whole.
            if (++looked % kCancelStride == 0 && nsCommon::WorkCancelled()) return;
            if (!covered[r - 1][c - 1]) DivideFromBaseCell(table, covered, r, c, area, &middles);
        }
}

void DivideLogicCellFromBaseCell(CLogicTable* table, std::vector<std::vector<bool>>& covered, size_t r0, size_t c0,
                                 CGrid* area)
{
    DivideFromBaseCell(table, covered, r0, c0, area, nullptr);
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
    bool cancelled = false;
    for (size_t at = 0; at < graphics.size(); ++at) {
        CGraphicsLine* G = graphics[at];
        // A cancelled page keeps the graphics not yet looked at as they are;
        // it is dropped whole.
        if (!cancelled && at % kRemovalStride == kRemovalStride - 1) cancelled = nsCommon::WorkCancelled();
        if (cancelled) {
            graphics[kept++] = G;
            continue;
        }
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
