#pragma once
// The anonymous styles of a Pages document: a character style per word and
// per blank after it, deferred paragraph styles, empty-line styles shared by
// spacing, and the styles of shapes, pictures, text boxes, column layouts,
// table cells and borders. Each names a style of the constant sheet as its
// parent; the constant texts themselves come from PagesConstantTexts.h.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/EqualIndex.h"
#include "pages/XmlHelper.h"

namespace nsPagesWriter {

// Which spacing of the word a character style's tracking comes from.
enum class TrackingSource { Characters, Blanks };

// A word style has all of these off and takes its tracking from the
// characters; the style of the blanks after a word sets them as the next
// word requires.
struct CharacterStyleOptions {
    bool plain = false;        // no strike-through, underline or background at all
    bool noHighlight = false;
    bool noUnderline = false;
    bool noStrike = false;
    TrackingSource tracking = TrackingSource::Characters;
};

// One paragraph's format as the page writer hands it over.
struct ParagraphFormat {
    float lineSpace = 0.0f;
    std::vector<float> tabStops;
    float spaceBefore = 0.0f;
    float spaceAfter = 0.0f;
    float leftIndent = 0.0f;
    float rightIndent = 0.0f;
    float firstIndent = 0.0f;  // where the first line starts, like leftIndent from the text's left edge
    int lineMode = nsPDFData::emLineExact;
    // The page width a body paragraph was laid out for; kNoReferenceWidth
    // when its width does not follow the document page.
    float referenceWidth = -1.0f;
};
constexpr float kNoReferenceWidth = -1.0f;

// A paragraph style recorded during the pages, written at the final call.
struct SectionInfo {
    float m_fPageWidth = kNoReferenceWidth;
    std::wstring m_strStyleName;
    ParagraphFormat m_format;
};

// Colour components on 0..255.
struct Rgb {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

struct ShapeStyleInput {
    float strokeWidth = 0.0f;
    Rgb stroke;
    Rgb fill;
    int dashType = 0;
    int styleNumber = 1;
    bool hasFill = false;
    bool hasStroke = false;
};

class CPageStyleSheetHelepr {
public:
    // ---- character, paragraph and empty-line styles
    // Records a character style for the word; returns "character-new-style-" + k
    // and the style's XML in `xml`.
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml);
    // Counts one more word style; returns its 0-based position.
    size_t AddCharacterInfoToVec(const nsPDFData::CTextWord& word);
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& identifier,
                                      const CharacterStyleOptions& options) const;
    // Records a paragraph style and returns its identifier; its XML is made
    // by GetAllSectionsStyleStr at the end of the job.
    std::wstring GetCurLineStyleNameStr(const ParagraphFormat& format);
    std::wstring GetAllSectionsStyleStr(float documentPageWidth, bool paragraphMode) const;
    std::wstring GetSectionStyleStr(float documentPageWidth, const SectionInfo& info, bool paragraphMode) const;
    std::wstring GetCurLineStyleStr(const std::wstring& identifier, const ParagraphFormat& format) const;
    // The style XML comes back only the first time a spacing is asked for.
    std::wstring GetEmptyLineStyleNameStr(float spacing, std::wstring& xml);
    std::wstring GetEmptyLineStyleStr(float spacing, const std::wstring& identifier) const;

    // ---- drawables and tables
    // `identifier` receives "shape-style-" + the style number.
    std::wstring GetGraphicsStyle(const ShapeStyleInput& input, std::wstring& identifier) const;
    std::wstring GetImageStyle() const;
    std::wstring GetTextBoxStyleStr() const;
    std::wstring GetTextBoxLayoutStyleStr(const std::wstring& identifier, const std::wstring& columns) const;
    // The last column of a layout is written without spacing.
    std::wstring GetColumnStr(int index, float spacing, float width, bool withSpacing) const;
    std::wstring GetTableCellStyle(const std::wstring& identifier, bool hasFill, const nsPDFData::CColor& fill) const;
    std::wstring GetTableBorderStyle(const nsPDFData::CColor& color, float width, int dashType,
                                     const std::wstring& identifier) const;

    // ---- the constant texts
    std::wstring GetDefaultStyleStr() const;
    std::wstring GetXmlDefaultSheetStyleDefaultStyleStr() const;
    std::wstring GetXmlDefaultSectionPrototypesStr() const;
    std::wstring GetXmlTableStyleStr() const;

    // ---- property builders
    std::wstring CreateNumberStr(const std::wstring& value, const std::wstring& type) const;
    std::wstring CreateNullStr() const;
    std::wstring CreateStringStr(const std::wstring& value) const;
    std::wstring CreatePropertyMapStr(const std::wstring& content) const;
    std::wstring CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& element, const std::wstring& value,
                                                          const std::wstring& type) const;
    std::wstring CreateIndentStr(float value, const std::wstring& type, const std::wstring& element) const;
    std::wstring CreateFontName(const std::wstring& name) const;
    std::wstring CreateFontSize(const std::wstring& value, const std::wstring& type) const;
    std::wstring CreateColorStr(const std::wstring& type, const std::wstring& red, const std::wstring& green,
                                const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateFontColor(const std::wstring& type, float red, float green, float blue, float alpha) const;
    std::wstring CreateFillColorStr(const std::wstring& type, const std::wstring& red, const std::wstring& green,
                                    const std::wstring& blue, const std::wstring& alpha) const;
    std::wstring CreateOpacityStr(const std::wstring& value, const std::wstring& type) const;
    std::wstring CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode) const;
    std::wstring CreateStrikeColorStr() const;
    std::wstring CreateStrikeWidthStr() const;
    std::wstring CreateUnderLineColorStr() const;
    std::wstring CreateUnderLineWidthStr() const;
    std::wstring CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width, const std::wstring& cap,
                                 const std::wstring& join) const;
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type) const;
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type,
                                  const std::wstring& dashElements) const;
    std::wstring CreateExternalTextWrapStr(const std::wstring& wrapStyle, const std::wstring& floatingEnabled,
                                           const std::wstring& direction, const std::wstring& attachment,
                                           const std::wstring& floatingType, const std::wstring& margin,
                                           const std::wstring& alphaThreshold) const;

    size_t characterStyleCount() const { return m_iCharacterInfoCount; }
    size_t paragraphStyleCount() const { return m_vecSectionInfos.size(); }
    // The recorded paragraph styles, for writing them one at a time.
    const std::vector<SectionInfo>& sectionInfos() const { return m_vecSectionInfos; }

private:
    std::wstring Wrap(const std::wstring& element, const std::wstring& content) const;
    std::wstring DashCap(int dashType) const;
    std::wstring DashPattern(int dashType) const;
    std::wstring GreyBlack(const std::wstring& alpha) const;
    std::wstring SharedTextWrap() const;

    CXmlHelper m_xmlHelper;
    // Character records are never read back: their count numbers the word
    // styles, and keeping them would make memory grow with the word count.
    size_t m_iCharacterInfoCount = 0;
    std::vector<float> m_vecEmptyLineSpaces;
    // Each blank paragraph asks for its spacing's style: looked up, not scanned.
    nsCommon::CNumberIndex m_emptyLinePositions;
    std::vector<SectionInfo> m_vecSectionInfos;
};

}  // namespace nsPagesWriter
