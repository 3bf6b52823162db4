/*
 * Prepares the text of a page for a book that reads from top to bottom and has no text boxes.
 * EPubTextFilter runs the steps in order: flows on one text line are joined, bands and columns are
 * formed with the help of the band and column functions, colliding lines are settled, emptied
 * nodes are removed, and turned lines come out of their text boxes as flows. linesToSectionForEPub
 * is a separate entry that replaces the lines of each block by sections, using rules on wrapping,
 * spacing, fonts and links. When work is cancelled the steps stop early but leave the tree whole.
 */
#include "analysis/layout/EPubFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/Comparators.h"
#include "analysis/LayoutHelpers.h"
#include "analysis/layout/BandsColumns.h"
#include "analysis/layout/LayoutGeometry.h"
#include "analysis/layout/LayoutTree.h"
#include "analysis/layout/ParagraphFilter.h"
#include "analysis/layout/TextMarks.h"
#include "analysis/layout/WordFilter.h"
#include "Common/WorkCancel.h"

using namespace nsPDFData;
using namespace nsLayoutGeo;
using namespace nsLayoutTree;

namespace {

bool SingleLineFlow(CTextLine* f)
{
    if (!f || f->m_lstTextLines.size() != 1)
        return false;
    CTextLine* b = FirstChild(f);
    return b && b->m_lstTextLines.size() == 1 && !IsTable(FirstChild(b));
}

// True when the words share one font name, which is returned in name. A line without words gives
// false, and after a mismatch name still holds the first font.
bool OneFontName(CTextLine* line, std::wstring& name)
{
    bool first = true;
    for (CTextBase* b : line->m_lstTextWords) {
        CTextWord* w = AsWord(b);
        if (!w)
            continue;
        if (first) {
            name = w->m_font.m_strName;
            first = false;
        } else if (w->m_font.m_strName != name) {
            return false;
        }
    }
    return !first;
}

void SetVertical(CLayout& r, float y, float h)
{
    r.pos.y = y;
    r.siz.sy = h;
}

void SetFlowBox(CTextLine* flow, const CLayout& box)
{
    flow->m_layout = box;
    if (CTextLine* block = FirstChild(flow))
        block->m_layout = box;
}

// ---- Turned lines ----
//
// A book reads its lines across and writes no text boxes, so a line the
// page turns (vertical text, text upside down) would be lost. It becomes a
// line of its own flow instead, its words laid across in the order they
// read, where the turned line begins at the top of its place; the words
// keep their size along the line, so the gaps between them stay the gaps
// of the page. A turned line inside a table area goes into the table's
// picture with the rest of the table.

constexpr int kUpward = 90;
constexpr int kUpsideDown = 180;
constexpr int kDownward = 270;

// The centre of the box decides, edges included, so a box that sticks out of a table still counts
// while its middle lies inside.
bool InTableArea(const CTextPage& page, const CLayout& box)
{
    const float x = box.pos.x + box.siz.sx / 2, y = box.pos.y + box.siz.sy / 2;
    for (const CGrid* area : page.m_vecTableGrids) {
        if (!area)
            continue;
        const CLayout& a = area->m_layout;
        if (x >= a.pos.x && x <= a.pos.x + a.siz.sx && y >= a.pos.y && y <= a.pos.y + a.siz.sy)
            return true;
    }
    return false;
}

// The box of `r` once its line, of place `line`, is laid across: how far
// along the line it begins, and how long it is that way.
CLayout Across(const CLayout& r, const CLayout& line, int angle)
{
    // For an upward line at x 50 to 62 and y 100 to 300, a word at y 260 to 300 is read first:
    // along is 0, length 40, and the box becomes x 50 to 90, y 100 to 112. The next word, at y 200
    // to 250, lands at x 100 to 150, so the gap of 10 is kept.
    float along = 0, length = 0;
    if (angle == kUpward) {
        along = line.pos.y + line.siz.sy - (r.pos.y + r.siz.sy);
        length = r.siz.sy;
    } else if (angle == kDownward) {
        along = r.pos.y - line.pos.y;
        length = r.siz.sy;
    } else {
        along = line.pos.x + line.siz.sx - (r.pos.x + r.siz.sx);
        length = r.siz.sx;
    }
    const float thickness = angle == kUpsideDown ? line.siz.sy : line.siz.sx;
    return CLayout(line.pos.x + along, line.pos.y, length, thickness);
}

void LayLineAcross(CTextLine& line, int angle)
{
    const CLayout place = line.m_layout;
    std::vector<CTextWord*> words;
    for (CTextBase* b : line.m_lstTextWords)
        if (CTextWord* w = AsWord(b)) {
            for (CLayout& c : w->m_vecCharLayouts)
                c = Across(c, place, angle);
            w->m_layout = Across(w->m_layout, place, angle);
            words.push_back(w);
        }
    // The list may still be in the order of the turned page; the new x positions give the reading
    // order.
    line.m_lstTextWords.sort([](const CTextBase* a, const CTextBase* b) { return a->m_layout.pos.x < b->m_layout.pos.x; });
    if (words.empty())
        return;
    CLayout box = words.front()->m_layout;
    for (const CTextWord* w : words)
        box = Union(box, w->m_layout);
    line.m_layout = box;
}

// Takes a text box apart when it holds a word line turned by one of the three angles and lies
// outside the table areas. The line is wrapped in a new block and flow of the same box; other
// boxes, null ones included, stay where they are.
void TurnedLinesIntoFlows(CTextPage* page)
{
    bool moved = false;
    auto& boxes = page->m_vecTextBoxes;
    // The boxes that stay close up in their order as the turned ones leave
    // (one pass, where erasing each would move all behind it).
    auto kept = boxes.begin();
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
        CTextBox* box = *it;
        CTextLine* line = box ? AsLine(box->m_pText) : nullptr;
        const int angle = box ? box->m_iAngle : 0;
        if (!line || line->m_type != CTextBase::emLine || line->m_lstTextWords.empty() ||
            (angle != kUpward && angle != kDownward && angle != kUpsideDown) || InTableArea(*page, box->m_layout)) {
            *kept++ = box;
            continue;
        }
        // Detached first, so that deleting the box does not take the line with it.
        box->m_pText = nullptr;
        delete box;
        LayLineAcross(*line, angle);
        CTextLine* block = new CTextLine(CTextBase::emBlock);
        block->m_layout = line->m_layout;
        block->m_lstTextLines.push_back(line);
        CTextLine* flow = new CTextLine(CTextBase::emFlow);
        flow->m_layout = line->m_layout;
        flow->m_lstTextLines.push_back(block);
        page->m_lstTextFlows.push_back(flow);
        moved = true;
    }
    // Behind kept lie leftover pointers, some to deleted boxes, so the tail has to go before the
    // list is used again.
    boxes.erase(kept, boxes.end());
    if (moved)
        SortNodesByYPos(page->m_lstTextFlows);
}

}  // namespace

