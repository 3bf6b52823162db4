/*
 * Turns a page's single-line flows into ordered flows of blocks of lines, with tables set among
 * them. MergeWords first repairs the raw flows, then PushTableInTextList adds tables, MiddleSteps
 * splits and regroups, and a final pass sorts, removes empty nodes and moves some tables to text
 * boxes. The OCR variant replaces that last pass with sorting and font-size levelling. Nodes are
 * raw pointers that move between lists, so a node has to leave its old holder when it gets a new
 * one. Cancellation is checked between steps, and the PowerPoint filter shares several of them.
 */
#include "analysis/layout/WordFilter.h"

#include <algorithm>

#include "analysis/Comparators.h"
#include "analysis/LayoutHelpers.h"
#include "analysis/layout/BandsColumns.h"
#include "analysis/layout/LayoutGeometry.h"
#include "analysis/layout/LayoutTree.h"
#include "Common/WorkCancel.h"

using namespace nsPDFData;
using namespace nsLayoutGeo;
using namespace nsLayoutTree;

namespace nsLayoutTree {

// Only adds a holder for the node; the caller must take it out of its old list, as
// MoveLineToTextBox and the final pass do.
void PutInTextBox(CTextPage* page, CTextBase* node)
{
    CTextBox* box = new CTextBox;
    box->m_pText = node;
    box->m_layout = node->m_layout;
    box->m_iAngle = 0;
    page->m_vecTextBoxes.push_back(box);
}

void MoveLineToTextBox(CTextPage* page, CTextLine* block, CTextLine* line)
{
    if (block)
        block->m_lstTextLines.remove(line);
    PutInTextBox(page, line);
}

}  // namespace nsLayoutTree

void GetLineMinMaxSeq(CTextLine* line, int& mn, int& mx)
{
    // These start values are neutral for min and max: merging a line without words into a range
    // 3..7 leaves it 3..7.
    mn = 0xffff;
    mx = -1;
    if (!line)
        return;
    for (CTextBase* b : line->m_lstTextWords)
        if (CTextWord* w = AsWord(b)) {
            mn = std::min(mn, w->m_iSeqNum);
            mx = std::max(mx, w->m_iSeqNum);
        }
}

void GetBlockMinMaxSeqNum(CTextLine* block, int& mx, int& mn)
{
    mn = 0xffff;
    mx = -1;
    if (!block)
        return;
    for (CTextBase* c : block->m_lstTextLines) {
        int a, b;
        GetLineMinMaxSeq(AsLine(c), a, b);
        mn = std::min(mn, a);
        mx = std::max(mx, b);
    }
}

void GetMinMaxSeq(CTextLine* flow, int& mn, int& mx)
{
    mn = 0xffff;
    mx = -1;
    if (!flow)
        return;
    for (CTextBase* b : flow->m_lstTextLines) {
        int bmx, bmn;
        GetBlockMinMaxSeqNum(AsLine(b), bmx, bmn);
        mn = std::min(mn, bmn);
        mx = std::max(mx, bmx);
    }
}

// Looks only at the direct children of the flow's blocks; tables in text boxes are not found.
bool HasTable(CTextLine* flow)
{
    if (!flow)
        return false;
    for (CTextBase* b : flow->m_lstTextLines)
        if (CTextLine* block = AsLine(b))
            for (CTextBase* c : block->m_lstTextLines)
                if (IsTable(c))
                    return true;
    return false;
}

// Returns the most frequent size, or 0 for an empty histogram. With 9 once, 10 three times and 12
// three times the result is 10, because 12 does not exceed the count already held.
int findFontSizeInMap(const std::map<int, int>& histogram)
{
    int best = 0, bestCount = -1;
    for (const auto& kv : histogram)  // ascending sizes: the first of equal counts wins
        if (kv.second > bestCount) {
            best = kv.first;
            bestCount = kv.second;
        }
    return bestCount < 0 ? 0 : best;
}

