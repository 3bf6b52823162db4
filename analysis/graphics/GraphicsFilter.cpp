#include "analysis/graphics/GraphicsFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Common/BoxIndex.h"
#include "Common/RectHelper.h"
#include "Common/WorkCancel.h"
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

// The segments of the graphics deleted, to be forgotten by the lists that
// point at them: gathered as they go, sorted once when some list asks.
typedef std::vector<const CLineObject*> GoneSegments;

// Other lists of the page and of its table areas point at segments of the
// page graphics without owning them; once graphics are deleted, those
// pointers must go too.
void ForgetSegments(CTextPage* page, GoneSegments& gone)
{
    if (gone.empty())
        return;
    std::sort(gone.begin(), gone.end());
    auto isGone = [&](const CLineObject* s) { return std::binary_search(gone.begin(), gone.end(), s); };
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
            if (!merged.empty())
                merged.erase(std::remove_if(merged.begin(), merged.end(), isGone), merged.end());
        }
}

void DeleteGraphic(CGraphicsLine* g, GoneSegments& gone)
{
    gone.insert(gone.end(), g->m_vecLineObjects.begin(), g->m_vecLineObjects.end());
    delete g;
}

// Sorts nodes by a key of their box, in the order list::sort gives: both
// sorts are stable, so while every key is a number a sort of the pointers
// in a vector gives the same order, far quicker on half a million nodes.
// Keys that are not numbers order nothing, and there the list sorts itself.
template <class Less, class Key>
void SortNodes(std::list<sGraphics*>& nodes, Less less, Key key)
{
    for (const sGraphics* n : nodes)
        if (std::isnan(key(n))) {
            nodes.sort(less);
            return;
        }
    std::vector<sGraphics*> v(nodes.begin(), nodes.end());
    std::stable_sort(v.begin(), v.end(), less);
    std::copy(v.begin(), v.end(), nodes.begin());
}

// The region of a box for a search by position; a box with a part that is
// not finite finds (and is found by) everything, as no test of position can
// rule it out.
nsCommon::SRegion SearchRegion(const CLayout& b, float margin = 0)
{
    if (!(std::isfinite(b.pos.x) && std::isfinite(b.pos.y) && std::isfinite(b.siz.sx) && std::isfinite(b.siz.sy)) ||
        !std::isfinite(margin))
        return {NAN, NAN, NAN, NAN};
    return nsCommon::RegionOf(b, margin);
}

// What a search region adds to a "within d points" test to hold every box
// the test accepts, whatever the rounding of single-precision sums.
float Slack(const CLayout& b)
{
    const float far = std::max(std::max(std::fabs(b.pos.x), std::fabs(b.pos.y)),
                               std::max(std::fabs(b.pos.x + b.siz.sx), std::fabs(b.pos.y + b.siz.sy)));
    return far * 1e-6f + 1e-5f;
}

// The table areas a clipped graphic may fall in: it is dropped when one of
// them, grown by 6 points, contains its clip rectangle and holds no white
// text. Asked per clipped graphic, the walk over every area (and its text)
// grew with both; the areas are found by position, their text read once.
class CTableAreas {
public:
    explicit CTableAreas(const std::vector<CGrid*>& areas) : m_areas(areas), m_white(areas.size(), kUnknown)
    {
        std::vector<nsCommon::SRegion> regions;
        for (const CGrid* area : areas)
            regions.push_back(area ? SearchRegion(area->m_layout, kAreaGrowth + Slack(area->m_layout))
                                   : nsCommon::SRegion{});
        m_index.Build(regions);
    }

    bool DropsClip(const CLayout& clip)
    {
        if (m_areas.empty()) return false;
        return !m_index.ForEach(SearchRegion(clip, Slack(clip)), [&](uint32_t i) {
            CGrid* area = m_areas[i];
            return !(area && ContainRectOffset(area->m_layout, clip, kAreaGrowth) && !White(i));
        });
    }

private:
    static constexpr float kAreaGrowth = 6.0f;
    static constexpr signed char kUnknown = -1;

    bool White(size_t i)
    {
        if (m_white[i] == kUnknown) m_white[i] = HasWhiteText(m_areas[i]) ? 1 : 0;
        return m_white[i] == 1;
    }

    const std::vector<CGrid*>& m_areas;
    std::vector<signed char> m_white;
    nsCommon::CBoxIndex m_index;
};

// The page's pictures while graphics inside them are absorbed: a graphic
// goes to the first picture, in list order, that holds it, and that picture
// grows to take it. The pictures are found by position; one that has grown
// since the index was made is asked always, until so many have that the
// index is made again.
class CAbsorbingPictures {
public:
    explicit CAbsorbingPictures(std::list<CImage*>& images) : m_images(images.begin(), images.end()) { Index(); }

