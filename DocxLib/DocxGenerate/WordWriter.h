#pragma once
// Runs of the current Word writer: the run of one word with its character
// properties (and the hyperlink around a linked word), the run of the spaces
// after a word, and tab runs.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/DocxDefines.h"

namespace nsDocxWriter {

class CWordWriter {
public:
    // The word's run, inside a w:hyperlink when it is linked; a web or mail
    // link appends its relationship entry.
    static std::wstring writeWordCharacters(const nsPDFData::CTextWord* word, RelationshipList& rels);
    // The run of the spaces after word; next is the word after the gap (null
    // after the last word of a line).
    static std::wstring writeSpaceCharacter(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* next);
    // count tab runs (empty for count <= 0).
    static std::wstring writeTab(int count);

    static std::wstring getUnderlineStr(const nsPDFData::CTextWord& word);
    static std::wstring getHighlightStr(const nsPDFData::CColor& color);
};

}  // namespace nsDocxWriter
