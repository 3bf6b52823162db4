/*
 * Builds the XML text of a document's styles, from single properties up to whole character,
 * paragraph, shape, image, text box, layout, cell and border styles. Small builders return one
 * property element each; the style functions string these together, wrap them in a property map
 * and complete an opened style node with it. Character and blank-line styles are rendered as soon
 * as their name is asked for. Paragraph styles are only recorded under a name then, and
 * GetAllSectionsStyleStr renders the whole list, so it has to run after the last name is given
 * out. Names are numbered from the object's own counter and lists.
 */
#include "pages/StyleSheetHelper.h"

#include "Common/StringHelper.h"
#include "pages/PagesConstantTexts.h"

namespace nsPagesWriter {

namespace {

// Generated character and paragraph styles are numbered after the styles a
// Pages '09 document of this layout already numbers below them.
constexpr int kFirstGeneratedStyleNumber = 33;
// Colour components of the page model run to this value.
constexpr double kFullComponent = 255.0;
// A shape fill whose three components all reach this is taken for the page
// background and left unfilled.
constexpr double kNearWhiteFill = 250.0;
// A stroke (or table border) whose three components all reach this is too
// light to show on paper: shapes drop it, borders draw it black.
constexpr double kLightStroke = 180.0;
// The dash types with a pattern of their own; any other value falls through to the solid pattern
// in DashPattern and the butt cap in DashCap.
constexpr int kLongDash = 1;
constexpr int kDots = 2;
constexpr float kDefaultTabStop = 36.0f;

// Narrows to float before formatting, so quotients worked out in double, such as 128 / 255, are
// written with float precision only.
std::wstring Num(double value) { return CXmlHelper::ConvertValueToWStrByWStream(float(value)); }
std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }
const wchar_t* kRgbType = L"sfa:calibrated-rgb-color-type";

}  // namespace

// ---------------------------------------------------------------- builders

std::wstring CPageStyleSheetHelepr::Wrap(const std::wstring& element, const std::wstring& content) const {
    return m_xmlHelper.GetNodeWithContentWStr(element, content);
}

// The type code travels with the value: in this code on/off flags go out as "c", measures as "f"
// and the cell wrap setting as "i".
std::wstring CPageStyleSheetHelepr::CreateNumberStr(const std::wstring& value, const std::wstring& type) const {
    return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:number", L"sfa:number", value, L"sfa:type", type);
}

// States "none" outright. Leaving the property out instead would let the value of the parent style
// apply.
std::wstring CPageStyleSheetHelepr::CreateNullStr() const { return m_xmlHelper.CreateSubNodeWStr(L"sf:null"); }

std::wstring CPageStyleSheetHelepr::CreateStringStr(const std::wstring& value) const {
    return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:string", L"sfa:string", value);
}

std::wstring CPageStyleSheetHelepr::CreatePropertyMapStr(const std::wstring& content) const {
    return Wrap(L"sf:property-map", content);
}

// One builder serves all four on/off properties; the element name decides which of them is
// written.
std::wstring CPageStyleSheetHelepr::CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& element,
                                                                            const std::wstring& value,
                                                                            const std::wstring& type) const {
    return Wrap(element, CreateNumberStr(value, type));
}

// Despite its name this is the builder for any float measure: paragraph spacing and the default
// tab distance go through it as well as the indents.
std::wstring CPageStyleSheetHelepr::CreateIndentStr(float value, const std::wstring& type,
                                                    const std::wstring& element) const {
    return Wrap(element, CreateNumberStr(Num(value), type));
}

std::wstring CPageStyleSheetHelepr::CreateFontName(const std::wstring& name) const {
    return Wrap(L"sf:fontName", CreateStringStr(name));
}

std::wstring CPageStyleSheetHelepr::CreateFontSize(const std::wstring& value, const std::wstring& type) const {
    return Wrap(L"sf:fontSize", CreateNumberStr(value, type));
}

