// Word measuring and layout helpers shared by the layout filters, the
// paragraph formatter and the table recognizer: measuring a word and a space
// through the width callback (cached in the word), the height of a line,
// recomputing the boxes of a subtree, and removing text drawn twice.
#pragma once

#include "Common/BaseData/PDFData.h"

// A recomputed box that covers nothing: {0, 0, -1, 0}. A box whose width is
// -0.9 or less counts as empty.
nsPDFData::CLayout EmptyLayout();
bool IsEmptyLayout(const nsPDFData::CLayout& r);

// Width and height of the word's text in its font. The size is cached in
// m_sizeText; a cached width of 0 or less is measured again. A null callback
// measures nothing (0, 0).
void CalculateWordSize(nsPDFData::CTextBase* word, float& width, float& height,
                       nsPDFData::GetStringWidthFunc pfn);
// Width and height of one space (U+0020) in the word's font, cached in m_sizeSpace.
void CalculateWordSpaceSize(nsPDFData::CTextBase* word, float& width, float& height,
                            nsPDFData::GetStringWidthFunc pfn);

// A table returns its own box height; a line the largest measured height of
// its words; -1.0 for a line without words.
float getLineHeight(const nsPDFData::CTextLine& line, nsPDFData::GetStringWidthFunc pfn);

// Recomputes the node's box from its subtree bottom-up, storing it in the
// node and every descendant container. The words of every visited line are
// sorted left to right (stable). A node without content gets the empty box.
nsPDFData::CLayout CombineSubRect(nsPDFData::CTextLine* node);

// True when the concatenated text of one flow's first line contains the
// other's; firstContained tells that flowA's text is the contained one
// (equal texts: flowB counts as contained).
bool DeleteSubText(nsPDFData::CTextLine* flowA, nsPDFData::CTextLine* flowB, bool& firstContained);

// DeleteSameWords on the first lines of the two flows; on success the flows
// and their first blocks take their first lines' boxes.
bool DeleteSameText(nsPDFData::CTextLine* flowA, nsPDFData::CTextLine* flowB, int mark);

// Joins two lines that show the same text (drawn twice, fake bold, shadows)
// into lineA; true when joined (lineB is then left without words). Words
// dropped as copies are deleted with a mark of 0 or more; with a negative
// mark they are stamped with it (m_iSeqNum) and left to the caller.
bool DeleteSameWords(nsPDFData::CTextLine* lineA, nsPDFData::CTextLine* lineB, int mark);
