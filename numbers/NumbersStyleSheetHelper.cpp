/*
 * Builds the XML text of the styles a Numbers document uses for text, lines, shapes, pictures,
 * cells, borders and tables. The Create methods return single elements as strings, and the Get
 * methods nest these into complete style elements. Character, line and empty-line styles are kept
 * in lists, and a style's name comes from its position there, so entries may be appended but not
 * removed or reordered. A new style comes back with its definition text, a reused one with its
 * name and an empty text. Strokes, patterns and line spacings take their IDs from member counters,
 * which keeps them unique within one helper object.
 */
#include "numbers/NumbersStyleSheetHelper.h"

#include <iterator>
#include <utility>

#include "Common/StringHelper.h"
#include "numbers/NumbersTextHelper.h"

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

// The content is taken as finished markup, so elements built by the other methods can be passed
// straight in.
std::wstring CNumbersStyleSheetHelepr::Wrap(const std::wstring& name, const std::wstring& content) const {
    return m_xml.GetNodeWithContentWStr(name, content);
}

// The type letter goes with the kind of value: the callers here pass c for on and off flags, f for
// sizes, opacity and tab distance, and i for the table style's switches.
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

// The text becomes an attribute value, so characters with a meaning in XML have to be escaped
// beforehand; CharacterProperties does this for font names.
std::wstring CNumbersStyleSheetHelepr::CreateStringStr(const std::wstring& text) const {
    return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:string", L"sfa:string", text);
}

std::wstring CNumbersStyleSheetHelepr::CreateFontName(const std::wstring& name) const {
    return Wrap(L"sf:fontName", CreateStringStr(name));
}

std::wstring CNumbersStyleSheetHelepr::CreateNullStr() const { return m_xml.CreateSubNodeWStr(L"sf:null"); }

// The channels arrive as finished text, so any scaling is done by the caller. GetGraphicsStyle,
// for one, divides by kChannelScale first, and a red of 51 comes in as 0.2.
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
    // Alpha is reduced to fully opaque or fully transparent. The comparison is exact, so 255 and
    // 1.0 give 1, and a value between them such as 128 gives 0.
    return CreateFontColor(colorType, Number(red), Number(green), Number(blue), opaque ? L"1" : L"0");
}

// A style that sets nothing still gets its property-map child, written as an element without
// content.
std::wstring CNumbersStyleSheetHelepr::CreatePropertyMapStr(const std::wstring& content) const {
    if (content.empty()) return m_xml.CreateSubNodeWStr(L"sf:property-map");
    return Wrap(L"sf:property-map", content);
}

// Returns a stroke that has no pattern or colour yet; the callers build those and insert them with
// CombineWStr. The ID counter moves on with each call, which is why this method is not const and
// why the methods that build strokes are not either.
std::wstring CNumbersStyleSheetHelepr::CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width,
                                                       const std::wstring& cap, const std::wstring& join) {
    // Names and values pair up by position and the count is taken from the names alone, so both
    // arrays must grow or shrink together.
    const std::wstring attrs[] = {L"sfa:ID", L"sf:miter-limit", L"sf:width", L"sf:cap", L"sf:join"};
    const std::wstring values[] = {L"sf:strok-" + std::to_wstring(m_iStrokeId++), miterLimit, width, cap, join};
    return m_xml.GetNodeWithAttriWStr(NodeForm::Open, int(std::size(attrs)), L"sf:stroke", attrs, values);
}

// This form serves the patterns without dashes, empty and solid, and holds an inner sf:pattern
// with nothing in it. It draws its ID from the same counter as the form with content, so the two
// do not repeat each other's IDs.
std::wstring CNumbersStyleSheetHelepr::CreatePatternStr(const std::wstring& phase, const std::wstring& type) {
    std::wstring pattern = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:pattern", L"sfa:ID",
                                                      L"sf:pattern-" + std::to_wstring(m_iPatternId++), L"sf:phase",
                                                      phase, L"sf:type", type);
    m_xml.CombineWStr(pattern, m_xml.CreateSubNodeWStr(L"sf:pattern"), L"</");
    return pattern;
}

