/*
 * Arranges a page's text and tables for slide and sheet output, working in place on the page's
 * tree of flows, blocks and lines. PptFilter reuses the word filter's merge, middle steps and
 * final pass, and chooses whether tables go into flows or text boxes. PptFilterOCR leaves out the
 * merge and the final pass; it joins neighbouring flows with matching column gaps through
 * CombinePptLines, then isolates tables and evens out font sizes. The steps hand results to each
 * other only through the page, so their order matters.
 */
#include "analysis/layout/PptFilter.h"

#include <algorithm>

#include "analysis/Comparators.h"
#include "analysis/LayoutHelpers.h"
#include "analysis/layout/BandsColumns.h"
#include "analysis/layout/LayoutGeometry.h"
#include "analysis/layout/LayoutTree.h"
#include "analysis/layout/WordFilter.h"
#include "Common/WorkCancel.h"

using namespace nsPDFData;
using namespace nsLayoutGeo;
using namespace nsLayoutTree;

namespace {

void PlaceTables(CTextPage* page, bool tablesInBoxes)
{
    if (tablesInBoxes)
        PushTableInTextBox(page);
    else
        PushTableInTextList(page, false);
}

// Horizontal distance between two boxes (0 when they overlap).
float HDistance(const CLayout& a, const CLayout& b)
{
    // A negative overlap is the width of the gap, so an overlap of -5 becomes a distance of 5.
    float ov = HOverlap(a, b);
    return ov >= 0 ? 0.0f : -ov;
}

}  // namespace

void PptFilter(CTextPage* page, bool tablesInBoxes)
{
    if (!page)
        return;
    // Without text there is nothing to merge or split, so placing the tables is the whole job.
    if (page->m_lstTextFlows.empty()) {
        if (!page->m_vecTableGrids.empty())
            PlaceTables(page, tablesInBoxes);
        return;
    }
    MergeWords(page);
    // Cancelled, the page is dropped: the steps leave it whole.
    if (nsCommon::WorkCancelled())
        return;
    // Tables come in after the merge, so it never compares text with them, but before the middle
    // steps, which have to see the tables that became flows.
    PlaceTables(page, tablesInBoxes);
    LayoutMiddleSteps(page);
    if (nsCommon::WorkCancelled())
        return;
    // This pass leaves a table in the text only in a flow's first block, so even with
    // tablesInBoxes false a table in a later column ends up in a text box.
    WordFilterFinalPassForPage(page);
}

// Walks the flows from top to bottom and joins each neighbouring pair whose column gaps line up. A
// joined flow is compared again with the next one, so one table-like run of many rows can collapse
// into a single flow.
void CombinePptLines(CTextPage* page)
{
    if (!page)
        return;
    NodeList& fl = page->m_lstTextFlows;
    for (CTextBase* f : fl) {
        if (nsCommon::WorkCancelled())
            return;  // the page is dropped
        // Every flow needs its gaps measured before the loop, because the pairing reads
        // m_vecWhiteSpaces of both partners.
        CountWhiteWidth(AsLine(f), page->m_layout.siz.sx);
    }
    SortNodesByYPos(fl);
    if (fl.size() < 2)
        return;
    auto ia = fl.begin();
    auto ib = std::next(ia);
    while (ib != fl.end()) {
        if (nsCommon::WorkCancelled())
            return;  // the page is dropped; every turn leaves it whole
        CTextLine* a = AsLine(*ia);
        CTextLine* b = AsLine(*ib);
        if (!a || !b) {
            ia = ib;
            ++ib;
            continue;
        }
        // The flow with more gaps has the finer columns, so it receives; on a tie the upper flow
        // does.
        bool aReceives = a->m_vecWhiteSpaces.size() >= b->m_vecWhiteSpaces.size();
        CTextLine* recv = aReceives ? a : b;
        CTextLine* giver = aReceives ? b : a;
        bool fits = !recv->m_vecWhiteSpaces.empty();
        // Each receiver gap must meet exactly one giver gap. Receiver gaps 100-120 and 200-220
        // both fit a single giver gap 90-230; a giver without gaps gives 0 hits and the pair stays
        // apart.
        for (CLayout* gr : recv->m_vecWhiteSpaces) {
            int hits = 0;
            for (CLayout* gg : giver->m_vecWhiteSpaces)
                if (HOverlap(*gr, *gg) > 0)
                    ++hits;
            if (hits != 1) {
                fits = false;
                break;
            }
        }
        if (!fits) {
            ia = ib;
            ++ib;
            continue;
        }
        for (auto tit = giver->m_lstTextLines.begin(); tit != giver->m_lstTextLines.end();) {
            CTextLine* t = AsLine(*tit);
            CTextLine* dest = nullptr;
            for (CTextBase* rb : recv->m_lstTextLines)
                if (HOverlap(t->m_layout, rb->m_layout) > 0) {
                    dest = AsLine(rb);
                    break;
                }
            if (!dest) {
                // A column edge of one band coincides with one of the other:
                // the block joins the nearest column so its text stays.
                float best = 0;
                for (CTextBase* rb : recv->m_lstTextLines) {
                    float d = HDistance(t->m_layout, rb->m_layout);
                    // The strict comparison lets the earlier column win a tie: with distances 10,
                    // 20 and 10 the first is kept.
                    if (!dest || d < best) {
                        dest = AsLine(rb);
                        best = d;
                    }
                }
            }
            if (dest) {
                AppendNodes(dest->m_lstTextLines, t->m_lstTextLines);
                delete t;
                tit = giver->m_lstTextLines.erase(tit);
            } else {
                // The receiver has no blocks at all: take the block over whole.
                recv->m_lstTextLines.push_back(t);
                tit = giver->m_lstTextLines.erase(tit);
            }
        }
        CombineSubRect(recv);
        // The receiver's content has changed, so its gaps are measured anew before it meets the
        // next flow.
        CountWhiteWidth(recv, page->m_layout.siz.sx);
        if (aReceives) {
            delete b;
            ib = fl.erase(ib);
        } else {
            // Here the lower flow survives: erase returns its position, and it becomes the upper
            // partner of the next round.
            delete a;
            ia = fl.erase(ia);
            ib = std::next(ia);
        }
    }
}

