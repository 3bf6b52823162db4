#pragma once
// Rich text of the border-based ".xlsx" writer: the runs of a shared-string
// item (spaces for the gap before a word, the escaped text, font, size,
// colour and decorations), word measuring and the number test of one-word cells.
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsXlsxBorders {

class CXmlHelper;

class CXlsxTextHelper {
public:
    CXlsxTextHelper(GetStringWidthFunc widthFunc, bool breakCellLines, bool keepIndent);
    ~CXlsxTextHelper();
    CXlsxTextHelper(const CXlsxTextHelper&) = delete;
    CXlsxTextHelper& operator=(const CXlsxTextHelper&) = delete;

    bool GetFontWidthFunc(const std::wstring& text, const std::wstring& fontName, float size, bool bold, bool italic,
                          float& width, float& height) const;
    // The word's text (or one space) in its own font, size, weight and slant.
    bool GetWordWidAndHei(const nsPDFData::CTextWord* word, float& width, float& height, bool spaceOnly) const;
    // gap := left - reference; floor(gap / spaceWidth) spaces when the gap
    // is at least one space, else exactly one (none for a failed measure and
    // a gap of 0 or more).
    std::wstring GetSpaceStr(float left, float reference, float spaceWidth, float& gap) const;
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* predecessor,
                                 float reference, bool spaceBefore, float& gap, bool retainAttr, bool first,
                                 bool breakAfterLine, bool last) const;
    std::wstring CreateSharedStringElementWStr(const std::wstring& fontName, float size, bool bold, bool italic,
                                               bool underline, int underlineType, bool strike,
                                               const std::wstring& text, float red, float green, float blue,
                                               bool retainAttr, bool breakAfterLine, bool last) const;

    bool IsAddPar(bool inCell, const nsPDFData::CTextLine* container, const nsPDFData::CTextLine* line,
                  int linePosition) const;
    bool IsFirstWord(bool inCell, const nsPDFData::CTextLine* container, const nsPDFData::CTextLine* line,
                     int linePosition, int wordPosition) const;
    static bool IsExistHyperLinkEle(const std::wstring& reference,
                                    const std::vector<std::pair<std::wstring, std::wstring>>& links);

    // Not empty and only the ASCII digits.
    static bool isNumberString(const std::wstring& text);
    // An optional sign, digits with at most one ".", digits on both sides
    // (an empty integer part reads "0"); at most 15 significant digits, the
    // precision a spreadsheet keeps. `number` gets the normalised text.
    static bool isFloathString(const std::wstring& text, std::wstring& number);

    bool KeepIndent() const { return m_bKeepIndent; }

private:
    CXmlHelper* m_pXmlHelper;
    GetStringWidthFunc m_pfnGetWidth;
    bool m_bBreakCellLines;
    bool m_bKeepIndent;
};

// Spaces standing for one gap are capped: a broken coordinate must not turn
// one gap into millions of characters.
constexpr int kMaxGapSpaces = 1000;

// Truncation toward zero into an int without undefined behaviour.
int TruncToInt(double value);

}  // namespace nsXlsxBorders
