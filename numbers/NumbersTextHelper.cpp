/*
 * Builds the XML of shapes, text boxes and text runs as strings, and measures words to decide
 * which blanks or tab stand for the gap between them. A word passes through GetWordSpacesStr,
 * which turns the gap into characters, and GetWordSpansStr, which escapes the text and puts both
 * into spans; paragraph, text storage, sf:text and shape elements can then be nested around them.
 * Measuring rests on the width callback given at construction. Content handed to the wrappers goes
 * in as it stands, so it must already be valid markup.
 */
#include "numbers/NumbersTextHelper.h"

#include "Common/IWorkXml.h"
#include "Common/StringHelper.h"

namespace nsNumbersWriter {

namespace {
// `content` between `head` and `tail`, in the content's own buffer.
std::wstring Between(const std::wstring& head, std::wstring content, const std::wstring& tail) {
    // With the final length reserved first, the insert and the append need no further allocation.
    content.reserve(head.size() + content.size() + tail.size());
    content.insert(0, head);
    content += tail;
    return content;
}
}  // namespace

std::wstring CNumbersTextHelper::GetTextBoxOutline(float width, float height) const {
    const std::wstring across = ConvertValueToWStrByWStream(width);
    const std::wstring down = ConvertValueToWStrByWStream(height);
    // A box 100 wide and 20 high gives M 0 20 L 100 20 L 100 0 L 0 0 Z M 0 20: along the bottom,
    // up the right side, back along the top, closed, then a move to the start again.
    return L"M 0 " + down + L" L " + across + L" " + down + L" L " + across + L" 0" + L" L 0 0 Z M 0 " + down;
}

// Both kinds share one element. A text box takes its outline from pathWidth and pathHeight, its
// style is fixed and its path and styleId are ignored; a graphic uses its own path and styleId,
// and its content is dropped. shapeNumber goes into the ids of the shape and its path, so it must
// be unique in the document; geometryNumber comes from a separate count.
std::wstring CNumbersTextHelper::GetTextBoxElements(ShapeElementInput shape) const {
    const bool textBox = shape.kind == ShapeKind::TextBox;
    const std::wstring shapeNum = std::to_wstring(shape.shapeNumber);

    std::wstring geometryAttrs = CreateAttriWStr(L"sfa:ID", L"sf:geometry-" + std::to_wstring(shape.geometryNumber));
    if (textBox && shape.angle > 0.0f) geometryAttrs += CreateAttriWStr(L"sf:angle", ConvertValueToWStrByWStream(shape.angle));
    // The natural size is the box truncated to whole points.
    std::wstring geometry = GetNode(NodeForm::Open, L"sf:geometry", geometryAttrs);
    // A box of 120.7 by 35.2 gets a natural size of 120 by 35, while sf:size keeps the fractions.
    CombineWStr(geometry,
                GetNodeWithAttriWStr(NodeForm::Empty, L"sf:naturalSize", L"sfa:w",
                                     std::to_wstring(TruncToInt(shape.width)), L"sfa:h",
                                     std::to_wstring(TruncToInt(shape.height))) +
                    GetNodeWithAttriWStr(NodeForm::Empty, L"sf:size", L"sfa:w", ConvertValueToWStrByWStream(shape.width),
                                         L"sfa:h", ConvertValueToWStrByWStream(shape.height)) +
                    GetNodeWithAttriWStr(NodeForm::Empty, L"sf:position", L"sfa:x", ConvertValueToWStrByWStream(shape.x),
                                         L"sfa:y", ConvertValueToWStrByWStream(shape.y)),
                L"</");

    std::wstring style = GetNodeWithContentWStr(
        L"sf:style", GetNodeWithAttriWStr(NodeForm::Empty, L"sf:graphic-style-ref", L"sfa:IDREF",
                                          textBox ? std::wstring(L"textbox-style-1") : shape.styleId));

    const std::wstring outline = textBox ? GetTextBoxOutline(shape.pathWidth, shape.pathHeight) : shape.path;
    std::wstring path = GetNodeWithContentWStr(
        L"sf:path",
        L"<sf:bezier-path" + CreateAttriWStr(L"sfa:ID", L"sf:bezier-path-" + shapeNum) + L">" +
            GetNodeWithAttriWStr(NodeForm::Empty, L"sf:bezier", L"sfa:ID", L"bezier-" + shapeNum, L"sfa:path",
                                 outline) +
            L"</sf:bezier-path>");

    std::wstring attrs;
    if (textBox) attrs = CreateAttriWStr(L"can-autosize-h", L"true") + CreateAttriWStr(L"can-autosize-v", L"true");
    attrs += CreateAttriWStr(L"sfa:sfclass", L"shape") + CreateAttriWStr(L"sfa:ID", L"sf:shape-" + shapeNum);
    // The shape is this call's own copy, so its content can be moved out; nothing reads it
    // afterwards.
    return Between(L"<sf:shape" + attrs + L">" + geometry + style + path,
                   textBox ? std::move(shape.content) : std::wstring(), L"</sf:shape>");
}

// The layout style is only referred to by its id here; its definition has to reach the stylesheet
// separately.
std::wstring CNumbersTextHelper::GetTextBoxLayoutElements(std::wstring content, const std::wstring& layoutStyleId,
                                                          int number) const {
    return Between(L"<sf:text" + CreateAttriWStr(L"sfa:ID", L"sf:text-" + std::to_wstring(number)) +
                       CreateAttriWStr(L"sf:layoutstyle", layoutStyleId) + L">",
                   std::move(content), L"</sf:text>");
}

}  // namespace nsNumbersWriter

