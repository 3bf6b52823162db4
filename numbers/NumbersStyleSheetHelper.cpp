#include "numbers/NumbersStyleSheetHelper.h"

#include <iterator>

namespace nsNumbersWriter {

namespace {

const wchar_t* const kRgbType = L"sfa:calibrated-rgb-color-type";
const wchar_t* const kWhiteType = L"sfa:calibrated-white-color-type";
constexpr float kChannelScale = 255.0f;       // page-model colours are 0 to 255, the document's 0 to 1
constexpr float kNearWhiteFill = 250.0f;      // a fill this light on every channel is written as no fill
constexpr float kLightStroke = 180.0f;        // a stroke this light on every channel is written as no stroke
constexpr int kRoundCapDashKind = 2;          // the short dash is drawn with round caps
constexpr int kLongDashKind = 1;
// The dash of kind 2 is a dot: a near-zero dash and a gap of 2, the float
// 0.001 written with all its digits.
const wchar_t* const kDotDash = L"0.0010000000474974513";

// The fixed green of the picture style's fill, copied as text.
const wchar_t* const kImageFillRed = L"0.41568627450980394";
const wchar_t* const kImageFillGreen = L"0.66274509803921566";
const wchar_t* const kImageFillBlue = L"0.39215686274509803";

}  // namespace

std::wstring CNumbersStyleSheetHelepr::Wrap(const std::wstring& name, const std::wstring& content) const {
    return m_xml.GetNodeWithContentWStr(name, content);
}

std::wstring CNumbersStyleSheetHelepr::CreateNumberStr(const std::wstring& number, const std::wstring& type) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:number", L"sfa:number", number, L"sfa:type", type);
}

std::wstring CNumbersStyleSheetHelepr::CreateOpacityStr(const std::wstring& number, const std::wstring& type) const {
    return Wrap(L"sf:opacity", CreateNumberStr(number, type));
}

std::wstring CNumbersStyleSheetHelepr::CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& element,
                                                                                 const std::wstring& number,
                                                                                 const std::wstring& type) const {
    return Wrap(element, CreateNumberStr(number, type));
}

std::wstring CNumbersStyleSheetHelepr::CreateFontSize(const std::wstring& size, const std::wstring& type) const {
    return Wrap(L"sf:fontSize", CreateNumberStr(size, type));
}

std::wstring CNumbersStyleSheetHelepr::CreateStringStr(const std::wstring& text) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:string", L"sfa:string", text);
}

std::wstring CNumbersStyleSheetHelepr::CreateFontName(const std::wstring& name) const {
    return Wrap(L"sf:fontName", CreateStringStr(name));
}

std::wstring CNumbersStyleSheetHelepr::CreateNullStr() const { return m_xml.CreateSubNodeWStr(L"sf:null"); }

std::wstring CNumbersStyleSheetHelepr::CreateColorStr(const std::wstring& colorType, const std::wstring& red,
                                                      const std::wstring& green, const std::wstring& blue,
                                                      const std::wstring& alpha) const {
    // The alpha attribute's name carries a blank of its own, as readers of
    // these files have always seen it.
    return m_xml.GetNode(NodeForm::Empty, L"sf:color",
                         m_xml.CreateAttriWStr(L"xsi:type", colorType) + m_xml.CreateAttriWStr(L"sfa:r", red) +
                             m_xml.CreateAttriWStr(L"sfa:g", green) + m_xml.CreateAttriWStr(L"sfa:b", blue) +
                             m_xml.CreateAttriWStr(L" sfa:a", alpha));
}

std::wstring CNumbersStyleSheetHelepr::CreateFillColorStr(const std::wstring& colorType, const std::wstring& red,
                                                          const std::wstring& green, const std::wstring& blue,
                                                          const std::wstring& alpha) const {
    return Wrap(L"sf:fill", CreateColorStr(colorType, red, green, blue, alpha));
}

std::wstring CNumbersStyleSheetHelepr::CreateFontColor(const std::wstring& colorType, const std::wstring& red,
                                                       const std::wstring& green, const std::wstring& blue,
                                                       const std::wstring& alpha) const {
    return Wrap(L"sf:fontColor", CreateColorStr(colorType, red, green, blue, alpha));
}

std::wstring CNumbersStyleSheetHelepr::CreateFontColor(const std::wstring& colorType, float red, float green,
                                                       float blue, float alpha) const {
    // A set colour carries alpha 255, a default one 1.0: both are opaque.
    const bool opaque = alpha == kChannelScale || alpha == 1.0f;
    return CreateFontColor(colorType, Number(red), Number(green), Number(blue), opaque ? L"1" : L"0");
}

std::wstring CNumbersStyleSheetHelepr::CreatePropertyMapStr(const std::wstring& content) const {
    if (content.empty()) return m_xml.CreateSubNodeWStr(L"sf:property-map");
    return Wrap(L"sf:property-map", content);
}