// Puts the strings in as given, neither scaling nor escaping them, so the arguments must already
// be formatted numbers.
std::wstring CPageStyleSheetHelepr::CreateColorStr(const std::wstring& type, const std::wstring& red,
                                                   const std::wstring& green, const std::wstring& blue,
                                                   const std::wstring& alpha) const {
    // The doubled blank before sfa:a is how these styles have always been written.
    return L"<sf:color xsi:type=\"" + type + L"\" sfa:r=\"" + red + L"\" sfa:g=\"" + green + L"\" sfa:b=\"" + blue +
           L"\"  sfa:a=\"" + alpha + L"\"/>";
}

std::wstring CPageStyleSheetHelepr::CreateFontColor(const std::wstring& type, float red, float green, float blue,
                                                    float alpha) const {
    // Full alpha is recognised on either scale, as 255 or as 1. The result is a plain on/off
    // value: whatever is neither of the two is written as 0.
    const bool opaque = alpha == float(kFullComponent) || alpha == 1.0f;
    return Wrap(L"sf:fontColor", CreateColorStr(type, Num(red), Num(green), Num(blue), opaque ? L"1" : L"0"));
}

std::wstring CPageStyleSheetHelepr::CreateFillColorStr(const std::wstring& type, const std::wstring& red,
                                                       const std::wstring& green, const std::wstring& blue,
                                                       const std::wstring& alpha) const {
    return Wrap(L"sf:fill", CreateColorStr(type, red, green, blue, alpha));
}

std::wstring CPageStyleSheetHelepr::CreateOpacityStr(const std::wstring& value, const std::wstring& type) const {
    return Wrap(L"sf:opacity", CreateNumberStr(value, type));
}

// The meaning of the amount hangs on the mode: a distance when it is "absolute", a multiple of the
// line's natural height when it is "relative".
std::wstring CPageStyleSheetHelepr::CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode) const {
    return Wrap(L"sf:lineSpacing", m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:linespacing", L"sf:amt",
                                                                    amount, L"sf:mode", mode));
}

// GetCharacterStyleStr writes these four line colour and width properties for every style, whether
// or not the word is struck through or underlined; none of them carries a value.
std::wstring CPageStyleSheetHelepr::CreateStrikeColorStr() const { return Wrap(L"sf:strikethruColor", CreateNullStr()); }
std::wstring CPageStyleSheetHelepr::CreateStrikeWidthStr() const { return L"<sf:strikethruWidth/>"; }
std::wstring CPageStyleSheetHelepr::CreateUnderLineColorStr() const { return Wrap(L"sf:underlineColor", CreateNullStr()); }
std::wstring CPageStyleSheetHelepr::CreateUnderLineWidthStr() const { return L"<sf:underlineWidth/>"; }

// Returns an opened node only. The caller has to complete it through CombineWStr with a pattern
// and a colour, otherwise the XML stays unbalanced.
std::wstring CPageStyleSheetHelepr::CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width,
                                                    const std::wstring& cap, const std::wstring& join) const {
    return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:stroke", {{L"sf:miter-limit", miterLimit},
                                                                            {L"sf:width", width},
                                                                            {L"sf:cap", cap},
                                                                            {L"sf:join", join}});
}

// The element is doubled on purpose of the format: the outer one carries phase and type, the inner
// one the list of dash lengths, which stays empty for the "solid" and "empty" types.
std::wstring CPageStyleSheetHelepr::CreatePatternStr(const std::wstring& phase, const std::wstring& type) const {
    return L"<sf:pattern sf:phase=\"" + phase + L"\" sf:type=\"" + type + L"\"><sf:pattern/></sf:pattern>";
}

// The same element with a filled inner list: dashElements alternates between a drawn length and a
// gap.
std::wstring CPageStyleSheetHelepr::CreatePatternStr(const std::wstring& phase, const std::wstring& type,
                                                     const std::wstring& dashElements) const {
    return L"<sf:pattern sf:phase=\"" + phase + L"\" sf:type=\"" + type + L"\"><sf:pattern>" + dashElements +
           L"</sf:pattern></sf:pattern>";
}

