/*
 * Orders text nodes and pictures by position or sequence number, and tidies a page's picture list.
 * The list sorts are stable and compare one key, so nodes with equal keys keep the order they came
 * in. A flow has no number of its own here; its key is read from the start of its node tree.
 * ImageWordFilter chains the picture sorts: sorted by top the pictures fall into rows, sorted by
 * left edge overlapping neighbours in a row are merged, and a last sort by sequence number
 * restores the drawing order.
 */
#include "analysis/Comparators.h"

#include <climits>

using namespace nsPDFData;

bool SortByXPos(CTextBase* a, CTextBase* b) { return a->m_layout.pos.x < b->m_layout.pos.x; }
bool SortByYPos(CTextBase* a, CTextBase* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

// Follows the first child at each level, from flow to block to line to word. A chain that breaks
// before a line is reached yields INT_MAX, which puts the flow behind the numbered ones.
int FlowSequenceKey(const CTextBase* flow)
{
    const CTextLine* f = dynamic_cast<const CTextLine*>(flow);
    if (!f || f->m_lstTextLines.empty())
        return INT_MAX;
    const CTextLine* block = dynamic_cast<const CTextLine*>(f->m_lstTextLines.front());
    if (!block || block->m_lstTextLines.empty())
        return INT_MAX;
    const CTextLine* line = dynamic_cast<const CTextLine*>(block->m_lstTextLines.front());
    if (!line)
        return INT_MAX;
    if (!line->m_lstTextWords.empty()) {
        const CTextWord* w = dynamic_cast<const CTextWord*>(line->m_lstTextWords.front());
        if (w)
            return w->m_iSeqNum;
    }
    // A table (or another container without words) is keyed by its own number.
    return line->m_iSeqNum;
}

bool SortBySequenceNum(CTextBase* a, CTextBase* b) { return FlowSequenceKey(a) < FlowSequenceKey(b); }

bool SortByXPos(CImage* a, CImage* b) { return a->m_layout.pos.x < b->m_layout.pos.x; }
bool SortByYPos(CImage* a, CImage* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }
bool SortImageBySeqNum(CImage* a, CImage* b) { return a->m_iSeqNum < b->m_iSeqNum; }
bool SortLayoutByXPos(const CLayout& a, const CLayout& b) { return a.pos.x < b.pos.x; }
bool SortGraphByYPos(CGraphicsLine* a, CGraphicsLine* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

void SortNodesByXPos(std::list<CTextBase*>& lst)
{
    lst.sort([](CTextBase* a, CTextBase* b) { return SortByXPos(a, b); });
}

void SortNodesByYPos(std::list<CTextBase*>& lst)
{
    lst.sort([](CTextBase* a, CTextBase* b) { return SortByYPos(a, b); });
}

void SortFlowsBySequenceNum(std::list<CTextBase*>& lst)
{
    // Keys are computed once per flow so the sort does not walk the tree on
    // every comparison.
    std::list<std::pair<int, CTextBase*>> keyed;
    for (CTextBase* f : lst)
        keyed.emplace_back(FlowSequenceKey(f), f);
    // Compares the key alone. The default pair comparison would break ties by pointer value and
    // lose the previous order of flows with equal keys.
    keyed.sort([](const std::pair<int, CTextBase*>& a, const std::pair<int, CTextBase*>& b) {
        return a.first < b.first;
    });
    lst.clear();
    for (auto& k : keyed)
        lst.push_back(k.second);
}

void SortImagesByXPos(std::list<CImage*>& lst)
{
    lst.sort([](CImage* a, CImage* b) { return SortByXPos(a, b); });
}

void SortImagesByYPos(std::list<CImage*>& lst)
{
    lst.sort([](CImage* a, CImage* b) { return SortByYPos(a, b); });
}

void SortImagesBySeqNum(std::list<CImage*>& lst)
{
    lst.sort([](CImage* a, CImage* b) { return SortImageBySeqNum(a, b); });
}

namespace {

struct sImages {
    std::list<CImage*> images;     // not owned
    std::list<sImages*> children;  // the row groups, in the top-level group
    CLayout layout;
};

CLayout UnionBox(const CLayout& a, const CLayout& b)
{
    float l = std::min(a.pos.x, b.pos.x);
    float t = std::min(a.pos.y, b.pos.y);
    float r = std::max(a.pos.x + a.siz.sx, b.pos.x + b.siz.sx);
    float bt = std::max(a.pos.y + a.siz.sy, b.pos.y + b.siz.sy);
    return CLayout(l, t, r - l, bt - t);
}

// Zero or less means no overlap: spans 0..10 and 15..20 give 10 - 15 = -5, the gap between them.
float OverlapW(const CLayout& a, const CLayout& b)
{
    return std::min(a.pos.x + a.siz.sx, b.pos.x + b.siz.sx) - std::max(a.pos.x, b.pos.x);
}

float OverlapH(const CLayout& a, const CLayout& b)
{
    return std::min(a.pos.y + a.siz.sy, b.pos.y + b.siz.sy) - std::max(a.pos.y, b.pos.y);
}

}  // namespace

// The page owns its pictures, and both clipping and merging delete some of them, so CImage
// pointers taken before this call may dangle afterwards.
void ImageWordFilter(CTextPage* page)
{
    if (!page)
        return;
    const float W = page->m_layout.siz.sx;
    const float H = page->m_layout.siz.sy;

    // 1. Clip to the page; drop slivers.
    for (auto it = page->m_lstImages.begin(); it != page->m_lstImages.end();) {
        CImage* img = *it;
        CLayout& r = img->m_layout;
        // Moving the left edge to 0 must also shorten the width, so that the right edge stays put:
        // x = -5 with width 20 becomes x = 0 with width 15. A picture wholly left of the page ends
        // with a negative width and is dropped below.
        if (r.pos.x < 0) {
            r.siz.sx = r.siz.sx + r.pos.x;
            r.pos.x = 0;
        }
        if (r.pos.y < 0) {
            r.siz.sy = r.siz.sy + r.pos.y;
            r.pos.y = 0;
        }
        if (r.siz.sx > W)
            r.siz.sx = W;
        if (r.siz.sy > H)
            r.siz.sy = H;
        // Written as a negated >= so that a NaN size is dropped as well.
        if (!(static_cast<double>(r.siz.sx) >= 0.1) || !(static_cast<double>(r.siz.sy) >= 0.1)) {
            delete img;
            it = page->m_lstImages.erase(it);
        } else {
            ++it;
        }
    }
    // 2.
    if (page->m_lstImages.empty())
        return;

    // 3. Rows by vertical overlap, in top order.
    SortImagesByYPos(page->m_lstImages);
    std::list<CImage*> all;
    all.swap(page->m_lstImages);
    sImages top;
    for (CImage* img : all) {
        // Testing the last row is enough because the pictures come in top order. The row's box
        // grows with each picture: a row at 0..50 takes one at 40..90 and becomes 0..90, so one at
        // 80 joins too without touching the first. Edges that merely meet give 0 and start a new
        // row.
        if (!top.children.empty()) {
            sImages* row = top.children.back();
            float h = OverlapH(row->layout, img->m_layout);
            if (h > 0) {
                row->images.push_back(img);
                row->layout = UnionBox(row->layout, img->m_layout);
                continue;
            }
        }
        sImages* row = new sImages;
        row->images.push_back(img);
        row->layout = img->m_layout;
        top.children.push_back(row);
    }

    // 4. Merge horizontally overlapping neighbours within each row.
    for (sImages* row : top.children) {
        SortImagesByXPos(row->images);
        CImage* cur = nullptr;
        for (CImage* n : row->images) {
            if (!cur) {
                cur = n;
                continue;
            }
            // The merged box is what the next picture is tested against, so 0..50, 40..90 and
            // 80..120 all end up in one picture 0..120. Only horizontal overlap counts here; being
            // in the same row stands for the vertical one.
            if (OverlapW(cur->m_layout, n->m_layout) > 0) {
                cur->m_layout = UnionBox(cur->m_layout, n->m_layout);
                // The highest number wins, so the merged picture is placed in drawing order where
                // its topmost part was.
                cur->m_iSeqNum = std::max(cur->m_iSeqNum, n->m_iSeqNum);
                delete n;
            } else {
                page->m_lstImages.push_back(cur);
                cur = n;
            }
        }
        if (cur)
            page->m_lstImages.push_back(cur);
        // The row groups are owned here, but their pictures are not: by now each one is back in
        // the page's list or was deleted in a merge.
        delete row;
    }
    top.children.clear();

    // 5. Back into drawing order.
    SortImagesBySeqNum(page->m_lstImages);
}

void SortImageByYPos(CTextPage* page)
{
    if (page)
        SortImagesByYPos(page->m_lstImages);
}