std::wstring CNumbersStyleSheetHelepr::CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width,
                                                       const std::wstring& cap, const std::wstring& join) {
    const std::wstring attrs[] = {L"sfa:ID", L"sf:miter-limit", L"sf:width", L"sf:cap", L"sf:join"};
    const std::wstring values[] = {L"sf:strok-" + std::to_wstring(m_iStrokeId++), miterLimit, width, cap, join};
    return m_xml.GetNodeWithAttriWStr(NodeForm::Open, int(std::size(attrs)), L"sf:stroke", attrs, values);
}

std::wstring CNumbersStyleSheetHelepr::CreatePatternStr(const std::wstring& phase, const std::wstring& type) {
    std::wstring pattern = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:pattern", L"sfa:ID",
                                                      L"sf:pattern-" + std::to_wstring(m_iPatternId++), L"sf:phase",
                                                      phase, L"sf:type", type);
    m_xml.CombineWStr(pattern, m_xml.CreateSubNodeWStr(L"sf:pattern"), L"</");
    return pattern;
}

std::wstring CNumbersStyleSheetHelepr::CreatePatternStr(const std::wstring& phase, const std::wstring& type,
                                                        const std::wstring& content) {
    std::wstring pattern = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:pattern", L"sfa:ID",
                                                      L"sf:pattern-" + std::to_wstring(m_iPatternId++), L"sf:phase",
                                                      phase, L"sf:type", type);
    m_xml.CombineWStr(pattern, Wrap(L"sf:pattern", content), L"</");
    return pattern;
}

std::wstring CNumbersStyleSheetHelepr::CreateExternalTextWrapStr(
    const std::wstring& wrapStyle, const std::wstring& floatingWrapEnabled, const std::wstring& direction,
    const std::wstring& attachmentWrapType, const std::wstring& floatingWrapType, const std::wstring& margin,
    const std::wstring& alphaThreshold) const {
    const std::wstring attrs[] = {L"sf:wrap-style",   L"sf:floating-wrap-enabled", L"sf:direction",
                                  L"sf:attachment-wrap-type", L"sf:floating-wrap-type", L"sf:margin",
                                  L"sf:alpha-threshold", L"sf:inline-wrap-enabled"};
    const std::wstring values[] = {wrapStyle,        floatingWrapEnabled, direction,      attachmentWrapType,
                                   floatingWrapType, margin,              alphaThreshold, L"false"};
    return Wrap(L"sf:externalTextWrap",
                m_xml.GetNodeWithAttriWStr(NodeForm::Empty, int(std::size(attrs)), L"sf:external-text-wrap", attrs, values));
}

std::wstring CNumbersStyleSheetHelepr::CreateStrikeWidthStr(const std::wstring& width) const {
    if (width.empty()) return m_xml.CreateSubNodeWStr(L"sf:strikethruWidth");
    return Wrap(L"sf:strikethruWidth", width);
}

std::wstring CNumbersStyleSheetHelepr::CreateStrikeColorStr(const std::wstring& color) const {
    return Wrap(L"sf:strikethruColor", color.empty() ? CreateNullStr() : color);
}

std::wstring CNumbersStyleSheetHelepr::CreateUnderLineWidthStr(const std::wstring& width) const {
    if (width.empty()) return m_xml.CreateSubNodeWStr(L"sf:underlineWidth");
    return Wrap(L"sf:underlineWidth", width);
}

std::wstring CNumbersStyleSheetHelepr::CreateUnderLineColorStr(const std::wstring& color) const {
    return Wrap(L"sf:underlineColor", color.empty() ? CreateNullStr() : color);
}

std::wstring CNumbersStyleSheetHelepr::CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode) {
    return Wrap(L"sf:lineSpacing",
                m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:linespacing", L"sfa:ID",
                                           L"sf:linespacing-" + std::to_wstring(m_iLineSpacingId++), L"sf:amt",
                                           amount, L"sf:mode", mode));
}

std::wstring CNumbersStyleSheetHelepr::GetEmptyLineStyleStr(float lineSpacing, const std::wstring& ident) {
    std::wstring style = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:paragraphstyle", L"sf:parent-ident",
                                                    L"graphic-textbox-paragraph-style-default", L"sfa:ID", ident);
    m_xml.CombineWStr(style, CreatePropertyMapStr(CreateLineSpacingStr(Number(lineSpacing), L"absolute")), L"</");
    return style;
}

