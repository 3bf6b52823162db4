#include "pagesold/TextHelper.h"

#include <array>
#include <cmath>

#include "Common/IWorkXml.h"
#include "Common/StringHelper.h"
#include "pagesold/StyleSheetHelper.h"

namespace nsPagesWriterOld {

namespace {

// A gap under two blanks' width reads as one blank, under four as two;
// anything wider is a tab to the word's position.
constexpr float kOneBlankLimit = 2.0f;
constexpr float kTwoBlankLimit = 4.0f;
constexpr int kMailLink = 2;

std::wstring Num(double value) { return CXmlHelper::ConvertValueToWStrByWStream(float(value)); }
std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }

// Fonts Pages has only in one face: asking for bold or italic of them fails.
bool SingleFaceFont(const std::wstring& name) {
    static const std::array<const wchar_t*, 13> kNames = {
        L"ChalkboardSE-Regular", L"ChalkboardSE-Light", L"ChalkboardSE-Bold", L"Marion-Bold",
        L"Marion-Italic",        L"Marion-Regular",     L"Noteworthy-Bold",   L"Noteworthy-Light",
        L"Tahoma",               L"AppleColorEmoji",    L"ArialRoundedMTBold", L"STHeitiSC-Light",
        L"AppleSymbols"};
    for (const wchar_t* known : kNames)
        if (name == known) return true;
    return false;
}

// Symbol fonts: their blanks are ordinary blanks, but a tab would be set in
// the symbol font's own metrics, so their gaps are always blanks.
bool SymbolFont(const std::wstring& name) {
    return name == L"Webdings" || name == L"Wingdings2" || name == L"Wingdings3" || name == L"Wingdings-Regular";
}

}  // namespace

bool CPaegsTextHelperOld::GetFontWidthFunc(const std::wstring& text, const std::wstring& font, float size, bool bold,
                                           bool italic, float& width, float& height) const {
    width = 0.0f;
    height = 0.0f;
    if (!m_pfnGetStringWidth) return false;
    return m_pfnGetStringWidth(text, font, size, bold, italic, width, height);
}

bool CPaegsTextHelperOld::GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height,
                                           bool blank) const {
    const std::wstring font = PagesFontName(word.m_font.m_strName);
    const bool plainFace = SingleFaceFont(font);
    const bool measured = GetFontWidthFunc(blank ? L" " : word.m_strText, font, word.m_font.m_fSize,
                                           plainFace ? false : word.m_font.m_bBold,
                                           plainFace ? false : word.m_font.m_bItalic, width, height);
    if (!measured || !std::isfinite(width) || !std::isfinite(height)) {
        width = 0.0f;
        height = 0.0f;
    }
    return measured;
}

float CPaegsTextHelperOld::GetOneSpaceWidth(const nsPDFData::CTextWord& word) const {
    float width = 0.0f;
    float height = 0.0f;
    GetWordWidAndHei(word, width, height, true);
    return width;
}

std::wstring CPaegsTextHelperOld::GetSpaceStr(WordGap& gap, float blankWidth) const {
    if (!(gap.gap > 0.0f)) {
        gap.gap = 0.0f;
        return L"";
    }
    if (gap.gap < kOneBlankLimit * blankWidth) {
        gap.gap = blankWidth;
        return L" ";
    }
    if (gap.gap < kTwoBlankLimit * blankWidth) {
        gap.gap = kOneBlankLimit * blankWidth;
        return L"  ";
    }
    if (gap.tabStops) gap.tabStops->push_back(gap.tabPosition);
    return L"<sf:tab />";
}

std::wstring CPaegsTextHelperOld::GetSpaceNoUseTabStr(float& gap, float blankWidth) const {
    if (!(blankWidth > 0.0f) || !(gap > 0.0f)) return L"";
    if (gap < kOneBlankLimit * blankWidth) {
        gap = blankWidth;
        return L" ";
    }
    if (gap < kTwoBlankLimit * blankWidth) {
        gap = kOneBlankLimit * blankWidth;
        return L"  ";
    }
    const long count = long(gap / blankWidth);
    std::wstring text(size_t(count), L' ');
    float covered = float(count) * blankWidth;
    if (gap - covered > 0.0f) {
        text += L' ';
        covered += blankWidth;
    }
    gap = covered;
    return text;
}