void PptFilterOCR(CTextPage* page, bool tablesInBoxes)
{
    if (!page)
        return;
    if (page->m_lstTextFlows.empty()) {
        if (!page->m_vecTableGrids.empty())
            PlaceTables(page, tablesInBoxes);
        return;
    }
    PlaceTables(page, tablesInBoxes);
    SubLineByYPos(page);
    for (CTextBase* f : page->m_lstTextFlows)
        SubLineByXPos(AsLine(f), page);
    SubColumnByYPos(page);
    if (nsCommon::WorkCancelled())
        return;  // the page is dropped
    CombinePptLines(page);
    if (nsCommon::WorkCancelled())
        return;
    SortNodesByYPos(page->m_lstTextFlows);

    // Every table alone in a block, with the lines before and after it in
    // blocks of their own.
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow)
            continue;
        NodeList& bl = flow->m_lstTextLines;
        SortNodesByXPos(bl);
        // Splits one table off per turn and goes on with the remainder. Lines L1, T1, L2, T2
        // become L1 | T1 | L2, T2 and, on the next turn, L1 | T1 | L2 | T2.
        for (auto bit = bl.begin(); bit != bl.end();) {
            CTextLine* B = AsLine(*bit);
            SortNodesByYPos(B->m_lstTextLines);
            auto tit = std::find_if(B->m_lstTextLines.begin(), B->m_lstTextLines.end(),
                                    [](CTextBase* c) { return IsTable(c); });
            if (tit == B->m_lstTextLines.end() || B->m_lstTextLines.size() == 1) {
                ++bit;
                continue;
            }
            if (tit == B->m_lstTextLines.begin()) {
                CTextLine* N = new CTextLine(CTextBase::emBlock);
                N->m_lstTextLines.splice(N->m_lstTextLines.end(), B->m_lstTextLines, std::next(tit),
                                         B->m_lstTextLines.end());
                auto nit = bl.insert(std::next(bit), N);
                CombineSubRect(B);
                CombineSubRect(N);
                bit = nit;
            } else {
                CTextLine* T = new CTextLine(CTextBase::emBlock);
                // The tail is cut off while tit is still in B; once tit has moved to T, its
                // successor would be the end of T's list.
                auto afterT = std::next(tit);
                CTextLine* N = nullptr;
                if (afterT != B->m_lstTextLines.end()) {
                    N = new CTextLine(CTextBase::emBlock);
                    N->m_lstTextLines.splice(N->m_lstTextLines.end(), B->m_lstTextLines, afterT,
                                             B->m_lstTextLines.end());
                }
                T->m_lstTextLines.splice(T->m_lstTextLines.end(), B->m_lstTextLines, tit);
                auto tPos = bl.insert(std::next(bit), T);
                CombineSubRect(B);
                CombineSubRect(T);
                if (N) {
                    auto nPos = bl.insert(std::next(tPos), N);
                    CombineSubRect(N);
                    bit = nPos;
                } else {
                    bit = std::next(tPos);
                }
            }
        }
    }

    // Tables in text boxes get a block of their own.
    for (CTextBox* box : page->m_vecTextBoxes) {
        if (!box || !IsTable(box->m_pText))
            continue;
        CTextLine* block = new CTextLine(CTextBase::emBlock);
        // The rectangle comes from the table itself, since PushTableInTextBox sets none on the
        // box.
        block->m_layout = box->m_pText->m_layout;
        block->m_lstTextLines.push_back(box->m_pText);
        box->m_pText = block;
    }

    SortNodesByYPos(page->m_lstTextFlows);
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow)
            continue;
        SortNodesByXPos(flow->m_lstTextLines);
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b)) {
                // Sorting must come before the font step, which groups neighbouring lines into
                // runs.
                SortNodesByYPos(block->m_lstTextLines);
                HarmonizeBlockFontSizes(block);
            }
    }
}
