// Rows and columns of a ruled area read from the structure of its text:
// bands that continue each other's drawing stay one row, wrapped paragraphs
// keep their cell, and white column strips become vertical rules.
#include <cmath>

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

// Collects the blocks of a band that lie between two column strips, with half a point of tolerance
// on each side. With left ending at 100 and right starting at 200, a block from 99.8 to 200.3 is
// taken. The blocks must run left to right, because the loop stops at the first one that reaches
// past right. The flags are only ever set here, so the caller has to clear them first.
void GetBlocksBetweenWhitespaces(const CLayout& left, const CLayout& right, std::vector<CTextBase*>& out,
                                 CTextLine* band, bool& notFirst, bool& found)
{
    bool first = true;
    for (CTextBase* b : band->m_lstTextLines) {
        const CLayout& r = b->m_layout;
        bool isFirst = first;
        first = false;
        if (Right(left) > r.pos.x + 0.5f) continue;
        if (Right(r) - 0.5f > right.pos.x) break;
        if (r.pos.x + 0.5f > Right(left) && right.pos.x > Right(r) - 0.5f) {
            out.push_back(b);
            found = true;
            if (!isFirst) notFirst = true;
        }
    }
}

// Tells whether the text of the upper blocks runs straight on into the lower ones: the highest
// sequence number above must be one less than the lowest below. Upper blocks holding 4 to 9 join
// lower ones starting at 10, but not at 11. Unnamed parameters have no effect.
bool CanMergeBlocks(const std::vector<CTextBase*>& upper, const std::vector<CTextBase*>& lower, bool, bool a, bool b,
                    bool)
{
    if (upper.empty() || lower.empty()) return false;
    int upperMax = -1, lowerMin = 0xffff;
    for (CTextBase* blk : upper) {
        int mn, mx;
        BlockSeqRange(blk, mn, mx);
        upperMax = std::max(upperMax, mx);
    }
    for (CTextBase* blk : lower) {
        int mn, mx;
        BlockSeqRange(blk, mn, mx);
        lowerMin = std::min(lowerMin, mn);
    }
    return upperMax + 1 == lowerMin && (a || b);
}

bool NeedMergeBlockLines(CTextLine* block)
{
    auto& lines = block->m_lstTextLines;
    for (auto it = lines.begin(); it != lines.end() && std::next(it) != lines.end(); ++it) {
        const CLayout& u = (*it)->m_layout;
        const CLayout& l = (*std::next(it))->m_layout;
        float v = std::min(Bottom(u), Bottom(l)) - std::max(Top(u), Top(l));
        if (!(v < 0.5f * std::min(u.siz.sy, l.siz.sy))) continue;
        int umin, umax, lmin, lmax;
        LineSeqRange(*it, umin, umax);
        LineSeqRange(*std::next(it), lmin, lmax);
        if (umax + 1 == lmin) return true;
    }
    return false;
}