std::wstring CPageStyleSheetHelepr::CreateExternalTextWrapStr(const std::wstring& wrapStyle,
                                                              const std::wstring& floatingEnabled,
                                                              const std::wstring& direction,
                                                              const std::wstring& attachment,
                                                              const std::wstring& floatingType,
                                                              const std::wstring& margin,
                                                              const std::wstring& alphaThreshold) const {
    return Wrap(L"sf:externalTextWrap",
                m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:external-text-wrap",
                                                 {{L"sf:wrap-style", wrapStyle},
                                                  {L"sf:floating-wrap-enabled", floatingEnabled},
                                                  {L"sf:direction", direction},
                                                  {L"sf:attachment-wrap-type", attachment},
                                                  {L"sf:floating-wrap-type", floatingType},
                                                  {L"sf:margin", margin},
                                                  {L"sf:alpha-threshold", alphaThreshold}}));
}

// Black as a grey value of 0; only the alpha varies. It serves borders, and it fills the colour
// slot of strokes whose pattern is "empty" and which therefore show nothing.
std::wstring CPageStyleSheetHelepr::GreyBlack(const std::wstring& alpha) const {
    return L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"" + alpha + L"\"/>";
}

// Shapes, images and text boxes all take their wrap settings from here, so a change affects the
// three kinds of drawable at once.
std::wstring CPageStyleSheetHelepr::SharedTextWrap() const {
    return CreateExternalTextWrapStr(L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5");
}

// Dots depend on the round cap: their drawn length in DashPattern is close to zero, and it is the
// cap that swells each one into a visible dot. With a butt cap they would all but vanish.
std::wstring CPageStyleSheetHelepr::DashCap(int dashType) const { return dashType == kDots ? L"round" : L"butt"; }

// Long dashes are 2 drawn and 2 blank. Dots are about 0.001 drawn and 2 blank, which works only
// together with the round cap from DashCap.
std::wstring CPageStyleSheetHelepr::DashPattern(int dashType) const {
    if (dashType == kLongDash)
        return CreatePatternStr(L"0", L"pattern", L"<sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/>");
    if (dashType == kDots)
        return CreatePatternStr(L"0", L"pattern",
                                L"<sf:element sf:val=\"0.0010000000474974513\"/><sf:element sf:val=\"2\"/>");
    return CreatePatternStr(L"0", L"solid");
}

// ---------------------------------------------------------------- character styles

size_t CPageStyleSheetHelepr::AddCharacterInfoToVec(const nsPDFData::CTextWord&) { return m_iCharacterInfoCount++; }

std::wstring CPageStyleSheetHelepr::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml) {
    // The word itself is not stored or compared; the call just takes the next number. Two words
    // with the same look therefore get two styles. Position 0 yields "character-new-style-33",
    // position 1 yields 34.
    size_t position = AddCharacterInfoToVec(word);
    std::wstring identifier = L"character-new-style-" + Int(long(position) + kFirstGeneratedStyleNumber);
    // The style text goes back to the caller, who has to put it into the style sheet; nothing of
    // it is kept here, so a dropped text leaves the returned name without a style.
    xml = GetCharacterStyleStr(word, identifier, CharacterStyleOptions{});
    return identifier;
}