    // The picture that takes a graphic with box gb and margin m, grown to
    // take it; null when none holds it.
    CImage* Take(const CLayout& gb, float m)
    {
        if (m_images.empty() || std::isnan(m)) return nullptr;
        std::vector<size_t> asked = m_grown;
        m_index.ForEach(SearchRegion(gb, std::max(m, 0.0f) + Slack(gb)), [&](uint32_t i) {
            asked.push_back(i);
            return true;
        });
        std::sort(asked.begin(), asked.end());
        for (size_t i : asked) {
            CImage* img = m_images[i];
            const CLayout& b = img->m_layout;
            if (b.pos.x - m <= gb.pos.x && b.pos.y - m <= gb.pos.y && gb.pos.x + gb.siz.sx <= b.pos.x + b.siz.sx + m &&
                gb.pos.y + gb.siz.sy <= b.pos.y + b.siz.sy + m) {
                const CLayout before = b;
                img->m_layout = UnionRect(b, gb);
                if (!SameBox(before, img->m_layout)) Grew(i);
                return img;
            }
        }
        return nullptr;
    }

private:
    static constexpr size_t kGrownPictures = 256;

    static bool SameBox(const CLayout& a, const CLayout& b)
    {
        return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.siz.sx == b.siz.sx && a.siz.sy == b.siz.sy;
    }

    void Index()
    {
        std::vector<nsCommon::SRegion> regions;
        for (const CImage* img : m_images) regions.push_back(SearchRegion(img->m_layout));
        m_index.Build(regions);
        m_grown.clear();
        m_isGrown.assign(m_images.size(), false);
    }

    void Grew(size_t i)
    {
        if (m_isGrown[i]) return;
        m_isGrown[i] = true;
        m_grown.push_back(i);
        if (m_grown.size() > kGrownPictures + m_images.size() / 16) Index();
    }

    std::vector<CImage*> m_images;
    nsCommon::CBoxIndex m_index;
    std::vector<size_t> m_grown;
    std::vector<bool> m_isGrown;
};

// Graphics a loop takes between two looks at the job's cancel.
constexpr size_t kCancelStride = 4096;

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
    GoneSegments gone;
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

    // 2. Sorting out. A cancel seen on the way (here or in the steps below)
    // leaves every graphic not yet sorted out or absorbed a graphic of the
    // page, which is dropped whole.
    GoneSegments gone;
    std::vector<CGraphicsLine*> all;
    all.swap(page->m_vecGraphicsLines);
    std::list<sGraphics*> bands;
    CTableAreas tableAreas(page->m_vecTableGrids);
    bool cancelled = false;
    size_t looked = 0;
    for (CGraphicsLine* g : all) {
        if (!g)
            continue;
        if (++looked % kCancelStride == 0 && !cancelled)
            cancelled = nsCommon::WorkCancelled();
        const CLayout& box = g->m_layout;
        if (!cancelled && (!g->m_bVisible || (box.siz.sx <= 2.0f && box.siz.sy <= 2.0f))) {
            DeleteGraphic(g, gone);
            continue;
        }
        if (!cancelled && g->m_bClip) {
            const CLayout& clip = g->m_clipLayout;
            const bool drop = ImageAreaCovers(page->m_vecImageGrids, clip) || tableAreas.DropsClip(clip);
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
    cancelled = cancelled || nsCommon::WorkCancelled();
    if (!cancelled) {
        SortNodes(bands, SortLineByYPos, [](const sGraphics* n) { return n->m_layout.pos.y; });
        MergeNeighbours(
            bands, [](const CLayout& a, const CLayout& b) { return CommonRect(a, b).siz.sy > 0.0f; },
            [](sGraphics& into, sGraphics& from) { into.m_lstChildren.splice(into.m_lstChildren.end(), from.m_lstChildren); });
    }

    // 5. Clusters of horizontally overlapping graphics inside each band.
    cancelled = cancelled || nsCommon::WorkCancelled();
    for (sGraphics* band : bands) {
        if (cancelled)
            break;
        SortNodes(band->m_lstChildren, SortLineByXPos, [](const sGraphics* n) { return n->m_layout.pos.x; });
        MergeNeighbours(
            band->m_lstChildren, [](const CLayout& a, const CLayout& b) { return CommonRect(a, b).siz.sx > 0.0f; },
            [](sGraphics& into, sGraphics& from) { into.m_lstGraphics.splice(into.m_lstGraphics.end(), from.m_lstGraphics); });
    }

    // 6. Dense clusters become pictures. The picture takes the drawing order
    // of the cluster's first-drawn piece, uncapped, so that it still stacks
    // above whatever was drawn before it however long the session has run.
    cancelled = cancelled || nsCommon::WorkCancelled();
    for (sGraphics* band : bands) {
        if (cancelled)
            break;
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
    cancelled = cancelled || nsCommon::WorkCancelled();
    if (!cancelled && !page->m_lstImages.empty())
        ImageWordFilter(page);

    // 8. Graphics inside a picture are absorbed into it.
    std::vector<CGraphicsLine*> kept;
    CAbsorbingPictures pictures(page->m_lstImages);
    looked = 0;
    for (sGraphics* band : bands) {
        for (sGraphics* k : band->m_lstChildren) {
            for (CGraphicsLine* g : k->m_lstGraphics) {
                if (++looked % kCancelStride == 0 && !cancelled)
                    cancelled = nsCommon::WorkCancelled();
                float m = 2.0f;
                if (!g->m_bFill)
                    m = g->m_vecLineObjects.empty() ? 0.0f : g->m_vecLineObjects[0]->m_fWidth / 2.0f;
                if (!cancelled && pictures.Take(g->m_layout, m))
                    DeleteGraphic(g, gone);
                else
                    kept.push_back(g);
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
