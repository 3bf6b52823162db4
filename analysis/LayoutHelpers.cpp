/*
 * Measures words, rebuilds boxes from the words upwards, and joins lines whose text was drawn
 * twice. Measured sizes are cached in the word, so code that changes a word's text must reset that
 * cache. The duplicate checks on flows look at the first line of the first block only. Joining
 * collects the words of both lines in the first one, drops the copies and then has CombineSubRect
 * recompute that line's box, from which the flow and its block take theirs.
 */
#include "analysis/LayoutHelpers.h"

#include <algorithm>
#include <vector>

#include "analysis/Comparators.h"
#include "analysis/layout/LayoutGeometry.h"

using namespace nsPDFData;
using namespace nsLayoutGeo;

CLayout EmptyLayout() { return CLayout(0.0f, 0.0f, -1.0f, 0.0f); }

// The threshold lies between the marker width of -1 and 0, so a box of zero width still counts as
// a real one, and the test does not depend on exact float equality.
bool IsEmptyLayout(const CLayout& r) { return r.siz.sx <= -0.9f; }

namespace {

// Only a positive cached width is a hit. A result of 0, as from a null callback, is stored but
// measured again on the next call, so a later call with a working callback still gets the real
// size.
void Measure(CTextWord* w, const std::wstring& text, CSize& cache, float& width, float& height,
             GetStringWidthFunc pfn)
{
    if (cache.sx > 0) {
        width = cache.sx;
        height = cache.sy;
        return;
    }
    float mw = 0.0f, mh = 0.0f;
    if (pfn)
        pfn(text, w->m_font.m_strName, w->m_font.m_fSize, w->m_font.m_bBold, w->m_font.m_bItalic, mw, mh);
    cache.sx = mw;
    cache.sy = mh;
    width = mw;
    height = mh;
}

// The result may be a table, since tables sit among the lines; callers that need words must check
// m_type.
CTextLine* FirstLineOfFlow(CTextLine* flow)
{
    if (!flow || flow->m_lstTextLines.empty())
        return nullptr;
    CTextLine* block = dynamic_cast<CTextLine*>(flow->m_lstTextLines.front());
    if (!block || block->m_lstTextLines.empty())
        return nullptr;
    return dynamic_cast<CTextLine*>(block->m_lstTextLines.front());
}

CTextLine* FirstBlockOfFlow(CTextLine* flow)
{
    if (!flow || flow->m_lstTextLines.empty())
        return nullptr;
    return dynamic_cast<CTextLine*>(flow->m_lstTextLines.front());
}

// Words are joined in list order with no blank between them, so the result depends on how the line
// is currently sorted.
std::wstring LineText(const CTextLine* line)
{
    std::wstring t;
    for (CTextBase* b : line->m_lstTextWords)
        if (auto* w = dynamic_cast<CTextWord*>(b))
            t += w->m_strText;
    return t;
}

}  // namespace

void CalculateWordSize(CTextBase* word, float& width, float& height, GetStringWidthFunc pfn)
{
    width = height = 0.0f;
    CTextWord* w = dynamic_cast<CTextWord*>(word);
    if (!w)
        return;
    Measure(w, w->m_strText, w->m_sizeText, width, height, pfn);
}

void CalculateWordSpaceSize(CTextBase* word, float& width, float& height, GetStringWidthFunc pfn)
{
    width = height = 0.0f;
    CTextWord* w = dynamic_cast<CTextWord*>(word);
    if (!w)
        return;
    static const std::wstring space(1, L' ');
    Measure(w, space, w->m_sizeSpace, width, height, pfn);
}

float getLineHeight(const CTextLine& line, GetStringWidthFunc pfn)
{
    if (line.m_type == CTextBase::emTable)
        return line.m_layout.siz.sy;
    float h = -1.0f;
    for (CTextBase* b : line.m_lstTextWords) {
        float ww, wh;
        CalculateWordSize(b, ww, wh, pfn);
        if (wh > h)
            h = wh;
    }
    return h;
}

