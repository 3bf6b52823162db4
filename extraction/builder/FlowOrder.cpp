#include "builder/FlowOrder.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Common/RectHelper.h"

namespace nsDvBuilder {

using nsPDFData::CTextBase;

namespace {

bool TopBefore(const CTextBase* a, const CTextBase* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

// Float rounding of a top edge plus a height, relative to the coordinates,
// with a point to spare; a flow this far further up is still looked at.
double Slack(double top, double height) { return 1.0 + 1e-5 * (std::fabs(top) + std::fabs(height)); }

}  // namespace

void CFlowOrder::start() {
    if (m_started) return;
    m_started = true;
    FlowList& flows = m_page->m_lstTextFlows;
    flows.sort(TopBefore);
    for (auto it = flows.begin(); it != flows.end(); ++it) {
        m_entries[*it] = m_byTop.emplace_hint(m_byTop.end(), (*it)->m_layout.pos.y, it);
        m_maxHeight = std::max(m_maxHeight, (*it)->m_layout.siz.sy);
        rank(*it, true);
    }
}

void CFlowOrder::rank(CTextBase* flow, bool behindEquals) {
    auto number = m_numbers.find(flow);
    if (number == m_numbers.end()) {
        number = m_numbers.emplace(flow, uint32_t(m_byNumber.size())).first;
        m_byNumber.push_back(flow);
    }
    m_boxes.Place(number->second, nsCommon::RegionOf(flow->m_layout));
    if (!m_ranked) return;
    const float top = flow->m_layout.pos.y;
    if (std::isnan(top)) {
        // Such a top has no place among the others: the list's order is
        // whatever the sorts made of it, and only a walk can tell.
        m_ranked = false;
        m_ranks.clear();
        m_places.clear();
        return;
    }
    const uint32_t n = number->second;
    if (n < m_places.size())
        m_ranks.erase(m_places[n]);
    else
        m_places.resize(size_t(n) + 1);
    ++m_ties;
    m_places[n] = SPlace{top, behindEquals ? m_ties : -m_ties};
    m_ranks.insert(m_places[n]);
}

void CFlowOrder::place(CTextBase* flow, FlowList::iterator before, Index::iterator hint, bool behindEquals) {
    auto at = m_page->m_lstTextFlows.insert(before, flow);
    m_entries[flow] = m_byTop.emplace_hint(hint, flow->m_layout.pos.y, at);
    m_maxHeight = std::max(m_maxHeight, flow->m_layout.siz.sy);
    rank(flow, behindEquals);
}

void CFlowOrder::add(CTextBase* flow) {
    start();
    // A stable sort keeps a new last element behind every one of equal top.
    auto next = m_byTop.upper_bound(flow->m_layout.pos.y);
    place(flow, next == m_byTop.end() ? m_page->m_lstTextFlows.end() : next->second, next, true);
}

void CFlowOrder::moved(CTextBase* flow, float oldTop) {
    start();
    auto entry = m_entries.find(flow);
    if (entry == m_entries.end()) return;
    const float top = flow->m_layout.pos.y;
    m_maxHeight = std::max(m_maxHeight, flow->m_layout.siz.sy);
    if (!(top < oldTop) && !(top > oldTop)) {
        // In its place still; its box may have grown.
        m_boxes.Place(m_numbers.at(flow), nsCommon::RegionOf(flow->m_layout));
        return;
    }
    // The flows before this one have tops up to its old top, the ones after
    // it from there on. With a smaller top now, every other flow of that top
    // lies before it and the sort keeps them there; with a larger one they
    // all lie after it and stay after it.
    m_page->m_lstTextFlows.erase(entry->second->second);
    m_byTop.erase(entry->second);
    auto next = top < oldTop ? m_byTop.upper_bound(top) : m_byTop.lower_bound(top);
    place(flow, next == m_byTop.end() ? m_page->m_lstTextFlows.end() : next->second, next, top < oldTop);
}

float CFlowOrder::reachKey(float top) const {
    const double from = double(top) - double(m_maxHeight) - Slack(top, m_maxHeight);
    return float(from);
}

CFlowOrder::FlowList::iterator CFlowOrder::firstReaching(float top) const {
    if (!m_started) return m_page->m_lstTextFlows.begin();
    auto it = m_byTop.lower_bound(reachKey(top));
    return it == m_byTop.end() ? m_page->m_lstTextFlows.end() : it->second;
}

bool CFlowOrder::nearFlows(const nsPDFData::CLayout& box, size_t maxFlows, std::vector<CTextBase*>& found) const {
    found.clear();
    if (!m_started || !m_ranked) return false;
    // A box not a number shares an area with nothing.
    if (std::isnan(box.pos.x) || std::isnan(box.pos.y) || std::isnan(box.siz.sx) || std::isnan(box.siz.sy)) return true;
    // The walk's places: from its start, its bound of flows, up to the
    // first flow that starts below the box.
    const size_t first = m_ranks.order_of_key(SPlace{reachKey(box.pos.y), LLONG_MIN});
    const float bottom = box.pos.y + box.siz.sy;
    const size_t below = m_ranks.order_of_key(SPlace{bottom, LLONG_MAX});
    const size_t end = std::min(first + std::min(maxFlows, m_byNumber.size()), below);
    if (end <= first) return true;
    // The places of the walk's first flow and of the first it does not
    // look at: a flow lies in the walk when its place lies between.
    const SPlace from = *m_ranks.find_by_order(first);
    const bool bounded = end < m_ranks.size();
    const SPlace to = bounded ? *m_ranks.find_by_order(end) : from;
    // Where more flows crowd around the box than the walk looks at, the
    // walk is the cheaper way.
    const size_t most = end - first;
    thread_local std::vector<std::pair<SPlace, CTextBase*>> placed;
    placed.clear();
    size_t near = 0;
    const bool crowded = m_boxes.Any(nsCommon::RegionOf(box), [&](uint32_t n) {
        if (++near > most) return true;
        CTextBase* f = m_byNumber[n];
        if (box.pos.y > f->m_layout.pos.y + f->m_layout.siz.sy || !HasCommonRect(f->m_layout, box)) return false;
        const SPlace& at = m_places[n];
        if (!(at < from) && (!bounded || at < to)) placed.emplace_back(at, f);
        return false;
    });
    if (crowded) return false;
    std::sort(placed.begin(), placed.end(),
              [](const std::pair<SPlace, CTextBase*>& a, const std::pair<SPlace, CTextBase*>& b) { return a.first < b.first; });
    for (const auto& p : placed) found.push_back(p.second);
    return true;
}

}  // namespace nsDvBuilder