std::wstring CPaegsTextHelperOld::GetTextWordsStr(const nsPDFData::CTextWord& word,
                                                  const nsPDFData::CTextWord& previous, const std::wstring& wordStyle,
                                                  const std::wstring& spaceStyle, float& gap,
                                                  std::vector<float>& tabStops, const WordPlacement& placement) const {
    return GetWordSpansStr(word, GetWordGapStr(word, previous, gap, tabStops, placement), wordStyle, spaceStyle);
}

bool CPaegsTextHelperOld::GapNeedsItsOwnSpan(const std::wstring& gapText) {
    return !gapText.empty() && gapText.front() != L' ';
}

std::wstring CPaegsTextHelperOld::GetWordGapStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                                float& gap, std::vector<float>& tabStops,
                                                const WordPlacement& placement) const {
    const float blankWidth = GetOneSpaceWidth(previous);
    WordGap wordGap;
    wordGap.gap = gap;
    wordGap.tabPosition = placement.relativeTabs ? word.m_layout.pos.x - placement.lineOriginX : word.m_layout.pos.x;
    wordGap.tabStops = &tabStops;
    std::wstring gapText;
    if (SymbolFont(word.m_font.m_strName)) {
        gapText = GetSpaceNoUseTabStr(wordGap.gap, blankWidth);
    } else {
        gapText = GetSpaceStr(wordGap, blankWidth);
    }
    gap = wordGap.gap;
    return gapText;
}

std::wstring CPaegsTextHelperOld::GetWordSpansStr(const nsPDFData::CTextWord& word, const std::wstring& gapText,
                                                  const std::wstring& wordStyle, const std::wstring& spaceStyle) const {
    const std::wstring text = EscapeXml(word.m_strText);
    // The readers' XML parser drops text nodes made of blanks only, which
    // glues the word to the one before: blanks go into the word's own span,
    // and the space style's span carries the tab alone. An empty span of the
    // space style would draw nothing.
    if (spaceStyle.empty() || !GapNeedsItsOwnSpan(gapText)) return GetTextSpanElement(wordStyle, gapText + text);
    return GetTextSpanElement(spaceStyle, gapText) + GetTextSpanElement(wordStyle, text);
}

std::wstring CPaegsTextHelperOld::GetTextSpanElement(const std::wstring& style, const std::wstring& content) const {
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:span", L"sf:style", style);
    CombineWStr(node, content, L"</");
    return node;
}

std::wstring CPaegsTextHelperOld::GetParagraphElement(const std::wstring& style, const std::wstring& content) const {
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:p", L"sf:style", style);
    // The content holds elements of its own: insert before the paragraph's end tag.
    node.insert(node.size() - std::wstring(L"</sf:p>").size(), content);
    return node;
}

std::wstring CPaegsTextHelperOld::GetHyperLineElements(int linkType, const std::wstring& target,
                                                       const std::wstring& content) const {
    std::wstring href = EscapeXml(target);
    if (linkType == kMailLink) href = nsIWork::MailLinkHref(href);
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:link", L"href", href);
    node.insert(node.size() - std::wstring(L"</sf:link>").size(), content);
    return node;
}

std::wstring CPaegsTextHelperOld::GetTextStorageElement(const std::wstring& content, StorageKind kind) const {
    std::wstring body = GetNodeWithContentWStr(L"sf:text-body", L"");
    body.insert(body.size() - std::wstring(L"</sf:text-body>").size(), content);
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:text-storage", L"sf:kind",
                                             kind == StorageKind::TextBox ? L"textbox" : L"body");
    node.insert(node.size() - std::wstring(L"</sf:text-storage>").size(),
                GetNodeWithAttriWStr(NodeForm::Closed, L"sf:stylesheet-ref", L"sfa:IDREF", L"SFSStylesheet-2") + body);
    return node;
}

