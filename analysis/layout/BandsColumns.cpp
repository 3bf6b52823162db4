/*
 * Rebuilds the column structure of a page held as a tree of flows, blocks, lines and words. Flows
 * that overlap vertically become one band, blocks that overlap horizontally become one column, and
 * colliding lines in a block are joined, re-spaced or lifted into text boxes. CombineWordLines
 * comes last: it measures the white gutters around the blocks of each flow and joins neighbouring
 * flows whose gutters line up. Nodes and gutter boxes are raw pointers owned by their lists, so a
 * merge moves the children first and deletes the emptied node afterwards.
 */
#include "analysis/layout/BandsColumns.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "analysis/Comparators.h"
#include "analysis/LayoutHelpers.h"
#include "analysis/layout/LayoutGeometry.h"
#include "analysis/layout/LayoutTree.h"
#include "analysis/layout/WordFilter.h"
#include "Common/WorkCancel.h"

using namespace nsPDFData;
using namespace nsLayoutGeo;
using namespace nsLayoutTree;

void ClearWhiteSpace(WhiteSpaceList& list)
{
    for (CLayout* r : list)
        delete r;
    list.clear();
}

void PushWhiteSpace(WhiteSpaceList& list, const CLayout& box) { list.push_back(new CLayout(box)); }

// Moves the boxes and leaves src empty: the old boxes of dst are freed, then the vectors trade
// contents. The two must be different lists, or the first step frees what was to be kept.
void CopyWhiteSpace(WhiteSpaceList& src, WhiteSpaceList& dst)
{
    ClearWhiteSpace(dst);
    dst.swap(src);
}

void CopyWhiteSpaceRenew(const WhiteSpaceList& src, WhiteSpaceList& dst)
{
    ClearWhiteSpace(dst);
    for (const CLayout* r : src)
        dst.push_back(new CLayout(*r));
}

// Pairs gutter ia[k] of a with gutter ib[k] of b and keeps what they have in common. count may not
// exceed the length of ia or ib, and out must be neither a nor b, since it is cleared before they
// are read.
void MergeCommonWhiteSpace(const WhiteSpaceList& a, const WhiteSpaceList& b, WhiteSpaceList& out, int count,
                           const std::vector<int>& ia, const std::vector<int>& ib)
{
    ClearWhiteSpace(out);
    for (int k = 0; k < count; ++k)
        out.push_back(new CLayout(Common(*a[ia[k]], *b[ib[k]])));
}

// After the sort, a stays in place and takes in the flows that overlap it, so the next one is
// compared with the grown box and a chain of overlaps ends in one flow. An overlap of 1 or less
// leaves two flows apart.
void SubLineByYPos(CTextPage* page)
{
    if (!page)
        return;
    NodeList& fl = page->m_lstTextFlows;
    SortNodesByYPos(fl);
    if (fl.size() < 2)
        return;
    auto ia = fl.begin();
    auto ib = std::next(ia);
    while (ib != fl.end()) {
        CTextLine* a = AsLine(*ia);
        CTextLine* b = AsLine(*ib);
        if (a && b && VOverlap(a->m_layout, b->m_layout) > 1.0f) {
            // When a starts with a table, its blocks go to the end of b's and b survives; erase
            // then returns b's position, which becomes the new a. Both branches unite the boxes
            // before the delete, because the union reads both flows.
            if (StartsWithTable(FirstChild(a))) {
                AppendNodes(b->m_lstTextLines, a->m_lstTextLines);
                b->m_layout = Union(a->m_layout, b->m_layout);
                delete a;
                ia = fl.erase(ia);
                ib = std::next(ia);
            } else {
                AppendNodes(a->m_lstTextLines, b->m_lstTextLines);
                a->m_layout = Union(a->m_layout, b->m_layout);
                delete b;
                ib = fl.erase(ib);
            }
        } else {
            ia = ib;
            ++ib;
        }
    }
}

void SubLineByXPos(CTextLine* flow, CTextPage*)
{
    if (!flow)
        return;
    NodeList& bl = flow->m_lstTextLines;
    SortNodesByXPos(bl);
    if (bl.size() < 2)
        return;
    auto ia = bl.begin();
    auto ib = std::next(ia);
    while (ib != bl.end()) {
        CTextLine* a = AsLine(*ia);
        CTextLine* b = AsLine(*ib);
        if (a && b && HOverlap(a->m_layout, b->m_layout) > 0) {
            AppendNodes(a->m_lstTextLines, b->m_lstTextLines);
            a->m_layout = Union(a->m_layout, b->m_layout);
            delete b;
            ib = bl.erase(ib);
        } else {
            ia = ib;
            ++ib;
        }
    }
}

