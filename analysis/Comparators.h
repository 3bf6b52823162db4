// Ordering comparators of the layout and table analysis, and the picture
// tidy-up that runs before pictures are cut from the page raster.
//
// The writers emit nodes in the order these sorts leave them, so the keys
// and the stability of every sort are part of the output: lists of text
// nodes and pictures are always sorted with a stable sort (StableSortList /
// StableSortVector below); ties keep their previous order.
#pragma once

#include <algorithm>
#include <list>
#include <vector>

#include "Common/BaseData/PDFData.h"

// Strict "less than" on one key each; equal keys, or a NaN key, compare as
// equivalent.
bool SortByXPos(nsPDFData::CTextBase* a, nsPDFData::CTextBase* b);  // m_layout left
bool SortByYPos(nsPDFData::CTextBase* a, nsPDFData::CTextBase* b);  // m_layout top
// Flows: m_iSeqNum of the first word of the first line of the first block.
// A flow without such a word is keyed by the m_iSeqNum of its first block's
// first child when that is a container (a table placed in the text carries
// 0xffff), and sorts last otherwise.
bool SortBySequenceNum(nsPDFData::CTextBase* a, nsPDFData::CTextBase* b);
bool SortByXPos(nsPDFData::CImage* a, nsPDFData::CImage* b);        // m_layout left
bool SortByYPos(nsPDFData::CImage* a, nsPDFData::CImage* b);        // m_layout top
bool SortImageBySeqNum(nsPDFData::CImage* a, nsPDFData::CImage* b); // m_iSeqNum (z-order)
bool SortLayoutByXPos(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
bool SortGraphByYPos(nsPDFData::CGraphicsLine* a, nsPDFData::CGraphicsLine* b);

// The key SortBySequenceNum uses for one flow.
int FlowSequenceKey(const nsPDFData::CTextBase* flow);

// Stable sorts. std::list::sort is a merge sort and keeps equal elements in
// their order; vectors go through std::stable_sort.
template <class T, class Cmp>
inline void StableSortList(std::list<T>& lst, Cmp cmp)
{
    lst.sort(cmp);
}

template <class T, class Cmp>
inline void StableSortVector(std::vector<T>& v, Cmp cmp)
{
    std::stable_sort(v.begin(), v.end(), cmp);
}

// Typed shorthands (the comparator names above are overloaded, so they
// cannot be handed to a template directly).
void SortNodesByXPos(std::list<nsPDFData::CTextBase*>& lst);
void SortNodesByYPos(std::list<nsPDFData::CTextBase*>& lst);
void SortFlowsBySequenceNum(std::list<nsPDFData::CTextBase*>& lst);
void SortImagesByXPos(std::list<nsPDFData::CImage*>& lst);
void SortImagesByYPos(std::list<nsPDFData::CImage*>& lst);
void SortImagesBySeqNum(std::list<nsPDFData::CImage*>& lst);

// Clips the page's pictures to the page, drops slivers below 0.1 pt, joins
// pictures that overlap within a row into one and restores drawing order.
void ImageWordFilter(nsPDFData::CTextPage* page);

// Orders the page's pictures top to bottom (stable).
void SortImageByYPos(nsPDFData::CTextPage* page);