// The content is the run of sf:element entries that gives the dash and then the gap. It goes
// inside an inner sf:pattern, which sits in the outer one that carries the ID, phase and type.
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
    // The last attribute, sf:inline-wrap-enabled, has no parameter and is fixed to false. The
    // arrays pair by position, so a new parameter needs its name and its value at the same index.
    const std::wstring attrs[] = {L"sf:wrap-style",   L"sf:floating-wrap-enabled", L"sf:direction",
                                  L"sf:attachment-wrap-type", L"sf:floating-wrap-type", L"sf:margin",
                                  L"sf:alpha-threshold", L"sf:inline-wrap-enabled"};
    const std::wstring values[] = {wrapStyle,        floatingWrapEnabled, direction,      attachmentWrapType,
                                   floatingWrapType, margin,              alphaThreshold, L"false"};
    return Wrap(L"sf:externalTextWrap",
                m_xml.GetNodeWithAttriWStr(NodeForm::Empty, int(std::size(attrs)), L"sf:external-text-wrap", attrs, values));
}

// An empty width gives an element without content, unlike the colour below, whose empty form holds
// an explicit sf:null.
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

// Each spacing element takes a fresh ID, even when amount and mode repeat, so equal spacings in
// two styles remain separate elements.
std::wstring CNumbersStyleSheetHelepr::CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode) {
    return Wrap(L"sf:lineSpacing",
                m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:linespacing", L"sfa:ID",
                                           L"sf:linespacing-" + std::to_wstring(m_iLineSpacingId++), L"sf:amt",
                                           amount, L"sf:mode", mode));
}

// The style sets nothing but the line spacing and leaves the rest to its parent.
// GetEmptyLineStyleNameStr calls this when a spacing is new and supplies the name under which the
// text lines will refer to it.
std::wstring CNumbersStyleSheetHelepr::GetEmptyLineStyleStr(float lineSpacing, const std::wstring& ident) {
    std::wstring style = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:paragraphstyle", L"sf:parent-ident",
                                                    L"graphic-textbox-paragraph-style-default", L"sfa:ID", ident);
    m_xml.CombineWStr(style, CreatePropertyMapStr(CreateLineSpacingStr(Number(lineSpacing), L"absolute")), L"</");
    return style;
}

