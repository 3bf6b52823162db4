// Layout filters for PowerPoint and the spreadsheet outputs, for text pages
// and for OCR pages.
#pragma once

#include "Common/BaseData/PDFData.h"

void PptFilter(nsPDFData::CTextPage* page, bool tablesInBoxes);
void PptFilterOCR(nsPDFData::CTextPage* page, bool tablesInBoxes);
void CombinePptLines(nsPDFData::CTextPage* page);
