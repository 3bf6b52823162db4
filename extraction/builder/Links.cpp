#include "builder/Links.h"

#include "Common/BoxIndex.h"
#include "Common/RectHelper.h"
#include "engine/EngineDoc.h"
#include "engine/EngineUtil.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace nsDvBuilder {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using nsPDFData::CycleLink;

bool NormaliseLinkAddress(const std::wstring& uri, int& type, std::wstring& target) {
    if (uri.find(L' ') != std::wstring::npos) return false;
    if (uri.find(L'%') != std::wstring::npos) return false;
    size_t m = uri.find(L"mailto:");
    if (m != std::wstring::npos) {
        type = 2;
        target = uri.substr(m + 7);
        return true;
    }
    type = 1;
    if (uri.size() < 8) {
        target = L"http://" + uri;
    } else if ((m = uri.find(L"http://")) != std::wstring::npos) {
        target = uri.substr(m);
    } else if ((m = uri.find(L"https://")) != std::wstring::npos) {
        target = uri.substr(m);
    } else {
        target = L"http://" + uri;
    }
    return true;
}

namespace {

// The page index and top of an internal link's destination; -1 when it
// cannot be resolved. The engine call sits in a function of its own so
// that no loop state of the caller lives across the engine's setjmp.
[[gnu::noinline]] int ResolveInternalLink(fz_context* ctx, fz_document* doc, const char* uri, float* destTop) {
    int target = -1;
    float top = 0;
    fz_var(target);
    fz_var(top);
    fz_try(ctx) {
        fz_link_dest dest = fz_resolve_link_dest(ctx, doc, uri);
        target = fz_page_number_from_location(ctx, doc, dest.loc);
        top = std::min(dest.y, dest.y + dest.h);
    }
    fz_catch(ctx) target = -1;
    *destTop = top;
    return target;
}

}  // namespace

void GetLinks(fz_context* ctx, fz_document* doc, fz_page* page, fz_point origin, std::list<CycleLink*>& out) {
    fz_link* volatile links = nullptr;
    fz_try(ctx) links = fz_load_links(ctx, page);
    fz_catch(ctx) return;
    for (fz_link* l = links; l; l = l->next) {
        if (!l->uri) continue;
        const fz_rect r = l->rect;
        const char* uri = l->uri;
        bool internal = !fz_is_external_link(ctx, uri);
        if (internal) {
            float destTop = 0;
            const int target = ResolveInternalLink(ctx, doc, uri, &destTop);
            if (target < 0) continue;
            CycleLink* c = new CycleLink();
            c->m_layout = nsPDFData::CLayout(r.x0 - origin.x, r.y0 - origin.y, r.x1 - r.x0, r.y1 - r.y0);
            c->m_fDestTop = destTop;
            c->m_iLinkType = 3;
            c->m_nLinkPage = target + 1;
            c->m_strLinkTarget = std::to_wstring(target + 1);
            out.push_back(c);
            continue;
        }
        // Launching a file or opening another document is not a link we carry.
        if (std::strncmp(uri, "file:", 5) == 0) continue;
        int type = 0;
        std::wstring target;
        if (!NormaliseLinkAddress(nsDvEngine::FromUtf8(uri), type, target)) continue;
        CycleLink* c = new CycleLink();
        c->m_layout = nsPDFData::CLayout(r.x0 - origin.x, r.y0 - origin.y, r.x1 - r.x0, r.y1 - r.y0);
        c->m_iLinkType = type;
        c->m_strLinkTarget = target;
        out.push_back(c);
    }
    fz_drop_link(ctx, links);
}

