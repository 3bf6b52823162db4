#pragma once
// Runs of the second-generation Word writer: the run of one word with one
// character scale for the whole line, the run of the blanks in a gap, and
// tab runs.
#include <string>

#include "Common/BaseData/PDFData.h"
#include "DocxLibOld/DocxGenerate/DocxDefines.h"

namespace nsDocxWriterOld {

class CWordWriter {
public:
    // The word's run (font m_strName, the line's scale, no character
    // spacing), inside a w:hyperlink when the word is linked; a web or mail
    // link appends its relationship entry.
    static std::wstring writeWord(nsPDFData::CTextWord& word, RelationshipList& rels, int scale);
    // A run of count blanks in font; strike-through, underline and highlight
    // continue only when prev and next both carry them.
    static std::wstring writeSpaceStr(const nsPDFData::CFont& font, int count, const nsPDFData::CTextWord* prev,
                                      const nsPDFData::CTextWord* next, int scale);
    // count tab runs (empty for count <= 0).
    static std::wstring writeTab(int count);

    static std::wstring getUnderlineStr(const nsPDFData::CTextWord& word);
    static std::wstring getHighlightStr(const nsPDFData::CColor& color);
};

}  // namespace nsDocxWriterOld