// Neither outline nor fill of a text box shows: the stroke has width 0 and an empty pattern, and
// both colours have alpha 0. The ID is fixed, so a second call would define textbox-style-1 again,
// with new stroke and pattern IDs inside. The text therefore belongs in a document once.
std::wstring CNumbersStyleSheetHelepr::GetTextBoxStyleStr() {
    std::wstring stroke = CreateStrokeStr(L"4", L"0", L"butt", L"miter");
    std::wstring pattern = CreatePatternStr(L"0", L"empty");
    // Pattern and colour go into the stroke in one step, pattern first. The finished stroke is
    // then wrapped in the property of the same name, which gives two nested sf:stroke elements.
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

// Built like the text box style, with three differences: the stroke is 1 wide, though its empty
// pattern and alpha 0 still hide it, the fill is opaque, and there is no padding. The ID
// image-style-1 is fixed, so this text too belongs in a document once.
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

// Returns the definition and puts the style's name in styleName, so that shape number 7 gives
// shape-style-7. Earlier shapes are not looked up here, so the caller must pass a different number
// for each style it wants defined.
std::wstring CNumbersStyleSheetHelepr::GetGraphicsStyle(const GraphicStyleInput& in, std::wstring& styleName) {
    styleName = L"shape-style-" + std::to_wstring(in.shapeNumber);
    std::wstring fill;
    // All three channels must reach the limit for a fill to count as white: 250, 252, 255 is
    // dropped, while 249, 255, 255 stays and is written with a red of about 0.976.
    const bool whiteFill =
        in.fillRed >= kNearWhiteFill && in.fillGreen >= kNearWhiteFill && in.fillBlue >= kNearWhiteFill;
    if (in.filled && !whiteFill) {
        fill = CreateFillColorStr(kRgbType, Number(in.fillRed / kChannelScale), Number(in.fillGreen / kChannelScale),
                                  Number(in.fillBlue / kChannelScale), L"1");
    } else {
        // The fill property is written with sf:null and not left out, so the style itself states
        // that there is no fill.
        fill = Wrap(L"sf:fill", CreateNullStr());
    }

    // Width and cap are set even when no stroke is to be drawn; the empty pattern chosen further
    // down is what hides the line.
    std::wstring stroke = CreateStrokeStr(L"4", Number(in.strokeWidth),
                                          in.dashKind == kRoundCapDashKind ? L"round" : L"butt", L"miter");
    // A grey of 180 on each channel counts as light and is dropped. A strong colour such as 255,
    // 0, 0 stays, because a single channel below the limit is enough to keep the stroke.
    const bool lightStroke =
        in.strokeRed >= kLightStroke && in.strokeGreen >= kLightStroke && in.strokeBlue >= kLightStroke;
    std::wstring pattern, color;
    if (in.stroked && !lightStroke) {
        color = CreateColorStr(kRgbType, Number(in.strokeRed / kChannelScale), Number(in.strokeGreen / kChannelScale),
                               Number(in.strokeBlue / kChannelScale), L"1");
        auto element = [&](const wchar_t* val) {
            return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:element", L"sf:val", val);
        };
        // Kind 1 gives dashes of 2 with gaps of 2. Kind 2 gives a near-zero dash that the round
        // cap set above turns into a dot. Other kinds become a solid line, so an unexpected value
        // still draws.
        if (in.dashKind == kLongDashKind)
            pattern = CreatePatternStr(L"0", L"pattern", element(L"2") + element(L"2"));
        else if (in.dashKind == kRoundCapDashKind)
            pattern = CreatePatternStr(L"0", L"pattern", element(kDotDash) + element(L"2"));
        else
            pattern = CreatePatternStr(L"0", L"solid");
    } else {
        // A hidden stroke still carries a colour, so the stroke element has both of its children
        // in either case.
        color = m_xml.GetNode(NodeForm::Empty, L"sf:color",
                              m_xml.CreateAttriWStr(L"xsi:type", kWhiteType) + m_xml.CreateAttriWStr(L"sfa:w", L"0") +
                                  m_xml.CreateAttriWStr(L" sfa:a", L"1"));
        pattern = CreatePatternStr(L"0", L"empty");
    }
    // The pattern comes before the colour here, as in the text box and picture styles;
    // GetTableBorderStyle joins them the other way round.
    m_xml.CombineWStr(stroke, pattern + color, L"</");

    // Shapes ask for a tight wrap with a margin of 12 and a threshold of 0.5, where text boxes and
    // pictures use a regular wrap with both at 0.
    std::wstring properties =
        CreateExternalTextWrapStr(L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5") +
        CreateOpacityStr(L"1", L"f") + Wrap(L"sf:headLineEnd", CreateNullStr()) +
        Wrap(L"sf:tailLineEnd", CreateNullStr()) + fill + Wrap(L"sf:stroke", stroke);
    std::wstring style = m_xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:graphic-style", L"sf:parent-ident",
                                                    L"graphic-shape-style-default", L"sfa:ID", styleName);
    m_xml.CombineWStr(style, CreatePropertyMapStr(properties), L"</");
    return style;
}

// Gives empty text when m_templates is null, so a missing template set shows up as absent default
// styles and not as an error.
std::wstring CNumbersStyleSheetHelepr::GetDefaultStyleStr() const {
    return m_templates ? m_templates->defaultStyles : std::wstring();
}

// Follows the same rule as the default styles: without templates the prototypes come back empty.
std::wstring CNumbersStyleSheetHelepr::GetXmlDefaultSectionType() const {
    return m_templates ? m_templates->tabularPrototypes : std::wstring();
}

}  // namespace nsNumbersWriter