std::wstring CPageStyleSheetHelepr::GetCharacterStyleStr(const nsPDFData::CTextWord& word,
                                                         const std::wstring& identifier,
                                                         const CharacterStyleOptions& options) const {
    const auto& font = word.m_font;
    // Flags that are off are written as "0" rather than left out, so the style does not depend on
    // what its parent says.
    auto flag = [](bool on) { return on ? L"1" : L"0"; };
    std::wstring props;
    props += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:bold", flag(font.m_bBold), L"c");
    props += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:italic", flag(font.m_bItalic), L"c");
    // There are two ways to lose a line: "plain" omits both properties altogether, while noStrike
    // and noUnderline still write them, but as 0.
    if (!options.plain) {
        props += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:strikethru", flag(font.m_bStrike && !options.noStrike), L"c");
        props += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:underline",
                                                          flag(font.m_bUnderline && !options.noUnderline), L"c");
    }
    props += CreateStrikeColorStr() + CreateStrikeWidthStr() + CreateUnderLineColorStr() + CreateUnderLineWidthStr();
    // The family name comes from the page data and ends up in an attribute, where a raw ampersand
    // or quote would make the XML malformed.
    props += CreateFontName(EscapeXml(font.m_strFamilyName));
    // The size is cut to a whole number, not rounded: 11.9 is written as 11. The tracking below
    // still divides by the uncut size.
    props += CreateFontSize(Int(TruncToInt(font.m_fSize)), L"f");
    props += CreateFontColor(kRgbType, float(word.m_color.r), float(word.m_color.g), float(word.m_color.b),
                             float(word.m_color.a));
    // The style of the blanks after a word takes its spacing from another field than the style of
    // the letters; the option picks which one this style is for.
    const float spacing = options.tracking == TrackingSource::Blanks ? word.m_fSpaceSpacing : word.m_fCharSpacing;
    // A size of 0 would make the quotient infinite; such a word gets no tracking.
    const float tracking = font.m_fSize > 0 ? spacing / font.m_fSize : 0.0f;
    props += L"<sf:tracking><sf:number sfa:number=\"" + Num(tracking) + L"\"></sf:number></sf:tracking>";
    // The highlight needs all three conditions: "plain" drops it together with the strike and
    // underline properties, and noHighlight drops it alone.
    if (!options.plain && word.m_bHighlight && !options.noHighlight) {
        const auto& hl = word.m_highlightColor;
        props += Wrap(L"sf:textBackground",
                      CreateColorStr(kRgbType, Num(hl.r / kFullComponent), Num(hl.g / kFullComponent),
                                     Num(hl.b / kFullComponent), Num(hl.a / kFullComponent)));
    }
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:characterstyle", L"sf:parent-ident",
                                                         L"character-style-null", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, CreatePropertyMapStr(props), L"</");
    return node;
}

// ---------------------------------------------------------------- paragraph styles

std::wstring CPageStyleSheetHelepr::GetCurLineStyleNameStr(const ParagraphFormat& format) {
    // The number is taken from the list size before the entry is added, so the first name ends in
    // 33 and the entry at index i in 33 + i. Identical formats are not merged. The format is
    // stored by value, and its text does not exist until GetAllSectionsStyleStr runs.
    SectionInfo info;
    info.m_fPageWidth = format.referenceWidth;
    info.m_strStyleName = L"paragraph-new-style-" + Int(long(m_vecSectionInfos.size()) + kFirstGeneratedStyleNumber);
    info.m_format = format;
    m_vecSectionInfos.push_back(info);
    return info.m_strStyleName;
}

std::wstring CPageStyleSheetHelepr::GetAllSectionsStyleStr(float documentPageWidth, bool paragraphMode) const {
    std::wstring all;
    // Rendering waits until here because the adjustment in GetSectionStyleStr needs the document's
    // page width, which is passed in only now. The list is left as it is, so a second call returns
    // every style again.
    for (const auto& info : m_vecSectionInfos) all += GetSectionStyleStr(documentPageWidth, info, paragraphMode);
    return all;
}

std::wstring CPageStyleSheetHelepr::GetSectionStyleStr(float documentPageWidth, const SectionInfo& info,
                                                       bool paragraphMode) const {
    // A body paragraph from a page narrower than the document page keeps the
    // line width it had on its own page.
    const float adjustment =
        (paragraphMode && info.m_fPageWidth != kNoReferenceWidth) ? documentPageWidth - info.m_fPageWidth : 0.0f;
    // Works on a copy so that the recorded format keeps its own indent. With a document page of
    // 612 and a source page of 595 the right indent grows by 17; a source page wider than the
    // document page gives a negative adjustment. Text box layout and entries marked
    // kNoReferenceWidth get 0.
    ParagraphFormat format = info.m_format;
    format.rightIndent += adjustment;
    return GetCurLineStyleStr(info.m_strStyleName, format);
}