namespace nsNumbersWriter {

namespace {

constexpr int kMailLink = 2;
// Fonts that are measured upright whatever the word says: their bold or
// italic faces are not separate fonts, and asking for one fails.
const wchar_t* const kUprightMeasuredFonts[] = {
    L"ChalkboardSE-Regular", L"ChalkboardSE-Light", L"ChalkboardSE-Bold", L"Marion-Bold",     L"Marion-Italic",
    L"Marion-Regular",       L"Noteworthy-Bold",    L"Noteworthy-Light",  L"Tahoma",          L"AppleColorEmoji",
    L"ArialRoundedMTBold",   L"STHeitiSC-Light",    L"AppleSymbols"};
// Symbol fonts: a tab in front of their words would move the symbol.
const wchar_t* const kSymbolFonts[] = {L"Webdings", L"Wingdings2", L"Wingdings3", L"Wingdings-Regular"};

// Gaps of up to this many blanks are written as blanks, wider ones as a tab.
constexpr float kOneBlankLimit = 2.0f;
constexpr float kTwoBlankLimit = 4.0f;

// The array is taken by reference so that its length N is deduced, and the lists above need
// neither a count nor an end mark. Names must match exactly, case included.
template <size_t N>
bool OneOf(const std::wstring& name, const wchar_t* const (&names)[N]) {
    for (const wchar_t* listed : names)
        if (name == listed) return true;
    return false;
}

}  // namespace

std::wstring MeasuredFontName(const std::wstring& name) {
    if (name == L"Times New Roman") return L"TimesNewRomanPSMT";
    if (name == L"Arial Unicode MS") return L"ArialUnicodeMS";
    return name;
}

bool CNumbersTextHelper::GetFontWidthFunc(const std::wstring& text, const std::wstring& fontName, float size,
                                          bool bold, bool italic, float& width, float& height) const {
    // Cleared before anything else, so that without a callback a caller that ignores the result,
    // as GetOneSpaceWidth does, reads 0 and not a stale width.
    width = 0.0f;
    height = 0.0f;
    if (!m_pfnGetWidth) return false;
    return m_pfnGetWidth(text, fontName, size, bold, italic, width, height);
}

bool CNumbersTextHelper::GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height,
                                          MeasureText what) const {
    const std::wstring text = what == MeasureText::OneBlank ? std::wstring(L" ") : word.m_strText;
    const std::wstring font = MeasuredFontName(word.m_font.m_strName);
    // The list is searched with the mapped name, the one the callback also gets, so its entries
    // have to be spelled as MeasuredFontName returns them.
    const bool upright = OneOf(font, kUprightMeasuredFonts);
    return GetFontWidthFunc(text, font, word.m_font.m_fSize, upright ? false : word.m_font.m_bBold,
                            upright ? false : word.m_font.m_bItalic, width, height);
}