namespace nsNumbersWriter {

namespace {

// Added to a list position to form the number in a style's name, so position 0 becomes 33 and
// position 2 becomes 35.
constexpr int kFirstCharacterStyle = 33;   // the names below are the built-in styles'
constexpr int kFirstParagraphStyle = 33;
constexpr int kFirstEmptyLineStyle = 1;
constexpr float kPlainFontSize = 10.0f;
constexpr float kWhiteCellFill = 250.0f;  // a fill lighter than this on every channel is no fill
constexpr float kLightBorder = 180.0f;    // a border this light on every channel is drawn black
const wchar_t* const kRgb = L"sfa:calibrated-rgb-color-type";
const wchar_t* const kWhite = L"sfa:calibrated-white-color-type";
const wchar_t* const kDot = L"0.0010000000474974513";
// The built-in table style's grouping rows and levels: five of each, from
// cell style 4 and vector style 8 on.
constexpr int kGroupingLevels = 5;
constexpr int kFirstGroupingCellStyle = 4;
constexpr int kFirstGroupingVectorStyle = 8;

}  // namespace

// Works on a copy, so the caller's word keeps its look and whatever is not reset here, the font
// name included, carries over. Black is given alpha 1, one of the two values CreateFontColor takes
// as opaque. With the highlight flag off, CharacterProperties writes no text background.
nsPDFData::CTextWord PlainWord(const nsPDFData::CTextWord& word) {
    nsPDFData::CTextWord plain(word);
    const nsPDFData::CColor black(0, 0, 0, 1);
    plain.m_font.m_fSize = kPlainFontSize;
    plain.m_font.m_bBold = plain.m_font.m_bItalic = plain.m_font.m_bUnderline = plain.m_font.m_bStrike = false;
    plain.m_font.m_iUnderlineType = plain.m_font.m_iStrikeType = 0;
    plain.m_font.m_underlineColor = black;
    plain.m_color = black;
    plain.m_highlightColor = black;
    plain.m_bHighlight = false;
    plain.m_link.m_iLinkType = -1;
    plain.m_link.m_strLinkTarget.clear();
    return plain;
}

// Appends without looking for an equal entry, so the caller has to do the lookup first. The list
// and the position index must grow together, because a found position is used directly as an index
// into the list.
int CNumbersStyleSheetHelepr::AddCharacterInfoToVec(const nsPDFData::CTextWord& word) {
    m_vecCharacterInfo.push_back(nsPDFData::CharacterInfo::Of(word));
    // The entry is already in the list at this point, so its position is the size less one.
    m_characterPositions.Add(nsCommon::KeyOf(m_vecCharacterInfo.back(), nsCommon::CEqualityKey::EUse::File),
                             m_vecCharacterInfo.size() - 1);
    return int(m_vecCharacterInfo.size()) - 1;
}

// Looks for an equal set of character attributes before making a style. An entry at position 2
// gives character-new-style-35 with styleText emptied, which tells the caller that no definition
// needs adding. Otherwise the word is stored and styleText receives the new definition.
std::wstring CNumbersStyleSheetHelepr::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word,
                                                                    std::wstring& styleText) {
    const nsPDFData::CharacterInfo info = nsPDFData::CharacterInfo::Of(word);
    // The key narrows the search and the full comparison decides, so two entries that happened to
    // share a key would still not be taken for each other.
    const auto known = m_characterPositions.First(nsCommon::KeyOf(info, nsCommon::CEqualityKey::EUse::Probe),
                                                  [&](size_t index) { return m_vecCharacterInfo[index] == info; });
    if (known) {
        styleText.clear();
        return L"character-new-style-" + std::to_wstring(int(*known) + kFirstCharacterStyle);
    }
    const int added = AddCharacterInfoToVec(word);
    const std::wstring name = L"character-new-style-" + std::to_wstring(added + kFirstCharacterStyle);
    styleText = GetCharacterStyleStr(word, name, CharacterStyleFlags{});
    return name;
}

// Shared by the character styles and by the paragraph style of number cells, so a change here
// alters both. The background is decided by the caller and also needs the word's own highlight
// flag.
std::wstring CNumbersStyleSheetHelepr::CharacterProperties(const nsPDFData::CTextWord& word,
                                                           const CharacterStyleFlags& flags,
                                                           bool withBackground) const {
    const nsPDFData::CFont& font = word.m_font;
    std::wstring properties = CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:bold", font.m_bBold ? L"1" : L"0", L"c") +
                     CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:italic", font.m_bItalic ? L"1" : L"0", L"c");
    // The flags act at two levels: noLineAttributes leaves both elements out, while noStrike and
    // noUnderline keep the element and write it as 0 even if the font has the line.
    if (!flags.noLineAttributes) {
        properties += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:strikethru", font.m_bStrike && !flags.noStrike ? L"1" : L"0",
                                                      L"c");
        properties += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:underline",
                                                      font.m_bUnderline && !flags.noUnderline ? L"1" : L"0", L"c");
    }
    // These four are written in their empty forms whatever the flags say, so no line colour or
    // width from the word reaches the style.
    properties += CreateStrikeColorStr(L"") + CreateStrikeWidthStr(L"") + CreateUnderLineColorStr(L"") +
         CreateUnderLineWidthStr(L"");
    // The font name comes from the PDF.
    properties += CreateFontName(EscapeXml(MeasuredFontName(font.m_strName)));
    // Sizes are written as whole numbers with the fraction cut off, so 11.9 becomes 11.
    properties += CreateFontSize(std::to_wstring(TruncToInt(font.m_fSize)), L"f");
    properties += CreateFontColor(kRgb, float(word.m_color.r), float(word.m_color.g), float(word.m_color.b),
                         float(word.m_color.a));
    // The highlight is scaled on all four channels, so 255, 255, 0 with alpha 255 becomes 1, 1, 0
    // with alpha 1. Without a highlight the property is left out altogether.
    if (withBackground && word.m_bHighlight) {
        const nsPDFData::CColor& highlight = word.m_highlightColor;
        properties += Wrap(L"sf:textBackground",
                  CreateColorStr(kRgb, Number(float(highlight.r) / kChannelScale), Number(float(highlight.g) / kChannelScale),
                                 Number(float(highlight.b) / kChannelScale), Number(float(highlight.a) / kChannelScale)));
    }
    return properties;
}