std::wstring CPageStyleSheetHelepr::GetCurLineStyleStr(const std::wstring& identifier,
                                                       const ParagraphFormat& format) const {
    // Only emLineExact makes lineSpace a distance. Any other mode writes the same field as a
    // factor, so 14 means 14 points in one case and fourteen lines' height in the other.
    std::wstring props = CreateLineSpacingStr(Num(format.lineSpace),
                                              format.lineMode == nsPDFData::emLineExact ? L"absolute" : L"relative");
    props += CreateIndentStr(format.leftIndent, L"f", L"sf:leftIndent");
    props += CreateIndentStr(format.rightIndent, L"f", L"sf:rightIndent");
    // The format holds where the first line starts; the readers take the
    // first-line indent from the left indent on, as a text indent.
    props += CreateIndentStr(format.firstIndent - format.leftIndent, L"f", L"sf:firstLineIndent");
    props += CreateIndentStr(format.spaceBefore, L"f", L"sf:spaceBefore");
    props += CreateIndentStr(format.spaceAfter, L"f", L"sf:spaceAfter");
    // The default tab distance is written only beside explicit stops. Without any, both properties
    // are left to the parent style. Stops are written in the order the format holds them, without
    // sorting.
    if (!format.tabStops.empty()) {
        props += L"<sf:tabs><sf:tabs>";
        for (float stop : format.tabStops)
            props += m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:tabstop", L"sf:pos", Num(stop), L"sf:align",
                                                      L"left");
        props += L"</sf:tabs></sf:tabs>";
        props += CreateIndentStr(kDefaultTabStop, L"f", L"sf:defaultTabStops");
    }
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:paragraphstyle", L"sf:parent-ident",
                                                         L"paragraph-style-32", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, CreatePropertyMapStr(props), L"</");
    return node;
}

std::wstring CPageStyleSheetHelepr::GetEmptyLineStyleNameStr(float spacing, std::wstring& xml) {
    // A spacing already known returns its existing name and an empty xml. The caller can therefore
    // append xml every time without defining one identifier twice.
    if (const auto position = m_emptyLinePositions.First(spacing)) {
        xml.clear();
        return L"paragraph-empty-new-style-" + Int(long(*position) + 1);
    }
    // The position must be taken before push_back, while the size still equals the index of the
    // new entry. Names count from 1: a first spacing of 12 becomes number 1, then 14 number 2, and
    // a later 12 finds position 0 and gets number 1 again.
    m_emptyLinePositions.Add(spacing, m_vecEmptyLineSpaces.size());
    m_vecEmptyLineSpaces.push_back(spacing);
    std::wstring identifier = L"paragraph-empty-new-style-" + Int(long(m_vecEmptyLineSpaces.size()));
    xml = GetEmptyLineStyleStr(spacing, identifier);
    return identifier;
}

std::wstring CPageStyleSheetHelepr::GetEmptyLineStyleStr(float spacing, const std::wstring& identifier) const {
    // Hangs under the default paragraph style, not under "paragraph-style-32" like the text
    // paragraphs, and sets nothing but the line spacing. The absolute mode makes the blank line as
    // high as asked, whatever its font size.
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:paragraphstyle", L"sf:parent-ident",
                                                         L"paragraph-style-default", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, CreatePropertyMapStr(CreateLineSpacingStr(Num(spacing), L"absolute")), L"</");
    return node;
}

// ---------------------------------------------------------------- drawables

