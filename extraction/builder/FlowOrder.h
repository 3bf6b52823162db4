// The page's flows in the order of their top edges while the text builder
// adds them one by one.
#pragma once

#include <list>
#include <map>
#include <unordered_map>

#include "Common/BaseData/PDFData.h"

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
    // The top edge of `flow`, a flow added here, changed from oldTop; moves
    // it where the sort would put it now.
    void moved(nsPDFData::CTextBase* flow, float oldTop);
    // The first flow whose box may reach down to `top`: every flow before
    // it ends above `top`. The list's start until a flow has been added.
    FlowList::iterator firstReaching(float top) const;

private:
    using Index = std::multimap<float, FlowList::iterator>;
    void start();
    void place(nsPDFData::CTextBase* flow, FlowList::iterator before, Index::iterator hint);

    nsPDFData::CTextPage* m_page;
    bool m_started = false;
    Index m_byTop;
    std::unordered_map<const nsPDFData::CTextBase*, Index::iterator> m_entries;
    float m_maxHeight = 0.0f;  // of every flow seen: bounds how far up a flow reaching `top` can start
};

}  // namespace nsDvBuilder