std::wstring CNumbersStyleSheetHelepr::GetCharacterStyleStr(const nsPDFData::CTextWord& word,
                                                            const std::wstring& ident,
                                                            const CharacterStyleFlags& flags) const {
    // Either flag suppresses the background, so noLineAttributes removes the highlight as well as
    // the strike and underline elements.
    const bool background = !flags.noLineAttributes && !flags.noBackground;
    // Unlike the paragraph styles, a character style names no parent-ident; its own property map
    // is what describes the text.
    return L"<sf:characterstyle" + m_xml.CreateAttriWStr(L"sfa:ID", ident) + L">" +
           CreatePropertyMapStr(CharacterProperties(word, flags, background)) + L"</sf:characterstyle>";
}

std::wstring CNumbersStyleSheetHelepr::GetCurLineStyleNameStr(float lineSpacing, std::wstring& styleText,
                                                               const std::vector<float>& tabStops,
                                                               int& tabSetCounter) {
    // The list is searched by spacing alone, which cannot tell two sets of tab stops apart. A line
    // with tab stops therefore skips the search and gets a style of its own.
    if (tabStops.empty()) {
        if (const auto index = m_lineSpacePositions.First(lineSpacing)) {
            styleText.clear();
            return L"paragraph-new-style-" + std::to_wstring(int(*index) + kFirstParagraphStyle);
        }
    }
    m_lineSpacePositions.Add(lineSpacing, m_vecLineSpace.size());
    // The entry is appended for lines with tab stops too, because the number in the name comes
    // from the list's length. Without it the next new style would take the same name.
    m_vecLineSpace.push_back(lineSpacing);
    const std::wstring name =
        L"paragraph-new-style-" + std::to_wstring(int(m_vecLineSpace.size()) - 1 + kFirstParagraphStyle);
    styleText = GetCurLineStyleStr(lineSpacing, name, tabStops, tabSetCounter);
    return name;
}

// The tab set counter belongs to the caller and moves on only when there are tab stops, so the
// caller must pass the same variable each time to keep the sf:tabs IDs distinct.
std::wstring CNumbersStyleSheetHelepr::GetCurLineStyleStr(float lineSpacing, const std::wstring& ident,
                                                           const std::vector<float>& tabStops, int& tabSetCounter) {
    std::wstring content = CreateLineSpacingStr(Number(lineSpacing), L"absolute");
    if (!tabStops.empty()) {
        std::wstring stops;
        // Positions are written in the order given, without sorting or removing duplicates, and
        // each stop is left-aligned.
        for (float position : tabStops)
            stops += m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:tabstop", L"sf:pos", Number(position),
                                                L"sf:align", L"left");
        const std::wstring set = L"<sf:tabs" +
                                 m_xml.CreateAttriWStr(L"sfa:ID", L"sf:tabs-" + std::to_wstring(tabSetCounter++)) +
                                 L">" + stops + L"</sf:tabs>";
        // The property sf:tabs holds a second sf:tabs element, and the inner one carries the ID
        // and the stops. The default tab distance is written only along with explicit stops.
        content += Wrap(L"sf:tabs", set) + Wrap(L"sf:defaultTabStops", CreateNumberStr(L"36", L"f"));
    }
    return L"<sf:paragraphstyle" +
           m_xml.CreateAttriWStr(L"sf:parent-ident", L"graphic-textbox-paragraph-style-default") +
           m_xml.CreateAttriWStr(L"sfa:ID", ident) + L">" + CreatePropertyMapStr(content) + L"</sf:paragraphstyle>";
}

// Empty lines have their own list and their own name prefix, so their numbers can start at 1
// without clashing with the styles of text lines.
std::wstring CNumbersStyleSheetHelepr::GetEmptyLineStyleNameStr(float lineSpacing, std::wstring& styleText) {
    if (const auto index = m_emptyLinePositions.First(lineSpacing)) {
        styleText.clear();
        return L"paragraph-empty-new-style-" + std::to_wstring(int(*index) + kFirstEmptyLineStyle);
    }
    // The size read here is the position of the entry pushed on the next line, so the two lines
    // must keep this order.
    m_emptyLinePositions.Add(lineSpacing, m_vecEmptyLineSpace.size());
    m_vecEmptyLineSpace.push_back(lineSpacing);
    // After the push the size is the position plus one, which matches the reuse branch only while
    // kFirstEmptyLineStyle is 1. The first entry is named with 1 on both paths; changing the
    // constant means changing this line too.
    const std::wstring name = L"paragraph-empty-new-style-" + std::to_wstring(int(m_vecEmptyLineSpace.size()));
    styleText = GetEmptyLineStyleStr(lineSpacing, name);
    return name;
}

