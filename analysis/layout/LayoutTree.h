// Small tree helpers shared by the layout filters (internal).
#pragma once

#include <list>

#include "Common/BaseData/PDFData.h"

namespace nsLayoutTree {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

typedef std::list<CTextBase*> NodeList;

inline CTextLine* AsLine(CTextBase* n) { return dynamic_cast<CTextLine*>(n); }
inline CTextWord* AsWord(CTextBase* n) { return dynamic_cast<CTextWord*>(n); }
inline bool IsTable(const CTextBase* n) { return n && n->m_type == CTextBase::emTable; }

inline CTextLine* FirstChild(CTextLine* n)
{
    return (n && !n->m_lstTextLines.empty()) ? AsLine(n->m_lstTextLines.front()) : nullptr;
}
// The first line of a flow: the first child of its first block.
inline CTextLine* FirstLine(CTextLine* flow) { return FirstChild(FirstChild(flow)); }
inline CTextWord* FirstWord(CTextLine* line)
{
    return (line && !line->m_lstTextWords.empty()) ? AsWord(line->m_lstTextWords.front()) : nullptr;
}
inline CTextWord* LastWord(CTextLine* line)
{
    return (line && !line->m_lstTextWords.empty()) ? AsWord(line->m_lstTextWords.back()) : nullptr;
}
// The first child of a block is a table.
inline bool StartsWithTable(CTextLine* block) { return IsTable(FirstChild(block)); }

// Moves every node of src to the end of dst, in order.
inline void AppendNodes(NodeList& dst, NodeList& src) { dst.splice(dst.end(), src); }

// Takes node into a new text box at angle 0 with the node's box.
void PutInTextBox(nsPDFData::CTextPage* page, CTextBase* node);

// Unlinks line from block and puts it into a text box.
void MoveLineToTextBox(nsPDFData::CTextPage* page, CTextLine* block, CTextLine* line);

}  // namespace nsLayoutTree

// Steps shared by the word filter and the PowerPoint filter.
void WordFilterFinalPassForPage(nsPDFData::CTextPage* page);
void LayoutMiddleSteps(nsPDFData::CTextPage* page);
