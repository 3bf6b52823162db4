#pragma once
// Text boxes of the current Word writer: VML text boxes anchored to the page,
// holding ordinary paragraphs (or a table); vertical text gets a vertical
// layout flow instead of being turned.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CTextboxWriter {
public:
    static std::wstring writeTextbox(RelationshipList& rels, const nsPDFData::CLayout& box, int pageNumber,
                                     const nsPDFData::CTextLine& content);
    static std::wstring writeRotatedTextbox(RelationshipList& rels, const nsPDFData::CTextBox& box, int pageNumber);
};

}  // namespace nsDocxWriter