// Puts character properties into a paragraph style, since a number cell refers to its text look
// through a paragraph style. The id passed here has to be the one GetTableCellStyle receives as
// numberParagraphStyleId.
std::wstring CNumbersStyleSheetHelepr::GetTxtFormatToNumStyleStr(const nsPDFData::CTextWord& word,
                                                                  const std::wstring& id,
                                                                  bool keepTextAttributes) const {
    // When attributes are not kept, the plain copy supplies a size of 10, black text and no
    // highlight, but the font name still comes from the word.
    const nsPDFData::CTextWord used = keepTextAttributes ? word : PlainWord(word);
    return L"<sf:paragraphstyle" +
           m_xml.CreateAttriWStr(L"sf:parent-ident", L"graphic-textbox-paragraph-style-default") +
           m_xml.CreateAttriWStr(L"sfa:ID", id) + L">" +
           CreatePropertyMapStr(CharacterProperties(used, CharacterStyleFlags{}, true)) + L"</sf:paragraphstyle>";
}

// A plain cell gets a fill and a layout; a number cell also gets a number format and a reference
// to its paragraph style. The cell's ID comes from the caller, and nothing here checks whether it
// was used before.
std::wstring CNumbersStyleSheetHelepr::GetTableCellStyle(const CellStyleInput& cell) const {
    std::wstring fill;
    // The comparison is strict, so a cell at exactly 250 on one channel keeps its fill, while 251
    // on all three loses it. Shapes differ here, as they drop a fill at 250 already.
    const bool white = cell.red > kWhiteCellFill && cell.green > kWhiteCellFill && cell.blue > kWhiteCellFill;
    if (!white && cell.hasFill)
        fill = CreateFillColorStr(kRgb, Number(cell.red / kChannelScale), Number(cell.green / kChannelScale),
                                  Number(cell.blue / kChannelScale), Number(cell.alpha / kChannelScale));
    else
        fill = Wrap(L"sf:fill", CreateNullStr());
    // The layout is a reference by ID, so the style sheet that receives this cell style must
    // contain sf:layoutstyle-4.
    const std::wstring layout =
        Wrap(L"sf:SFTCellStylePropertyLayoutStyle",
             m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:layoutstyle-ref", L"sfa:IDREF", L"sf:layoutstyle-4"));
    std::wstring properties = fill;
    if (cell.isNumber) {
        // Twelve names pair by position with the twelve values that follow. The format is the same
        // for all number cells apart from the ID, where table 2 and cell 5 give
        // sf:number-format-2-5.
        const std::wstring attrs[] = {L"sf:custom",
                                      L"sf:format-currency-code",
                                      L"sf:format-decimal-places",
                                      L"sf:format-fraction-accuracy",
                                      L"sf:format-name",
                                      L"sf:format-negative-style",
                                      L"sf:format-show-thousands-separator",
                                      L"sf:format-string",
                                      L"sf:format-type",
                                      L"sf:format-use-accounting-style",
                                      L"sf:last-digit-index",
                                      L"sfa:ID"};
        const std::wstring values[] = {
            L"true", L"USD",     L"0",     L"-3", L"Custom Format", L"0", L"true", L"#,###.##", L"0", L"false", L"3",
            L"sf:number-format-" + std::to_wstring(cell.tableNumber) + L"-" + std::to_wstring(cell.cellIndex)};
        properties += Wrap(L"sf:SFTCellStylePropertyNumberFormat",
                           m_xml.GetNodeWithAttriWStr(NodeForm::Empty, int(std::size(attrs)), L"sf:number-format",
                                                      attrs, values));
        // The layout goes between the number format and the paragraph style, which is why it is
        // added in both branches and not once after them.
        properties += layout;
        properties += Wrap(L"sf:SFTCellStylePropertyParagraphStyle",
                           m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:paragraphstyle-ref", L"sfa:IDREF",
                                                      cell.numberParagraphStyleId));
    } else {
        properties += layout;
    }
    return L"<sf:cell-style" + m_xml.CreateAttriWStr(L"sf:parent-ident", L"tabular-default-body-cell-style-id") +
           m_xml.CreateAttriWStr(L"sfa:ID", cell.id) + L">" + CreatePropertyMapStr(properties) + L"</sf:cell-style>";
}

