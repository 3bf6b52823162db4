#include "analysis/table/TableCommon.h"

namespace nsTableDetail {

void LineSeqRange(CTextBase* node, int& mn, int& mx)
{
    mn = 0xffff;
    mx = -1;
    CTextLine* line = AsLine(node);
    if (!line) return;
    for (CTextBase* b : line->m_lstTextWords) {
        CTextWord* w = AsWord(b);
        if (!w) continue;
        mn = std::min(mn, w->m_iSeqNum);
        mx = std::max(mx, w->m_iSeqNum);
    }
}

void BlockSeqRange(CTextBase* node, int& mn, int& mx)
{
    mn = 0xffff;
    mx = -1;
    CTextLine* block = AsLine(node);
    if (!block) return;
    for (CTextBase* l : block->m_lstTextLines) {
        int a, b;
        LineSeqRange(l, a, b);
        mn = std::min(mn, a);
        mx = std::max(mx, b);
    }
}

void FlowSeqRange(CTextBase* node, int& mn, int& mx)
{
    mn = 0xffff;
    mx = -1;
    CTextLine* flow = AsLine(node);
    if (!flow) return;
    for (CTextBase* b : flow->m_lstTextLines) {
        int a, c;
        BlockSeqRange(b, a, c);
        mn = std::min(mn, a);
        mx = std::max(mx, c);
    }
}

CTextLineCopy* NewCopyNode(int type, int seq, const CLayout& box)
{
    // A copy of an empty container of the wanted kind has no children.
    CTextLine proto(type);
    proto.m_iSeqNum = seq;
    proto.m_layout = box;
    return new CTextLineCopy(&proto);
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
