// The middle steps of the layout filters: bands, columns, colliding lines
// and multi-column flows.
#pragma once

#include <list>
#include <vector>

#include "Common/BaseData/PDFData.h"

typedef std::vector<nsPDFData::CLayout*> WhiteSpaceList;

void SubLineByYPos(nsPDFData::CTextPage* page);
void SubLineByXPos(nsPDFData::CTextLine* flow, nsPDFData::CTextPage* page);
void SubColumnByYPos(nsPDFData::CTextPage* page);
void HandleCrossedLinesInBlock(std::list<nsPDFData::CTextLine*>& run, float top, float bottom,
                               nsPDFData::GetStringWidthFunc pfn);
void ResetTextWordsLayout(nsPDFData::CTextLine* line, float dy, float scale, float bottom);
void CombineWordLines(nsPDFData::CTextPage* page);
void CountWhiteWidth(nsPDFData::CTextLine* flow, float pageWidth);
void MergeBlock(nsPDFData::CTextLine* target, nsPDFData::CTextLine* source);
void reputBlocksInNewBlock(std::list<nsPDFData::CTextBase*>& blocks, nsPDFData::CTextLine* target);
void RemoveSingleFlowBlocks(nsPDFData::CTextLine* flow);
// Replaces the flows [first, end) of flows by one new flow with a block per
// slot of the gutters; returns the position of the new flow. A block lying
// in no slot goes to the nearest slot, so its text is kept.
std::list<nsPDFData::CTextBase*>::iterator ResetBlocksForFlows(std::list<nsPDFData::CTextBase*>& flows,
                                                               std::list<nsPDFData::CTextBase*>::iterator first,
                                                               std::list<nsPDFData::CTextBase*>::iterator end,
                                                               const WhiteSpaceList& gutters, bool asCopy);
bool IsBlockSeqNumContinuous(int count, const std::vector<nsPDFData::CTextLine*>& members,
                             const WhiteSpaceList& merged, nsPDFData::CTextLine* b);
void GetMinMaxSeqWithBlockMax(nsPDFData::CTextLine* flow, int& min, int& max, std::vector<int>& unused);

// Gutter list operations.
void ClearWhiteSpace(WhiteSpaceList& list);
void PushWhiteSpace(WhiteSpaceList& list, const nsPDFData::CLayout& box);
void CopyWhiteSpace(WhiteSpaceList& src, WhiteSpaceList& dst);
void CopyWhiteSpaceRenew(const WhiteSpaceList& src, WhiteSpaceList& dst);
void MergeCommonWhiteSpace(const WhiteSpaceList& a, const WhiteSpaceList& b, WhiteSpaceList& out, int count,
                           const std::vector<int>& ia, const std::vector<int>& ib);