// Builds the vector style of one border line. Not const, because the stroke and its pattern take
// new IDs from the counters on each call, even for borders that look alike.
std::wstring CNumbersStyleSheetHelepr::GetTableBorderStyle(const BorderStyleInput& border) {
    std::wstring stroke =
        CreateStrokeStr(L"4", Number(border.width), border.dashKind == kRoundCapDashKind ? L"round" : L"butt", L"miter");
    std::wstring color;
    // The level is fixed at 0, which is black in this colour type; just the alpha varies.
    auto white = [&](const std::wstring& alpha) {
        return m_xml.GetNode(NodeForm::Empty, L"sf:color",
                             m_xml.CreateAttriWStr(L"xsi:type", kWhite) + m_xml.CreateAttriWStr(L"sfa:w", L"0") +
                                 m_xml.CreateAttriWStr(L" sfa:a", alpha));
    };
    // There are three cases. A light border such as 200, 200, 200 turns opaque black, so it stays
    // visible. Another colour is scaled, and 51, 102, 153 becomes 0.2, 0.4, 0.6. Pure black falls
    // to the last case and keeps its own alpha.
    if (border.red >= kLightBorder && border.green >= kLightBorder && border.blue >= kLightBorder)
        color = white(L"1");
    else if (border.red != 0.0f || border.green != 0.0f || border.blue != 0.0f)
        color = CreateColorStr(kRgb, Number(border.red / kChannelScale), Number(border.green / kChannelScale),
                               Number(border.blue / kChannelScale), Number(border.alpha / kChannelScale));
    else
        color = white(Number(border.alpha / kChannelScale));
    auto element = [&](const wchar_t* val) {
        return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:element", L"sf:val", val);
    };
    std::wstring pattern;
    // The dashes match those of shapes. Alpha matters only in the last case, where 0 gives an
    // empty pattern and anything else a solid one.
    if (border.dashKind == kLongDashKind)
        pattern = CreatePatternStr(L"0", L"pattern", element(L"2") + element(L"2"));
    else if (border.dashKind == kRoundCapDashKind)
        pattern = CreatePatternStr(L"0", L"pattern", element(kDot) + element(L"2"));
    else
        pattern = CreatePatternStr(L"0", border.alpha != 0.0f ? L"solid" : L"empty");
    m_xml.CombineWStr(stroke, color + pattern, L"</");
    return L"<sf:vector-style" +
           m_xml.CreateAttriWStr(L"sf:parent-ident", L"tabular-default-border-vector-style-id") +
           m_xml.CreateAttriWStr(L"sfa:ID", border.id) + L">" +
           CreatePropertyMapStr(Wrap(L"sf:SFTStrokeProperty", stroke)) + L"</sf:vector-style>";
}

