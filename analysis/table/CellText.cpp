// The text of each logical cell: which flows of the area belong to it, cut
// at the cell's right edge, without text drawn twice, joined into lines.
#include <cmath>

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

// Fills the logical cells with the words that lie in them, moving word pointers between lists of
// flow, block and line nodes. After setAttributesForLogicCells has sorted the area's flows by y,
// it runs getTextForLogicCells, MergeLogicCellWords and formatLogicCellText for a cell in that
// order, and the joined block ends up in the cell's m_pText. The cells share the area's list: what
// one cell takes is gone for the next, so the order of the cells matters. Dropped words are only
// marked with -2 here, and are freed when ClearTextsForTable clears the page flows.
CLayout GetLogicCellRect(const CLogicTable* table, const CLogicUnitCell* cell)
{
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    int r0 = cell->m_startUnitCell.m_iRowNum, c0 = cell->m_startUnitCell.m_iColNum;
    int r1 = cell->m_endUnitCell.m_iRowNum, c1 = cell->m_endUnitCell.m_iColNum;
    // Unit cell numbers are 1-based and the position lists hold boundaries, so the last valid
    // number is size() - 1. Anything outside gives a default layout instead of a read past the
    // lists.
    if (r0 < 1 || c0 < 1 || r1 >= static_cast<int>(rows.size()) || c1 >= static_cast<int>(cols.size()))
        return CLayout();
    // Column c lies between cols[c - 1] and cols[c]: with boundaries 0, 50, 120, a cell from
    // column 1 to 2 gets x 0 and width 120.
    float x = cols[c0 - 1], y = rows[r0 - 1];
    return CLayout(x, y, cols[c1] - x, rows[r1] - y);
}

int foundTextForLogicCell(std::list<CTextBase*>& areaText, CLogicTable* table, CLogicUnitCell* cell)
{
    CLayout R = GetLogicCellRect(table, cell);
    // -1 sets apart a cell that fills over 70% of the table on both axes, before its text is
    // looked at: in a 100 by 100 table, 80 by 75 gives -1 and 80 by 60 goes on.
    if (R.siz.sx > 0.7f * table->m_layout.siz.sx && R.siz.sy > 0.7f * table->m_layout.siz.sy) return -1;
    for (CTextBase* F : areaText) {
        const CLayout& f = F->m_layout;
        if (R.pos.y > Bottom(f)) continue;
        // The early end relies on the list being sorted by top y.
        if (f.pos.y > Bottom(R)) break;
        CLayout X = Common(R, f);
        if (X.siz.sx > 0.5f * f.siz.sx && X.siz.sy > 0.5f * f.siz.sy) return 1;
    }
    return 0;
}

namespace {

CTextLine* FirstChild(CTextLine* n)
{
    return n && !n->m_lstTextLines.empty() ? AsLine(n->m_lstTextLines.front()) : nullptr;
}

float WordCentre(const CTextBase* w) { return w->m_layout.pos.x + 0.5f * w->m_layout.siz.sx; }

// Looks at the words of the lines of the flow's only child; true at the
// first word that answers want.
template <class Pred>
bool AnyWordOfSingleChild(CTextLine* flow, Pred want)
{
    // A flow with two or more children answers false to both word tests, so getTextForLogicCells
    // leaves it in the area's list.
    if (flow->m_lstTextLines.size() >= 2) return false;
    CTextLine* child = FirstChild(flow);
    if (!child) return false;
    for (CTextBase* l : child->m_lstTextLines) {
        CTextLine* line = AsLine(l);
        if (!line) continue;
        for (CTextBase* w : line->m_lstTextWords)
            if (want(w)) return true;
    }
    return false;
}

CTextLine* FirstLineOf(CTextLine* flow)
{
    CTextLine* block = FirstChild(flow);
    return block ? FirstChild(block) : nullptr;
}

}  // namespace

bool HasTextWordIn(const CLayout& cell, CTextLine* flow)
{
    // Only the right edge is tested. Words left of the cell count too, which works when the cells
    // to the left have already taken theirs.
    float edge = cell.pos.x + cell.siz.sx;
    return AnyWordOfSingleChild(flow, [edge](CTextBase* w) { return WordCentre(w) <= edge; });
}

bool NeedCutTextLine(const CLayout& cell, CTextLine* flow)
{
    float edge = cell.pos.x + cell.siz.sx;
    return AnyWordOfSingleChild(flow, [edge](CTextBase* w) { return WordCentre(w) > edge; });
}