// Gives the taller of two one-line flows the top and height of the other, down to its block, line
// and words. With a at 0 to 30 and b at 8 to 20, a becomes 8 to 20. Both lines need one common
// font name and largest font sizes at most 0.1 apart; otherwise nothing changes.
void ResetFlowLayout(CTextLine* a, CTextLine* b)
{
    if (!SingleLineFlow(a) || !SingleLineFlow(b))
        return;
    CTextLine* la = FirstLine(a);
    CTextLine* lb = FirstLine(b);
    std::wstring na, nb;
    if (!OneFontName(la, na) || !OneFontName(lb, nb) || na != nb)
        return;
    if (std::fabs(getLineMaxFontSize(*la) - getLineMaxFontSize(*lb)) > 0.1f)
        return;
    CTextLine* tall = Height(a->m_layout) > Height(b->m_layout) ? a : b;
    CTextLine* other = tall == a ? b : a;
    float y = Top(other->m_layout), h = Height(other->m_layout);
    CTextLine* block = FirstChild(tall);
    CTextLine* line = FirstLine(tall);
    SetVertical(block->m_layout, y, h);
    SetVertical(line->m_layout, y, h);
    for (CTextBase* w : line->m_lstTextWords)
        SetVertical(w->m_layout, y, h);
    SetVertical(tall->m_layout, y, h);
}

