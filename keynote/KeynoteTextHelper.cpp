/*
 * Turns words from a page into slide text and wraps it in shapes. A callback measures the words,
 * the gap before a word becomes blanks or a tab, and the pieces nest from the inside out: spans,
 * paragraphs and links, the text storage, the text element and the shape. The methods here store
 * nothing between calls; adjusted gaps and new tab stops go back through reference parameters. A
 * painted path uses only the shape step.
 */
#include "keynote/KeynoteTextHelper.h"

#include <cmath>

#include "Common/StringHelper.h"

namespace nsKeynoteWriter {

namespace {

// Fonts the platform measures in their one face: bold and italic are not asked.
bool MeasuredWithoutStyle(const std::wstring& name) {
    // The comparison is exact and expects the name after WrittenFontName, as GetWordWidAndHei
    // passes it.
    static const wchar_t* const kNames[] = {
        L"ChalkboardSE-Regular", L"ChalkboardSE-Light", L"ChalkboardSE-Bold", L"Marion-Bold", L"Marion-Italic",
        L"Marion-Regular", L"Noteworthy-Bold", L"Noteworthy-Light", L"Tahoma", L"AppleColorEmoji",
        L"ArialRoundedMTBold", L"STHeitiSC-Light", L"AppleSymbols", L"Futura", L"Futura-Medium"};
    for (const wchar_t* n : kNames)
        if (name == n) return true;
    return false;
}

// Symbol fonts: a tab would move their glyphs off the drawn places.
bool IsSymbolFont(const std::wstring& name) {
    // Receives the font name as the page gives it, not the written one.
    return name == L"Webdings" || name == L"Wingdings2" || name == L"Wingdings3" || name == L"Wingdings-Regular";
}

// A gap below two blank widths is one blank, below four two blanks.
constexpr float kOneBlankGaps = 2.0f;
constexpr float kTwoBlankGaps = 4.0f;

}  // namespace

// Two family names become their PostScript names. Other names pass unchanged, so applying it twice
// does no harm.
std::wstring CKeynoteTextHelper::WrittenFontName(const std::wstring& name) {
    if (name == L"Times New Roman") return L"TimesNewRomanPSMT";
    if (name == L"Arial Unicode MS") return L"ArialUnicodeMS";
    return name;
}

// The result says whether the callback measured the text, not whether the sizes are usable: a word
// that falls back to its page box still returns false.
bool CKeynoteTextHelper::GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height,
                                          bool oneBlank) const {
    width = height = 0;
    const std::wstring font = WrittenFontName(word.m_font.m_strName);
    const bool plain = MeasuredWithoutStyle(font);
    // The null test comes first, so a missing callback counts as a failed measurement.
    bool ok = m_pfnGetStringWidth && m_pfnGetStringWidth(oneBlank ? std::wstring(L" ") : word.m_strText, font,
                                                         word.m_font.m_fSize, plain ? false : word.m_font.m_bBold,
                                                         plain ? false : word.m_font.m_bItalic, width, height);
    if (!ok) {
        // A failing callback may have written to the sizes, so they are cleared again.
        width = height = 0;
        // A font that is not installed cannot be measured; the page's own box
        // keeps the line's spacing instead of stacking lines on each other.
        if (!oneBlank) {
            width = word.m_layout.siz.sx;
            height = word.m_layout.siz.sy;
        }
    }
    return ok;
}

// The gap goes in as the drawn distance and comes back as the width actually written. With a blank
// of 3, a gap of 5 gives one blank and becomes 3, a gap of 7 gives two and becomes 6, and a gap of
// 12 gives a tab and stays 12. With a blank of 0 both limits are 0, so even a gap of 0 is a tab.
std::wstring CKeynoteTextHelper::GetSpaceStr(float tabPos, float& gap, float spaceWidth,
                                             std::vector<float>& tabs) const {
    // The negated test catches NaN as well as overlapping words.
    if (!(gap >= 0)) {
        gap = 0;
        return L"";
    }
    if (gap < kOneBlankGaps * spaceWidth) {
        gap = spaceWidth;
        return L" ";
    }
    if (gap < kTwoBlankGaps * spaceWidth) {
        gap = 2 * spaceWidth;
        return L"  ";
    }
    // One stop is stored for each tab written, in the same order, so the list can serve the line's
    // paragraph style.
    tabs.push_back(tabPos);
    return L"<sf:tab />";
}