// Moves the leading words of each line, up to the cell's right edge, into a new flow and leaves
// the rest in the given one. Returns null when no line begins with such a word. The given flow may
// come back without children, and the caller then deletes it.
CTextLine* CutTextLineForLogicCell(const CLayout& cell, CTextLine* flow)
{
    CTextLine* fb = FirstChild(flow);
    if (!fb) return nullptr;
    const float edge = cell.pos.x + cell.siz.sx;
    CTextLineCopy* n = NewCopyNode(CTextBase::emFlow, flow->m_iSeqNum, CLayout());
    CTextLineCopy* b = NewCopyNode(CTextBase::emBlock, fb->m_iSeqNum, CLayout());
    n->m_lstTextLines.push_back(b);
    for (auto it = fb->m_lstTextLines.begin(); it != fb->m_lstTextLines.end();) {
        CTextLine* L = AsLine(*it);
        if (!L) {
            ++it;
            continue;
        }
        CTextLineCopy* part = nullptr;
        // Stops at the first word past the edge, so the words behind it stay in the flow wherever
        // their centres lie.
        while (!L->m_lstTextWords.empty() && WordCentre(L->m_lstTextWords.front()) <= edge) {
            if (!part) {
                part = NewCopyNode(CTextBase::emLine, L->m_iSeqNum, L->m_layout);
                b->m_lstTextLines.push_back(part);
            }
            part->m_lstTextWords.push_back(L->m_lstTextWords.front());
            L->m_lstTextWords.pop_front();
        }
        if (L->m_lstTextWords.empty()) {
            delete L;  // a copy: the words it shared have moved on
            it = fb->m_lstTextLines.erase(it);
        } else {
            ++it;
        }
    }
    // An emptied block must leave the flow, because the caller reads an empty child list as
    // nothing left over.
    if (fb->m_lstTextLines.empty()) {
        flow->m_lstTextLines.remove(fb);
        delete fb;
    }
    if (b->m_lstTextLines.empty()) {
        delete n;
        return nullptr;
    }
    Recombine(n);
    return n;
}

CLayout getTextForLogicCells(std::list<CTextBase*>& areaText, std::list<CTextBase*>& cellText, CLogicTable* table,
                             CLogicUnitCell* cell)
{
    CLayout R = GetLogicCellRect(table, cell);
    for (auto it = areaText.begin(); it != areaText.end();) {
        CTextLine* F = AsLine(*it);
        const CLayout f = (*it)->m_layout;
        if (!F || R.pos.y > Bottom(f)) {
            ++it;
            continue;
        }
        if (f.pos.y > Bottom(R)) break;
        CLayout X = Common(R, f);
        // The width share is low because one flow may run across several cells: a flow 300 wide
        // over three cells of 100 overlaps each by 100, well above the 30 needed.
        bool candidate = X.siz.sy > 0.5f * f.siz.sy && X.siz.sx > 0.1f * f.siz.sx && HasTextWordIn(R, F);
        if (!candidate) {
            ++it;
            continue;
        }
        if (NeedCutTextLine(R, F)) {
            CTextLine* N = CutTextLineForLogicCell(R, F);
            if (N) {
                cellText.push_back(N);
                // The words past the edge stay in the area's list as a smaller flow, for the cells
                // further right.
                if (!F->m_lstTextLines.empty()) {
                    Recombine(F);
                    ++it;
                } else {
                    delete F;
                    it = areaText.erase(it);
                }
                continue;
            }
        }
        // The whole flow goes to the cell when no word passes the edge, and also when the cut
        // found nothing to move.
        cellText.push_back(F);
        it = areaText.erase(it);
    }
    return R;
}

void DeleteFlowForLogicCell(CTextLine* flow)
{
    for (CTextBase* b : flow->m_lstTextLines) {
        CTextLine* block = AsLine(b);
        if (!block) continue;
        for (CTextBase* l : block->m_lstTextLines) {
            CTextLine* line = AsLine(l);
            if (!line) continue;
            for (CTextBase* w : line->m_lstTextWords)
                if (CTextWord* word = AsWord(w)) word->m_iSeqNum = -2;
        }
    }
    delete flow;
}

