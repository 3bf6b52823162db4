// The page's flows in the order of their top edges while the text builder
// adds them one by one.
#pragma once

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "Common/BaseData/PDFData.h"
#include "Common/GrowingBoxIndex.h"

namespace nsDvBuilder {

// Keeps page->m_lstTextFlows exactly as a stable sort by top edge after
// every change would leave it (flows of equal top in the order the sorts
// would give), without sorting the whole list each time: on a page of tens
// of thousands of separate lines those sorts cost minutes. An index by top
// edge also lets a search for flows near a word skip the ones far above it.
class CFlowOrder {
public:
    using FlowList = std::list<nsPDFData::CTextBase*>;

    explicit CFlowOrder(nsPDFData::CTextPage* page) : m_page(page) {}

    // Appends a new flow where the sort would put it.
    void add(nsPDFData::CTextBase* flow);
    // The box of `flow`, a flow added here, changed; its top edge was oldTop.
    // Moves it where the sort would put it now.
    void moved(nsPDFData::CTextBase* flow, float oldTop);
    // The first flow whose box may reach down to `top`: every flow before
    // it ends above `top`. The list's start until a flow has been added.
    FlowList::iterator firstReaching(float top) const;

    // What a walk of the list from firstReaching(box top) finds when it
    // looks at `maxFlows` flows at most, passes over flows that end above
    // the box, stops at the first that starts below it, and keeps those
    // that share an area with it: the flows, in list order, into `found`.
    // On a crowded page that walk looks at its whole bound for every word;
    // this asks the flows by position and counts places in the list
    // instead. False (nothing found) when the walk is the cheaper way (more
    // flows crowd around the box than it looks at) or the only one (a
    // flow's top is not a number); the caller walks then.
    bool nearFlows(const nsPDFData::CLayout& box, size_t maxFlows, std::vector<nsPDFData::CTextBase*>& found) const;

private:
    using Index = std::multimap<float, FlowList::iterator>;
    // A flow's place in the list: by top, and among equal tops by when it
    // came there (a flow placed behind its equals takes a larger number,
    // one placed before them a smaller one).
    struct SPlace {
        float top;
        long long tie;
        bool operator<(const SPlace& o) const { return top < o.top || (top == o.top && tie < o.tie); }
    };
    using Ranks = __gnu_pbds::tree<SPlace, __gnu_pbds::null_type, std::less<SPlace>, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;

    void start();
    // The key below which every flow ends above `top`.
    float reachKey(float top) const;
    void place(nsPDFData::CTextBase* flow, FlowList::iterator before, Index::iterator hint, bool behindEquals);
    void rank(nsPDFData::CTextBase* flow, bool behindEquals);

    nsPDFData::CTextPage* m_page;
    bool m_started = false;
    Index m_byTop;
    std::unordered_map<const nsPDFData::CTextBase*, Index::iterator> m_entries;
    float m_maxHeight = 0.0f;  // of every flow seen: bounds how far up a flow reaching `top` can start

    // Places in the list and boxes on the page, by flow.
    bool m_ranked = true;  // every top a number, so that the places order as the list does
    Ranks m_ranks;
    long long m_ties = 0;
    std::vector<SPlace> m_places;  // by number
    nsCommon::CGrowingBoxIndex m_boxes;
    std::vector<nsPDFData::CTextBase*> m_byNumber;
    std::unordered_map<const nsPDFData::CTextBase*, uint32_t> m_numbers;
};

}  // namespace nsDvBuilder