// Heights come from m_sizeText, not from the current box, so the scale does not build up over
// repeated calls. A word that would end below bottom is pulled up: at y 95 with height 12 and
// bottom 100 it goes to y 88.
void ResetTextWordsLayout(CTextLine* line, float dy, float scale, float bottom)
{
    if (!line)
        return;
    for (CTextBase* b : line->m_lstTextWords) {
        CTextWord* w = AsWord(b);
        if (!w)
            continue;
        w->m_layout.pos.y += dy;
        w->m_layout.siz.sy = w->m_sizeText.sy * scale;
        if (w->m_layout.pos.y + w->m_layout.siz.sy > bottom)
            w->m_layout.pos.y = bottom - w->m_layout.siz.sy;
    }
}

// Shares the space between top and bottom among the lines in proportion to their measured heights.
// Two lines of height 10, with boxes no taller than that, get k = 0.75 in a space of 15: they
// start at 0 and 7.5 and are 7.5 high. In a space of 30, k is 1.5: they start at 0 and 15 and stay
// 10 high.
void HandleCrossedLinesInBlock(std::list<CTextLine*>& run, float top, float bottom, GetStringWidthFunc pfn)
{
    if (run.empty())
        return;
    float start = std::max(top, 0.0f);
    std::vector<float> hs;
    float S = 0;
    for (CTextLine* l : run) {
        float h = getLineHeight(*l, pfn);
        l->m_fBaseline = h;
        hs.push_back(h);
        S += h;
    }
    // Lines that measure nothing cannot be re-spaced by their heights.
    if (!(S > 0))
        return;
    float k = (bottom - start) / S;
    if (k > 1) {
        CTextLine* F = run.front();
        // A first box taller than its text moves the start down, so that the first share ends at
        // the bottom of that box. With heights 10 and 10, a first box from 0 to 20 and bottom 30,
        // start becomes 20 - 15 = 5 and k becomes 25 / 20 = 1.25. k may drop to 1 or less here, so
        // the loop below tests it again.
        if (Height(F->m_layout) > hs.front()) {
            start = Top(F->m_layout) + Height(F->m_layout) - k * hs.front();
            k = (bottom - start) / S;
        }
    } else {
        CTextLine* L = run.back();
        // A last box taller than its text ends the space at its top plus the measured height. With
        // heights 10 and 10, start 0 and a last box from 4 to 18, k goes from 0.9 to (10 + 4) / 20
        // = 0.7.
        if (Height(L->m_layout) > hs.back())
            k = (hs.back() + Top(L->m_layout) - start) / S;
    }
    size_t i = 0;
    for (CTextLine* l : run) {
        float h = hs[i++];
        l->m_layout.pos.y = start;
        float bb;
        if (k > 1) {
            l->m_layout.siz.sy = h;
            bb = start + h;
        } else {
            l->m_layout.siz.sy = k * h;
            bb = start + k * h;
        }
        // Words drop by the whole share of their line and are then held at bb, so a word pushed
        // past the new bottom rests on it.
        ResetTextWordsLayout(l, k * h, std::min(1.0f, k), bb);
        start = start + k * h;
    }
}

namespace {

// The boxes and word orders the lines of a block had when the block was
// re-united (CombineSubRect) after every line it lost to a text box, at the
// cost of what changed in between: once the block has been re-united, a
// line's box and word order change again only when words join it, so at
// the next loss only the lines joined since are re-united. A line holding
// a word whose left edge is not a number may sort differently each time
// and is re-united at every loss, as the whole block was. The block's own
// box is not read until the flow is re-united after the last phase; it is
// left as the union of its lines' boxes.
class CLinesLeavingBlock {
public:
    explicit CLinesLeavingBlock(CTextLine* block) : m_block(block) {}

    // Words of another line joined `line`.
    void Joined(CTextBase* line)
    {
        CTextLine* l = AsLine(line);
        if (m_united && l && (m_joined.empty() || m_joined.back() != l))
            m_joined.push_back(l);
    }

    // `line` is about to be deleted, its words joined to another line.
    void Deleted(CTextBase* line) { m_unsorted.erase(AsLine(line)); }

