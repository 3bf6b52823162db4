#include "builder/FlowOrder.h"

#include <algorithm>
#include <cmath>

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
    }
}

void CFlowOrder::place(CTextBase* flow, FlowList::iterator before, Index::iterator hint) {
    auto at = m_page->m_lstTextFlows.insert(before, flow);
    m_entries[flow] = m_byTop.emplace_hint(hint, flow->m_layout.pos.y, at);
    m_maxHeight = std::max(m_maxHeight, flow->m_layout.siz.sy);
}

void CFlowOrder::add(CTextBase* flow) {
    start();
    // A stable sort keeps a new last element behind every one of equal top.
    auto next = m_byTop.upper_bound(flow->m_layout.pos.y);
    place(flow, next == m_byTop.end() ? m_page->m_lstTextFlows.end() : next->second, next);
}

void CFlowOrder::moved(CTextBase* flow, float oldTop) {
    start();
    auto entry = m_entries.find(flow);
    if (entry == m_entries.end()) return;
    const float top = flow->m_layout.pos.y;
    m_maxHeight = std::max(m_maxHeight, flow->m_layout.siz.sy);
    if (!(top < oldTop) && !(top > oldTop)) return;
    // The flows before this one have tops up to its old top, the ones after
    // it from there on. With a smaller top now, every other flow of that top
    // lies before it and the sort keeps them there; with a larger one they
    // all lie after it and stay after it.
    m_page->m_lstTextFlows.erase(entry->second->second);
    m_byTop.erase(entry->second);
    auto next = top < oldTop ? m_byTop.upper_bound(top) : m_byTop.lower_bound(top);
    place(flow, next == m_byTop.end() ? m_page->m_lstTextFlows.end() : next->second, next);
}

CFlowOrder::FlowList::iterator CFlowOrder::firstReaching(float top) const {
    if (!m_started) return m_page->m_lstTextFlows.begin();
    const double from = double(top) - double(m_maxHeight) - Slack(top, m_maxHeight);
    auto it = m_byTop.lower_bound(float(from));
    return it == m_byTop.end() ? m_page->m_lstTextFlows.end() : it->second;
}

}  // namespace nsDvBuilder