std::wstring CPageStyleSheetHelepr::GetGraphicsStyle(const ShapeStyleInput& input, std::wstring& identifier) const {
    // The number comes from the caller, who has to give each shape style a different one; nothing
    // here counts or checks it.
    identifier = L"shape-style-" + Int(input.styleNumber);
    std::wstring props = SharedTextWrap() + CreateOpacityStr(L"1", L"f");
    props += L"<sf:headLineEnd><sf:null/></sf:headLineEnd><sf:tailLineEnd><sf:null/></sf:tailLineEnd>";
    const Rgb& fill = input.fill;
    // All three components must reach the limit: 250, 250, 250 is left unfilled, while 255, 255,
    // 200 is a real yellow and stays.
    const bool paleFill = fill.red >= kNearWhiteFill && fill.green >= kNearWhiteFill && fill.blue >= kNearWhiteFill;
    if (input.hasFill && !paleFill)
        props += CreateFillColorStr(kRgbType, Num(fill.red / kFullComponent), Num(fill.green / kFullComponent),
                                    Num(fill.blue / kFullComponent), L"1");
    else
        props += Wrap(L"sf:fill", CreateNullStr());
    const Rgb& line = input.stroke;
    // The test again needs all three components: 200, 200, 200 is dropped, pure red 255, 0, 0 is
    // kept because green and blue are 0.
    const bool paleStroke = line.red >= kLightStroke && line.green >= kLightStroke && line.blue >= kLightStroke;
    // The node is opened with width and cap before it is known whether the line shows. A dropped
    // stroke keeps both and is hidden by its "empty" pattern alone.
    std::wstring stroke = CreateStrokeStr(L"4", Num(input.strokeWidth), DashCap(input.dashType), L"miter");
    if (input.hasStroke && !paleStroke)
        m_xmlHelper.CombineWStr(stroke,
                                DashPattern(input.dashType) +
                                    CreateColorStr(kRgbType, Num(line.red / kFullComponent),
                                                   Num(line.green / kFullComponent), Num(line.blue / kFullComponent), L"1"),
                                L"</");
    else
        m_xmlHelper.CombineWStr(stroke, CreatePatternStr(L"0", L"empty") + GreyBlack(L"1"), L"</");
    props += Wrap(L"sf:stroke", stroke);
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:graphic-style", L"sf:parent-ident",
                                                         L"graphic-shape-style-default", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, CreatePropertyMapStr(props), L"</");
    return node;
}

// The identifier is fixed and shared by the pictures, so this text may go into a document only
// once. The stroke has width 1 but an "empty" pattern and alpha 0, so pictures get no frame.
std::wstring CPageStyleSheetHelepr::GetImageStyle() const {
    std::wstring stroke = CreateStrokeStr(L"4", L"1", L"butt", L"miter");
    m_xmlHelper.CombineWStr(stroke, CreatePatternStr(L"0", L"empty") + CreateColorStr(kRgbType, L"0", L"0", L"0", L"0"),
                            L"</");
    std::wstring props = Wrap(L"sf:stroke", stroke) +
                         CreateFillColorStr(kRgbType, L"0.41568627450980394", L"0.66274509803921566",
                                            L"0.39215686274509803", L"1") +
                         CreateOpacityStr(L"1", L"f") + SharedTextWrap();
    return L"<sf:graphic-style sf:parent-ident=\"graphic-image-style-default\"  sfa:ID=\"image-style-1\">" +
           CreatePropertyMapStr(props) + L"</sf:graphic-style>";
}

// Also a single style under a fixed identifier. Stroke and fill are both fully transparent, so a
// text box shows its text and lets the drawables behind it through.
std::wstring CPageStyleSheetHelepr::GetTextBoxStyleStr() const {
    std::wstring stroke = CreateStrokeStr(L"4", L"0", L"butt", L"miter");
    m_xmlHelper.CombineWStr(stroke, CreatePatternStr(L"0", L"empty") + CreateColorStr(kRgbType, L"0", L"0", L"0", L"0"),
                            L"</");
    std::wstring props = Wrap(L"sf:stroke", stroke) + CreateOpacityStr(L"1", L"f") + SharedTextWrap() +
                         CreateFillColorStr(kRgbType, L"0", L"0", L"0", L"0");
    return L"<sf:graphic-style sf:parent-ident=\"graphic-textbox-style-default\" sfa:ID=\"textbox-style-1\">" +
           CreatePropertyMapStr(props) + L"</sf:graphic-style>";
}

// The columns argument is ready-made XML, the GetColumnStr results joined together. Unlike the
// text box style this one takes its identifier from the caller, since the columns differ between
// boxes.
std::wstring CPageStyleSheetHelepr::GetTextBoxLayoutStyleStr(const std::wstring& identifier,
                                                             const std::wstring& columns) const {
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:layoutstyle", L"sf:parent-ident",
                                                         L"graphic-textbox-layout-style-default", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, CreatePropertyMapStr(L"<sf:columns><sf:columns>" + columns + L"</sf:columns></sf:columns>"),
                            L"</");
    return node;
}