    // `line` has just been taken out of the block.
    void Left(CTextBase* line)
    {
        // The line now belongs to a text box and must be gone from both lists before the loops
        // below run. The caller takes it out of the block first, or the union at the first loss
        // would still count it.
        auto it = std::find(m_joined.begin(), m_joined.end(), line);
        if (it != m_joined.end())
            m_joined.erase(it);
        m_unsorted.erase(AsLine(line));
        if (!m_united) {
            CombineSubRect(m_block);
            m_united = true;
            for (CTextBase* c : m_block->m_lstTextLines)
                NoteUnsorted(AsLine(c));
            return;
        }
        for (CTextLine* l : m_joined) {
            CombineSubRect(l);
            if (m_unsorted.count(l) == 0)
                NoteUnsorted(l);
        }
        m_joined.clear();
        for (CTextLine* l : m_unsorted)
            CombineSubRect(l);
    }

    // A block that lost no line keeps its box. Otherwise the box is rebuilt from tables and lines
    // with content whose own box is not empty; with none of those it becomes the empty layout.
    void Finish()
    {
        if (!m_united)
            return;
        CLayout r = EmptyLayout();
        bool have = false;
        for (CTextBase* c : m_block->m_lstTextLines) {
            CTextLine* l = AsLine(c);
            bool contributes = (l && (!l->m_lstTextLines.empty() || !l->m_lstTextWords.empty())) || IsTable(c);
            if (!contributes || IsEmptyLayout(c->m_layout))
                continue;
            r = have ? Union(r, c->m_layout) : c->m_layout;
            have = true;
        }
        m_block->m_layout = r;
    }

private:
    // A word list with a left edge that is not a number is in no order a
    // sort keeps: such a line is sorted anew at every loss.
    void NoteUnsorted(CTextLine* l)
    {
        if (!l)
            return;
        for (CTextBase* w : l->m_lstTextWords)
            if (std::isnan(w->m_layout.pos.x)) {
                m_unsorted.insert(l);
                return;
            }
    }

    CTextLine* m_block;
    bool m_united = false;
    // Joined since the block was last re-united: only the line the walk is
    // at takes words, so this holds each line once, in the walk's order.
    std::vector<CTextLine*> m_joined;
    std::unordered_set<CTextLine*> m_unsorted;
};

// Treats neighbours by the overlap's share of the smaller height. For heights 10 and 12, an
// overlap of up to 2 is left alone, one above 8 joins the lines, and what lies between waits for
// phase 2. A table leaves the block as soon as the overlap is above 2.
void SubColumnPhase1(CTextPage* page, CTextLine* block)
{
    NodeList& ls = block->m_lstTextLines;
    SortNodesByYPos(ls);
    if (ls.size() < 2)
        return;
    CLinesLeavingBlock leaving(block);
    auto iq = ls.begin();
    auto ip = std::next(iq);
    while (ip != ls.end()) {
        // Cancelled, the page is dropped: every turn leaves the block whole.
        if (nsCommon::WorkCancelled())
            break;
        CTextBase* q = *iq;
        CTextBase* p = *ip;
        float ov = VOverlap(q->m_layout, p->m_layout);
        double m = std::min(Height(q->m_layout), Height(p->m_layout));
        if (static_cast<double>(ov) <= 0.2 * m) {
            iq = ip;
            ++ip;
        } else if (IsTable(q)) {
            // Erasing from a std::list invalidates just the erased position, so ip is still good
            // and becomes the new q.
            ls.erase(iq);
            PutInTextBox(page, q);
            leaving.Left(q);
            iq = ip;
            ++ip;
        } else if (IsTable(p)) {
            ip = ls.erase(ip);
            PutInTextBox(page, p);
            leaving.Left(p);
        } else if (static_cast<double>(ov) > 0.8 * m) {
            float hq = Height(q->m_layout), hp = Height(p->m_layout);
            float tall = std::max(hq, hp), low = std::min(hq, hp);
            // Heights 26 and 10 pass this test and the taller line goes to a text box; 25 and 10
            // do not, and the two are joined.
            if (tall > 2.5f * low) {
                if (hq > hp) {
                    ls.erase(iq);
                    PutInTextBox(page, q);
                    leaving.Left(q);
                    iq = ip;
                    ++ip;
                } else {
                    ip = ls.erase(ip);
                    PutInTextBox(page, p);
                    leaving.Left(p);
                }
            } else {
                CTextLine* ql = AsLine(q);
                CTextLine* pl = AsLine(p);
                if (Left(q->m_layout) > Left(p->m_layout))
                    ql->m_lstTextWords.splice(ql->m_lstTextWords.begin(), pl->m_lstTextWords);
                else
                    ql->m_lstTextWords.splice(ql->m_lstTextWords.end(), pl->m_lstTextWords);
                ql->m_layout = Union(ql->m_layout, pl->m_layout);
                leaving.Joined(ql);
                // Must run before the delete: the set would otherwise keep a pointer to a freed
                // line, which Left would re-unite later.
                leaving.Deleted(p);
                delete p;
                ip = ls.erase(ip);
            }
        } else {
            iq = ip;
            ++ip;
        }
    }
    leaving.Finish();
}

// Gathers neighbouring lines that still touch or overlap into a run and has it re-spaced. A gap
// ends the run at the bottom of the upper line. Tables bound a run too: below a table it starts at
// the table's bottom, above one it ends with the line before it.
void SubColumnPhase2(CTextPage* page, CTextLine* block)
{
    NodeList& ls = block->m_lstTextLines;
    SortNodesByYPos(ls);
    if (ls.empty())
        return;
    std::list<CTextLine*> run;
    bool open = false;
    float top = 0;
    auto add = [&](CTextBase* n) {
        CTextLine* l = AsLine(n);
        if (l && (run.empty() || run.back() != l))
            run.push_back(l);
    };
    auto close = [&]() {
        run.clear();
        open = false;
    };
    for (auto iq = ls.begin(); iq != ls.end() && std::next(iq) != ls.end(); ++iq) {
        CTextBase* q = *iq;
        CTextBase* p = *std::next(iq);
        if (VOverlap(q->m_layout, p->m_layout) < 0) {
            if (open) {
                add(q);
                HandleCrossedLinesInBlock(run, top, Bottom(q->m_layout), page->m_pfnGetStringWidth);
                close();
            }
        } else if (IsTable(q)) {
            if (!open) {
                open = true;
                run.clear();
            }
            top = Bottom(q->m_layout);
            add(p);
        } else if (IsTable(p)) {
            if (!open) {
                open = true;
                run.clear();
            }
            add(q);
            // A run opened just above holds q alone and has set no top; asking for two lines keeps
            // a leftover top from being used.
            if (run.size() >= 2)
                HandleCrossedLinesInBlock(run, top, Bottom(q->m_layout), page->m_pfnGetStringWidth);
            close();
        } else {
            if (!open) {
                open = true;
                run.clear();
                top = Top(q->m_layout);
            }
            add(q);
        }
    }
    // The last line is never the upper one of a pair, so it enters the open run here.
    if (open) {
        CTextBase* last = ls.back();
        add(last);
        HandleCrossedLinesInBlock(run, top, Bottom(last->m_layout), page->m_pfnGetStringWidth);
        close();
    }
}

}  // namespace

