#pragma once
// Text boxes of the second-generation writer: VML text boxes anchored to the
// page. OCR drop capitals shrink to their line; vertical text gets a
// vertical layout flow.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CTextboxWriter {
public:
    static std::wstring writeTextbox(RelationshipList& rels, const nsPDFData::CLayout& box, int pageNumber,
                                     const nsPDFData::CTextLine& content);
    // A page text box. A tall box around one line is shrunk (with its line)
    // in place to the line's height plus one point.
    static std::wstring writeRotatedTextbox(RelationshipList& rels, const nsPDFData::CTextBox& box, int pageNumber);
};

}  // namespace nsDocxWriterOld
