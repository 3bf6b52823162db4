/*
 * Turns words and the gaps between them into Word runs, with their formatting and links. A word's
 * run is complete in itself and is wrapped in a hyperlink element when the word carries a link
 * that can be expressed. Web and mail links also append to the relationship list, so the list
 * passed in must be the one from which the document's relationships are later written. Gap runs
 * take over a decoration only where the words on both sides share it.
 */
#include "DocxLibOld/DocxGenerate/WordWriter.h"

#include <cmath>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/WordWriter.h"

namespace nsDocxWriterOld {

namespace {

// Converting a double outside the range of int is undefined in C++, so such values are clamped
// first and NaN becomes 0. The minimum is spelled as a subtraction because 2147483648 does not fit
// an int literal.
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Half-points, truncated: 10.5 pt gives 21.
std::wstring SizeText(float size) {
    const float twice = size + size;
    return ConvertIntToWstring(TruncToInt(twice), 10);
}

// The one font name is set for all four script classes, so Word does not switch fonts for East
// Asian or complex text. With sizeNow false the caller has to write the size itself, as writeWord
// does after colour and scale.
std::wstring FontsAndSize(const nsPDFData::CFont& font, bool sizeNow) {
    std::wstring name;
    ConvertSpecialChar(font.m_strName, name);
    std::wstring r = L"\n\t\t\t\t<w:rFonts w:ascii=\"" + name + L"\" w:hAnsi=\"" + name + L"\" w:cs=\"" + name +
                     L"\" w:eastAsia=\"" + name + L"\"/>";
    if (sizeNow) {
        const std::wstring size = SizeText(font.m_fSize);
        r += L"\n\t\t\t\t<w:sz w:val=\"" + size + L"\" />";
        r += L"\n\t\t\t\t<w:szCs w:val=\"" + size + L"\" />";
    }
    return r;
}

std::wstring ScaleElement(int scale) {
    // 100 % is Word's default, so the element is left out.
    return scale != 100 ? L"<w:w w:val=\"" + ConvertIntToWstring(scale, 10) + L"\" />" : std::wstring();
}

}  // namespace

std::wstring CWordWriter::writeWord(nsPDFData::CTextWord& word, RelationshipList& rels, int scale) {
    const nsPDFData::CFont& font = word.m_font;
    const std::wstring size = SizeText(font.m_fSize);
    std::wstring text;
    ConvertSpecialChar(word.m_strText, text);

    std::wstring run = L"\n\t\t<w:r>";
    run += L"\n\t\t\t<w:rPr>";
    run += FontsAndSize(font, false);
    if (font.m_bBold) run += L"<w:b />";
    if (font.m_bItalic) run += L"<w:i />";
    if (font.m_bStrike) run += L"<w:strike />";
    // In the blank layout option all text is black, whatever the word's own colour. Otherwise each
    // component is scaled to 255 and truncated, so 0.5 becomes 127.
    std::wstring colour = L"000000";
    if (nsPDFData::ConvertData::GetInstance()->m_wordOption != nsPDFData::emBlankLayout)
        colour = ConvertColorToWstring(TruncToInt(word.m_color.r * 255.0), TruncToInt(word.m_color.g * 255.0),
                                       TruncToInt(word.m_color.b * 255.0));
    run += L"\n\t\t\t\t<w:color w:val=\"" + colour + L"\" />";
    run += ScaleElement(scale);
    run += L"\n\t\t\t\t<w:sz w:val=\"" + size + L"\" />";
    run += L"\n\t\t\t\t<w:szCs w:val=\"" + size + L"\" />";
    if (font.m_bUnderline) run += getUnderlineStr(word);
    if (word.m_bHighlight) run += getHighlightStr(word.m_highlightColor);
    run += L"\n\t\t\t</w:rPr>";
    run += L"\n\t\t\t<w:t>" + text + L"</w:t>";
    run += L"\n\t\t</w:r>";

    const CHyperLink& link = word.m_link;
    // A link within the document needs no relationship, only a bookmark name. The target is
    // appended to the prefix used by getPageBookmark, so "5" jumps to PageMark5.
    if (link.m_iLinkType == 3) {
        std::wstring target;
        ConvertSpecialChar(link.m_strLinkTarget, target);
        return L"\n\t\t<w:hyperlink w:anchor=\"PageMark" + target + L"\" w:history=\"1\">" + run +
               L"\n\t\t</w:hyperlink>";
    }
    if (link.m_iLinkType == emRelWebLink || link.m_iLinkType == emRelMailLink) {
        // The number is taken before the entry is appended; in the other order it would be
        // computed from a list that already holds this link. Every linked word adds its own entry,
        // even if an earlier one has the same target.
        const long n = NextRelationshipNumber(rels);
        rels.emplace_back(static_cast<unsigned long>(link.m_iLinkType), link.m_strLinkTarget);
        return L"\n\t\t<w:hyperlink r:id=\"rId" + ConvertIntToWstring(n, 10) + L"\" w:history=\"1\">" + run +
               L"\n\t\t</w:hyperlink>";
    }
    // No link, or a kind the relationships part cannot express: a plain run,
    // so that no r:id points at a relationship that is never written.
    return run;
}

std::wstring CWordWriter::writeSpaceStr(const nsPDFData::CFont& font, int count, const nsPDFData::CTextWord* prev,
                                        const nsPDFData::CTextWord* next, int scale) {
    std::wstring run = L"\n\t\t<w:r>";
    run += L"\n\t\t\t<w:rPr>";
    run += FontsAndSize(font, true);
    // A line or highlight runs on across the gap only when both neighbours have it, and its style
    // and colour come from the word before. Without both neighbours the blanks stay plain.
    if (prev && next) {
        if (prev->m_font.m_bStrike && next->m_font.m_bStrike) run += L"<w:strike />";
        if (prev->m_font.m_bUnderline && next->m_font.m_bUnderline) run += getUnderlineStr(*prev);
        if (prev->m_bHighlight && next->m_bHighlight) run += getHighlightStr(prev->m_highlightColor);
    }
    // The blanks take the scale of the words around them, so a compressed line shrinks evenly.
    run += ScaleElement(scale);
    run += L"\n\t\t\t</w:rPr>";
    run += L"\n\t\t\t<w:t>";
    // A count of zero or less leaves the text empty but still writes the run. The test also keeps
    // a negative count from turning into a huge length in the cast.
    if (count > 0) run.append(static_cast<size_t>(count), L' ');
    run += L"</w:t>";
    run += L"\n\t\t</w:r>";
    return run;
}

// Tabs, underlines and highlight names are the same in both generations.
std::wstring CWordWriter::writeTab(int count) { return nsDocxWriter::CWordWriter::writeTab(count); }

std::wstring CWordWriter::getUnderlineStr(const nsPDFData::CTextWord& word) {
    return nsDocxWriter::CWordWriter::getUnderlineStr(word);
}

std::wstring CWordWriter::getHighlightStr(const nsPDFData::CColor& color) {
    return nsDocxWriter::CWordWriter::getHighlightStr(color);
}

}  // namespace nsDocxWriterOld