// Despite the name, this gives the size most words have, not the largest: three words at 10 and
// one at 24 give 10. Fractions are cut off, so 11.9 counts as 11, and a line without words gives
// 0.
int FindLineMaxFontSize(CTextLine* line, std::map<std::wstring, int>&)
{
    std::map<int, int> h;
    if (line)
        for (CTextBase* b : line->m_lstTextWords)
            if (CTextWord* w = AsWord(b))
                h[static_cast<int>(w->m_font.m_fSize)]++;
    return findFontSizeInMap(h);
}

void SetLineFont(CTextLine* line, std::map<std::wstring, int>&, int size)
{
    if (!line)
        return;
    for (CTextBase* b : line->m_lstTextWords)
        if (CTextWord* w = AsWord(b))
            w->m_font.m_fSize = static_cast<float>(size);
}

void SetBlockLinesFont(CTextLine* block, NodeList::iterator first, NodeList::iterator last,
                       std::map<std::wstring, int>& unused, int size)
{
    if (!block)
        return;
    // Equal iterators mean that one line, not an empty range; otherwise last itself is left
    // untouched.
    if (first == last) {
        if (first != block->m_lstTextLines.end())
            SetLineFont(AsLine(*first), unused, size);
        return;
    }
    for (auto it = first; it != last; ++it)
        SetLineFont(AsLine(*it), unused, size);
}

namespace {

void CollectWords(CTextBase* node, std::vector<CTextWord*>& out)
{
    CTextLine* l = AsLine(node);
    if (!l)
        return;
    for (CTextBase* w : l->m_lstTextWords)
        if (CTextWord* tw = AsWord(w))
            out.push_back(tw);
    // A table met on the way down is not entered, so the lines below it keep their sizes.
    if (!IsTable(l))
        for (CTextBase* c : l->m_lstTextLines)
            CollectWords(c, out);
}

}  // namespace

// Levels all words found in the cells to the table's most frequent size: 10, 10, 10 and 14 all
// become 10. The count is finished before the first size is written, so the writes cannot sway it.
void SetFontSizeForTable(CLogicTable* table)
{
    if (!table)
        return;
    std::vector<CTextWord*> words;
    for (CLogicUnitCell* cell : table->m_vecLogicCells)
        if (cell && AsLine(cell->m_pText))
            CollectWords(cell->m_pText, words);
    std::map<int, int> h;
    for (CTextWord* w : words)
        h[static_cast<int>(w->m_font.m_fSize)]++;
    int size = findFontSizeInMap(h);
    for (CTextWord* w : words)
        w->m_font.m_fSize = static_cast<float>(size);
}

void PushTableInTextList(CTextPage* page, bool setFontSize)
{
    if (!page)
        return;
    for (CGrid* grid : page->m_vecTableGrids) {
        if (!grid || !grid->m_pLogicTable)
            continue;
        CLogicTable* table = grid->m_pLogicTable;
        // The page owns the table from here on.
        grid->m_pLogicTable = nullptr;
        if (setFontSize)
            SetFontSizeForTable(table);
        table->m_iSeqNum = 0xffff;
        // The table is wrapped in a block and a flow with its own rectangle, so later steps meet
        // the same three levels as for text.
        CTextLine* block = new CTextLine(CTextBase::emBlock);
        block->m_layout = table->m_layout;
        block->m_lstTextLines.push_back(table);
        CTextLine* flow = new CTextLine(CTextBase::emFlow);
        flow->m_layout = table->m_layout;
        flow->m_lstTextLines.push_back(block);
        page->m_lstTextFlows.push_back(flow);
    }
    page->m_vecTableGrids.clear();
}

// The box gets no rectangle here; the table keeps its position in its own m_layout.
void PushTableInTextBox(CTextPage* page)
{
    if (!page)
        return;
    for (CGrid* grid : page->m_vecTableGrids) {
        if (!grid || !grid->m_pLogicTable)
            continue;
        CLogicTable* table = grid->m_pLogicTable;
        grid->m_pLogicTable = nullptr;
        table->m_iSeqNum = 0xffff;
        CTextBox* box = new CTextBox;
        box->m_pText = table;
        box->m_iAngle = 0;
        page->m_vecTextBoxes.push_back(box);
    }
    page->m_vecTableGrids.clear();
}