// Walks the flows in sequence order and compares a with the one after it. Each turn either moves
// on or removes a flow, so the walk ends. After a join a stays in place and meets the next flow
// with its grown box.
void MergeWordsForEPub(CTextPage* page)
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
    // Names the flow aMin and aMax were read from. It is reset when a is deleted or gains words,
    // except in step 5, which updates aMax directly. Without the reset a stale range would decide
    // whether the next flow follows on.
    CTextBase* rangeOf = nullptr;
    while (ib != fl.end()) {
        // Cancelled, the page is dropped: each pass of the loop leaves it whole.
        if (nsCommon::WorkCancelled())
            return;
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
        if (!LA || !LB || !WA || !WB || IsTable(LA) || IsTable(LB)) {
            advance();
            continue;
        }
        float vov = VOverlap(a->m_layout, b->m_layout);
        float hov = HOverlap(a->m_layout, b->m_layout);
        float hmin = std::min(Height(a->m_layout), Height(b->m_layout));
        // 1. A common height for neighbours of one font.
        float tallH = std::max(Height(a->m_layout), Height(b->m_layout));
        // Heights 10 and 14 with an overlap of 9.5 qualify: 9.5 is above 9 and 14 is above 13.
        if (vov > 0.9f * hmin && tallH > 1.3f * hmin) {
            ResetFlowLayout(a, b);
            hmin = std::min(Height(a->m_layout), Height(b->m_layout));
        }
        const CLayout& ra = a->m_layout;
        const CLayout& rb = b->m_layout;
        // 2.
        if (static_cast<double>(vov) <= 0.8 * static_cast<double>(hmin)) {
            advance();
            continue;
        }
        // 3. Drawn twice.
        if (hov > 0) {
            if (DeleteSameText(a, b, 0)) {
                delete b;
                ib = fl.erase(ib);
                CombineSubRect(a);
                rangeOf = nullptr;
                continue;
            }
            bool firstContained = false;
            if (DeleteSubText(a, b, firstContained)) {
                // The contained flow goes. If that is a, erase returns the position of b, which
                // takes over as a.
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
        // 4. Tall neighbours: a large initial is pulled into its line.
        if (Height(ra) / Height(rb) > 1.8f && Left(rb) > Left(ra)) {
            // The tall flow counts as an initial from font size 18 on, and when it overlaps its
            // neighbour by no more than 70% of the narrower width.
            if (!(WA->m_font.m_fSize >= 18 && hov <= 0.7f * std::min(Width(ra), Width(rb)))) {
                advance();
                continue;
            }
            bool pullIn = LA->m_lstTextWords.size() == 1 && !(WA->m_strText.size() >= 4 && WB->m_strText.size() <= 3);
            float lbTop = Top(LB->m_layout), lbH = Height(LB->m_layout);
            LA->m_lstTextWords.splice(LA->m_lstTextWords.end(), LB->m_lstTextWords);
            LA->m_layout = Union(LA->m_layout, LB->m_layout);
            if (pullIn)
                SetVertical(LA->m_layout, lbTop, lbH);
            SetFlowBox(a, LA->m_layout);
            delete b;
            ib = fl.erase(ib);
            rangeOf = nullptr;
            continue;
        }
        if (Height(rb) / Height(ra) > 1.8f && Left(rb) > Left(ra)) {
            // Here the tall flow stands to the right. Large type or a single character goes to a
            // text box, and a is then compared with the next flow.
            if (WB->m_font.m_fSize >= 18 || (LB->m_lstTextWords.size() == 1 && WB->m_strText.size() <= 1)) {
                MoveLineToTextBox(page, FirstChild(b), LB);
                delete b;
                ib = fl.erase(ib);
            } else {
                advance();
            }
            continue;
        }
        // 5. One line split into two runs.
        int bMin, bMax;
        GetMinMaxSeq(b, bMin, bMax);
        // b has to start right after a in sequence and on the page. If a ends at x 200 with number
        // 7, a flow starting at x 210 with number 8 belongs to it, but one starting at x 225 does
        // not. The overlap must also stay under 10 and under 20% of the narrower width.
        if (hov < 10 && hov < 0.2f * std::min(Width(ra), Width(rb)) && Left(rb) > Left(ra) && bMin == aMax + 1 &&
            Left(rb) < Right(ra) + 20) {
            float ha = Height(LA->m_layout), hb = Height(LB->m_layout);
            if (ha > 2.5f * hb) {
                MoveLineToTextBox(page, FirstChild(a), LA);
                delete a;
                ia = fl.erase(ia);
                ib = std::next(ia);
                rangeOf = nullptr;
            } else if (hb > 2.5f * ha) {
                MoveLineToTextBox(page, FirstChild(b), LB);
                delete b;
                ib = fl.erase(ib);
            } else {
                if (Left(LB->m_layout) < Left(LA->m_layout))
                    LA->m_lstTextWords.splice(LA->m_lstTextWords.begin(), LB->m_lstTextWords);
                else
                    LA->m_lstTextWords.splice(LA->m_lstTextWords.end(), LB->m_lstTextWords);
                LA->m_layout = Union(LA->m_layout, LB->m_layout);
                SetFlowBox(a, LA->m_layout);
                delete b;
                ib = fl.erase(ib);
                // b began right after a's last number, so its maximum is now the maximum of both
                // and a need not be read again.
                aMax = bMax;
            }
            continue;
        }
        advance();
    }
}

// Goes further than SubLineByXPos: blocks up to 4 apart are also joined when they stand side by
// side. With heights 100 and 90, a gap of 3 and a vertical overlap of 80, the overlap is above 72
// and they become one block.
void SubLineByXPosForEPub(CTextLine* flow, CTextPage*)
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
        float ow = HOverlap(a->m_layout, b->m_layout);
        float oh = VOverlap(a->m_layout, b->m_layout);
        if (ow > 0 || (ow > -4 && oh > 0.8f * std::min(Height(a->m_layout), Height(b->m_layout)))) {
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

namespace {

// Joins lines of a block that share more than 80% of the smaller height. Unlike SubColumnPhase1 it
// lifts nothing into text boxes: tables stay in place, and lines lying mostly on top of each other
// are either dropped as duplicates or left for phase 2.
void EPubPhase1(CTextLine* block)
{
    NodeList& ls = block->m_lstTextLines;
    SortNodesByYPos(ls);
    if (ls.size() < 2)
        return;
    auto iq = ls.begin();
    auto ip = std::next(iq);
    while (ip != ls.end()) {
        if (nsCommon::WorkCancelled())
            return;  // the page is dropped; every turn leaves the block whole
        CTextLine* q = AsLine(*iq);
        CTextLine* p = AsLine(*ip);
        float ov = VOverlap(q->m_layout, p->m_layout);
        float ow = HOverlap(q->m_layout, p->m_layout);
        double m = std::min(Height(q->m_layout), Height(p->m_layout));
        double w = std::min(Width(q->m_layout), Width(p->m_layout));
        if (static_cast<double>(ov) <= 0.8 * m || IsTable(q) || IsTable(p)) {
            iq = ip;
            ++ip;
            continue;
        }
        // Has to come before the next test, which would pass over text drawn twice at one place.
        if (static_cast<double>(ow) > 0.5 * w && DeleteSameWords(q, p, 0)) {
            delete p;
            ip = ls.erase(ip);
            continue;
        }
        if (static_cast<double>(ow) > 0.8 * w) {
            iq = ip;
            ++ip;
            continue;
        }
        float top = std::min(Top(q->m_layout), Top(p->m_layout));
        // The joined line ends at the higher of the two bottoms, not at the union's. Lines at 0 to
        // 12 and 2 to 20 give 0 to 12, which keeps it from reaching into the line below.
        float bottom = std::min(Bottom(q->m_layout), Bottom(p->m_layout));
        CLayout u = Union(q->m_layout, p->m_layout);
        if (Left(q->m_layout) > Left(p->m_layout))
            q->m_lstTextWords.splice(q->m_lstTextWords.begin(), p->m_lstTextWords);
        else
            q->m_lstTextWords.splice(q->m_lstTextWords.end(), p->m_lstTextWords);
        q->m_layout = CLayout(Left(u), top, Width(u), bottom - top);
        delete p;
        ip = ls.erase(ip);
    }
}

// Builds runs as SubColumnPhase2 does, without its table cases. For lines at 0 to 12, 10 to 22 and
// 30 to 40, the first two are re-spaced between 0 and 22, and the third, behind a gap, stays as it
// is.
void EPubPhase2(CTextPage* page, CTextLine* block)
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
    for (auto iq = ls.begin(); iq != ls.end() && std::next(iq) != ls.end(); ++iq) {
        CTextBase* q = *iq;
        CTextBase* p = *std::next(iq);
        if (VOverlap(q->m_layout, p->m_layout) < 0) {
            if (open) {
                add(q);
                HandleCrossedLinesInBlock(run, top, Bottom(q->m_layout), page->m_pfnGetStringWidth);
                run.clear();
                open = false;
            }
        } else {
            if (!open) {
                open = true;
                run.clear();
                top = Top(q->m_layout);
            }
            add(q);
        }
    }
    if (open) {
        add(ls.back());
        HandleCrossedLinesInBlock(run, top, Bottom(ls.back()->m_layout), page->m_pfnGetStringWidth);
    }
}

}  // namespace

void EPubSubColumnByYPos(CTextPage* page)
{
    if (!page)
        return;
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow)
            continue;
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b); block && !nsCommon::WorkCancelled())
                EPubPhase1(block);
        for (CTextBase* b : flow->m_lstTextLines)
            if (CTextLine* block = AsLine(b); block && !nsCommon::WorkCancelled())
                EPubPhase2(page, block);
        if (nsCommon::WorkCancelled())
            return;  // the page is dropped; it is left between two blocks
        CombineSubRect(flow);
    }
}