void SubColumnByYPos(CTextPage* page)
{
    if (!page)
        return;
    // Cancelled, the page is dropped: it is left between two blocks.
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow)
            continue;
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b); block && !nsCommon::WorkCancelled())
                SubColumnPhase1(page, block);
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b); block && !nsCommon::WorkCancelled())
                SubColumnPhase2(page, block);
        if (nsCommon::WorkCancelled())
            return;
        CombineSubRect(flow);
    }
}

namespace {

// Joins line p into line q (p's words after q's); p stays behind empty.
void JoinInto(CTextLine* q, CTextLine* p)
{
    q->m_lstTextWords.splice(q->m_lstTextWords.end(), p->m_lstTextWords);
    q->m_layout = Union(q->m_layout, p->m_layout);
}

}  // namespace

// Sorts the lines of source into target by their vertical place. A line that overlaps a target
// line enough gives it its words and stays behind in source, empty; the others change lists.
// Nothing happens when either block has no lines, so callers have to handle that case themselves.
void MergeBlock(CTextLine* target, CTextLine* source)
{
    if (!target || !source || target->m_lstTextLines.empty() || source->m_lstTextLines.empty())
        return;
    SortNodesByYPos(target->m_lstTextLines);
    SortNodesByYPos(source->m_lstTextLines);
    NodeList& tl = target->m_lstTextLines;
    NodeList& sl = source->m_lstTextLines;
    for (auto sit = sl.begin(); sit != sl.end();) {
        CTextBase* p = *sit;
        const CLayout& rp = p->m_layout;
        // Decision: join into a target line, or insert before a position.
        CTextBase* joinTo = nullptr;
        NodeList::iterator insertAt = tl.end();
        bool decided = false;
        auto lastExamined = std::prev(tl.end());
        if (tl.size() >= 2) {
            for (auto iq = tl.begin(); std::next(iq) != tl.end(); ++iq) {
                auto ir = std::next(iq);
                CTextBase* q = *iq;
                CTextBase* r = *ir;
                float l = VOverlap(rp, q->m_layout);
                float u = VOverlap(rp, r->m_layout);
                // p is held against two neighbouring target lines. Once it shares more than 30% of
                // the smaller height with q, it joins whichever of the two it overlaps more: with
                // heights of 10 and overlaps of 4 and 5, that is r.
                if (l > 0.3f * std::min(Height(rp), Height(q->m_layout))) {
                    joinTo = u > l ? r : q;
                    insertAt = u > l ? ir : iq;
                    decided = true;
                    break;
                }
                float D = std::min(Height(rp), Height(r->m_layout));
                // Between 30% and 60% the choice is put off by one pair, where r stands as q and
                // is weighed against the line after it. If r is the last line, the fallback below
                // the loop decides.
                if (u > 0.3f * D) {
                    if (static_cast<double>(u) > 0.6 * static_cast<double>(D)) {
                        joinTo = r;
                        insertAt = ir;
                        decided = true;
                        break;
                    }
                    continue;
                }
                // Without enough overlap p needs a place of its own. For p from 100 to 110 the
                // limit is 104, and a line that ends below it counts as following p.
                if (Bottom(q->m_layout) > Top(rp) + 0.4f * Height(rp)) {
                    insertAt = iq;
                    decided = true;
                    break;
                }
                if (Bottom(r->m_layout) > Top(rp) + 0.4f * Height(rp)) {
                    insertAt = ir;
                    decided = true;
                    break;
                }
            }
        }
        // Reached when target has a single line or the scan found no place. Joining the last line
        // takes an overlap above 60%; otherwise p goes before it if it lies wholly above, else to
        // the end.
        if (!decided) {
            CTextBase* q = *lastExamined;
            double m = std::min(Height(rp), Height(q->m_layout));
            if (static_cast<double>(VOverlap(rp, q->m_layout)) > 0.6 * m) {
                joinTo = q;
                insertAt = lastExamined;
            } else if (Top(q->m_layout) > Bottom(rp)) {
                insertAt = lastExamined;
            } else {
                insertAt = tl.end();
            }
        }
        if (joinTo && !IsTable(joinTo) && !IsTable(p)) {
            JoinInto(AsLine(joinTo), AsLine(p));
            ++sit;
            continue;
        }
        if (joinTo) {
            // A table is never merged into a line: it keeps its own place
            // beside the line it would have joined.
            if (Top(rp) >= Top(joinTo->m_layout))
                ++insertAt;
        }
        tl.insert(insertAt, p);
        sit = sl.erase(sit);
    }
    CombineSubRect(target);
}

