#pragma once
#include "Common/BaseData/PDFData.h"

namespace dvjobs {

// True when a page read without OCR shows any text: a line, a section that
// holds a line, or a table with at least one cell that has content. Text
// boxes, pictures and graphics do not count.
bool PageShowsText(const nsPDFData::CTextPage& page);

}  // namespace dvjobs