namespace {

// Joins line b into line a: words in front when b starts further left.
void JoinLines(CTextLine* la, CTextLine* lb, bool inFront)
{
    if (inFront)
        la->m_lstTextWords.splice(la->m_lstTextWords.begin(), lb->m_lstTextWords);
    else
        la->m_lstTextWords.splice(la->m_lstTextWords.end(), lb->m_lstTextWords);
}

// Suits flows with a single block, where flow and block share one rectangle.
void SetFlowTopBox(CTextLine* flow, const CLayout& box)
{
    flow->m_layout = box;
    if (CTextLine* block = FirstChild(flow))
        block->m_layout = box;
}

}  // namespace

// Compares each flow with its successor in sequence order. A merge keeps the surviving flow in
// play, so one flow can absorb several followers; a pair with nothing to do moves on by one. The
// numbered cases run in order, and the first that applies ends the turn.
void MergeWords(CTextPage* page)
{
    if (!page)
        return;
    NodeList& fl = page->m_lstTextFlows;
    SortFlowsBySequenceNum(fl);
    if (fl.size() < 2)
        return;
    auto ia = fl.begin();
    auto ib = std::next(ia);
    int aMin = 0xffff, aMax = -1;
    // Remembers which flow aMin and aMax belong to. It must be reset when that flow is deleted or
    // its words change, or case 4 would compare stale numbers.
    CTextBase* rangeOf = nullptr;
    while (ib != fl.end()) {
        // Cancelled, the page is dropped: each pass of the loop leaves it whole.
        if (nsCommon::WorkCancelled()) return;
        CTextLine* a = AsLine(*ia);
        CTextLine* b = AsLine(*ib);
        auto advance = [&]() {
            ia = ib;
            ++ib;
        };
        if (rangeOf != a) {
            GetMinMaxSeq(a, aMin, aMax);
            rangeOf = a;
        }
        CTextLine* LA = FirstLine(a);
        CTextLine* LB = FirstLine(b);
        CTextWord* WA = FirstWord(LA);
        CTextWord* WB = FirstWord(LB);
        // Only flows that start with a line of words can be compared; a table or an empty flow
        // just becomes the next left partner.
        if (!LA || !LB || !WA || !WB || IsTable(LA) || IsTable(LB)) {
            advance();
            continue;
        }
        const CLayout& ra = a->m_layout;
        const CLayout& rb = b->m_layout;
        float vov = VOverlap(ra, rb);
        float hov = HOverlap(ra, rb);
        float hmin = std::min(Height(ra), Height(rb));

        // 1. Not on one band.
        if (static_cast<double>(vov) <= 0.8 * static_cast<double>(hmin)) {
            advance();
            continue;
        }
        // 2. Drawn twice.
        if (hov > 1) {
            if (DeleteSameText(a, b, 0)) {
                delete b;
                ib = fl.erase(ib);
                // The comparison may have changed what a holds, so its rectangle and sequence
                // range are worked out afresh.
                CombineSubRect(a);
                rangeOf = nullptr;
                continue;
            }
            bool firstContained = false;
            if (DeleteSubText(a, b, firstContained)) {
                if (firstContained) {
                    delete a;
                    ia = fl.erase(ia);
                    ib = std::next(ia);
                    rangeOf = nullptr;
                } else {
                    delete b;
                    ib = fl.erase(ib);
                }
                continue;
            }
        }
        // 3. Tall neighbours: initials and drop capitals.
        if (!(vov > 0.95f * hmin)) {
            if (Height(ra) / Height(rb) > 1.8f && Left(rb) > Left(ra)) {
                if (WA->m_font.m_fSize < 18 || hov > 0.7f * std::min(Width(ra), Width(rb))) {
                    advance();
                    continue;
                }
                // Several large words, or a longer word before a short one, are read as ordinary
                // text and joined. A lone "T" at size 40 before "his" fails both tests and goes to
                // a text box as an initial.
                if (LA->m_lstTextWords.size() > 1 || (WA->m_strText.size() >= 4 && WB->m_strText.size() <= 3)) {
                    JoinLines(LA, LB, false);
                    LA->m_layout = Union(LA->m_layout, LB->m_layout);
                    SetFlowTopBox(a, LA->m_layout);
                    delete b;
                    ib = fl.erase(ib);
                    rangeOf = nullptr;
                    continue;
                }
                MoveLineToTextBox(page, FirstChild(a), LA);
                delete a;
                ia = fl.erase(ia);
                ib = std::next(ia);
                rangeOf = nullptr;
                continue;
            }
            if (Height(rb) / Height(ra) > 1.8f && Left(rb) > Left(ra)) {
                // A tall right neighbour is lifted out when its type is large or it is a single
                // character; a then meets the flow after it.
                if (WB->m_font.m_fSize >= 18 || (LB->m_lstTextWords.size() == 1 && WB->m_strText.size() <= 1)) {
                    MoveLineToTextBox(page, FirstChild(b), LB);
                    delete b;
                    ib = fl.erase(ib);
                } else {
                    advance();
                }
                continue;
            }
        }
        // 4. One line split into two runs.
        int bMin, bMax;
        GetMinMaxSeq(b, bMin, bMax);
        // The runs must be drawn directly one after the other and lie close together. If a ends at
        // 100 with number 5, b must start with number 6 and left of 120.
        if (hov < 10 && hov < 0.2f * std::min(Width(ra), Width(rb)) && Left(rb) > Left(ra) && bMin == aMax + 1 &&
            Right(ra) + 20 > Left(rb)) {
            float ha = Height(LA->m_layout), hb = Height(LB->m_layout);
            bool join = true;
            if (ha > hb) {
                // Too great a height difference rules out a common line: heights 30 and 10 give 3,
                // so the taller one goes to a text box, while 20 and 10 are joined.
                if (ha / hb > 2.5f) {
                    MoveLineToTextBox(page, FirstChild(a), LA);
                    delete a;
                    ia = fl.erase(ia);
                    ib = std::next(ia);
                    rangeOf = nullptr;
                    join = false;
                }
            } else if (hb / ha > 2.5f) {
                MoveLineToTextBox(page, FirstChild(b), LB);
                delete b;
                ib = fl.erase(ib);
                join = false;
            }
            if (join) {
                JoinLines(LA, LB, Left(LA->m_layout) > Left(LB->m_layout));
                // JoinLines moves words only. The rectangles of line, block and flow have to
                // follow, since the next turn measures the flow's.
                LA->m_layout = Union(LA->m_layout, LB->m_layout);
                SetFlowTopBox(a, LA->m_layout);
                delete b;
                ib = fl.erase(ib);
                // Extends the cached range instead of counting again: 3..5 joined with 6..7 makes
                // 3..7, so the next run must start at 8.
                aMax = bMax;
            }
            continue;
        }
        advance();
    }
}