// Lists the gutters from left to right, margins included, so n blocks give n + 1 gutters. On a
// page 600 wide, blocks at 50 to 280 and 320 to 550 give -10 to 50, 280 to 320 and 550 to 700.
// Blocks at most 1 apart are merged on the way, so the call can change the flow and not just
// measure it.
void CountWhiteWidth(CTextLine* flow, float pageWidth)
{
    if (!flow || flow->m_lstTextLines.empty())
        return;
    ClearWhiteSpace(flow->m_vecWhiteSpaces);
    NodeList& bl = flow->m_lstTextLines;
    SortNodesByXPos(bl);
    auto ip = bl.begin();
    CTextLine* prev = AsLine(*ip);
    PushWhiteSpace(flow->m_vecWhiteSpaces, CLayout(-10.0f, 0.0f, Left(prev->m_layout) + 10.0f, 0.0f));
    float x = Right(prev->m_layout);
    for (auto ib = std::next(ip); ib != bl.end();) {
        CTextLine* b = AsLine(*ib);
        float d = Left(b->m_layout) - x;
        if (d > 1) {
            PushWhiteSpace(flow->m_vecWhiteSpaces, CLayout(x, 0.0f, d, 0.0f));
            prev = b;
            x = Right(b->m_layout);
            ++ib;
        } else if (StartsWithTable(prev) || StartsWithTable(b)) {
            // Next to a block that starts with a table nothing is merged, even on overlap. A
            // gutter of width 0 then keeps the count of gutters in step with the count of blocks.
            PushWhiteSpace(flow->m_vecWhiteSpaces, CLayout(x, 0.0f, std::max(d, 0.0f), 0.0f));
            prev = b;
            x = Right(b->m_layout);
            ++ib;
        } else {
            MergeBlock(prev, b);
            // Lines MergeBlock did not take (none when both have lines) move over.
            if (prev->m_lstTextLines.empty()) {
                AppendNodes(prev->m_lstTextLines, b->m_lstTextLines);
                CombineSubRect(prev);
            }
            delete b;
            ib = bl.erase(ib);
            x = Right(prev->m_layout);
        }
    }
    PushWhiteSpace(flow->m_vecWhiteSpaces, CLayout(x, 0.0f, std::max(pageWidth - x + 100.0f, 0.0f), 0.0f));
}