// Wide gaps are filled with blanks instead of a tab, so no stop is recorded.
std::wstring CKeynoteTextHelper::GetSpaceNoUseTabStr(float /*tabPos*/, float& gap, float spaceWidth) const {
    // An unmeasured blank would be a division by zero below. Here the gap is left as it came,
    // where GetSpaceStr sets a negative one to 0.
    if (!(spaceWidth > 0) || gap < 0) return L"";
    if (gap < kOneBlankGaps * spaceWidth) {
        gap = spaceWidth;
        return L" ";
    }
    if (gap < kTwoBlankGaps * spaceWidth) {
        gap = 2 * spaceWidth;
        return L"  ";
    }
    // One blank more than the whole number that fits: with a blank of 3, a gap of 14 gives 4 + 1 =
    // 5 blanks and becomes 15. An exact fit of 12 also gives 5.
    int blanks = TruncToInt(gap / spaceWidth);
    gap = float(blanks + 1) * spaceWidth;
    return std::wstring(size_t(blanks) + 1, L' ');
}

// The blank is measured in the previous word's font, while the coming word's font decides whether
// a tab is allowed.
std::wstring CKeynoteTextHelper::GetTextWordsStr(const nsPDFData::CTextWord& word,
                                                 const nsPDFData::CTextWord& previous, const std::wstring& charStyle,
                                                 const std::wstring& spaceStyle, float& gap, std::vector<float>& tabs,
                                                 float tabPos, bool& spaceStyleUsed) const {
    float spaceWidth = 0, spaceHeight = 0;
    GetWordWidAndHei(previous, spaceWidth, spaceHeight, true);
    std::wstring gapText = IsSymbolFont(word.m_font.m_strName) ? GetSpaceNoUseTabStr(tabPos, gap, spaceWidth)
                                                               : GetSpaceStr(tabPos, gap, spaceWidth, tabs);
    std::wstring text;
    // Only the word is escaped. The gap text may hold the tab element, which escaping would turn
    // into visible characters.
    ConvertSpecialChar(word.m_strText, text);
    // The Keynote readers drop a text node of blanks alone, which would run
    // the words together: blanks open the word's own span instead. An empty
    // space span would only keep a style alive that nothing draws.
    spaceStyleUsed = gapText.find_first_not_of(L' ') != std::wstring::npos;
    // An empty gap and one of blanks both count as unused; only the tab element has other
    // characters.
    if (!spaceStyleUsed) return GetTextSpanElement(charStyle, gapText + text);
    return GetTextSpanElement(spaceStyle, gapText) + GetTextSpanElement(charStyle, text);
}

// Style and content go in unchanged, so the content must already be escaped.
std::wstring CKeynoteTextHelper::GetTextSpanElement(const std::wstring& style, const std::wstring& content) const {
    return L"<sf:span sf:style=\"" + style + L"\">" + content + L"</sf:span>";
}

std::wstring CKeynoteTextHelper::GetParagraphElement(const std::wstring& style, const std::wstring& content) const {
    return L"<sf:p sf:style=\"" + style + L"\">" + content + L"</sf:p>";
}

std::wstring CKeynoteTextHelper::GetHyperLineElements(int linkType, const std::wstring& target,
                                                      const std::wstring& content) const {
    // The target comes from the PDF: escaped, quotes included, before it
    // becomes an attribute.
    std::wstring escaped;
    ConvertSpecialChar(target, escaped);
    constexpr int kMailLink = 2;
    // Type 2 gets its address from MailLinkHref, built on the escaped target; other types use the
    // target alone.
    std::wstring href = linkType == kMailLink ? nsIWork::MailLinkHref(escaped) : escaped;
    return L"<sf:link href=\"" + href + L"\">" + content + L"</sf:link>";
}