namespace {

// Sorts each level just before walking it and deletes from the inside out: lines without words
// first, then blocks left empty, then flows left empty. erase supplies the next position each
// time, so no iterator to a removed node is used.
void WordFilterFinalPass(CTextPage* page)
{
    NodeList& fl = page->m_lstTextFlows;
    SortNodesByYPos(fl);
    for (auto fit = fl.begin(); fit != fl.end();) {
        if (nsCommon::WorkCancelled())
            return;  // the page is dropped; it is left between two flows
        CTextLine* flow = AsLine(*fit);
        if (!flow) {
            ++fit;
            continue;
        }
        SortNodesByXPos(flow->m_lstTextLines);
        bool firstBlock = true;
        for (auto bit = flow->m_lstTextLines.begin(); bit != flow->m_lstTextLines.end();) {
            CTextLine* block = AsLine(*bit);
            if (!block) {
                ++bit;
                continue;
            }
            SortNodesByYPos(block->m_lstTextLines);
            for (auto cit = block->m_lstTextLines.begin(); cit != block->m_lstTextLines.end();) {
                CTextBase* c = *cit;
                CTextLine* cl = AsLine(c);
                if (IsTable(c)) {
                    // Only the leftmost block may keep its tables; those in later columns leave
                    // the text, which can empty their block.
                    if (firstBlock) {
                        ++cit;
                    } else {
                        cit = block->m_lstTextLines.erase(cit);
                        PutInTextBox(page, c);
                    }
                } else if (!cl || cl->m_lstTextWords.empty()) {
                    delete c;
                    cit = block->m_lstTextLines.erase(cit);
                } else {
                    ++cit;
                }
            }
            firstBlock = false;
            if (block->m_lstTextLines.empty()) {
                delete block;
                bit = flow->m_lstTextLines.erase(bit);
            } else {
                ++bit;
            }
        }
        if (flow->m_lstTextLines.empty()) {
            delete flow;
            fit = fl.erase(fit);
        } else {
            ++fit;
        }
    }
}

void MiddleSteps(CTextPage* page)
{
    SubLineByYPos(page);
    // SubLineByXPos also receives the page, but it must not remove the flow this loop stands on.
    for (CTextBase* f : page->m_lstTextFlows)
        SubLineByXPos(AsLine(f), page);
    if (nsCommon::WorkCancelled())
        return;
    SubColumnByYPos(page);
    if (nsCommon::WorkCancelled())
        return;
    CombineWordLines(page);
}

}  // namespace