// Stacks several blocks into one column: the lines of the first move over as they are, later
// blocks go through MergeBlock. The sort matters because joined words are put after those already
// in the line. The given blocks are emptied, not deleted.
void reputBlocksInNewBlock(NodeList& blocks, CTextLine* target)
{
    if (blocks.empty() || !target)
        return;
    SortNodesByXPos(blocks);
    bool first = true;
    for (CTextBase* bb : blocks) {
        CTextLine* block = AsLine(bb);
        if (!block)
            continue;
        if (first || target->m_lstTextLines.empty())
            AppendNodes(target->m_lstTextLines, block->m_lstTextLines);
        else
            MergeBlock(target, block);
        first = false;
    }
}

// Three blocks with one line each become one block with one line. If one of them had two lines or
// started with a table, the flow would stay as it is, which is why the whole flow is checked
// before the first change.
void RemoveSingleFlowBlocks(CTextLine* flow)
{
    if (!flow || flow->m_lstTextLines.size() < 2)
        return;
    for (CTextBase* b : flow->m_lstTextLines) {
        CTextLine* block = AsLine(b);
        if (!block || block->m_lstTextLines.size() != 1 || StartsWithTable(block) || !FirstChild(block))
            return;
    }
    auto it = flow->m_lstTextLines.begin();
    CTextLine* firstBlock = AsLine(*it);
    CTextLine* firstLine = FirstChild(firstBlock);
    for (++it; it != flow->m_lstTextLines.end();) {
        CTextLine* block = AsLine(*it);
        CTextLine* line = FirstChild(block);
        firstLine->m_lstTextWords.splice(firstLine->m_lstTextWords.end(), line->m_lstTextWords);
        firstLine->m_layout = Union(firstLine->m_layout, line->m_layout);
        firstBlock->m_layout = Union(firstBlock->m_layout, block->m_layout);
        delete block;
        it = flow->m_lstTextLines.erase(it);
    }
    // Words in reading order, left to right.
    SortNodesByXPos(firstLine->m_lstTextWords);
}

namespace {

struct Slot {
    float left, right;
};

// A slot reaches from the middle of one gutter to the middle of the next. Gutters at -10 to 50,
// 280 to 320 and 550 to 700 have their middles at 20, 300 and 625, which gives the slots 20 to 300
// and 300 to 625. Fewer than two gutters give no slot.
std::vector<Slot> SlotsOf(const WhiteSpaceList& g)
{
    std::vector<Slot> s;
    for (size_t k = 1; k < g.size(); ++k)
        s.push_back({Left(*g[k - 1]) + 0.5f * Width(*g[k - 1]), Left(*g[k]) + 0.5f * Width(*g[k])});
    return s;
}

bool LiesIn(const CLayout& r, const Slot& s, float widen)
{
    return Left(r) > s.left && Right(r) < s.right + widen;
}

// The slot whose extent is closest to the block (by the distance between
// the block's centre and the slot's interval).
size_t NearestSlot(const CLayout& r, const std::vector<Slot>& slots)
{
    float c = Left(r) + 0.5f * Width(r);
    size_t best = 0;
    float bestD = 0;
    for (size_t k = 0; k < slots.size(); ++k) {
        float d = c < slots[k].left ? slots[k].left - c : (c > slots[k].right ? c - slots[k].right : 0.0f);
        if (k == 0 || d < bestD) {
            best = k;
            bestD = d;
        }
    }
    return best;
}

}  // namespace

