#pragma once
// The anonymous styles of an OCR-pages document: one character style per
// distinct word look, one space style per word, a line style per line height
// (a new one whenever the line has tab stops), empty-line styles per
// spacing, and the one text-box style. A naming builder hands out a style's
// definition only when it has just made it, so each is written once.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/EqualIndex.h"
#include "pages/StyleSheetHelper.h"
#include "pagesold/XmlHelper.h"

namespace nsPagesWriterOld {

// The four switches of a character style definition.
struct CharacterStyleSwitches {
    bool wordOnly = false;     // the word's own look only: no strike, underline or background
    bool noHighlight = false;  // no text background
    bool noUnderline = false;
    bool noStrike = false;
};

class CPageStyleSheetHeleprOld {
public:
    // ---- naming builders
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& definition);
    size_t AddCharacterInfoToVec(const nsPDFData::CTextWord& word);
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& identifier,
                                      const CharacterStyleSwitches& switches) const;
    std::wstring GetCurLineStyleNameStr(float lineHeight, std::wstring& definition, const std::vector<float>& tabStops);
    std::wstring GetCurLineStyleStr(float lineHeight, const std::wstring& identifier,
                                    const std::vector<float>& tabStops) const;
    std::wstring GetEmptyLineStyleNameStr(float spacing, std::wstring& definition);
    std::wstring GetEmptyLineStyleStr(float spacing, const std::wstring& identifier) const;
    std::wstring GetTextBoxStyleStr() const;
    // Table styles; colour components on 0..255.
    std::wstring GetTableBorderStyle(const nsPDFData::CColor& color, float width, int dashType,
                                     const std::wstring& id) const {
        return m_blocks.GetTableBorderStyle(color, width, dashType, id);
    }
    std::wstring GetTableCellStyle(const std::wstring& id, bool hasFill, const nsPDFData::CColor& fill) const;
    std::wstring GetAnnonStyle(const std::wstring& content) const;
    std::wstring GetStyleRefStr(const std::wstring& content) const;

    // ---- the constant texts, shared with the other Pages writer
    std::wstring GetDefaultStyleStr() const { return m_blocks.GetDefaultStyleStr(); }
    std::wstring GetXmlDefaultSheetStyleDefaultStyleStr() const { return m_blocks.GetXmlDefaultSheetStyleDefaultStyleStr(); }
    std::wstring GetXmlDefaultSectionPrototypesStr() const { return m_blocks.GetXmlDefaultSectionPrototypesStr(); }
    std::wstring GetXmlTableStyleStr() const { return m_blocks.GetXmlTableStyleStr(); }

    // The shared building blocks (number, colour, stroke, pattern, ...).
    const nsPagesWriter::CPageStyleSheetHelepr& blocks() const { return m_blocks; }

private:
    CXmlHelper m_xmlHelper;
    nsPagesWriter::CPageStyleSheetHelepr m_blocks;
    std::vector<nsPDFData::CharacterInfo> m_vecCharacterInfos;
    std::vector<float> m_vecLineSpacings;
    std::vector<float> m_vecEmptyLineSpacings;
    // Every word and line asks for its style: the lists are looked up by
    // value rather than scanned.
    nsCommon::CEqualIndex m_characterPositions;
    nsCommon::CNumberIndex m_lineSpacingPositions;
    nsCommon::CNumberIndex m_emptyLinePositions;
};

// The font name a word is written and measured with: the PostScript names
// Pages knows for the two fonts OCR and the PDF readers name by family.
std::wstring PagesFontName(const std::wstring& name);

}  // namespace nsPagesWriterOld
