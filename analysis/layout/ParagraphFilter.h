// The paragraph formatter: blocks become sections (paragraphs) with indents,
// spacing, line-spacing rules, list items and blank sections for vertical
// gaps; then every line is compressed.
#pragma once

#include <list>

#include "Common/BaseData/PDFData.h"
#include "analysis/layout/LineCompress.h"

// page, first flag (unused by the callers), Word, PowerPoint, Pages.
void ParagraphFilter(nsPDFData::CTextPage* page, bool first, bool forWord, bool forPpt, bool forPages);

// The limits are passed by value, so the results can reach the caller only through the return-free
// pointer and reference arguments: block and list.
void linesToSection(nsPDFData::CTextLine* block, float rightLimit, float bottomLimit, CompressedFontList& list,
                    nsPDFData::GetStringWidthFunc pfn);

// Both position and the two out floats are non-const references, so reread them after the call.
// The position must be an iterator of this same container; std::list keeps it valid across
// insertions and across erasure of other elements. Floats and bools convert silently, so a
// misplaced argument still compiles.
float calculateSectionFormat(nsPDFData::CTextLine* section, std::list<nsPDFData::CTextBase*>& container,
                             std::list<nsPDFData::CTextBase*>::iterator& position, float leftLimit, float topLimit,
                             float rightLimit, float bottomLimit, float& outRight, float& outBottom,
                             float pageHeight, bool, CompressedFontList& list, bool forWord,
                             nsPDFData::GetStringWidthFunc pfn, bool forPpt, bool forPages);

// Takes the gap as a ready amount, and position must belong to list.
float writeBlackSection(nsPDFData::CTextLine* node, float gap, std::list<nsPDFData::CTextBase*>& list,
                        std::list<nsPDFData::CTextBase*>::iterator& position);
float writeBlackSpaceForSection(float top, nsPDFData::CTextLine* section, std::list<nsPDFData::CTextBase*>& list,
                                std::list<nsPDFData::CTextBase*>::iterator& position);
// Gets no container or position, unlike the section formatter, and hands a float back to the
// caller.
float calculateTableFormat(nsPDFData::CLogicTable* table, CompressedFontList& list, bool forWord,
                           nsPDFData::GetStringWidthFunc pfn, bool forPpt, bool forPages);
void calculateTextboxFormat(nsPDFData::CTextBox* box, CompressedFontList& list, bool forWord,
                            nsPDFData::GetStringWidthFunc pfn, bool forPpt, bool forPages);

// The result replaces the argument, so pass a copy if the original value is still needed.
void valueForTipOffset(float& v);
float getLineMaxFontSize(const nsPDFData::CTextLine& line);