// Takes the old flows in list order, so the text of earlier flows enters the slot blocks first,
// and deletes each flow once its lines have moved. The range needs at least one flow, whose place
// the new one takes; end is not touched and stays valid.
NodeList::iterator ResetBlocksForFlows(NodeList& flows, NodeList::iterator first, NodeList::iterator end,
                                       const WhiteSpaceList& gutters, bool asCopy)
{
    std::vector<Slot> slots = SlotsOf(gutters);
    CTextLine protoFlow(CTextBase::emFlow);
    CTextLine protoBlock(CTextBase::emBlock);
    CTextLine* nf = asCopy ? static_cast<CTextLine*>(new CTextLineCopy(&protoFlow)) : new CTextLine(CTextBase::emFlow);
    std::vector<CTextLine*> slotBlocks;
    for (size_t k = 0; k < slots.size(); ++k) {
        CTextLine* b =
            asCopy ? static_cast<CTextLine*>(new CTextLineCopy(&protoBlock)) : new CTextLine(CTextBase::emBlock);
        nf->m_lstTextLines.push_back(b);
        slotBlocks.push_back(b);
    }
    auto it = first;
    while (it != end) {
        CTextLine* f = AsLine(*it);
        if (f && !slots.empty()) {
            std::vector<NodeList> perSlot(slots.size());
            for (CTextBase* b : f->m_lstTextLines) {
                size_t k = 0;
                for (; k < slots.size(); ++k)
                    if (LiesIn(b->m_layout, slots[k], 2.0f))
                        break;
                // A block in no slot (two gutters merely touching) keeps its
                // text in the nearest slot.
                if (k == slots.size())
                    k = NearestSlot(b->m_layout, slots);
                perSlot[k].push_back(b);
            }
            for (size_t k = 0; k < slots.size(); ++k)
                reputBlocksInNewBlock(perSlot[k], slotBlocks[k]);
        }
        if (f && slots.empty()) {
            // No slots at all: keep the blocks as they are.
            AppendNodes(nf->m_lstTextLines, f->m_lstTextLines);
        }
        delete *it;
        if (it == first) {
            *it = nf;  // the new flow takes the first member's place
            ++it;
        } else {
            it = flows.erase(it);
        }
    }
    CombineSubRect(nf);
    return first;
}

// Tells whether b goes on in each column where the group stopped: the members' highest sequence
// number plus 1 has to be b's lowest, as 14 and 15 on the left, 30 and 31 on the right. Slots
// without a block on either side are skipped, and if that leaves none the answer is false. count
// is a number of gutters, hence the count - 1 slots.
bool IsBlockSeqNumContinuous(int count, const std::vector<CTextLine*>& members, const WhiteSpaceList& merged,
                             CTextLine* b)
{
    if (count < 2 || !b)
        return false;
    std::vector<Slot> slots = SlotsOf(merged);
    int examined = 0;
    for (int k = 1; k < count && static_cast<size_t>(k - 1) < slots.size(); ++k) {
        const Slot& s = slots[k - 1];
        int gm = -1;
        bool haveG = false, haveB = false;
        for (CTextLine* f : members)
            for (CTextBase* blk : f->m_lstTextLines)
                if (LiesIn(blk->m_layout, s, 0.0f)) {
                    int mx, mn;
                    GetBlockMinMaxSeqNum(AsLine(blk), mx, mn);
                    gm = haveG ? std::max(gm, mx) : mx;
                    haveG = true;
                }
        int bm = 0xffff;
        for (CTextBase* blk : b->m_lstTextLines)
            if (LiesIn(blk->m_layout, s, 0.0f)) {
                int mx, mn;
                GetBlockMinMaxSeqNum(AsLine(blk), mx, mn);
                bm = haveB ? std::min(bm, mn) : mn;
                haveB = true;
            }
        if (!haveG || !haveB)
            continue;
        ++examined;
        if (bm != gm + 1)
            return false;
    }
    return examined > 0;
}

void GetMinMaxSeqWithBlockMax(CTextLine* flow, int& mn, int& mx, std::vector<int>&) { GetMinMaxSeq(flow, mn, mx); }

namespace {

// The members stand next to each other in the page's list from first on, which closeGroup uses to
// find the end of the run. G holds what their gutters have in common and owns its boxes; nothing
// frees them by itself, so a path that drops the group has to clear it.
struct Group {
    NodeList::iterator first;
    std::vector<CTextLine*> members;
    WhiteSpaceList G;
    int gmin = 0xffff, gmax = -1;
    bool open = false;
    // Whether the first flow holds a table: asked for every flow after it
    // while the group is open, and the flow does not change till it closes.
    bool firstHasTable = false;
};

}  // namespace