namespace {

// Link rectangles are often made from the very advances the glyphs were
// placed with; the word box, summed in single precision, can then stick out
// by a rounding error and would lose its link.
constexpr float kLinkEdgeSlack = 0.01f;

// A page of tens of thousands of links: the pass's cancel is looked at
// every so many. Cancelled, the page is dropped; the links are still filed
// or freed.
constexpr size_t kLinksPerCancelCheck = 1024;

// Nodes (flows, lines, words, text boxes, pictures) by position, for the
// links that look for what they lie on: a page of thousands of links over
// thousands of words would compare every link with every word. `always`
// are asked by every link whatever their place; the others by the link's
// region. Both in the nodes' order.
class CNodesByPlace {
public:
    void add(const nsPDFData::CLayout& box, bool always) {
        (always ? m_always : m_placed).push_back(uint32_t(m_count));
        if (!always) m_boxes.push_back(box);
        ++m_count;
    }
    void index() { m_index = nsCommon::CBoxIndex(m_boxes); }
    // The nodes, ascending, that a link at `area` may touch.
    const std::vector<uint32_t>& near(const nsPDFData::CLayout& area) {
        m_index.Find(nsCommon::RegionOf(area), m_found);
        for (uint32_t& i : m_found) i = m_placed[i];
        m_found.insert(m_found.end(), m_always.begin(), m_always.end());
        std::sort(m_found.begin(), m_found.end());
        return m_found;
    }

private:
    size_t m_count = 0;
    std::vector<uint32_t> m_placed, m_always;
    std::vector<nsPDFData::CLayout> m_boxes;
    nsCommon::CBoxIndex m_index;
    std::vector<uint32_t> m_found;
};

// What a link asks of the nodes of a list.
enum class EAsk {
    // The node shares an area with the link (HasCommonRect), or is a table,
    // which is entered whatever its place.
    sharesArea,
    // The word lies in the link's area across and by nine tenths of its
    // height up and down (ContainRectOffset): then it meets the area,
    // whichever way its height points.
    liesInArea,
};

// The nodes of the lists that hold many, by position, made when a link
// first asks: a flow after the layout holds hundreds of lines, a line may
// hold thousands of words. Short lists are walked. The tree does not change
// its places while links are attached.
class CTreeByPlace {
public:
    template <class Visit>
    void forEach(const std::list<CTextBase*>& nodes, EAsk ask, const nsPDFData::CLayout& area, Visit&& visit) {
        constexpr size_t kManyNodes = 32;  // below this a walk is as quick
        if (nodes.size() < kManyNodes) {
            for (CTextBase* n : nodes) visit(n);
            return;
        }
        SList& list = of(nodes, ask);
        for (uint32_t i : list.index.near(area)) visit(list.nodes[i]);
    }

private:
    struct SList {
        std::vector<CTextBase*> nodes;
        CNodesByPlace index;
    };
    SList& of(const std::list<CTextBase*>& nodes, EAsk ask) {
        std::unique_ptr<SList>& list = m_lists[&nodes];
        if (list) return *list;
        list = std::make_unique<SList>();
        for (CTextBase* n : nodes) {
            list->nodes.push_back(n);
            const bool always = !n || (ask == EAsk::sharesArea && n->m_type == CTextBase::emTable);
            list->index.add(n ? n->m_layout : nsPDFData::CLayout(), always);
        }
        list->index.index();
        return *list;
    }
    std::unordered_map<const std::list<CTextBase*>*, std::unique_ptr<SList>> m_lists;
};

void attachToLine(CycleLink* link, CTextLine* line, unsigned int& mark, CTreeByPlace& places) {
    nsPDFData::CLayout area = link->m_layout;
    area.pos.x -= kLinkEdgeSlack;
    area.siz.sx += 2 * kLinkEdgeSlack;
    places.forEach(line->m_lstTextWords, EAsk::liesInArea, area, [&](CTextBase* b) {
        if (b->m_type != CTextBase::emWord) return;
        CTextWord* w = (CTextWord*)b;
        if (!ContainRectOffset(area, w->m_layout)) return;
        link->m_bUsed = true;
        w->m_link.m_iLinkType = link->m_iLinkType;
        w->m_link.m_strLinkTarget = link->m_strLinkTarget;
        if (link->m_iLinkType == 3) {
            if (link->m_nMarkNum == 0) link->m_nMarkNum = (int)mark++;
            w->m_link.m_nLinkPage = (unsigned int)link->m_nMarkNum;
        }
    });
}

void attachToTree(CycleLink* link, CTextBase* node, unsigned int& mark, int depth, CTreeByPlace& places) {
    if (!node || depth > 8 || node->m_type == CTextBase::emWord) return;
    CTextLine* t = (CTextLine*)node;
    if (!HasCommonRect(t->m_layout, link->m_layout) && node->m_type != CTextBase::emTable) return;
    if (node->m_type == CTextBase::emLine) {
        attachToLine(link, t, mark, places);
        return;
    }
    places.forEach(t->m_lstTextLines, EAsk::sharesArea, link->m_layout,
                   [&](CTextBase* c) { attachToTree(link, c, mark, depth + 1, places); });
}

bool hasNegativeSize(const nsPDFData::CLayout& b) { return !(b.siz.sx >= 0) || !(b.siz.sy >= 0); }

}  // namespace

void SetLinks(std::list<CycleLink*>& links, nsPDFData::CTextPage* page,
              std::vector<std::list<CycleLink*>>& perPage, unsigned int& mark) {
    CTreeByPlace places;
    size_t looked = 0;
    bool cancelled = false;
    auto stop = [&]() { return cancelled || (cancelled = ++looked % kLinksPerCancelCheck == 0 && nsDvEngine::PassAborted()); };
    for (CycleLink* link : links) {
        if (stop()) break;
        places.forEach(page->m_lstTextFlows, EAsk::sharesArea, link->m_layout,
                       [&](CTextBase* f) { attachToTree(link, f, mark, 0, places); });
    }

    std::vector<CTextLine*> boxLines;
    CNodesByPlace boxesByPlace;
    for (nsPDFData::CTextBox* box : page->m_vecTextBoxes)
        if (box && box->m_pText && box->m_pText->m_type == CTextBase::emLine) {
            boxLines.push_back((CTextLine*)box->m_pText);
            boxesByPlace.add(box->m_pText->m_layout, false);
        }
    boxesByPlace.index();
    for (CycleLink* link : links) {
        if (stop()) break;
        for (uint32_t i : boxesByPlace.near(link->m_layout))
            if (HasCommonRect(boxLines[i]->m_layout, link->m_layout)) attachToLine(link, boxLines[i], mark, places);
    }

    // A picture is the link's when the link's area holds it; one whose box
    // points the wrong way is asked by every link.
    std::vector<nsPDFData::CImage*> images(page->m_lstImages.begin(), page->m_lstImages.end());
    CNodesByPlace imagesByPlace;
    for (nsPDFData::CImage* im : images) imagesByPlace.add(im->m_layout, hasNegativeSize(im->m_layout));
    imagesByPlace.index();
    for (CycleLink* link : links) {
        if (stop()) break;
        if (link->m_bUsed) continue;
        for (uint32_t i : imagesByPlace.near(link->m_layout)) {
            nsPDFData::CImage* im = images[i];
            if (ContainRect(link->m_layout, im->m_layout)) {
                im->m_link.m_iLinkType = link->m_iLinkType;
                im->m_link.m_strLinkTarget = link->m_strLinkTarget;
            }
        }
    }
    for (CycleLink* link : links) {
        if (link->m_iLinkType == 3 && link->m_nLinkPage >= 1 && (size_t)link->m_nLinkPage <= perPage.size())
            perPage[(size_t)link->m_nLinkPage - 1].push_back(link);
        else
            delete link;
    }
    links.clear();
}

}  // namespace nsDvBuilder
