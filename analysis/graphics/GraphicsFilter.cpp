#include "analysis/graphics/GraphicsFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Common/RectHelper.h"
#include "analysis/Comparators.h"

using namespace nsPDFData;

nsPDFData::sGraphics::~sGraphics()
{
    for (sGraphics* child : m_lstChildren)
        delete child;
    m_lstChildren.clear();
    m_lstGraphics.clear();
}

namespace {

// A picture that overlaps a user image area substantially is already
// covered by that area's own crop: more than 6 x 6 points of overlap, or
// more than two thirds of the picture's width and height.
bool OverlapsImageArea(const CLayout& area, const CLayout& r)
{
    CLayout c = CommonRect(area, r);
    if (!(c.siz.sx > 0.0f && c.siz.sy > 0.0f))
        return false;
    if (c.siz.sx > 6.0f && c.siz.sy > 6.0f)
        return true;
    return c.siz.sx > 2.0f * r.siz.sx / 3.0f && c.siz.sy > 2.0f * r.siz.sy / 3.0f;
}

bool ImageAreaCovers(const std::vector<CGrid*>& areas, const CLayout& r)
{
    for (const CGrid* area : areas)
        if (area && OverlapsImageArea(area->m_layout, r))
            return true;
    return false;
}

// Other lists of the page and of its table areas point at segments of the
// page graphics without owning them; once graphics are deleted, those
// pointers must go too.
void ForgetSegments(CTextPage* page, const std::set<const CLineObject*>& gone)
{
    if (gone.empty())
        return;
    auto isGone = [&](const CLineObject* s) { return gone.count(s) != 0; };
    page->m_lstHoriLines.remove_if(isGone);
    page->m_lstVertLines.remove_if(isGone);
    for (CGrid* area : page->m_vecTableGrids) {
        if (!area)
            continue;
        area->m_lstRealHoriLines.remove_if(isGone);
        area->m_lstRealVertLines.remove_if(isGone);
        for (std::list<CLineObject*>* rules : {&area->m_lstHoriLines, &area->m_lstVertLines})
            for (CLineObject* rule : *rules) {
                auto& merged = rule->m_tableLine.m_vecMergedLines;
                merged.erase(std::remove_if(merged.begin(), merged.end(), isGone), merged.end());
            }
    }
    for (CGraphicsLine* g : page->m_vecGraphicsLines)
        for (CLineObject* s : g->m_vecLineObjects) {
            auto& merged = s->m_tableLine.m_vecMergedLines;
            merged.erase(std::remove_if(merged.begin(), merged.end(), isGone), merged.end());
        }
}

void DeleteGraphic(CGraphicsLine* g, std::set<const CLineObject*>& gone)
{
    for (const CLineObject* s : g->m_vecLineObjects)
        gone.insert(s);
    delete g;
}

CImage* NewPicture(const CLayout& r, SeqNum seq)
{
    CImage* img = new CImage();
    img->m_layout = r;
    img->m_iSeqNum = seq;
    return img;
}

// Joins neighbours of a sorted node list whose extents overlap on one axis.
template <class Overlaps, class Move>
void MergeNeighbours(std::list<sGraphics*>& nodes, Overlaps overlaps, Move move)
{
    auto cur = nodes.begin();
    if (cur == nodes.end())
        return;
    auto next = std::next(cur);
    while (next != nodes.end()) {
        sGraphics* b = *cur;
        sGraphics* c = *next;
        if (overlaps(b->m_layout, c->m_layout)) {
            move(*b, *c);
            b->m_layout = UnionRect(b->m_layout, c->m_layout);
            delete c;
            next = nodes.erase(next);
        } else {
            cur = next;
            ++next;
        }
    }
}

}  // namespace

