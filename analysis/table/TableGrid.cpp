// Grid lines and base cells of a table area.
#include <cmath>

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

namespace {

// A new logical table from its edges; the box spans the outer edges.
CLogicTable* MakeTable(const std::vector<float>& rows, const std::vector<float>& cols)
{
    CLogicTable* t = new CLogicTable;
    t->m_type = CTextBase::emTable;
    t->m_vecRowPos = rows;
    t->m_vecColPos = cols;
    // With no row or no column edge there is no outer box to span, so the layout stays as
    // constructed.
    if (!rows.empty() && !cols.empty())
        t->m_layout = CLayout(cols.front(), rows.front(), cols.back() - cols.front(), rows.back() - rows.front());
    return t;
}

// Edges of a sorted rule list: a run of rules each within 4 points of the
// one before gives one edge, at the run's first position.
template <class Pos>
std::vector<float> EdgesOf(const std::list<CLineObject*>& rules, Pos pos)
{
    std::vector<float> edges;
    // The start value lies far enough left of the page that a first rule at 0 or beyond opens an
    // edge.
    float prev = -100;
    for (CLineObject* r : rules) {
        float p = pos(r);
        if (std::fabs(p - prev) > 4) edges.push_back(p);
        // The comparison point moves with each rule, not only with a new edge. Rules at 10, 13 and
        // 16 give the single edge 10, although 16 is 6 points away from it. This works only on a
        // list already in ascending order.
        prev = p;
    }
    return edges;
}

// Stretches the first rule within 4 points of the edge over the whole area
// and removes the further ones (a border among them hands its role to the
// stretched rule).
template <class Pos, class Stretch>
void SnapRules(CGrid* area, std::list<CLineObject*>& rules, float edge, Pos pos, Stretch stretch)
{
    CLineObject* first = nullptr;
    for (auto it = rules.begin(); it != rules.end();) {
        float p = pos(*it);
        if (p < edge - 4) {
            ++it;
            continue;
        }
        // Ascending order lets the scan stop here; an unsorted list could hide a matching rule
        // behind a farther one.
        if (p > edge + 4) break;
        if (!first) {
            first = *it;
            stretch(first);
            ++it;
        } else {
            it = EraseAreaRule(area, rules, it, first);
        }
    }
}

}  // namespace

// Reads the rules in list order without sorting them, so the caller must have sorted the list;
// BuildTableLines leaves both lists sorted.
std::vector<float> GetAreaRowEdges(CGrid* area)
{
    return EdgesOf(area->m_lstHoriLines, [](CLineObject* r) { return RuleBox(r).pos.y; });
}

std::vector<float> GetAreaColumnEdges(CGrid* area)
{
    return EdgesOf(area->m_lstVertLines, [](CLineObject* r) { return RuleBox(r).pos.x; });
}