std::wstring CPaegsTextHelperOld::GetTextStoragePageStartElements(const std::wstring& content, int pageIndex) const {
    std::wstring layout = GetNodeWithAttriWStr(NodeForm::Open, L"sf:layout", L"sf:style", L"layout-style-20");
    layout.insert(layout.size() - std::wstring(L"</sf:layout>").size(), content);
    std::wstring section = GetNodeWithAttriWStr(NodeForm::Open, L"sf:section", L"sf:name", L"Blank", L"sf:style",
                                                L"section-style-0");
    CombineWStr(section, layout, L"</");
    return GetNodeWithAttriWStr(NodeForm::Closed, L"sf:page-start", L"sf:page-index", Int(pageIndex)) + section;
}

std::wstring CPaegsTextHelperOld::GetTextBoxLayoutElements(const std::wstring& content,
                                                           const std::wstring& layoutStyle) const {
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:text", L"sf:layoutstyle", layoutStyle);
    node.insert(node.size() - std::wstring(L"</sf:text>").size(), content);
    return node;
}

std::wstring CPaegsTextHelperOld::GetTextBoxElements(const ShapeElement& shape) const {
    std::vector<XmlAttribute> geometryAttributes;
    if (shape.angle > 0.0f && !shape.givenPath) geometryAttributes.push_back({L"sf:angle", Num(shape.angle)});
    std::wstring geometry = GetNodeWithAttriWStr(NodeForm::Open, L"sf:geometry", geometryAttributes);
    CombineWStr(geometry,
                GetNodeWithAttriWStr(NodeForm::Closed, L"sf:naturalSize", L"sfa:w", Int(TruncToInt(shape.width)), L"sfa:h",
                                     Int(TruncToInt(shape.height))) +
                    GetNodeWithAttriWStr(NodeForm::Closed, L"sf:size", L"sfa:w", Num(shape.width), L"sfa:h",
                                         Num(shape.height)) +
                    GetNodeWithAttriWStr(NodeForm::Closed, L"sf:position", L"sfa:x", Num(shape.x), L"sfa:y",
                                         Num(shape.y)),
                L"</");
    const std::wstring style = GetNodeWithContentWStr(
        L"sf:style", GetNodeWithAttriWStr(NodeForm::Closed, L"sf:graphic-style-ref", L"sfa:IDREF",
                                          shape.givenPath ? shape.styleName : std::wstring(L"textbox-style-1")));
    std::wstring path = shape.path;
    if (!shape.givenPath) {
        const std::wstring width = Num(shape.pathWidth);
        const std::wstring height = Num(shape.pathHeight);
        path = L"M 0 " + height + L" L " + width + L" " + height + L" L " + width + L" 0" + L" L 0 0 Z M 0 " + height;
    }
    const std::wstring bezier = GetNodeWithContentWStr(
        L"sf:path", GetNodeWithContentWStr(L"sf:bezier-path", GetNodeWithAttriWStr(NodeForm::Closed, L"sf:bezier",
                                                                                   L"sfa:path", path)));
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sf:drawable-shape", L"sfa:sfclass", L"shape",
                                             L"sl:order", Int(shape.order));
    node.insert(node.size() - std::wstring(L"</sf:drawable-shape>").size(), geometry + style + bezier + shape.content);
    return node;
}

std::wstring CPaegsTextHelperOld::GetPageGroupElements(int page, const std::wstring& content) const {
    std::wstring node = GetNodeWithAttriWStr(NodeForm::Open, L"sl:page-group", L"sl:page", Int(page));
    node.insert(node.size() - std::wstring(L"</sl:page-group>").size(), content);
    return node;
}

std::wstring CPaegsTextHelperOld::GetDrawablesElements(const std::wstring& content) const {
    if (content.empty()) return L"";
    return L"<sl:drawables>" + content + L"</sl:drawables>";
}

}  // namespace nsPagesWriterOld
