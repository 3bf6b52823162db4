#pragma once
// Every anonymous style of one Numbers document, built from small property
// builders, and the constant blocks the document carries. One helper serves
// one document: its stroke, pattern and line-spacing numbers run over the
// whole document and restart with a new helper.
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/EqualIndex.h"
#include "numbers/NumbersTemplates.h"
#include "numbers/XmlHelper.h"

namespace nsNumbersWriter {

// The first stroke and pattern numbers: above every number the constant
// blocks of the document already use.
constexpr int kFirstStrokeId = 225;
constexpr int kFirstPatternId = 225;

// What a graphic's style is made of: the last segment's stroke and the
// graphic's fill, channels on the page model's 0 to 255 scale.
struct GraphicStyleInput {
    float strokeWidth = 0.0f;
    float strokeRed = 0.0f, strokeGreen = 0.0f, strokeBlue = 0.0f;
    float fillRed = 0.0f, fillGreen = 0.0f, fillBlue = 0.0f;
    int dashKind = 0;
    int shapeNumber = 0;
    bool filled = false;
    bool stroked = false;
};

// What a character style leaves out or switches off: the styles of the
// blanks between words drop line attributes the two words do not share.
struct CharacterStyleFlags {
    bool noLineAttributes = false;  // no strike-through, underline or background element
    bool noBackground = false;
    bool noUnderline = false;       // underline written "0"
    bool noStrike = false;          // strike-through written "0"
};

// One cell's style: its fill (0 to 255), and for a number cell the number
// format and paragraph style it names.
struct CellStyleInput {
    std::wstring id;
    bool hasFill = false;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    bool isNumber = false;
    int tableNumber = 0;
    int cellIndex = 0;
    std::wstring numberParagraphStyleId;
};

// One border's style: its colour (0 to 255), width and dash kind.
struct BorderStyleInput {
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    float width = 0.0f;
    int dashKind = 0;
    std::wstring id;
};

// The word as written without text attributes: 10 points, plain, black, no
// highlight and no link, in its own font.
nsPDFData::CTextWord PlainWord(const nsPDFData::CTextWord& word);

class CNumbersStyleSheetHelepr {
public:
    std::wstring CreateNumberStr(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateOpacityStr(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& element, const std::wstring& number,
                                                          const std::wstring& type) const;
    std::wstring CreateFontSize(const std::wstring& size, const std::wstring& type) const;
    std::wstring CreateStringStr(const std::wstring& text) const;
    std::wstring CreateFontName(const std::wstring& name) const;
    std::wstring CreateNullStr() const;
    std::wstring CreateColorStr(const std::wstring& colorType, const std::wstring& red, const std::wstring& green,
                                const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateFillColorStr(const std::wstring& colorType, const std::wstring& red, const std::wstring& green,
                                    const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateFontColor(const std::wstring& colorType, const std::wstring& red, const std::wstring& green,
                                 const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateFontColor(const std::wstring& colorType, float red, float green, float blue,
                                 float alpha) const;
    std::wstring CreatePropertyMapStr(const std::wstring& content) const;
    std::wstring CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width, const std::wstring& cap,
                                 const std::wstring& join);
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type);
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type, const std::wstring& content);
    std::wstring CreateExternalTextWrapStr(const std::wstring& wrapStyle, const std::wstring& floatingWrapEnabled,
                                           const std::wstring& direction, const std::wstring& attachmentWrapType,
                                           const std::wstring& floatingWrapType, const std::wstring& margin,
                                           const std::wstring& alphaThreshold) const;
    std::wstring CreateStrikeWidthStr(const std::wstring& width) const;
    std::wstring CreateStrikeColorStr(const std::wstring& color) const;
    std::wstring CreateUnderLineWidthStr(const std::wstring& width) const;
    std::wstring CreateUnderLineColorStr(const std::wstring& color) const;
    std::wstring CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode);

    // Character styles: one per distinct format of the document.
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& styleText);
    int AddCharacterInfoToVec(const nsPDFData::CTextWord& word);
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& ident,
                                      const CharacterStyleFlags& flags) const;

    // Paragraph styles: a line spacing and the line's tab stops.
    std::wstring GetCurLineStyleNameStr(float lineSpacing, std::wstring& styleText, const std::vector<float>& tabStops,
                                        int& tabSetCounter);
    std::wstring GetCurLineStyleStr(float lineSpacing, const std::wstring& ident, const std::vector<float>& tabStops,
                                    int& tabSetCounter);
    std::wstring GetEmptyLineStyleNameStr(float lineSpacing, std::wstring& styleText);

    // The paragraph style of a number cell, from the cell's one word.
    std::wstring GetTxtFormatToNumStyleStr(const nsPDFData::CTextWord& word, const std::wstring& id,
                                           bool keepTextAttributes) const;
    std::wstring GetTableCellStyle(const CellStyleInput& cell) const;
    std::wstring GetTableBorderStyle(const BorderStyleInput& border);
    // The table style every table of the document names, and its table-name
    // layout style; written once per document.
    std::wstring GetXmlTableStyleStr() const;

    // The style of empty lines: a line spacing, nothing else.
    std::wstring GetEmptyLineStyleStr(float lineSpacing, const std::wstring& ident);
    // "textbox-style-1", the one graphic style of every text box.
    std::wstring GetTextBoxStyleStr();
    // "image-style-1", the one picture style of the document.
    std::wstring GetImageStyle();
    // "shape-style-" + shape number; styleName gets that name.
    std::wstring GetGraphicsStyle(const GraphicStyleInput& input, std::wstring& styleName);

    // The built-in styles and the closing block of table prototypes, as the
    // template files hold them; empty before SetTemplates.
    void SetTemplates(std::shared_ptr<const NumbersTemplates> templates) { m_templates = std::move(templates); }
    std::wstring GetDefaultStyleStr() const;
    std::wstring GetXmlDefaultSectionType() const;

    int NextStrokeId() const { return m_iStrokeId; }
    int NextPatternId() const { return m_iPatternId; }
    int NextLineSpacingId() const { return m_iLineSpacingId; }

private:
    std::wstring Wrap(const std::wstring& name, const std::wstring& content) const;
    std::wstring Number(float value) const { return m_xml.ConvertValueToWStrByWStream(value); }

    std::wstring CharacterProperties(const nsPDFData::CTextWord& word, const CharacterStyleFlags& flags,
                                     bool withBackground) const;

    CXmlHelper m_xml;
    std::shared_ptr<const NumbersTemplates> m_templates;
    std::vector<nsPDFData::CharacterInfo> m_vecCharacterInfo;
    std::vector<float> m_vecLineSpace;
    std::vector<float> m_vecEmptyLineSpace;
    // Every word and line asks for its style: the lists are looked up by
    // value rather than scanned.
    nsCommon::CEqualIndex m_characterPositions;
    nsCommon::CNumberIndex m_lineSpacePositions;
    nsCommon::CNumberIndex m_emptyLinePositions;
    int m_iLineSpacingId = 0;
    int m_iPatternId = kFirstPatternId;
    int m_iStrokeId = kFirstStrokeId;
};

}  // namespace nsNumbersWriter