void WordFilter(CTextPage* page)
{
    if (!page)
        return;
    if (page->m_lstTextFlows.empty()) {
        if (!page->m_vecTableGrids.empty())
            PushTableInTextList(page, false);
        return;
    }
    // Merging runs before tables join the list, because it relies on neighbouring flows and a
    // table between them would keep them apart.
    MergeWords(page);
    if (nsCommon::WorkCancelled()) return;
    PushTableInTextList(page, false);
    MiddleSteps(page);
    if (nsCommon::WorkCancelled()) return;
    WordFilterFinalPass(page);
}

// Shared with the PowerPoint filter.
void WordFilterFinalPassForPage(CTextPage* page) { WordFilterFinalPass(page); }
void LayoutMiddleSteps(CTextPage* page) { MiddleSteps(page); }

// Walks the lines in list order, so they must be sorted already. Dominant sizes 10, 11, 12, 14
// give two runs: at 14 the spread would be 4, so the first three lines are set to 12, their
// highest, and a new run starts. All words of a line take the run's size.
void HarmonizeBlockFontSizes(CTextLine* block)
{
    if (!block || block->m_lstTextLines.empty())
        return;
    std::map<std::wstring, int> unused;
    NodeList& lines = block->m_lstTextLines;
    auto start = lines.begin();
    int lo = FindLineMaxFontSize(AsLine(*start), unused);
    int hi = lo;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        int s = FindLineMaxFontSize(AsLine(*it), unused);
        if (std::max(hi, s) - std::min(lo, s) >= 3) {
            SetBlockLinesFont(block, start, it, unused, hi);
            start = it;
            lo = hi = s;
        } else {
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
    // The last run has no following line to close it, so it is written here.
    SetBlockLinesFont(block, start, lines.end(), unused, hi);
}

void WordFilterOCR(CTextPage* page)
{
    if (!page)
        return;
    if (page->m_lstTextFlows.empty()) {
        if (!page->m_vecTableGrids.empty())
            PushTableInTextList(page, true);
        return;
    }
    MergeWords(page);
    PushTableInTextList(page, true);
    MiddleSteps(page);
    if (nsCommon::WorkCancelled())
        return;
    // No final pass runs here, so the sorting it would do is done explicitly, before font sizes
    // are compared line by line.
    SortNodesByYPos(page->m_lstTextFlows);
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow)
            continue;
        SortNodesByXPos(flow->m_lstTextLines);
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b))
                SortNodesByYPos(block->m_lstTextLines);
    }
    for (CTextBase* f : page->m_lstTextFlows)
        if (CTextLine* flow = AsLine(f))
            for (CTextBase* b : flow->m_lstTextLines)
                HarmonizeBlockFontSizes(AsLine(b));
}