// The storage is of kind textbox whatever the flag says. The sheet id must be that of a style
// sheet in the same document.
std::wstring CKeynoteTextHelper::GetTextStorageElement(const std::wstring& content, bool /*textBox*/, int objectNum,
                                                       const std::wstring& sheetIdent) const {
    return L"<sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"sf:text-storage-" + Num(objectNum) +
           L"\"><sf:stylesheet-ref sfa:IDREF=\"" + sheetIdent + L"\"/><sf:text-body>" + content +
           L"</sf:text-body></sf:text-storage>";
}

std::wstring CKeynoteTextHelper::GetTextBoxLayoutElements(const std::wstring& storage, const std::wstring& layoutIdent,
                                                          int objectNum) const {
    return L"<sf:text sfa:ID=\"sf:text-" + Num(objectNum) + L"\" sf:layoutstyle=\"" + layoutIdent + L"\">" + storage +
           L"</sf:text>";
}

// A text box sizes itself and takes a fixed style of its slide and a rectangle as its path; a
// graphic brings its own style and path.
std::wstring CKeynoteTextHelper::GetTextBoxElements(const ShapeElement& shape) const {
    auto number = [&](float value) { return ConvertValueToWStrByWStream(value); };
    std::wstring out = shape.graphic ? L"<sf:shape sfa:sfclass=\"shape\" sfa:ID=\"sf:shape-" + Num(shape.shapeNum) + L"\">"
                                 : L"<sf:shape can-autosize-h=\"true\" can-autosize-v=\"true\" sfa:sfclass=\"shape\" "
                                   L"sfa:ID=\"sf:shape-" + Num(shape.shapeNum) + L"\">";
    out += L"<sf:geometry sfa:ID=\"sf:geometry-" + Num(shape.objectNum) + L"\"";
    // Zero and the default of -1 write no angle, and a graphic never gets one.
    if (shape.angle > 0 && !shape.graphic) out += L" sf:angle=\"" + number(shape.angle) + L"\"";
    auto whole = [&](float value) { return Num(TruncToInt(value)); };  // toward zero
    // The natural size is cut to whole numbers while the size keeps its fraction: a width of 100.7
    // is written as 100 and as 100.7.
    out += L"><sf:naturalSize sfa:w=\"" + whole(shape.naturalWidth) + L"\" sfa:h=\"" + whole(shape.naturalHeight) +
           L"\"/><sf:size sfa:w=\"" + number(shape.naturalWidth) + L"\" sfa:h=\"" + number(shape.naturalHeight) +
           L"\"/><sf:position sfa:x=\"" + number(shape.x) + L"\" sfa:y=\"" + number(shape.y) + L"\"/></sf:geometry>";
    out += L"<sf:style><sf:graphic-style-ref sfa:IDREF=\"" +
           (shape.graphic ? shape.styleIdent : L"SFDGraphicStyle-" + Num(shape.slide) + L"-57") + L"\"/></sf:style>";
    // The rectangle uses width and height, not the natural size. For 100 by 20 it reads M 0 20 L
    // 100 20 L 100 0 L 0 0 Z M 0 20.
    std::wstring path = shape.graphic ? shape.path
                                  : L"M 0 " + number(shape.height) + L" L " + number(shape.width) + L" " + number(shape.height) + L" L " +
                                        number(shape.width) + L" 0 L 0 0 Z M 0 " + number(shape.height);
    // The shape number serves shape, path and bezier alike, told apart by prefix; the geometry
    // uses the object number.
    out += L"<sf:path><sf:bezier-path sfa:ID=\"sf:bezier-path-" + Num(shape.shapeNum) + L"\"><sf:bezier sfa:ID=\"bezier-" +
           Num(shape.shapeNum) + L"\" sfa:path=\"" + path + L"\"/></sf:bezier-path></sf:path>";
    out += shape.text + L"</sf:shape>";
    return out;
}

}  // namespace nsKeynoteWriter
