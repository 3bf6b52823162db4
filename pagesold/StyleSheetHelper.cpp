/*
 * Builds the style part of index.xml as text: each look of a word, line height or empty-paragraph
 * spacing gets an identifier and, on first use, a style node defining it. The name-giving methods
 * search lists of what was seen before; a hit returns the old name with an empty definition, a
 * miss appends to the list, derives the name from the new position and fills the definition. The
 * caller therefore has to keep each non-empty definition, since later calls return only the name.
 * The node builders are const and leave those lists alone.
 */
#include "pagesold/StyleSheetHelper.h"

#include "Common/StringHelper.h"

namespace nsPagesWriterOld {

namespace {

// Generated character and line styles are numbered after the styles the
// constant sheet already numbers below them.
constexpr int kFirstGeneratedStyleNumber = 33;
// Empty-line styles can count from 1 because their names carry a prefix of their own, so they
// don't collide with the numbers of the line styles.
constexpr int kFirstEmptyLineStyleNumber = 1;
// Highlight components of the page model run to this value.
constexpr double kFullComponent = 255.0;
const wchar_t* const kRgbType = L"sfa:calibrated-rgb-color-type";

// Narrows to float before formatting, so numbers are written with float precision even when worked
// out in double.
std::wstring Num(double value) { return CXmlHelper::ConvertValueToWStrByWStream(float(value)); }
std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }


// Exact comparison, floats included: sizes 11.0 and 11.01 are two looks and get two styles. An
// attribute that is written into a character style but not compared here would let words share a
// style that is wrong for one of them.
bool SameLook(const nsPDFData::CharacterInfo& a, const nsPDFData::CharacterInfo& b) {
    return a.m_strFontName == b.m_strFontName && a.m_bBold == b.m_bBold && a.m_bItalic == b.m_bItalic &&
           a.m_bUnderline == b.m_bUnderline && a.m_bStrike == b.m_bStrike && a.m_fFontSize == b.m_fFontSize &&
           a.m_textColor == b.m_textColor && a.m_underlineColor == b.m_underlineColor &&
           a.m_highlightColor == b.m_highlightColor && a.m_iUnderlineType == b.m_iUnderlineType &&
           a.m_iStrikeType == b.m_iStrikeType;
}

}  // namespace

// Maps two family names to the PostScript names of their fonts. The match is exact and
// case-sensitive; other names pass through unchanged.
std::wstring PagesFontName(const std::wstring& name) {
    if (name == L"Times New Roman") return L"TimesNewRomanPSMT";
    if (name == L"Arial Unicode MS") return L"ArialUnicodeMS";
    return name;
}

// Files the look under its position in the vector. The push comes first, so size() - 1 is the new
// entry's index in both the filed position and the return value. That index becomes part of a
// style name, so entries must not be removed or reordered. There is no check for duplicates here;
// the caller searches first.
size_t CPageStyleSheetHeleprOld::AddCharacterInfoToVec(const nsPDFData::CTextWord& word) {
    m_vecCharacterInfos.push_back(nsPDFData::CharacterInfo::Of(word));
    m_characterPositions.Add(nsCommon::KeyOf(m_vecCharacterInfos.back(), nsCommon::CEqualityKey::EUse::File),
                             m_vecCharacterInfos.size() - 1);
    return m_vecCharacterInfos.size() - 1;
}

// Returns the style name for the word's look. The definition is filled only when the look is new;
// otherwise it comes back empty, whatever the caller's string held before.
std::wstring CPageStyleSheetHeleprOld::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word,
                                                                   std::wstring& definition) {
    definition.clear();
    const nsPDFData::CharacterInfo look = nsPDFData::CharacterInfo::Of(word);
    // The key finds candidates and SameLook decides on the stored look itself, so two looks with
    // the same key are not merged.
    const auto known = m_characterPositions.First(nsCommon::KeyOf(look, nsCommon::CEqualityKey::EUse::Probe),
                                                  [&](size_t index) { return SameLook(m_vecCharacterInfos[index], look); });
    if (known) return L"character-new-style-" + Int(long(kFirstGeneratedStyleNumber + *known));
    const size_t index = AddCharacterInfoToVec(word);
    // The first look has index 0 and becomes character-new-style-33, the third becomes
    // character-new-style-35. The branch for a known look must use the same sum, or references
    // would miss their definition.
    const std::wstring identifier = L"character-new-style-" + Int(long(kFirstGeneratedStyleNumber + index));
    definition = GetCharacterStyleStr(word, identifier, CharacterStyleSwitches{});
    return identifier;
}