namespace {

// Only the horizontal extent matters; y and height are fixed at 1, as in the strip that seeds W.
CLayout ColumnStrip(float from, float to) { return CLayout(from, 1, to - from, 1); }

// One column position with the area rules that stand at it.
struct UsedColumn {
    float x;
    std::list<CLineObject*> rules;  // sorted by y; out of the area's list meanwhile
};

float RuleBottom(const CLineObject* r) { return Bottom(RuleBox(r)); }

void DropGroupRule(CGrid* area, std::list<CLineObject*>& group, CLineObject* r)
{
    // A border never leaves the area; anything else is freed here.
    if (IsBorder(area, r)) return;
    group.remove(r);
    delete r;
}

// Gives the column a rule over one row group, from top to bottom, reusing what stands there.
// Between 100 and 200, a rule at 80 to 150 is upper and one at 170 to 240 is lower; they join into
// one from 80 to 240. The group must be sorted by y, since the loop stops at the first rule
// starting below the range, and it is sorted again on exit.
void PlaceColumnRule(CGrid* area, UsedColumn& col, float top, float bottom)
{
    auto& G = col.rules;
    const float c = col.x;
    if (G.empty()) {
        G.push_back(CreateFakeLineObject(c, top, 1, bottom - top));
        return;
    }
    const float T4 = top + 4, B4 = bottom + 4;
    CLineObject* upper = nullptr;
    CLineObject* lower = nullptr;
    CLineObject* spanning = nullptr;
    // Rules to remove are gathered first, because removing one inside the loop would invalidate
    // its iterator.
    std::vector<CLineObject*> drop;
    for (CLineObject* r : G) {
        const CLayout& b = RuleBox(r);
        float rb = RuleBottom(r);
        if (top > rb + 4) continue;
        if (b.pos.y > B4) break;
        if (b.pos.y > T4 && rb + 4 < bottom) {
            drop.push_back(r);
        } else if (b.pos.y < T4 && rb + 4 > bottom) {
            // A rule less than 4 points short at either end still counts as spanning.
            upper = lower = spanning = r;
        } else if (b.pos.y < T4 && rb + 4 < bottom) {
            if (spanning)
                drop.push_back(r);
            else
                upper = r;
        } else if (b.pos.y > T4 && rb + 4 > bottom) {
            if (spanning)
                drop.push_back(r);
            else
                lower = r;
        }
    }
    for (CLineObject* r : drop) DropGroupRule(area, G, r);
    if (spanning) {
        // nothing to do
    } else if (!upper && !lower) {
        G.push_back(CreateFakeLineObject(c, top, 1, bottom - top));
    } else if (upper && lower && upper != lower) {
        RuleBox(upper).siz.sy = RuleBottom(lower) - RuleBox(upper).pos.y;
        DropGroupRule(area, G, lower);
    } else if (upper) {
        RuleBox(upper).siz.sy = bottom - RuleBox(upper).pos.y;
    } else {
        // The bottom is derived from top and height, so it must be read before the top moves.
        float lb = RuleBottom(lower);
        RuleBox(lower).pos.y = top;
        RuleBox(lower).siz.sy = lb - top;
    }
    G.sort(SortHorilize);
}

// True when a line at c would cut a block more than one point inside both its edges. For a block
// from 50 to 120, c = 51 does not cross and c = 60 does.
bool CrossesBlock(CTextBase* band, float c)
{
    CTextLine* b = AsLine(band);
    if (!b) return false;
    std::vector<CTextBase*> blocks(b->m_lstTextLines.begin(), b->m_lstTextLines.end());
    std::stable_sort(blocks.begin(), blocks.end(), ByX);
    for (CTextBase* blk : blocks) {
        const CLayout& r = blk->m_layout;
        if (c > r.pos.x + 1 && r.pos.x + r.siz.sx > c + 1) return true;
    }
    return false;
}

}  // namespace

