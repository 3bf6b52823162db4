// The EPUB road: the text filter that brings a page into reading order for a
// reflowing book, and the grouping of lines into paragraphs.
#pragma once

#include "Common/BaseData/PDFData.h"

void EPubTextFilter(nsPDFData::CTextPage* page);
void MergeWordsForEPub(nsPDFData::CTextPage* page);
void ResetFlowLayout(nsPDFData::CTextLine* a, nsPDFData::CTextLine* b);
void SubLineByXPosForEPub(nsPDFData::CTextLine* flow, nsPDFData::CTextPage* page);
void EPubSubColumnByYPos(nsPDFData::CTextPage* page);

void linesToSectionForEPub(nsPDFData::CTextPage* page);
bool FitThreeLineRule(nsPDFData::CTextLine* L1, nsPDFData::CTextLine* L2, nsPDFData::CTextLine* L3, bool& mayPair);
bool FitTwoLineRule(nsPDFData::CTextLine* L1, nsPDFData::CTextLine* L2, float, float blockRight);
bool IsLineContinue(nsPDFData::CTextLine* L1, nsPDFData::CTextLine* L2, nsPDFData::CTextLine* L3);
bool IsLineFitCatalog(const nsPDFData::CTextLine* line);