// A failed measure shows up as a width of 0. For a gap of 0 or more GetSpaceStr then writes a tab,
// and GetSpaceNoUseTabStr writes nothing.
float CNumbersTextHelper::GetOneSpaceWidth(const nsPDFData::CTextWord& word) const {
    float width = 0.0f, height = 0.0f;
    GetWordWidAndHei(word, width, height, MeasureText::OneBlank);
    return width;
}

// With a blank 3 wide the limits lie at 6 and 12: a gap of 5 becomes one blank and is set to 3, a
// gap of 8 becomes two blanks and is set to 6, and a gap of 12 or more becomes a tab and keeps its
// value.
std::wstring CNumbersTextHelper::GetSpaceStr(float tabPosition, float& gap, float spaceWidth,
                                             std::vector<float>& tabStops) const {
    // The test is negated because every comparison with a not-a-number is false: a plain gap < 0
    // would let it through to the tab.
    if (!(gap >= 0.0f)) {  // also not a number
        gap = 0.0f;
        return {};
    }
    // A gap of 0 also lands here, so words that touch still get one blank between them.
    if (gap < kOneBlankLimit * spaceWidth) {
        gap = spaceWidth;
        return L" ";
    }
    if (gap < kTwoBlankLimit * spaceWidth) {
        gap = kOneBlankLimit * spaceWidth;
        return L"  ";
    }
    // One stop is added for each tab written, in the order of the words; equal positions are not
    // merged here.
    tabStops.push_back(tabPosition);
    return L"<sf:tab />";
}

// A gap of four blanks or more is filled with as many whole blanks as fit, and the remainder goes
// through this method again, which adds another. With a blank 2 wide, a gap of 11 gives 5 blanks,
// the remaining 1 gives one more, and the gap becomes 12.
std::wstring CNumbersTextHelper::GetSpaceNoUseTabStr(float& gap, float spaceWidth) const {
    // A width of 0 must stop here, since the division below would have no usable result. The gap
    // keeps its value, even a negative one, whereas GetSpaceStr sets that to 0.
    if (!(spaceWidth > 0.0f) || !(gap >= 0.0f)) return {};
    if (gap < kOneBlankLimit * spaceWidth) {
        gap = spaceWidth;
        return L" ";
    }
    if (gap < kTwoBlankLimit * spaceWidth) {
        gap = kOneBlankLimit * spaceWidth;
        return L"  ";
    }
    const long blanks = static_cast<long>(gap / spaceWidth);
    // The rest is about one blank at most, so the nested call ends in one of the short branches
    // above.
    float rest = gap - float(blanks) * spaceWidth;
    std::wstring text(size_t(blanks), L' ');
    text += GetSpaceNoUseTabStr(rest, spaceWidth);
    gap = float(blanks) * spaceWidth + rest;
    return text;
}

std::wstring CNumbersTextHelper::GetTextWordsStr(const nsPDFData::CTextWord& word,
                                                 const nsPDFData::CTextWord& previous, const WordStyleNames& styles,
                                                 float& gap, std::vector<float>& tabStops, float tabEdge) const {
    return GetWordSpansStr(word, GetWordSpacesStr(word, previous, gap, tabStops, tabEdge), styles);
}