// The order matters: flows are joined into lines while they still follow the sequence numbers,
// bands and columns are built from the result, and CombineWordLines needs finished columns to
// measure the gutters. A page without flows may still hold turned lines, so that step runs for it
// too.
void EPubTextFilter(CTextPage* page)
{
    if (!page)
        return;
    if (page->m_lstTextFlows.empty()) {
        TurnedLinesIntoFlows(page);
        return;
    }
    // Cancelled, the page is dropped: the steps leave it whole.
    using nsCommon::WorkCancelled;
    MergeWordsForEPub(page);
    if (WorkCancelled())
        return;
    SubLineByYPos(page);
    for (CTextBase* f : page->m_lstTextFlows)
        SubLineByXPosForEPub(AsLine(f), page);
    EPubSubColumnByYPos(page);
    if (WorkCancelled())
        return;
    CombineWordLines(page);
    if (WorkCancelled())
        return;

    NodeList& fl = page->m_lstTextFlows;
    SortNodesByYPos(fl);
    // Works from the inside out, because removing the last line empties a block and removing the
    // last block empties a flow. Empty blocks do occur: a combined flow gets a block for each
    // slot, with text or without. Tables are kept even if they hold no words directly.
    for (auto fit = fl.begin(); fit != fl.end();) {
        if (WorkCancelled())
            return;
        CTextLine* flow = AsLine(*fit);
        SortNodesByXPos(flow->m_lstTextLines);
        for (auto bit = flow->m_lstTextLines.begin(); bit != flow->m_lstTextLines.end();) {
            CTextLine* block = AsLine(*bit);
            SortNodesByYPos(block->m_lstTextLines);
            for (auto lit = block->m_lstTextLines.begin(); lit != block->m_lstTextLines.end();) {
                CTextLine* l = AsLine(*lit);
                if (!IsTable(*lit) && (!l || l->m_lstTextWords.empty())) {
                    delete *lit;
                    lit = block->m_lstTextLines.erase(lit);
                } else {
                    ++lit;
                }
            }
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
    // Comes after the merging steps, so that none of them joins a turned line to the text beside
    // it.
    TurnedLinesIntoFlows(page);
}

// ---- Paragraphs ----

namespace {

float RightOf(CTextLine* l) { return Right(l->m_layout); }

bool IsShortLine(CTextLine* l)
{
    return l->m_lstTextWords.size() == 1 && FirstWord(l) && FirstWord(l)->m_strText.size() < 4;
}

// The space between the last two words stands for the word space of the line; a line with a single
// word gives 0.
float InnerGap(CTextLine* l)
{
    if (l->m_lstTextWords.size() < 2)
        return 0.0f;
    auto it = std::prev(l->m_lstTextWords.end());
    CTextBase* last = *it;
    CTextBase* before = *std::prev(it);
    return Left(last->m_layout) - Right(before->m_layout);
}

// True when the first word of Y would not have fitted at the end of X, so the break there looks
// like a wrap. With X ending at 480, a word space of 5 and R at 500, a word 30 wide passes (515),
// one 10 wide does not (495).
bool WrapTest(CTextLine* X, CTextLine* Y, float R)
{
    CTextWord* f = FirstWord(Y);
    if (!f)
        return false;
    return R <= RightOf(X) + InnerGap(X) + Width(f->m_layout);
}

// Compares the last word of X with the first of Y: font sizes at most 0.6 apart and the same link.
// With kindsToo false the link types may differ as long as the field chosen by the type of p
// agrees.
bool ContinuityTest(CTextLine* X, CTextLine* Y, bool kindsToo)
{
    CTextWord* p = LastWord(X);
    CTextWord* f = FirstWord(Y);
    if (!p || !f)
        return false;
    if (std::fabs(p->m_font.m_fSize - f->m_font.m_fSize) > 0.6f)
        return false;
    if (kindsToo && p->m_link.m_iLinkType != f->m_link.m_iLinkType)
        return false;
    if (p->m_link.m_iLinkType == 3)
        return p->m_link.m_nLinkPage == f->m_link.m_nLinkPage;
    return p->m_link.m_strLinkTarget == f->m_link.m_strLinkTarget;
}

// 0 passes; 1 fails with the first gap the larger; 2 fails otherwise.
int SpacingTest(CTextLine* L1, CTextLine* L2, CTextLine* L3)
{
    // Gaps of 20 and 8 return 1, since 8 is under 12 and above 6. Gaps of 5 and 4 pass: when the
    // smaller gap is 6 or less, the larger must be over four times as big to fail. The values are
    // absolute, so an overlap counts as a gap of the same size.
    float g1 = std::fabs(Top(L2->m_layout) - Bottom(L1->m_layout));
    float g2 = std::fabs(Top(L3->m_layout) - Bottom(L2->m_layout));
    if (g1 > g2) {
        if ((g2 < 0.6f * g1 && g2 > 6) || g1 > 4 * g2)
            return 1;
    } else {
        if (g2 > 4 * g1 || (g1 < 0.6f * g2 && g1 > 6))
            return 2;
    }
    return 0;
}

CTextWord* SecondWord(CTextLine* l)
{
    if (l->m_lstTextWords.size() < 2)
        return nullptr;
    return AsWord(*std::next(l->m_lstTextWords.begin()));
}

}  // namespace

// Finds a run of leader characters like the one between a heading and its page number. The count
// carries on from word to word, so "..." followed by "...." is seven dots and passes. Another
// character, a space included, starts it again.
bool IsLineFitCatalog(const CTextLine* line)
{
    if (!line)
        return false;
    int counter = 0;
    // Starting with a dot makes the first dot count. The first "-" merely switches the leader, so
    // a line of hyphens needs eight.
    wchar_t prevLeader = L'.';
    for (CTextBase* b : line->m_lstTextWords) {
        CTextWord* w = AsWord(b);
        if (!w)
            continue;
        for (wchar_t c : w->m_strText) {
            bool leader = c == L'-' || c == L'.' || c == L'_' || c == 0x00B7;
            if (leader) {
                if (c == prevLeader) {
                    if (++counter > 6)
                        return true;
                } else {
                    counter = 0;
                    prevLeader = c;
                }
            } else {
                counter = 0;
            }
        }
    }
    return false;
}

// Decides whether three lines can open a section. mayPair turns false in one case, when the gap
// after L1 is much the larger; the caller must then not pair L1 with L2 either. For other failures
// the two-line rule may still be tried.
bool FitThreeLineRule(CTextLine* L1, CTextLine* L2, CTextLine* L3, bool& mayPair)
{
    mayPair = true;
    if (!L1 || !L2 || !L3 || IsShortLine(L1) || IsShortLine(L2))
        return false;
    float R = std::max({RightOf(L1), RightOf(L2), RightOf(L3)});
    if (!WrapTest(L1, L2, R) || !ContinuityTest(L1, L2, true))
        return false;
    if (!WrapTest(L2, L3, R) || !ContinuityTest(L2, L3, false))
        return false;
    if (L3->m_lstTextWords.size() >= 2) {
        CTextWord* s = SecondWord(L3);
        // An L3 whose second word starts left of L2 sticks out too far to the left to continue it.
        if (s && Left(L2->m_layout) > Left(s->m_layout))
            return false;
    } else if (std::fabs(Left(L3->m_layout) - Left(L2->m_layout)) > 4) {
        CTextWord* f = FirstWord(L3);
        wchar_t c = (f && !f->m_strText.empty()) ? f->m_strText.front() : 0;
        if (!isCJKCharacter(c))
            return false;
        // A one-word L3 that is out of line with L2 needs a CJK first character and may be
        // indented by at most 2.5 of its widths: 30 for a character 12 wide. Without character
        // boxes the width is 0, and an indent to the right fails.
        float cw = (f && !f->m_vecCharLayouts.empty()) ? Width(f->m_vecCharLayouts[0]) : 0.0f;
        if (Left(L3->m_layout) - Left(L2->m_layout) > 2.5f * cw)
            return false;
    }
    int sp = SpacingTest(L1, L2, L3);
    if (sp != 0) {
        if (sp == 1)
            mayPair = false;
        return false;
    }
    return !IsLineFitCatalog(L1) && !IsLineFitCatalog(L2) && !IsLineFitCatalog(L3);
}

// Without a third line the block's right edge is the measure: L1 must come within 60 of it. In a
// block ending at 500, a first line ending at 430 stands alone. The wrap test uses the right edge
// of L2 itself.
bool FitTwoLineRule(CTextLine* L1, CTextLine* L2, float, float blockRight)
{
    if (!L1 || !L2 || IsShortLine(L1))
        return false;
    if (!WrapTest(L1, L2, RightOf(L2)))
        return false;
    if (!ContinuityTest(L1, L2, false))
        return false;
    if (!(blockRight <= RightOf(L1) + 60))
        return false;
    return !IsLineFitCatalog(L1) && !IsLineFitCatalog(L2);
}

// Asks whether L3 goes on with a section that already holds L1 and L2. Their own link was settled
// before, so L1 serves for the spacing and the right edge. L3 is checked for leaders when a
// further line is tried after it.
bool IsLineContinue(CTextLine* L1, CTextLine* L2, CTextLine* L3)
{
    if (!L1 || !L2 || !L3 || IsShortLine(L1))
        return false;
    float R = std::max({RightOf(L1), RightOf(L2), RightOf(L3)});
    if (!WrapTest(L2, L3, R) || !ContinuityTest(L2, L3, false))
        return false;
    if (L3->m_lstTextWords.size() >= 2) {
        CTextWord* s = SecondWord(L3);
        if (s && Left(L2->m_layout) > Left(s->m_layout))
            return false;
    }
    if (SpacingTest(L1, L2, L3) != 0)
        return false;
    return !IsLineFitCatalog(L2);
}

// Each line of a block ends up in exactly one section and the order is kept. The lines are taken
// out of the block first, and clearing the list drops pointers, not lines. A table gets a section
// of its own.
void linesToSectionForEPub(CTextPage* page)
{
    if (!page)
        return;
    for (CTextBase* f : page->m_lstTextFlows) {
        CTextLine* flow = AsLine(f);
        if (!flow)
            continue;
        for (CTextBase* b : flow->m_lstTextLines) {
            if (nsCommon::WorkCancelled())
                return;  // the page is dropped; it is left between two blocks
            CTextLine* K = AsLine(b);
            if (!K || K->m_lstTextLines.empty())
                continue;
            std::vector<CTextLine*> lines;
            for (CTextBase* c : K->m_lstTextLines)
                lines.push_back(AsLine(c));
            K->m_lstTextLines.clear();
            const float blockRight = Right(K->m_layout);
            const size_t n = lines.size();
            size_t i = 0;
            while (i < n) {
                CTextLine* L1 = lines[i];
                CTextLine* L2 = i + 1 < n ? lines[i + 1] : nullptr;
                CTextLine* L3 = i + 2 < n ? lines[i + 2] : nullptr;
                size_t take;
                bool mayPair = true;
                bool linesOnly = !IsTable(L1) && (!L2 || !IsTable(L2)) && (!L3 || !IsTable(L3));
                if (linesOnly && FitThreeLineRule(L1, L2, L3, mayPair)) {
                    size_t j = i + 3;
                    while (j < n && !IsTable(lines[j]) && IsLineContinue(lines[j - 2], lines[j - 1], lines[j]))
                        ++j;
                    take = j - i;
                } else if (L2) {
                    take = (mayPair && !IsTable(L1) && !IsTable(L2) && FitTwoLineRule(L1, L2, 0, blockRight)) ? 2 : 1;
                } else {
                    take = 1;
                }
                CTextLine* S = new CTextLine(CTextBase::emSection);
                for (size_t k = i; k < i + take; ++k)
                    S->m_lstTextLines.push_back(lines[k]);
                S->m_layout = CombineSubRect(S);
                K->m_lstTextLines.push_back(S);
                i += take;
            }
        }
    }
}
