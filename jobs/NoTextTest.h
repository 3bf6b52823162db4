#pragma once
#include "Common/BaseData/PDFData.h"

namespace dvjobs {

// True when a page read without OCR shows any text: a line, a section that
// holds a line, or a table with at least one cell that has content. Text
// boxes, pictures and graphics do not count.
bool PageShowsText(const nsPDFData::CTextPage& page);

// True when a recognised page holds a word with a character other than a
// blank anywhere the page keeps text: its flows, its text boxes (where
// recognition puts the words of a slide) or a table's cells. A line that
// recognition left without words is no text.
bool PageHoldsWords(const nsPDFData::CTextPage& page);

}  // namespace dvjobs