std::wstring CNumbersTextHelper::GetWordSpacesStr(const nsPDFData::CTextWord& word,
                                                  const nsPDFData::CTextWord& previous, float& gap,
                                                  std::vector<float>& tabStops, float tabEdge) const {
    // The blank's width comes from the word before the gap, but the font of the word after it
    // decides whether a tab is allowed.
    const float spaceWidth = GetOneSpaceWidth(previous);
    // Tab stops count from tabEdge and not from the page's side: a word at 150 with an edge of 72
    // gets its stop at 78.
    const float tabPosition = word.m_layout.pos.x - tabEdge;
    return OneOf(word.m_font.m_strName, kSymbolFonts) ? GetSpaceNoUseTabStr(gap, spaceWidth)
                                                      : GetSpaceStr(tabPosition, gap, spaceWidth, tabStops);
}

// In the strings built above, a character other than a blank can only come from the sf:tab
// element. An empty string gives false.
bool CNumbersTextHelper::SpacesNeedTheirOwnSpan(const std::wstring& spaces) {
    return spaces.find_first_not_of(L' ') != std::wstring::npos;
}

std::wstring CNumbersTextHelper::GetWordSpansStr(const nsPDFData::CTextWord& word, const std::wstring& spaces,
                                                 const WordStyleNames& styles) const {
    // Only the word's text is escaped. The spaces may hold the sf:tab tag, which would show up as
    // text if it were escaped too.
    const std::wstring text = EscapeXml(word.m_strText);
    // Readers drop a span that holds nothing but blanks, and the words then
    // run together; blanks therefore go into the word's own span. Only a tab
    // keeps the space style's span: an empty one would draw nothing.
    if (styles.space.empty() || !SpacesNeedTheirOwnSpan(spaces)) return GetTextSpanElement(styles.character, spaces + text);
    return GetTextSpanElement(styles.space, spaces) + GetTextSpanElement(styles.character, text);
}

std::wstring CNumbersTextHelper::GetTextSpanElement(const std::wstring& style, const std::wstring& content) const {
    return L"<sf:span" + CreateAttriWStr(L"sf:style", style) + L">" + content + L"</sf:span>";
}

std::wstring CNumbersTextHelper::GetParagraphElement(const std::wstring& style, const std::wstring& content) const {
    return L"<sf:p" + CreateAttriWStr(L"sf:style", style) + L">" + content + L"</sf:p>";
}

std::wstring CNumbersTextHelper::GetBrElements() const { return CreateSubNodeWStr(L"sf:br"); }

std::wstring CNumbersTextHelper::GetHyperLineElements(int linkKind, const std::wstring& target,
                                                      const std::wstring& content) const {
    // The target comes from the PDF: escaped with its quotes, so that it
    // cannot end the attribute.
    std::wstring href = EscapeXml(target);
    // The mail form is built from the escaped target, so the escaping has to stay ahead of this
    // step.
    if (linkKind == kMailLink) href = nsIWork::MailLinkHref(href);
    return L"<sf:link" + CreateAttriWStr(L"href", href) + L">" + content + L"</sf:link>";
}

// SFSStylesheet-2 is the id CNumbersWriter::WritePagesFile gives to the stylesheet element, so the
// two have to change together.
std::wstring CNumbersTextHelper::GetTextStorageElement(std::wstring content, int number) const {
    return Between(L"<sf:text-storage" + CreateAttriWStr(L"sf:kind", L"textbox") +
                       CreateAttriWStr(L"sfa:ID", L"sf:text-storage-" + std::to_wstring(number)) + L">" +
                       GetNodeWithAttriWStr(NodeForm::Empty, L"sf:stylesheet-ref", L"sfa:IDREF", L"SFSStylesheet-2") +
                       L"<sf:text-body>",
                   std::move(content), L"</sf:text-body></sf:text-storage>");
}

}  // namespace nsNumbersWriter