void BuildTableLines(CGrid* area)
{
    auto& hori = area->m_lstHoriLines;
    auto& vert = area->m_lstVertLines;
    hori.sort(SortHorilize);
    vert.sort(SortVertical);

    // Horizontal pass: inner rules must meet vertical rules at both ends;
    // a long rule open at one end gets a vertical rule up from that end.
    if (!hori.empty()) {
        // The first rule and the bottom border are the table's outer edges and are not tested, so
        // the walk starts at the second rule and ends before the border.
        for (auto it = std::next(hori.begin()); it != hori.end() && *it != area->m_pBottomLine;) {
            CLineObject* Q = *it;
            const CLayout q = RuleBox(Q);
            bool left = false, right = false;
            for (CLineObject* V : vert) {
                const CLayout& v = RuleBox(V);
                bool yOk = v.pos.y - 5 < q.pos.y && q.pos.y < v.pos.y + v.siz.sy + 5;
                if (!yOk) continue;
                // A vertical rule serves one end only. For a rule from x 100 to 300, a vertical at
                // 297 closes the right end and one at 294 closes neither.
                if (std::fabs(v.pos.x - q.pos.x) <= 5)
                    left = true;
                else if (std::fabs(v.pos.x - (q.pos.x + q.siz.sx)) <= 5)
                    right = true;
                if (left && right) break;
            }
            if (left && right) {
                ++it;
                continue;
            }
            // A rule that meets nothing, or a stub under 12 points with one open end, is dropped
            // so that it cannot become a row edge.
            if ((!left && !right) || q.siz.sx < 12) {
                it = EraseAreaRule(area, hori, it);
                continue;
            }
            float c = left ? q.pos.x + q.siz.sx : q.pos.x;
            CLineObject* upper = nullptr;
            CLineObject* closing = nullptr;
            // The list includes Q itself, which passes the overlap test at its own open end. The
            // search therefore stops at Q or at a rule less than 5 points above it, and the new
            // vertical runs upward only. With rules at y 100, 150 and 200, all reaching x 300, and
            // Q at 150 open there, the new rule spans 100 to 150.
            for (CLineObject* P : hori) {
                const CLayout& p = RuleBox(P);
                if (!(c > p.pos.x - 5 && p.pos.x + p.siz.sx > c - 5)) continue;
                if (p.pos.y > q.pos.y - 5) {
                    closing = P;
                    break;
                }
                if (p.pos.y <= q.pos.y - 5) upper = P;
            }
            if (upper && closing) {
                float uy = RuleBox(upper).pos.y;
                vert.push_back(CreateFakeLineObject(c, uy, 1, RuleBox(closing).pos.y - uy));
                // Sorted at once, since the neighbour search of the vertical pass needs order. The
                // horizontal rules still to come can also meet this rule at their ends.
                vert.sort(SortVertical);
            }
            ++it;
        }
    }

    // Vertical pass, the same with the axes exchanged; an open end gets a
    // horizontal rule across it between the neighbouring vertical rules.
    if (!vert.empty()) {
        // This pass must come second: it tests the vertical rules, the added ones among them,
        // against the horizontal rules that survived the first pass.
        for (auto it = std::next(vert.begin()); it != vert.end() && *it != area->m_pRightLine;) {
            CLineObject* Q = *it;
            const CLayout q = RuleBox(Q);
            bool top = false, bottom = false;
            for (CLineObject* H : hori) {
                const CLayout& h = RuleBox(H);
                bool xOk = h.pos.x - 5 < q.pos.x && q.pos.x < h.pos.x + h.siz.sx + 5;
                if (!xOk) continue;
                if (std::fabs(h.pos.y - q.pos.y) <= 5)
                    top = true;
                else if (std::fabs(h.pos.y - (q.pos.y + q.siz.sy)) <= 5)
                    bottom = true;
                if (top && bottom) break;
            }
            if (top && bottom) {
                ++it;
                continue;
            }
            if ((!top && !bottom) || q.siz.sy < 12) {
                it = EraseAreaRule(area, vert, it);
                continue;
            }
            float c = top ? q.pos.y + q.siz.sy : q.pos.y;
            CLineObject* leftN = nullptr;
            CLineObject* rightN = nullptr;
            for (CLineObject* P : vert) {
                // Unlike in the horizontal pass, the rule itself is skipped, so the new rule
                // reaches across it. With Q at x 200 open at y 150 and neighbours at 100 and 300
                // covering that height, a horizontal rule 200 wide starts at 100.
                if (P == Q) continue;
                const CLayout& p = RuleBox(P);
                if (!(c > p.pos.y - 5 && p.pos.y + p.siz.sy > c - 5)) continue;
                if (p.pos.x > q.pos.x - 5) {
                    rightN = P;
                    break;
                }
                if (p.pos.x <= q.pos.x - 5) leftN = P;
            }
            if (leftN && rightN) {
                float lx = RuleBox(leftN).pos.x;
                hori.push_back(CreateFakeLineObject(lx, c, RuleBox(rightN).pos.x - lx, 1));
                hori.sort(SortHorilize);
            }
            ++it;
        }
    }
    hori.sort(SortHorilize);
    vert.sort(SortVertical);
}

CLogicTable* DivideBaseCellsByBorder(CGrid* area)
{
    return MakeTable(GetAreaRowEdges(area), GetAreaColumnEdges(area));
}

CLogicTable* DivideBaseCellsMinimunDivide(std::list<CTextBase*>& text, CGrid* area, RowPairList& rowPairs,
                                          std::vector<CLayout>& columnGaps)
{
    std::vector<float> cols = GetAreaColumnEdges(area);
    std::vector<float> rows = GetAreaRowEdges(area);
    text.sort(ByY);
    auto& hori = area->m_lstHoriLines;
    auto& vert = area->m_lstVertLines;
    hori.sort(SortHorilize);
    const CLayout a = area->m_layout;

    std::vector<float> newRows;
    for (const auto& pr : rowPairs) {
        const CLayout& A = pr.first;
        const CLayout& B = pr.second;
        // The rule may stand anywhere from two thirds down the upper box to one third into the
        // lower one. Boxes at y 100 and 118, both 12 high, accept an edge strictly between 108 and
        // 122.
        float lo = A.pos.y + A.siz.sy / 1.5f;
        float hi = B.pos.y + B.siz.sy / 3;
        bool snapped = false;
        for (float r : rows) {
            if (r < lo) continue;
            if (r > hi) break;
            if (r > lo && r < hi) {
                SnapRules(area, hori, r, [](CLineObject* l) { return RuleBox(l).pos.y; },
                          [&](CLineObject* l) { RuleBox(l) = CLayout(a.pos.x, r, a.siz.sx, 1); });
                snapped = true;
                break;
            }
        }
        if (!snapped) {
            float p = Bottom(A), q = Top(B);
            // Ordering the two values gives the same midpoint when the boxes overlap: 112 and 118
            // give 115 either way round.
            float mn = std::min(p, q), mx = std::max(p, q);
            float m = mn + (mx - mn) / 2;
            // Kept apart from the old edges until the loop ends, so later pairs snap only to edges
            // that came from rules. The matching rule lets a rebuild from the area's rules find
            // this edge again.
            newRows.push_back(m);
            hori.push_back(CreateFakeLineObject(a.pos.x, m, a.siz.sx, 1));
        }
    }
    rows.insert(rows.end(), newRows.begin(), newRows.end());
    std::sort(rows.begin(), rows.end());

    vert.sort(SortVertical);
    std::vector<float> newCols;
    for (const CLayout& G : columnGaps) {
        if (G.siz.sx < 0) continue;
        // Finds the first edge that is not more than 4 points left of the gap. For a gap from 200
        // to 220, an edge at 197 is reused, while edges at 190 and 230 both miss and a new one is
        // made at 210.
        auto c = cols.begin();
        while (c != cols.end() && G.pos.x > *c + 4) ++c;
        if (c != cols.end() && *c <= G.pos.x + G.siz.sx + 4) {
            float edge = *c;
            SnapRules(area, vert, edge, [](CLineObject* l) { return RuleBox(l).pos.x; },
                      [&](CLineObject* l) { RuleBox(l) = CLayout(edge, a.pos.y, 1, a.siz.sy); });
        } else {
            float m = G.pos.x + G.siz.sx / 2;
            newCols.push_back(m);
            vert.push_back(CreateFakeLineObject(m, a.pos.y, 1, a.siz.sy));
        }
    }
    cols.insert(cols.end(), newCols.begin(), newCols.end());
    std::sort(cols.begin(), cols.end());
    return MakeTable(rows, cols);
}