std::wstring CNumbersStyleSheetHelepr::GetTextBoxStyleStr() {
    std::wstring stroke = CreateStrokeStr(L"4", L"0", L"butt", L"miter");
    std::wstring pattern = CreatePatternStr(L"0", L"empty");
    m_xml.CombineWStr(stroke, pattern + CreateColorStr(kRgbType, L"0", L"0", L"0", L"0"), L"</");
    const std::wstring paddingAttrs[] = {L"sf:bottom", L"sf:left", L"sf:right", L"sf:top"};
    const std::wstring paddingValues[] = {L"0", L"0", L"0", L"0"};
    std::wstring properties =
        Wrap(L"sf:stroke", stroke) + CreateOpacityStr(L"1", L"f") +
        CreateExternalTextWrapStr(L"regular", L"false", L"both", L"aligned", L"directional", L"0", L"0") +
        Wrap(L"sf:padding", m_xml.GetNodeWithAttriWStr(NodeForm::Empty, int(std::size(paddingAttrs)), L"sf:padding", paddingAttrs, paddingValues)) +
        CreateFillColorStr(kRgbType, L"0", L"0", L"0", L"0");
    std::wstring style = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:graphic-style", L"sf:parent-ident",
                                                    L"graphic-textbox-style-default", L"sfa:ID", L"textbox-style-1");
    m_xml.CombineWStr(style, CreatePropertyMapStr(properties), L"</");
    return style;
}

std::wstring CNumbersStyleSheetHelepr::GetImageStyle() {
    std::wstring stroke = CreateStrokeStr(L"4", L"1", L"butt", L"miter");
    std::wstring pattern = CreatePatternStr(L"0", L"empty");
    m_xml.CombineWStr(stroke, pattern + CreateColorStr(kRgbType, L"0", L"0", L"0", L"0"), L"</");
    std::wstring properties =
        Wrap(L"sf:stroke", stroke) + CreateFillColorStr(kRgbType, kImageFillRed, kImageFillGreen, kImageFillBlue, L"1") +
        CreateOpacityStr(L"1", L"f") +
        CreateExternalTextWrapStr(L"regular", L"false", L"both", L"aligned", L"directional", L"0", L"0");
    // The identifier's name carries a blank of its own, as in the colours.
    std::wstring style = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:graphic-style", L"sf:parent-ident",
                                                    L"graphic-image-style-default", L" sfa:ID", L"image-style-1");
    m_xml.CombineWStr(style, CreatePropertyMapStr(properties), L"</");
    return style;
}

std::wstring CNumbersStyleSheetHelepr::GetGraphicsStyle(const GraphicStyleInput& in, std::wstring& styleName) {
    styleName = L"shape-style-" + std::to_wstring(in.shapeNumber);
    std::wstring fill;
    const bool whiteFill =
        in.fillRed >= kNearWhiteFill && in.fillGreen >= kNearWhiteFill && in.fillBlue >= kNearWhiteFill;
    if (in.filled && !whiteFill) {
        fill = CreateFillColorStr(kRgbType, Number(in.fillRed / kChannelScale), Number(in.fillGreen / kChannelScale),
                                  Number(in.fillBlue / kChannelScale), L"1");
    } else {
        fill = Wrap(L"sf:fill", CreateNullStr());
    }

    std::wstring stroke = CreateStrokeStr(L"4", Number(in.strokeWidth),
                                          in.dashKind == kRoundCapDashKind ? L"round" : L"butt", L"miter");
    const bool lightStroke =
        in.strokeRed >= kLightStroke && in.strokeGreen >= kLightStroke && in.strokeBlue >= kLightStroke;
    std::wstring pattern, color;
    if (in.stroked && !lightStroke) {
        color = CreateColorStr(kRgbType, Number(in.strokeRed / kChannelScale), Number(in.strokeGreen / kChannelScale),
                               Number(in.strokeBlue / kChannelScale), L"1");
        auto element = [&](const wchar_t* val) {
            return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:element", L"sf:val", val);
        };
        if (in.dashKind == kLongDashKind)
            pattern = CreatePatternStr(L"0", L"pattern", element(L"2") + element(L"2"));
        else if (in.dashKind == kRoundCapDashKind)
            pattern = CreatePatternStr(L"0", L"pattern", element(kDotDash) + element(L"2"));
        else
            pattern = CreatePatternStr(L"0", L"solid");
    } else {
        color = m_xml.GetNode(NodeForm::Empty, L"sf:color",
                              m_xml.CreateAttriWStr(L"xsi:type", kWhiteType) + m_xml.CreateAttriWStr(L"sfa:w", L"0") +
                                  m_xml.CreateAttriWStr(L" sfa:a", L"1"));
        pattern = CreatePatternStr(L"0", L"empty");
    }
    m_xml.CombineWStr(stroke, pattern + color, L"</");

    std::wstring properties =
        CreateExternalTextWrapStr(L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5") +
        CreateOpacityStr(L"1", L"f") + Wrap(L"sf:headLineEnd", CreateNullStr()) +
        Wrap(L"sf:tailLineEnd", CreateNullStr()) + fill + Wrap(L"sf:stroke", stroke);
    std::wstring style = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:graphic-style", L"sf:parent-ident",
                                                    L"graphic-shape-style-default", L"sfa:ID", styleName);
    m_xml.CombineWStr(style, CreatePropertyMapStr(properties), L"</");
    return style;
}

std::wstring CNumbersStyleSheetHelepr::GetDefaultStyleStr() const { return L"<sf:styles/>"; }

std::wstring CNumbersStyleSheetHelepr::GetXmlDefaultSectionType() const { return L""; }

}  // namespace nsNumbersWriter
