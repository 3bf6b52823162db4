/*
 * Writes a word and its blanks as separate DrawingML runs, with size, spacing, colour, lines,
 * typeface and link. letsGetWordDocxString works out from the font name whether the word counts as
 * CJK and hands the answer back through cjk. letsGetNullString takes such an answer as input, so
 * the word has to be written first if both runs are to share a language. Only the word's run can
 * add to the relationship list.
 */
#include "pptx/WordWriter.h"

#include <array>
#include <cmath>
#include <string_view>

#include "Common/StringHelper.h"

namespace PptxWriter {

namespace {

using nsPDFData::CTextWord;

// Fonts whose text is marked zh-CN, compared whole: the system's own CJK faces.
constexpr std::array<std::wstring_view, 17> kCjkFonts = {
    L"MicrosoftJhengHei", L"Arial Unicode MS", L"新宋体", L"宋体", L"华文仿宋", L"仿宋",
    L"黑体", L"华文楷体", L"华文宋体", L"华文细黑", L"华文中宋", L"楷体",
    L"微软雅黑", L"PMingLiU-ExtB", L"STSong", L"Heiti TC Medium", L"Hiragino Maru Gothic ProN W4"};

// Spacing below this (in points) is rounding noise of the extractor, not tracking.
constexpr float kSmallestSpacing = 0.01f;
// DrawingML sizes and spacings are in hundredths of a point.
constexpr float kHundredths = 100.0f;
// A word's text colour is on 0..1, the hex text on 0..255.
constexpr double kColourScale = 255.0;

std::wstring Num(long value) { return ConvertLongToWstring(value, 10); }

std::wstring Language(bool cjk) {
    return cjk ? L" lang=\"zh-CN\" altLang=\"en-US\"" : L" lang=\"en-US\" altLang=\"zh-CN\"";
}

// The casts cut off what is left below a hundredth: size 10.5 gives 1050 and spacing 0.256 gives
// 25. The threshold looks at the absolute value, so tightened text keeps its negative spacing,
// -0.5 becoming -50.
std::wstring SizeAndSpacing(const CTextWord& word, float spacing) {
    std::wstring out = L" sz=\"" + Num(static_cast<long>(word.m_font.m_fSize * kHundredths)) + L"\"";
    if (std::fabs(spacing) > kSmallestSpacing) out += L" spc=\"" + Num(static_cast<long>(spacing * kHundredths)) + L"\"";
    if (word.m_font.m_bBold) out += L" b=\"1\"";
    if (word.m_font.m_bItalic) out += L" i=\"1\"";
    return out;
}

// Types other than 1 and 2 give no attribute, even when the font's underline flag is set.
std::wstring UnderlineAttr(const nsPDFData::CFont& font) {
    if (font.m_iUnderlineType == 1) return L" u=\"sng\"";
    if (font.m_iUnderlineType == 2) return L" u=\"dbl\"";
    return {};
}

std::wstring StrikeAttr(const nsPDFData::CFont& font) {
    if (font.m_iStrikeType == 1) return L" strike=\"sngStrike\"";
    if (font.m_iStrikeType == 2) return L" strike=\"dblStrike\"";
    return {};
}

// Unlike the text colour, these components go into the hex text unscaled.
std::wstring UnderlineFill(const nsPDFData::CFont& font) {
    const auto& colour = font.m_underlineColor;
    return L"<a:uFill><a:solidFill><a:srgbClr val=\"" +
           ConvertColorToWstring(static_cast<int>(colour.r), static_cast<int>(colour.g), static_cast<int>(colour.b)) +
           L"\"/></a:solidFill></a:uFill>";
}

// Fractions are cut, not rounded: 0.5 gives 127 and 1.0 gives 255.
std::wstring TextFill(const CTextWord& word) {
    const auto& colour = word.m_color;
    return L"<a:solidFill><a:srgbClr val=\"" +
           ConvertColorToWstring(static_cast<int>(colour.r * kColourScale), static_cast<int>(colour.g * kColourScale),
                                 static_cast<int>(colour.b * kColourScale)) +
           L"\"/></a:solidFill>";
}

// The second element's name comes from the caller, "ea" for words and "cs" for blanks. Naming the
// face there too keeps East Asian characters from falling back to the theme's font.
std::wstring Typefaces(const CTextWord& word, const wchar_t* second) {
    const std::wstring face = EscapeXml(word.m_font.m_strName);
    return L"<a:latin typeface=\"" + face + L"\"/><a:" + second + L" typeface=\"" + face + L"\"/>";
}

// The word's link as a click element; a web or mail target is registered
// once per slide, a page link never reaches a word on a slide.
std::wstring LinkElement(const CTextWord& word, RelationshipList& relationships) {
    const auto& link = word.m_link;
    // -1 means no link and has to be caught before the cast, which would turn it into a huge
    // unsigned kind.
    if (link.m_iLinkType == -1) return {};
    const unsigned long kind = static_cast<unsigned long>(link.m_iLinkType);
    // A further word with the same kind and target reuses the entry's id, so the list does not
    // grow.
    if (const auto p = relationships.Find(kind, link.m_strLinkTarget)) {
        if (kind == emRelPageLink) return {};
        return L"<a:hlinkClick r:id=\"" + RelIdAt(*p) + L"\"/>";
    }
    if (kind != emRelWebLink && kind != emRelMailLink) return {};
    relationships.emplace_back(kind, link.m_strLinkTarget);
    // The id is that of the last entry, so it can only be asked for once the new link is in the
    // list.
    return L"<a:hlinkClick r:id=\"" + RelIdOfLast(relationships) + L"\"/>";
}

}  // namespace

// The comparison is exact, including case: "STSong" matches, while "STSong-Light" does not.
bool CWordWriter::IsCjkFont(const std::wstring& fontName) {
    for (std::wstring_view name : kCjkFonts)
        if (fontName == name) return true;
    return false;
}

std::wstring CWordWriter::letsGetWordAttrString(const CTextWord& word, RelationshipList& relationships, bool& cjk) {
    const auto& font = word.m_font;
    cjk = IsCjkFont(font.m_strName);
    std::wstring attrs = Language(cjk) + SizeAndSpacing(word, word.m_fCharSpacing);
    std::wstring lineFill;
    if (font.m_bUnderline) {
        attrs += UnderlineAttr(font);
        lineFill = UnderlineFill(font);
    }
    if (font.m_bStrike) attrs += StrikeAttr(font);
    const std::wstring link = LinkElement(word, relationships);
    // The schema fixes the order of these children: text fill, underline fill, typefaces, then the
    // link. Moving one would make the part invalid.
    return L"<a:rPr" + attrs + L" dirty=\"0\">" + TextFill(word) + lineFill + Typefaces(word, L"ea") + link +
           L"</a:rPr>";
}

// Blanks have a spacing of their own and never carry a link. Unless the lines continue, underline
// and strike are left out and break off between words.
std::wstring CWordWriter::letsGetSpaceAttrString(const CTextWord& word, bool cjk, BlankLines lines) {
    const auto& font = word.m_font;
    std::wstring attrs = Language(cjk) + SizeAndSpacing(word, word.m_fSpaceSpacing);
    std::wstring lineFill;
    if (lines == BlankLines::Continue) {
        if (font.m_bUnderline) attrs += UnderlineAttr(font);
        if (font.m_bStrike) attrs += StrikeAttr(font);
        // One fill element serves both lines: the schema allows a single one.
        if (font.m_bUnderline || font.m_bStrike) lineFill = UnderlineFill(font);
    }
    return L"<a:rPr" + attrs + L" dirty=\"0\">" + TextFill(word) + lineFill + Typefaces(word, L"cs") + L"</a:rPr>";
}

std::wstring CWordWriter::letsGetWordDocxString(const CTextWord& word, RelationshipList& relationships, RunEnd end,
                                                bool& cjk) {
    std::wstring run = L"<a:r>" + letsGetWordAttrString(word, relationships, cjk) + L"<a:t>" +
                       EscapeXmlForWord(word.m_strText);
    // The tab sits in the word's own run and so takes its formatting and its link.
    if (end == RunEnd::Tab) run += L'\t';
    return run + L"</a:t></a:r>";
}

std::wstring CWordWriter::letsGetNullString(const CTextWord& word, bool cjk, BlankLines lines) {
    // A negative count would become an enormous length in the cast, so it is treated as zero. Zero
    // blanks still give a run, with empty text.
    const int blanks = word.m_iSpaceCount > 0 ? word.m_iSpaceCount : 0;
    return L"<a:r>" + letsGetSpaceAttrString(word, cjk, lines) + L"<a:t>" + std::wstring(std::size_t(blanks), L' ') +
           L"</a:t></a:r>";
}

}  // namespace PptxWriter
