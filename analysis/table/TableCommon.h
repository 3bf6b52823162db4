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

}  // namespace nsTableDetail