// Sorts the bands in place, appends to rowPairs and columnStrips, and rewrites the area's rules to
// match. Between steps 6 and 8 the vertical rules in use are held by the local columns instead of
// the area, so an early return there would lose them.
void CombineFlowsByDataStruct(std::list<CTextBase*>& bands, CGrid* area, RowPairList& rowPairs,
                              std::vector<std::vector<CLayout>>& /*spare*/, std::vector<CLayout>& columnStrips)
{
    const CLayout a = area->m_layout;
    bands.sort(ByY);
    std::vector<CTextBase*> B(bands.begin(), bands.end());

    // 1. Column strips of every band; 2. the strips common to all bands.
    std::vector<std::vector<CLayout>> bandStrips;
    for (CTextBase* b : B) bandStrips.push_back(GetBandColumnStrips(b, a));
    std::vector<CLayout> W{CLayout(a.pos.x, 1, a.siz.sx, 1)};
    for (auto& s : bandStrips) {
        CombineBlockDistancesVert(W, s, true);
        // An empty W is not final, as step 3 can still add strips.
        if (W.empty()) break;
    }

    // 3. Pairs of neighbouring bands.
    std::vector<CLayout> pairStrips;
    if (bandStrips.size() >= 2) CombineDoubleBlockDistancesVert(pairStrips, bandStrips[0], bandStrips[1]);
    for (size_t i = 0; i + 1 < B.size(); ++i) {
        CTextLine* F = AsLine(B[i]);
        CTextLine* N = AsLine(B[i + 1]);
        if (!F || !N) continue;
        bool merged = false;
        if (pairStrips.size() >= 2) {
            for (size_t k = 0; k + 1 < pairStrips.size(); ++k) {
                const CLayout& S1 = pairStrips[k];
                const CLayout& S2 = pairStrips[k + 1];
                std::vector<CTextBase*> fb, nb;
                bool fNotFirst = false, fFound = false, nNotFirst = false, nFound = false;
                GetBlocksBetweenWhitespaces(S1, S2, fb, F, fNotFirst, fFound);
                GetBlocksBetweenWhitespaces(S1, S2, nb, N, nNotFirst, nFound);
                // Passing this test also guarantees that fb and nb are not empty, which front()
                // and back() below rely on.
                if (!CanMergeBlocks(fb, nb, false, fFound, nFound, false)) continue;
                bool startsFirst = fb.front() == F->m_lstTextLines.front() && nb.front() == N->m_lstTextLines.front();
                bool endsLast = fb.back() == F->m_lstTextLines.back() && nb.back() == N->m_lstTextLines.back();
                // A strip outside the first or last block of both bands separates no text, so it
                // is not added as a column.
                if (!startsFirst) W.push_back(S1);
                if (!endsLast) W.push_back(S2);
                merged = true;
            }
        }
        CTextBase* prev = nullptr;
        for (auto it = F->m_lstTextLines.begin(); it != F->m_lstTextLines.end(); ++it) {
            CTextLine* blk = AsLine(*it);
            if (blk && NeedMergeBlockLines(blk)) {
                // The gaps on both sides of a wrapped paragraph become column candidates: a
                // neighbour ending at 90 and a block starting at 110 give a strip at 90, 20 wide.
                if (prev) W.push_back(ColumnStrip(Right(prev->m_layout), Left(blk->m_layout)));
                auto nx = std::next(it);
                if (nx != F->m_lstTextLines.end()) W.push_back(ColumnStrip(Right(blk->m_layout), Left((*nx)->m_layout)));
            }
            prev = *it;
        }
        // Merged bands get no pair and so no row rule in step 5. The second box has the height
        // from GetFlowLineHeight, not that of the whole band, which keeps the search window near
        // the top of N.
        if (!merged)
            rowPairs.emplace_back(F->m_layout, CLayout(N->m_layout.pos.x, N->m_layout.pos.y, N->m_layout.siz.sx,
                                                       GetFlowLineHeight(N)));
    }

    // 4. Final column strips: each strip narrowed by the strips it meets.
    std::stable_sort(W.begin(), W.end(), LayoutByX);
    std::vector<bool> absorbed(W.size(), false);
    for (size_t i = 0; i < W.size(); ++i) {
        if (absorbed[i]) continue;
        // Strips at 100 to 140 and 120 to 160 shrink to 120 to 140, and the second is absorbed.
        // One at 150 then lies past the narrowed end, so the loop breaks and it starts a strip of
        // its own.
        CLayout R = W[i];
        for (size_t j = i + 1; j < W.size(); ++j) {
            if (W[j].pos.x > Right(R)) break;
            if (absorbed[j]) continue;
            CLayout x = Common(R, W[j]);
            if (x.siz.sx > 1) {
                R.pos.x = x.pos.x;
                R.siz.sx = x.siz.sx;
                absorbed[j] = true;
            }
        }
        if (R.siz.sx > 1) columnStrips.push_back(R);
    }

    // 5. Rows between bands.
    auto& hori = area->m_lstHoriLines;
    auto& vert = area->m_lstVertLines;
    hori.sort(SortHorilize);
    vert.sort(SortVertical);
    std::vector<float> rowEdges = GetAreaRowEdges(area);
    std::vector<float> bandRows;
    for (const auto& pr : rowPairs) {
        const CLayout& A = pr.first;
        const CLayout& Bl = pr.second;
        // The window runs from two thirds down the upper box to one third into the lower. A box at
        // 100, 30 high, and one at 140, 12 high, accept an edge between 120 and 144.
        float lo = A.pos.y + A.siz.sy / 1.5f;
        float hi = Bl.pos.y + Bl.siz.sy / 3;
        bool snapped = false;
        for (float r : rowEdges) {
            if (r > hi) break;
            if (r > lo && r < hi) {
                bandRows.push_back(r);
                CLineObject* first = nullptr;
                for (auto it = hori.begin(); it != hori.end();) {
                    float y = RuleBox(*it).pos.y;
                    if (y < r - 4) {
                        ++it;
                        continue;
                    }
                    if (y > r + 4) break;
                    // The first rule within 4 points of the edge is stretched over the full area
                    // width; the others there are erased in its favour.
                    if (!first) {
                        first = *it;
                        RuleBox(first) = CLayout(a.pos.x, r, a.siz.sx, 1);
                        ++it;
                    } else {
                        it = EraseAreaRule(area, hori, it, first);
                    }
                }
                snapped = true;
                break;
            }
        }
        if (!snapped) {
            float p = Bottom(A), q = Top(Bl);
            // The boxes may overlap, hence the min and max: a bottom of 130 and a top of 126 put
            // the new rule at 128.
            float mn = std::min(p, q), mx = std::max(p, q);
            float m = mn + (mx - mn) / 2;
            bandRows.push_back(m);
            hori.push_back(CreateFakeLineObject(a.pos.x, m, a.siz.sx, 1));
            hori.sort(SortHorilize);
        }
    }
    std::sort(bandRows.begin(), bandRows.end());

    // 6. Columns that the strips ask for, with the rules already there.
    std::vector<float> colEdges = GetAreaColumnEdges(area);
    std::vector<UsedColumn> used;
    for (const CLayout& G : columnStrips) {
        if (G.siz.sx < 0) continue;
        auto c = colEdges.begin();
        while (c != colEdges.end() && *c < G.pos.x - 4) ++c;
        // No edge lies within 4 points of the strip, so a new column goes through its middle: a
        // strip from 120 to 140 with edges at 50 and 300 gives 130.
        if (c == colEdges.end() || *c > G.pos.x + G.siz.sx + 4) {
            used.push_back(UsedColumn{G.pos.x + G.siz.sx / 2, {}});
            continue;
        }
        // The first and last edges bound the area and need no inner column.
        if (c == colEdges.begin() || c == std::prev(colEdges.end())) continue;
        UsedColumn u{*c, {}};
        for (auto it = vert.begin(); it != vert.end();) {
            if (std::fabs(RuleBox(*it).pos.x - *c) <= 4) {
                u.rules.push_back(*it);
                it = vert.erase(it);
            } else {
                ++it;
            }
        }
        u.rules.sort(SortHorilize);
        used.push_back(std::move(u));
    }
    std::stable_sort(used.begin(), used.end(), [](const UsedColumn& p, const UsedColumn& q) { return p.x < q.x; });

    // 7. Vertical rules per row group, broken where text crosses them.
    float top = a.pos.y;
    size_t i = 0;
    while (i < B.size()) {
        const CLayout& F = B[i]->m_layout;
        size_t j = i + 1;
        float bottom = Bottom(a);
        bool closed = false;
        for (; j < B.size(); ++j) {
            const CLayout& Nl = B[j]->m_layout;
            // A row closes the group when it falls between 40% of the group's first band and 60%
            // of band j. With bands at 100 and 130, both 20 high, that is 108 to 142. Without such
            // a row the group grows, at the end down to the area's bottom.
            float lo = F.pos.y + 0.4f * F.siz.sy, hi = Nl.pos.y + 0.6f * Nl.siz.sy;
            for (float r : bandRows) {
                if (r > lo && r < hi) {
                    bottom = r;
                    closed = true;
                    break;
                }
            }
            if (closed) break;
        }
        for (UsedColumn& col : used) {
            bool crossed = false;
            // One crossed block in any band of the group keeps the column from being placed over
            // the group's whole height.
            for (size_t k = i; k < j && !crossed; ++k) crossed = CrossesBlock(B[k], col.x);
            if (crossed) continue;
            PlaceColumnRule(area, col, top, bottom);
        }
        // The next group starts where this one ended, so PlaceColumnRule meets the rule just
        // placed as upper and lengthens it instead of adding another.
        top = bottom;
        i = j;
    }

    // 8. Every column's rules go back to the area.
    for (UsedColumn& col : used) vert.splice(vert.end(), col.rules);
    vert.sort(SortVertical);
}