// Without withSpacing the attribute is left out altogether and the spacing argument is ignored,
// which is not the same as writing a spacing of 0.
std::wstring CPageStyleSheetHelepr::GetColumnStr(int index, float spacing, float width, bool withSpacing) const {
    if (withSpacing)
        return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:column", L"sf:index", Int(index), L"sf:spacing",
                                                Num(spacing), L"sf:width", Num(width));
    return m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:column", L"sf:index", Int(index), L"sf:width",
                                            Num(width));
}

std::wstring CPageStyleSheetHelepr::GetTableCellStyle(const std::wstring& identifier, bool hasFill,
                                                      const nsPDFData::CColor& fill) const {
    // Unlike shape fills there is no near-white test here: a white cell is written as white, and
    // the alpha of the colour is kept instead of being set to 1.
    std::wstring props = hasFill ? CreateFillColorStr(kRgbType, Num(fill.r / kFullComponent), Num(fill.g / kFullComponent),
                                                      Num(fill.b / kFullComponent), Num(fill.a / kFullComponent))
                                 : Wrap(L"sf:fill", CreateNullStr());
    props += L"<sf:SFTCellTextWrapProperty>" + CreateNumberStr(L"1", L"i") + L"</sf:SFTCellTextWrapProperty>";
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:cell-style", L"sf:parent-ident",
                                                         L"tabular-default-body-cell-style-id", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, CreatePropertyMapStr(props), L"</");
    return node;
}

std::wstring CPageStyleSheetHelepr::GetTableBorderStyle(const nsPDFData::CColor& color, float width, int dashType,
                                                        const std::wstring& identifier) const {
    std::wstring stroke = CreateStrokeStr(L"4", Num(width), DashCap(dashType), L"miter");
    std::wstring colour;
    // Pale is tested first and wins: 200, 200, 200 turns into opaque black whatever its own alpha,
    // while 200, 200, 100 keeps its colour. True black goes out as a grey value but keeps its
    // alpha; 0, 0, 0 with alpha 255 gives "0" for the white value and "1" for the alpha.
    const bool pale = color.r >= kLightStroke && color.g >= kLightStroke && color.b >= kLightStroke;
    if (pale)
        colour = GreyBlack(L"1");
    else if (color.r != 0 || color.g != 0 || color.b != 0)
        colour = CreateColorStr(kRgbType, Num(color.r / kFullComponent), Num(color.g / kFullComponent),
                                Num(color.b / kFullComponent), Num(color.a / kFullComponent));
    else
        colour = GreyBlack(Num(color.a / kFullComponent));
    std::wstring pattern;
    // Without a dash type the alpha decides: 0 makes the pattern "empty", which hides the border,
    // and any other value makes it "solid". DashPattern cannot be used for that case, as it knows
    // no alpha.
    if (dashType == kLongDash || dashType == kDots)
        pattern = DashPattern(dashType);
    else
        pattern = CreatePatternStr(L"0", color.a != 0 ? L"solid" : L"empty");
    // The colour comes before the pattern here, the reverse of the order in GetGraphicsStyle.
    m_xmlHelper.CombineWStr(stroke, colour + pattern, L"</");
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:vector-style", L"sf:parent-ident",
                                                         L"tabular-default-border-vector-style-id", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, CreatePropertyMapStr(Wrap(L"sf:SFTStrokeProperty", stroke)), L"</");
    return node;
}

// ---------------------------------------------------------------- constant texts

std::wstring CPageStyleSheetHelepr::GetDefaultStyleStr() const { return GetXmlDefaultSheetStyleDefaultStyleStr(); }
// The generated styles name parents such as "character-style-null" and "paragraph-style-32" that
// no builder above creates. They have to be defined elsewhere in the same style sheet, so a
// renamed parent must be changed in both places.
std::wstring CPageStyleSheetHelepr::GetXmlDefaultSheetStyleDefaultStyleStr() const { return DefaultStylesText(); }
std::wstring CPageStyleSheetHelepr::GetXmlDefaultSectionPrototypesStr() const { return SectionPrototypesText(); }
std::wstring CPageStyleSheetHelepr::GetXmlTableStyleStr() const { return TableStyleText(); }

}  // namespace nsPagesWriter