// Returns two styles in one text: the layout style for the table name, then the table style that
// refers to it. The IDs are fixed, so the text belongs in a document once, and the cell and vector
// styles it refers to must be present under the numbers used here.
std::wstring CNumbersStyleSheetHelepr::GetXmlTableStyleStr() const {
    // The table-name paragraph style of the built-in style sheet.
    const std::wstring tableNameParagraph =
        m_xml.GetNodeWithAttriWStr(NodeForm::Empty, L"sf:paragraphstyle-ref", L"sfa:IDREF", L"sf:paragraphstyle-36");
    auto ref = [&](const wchar_t* element, const std::wstring& id) {
        return m_xml.GetNodeWithAttriWStr(NodeForm::Empty, element, L"sfa:IDREF", id);
    };
    auto number = [&](const wchar_t* value) { return CreateNumberStr(value, L"i"); };
    // The ID sf:layoutstyle-new-23 is spelled out again in the table style's layout reference, and
    // the two must stay equal.
    const std::wstring layout = L"<sf:layoutstyle" + m_xml.CreateAttriWStr(L"sfa:ID", L"sf:layoutstyle-new-23") +
                                m_xml.CreateAttriWStr(L"sf:parent-ident", L"tabular-default-table-name-layout-style-id") +
                                L">" + CreatePropertyMapStr(Wrap(L"sf:layoutParagraphStyle", tableNameParagraph)) +
                                L"</sf:layoutstyle>";
    // Built here and not with CreateExternalTextWrapStr, because this element needs an ID, which
    // that method does not write. Names and values again pair by position.
    const std::wstring wrapAttrs[] = {L"sfa:ID",         L"sf:wrap-style",     L"sf:floating-wrap-enabled",
                                      L"sf:inline-wrap-enabled", L"sf:direction", L"sf:attachment-wrap-type",
                                      L"sf:floating-wrap-type",  L"sf:margin",    L"sf:alpha-threshold"};
    const std::wstring wrapValues[] = {L"sf:external-text-wrap-6", L"tight",   L"true", L"false", L"both",
                                       L"aligned",                 L"neither", L"12",   L"0.5"};
    std::wstring properties = Wrap(L"sf:externalTextWrap",
                          m_xml.GetNodeWithAttriWStr(NodeForm::Empty, int(std::size(wrapAttrs)),
                                                     L"sf:external-text-wrap", wrapAttrs, wrapValues));
    properties += Wrap(L"sf:SFTTableBandedRowsProperty", number(L"0"));
    // The style numbers do not follow the order of the properties: body is 2, header row 0, header
    // column 3 and footer row 1.
    properties += Wrap(L"sf:SFTDefaultBodyCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-2"));
    properties += Wrap(L"sf:SFTDefaultHeaderRowCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-0"));
    properties += Wrap(L"sf:SFTDefaultHeaderColumnCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-3"));
    properties += Wrap(L"sf:SFTDefaultFooterRowCellStyleProperty", ref(L"sf:cell-style-ref", L"sf:cell-style-1"));
    // Level 0 refers to cell style 4 and level 4 to cell style 8, right after the four styles used
    // above.
    for (int level = 0; level < kGroupingLevels; ++level)
        properties += Wrap(L"sf:SFTDefaultGroupingRow" + std::to_wstring(level) + L"CellStyleProperty",
                  ref(L"sf:cell-style-ref", L"sf:cell-style-" + std::to_wstring(kFirstGroupingCellStyle + level)));
    // The pairs use each vector style from 0 to 7 once, and the grouping levels go on from 8. A
    // number changed here has to match the style it is meant to name.
    const std::pair<const wchar_t*, int> vectors[] = {
        {L"sf:SFTDefaultHeaderBorderVectorStyleProperty", 1}, {L"sf:SFTDefaultHeaderBodyVectorStyleProperty", 2},
        {L"sf:SFTDefaultHeaderSeparatorVectorStyleProperty", 3}, {L"sf:SFTDefaultFooterBorderVectorStyleProperty", 0},
        {L"sf:SFTDefaultFooterSeparatorVectorStyleProperty", 4}, {L"sf:SFTDefaultFooterBodyVectorStyleProperty", 5},
        {L"sf:SFTDefaultBodyVectorStyleProperty", 6},          {L"sf:SFTDefaultBorderVectorStyleProperty", 7}};
    for (const auto& vector : vectors)
        properties += Wrap(vector.first, ref(L"sf:vector-style-ref", L"sf:vector-style-" + std::to_wstring(vector.second)));
    // The five levels take vector styles 8 to 12.
    for (int level = 0; level < kGroupingLevels; ++level)
        properties += Wrap(L"sf:SFTDefaultGroupingLevel" + std::to_wstring(level) + L"VectorStyleProperty",
                  ref(L"sf:vector-style-ref", L"sf:vector-style-" + std::to_wstring(kFirstGroupingVectorStyle + level)));
    // Header rows and columns are set to repeat, while banded rows above and automatic resizing
    // below are switched off with 0.
    properties += Wrap(L"sf:SFTHeaderRowRepeatsProperty", number(L"1"));
    properties += Wrap(L"sf:SFTHeaderColumnRepeatsProperty", number(L"1"));
    properties += Wrap(L"sf:SFTTableNameStylePropertyLayoutStyle", ref(L"sf:layoutstyle-ref", L"sf:layoutstyle-new-23"));
    properties += Wrap(L"sf:SFTTableNameStylePropertyParagraphStyle", tableNameParagraph);
    properties += Wrap(L"sf:SFTAutoResizeProperty", number(L"0"));
    // The layout style is placed ahead of the table style, so its definition comes before the
    // reference to it.
    return layout + L"<sf:tabular-style" + m_xml.CreateAttriWStr(L"sfa:ID", L"sf:tabular-style-new-1") +
           m_xml.CreateAttriWStr(L"sf:parent-ident", L"tabular-default-style-id") + L">" + CreatePropertyMapStr(properties) +
           L"</sf:tabular-style>";
}

}  // namespace nsNumbersWriter
