// Underline, strike-through and highlight from vector graphics: short thin
// stroked lines under or through words and filled non-white rectangles
// behind them become word attributes, and the graphics so used are marked
// as consumed (m_bTableLine) so that writers do not draw them again.
#pragma once

#include <vector>

#include "Common/BaseData/PDFData.h"

// Collects, in page graphics order, the single-segment line candidates and
// (unless noRectangles) the filled rectangle candidates. The vectors point
// at the page's own graphics and do not own them.
void GetTextAttrGraphics(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& lines,
                         std::vector<nsPDFData::CGraphicsLine*>& rectangles, bool noRectangles);

// Sorts the page flows (and the rectangles) by top y and applies the
// candidates to the words.
void TextLineFilter(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& lines,
                    std::vector<nsPDFData::CGraphicsLine*>& rectangles, bool noRectangles);

// Underlines and strike-throughs from the line candidates.
void SetLinesForTexts(std::vector<nsPDFData::CGraphicsLine*>& lines, nsPDFData::CTextPage* page);

// Highlights from the rectangle candidates.
void SetRectanglesForTexts(std::vector<nsPDFData::CGraphicsLine*>& rectangles, nsPDFData::CTextPage* page);

// True when g is drawn as the four sides of an axis-aligned rectangle
// (4 or 5 straight segments, at least 6 points in one direction).
bool IsRectangle(nsPDFData::CGraphicsLine* g);

// True when a stroked vertical line stands at one end of the segment: the
// segment is then the side of a box or table, not an underline.
bool FindCrossedVerticalLine(std::vector<nsPDFData::CGraphicsLine*>& graphics, nsPDFData::CLineObject* segment);

// Always true; kept for callers that ask whether a graphic fits a part of a line.
bool LineFitPartOfTextLine(nsPDFData::CGraphicsLine* line, nsPDFData::CTextLine* textLine);
bool RectangleFitPartOfTextLine(nsPDFData::CGraphicsLine* rectangle, nsPDFData::CTextLine* textLine);