std::wstring CPageStyleSheetHeleprOld::GetCharacterStyleStr(const nsPDFData::CTextWord& word,
                                                            const std::wstring& identifier,
                                                            const CharacterStyleSwitches& switches) const {
    const auto& font = word.m_font;
    // Switched-off attributes are written as "0" rather than left out, so the style states them
    // itself instead of taking them from its parent.
    auto flag = [](bool on) { return std::wstring(on ? L"1" : L"0"); };
    std::wstring props;
    props += m_blocks.CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:bold", flag(font.m_bBold), L"c");
    props += m_blocks.CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:italic", flag(font.m_bItalic), L"c");
    // With wordOnly the strike and underline switches are left out altogether, while noStrike and
    // noUnderline still write them, as off.
    if (!switches.wordOnly) {
        props += m_blocks.CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:strikethru",
                                                                   flag(font.m_bStrike && !switches.noStrike), L"c");
        props += m_blocks.CreateBoldOrItalicOrStrikeOrUnderLineStr(
            L"sf:underline", flag(font.m_bUnderline && !switches.noUnderline), L"c");
    }
    props += m_blocks.CreateStrikeColorStr() + m_blocks.CreateStrikeWidthStr() + m_blocks.CreateUnderLineColorStr() +
             m_blocks.CreateUnderLineWidthStr();
    // The name comes from the document and may hold characters such as &, which would break the
    // XML unless escaped. It is mapped before escaping because the mapping compares plain names.
    props += m_blocks.CreateFontName(EscapeXml(PagesFontName(font.m_strName)));
    // The size is cut to a whole number, not rounded: 11.8 is written as 11.
    props += m_blocks.CreateFontSize(Int(TruncToInt(font.m_fSize)), L"f");
    props += m_blocks.CreateFontColor(kRgbType, float(word.m_color.r), float(word.m_color.g), float(word.m_color.b),
                                      float(word.m_color.a));
    // The highlight node exists only for highlighted words; its components are divided by 255, so
    // 51 is written as 0.2.
    if (!switches.wordOnly && word.m_bHighlight && !switches.noHighlight) {
        const auto& hl = word.m_highlightColor;
        props += m_xmlHelper.GetNodeWithContentWStr(
            L"sf:textBackground",
            m_blocks.CreateColorStr(kRgbType, Num(hl.r / kFullComponent), Num(hl.g / kFullComponent),
                                    Num(hl.b / kFullComponent), Num(hl.a / kFullComponent)));
    }
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:characterstyle", L"sf:parent-ident",
                                                         L"character-style-null", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, m_blocks.CreatePropertyMapStr(props), L"</");
    return node;
}

// Names the paragraph style for a line of this height, following the same contract for the
// definition as the character styles.
std::wstring CPageStyleSheetHeleprOld::GetCurLineStyleNameStr(float lineHeight, std::wstring& definition,
                                                              const std::vector<float>& tabStops) {
    definition.clear();
    // Height alone does not identify a style with tab stops, so a line that has them skips the
    // search and gets a new style on each call, even for a repeated height.
    if (tabStops.empty())
        if (const auto index = m_lineSpacingPositions.First(lineHeight))
            return L"paragraph-new-style-" + Int(long(kFirstGeneratedStyleNumber + *index));
    m_lineSpacingPositions.Add(lineHeight, m_vecLineSpacings.size());
    m_vecLineSpacings.push_back(lineHeight);
    // The height has already been pushed, hence the - 1: with three heights stored, the newest is
    // paragraph-new-style-35.
    const std::wstring identifier =
        L"paragraph-new-style-" + Int(long(kFirstGeneratedStyleNumber + m_vecLineSpacings.size() - 1));
    definition = GetCurLineStyleStr(lineHeight, identifier, tabStops);
    return identifier;
}

std::wstring CPageStyleSheetHeleprOld::GetCurLineStyleStr(float lineHeight, const std::wstring& identifier,
                                                          const std::vector<float>& tabStops) const {
    std::wstring props = m_blocks.CreateLineSpacingStr(Num(lineHeight), L"absolute");
    // Both the explicit stops and the default tab distance are written only when there are stops;
    // otherwise tabs are left to the parent style.
    if (!tabStops.empty()) {
        std::wstring stops;
        for (float position : tabStops)
            stops += m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Closed, L"sf:tabstop", L"sf:pos", Num(position),
                                                      L"sf:align", L"left");
        props += m_xmlHelper.GetNodeWithContentWStr(L"sf:tabs", m_xmlHelper.GetNodeWithContentWStr(L"sf:tabs", stops));
        props += m_xmlHelper.GetNodeWithContentWStr(L"sf:defaultTabStops", m_blocks.CreateNumberStr(L"36", L"f"));
    }
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:paragraphstyle", L"sf:parent-ident",
                                                         L"paragraph-style-32", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, m_blocks.CreatePropertyMapStr(props), L"</");
    return node;
}

