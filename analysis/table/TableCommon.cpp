/*
 * Answers sequence-range queries through the layout helpers, builds childless copy nodes, and
 * orders or removes the rules of a table area. The rule lists hold raw pointers: SortRules only
 * reorders them, while EraseAreaRule also frees the rule it takes out. Border fields point at the
 * same objects, so they are checked before a rule is freed.
 */
#include "analysis/table/TableCommon.h"

#include "analysis/layout/WordFilter.h"

namespace nsTableDetail {

void LineSeqRange(CTextBase* node, int& mn, int& mx) { GetLineMinMaxSeq(AsLine(node), mn, mx); }

// The helper here takes mx before mn, the reverse of the calls above and below.
void BlockSeqRange(CTextBase* node, int& mn, int& mx) { GetBlockMinMaxSeqNum(AsLine(node), mx, mn); }

void FlowSeqRange(CTextBase* node, int& mn, int& mx) { GetMinMaxSeq(AsLine(node), mn, mx); }

CTextLineCopy* NewCopyNode(int type, int seq, const CLayout& box)
{
    // A copy of an empty container of the wanted kind has no children.
    CTextLine proto(type);
    proto.m_iSeqNum = seq;
    proto.m_layout = box;
    return new CTextLineCopy(&proto);
}

void SortRules(RuleList& rules, bool byY)
{
    auto key = [byY](const CLineObject* r) { return byY ? RuleBox(r).pos.y : RuleBox(r).pos.x; };
    bool numbers = true;
    for (const CLineObject* r : rules)
        if (std::isnan(key(r))) {
            numbers = false;
            break;
        }
    auto less = [&key](const CLineObject* a, const CLineObject* b) { return key(a) < key(b); };
    if (!numbers) {
        rules.sort(less);
        return;
    }
    std::vector<CLineObject*> v(rules.begin(), rules.end());
    std::stable_sort(v.begin(), v.end(), less);
    // Pointers are written back into the existing nodes, so iterators stay valid but may now lead
    // to other rules.
    std::copy(v.begin(), v.end(), rules.begin());
}

bool IsBorder(const CGrid* area, const CLineObject* rule)
{
    return rule == area->m_pLeftLine || rule == area->m_pTopLine || rule == area->m_pRightLine ||
           rule == area->m_pBottomLine;
}

RuleList::iterator EraseAreaRule(CGrid* area, RuleList& list, RuleList::iterator it, CLineObject* keep)
{
    CLineObject* rule = *it;
    if (IsBorder(area, rule)) {
        if (!keep || keep == rule) return std::next(it);
        // One rule can serve as several borders, so each field is tested on its own.
        if (area->m_pLeftLine == rule) area->m_pLeftLine = keep;
        if (area->m_pTopLine == rule) area->m_pTopLine = keep;
        if (area->m_pRightLine == rule) area->m_pRightLine = keep;
        if (area->m_pBottomLine == rule) area->m_pBottomLine = keep;
    }
    it = list.erase(it);
    delete rule;
    return it;
}

}  // namespace nsTableDetail