bool SortLineByYPos(const sGraphics* a, const sGraphics* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

bool SortLineByXPos(const sGraphics* a, const sGraphics* b) { return a->m_layout.pos.x < b->m_layout.pos.x; }

bool SortGraphicsLinesBySeqNum(const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_iSeqNum < b->m_iSeqNum; }

bool HasWhiteText(CGrid* area)
{
    if (!area || !area->m_pLogicTable)
        return false;
    for (const CLogicUnitCell* cell : area->m_pLogicTable->m_vecLogicCells) {
        if (!cell || !cell->m_pText)
            continue;
        const CTextLine* content = dynamic_cast<const CTextLine*>(cell->m_pText);
        if (!content)
            continue;
        for (const CTextBase* lnode : content->m_lstTextLines) {
            const CTextLine* line = dynamic_cast<const CTextLine*>(lnode);
            if (!line)
                continue;
            for (const CTextBase* wnode : line->m_lstTextWords) {
                const CTextWord* w = dynamic_cast<const CTextWord*>(wnode);
                if (w && w->m_color.r > 0.9 && w->m_color.g > 0.9 && w->m_color.b > 0.9)
                    return true;
            }
        }
    }
    return false;
}

void AllInOneImage(CTextPage* page)
{
    if (!page)
        return;
    for (CImage* img : page->m_lstImages)
        delete img;
    page->m_lstImages.clear();
    std::set<const CLineObject*> gone;
    for (CGraphicsLine* g : page->m_vecGraphicsLines)
        DeleteGraphic(g, gone);
    page->m_vecGraphicsLines.clear();
    ForgetSegments(page, gone);
    page->m_lstImages.push_back(NewPicture(page->m_layout, 1));
}

bool NeedMergeItems(const CGraphicsLine* a, const CGraphicsLine* b)
{
    if (!a || !b || a->m_vecLineObjects.size() != 4 || b->m_vecLineObjects.size() != 4)
        return false;
    for (const CGraphicsLine* g : {a, b})
        for (const CLineObject* s : g->m_vecLineObjects)
            if (!s || s->m_bCurve)
                return false;
    if (a->m_vecLineObjects[0]->m_bStroke == b->m_vecLineObjects[0]->m_bStroke)
        return false;
    const CLayout& p = a->m_layout;
    const CLayout& q = b->m_layout;
    const float tol = 1.5f;
    return std::fabs(p.pos.x - q.pos.x) <= tol && std::fabs(p.pos.y - q.pos.y) <= tol &&
           std::fabs((p.pos.x + p.siz.sx) - (q.pos.x + q.siz.sx)) <= tol &&
           std::fabs((p.pos.y + p.siz.sy) - (q.pos.y + q.siz.sy)) <= tol;
}

void GraphicsFilter(CTextPage* page)
{
    if (!page)
        return;
    // 1.
    if (page->m_vecGraphicsLines.empty()) {
        if (!page->m_lstImages.empty())
            ImageWordFilter(page);
        return;
    }

    // 2. Sorting out.
    std::set<const CLineObject*> gone;
    std::vector<CGraphicsLine*> all;
    all.swap(page->m_vecGraphicsLines);
    std::list<sGraphics*> bands;
    for (CGraphicsLine* g : all) {
        if (!g)
            continue;
        const CLayout& box = g->m_layout;
        if (!g->m_bVisible || (box.siz.sx <= 2.0f && box.siz.sy <= 2.0f)) {
            DeleteGraphic(g, gone);
            continue;
        }
        if (g->m_bClip) {
            const CLayout& clip = g->m_clipLayout;
            bool drop = ImageAreaCovers(page->m_vecImageGrids, clip);
            if (!drop) {
                for (CGrid* area : page->m_vecTableGrids) {
                    if (area && ContainRectOffset(area->m_layout, clip, 6.0f) && !HasWhiteText(area)) {
                        drop = true;
                        break;
                    }
                }
            }
            if (!drop) {
                CImage* img = NewPicture(clip, g->m_iSeqNum);
                img->m_nPixelWidth = box.siz.sx;
                img->m_nPixelHeight = box.siz.sy;
                page->m_lstImages.push_back(img);
            }
            DeleteGraphic(g, gone);
            continue;
        }
        sGraphics* cluster = new sGraphics();
        cluster->m_lstGraphics.push_back(g);
        cluster->m_layout = box;
        sGraphics* band = new sGraphics();
        band->m_lstChildren.push_back(cluster);
        band->m_layout = box;
        bands.push_back(band);
    }
    all.clear();

    // 3.
    if (bands.empty()) {
        ForgetSegments(page, gone);
        return;
    }

    // 4. Bands of vertically overlapping graphics.
    bands.sort(SortLineByYPos);
    MergeNeighbours(
        bands, [](const CLayout& a, const CLayout& b) { return CommonRect(a, b).siz.sy > 0.0f; },
        [](sGraphics& into, sGraphics& from) { into.m_lstChildren.splice(into.m_lstChildren.end(), from.m_lstChildren); });

    // 5. Clusters of horizontally overlapping graphics inside each band.
    for (sGraphics* band : bands) {
        band->m_lstChildren.sort(SortLineByXPos);
        MergeNeighbours(
            band->m_lstChildren, [](const CLayout& a, const CLayout& b) { return CommonRect(a, b).siz.sx > 0.0f; },
            [](sGraphics& into, sGraphics& from) { into.m_lstGraphics.splice(into.m_lstGraphics.end(), from.m_lstGraphics); });
    }

    // 6. Dense clusters become pictures. The picture takes the drawing order
    // of the cluster's first-drawn piece, uncapped, so that it still stacks
    // above whatever was drawn before it however long the session has run.
    for (sGraphics* band : bands) {
        for (auto it = band->m_lstChildren.begin(); it != band->m_lstChildren.end();) {
            sGraphics* k = *it;
            size_t segments = 0;
            SeqNum first = std::numeric_limits<SeqNum>::max();
            for (const CGraphicsLine* g : k->m_lstGraphics) {
                segments += g->m_vecLineObjects.size();
                first = std::min(first, g->m_iSeqNum);
            }
            const float w = k->m_layout.siz.sx;
            const float h = k->m_layout.siz.sy;
            bool picture = segments >= 5 && w >= 2.0f && h >= 2.0f &&
                           static_cast<long long>(segments) > static_cast<long long>(std::sqrt(w * h));
            if (!picture) {
                ++it;
                continue;
            }
            if (!ImageAreaCovers(page->m_vecImageGrids, k->m_layout))
                page->m_lstImages.push_back(
                    NewPicture(CLayout(k->m_layout.pos.x, k->m_layout.pos.y, w + 2.0f, h + 2.0f), first));
            for (CGraphicsLine* g : k->m_lstGraphics)
                DeleteGraphic(g, gone);
            k->m_lstGraphics.clear();
            delete k;
            it = band->m_lstChildren.erase(it);
        }
    }

    // 7.
    if (!page->m_lstImages.empty())
        ImageWordFilter(page);

    // 8. Graphics inside a picture are absorbed into it.
    std::vector<CGraphicsLine*> kept;
    for (sGraphics* band : bands) {
        for (sGraphics* k : band->m_lstChildren) {
            for (CGraphicsLine* g : k->m_lstGraphics) {
                float m = 2.0f;
                if (!g->m_bFill)
                    m = g->m_vecLineObjects.empty() ? 0.0f : g->m_vecLineObjects[0]->m_fWidth / 2.0f;
                const CLayout& gb = g->m_layout;
                CImage* host = nullptr;
                for (CImage* img : page->m_lstImages) {
                    const CLayout& i = img->m_layout;
                    if (i.pos.x - m <= gb.pos.x && i.pos.y - m <= gb.pos.y &&
                        gb.pos.x + gb.siz.sx <= i.pos.x + i.siz.sx + m &&
                        gb.pos.y + gb.siz.sy <= i.pos.y + i.siz.sy + m) {
                        host = img;
                        break;
                    }
                }
                if (host) {
                    host->m_layout = UnionRect(host->m_layout, gb);
                    DeleteGraphic(g, gone);
                } else {
                    kept.push_back(g);
                }
            }
            k->m_lstGraphics.clear();
        }
        delete band;
    }
    bands.clear();

    // 9.
    std::stable_sort(kept.begin(), kept.end(), SortGraphicsLinesBySeqNum);
    page->m_vecGraphicsLines.insert(page->m_vecGraphicsLines.end(), kept.begin(), kept.end());
    ForgetSegments(page, gone);

    // 10.
    if (page->m_lstImages.size() > 10000)
        AllInOneImage(page);
}