// True when the range holds horizontal rules but none of them separates the cells between left and
// right. A range without rules gives false. The list must be sorted by y for the early stop.
bool NeedCombineRowByMiddleLines(float top, float bottom, float left, float right, CGrid* area)
{
    bool found = false;
    for (CLineObject* r : area->m_lstHoriLines) {
        const CLayout& b = RuleBox(r);
        if (b.pos.y < top) continue;
        if (b.pos.y > bottom) break;
        found = true;
        // Only a rule wider than 6 points that enters the span by more than 4 separates. For a
        // span from 100 to 200, a rule from 60 to 103 does not count, but one from 60 to 110 does.
        if (b.siz.sx > 6 && b.pos.x < right - 4 && b.pos.x + b.siz.sx > left + 4) return false;
    }
    return found;
}

// The same test with the axes exchanged, over vertical rules sorted by x.
bool NeedCombineColumnByMiddleLines(float top, float bottom, float left, float right, CGrid* area)
{
    bool found = false;
    for (CLineObject* r : area->m_lstVertLines) {
        const CLayout& b = RuleBox(r);
        if (b.pos.x < left) continue;
        if (b.pos.x > right) break;
        found = true;
        if (b.siz.sy > 6 && b.pos.y < bottom - 4 && b.pos.y + b.siz.sy > top + 4) return false;
    }
    return found;
}

// Moves the text left of x into a new block, which the caller receives, and leaves the rest in the
// old one. Returns null when nothing lies left of x.
CTextLineCopy* CutTextLinesInNewBlock(CTextLine* block, float x)
{
    CTextLineCopy* n = NewCopyNode(block->m_type, block->m_iSeqNum, block->m_layout);
    auto& lines = block->m_lstTextLines;
    for (auto it = lines.begin(); it != lines.end();) {
        CTextLine* L = AsLine(*it);
        if (!L || L->m_lstTextWords.empty()) {
            ++it;
            continue;
        }
        // The last word decides for the whole line, so words are expected from left to right. With
        // x at 200, words at 100 and 190 move as one line; words at 100 and 210 are split below.
        if (L->m_lstTextWords.back()->m_layout.pos.x <= x) {
            n->m_lstTextLines.push_back(L);
            it = lines.erase(it);
            continue;
        }
        CTextLineCopy* part = NewCopyNode(CTextBase::emLine, L->m_iSeqNum, L->m_layout);
        while (!L->m_lstTextWords.empty() && L->m_lstTextWords.front()->m_layout.pos.x < x) {
            part->m_lstTextWords.push_back(L->m_lstTextWords.front());
            L->m_lstTextWords.pop_front();
        }
        // A line wholly right of x yields no words, and its empty copy must not enter the new
        // block.
        if (part->m_lstTextWords.empty())
            delete part;
        else
            n->m_lstTextLines.push_back(part);
        ++it;
    }
    // A block that lost all its lines keeps its old box; only its empty line list shows that
    // everything moved.
    if (!lines.empty()) Recombine(block);
    if (n->m_lstTextLines.empty()) {
        delete n;
        return nullptr;
    }
    Recombine(n);
    return n;
}

void MarkTextLineForTable(CTextBase* node)
{
    CTextLine* line = AsLine(node);
    if (!line) return;
    // The number is changed on the word objects themselves, so every list that points to them sees
    // it. Children that are not words keep theirs.
    for (CTextBase* b : line->m_lstTextWords)
        if (CTextWord* w = AsWord(b)) w->m_iSeqNum = -1;
}

void MarkUnitCellTextWordsForTable(CTextBase* content)
{
    CTextLineCopy* c = dynamic_cast<CTextLineCopy*>(content);
    // Content of another type, or without lines, is left untouched, its ownership flag included.
    if (!c || c->m_lstTextLines.empty()) return;
    for (CTextBase* child : c->m_lstTextLines) MarkTextLineForTable(child);
    Recombine(c);
    c->m_bOwnWords = true;
}
