// Line compression: fits the measured text of every line to the line's
// extent on the page through space counts, tab stops, extra character and
// space spacing and a horizontal scale, written into the words.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"

// (font name, size) pairs of the fonts whose lines needed compression on
// the page; one list per paragraph-formatter run.
typedef std::vector<std::pair<std::wstring, float>> CompressedFontList;

void addCompressedFontInfo(nsPDFData::CTextWord* word, CompressedFontList& list);
bool getShouldCompress(nsPDFData::CTextWord* word, const CompressedFontList& list);

// Line analysis: space counts and tab stops from the gaps, the list-item
// test, same-font and need-compress flags. Returns the ratio of the page
// extent to the measured extent (1 when nothing could be measured).
float preCalculateLineCompress(nsPDFData::CTextLine& line, bool& tabFound, float left, CompressedFontList& list,
                               nsPDFData::GetStringWidthFunc pfn);

// Compresses one line (a table is left alone). Always true.
bool calcLineCompress(float lineRight, nsPDFData::CTextLine& line, bool lastOfParagraph, CompressedFontList& list,
                      float blockLeft, nsPDFData::GetStringWidthFunc pfn, bool nextStartsLatin, float tolerance,
                      bool forWord);

// Compresses the words between two tab stops. Always true.
bool calcWordsCompressBetweenTab(std::vector<nsPDFData::CTextWord*>& segment, int scale, bool lastSegment,
                                 nsPDFData::GetStringWidthFunc pfn);

// Splits the first k characters of word into a new word placed before it in
// line; returns the new word.
nsPDFData::CTextWord* splitTextWord(nsPDFData::CTextWord* word, nsPDFData::CTextLine* line, int k,
                                    nsPDFData::GetStringWidthFunc pfn);

// (gap after w - spaceSum) / spaceSum; 0 when w is not in the line.
float SpecialTightenSpace(int, const nsPDFData::CTextLine& line, float, float spaceSum, nsPDFData::CTextWord* w);

// Measured width of the line's first run of text.
float GetNextWordWidth(nsPDFData::CTextLine* line, nsPDFData::GetStringWidthFunc pfn);

// Analysis and compression in one pass for the line of a text box.
void calcTextboxCompress(nsPDFData::CTextLine& line, int angle, nsPDFData::GetStringWidthFunc pfn, bool forWord);

// Truncates toward zero to a multiple of 0.05.
float RoundTo005(float v);
