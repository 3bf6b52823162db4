// The graphics filter finds by position the table areas a clipped graphic
// falls in and the picture that absorbs a graphic. On generated pages of
// clusters, clipped graphics, table areas and pictures around the edges of
// those tests, it leaves exactly what the walk kept here left.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/RectHelper.h"
#include "Common/WorkCancel.h"
#include "analysis/Comparators.h"
#include "analysis/graphics/GraphicsFilter.h"

using namespace nsPDFData;

namespace {

// ---- the filter as first written, walking every area and picture --------
namespace walk {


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
    // The segments in gone may already be freed, so they are compared by address only and must not
    // be dereferenced here.
    auto isGone = [&](const CLineObject* s) { return gone.count(s) != 0; };
    page->m_lstHoriLines.remove_if(isGone);
    page->m_lstVertLines.remove_if(isGone);
    for (CGrid* area : page->m_vecTableGrids) {
        if (!area)
            continue;
        area->m_lstRealHoriLines.remove_if(isGone);
        area->m_lstRealVertLines.remove_if(isGone);
        // The rules in these two lists stay and are dereferenced; only the merged segments
        // recorded inside them are filtered. A deleted segment must therefore not stand in one of
        // these lists itself.
        for (std::list<CLineObject*>* rules : {&area->m_lstHoriLines, &area->m_lstVertLines})
            for (CLineObject* rule : *rules) {
                auto& merged = rule->m_tableLine.m_vecMergedLines;
                merged.erase(std::remove_if(merged.begin(), merged.end(), isGone), merged.end());
            }
    }
    // Surviving graphics may have merged a deleted segment too. Entries are used without a null
    // check, so the page list must hold only live graphics by the time this runs.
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
    // One pass is enough because the list is sorted by start and cur keeps growing: extents 0-10,
    // 8-20 and 18-30 first join to 0-20, which then also takes in 18-30. A node that does not
    // overlap becomes the new cur.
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

// The reference that the library filter is compared with. ImageWordFilter, HasWhiteText and
// AllInOneImage are called from the library rather than copied, so the comparison does not check
// them on their own.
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
    // From here the page list is empty and every non-null graphic is either deleted or handed to a
    // cluster, so the early return of step 3 leaves no dangling entries behind.
    all.swap(page->m_vecGraphicsLines);
    std::list<sGraphics*> bands;
    for (CGraphicsLine* g : all) {
        if (!g)
            continue;
        const CLayout& box = g->m_layout;
        // Both sides must be at most 2 points, so a rule of 2 x 50 stays. This comes before the
        // clip test: a tiny or invisible clipped graphic goes without leaving a picture.
        if (!g->m_bVisible || (box.siz.sx <= 2.0f && box.siz.sy <= 2.0f)) {
            DeleteGraphic(g, gone);
            continue;
        }
        if (g->m_bClip) {
            const CLayout& clip = g->m_clipLayout;
            bool drop = ImageAreaCovers(page->m_vecImageGrids, clip);
            if (!drop) {
                for (CGrid* area : page->m_vecTableGrids) {
                    // A table area swallows the clip when the clip lies inside the area grown by 6
                    // points, unless the table has white text. The first match ends the walk,
                    // since only the yes or no counts.
                    if (area && ContainRectOffset(area->m_layout, clip, 6.0f) && !HasWhiteText(area)) {
                        drop = true;
                        break;
                    }
                }
            }
            if (!drop) {
                // The picture takes the clip's place on the page but the unclipped box as its
                // pixel size. Appending in input order matters, since step 8 takes the first
                // picture that fits.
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
        // Joined bands hold their clusters in order of y, so these are sorted by x before
        // neighbours can be compared.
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
            // The size tests come first so that a negative or NaN side never reaches the square
            // root. The segment count is set against the root of the area: 400 segments in 200 x
            // 150 pass, as the root is about 173, while 12 in 15 x 15 do not.
            bool picture = segments >= 5 && w >= 2.0f && h >= 2.0f &&
                           static_cast<long long>(segments) > static_cast<long long>(std::sqrt(w * h));
            if (!picture) {
                ++it;
                continue;
            }
            // Inside a user image area no picture is added, yet the graphics are deleted all the
            // same. The extra 2 points extend only the far side on each axis, as the position is
            // unchanged.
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
                // Slack around the picture: 2 points for a filled graphic, half the first
                // segment's width for an unfilled one, none if that has no segments.
                float m = 2.0f;
                if (!g->m_bFill)
                    m = g->m_vecLineObjects.empty() ? 0.0f : g->m_vecLineObjects[0]->m_fWidth / 2.0f;
                const CLayout& gb = g->m_layout;
                CImage* host = nullptr;
                // The first fitting picture in list order wins, not the closest, so a search by
                // position has to settle on the same one.
                for (CImage* img : page->m_lstImages) {
                    const CLayout& i = img->m_layout;
                    // A NaN in the graphic's box fails one of these comparisons, so such a graphic
                    // is kept.
                    if (i.pos.x - m <= gb.pos.x && i.pos.y - m <= gb.pos.y &&
                        gb.pos.x + gb.siz.sx <= i.pos.x + i.siz.sx + m &&
                        gb.pos.y + gb.siz.sy <= i.pos.y + i.siz.sy + m) {
                        host = img;
                        break;
                    }
                }
                if (host) {
                    // The host grows, which changes the test for later graphics: with a slack of 2
                    // and a right edge at 100, a shape ending at 102 moves the edge to 102, and
                    // one ending at 104 then fits too. gb refers into g, so the union must precede
                    // the deletion.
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
    // The page list has been empty since the swap, so after this it holds the survivors in drawing
    // order. ForgetSegments has to wait for that, or it would miss merged segments recorded in
    // them.
    page->m_vecGraphicsLines.insert(page->m_vecGraphicsLines.end(), kept.begin(), kept.end());
    ForgetSegments(page, gone);

    // 10.
    if (page->m_lstImages.size() > 10000)
        AllInOneImage(page);
}

}  // namespace walk

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A page built alike from one seed: dense clusters and sparse graphics,
// pictures already there with graphics at their edges, clipped graphics
// in and near table areas with and without white text, user image areas.
class CPageMaker {
public:
    // Make draws everything from this generator, so two makers with the same seed build equal
    // pages. Adding, dropping or moving a draw changes the pages that follow from a seed.
    explicit CPageMaker(unsigned seed) : m_rng(seed) {}

    std::unique_ptr<CTextPage> Make()
    {
        auto page = std::make_unique<CTextPage>();
        page->m_layout = CLayout(0, 0, 612, 792);
        // Counting down draws the number once; with the draw in the loop condition it would be
        // repeated at each step. Pictures and areas come first because Single places graphics
        // against them.
        for (int i = Int(0, 6); i > 0; --i) {
            CImage* img = new CImage();
            img->m_layout = CLayout(Real(0, 500), Real(0, 700), Real(10, 150), Real(10, 150));
            img->m_iSeqNum = Int(1, 500);
            page->m_lstImages.push_back(img);
        }
        for (int i = Int(0, 5); i > 0; --i) {
            CGrid* area = new CGrid();
            area->m_layout = CLayout(Real(0, 500), Real(0, 700), Real(20, 200), Real(20, 200));
            area->m_pLogicTable = Table(Chance(0.3));
            page->m_vecTableGrids.push_back(area);
            page->m_vecOwnedGrids.push_back(area);
        }
        if (Chance(0.2)) {
            CGrid* user = new CGrid();
            user->m_layout = CLayout(Real(0, 500), Real(0, 700), Real(20, 100), Real(20, 100));
            page->m_vecImageGrids.push_back(user);
            m_user.reset(user);
        }
        for (int i = Int(0, 3); i > 0; --i) Cluster(*page);
        for (int i = Int(5, 40); i > 0; --i) Single(*page);
        // Sequence numbers rise in order of creation, so shuffling separates list order from
        // drawing order and gives the final sort something to do.
        std::shuffle(page->m_vecGraphicsLines.begin(), page->m_vecGraphicsLines.end(), m_rng);
        return page;
    }

private:
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    float Near(float edge)
    {
        // The steps land on, just inside and just outside the limits of 2 and 6 points. Zero is
        // listed twice, so an exact hit on the edge has 2 chances in 14.
        static const std::vector<float> offsets = {0, 0, 1e-4f, -1e-4f, 0.5f, -0.5f, 1, -1, 2, -2, 6, -6, 6.5f, -6.5f};
        return edge + offsets[static_cast<size_t>(Int(0, static_cast<int>(offsets.size()) - 1))];
    }

    CLogicTable* Table(bool white)
    {
        CLogicTable* t = new CLogicTable();
        CLogicUnitCell* cell = new CLogicUnitCell();
        CTextLine* content = new CTextLine(CTextBase::emBlock);
        CTextLine* line = new CTextLine(CTextBase::emLine);
        CTextWord* w = new CTextWord();
        w->m_color = white ? CColor(0.95, 0.95, 0.95, 1) : CColor(0.1, 0.1, 0.1, 1);
        line->m_lstTextWords.push_back(w);
        content->m_lstTextLines.push_back(line);
        cell->m_pText = content;
        t->m_vecLogicCells.push_back(cell);
        return t;
    }

    CGraphicsLine* Graphic(CTextPage& page, const CLayout& box, int segments)
    {
        CGraphicsLine* g = new CGraphicsLine();
        const float width = Chance(0.1) ? 0.0f : Real(0.1f, 8);
        for (int i = 0; i < segments; ++i) {
            CLineObject* s = new CLineObject(CPoint(box.pos.x, box.pos.y), CPoint(), CPoint(),
                                             CPoint(box.pos.x + box.siz.sx, box.pos.y + box.siz.sy), false);
            s->m_fWidth = width;
            g->m_vecLineObjects.push_back(s);
        }
        g->m_layout = box;
        g->m_bFill = Chance(0.4);
        g->m_bVisible = !Chance(0.03);
        g->m_iSeqNum = ++m_seq;
        page.m_vecGraphicsLines.push_back(g);
        return g;
    }

    void Cluster(CTextPage& page)
    {
        const float x = Real(0, 450), y = Real(0, 650), w = Real(20, 150), h = Real(20, 150);
        for (int i = Int(10, 200); i > 0; --i)
            Graphic(page, CLayout(x + Real(0, w), y + Real(0, h), Real(0.5f, 10), Real(0.5f, 10)), Int(1, 3));
    }

    // A graphic placed against some edge: of a picture, of a table area, anywhere.
    void Single(CTextPage& page)
    {
        CLayout box(Real(0, 600), Real(0, 780), Real(0, 60), Real(0, 40));
        const std::list<CImage*>& images = page.m_lstImages;
        if (!images.empty() && Chance(0.5)) {
            auto it = images.begin();
            std::advance(it, Int(0, static_cast<int>(images.size()) - 1));
            const CLayout& i = (*it)->m_layout;
            box = CLayout(Near(i.pos.x), Near(i.pos.y), Real(0, i.siz.sx), Real(0, i.siz.sy));
            // Places the right edge, rather than the width, near the picture's right edge, so the
            // far side of the containment test is tried as well.
            if (Chance(0.5)) box.siz.sx = Near(i.pos.x + i.siz.sx) - box.pos.x;
        }
        // Odd heights check that both filters decide alike on NaN and negative input, where a
        // rearranged comparison could easily differ.
        if (Chance(0.05)) box.siz.sy = Chance(0.5) ? kNaN : -3.0f;
        CGraphicsLine* g = Graphic(page, box, Int(1, 4));
        if (Chance(0.25)) {
            g->m_bClip = true;
            CLayout clip(Real(0, 600), Real(0, 780), Real(0, 100), Real(0, 100));
            if (!page.m_vecTableGrids.empty() && Chance(0.7)) {
                const CLayout& a = page.m_vecTableGrids[static_cast<size_t>(Int(0, static_cast<int>(page.m_vecTableGrids.size()) - 1))]->m_layout;
                // The corner is placed around the area's edge moved out by 6 points, where
                // ContainRectOffset changes its answer; the next line does the same for the right
                // side.
                clip = CLayout(Near(a.pos.x - 6), Near(a.pos.y - 6), Real(0, a.siz.sx), Real(0, a.siz.sy));
                if (Chance(0.5)) clip.siz.sx = Near(a.pos.x + a.siz.sx + 6) - clip.pos.x;
            }
            g->m_clipLayout = clip;
        }
    }

    std::mt19937 m_rng;
    SeqNum m_seq = 0;
    std::unique_ptr<CGrid> m_user;
};

std::vector<std::vector<double>> Pictures(const CTextPage& page)
{
    std::vector<std::vector<double>> out;
    for (const CImage* i : page.m_lstImages)
        out.push_back({i->m_layout.pos.x, i->m_layout.pos.y, i->m_layout.siz.sx, i->m_layout.siz.sy,
                       static_cast<double>(i->m_iSeqNum), static_cast<double>(i->m_nPixelWidth),
                       static_cast<double>(i->m_nPixelHeight)});
    return out;
}

std::vector<SeqNum> Graphics(const CTextPage& page)
{
    std::vector<SeqNum> out;
    for (const CGraphicsLine* g : page.m_vecGraphicsLines) out.push_back(g->m_iSeqNum);
    return out;
}

// Frees a page's areas (the page owns them through m_vecOwnedGrids) and
// forgets the user image area the maker owns.
void Release(CTextPage& page) { page.m_vecImageGrids.clear(); }

}  // namespace

TEST(GraphicsFilterSearch, LeavesWhatTheWalkLeft)
{
    int pictures = 0, kept = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        CPageMaker m0(seed), m1(seed);
        std::unique_ptr<CTextPage> expected = m0.Make();
        std::unique_ptr<CTextPage> actual = m1.Make();
        walk::GraphicsFilter(expected.get());
        GraphicsFilter(actual.get());
        auto p0 = Pictures(*expected), p1 = Pictures(*actual);
        // A fatal check, because the loops below index p1 by the size of p0. The values are then
        // compared exactly, without tolerance; NaN needs its own test because it never equals
        // itself.
        ASSERT_EQ(p0.size(), p1.size());
        for (size_t i = 0; i < p0.size(); ++i)
            for (size_t k = 0; k < p0[i].size(); ++k)
                EXPECT_TRUE(p0[i][k] == p1[i][k] || (std::isnan(p0[i][k]) && std::isnan(p1[i][k]))) << i << "," << k;
        EXPECT_EQ(Graphics(*expected), Graphics(*actual));
        pictures += static_cast<int>(p0.size());
        kept += static_cast<int>(expected->m_vecGraphicsLines.size());
        Release(*expected);
        Release(*actual);
    }
    // Guards against a run that passes only because the pages are nearly empty: over 400 seeds,
    // these limits ask for more than 2.5 pictures and 2.5 kept graphics per page on average.
    EXPECT_GT(pictures, 1000);
    EXPECT_GT(kept, 1000);
}

TEST(GraphicsFilterSearch, ACancelKeepsTheRestAsGraphics)
{
    // Ten thousand rules inside one picture: each is absorbed, unless a
    // cancel came first; then the rest stay graphics, the page whole.
    auto make = [] {
        auto page = std::make_unique<CTextPage>();
        page->m_layout = CLayout(0, 0, 612, 792);
        CImage* img = new CImage();
        img->m_layout = CLayout(0, 0, 600, 780);
        page->m_lstImages.push_back(img);
        for (int i = 0; i < 10000; ++i) {
            CGraphicsLine* g = new CGraphicsLine();
            // The rules are 3 wide at steps of 6 and 0.5 high at steps of 7, so no two overlap and
            // each cluster stays at one segment. The last one ends at x 597 and y 693.5, inside
            // the 600 x 780 picture.
            const float x = static_cast<float>(i % 100) * 6, y = static_cast<float>(i / 100) * 7;
            g->m_vecLineObjects.push_back(new CLineObject(CPoint(x, y), CPoint(), CPoint(), CPoint(x + 3, y), false));
            g->m_layout = CLayout(x, y, 3, 0.5f);
            g->m_bFill = false;
            g->m_iSeqNum = i + 2;
            page->m_vecGraphicsLines.push_back(g);
        }
        return page;
    };
    auto page = make();
    GraphicsFilter(page.get());
    EXPECT_TRUE(page->m_vecGraphicsLines.empty());

    page = make();
    std::atomic<bool> cancel{true};
    nsCommon::CWorkCancelScope scope(&cancel);
    GraphicsFilter(page.get());
    // The bound leaves room for rules absorbed before the cancel is noticed. Those left must still
    // be back on the page in drawing order.
    EXPECT_GT(page->m_vecGraphicsLines.size(), 5000u);
    EXPECT_TRUE(std::is_sorted(page->m_vecGraphicsLines.begin(), page->m_vecGraphicsLines.end(),
                               SortGraphicsLinesBySeqNum));
}