// Names the style of an empty paragraph that serves as a vertical gap. Spacings are numbered in
// order of first use: the first is paragraph-empty-new-style-1, and a repeat returns that name
// with no definition.
std::wstring CPageStyleSheetHeleprOld::GetEmptyLineStyleNameStr(float spacing, std::wstring& definition) {
    definition.clear();
    if (const auto index = m_emptyLinePositions.First(spacing))
        return L"paragraph-empty-new-style-" + Int(long(kFirstEmptyLineStyleNumber + *index));
    m_emptyLinePositions.Add(spacing, m_vecEmptyLineSpacings.size());
    m_vecEmptyLineSpacings.push_back(spacing);
    const std::wstring identifier =
        L"paragraph-empty-new-style-" + Int(long(kFirstEmptyLineStyleNumber + m_vecEmptyLineSpacings.size() - 1));
    definition = GetEmptyLineStyleStr(spacing, identifier);
    return identifier;
}

// Differs from the line styles in its parent, the default paragraph style, and in setting nothing
// but the absolute spacing.
std::wstring CPageStyleSheetHeleprOld::GetEmptyLineStyleStr(float spacing, const std::wstring& identifier) const {
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:paragraphstyle", L"sf:parent-ident",
                                                         L"paragraph-style-default", L"sfa:ID", identifier);
    m_xmlHelper.CombineWStr(node, m_blocks.CreatePropertyMapStr(m_blocks.CreateLineSpacingStr(Num(spacing), L"absolute")),
                            L"</");
    return node;
}

// One fixed style for text boxes: the stroke has an empty pattern, and stroke and fill colours
// have zero alpha, so only the text shows. The identifier is constant, so the node belongs in the
// style sheet once, however many boxes refer to it.
std::wstring CPageStyleSheetHeleprOld::GetTextBoxStyleStr() const {
    std::wstring stroke = m_blocks.CreateStrokeStr(L"4", L"0", L"butt", L"miter");
    m_xmlHelper.CombineWStr(stroke,
                            m_blocks.CreatePatternStr(L"0", L"empty") +
                                m_blocks.CreateColorStr(kRgbType, L"0", L"0", L"0", L"0"),
                            L"</");
    std::wstring props = m_xmlHelper.GetNodeWithContentWStr(L"sf:stroke", stroke);
    props += m_blocks.CreateOpacityStr(L"1", L"f");
    props += m_blocks.CreateExternalTextWrapStr(L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5");
    props += m_blocks.CreateFillColorStr(kRgbType, L"0", L"0", L"0", L"0");
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:graphic-style", L"sf:parent-ident",
                                                         L"graphic-textbox-style-default", L"sfa:ID", L"textbox-style-1");
    m_xmlHelper.CombineWStr(node, m_blocks.CreatePropertyMapStr(props), L"</");
    return node;
}

// The caller supplies the identifier and has to keep it unique, as nothing is remembered here.
// Without a fill, an explicit null is written instead of omitting the property, and the fill
// argument is ignored.
std::wstring CPageStyleSheetHeleprOld::GetTableCellStyle(const std::wstring& id, bool hasFill,
                                                         const nsPDFData::CColor& fill) const {
    const std::wstring props =
        hasFill ? m_blocks.CreateFillColorStr(kRgbType, Num(fill.r / kFullComponent), Num(fill.g / kFullComponent),
                                              Num(fill.b / kFullComponent), Num(fill.a / kFullComponent))
                : m_xmlHelper.GetNodeWithContentWStr(L"sf:fill", m_blocks.CreateNullStr());
    std::wstring node = m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sf:cell-style", L"sf:parent-ident",
                                                         L"tabular-default-body-cell-style-id", L"sfa:ID", id);
    m_xmlHelper.CombineWStr(node, m_blocks.CreatePropertyMapStr(props), L"</");
    return node;
}

// The content goes in as it is, so it must already be well-formed XML.
std::wstring CPageStyleSheetHeleprOld::GetAnnonStyle(const std::wstring& content) const {
    return m_xmlHelper.GetNodeWithContentWStr(L"sf:anon-styles", content);
}

// Wraps finished style XML in the style sheet node, whose identifier is fixed; other parts that
// refer to the sheet must use the same one.
std::wstring CPageStyleSheetHeleprOld::GetStyleRefStr(const std::wstring& content) const {
    std::wstring node =
        m_xmlHelper.GetNodeWithAttriWStr(NodeForm::Open, L"sl:stylesheet", L"sfa:ID", L"SFSStylesheet-2");
    m_xmlHelper.CombineWStr(node, content, L"</");
    return node;
}

}  // namespace nsPagesWriterOld
