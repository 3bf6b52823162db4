#pragma once
// Text boxes of the current Word writer: VML text boxes anchored to the page,
// holding ordinary paragraphs (or a table); vertical text gets a vertical
// layout flow instead of being turned.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

// The text-box shape type every box defines before its shape.
extern const wchar_t* const kTextBoxShapeType;

class CTextboxWriter {
public:
    static std::wstring writeTextbox(RelationshipList& rels, const nsPDFData::CLayout& box, int pageNumber,
                                     const nsPDFData::CTextLine& content);
    static std::wstring writeRotatedTextbox(RelationshipList& rels, const nsPDFData::CTextBox& box, int pageNumber);
    // The VML text-box shape at the given place (points) around `body`,
    // opened by `textboxElement` (the v:textbox start tag with its flow).
    static std::wstring textboxShape(float x, float y, float w, float h, const std::wstring& textboxElement,
                                     const std::wstring& body);
};

}  // namespace nsDocxWriter
