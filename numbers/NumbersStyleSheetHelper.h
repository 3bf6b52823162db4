#pragma once
// Every anonymous style of one Numbers document, built from small property
// builders, and the constant blocks the document carries. One helper serves
// one document: its stroke, pattern and line-spacing numbers run over the
// whole document and restart with a new helper.
#include <string>
#include <vector>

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

    // The style of empty lines: a line spacing, nothing else.
    std::wstring GetEmptyLineStyleStr(float lineSpacing, const std::wstring& ident);
    // "textbox-style-1", the one graphic style of every text box.
    std::wstring GetTextBoxStyleStr();
    // "image-style-1", the one picture style of the document.
    std::wstring GetImageStyle();
    // "shape-style-" + shape number; styleName gets that name.
    std::wstring GetGraphicsStyle(const GraphicStyleInput& input, std::wstring& styleName);

    // The built-in styles and the closing block of tables prototypes.
    std::wstring GetDefaultStyleStr() const;
    std::wstring GetXmlDefaultSectionType() const;

    int NextStrokeId() const { return m_iStrokeId; }
    int NextPatternId() const { return m_iPatternId; }
    int NextLineSpacingId() const { return m_iLineSpacingId; }

private:
    std::wstring Wrap(const std::wstring& name, const std::wstring& content) const;
    std::wstring Number(float value) const { return m_xml.ConvertValueToWStrByWStream(value); }

    CXmlHelper m_xml;
    std::vector<float> m_vecLineSpace;
    std::vector<float> m_vecEmptyLineSpace;
    int m_iLineSpacingId = 0;
    int m_iPatternId = kFirstPatternId;
    int m_iStrokeId = kFirstStrokeId;
};

}  // namespace nsNumbersWriter