void MergeLogicCellWords(std::list<CTextBase*>& cellText)
{
    cellText.sort(BySeq);
    if (cellText.size() < 2) return;
    auto qi = cellText.begin();
    auto ri = std::next(qi);
    // The flow that qMin and qMax were computed for; null forces a new count after q has lost
    // words or was dropped.
    CTextBase* rangeOf = nullptr;
    int qMin = 0, qMax = 0;
    while (ri != cellText.end()) {
        CTextLine* q = AsLine(*qi);
        CTextLine* r = AsLine(*ri);
        if (!q || !r) {
            qi = ri++;
            continue;
        }
        if (rangeOf != q) {
            FlowSeqRange(q, qMin, qMax);
            rangeOf = q;
        }
        CLayout X = Common(q->m_layout, r->m_layout);
        double minH = std::min<double>(q->m_layout.siz.sy, r->m_layout.siz.sy);
        double minW = std::min<double>(q->m_layout.siz.sx, r->m_layout.siz.sx);
        if (X.siz.sy > 0.8 * minH) {
            if (X.siz.sx > 0) {
                if (DeleteSameText(q, r, -2)) {
                    DeleteFlowForLogicCell(r);
                    ri = cellText.erase(ri);
                    Recombine(q);
                    rangeOf = nullptr;
                    continue;
                }
                bool qContained = false;
                if (DeleteSubText(q, r, qContained)) {
                    if (qContained) {
                        DeleteFlowForLogicCell(q);
                        // Erasing from a list leaves ri valid, so r becomes the new q and is
                        // compared with the flow after it.
                        cellText.erase(qi);
                        qi = ri++;
                        rangeOf = nullptr;
                    } else {
                        DeleteFlowForLogicCell(r);
                        ri = cellText.erase(ri);
                    }
                    continue;
                }
            }
            int rMin, rMax;
            FlowSeqRange(r, rMin, rMax);
            CTextLine* ql = FirstLineOf(q);
            CTextLine* rl = FirstLineOf(r);
            // Joins r to q as a continuation of the same line: r starts further right, its
            // sequence numbers follow directly (q ends at 8, r begins at 9), and the overlap is
            // slight. With widths 40 and 30 the overlap must stay below 6; from a smaller width of
            // 50 up the limit is 10.
            if (ql && rl && X.siz.sx < 10 && X.siz.sx < 0.2 * minW && r->m_layout.pos.x > q->m_layout.pos.x &&
                qMax + 1 == rMin) {
                bool front = ql->m_layout.pos.x > rl->m_layout.pos.x;
                CLayout joined = Union(ql->m_layout, rl->m_layout);
                if (front)
                    ql->m_lstTextWords.splice(ql->m_lstTextWords.begin(), rl->m_lstTextWords);
                else
                    ql->m_lstTextWords.splice(ql->m_lstTextWords.end(), rl->m_lstTextWords);
                ql->m_layout = joined;
                if (CTextLine* qb = FirstChild(q)) qb->m_layout = joined;
                // The widened box and the new qMax let the next flow be tested against the joined
                // text, so a chain of pieces collapses into one q.
                q->m_layout = joined;
                qMax = rMax;
                // The words must have been spliced out before this call, which marks every word
                // still in r for deletion.
                DeleteFlowForLogicCell(r);
                ri = cellText.erase(ri);
                continue;
            }
        }
        qi = ri++;
    }
}

void formatLogicCellText(CLogicUnitCell* cell, std::list<CTextBase*>& cellText)
{
    cellText.sort(ByY);
    std::list<CTextBase*> row;
    // Turns the collected row into text: the leftmost flow gives its block to the cell, or its
    // lines when the cell already has a block, and the first-line words of the others follow in x
    // order.
    auto flush = [cell, &row]() {
        if (row.empty()) return;
        row.sort(ByX);
        CTextLine* X = AsLine(row.front());
        CTextLine* XB = FirstChild(X);
        CTextLine* XL = XB ? FirstChild(XB) : nullptr;
        if (XB) {
            // The block is taken out of its flow before the flow is deleted, since the cell keeps
            // it or its lines.
            X->m_lstTextLines.pop_front();
            if (!cell->m_pText) {
                cell->m_pText = XB;
            } else {
                CTextLine* content = AsLine(cell->m_pText);
                content->m_lstTextLines.splice(content->m_lstTextLines.end(), XB->m_lstTextLines);
                delete XB;
            }
        }
        delete X;
        for (auto it = std::next(row.begin()); it != row.end(); ++it) {
            CTextLine* Y = AsLine(*it);
            CTextLine* YL = FirstLineOf(Y);
            if (XL && YL) XL->m_lstTextWords.splice(XL->m_lstTextWords.end(), YL->m_lstTextWords);
            delete Y;
        }
        row.clear();
    };
    while (!cellText.empty()) {
        CTextBase* F = cellText.front();
        cellText.pop_front();
        if (row.empty()) {
            row.push_back(F);
            continue;
        }
        bool apart = false;
        for (CTextBase* P : row) {
            float overlap = Common(F->m_layout, P->m_layout).siz.sy;
            // A flow stays in the row only if it overlaps each member by at least 40% of the
            // smaller height: for heights 10 and 12, an overlap of 4 stays and 3 starts a new row.
            if (0.4f * std::min(F->m_layout.siz.sy, P->m_layout.siz.sy) > overlap) {
                apart = true;
                break;
            }
        }
        if (apart) flush();
        row.push_back(F);
    }
    // The last row has no following flow to close it.
    flush();
    MarkUnitCellTextWordsForTable(cell->m_pText);
}
