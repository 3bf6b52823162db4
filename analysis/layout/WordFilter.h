// The word filter: brings the single-line flows of the content builder into
// flows of blocks of lines in reading order, with recognised tables placed
// into the text; plus its sequence-range and font-size helpers.
#pragma once

#include <list>
#include <map>
#include <string>

#include "Common/BaseData/PDFData.h"

// Drivers (Word, RTF, .doc, text, Pages, Numbers, Keynote; OCR pages).
void WordFilter(nsPDFData::CTextPage* page);
void WordFilterOCR(nsPDFData::CTextPage* page);

// Joins, de-duplicates and separates the single-line flows.
void MergeWords(nsPDFData::CTextPage* page);

// Every table of m_vecTableGrids into a flow of its own (seq 0xffff), or into
// a text box with a zero rectangle; m_vecTableGrids is emptied and each
// area's m_pLogicTable is cleared, since the page now owns the table.
void PushTableInTextList(nsPDFData::CTextPage* page, bool setFontSize);
void PushTableInTextBox(nsPDFData::CTextPage* page);

bool HasTable(nsPDFData::CTextLine* flow);

// Sequence ranges of word drawing numbers; (65535, -1) without words.
void GetLineMinMaxSeq(nsPDFData::CTextLine* line, int& min, int& max);
void GetMinMaxSeq(nsPDFData::CTextLine* flow, int& min, int& max);
void GetBlockMinMaxSeqNum(nsPDFData::CTextLine* block, int& max, int& min);  // note: max first

// Font-size helpers.
void SetFontSizeForTable(nsPDFData::CLogicTable* table);
int findFontSizeInMap(const std::map<int, int>& histogram);
int FindLineMaxFontSize(nsPDFData::CTextLine* line, std::map<std::wstring, int>& unused);
void SetLineFont(nsPDFData::CTextLine* line, std::map<std::wstring, int>& unused, int size);
void SetBlockLinesFont(nsPDFData::CTextLine* block, std::list<nsPDFData::CTextBase*>::iterator first,
                       std::list<nsPDFData::CTextBase*>::iterator last, std::map<std::wstring, int>& unused,
                       int size);

// Gives the lines of every block of every flow a common size per run of
// lines whose dominant sizes stay within a spread of 2 (OCR pages).
void HarmonizeBlockFontSizes(nsPDFData::CTextLine* block);