// Children are handled before the node itself, so their boxes are fresh when they are joined. A
// child with neither lines nor words is skipped unless it is a table, which keeps the box it has.
CLayout CombineSubRect(CTextLine* node)
{
    if (!node)
        return EmptyLayout();
    if (!node->m_lstTextLines.empty()) {
        CLayout r = EmptyLayout();
        bool have = false;
        for (CTextBase* child : node->m_lstTextLines) {
            CLayout b = EmptyLayout();
            CTextLine* c = dynamic_cast<CTextLine*>(child);
            if (c && (!c->m_lstTextLines.empty() || !c->m_lstTextWords.empty()))
                b = CombineSubRect(c);
            else if (child->m_type == CTextBase::emTable)
                b = child->m_layout;
            else
                continue;
            if (IsEmptyLayout(b))
                continue;
            // The first box is taken as it is, so the placeholder's corner at 0,0 does not enter
            // the union.
            r = have ? Union(r, b) : b;
            have = true;
        }
        node->m_layout = r;
        return r;
    }
    if (node->m_type == CTextBase::emTable)
        return node->m_layout;
    if (!node->m_lstTextWords.empty()) {
        SortNodesByXPos(node->m_lstTextWords);
        CLayout r = node->m_lstTextWords.front()->m_layout;
        for (CTextBase* w : node->m_lstTextWords)
            r = Union(r, w->m_layout);
        node->m_layout = r;
        return r;
    }
    return EmptyLayout();
}

// Only reports and deletes nothing; the caller acts on firstContained, which is left unset when
// the result is false. With "HelloWorld" and "World" it becomes false, as flowB is the contained
// one. An empty text counts as contained in the other.
bool DeleteSubText(CTextLine* flowA, CTextLine* flowB, bool& firstContained)
{
    CTextLine* la = FirstLineOfFlow(flowA);
    CTextLine* lb = FirstLineOfFlow(flowB);
    if (!la || !lb || la->m_type == CTextBase::emTable || lb->m_type == CTextBase::emTable)
        return false;
    std::wstring ta = LineText(la), tb = LineText(lb);
    if (ta.find(tb) != std::wstring::npos) {
        firstContained = false;
        return true;
    }
    if (tb.find(ta) != std::wstring::npos) {
        firstContained = true;
        return true;
    }
    return false;
}

bool DeleteSameText(CTextLine* flowA, CTextLine* flowB, int mark)
{
    CTextLine* la = FirstLineOfFlow(flowA);
    CTextLine* lb = FirstLineOfFlow(flowB);
    if (!la || !lb)
        return false;
    // Tables are rejected inside this call. Only lineA's box is recomputed there, so flowB below
    // takes the box its line had before the join.
    bool r = DeleteSameWords(la, lb, mark);
    if (r) {
        flowA->m_layout = la->m_layout;
        if (CTextLine* ba = FirstBlockOfFlow(flowA))
            ba->m_layout = la->m_layout;
        flowB->m_layout = lb->m_layout;
        if (CTextLine* bb = FirstBlockOfFlow(flowB))
            bb->m_layout = lb->m_layout;
    }
    return r;
}