// Measures the gutters of the flows, then walks down the page and collects flows in a group while
// their gutters match. A closed group of several flows becomes one flow with a block per column; a
// group of one goes to RemoveSingleFlowBlocks. A flow with a table is not combined with others.
void CombineWordLines(CTextPage* page)
{
    if (!page)
        return;
    NodeList& fl = page->m_lstTextFlows;
    for (CTextBase* f : fl) {
        if (nsCommon::WorkCancelled())
            return;
        CountWhiteWidth(AsLine(f), page->m_layout.siz.sx);
    }
    SortNodesByYPos(fl);
    if (fl.empty())
        return;

    Group g;
    auto startGroup = [&](NodeList::iterator it) {
        g.first = it;
        g.members.assign(1, AsLine(*it));
        CopyWhiteSpaceRenew(AsLine(*it)->m_vecWhiteSpaces, g.G);
        std::vector<int> unused;
        GetMinMaxSeqWithBlockMax(AsLine(*it), g.gmin, g.gmax, unused);
        g.firstHasTable = HasTable(AsLine(*it));
        g.open = true;
    };
    auto closeGroup = [&]() {
        if (!g.open)
            return;
        if (g.members.size() == 1) {
            RemoveSingleFlowBlocks(g.members.front());
        } else {
            auto end = g.first;
            std::advance(end, static_cast<long>(g.members.size()));
            ResetBlocksForFlows(fl, g.first, end, g.G, false);
        }
        g.members.clear();
        ClearWhiteSpace(g.G);
        g.open = false;
    };

    auto it = fl.begin();
    startGroup(it);
    ++it;
    while (it != fl.end()) {
        if (nsCommon::WorkCancelled()) {
            // The page is dropped; the open group's flows are still the page's.
            ClearWhiteSpace(g.G);
            return;
        }
        CTextLine* b = AsLine(*it);
        if (!g.open) {
            startGroup(it);
            ++it;
            continue;
        }
        if (g.firstHasTable) {
            // The table flow stays as it is.
            g.members.clear();
            ClearWhiteSpace(g.G);
            g.open = false;
            startGroup(it);
            ++it;
            continue;
        }
        if (HasTable(b)) {
            closeGroup();
            ++it;
            if (it != fl.end()) {
                startGroup(it);
                ++it;
            }
            continue;
        }
        const WhiteSpaceList& Bg = b->m_vecWhiteSpaces;
        // Pairs up gutters that overlap or touch. Where three meet three one to one, m is 3 and
        // equals n; if one finds no partner m is 2, and if one reaches two it is 4.
        size_t n = std::max(g.G.size(), Bg.size());
        std::vector<int> ia, ib;
        if (Bg.size() > g.G.size()) {
            for (size_t j = 0; j < Bg.size(); ++j)
                for (size_t i = 0; i < g.G.size(); ++i)
                    if (HOverlap(*g.G[i], *Bg[j]) >= 0) {
                        ia.push_back(static_cast<int>(i));
                        ib.push_back(static_cast<int>(j));
                    }
        } else {
            for (size_t i = 0; i < g.G.size(); ++i)
                for (size_t j = 0; j < Bg.size(); ++j)
                    if (HOverlap(*g.G[i], *Bg[j]) >= 0) {
                        ia.push_back(static_cast<int>(i));
                        ib.push_back(static_cast<int>(j));
                    }
        }
        size_t m = ia.size();
        bool join = false;
        WhiteSpaceList merged;
        int bmin, bmax;
        GetMinMaxSeq(b, bmin, bmax);
        if (m == n && m >= 3) {
            MergeCommonWhiteSpace(g.G, Bg, merged, static_cast<int>(m), ia, ib);
            // Sequence ranges that cross point to columns read one after the other. If the group
            // holds 1 to 14 and 21 to 30 and b holds 15 to 20 and 31 to 40, then 15 < 30 and 40 >
            // 1.
            join = (bmin < g.gmax && bmax > g.gmin) ||
                   IsBlockSeqNumContinuous(static_cast<int>(m), g.members, merged, b);
        } else if (m == 2 && g.G.size() == 2 && Bg.size() == 2) {
            // Two gutters are the margins of a single column, so the flows join whatever their
            // sequence numbers.
            MergeCommonWhiteSpace(g.G, Bg, merged, static_cast<int>(m), ia, ib);
            join = true;
        }
        if (join) {
            g.members.push_back(b);
            CopyWhiteSpace(merged, g.G);
            g.gmin = std::min(g.gmin, bmin);
            g.gmax = std::max(g.gmax, bmax);
            ++it;
        } else {
            // merged may have been filled although the flows do not join, and its boxes would
            // leak.
            ClearWhiteSpace(merged);
            closeGroup();
            startGroup(it);
            ++it;
        }
    }
    closeGroup();
}
