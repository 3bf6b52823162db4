// Small shared pieces of the table recognizer: list types, box arithmetic,
// orderings and sequence ranges used by every stage. Internal to the
// recognizer; the stage entry points are declared in TableRecognizer.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/BoxIndex.h"
#include "analysis/table/OrderedBoxes.h"
#include "Common/RectHelper.h"
#include "analysis/Comparators.h"
#include "analysis/LayoutHelpers.h"

namespace nsTableDetail {

using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextLineCopy;
using nsPDFData::CTextWord;

typedef std::list<CLineObject*> RuleList;
typedef std::list<CTextBase*> TextList;

inline float Left(const CLayout& r) { return r.pos.x; }
inline float Top(const CLayout& r) { return r.pos.y; }
inline float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
inline float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }

inline CLayout Union(const CLayout& a, const CLayout& b) { return UnionRect(a, b); }
inline CLayout Common(const CLayout& a, const CLayout& b) { return CommonRect(a, b); }
inline bool HasCommon(const CLayout& a, const CLayout& b) { return HasCommonRect(a, b); }
inline CLayout CommonOffset(const CLayout& a, const CLayout& b, float d) { return CommonRectOffset(a, b, d); }
inline bool ContainOffset(const CLayout& outer, const CLayout& inner, float tol)
{
    return ContainRectOffset(outer, inner, tol);
}

// The extent of a rule as the recognizer measures it.
inline const CLayout& RuleBox(const CLineObject* l) { return l->m_tableLine.m_ruleLayout; }
inline CLayout& RuleBox(CLineObject* l) { return l->m_tableLine.m_ruleLayout; }

// Orderings (strict less on one key; stable sorts keep ties in order).
inline bool ByY(CTextBase* a, CTextBase* b) { return SortByYPos(a, b); }
inline bool ByX(CTextBase* a, CTextBase* b) { return SortByXPos(a, b); }
inline bool LayoutByX(const CLayout& a, const CLayout& b) { return SortLayoutByXPos(a, b); }
inline bool RuleByY(const CLineObject* a, const CLineObject* b) { return RuleBox(a).pos.y < RuleBox(b).pos.y; }
inline bool RuleByX(const CLineObject* a, const CLineObject* b) { return RuleBox(a).pos.x < RuleBox(b).pos.x; }

inline CTextLine* AsLine(CTextBase* n) { return dynamic_cast<CTextLine*>(n); }
inline CTextWord* AsWord(CTextBase* n) { return n && n->m_type == CTextBase::emWord ? static_cast<CTextWord*>(n) : nullptr; }

inline bool BySeq(CTextBase* a, CTextBase* b) { return SortBySequenceNum(a, b); }

// Sequence ranges over words (65535 and -1 when there are none).
void LineSeqRange(CTextBase* line, int& mn, int& mx);
void BlockSeqRange(CTextBase* block, int& mn, int& mx);
void FlowSeqRange(CTextBase* flow, int& mn, int& mx);

// A new empty copy node of the given kind (no children, no owned words).
CTextLineCopy* NewCopyNode(int type, int seq, const CLayout& box);

// Recomputes the boxes of a subtree from its words, bottom-up.
inline CLayout Recombine(CTextLine* node) { return CombineSubRect(node); }

// Rules owned by an area: take one out of its list and free it, unless it is
// one of the area's borders. A border is re-pointed at keep (a surviving
// rule at the same place) when given, so no border pointer ever dangles.
// Returns the position after the removed (or kept) rule.
RuleList::iterator EraseAreaRule(CGrid* area, RuleList& list, RuleList::iterator it, CLineObject* keep = nullptr);
bool IsBorder(const CGrid* area, const CLineObject* rule);

// Sorts a rule list by top y (SortHorilize) or left x (SortVertical), in the
// order list::sort gives: both sorts are stable, so on keys that are all
// numbers a sort of the list's pointers in a vector gives the same order,
// without the list sort's walk through memory (a second for half a million
// rules). Keys that are not numbers order nothing, and both sorts may then
// leave different orders, so such a list is sorted as a list.
void SortRules(RuleList& rules, bool byY);

// Takes the words a table marked (sequence number below 0) out of one flow,
// with the lines and blocks they leave empty; true when it lost words.
bool ClearFlowOfTableWords(CTextLine* flow);

// ---- the page by position, while a filter takes tables out of it ------
//
// A page of thousands of small tables asks, for each area, for the flows
// that lie in it, the rules beside it and the curves inside it, and walks
// the whole text again to take its words out. These answer each area from
// an index, with exactly what the walks over the page found, in page order.

// The page's flows, from the start of a filter on: a flow leaves when a
// table took all its words, and its box changes when a table took some.
class CPageFlows {
public:
    explicit CPageFlows(std::list<CTextBase*>& flows);

    // As GetTableAreaText: copies of the flows that lie mostly in the area.
    void AreaText(std::list<CTextBase*>& out, const CLayout& area);
    // As ClearTextsForTable: frees the area text and takes the words the
    // table marked out of the page. The first time it walks every flow (a
    // word may have come marked); after that, only a flow the text was
    // copied from since can hold a marked word, so only those are walked.
    void ClearTable(std::list<CTextBase*>& areaText);

private:
    void Index();
    void Clear(size_t at);

    std::list<CTextBase*>& m_list;
    std::vector<std::list<CTextBase*>::iterator> m_flows;  // page order
    std::vector<bool> m_gone;
    nsCommon::CBoxIndex m_index;   // of the flows in m_indexed
    std::vector<size_t> m_indexed;
    std::vector<size_t> m_loose;   // boxes the index cannot answer for
    std::vector<size_t> m_lent;    // copied since the last clear
    bool m_walked = false;
};

// The page's candidate rules (the filter's lists, which it does not change).
class CPageRules {
public:
    CPageRules(const RuleList& hori, const RuleList& vert);
    // As GetTableRealLines: the rules whose extent across the area's rows
    // (or columns) comes within 4 points of it, whatever their other end.
    void RealLines(CGrid* area) const;

private:
    struct sSide {
        std::vector<CLineObject*> rules;
        nsCommon::CBoxIndex index;
        bool indexed = false;
    };
    static void Build(sSide& side, const RuleList& rules, bool horizontal);
    static void Find(const sSide& side, const CLayout& area, bool horizontal, RuleList& out);

    sSide m_hori, m_vert;
};

// An area's text (sorted by top y) by position, for the text test: as
// foundTextForLogicCell, without walking the whole text for each cell.
class CAreaText {
public:
    explicit CAreaText(const std::list<CTextBase*>& text);
    int Found(std::list<CTextBase*>& text, CLogicTable* table, CLogicUnitCell* cell) const;

private:
    COrderedBoxes<CTextBase*> m_flows;
};

// The page graphics drawn with a curve, for the test that rejects a table
// area holding one (FindCurve).
class CPageCurves {
public:
    explicit CPageCurves(const std::vector<CGraphicsLine*>& graphics);
    bool AnyInside(const CLayout& area) const;

private:
    std::vector<const CGraphicsLine*> m_curves;
    nsCommon::CBoxIndex m_index;
};

}  // namespace nsTableDetail