bool DeleteSameWords(CTextLine* lineA, CTextLine* lineB, int mark)
{
    if (!lineA || !lineB || lineA->m_type == CTextBase::emTable || lineB->m_type == CTextBase::emTable)
        return false;
    float s = std::max(Left(lineA->m_layout), Left(lineB->m_layout));
    float e = std::min(Right(lineA->m_layout), Right(lineB->m_layout));
    if (!(e - s > 0))
        return false;

    // Partition into words under the (growing) common span and the rest.
    std::list<CTextBase*> rest, over;
    // The span starts as the part common to both lines and widens with each word it takes, so the
    // order matters. With a span of 80..100, a word at 70..90 widens it to 70..100, and a word at
    // 60..75 then counts as overlapping; had it come first, it would have gone to the rest.
    auto judge = [&](CTextBase* w) {
        float ov = std::min(e, Right(w->m_layout)) - std::max(s, Left(w->m_layout));
        if (ov <= 0) {
            rest.push_back(w);
        } else {
            over.push_back(w);
            s = std::min(s, Left(w->m_layout));
            e = std::max(e, Right(w->m_layout));
        }
    };
    for (CTextBase* w : lineA->m_lstTextWords)
        judge(w);
    for (CTextBase* w : lineB->m_lstTextWords)
        judge(w);

    std::vector<CTextBase*> dropped;
    if (over.size() >= 2) {
        SortNodesByXPos(over);
        auto c = over.begin();
        auto n = std::next(c);
        auto drop = [&](std::list<CTextBase*>::iterator it) {
            if (mark < 0)
                static_cast<CTextWord*>(*it)->m_iSeqNum = mark;
            // Dropped words are only collected here. The lines' own lists still point to them, so
            // deleting them before those lists are rebuilt would leave dangling pointers on the
            // early returns.
            dropped.push_back(*it);
            return over.erase(it);
        };
        while (n != over.end()) {
            CTextWord* cw = dynamic_cast<CTextWord*>(*c);
            CTextWord* nw = dynamic_cast<CTextWord*>(*n);
            if (!cw || !nw)
                return false;
            float ov = HOverlap(cw->m_layout, nw->m_layout);
            float wmin = std::min(Width(cw->m_layout), Width(nw->m_layout));
            // More than a tenth of the narrower word means both stand in the same place. For
            // widths 40 and 30 the limit is 3: an overlap of 5 calls for a text comparison, while
            // 2 is treated as a seam.
            if (ov > 0.1f * wmin) {
                if (cw->m_strText == nw->m_strText || cw->m_strText.find(nw->m_strText) != std::wstring::npos) {
                    n = drop(n);
                } else if (nw->m_strText.find(cw->m_strText) != std::wstring::npos) {
                    drop(c);
                    c = n;
                    n = std::next(c);
                } else {
                    // Different texts on the same spot are not copies, so the lines are not joined
                    // and both keep their word lists.
                    return false;
                }
            } else {
                if (ov > 1.0f) {
                    // A seam: the words touch by a little; a character shared
                    // at the seam was drawn twice.
                    CTextWord* L = Left(cw->m_layout) < Left(nw->m_layout) ? cw : nw;
                    // The left word gives up the shared character: "cat" before "ten" becomes
                    // "ca", and its box is cut back to where "ten" begins.
                    CTextWord* R = L == cw ? nw : cw;
                    if (!L->m_strText.empty() && !R->m_strText.empty() &&
                        L->m_strText.back() == R->m_strText.front()) {
                        L->m_strText.pop_back();
                        if (L->m_vecCharLayouts.size() > L->m_strText.size())
                            L->m_vecCharLayouts.resize(L->m_strText.size());
                        L->m_layout.siz.sx = Left(R->m_layout) - Left(L->m_layout);
                        // The cached size belongs to the longer text; clearing it forces a new
                        // measurement.
                        L->m_sizeText = CSize();
                    }
                }
                c = n;
                n = std::next(c);
            }
        }
    }

    // Both lists are emptied before lineA takes the surviving words of both lines, so that no word
    // ends up in two lines.
    lineA->m_lstTextWords.clear();
    lineB->m_lstTextWords.clear();
    lineA->m_lstTextWords = rest;
    for (CTextBase* w : over)
        lineA->m_lstTextWords.push_back(w);
    if (mark >= 0)
        for (CTextBase* w : dropped)
            delete w;
    SortNodesByXPos(lineA->m_lstTextWords);
    CombineSubRect(lineA);
    return true;
}
