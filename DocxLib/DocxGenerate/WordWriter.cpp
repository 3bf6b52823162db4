/*
 * Turns words, the gaps between them and tabs into WordprocessingML runs, returned as strings for
 * the caller to join in reading order. A word and the spaces after it become separate runs,
 * because each carries its own scale and spacing while sharing the word's font. Web and mail links
 * also add an entry to the caller's relationship list, and the run refers to it by number. That
 * list and the colour helper kept for highlights are the only things changed here.
 */
#include "DocxLib/DocxGenerate/WordWriter.h"

#include <cmath>

#include "Common/StringHelper.h"
#include "DocxLib/DocxGenerate/ColorHelper.h"

namespace nsDocxWriter {

namespace {

// Created by the first highlight and reused by the later ones.
CColorHelper* g_pColorHelper = nullptr;

int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // spelled as an int literal.
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Half-points of a font size, truncated: 10.5 gives 21, 11.25 gives 22.
std::wstring SizeText(float size) {
    float twice = size + size;
    return ConvertIntToWstring(TruncToInt(twice), 10);
}

std::wstring FontsElement(const nsPDFData::CFont& font) {
    // The name is escaped because it lands inside attributes. Word picks one of the four slots by
    // the kind of character, so all of them get the same font; otherwise mixed scripts in one word
    // could change typeface.
    std::wstring name;
    ConvertSpecialChar(font.m_strFullName, name);
    return L"\n\t\t\t\t<w:rFonts w:ascii=\"" + name + L"\" w:hAnsi=\"" + name + L"\" w:cs=\"" + name +
           L"\" w:eastAsia=\"" + name + L"\"/>";
}

}  // namespace

std::wstring CWordWriter::writeWordCharacters(const nsPDFData::CTextWord* word, RelationshipList& rels) {
    if (!word) return std::wstring();
    const nsPDFData::CFont& font = word->m_font;
    const std::wstring size = SizeText(font.m_fSize);
    std::wstring text;
    ConvertSpecialCharForWord(word->m_strText, text);

    std::wstring run = L"\n\t\t<w:r>";
    run += L"\n\t\t\t<w:rPr>";
    run += FontsElement(font);
    if (font.m_bBold) run += L"<w:b />";
    if (font.m_bItalic) run += L"<w:i />";
    if (font.m_bStrike) run += L"<w:strike />";
    std::wstring colour = L"000000";
    // With the blank layout option the word's own colour is ignored and the text stays black.
    // Otherwise channels from 0 to 1 are scaled and truncated, so 0.5 becomes 127.
    if (nsPDFData::ConvertData::GetInstance()->m_wordOption != nsPDFData::emBlankLayout)
        colour = ConvertColorToWstring(TruncToInt(word->m_color.r * 255.0), TruncToInt(word->m_color.g * 255.0),
                                       TruncToInt(word->m_color.b * 255.0));
    run += L"\n\t\t\t\t<w:color w:val=\"" + colour + L"\" />";
    // The scale is a percentage and 100 is the normal width, so the element is written only when
    // it changes something. The same goes for a spacing of zero below.
    if (word->m_iCharScale != 100) run += L"<w:w w:val=\"" + ConvertIntToWstring(word->m_iCharScale, 10) + L"\" />";
    if (word->m_fCharSpacing != 0.0f)
        run += L"<w:spacing w:val=\"" + ConvertIntToWstring(POUNDS_TO_T(word->m_fCharSpacing), 10) + L"\" />";
    run += L"\n\t\t\t\t<w:sz w:val=\"" + size + L"\" />";
    run += L"\n\t\t\t\t<w:szCs w:val=\"" + size + L"\" />";
    if (font.m_bUnderline) run += getUnderlineStr(*word);
    if (word->m_bHighlight) run += getHighlightStr(word->m_highlightColor);
    run += L"\n\t\t\t</w:rPr>";
    run += L"\n\t\t\t<w:t>" + text + L"</w:t>";
    run += L"\n\t\t</w:r>";

    const CHyperLink& link = word->m_link;
    // A link inside the document needs no relationship: its anchor names a page bookmark. Target
    // "5" gives PageMark5, which has to match the name getPageBookmark writes.
    if (link.m_iLinkType == 3) {
        std::wstring target;
        ConvertSpecialChar(link.m_strLinkTarget, target);
        return L"\n\t\t<w:hyperlink w:anchor=\"PageMark" + target + L"\" w:history=\"1\">" + run +
               L"\n\t\t</w:hyperlink>";
    }
    if (link.m_iLinkType == emRelWebLink || link.m_iLinkType == emRelMailLink) {
        // The number is taken before the entry is appended, because it belongs to the entry about
        // to be added. Swapping the two steps would risk an r:id that names a different link.
        const long n = NextRelationshipNumber(rels);
        rels.emplace_back(static_cast<unsigned long>(link.m_iLinkType), link.m_strLinkTarget);
        return L"\n\t\t<w:hyperlink r:id=\"rId" + ConvertIntToWstring(n, 10) + L"\" w:history=\"1\">" + run +
               L"\n\t\t</w:hyperlink>";
    }
    // No link, or a kind the relationships part cannot express: a plain run,
    // so that no r:id points at a relationship that is never written.
    return run;
}

std::wstring CWordWriter::writeSpaceCharacter(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* next) {
    if (!word) return std::wstring();
    const nsPDFData::CFont& font = word->m_font;
    const std::wstring size = SizeText(font.m_fSize);
    std::wstring run = L"\n\t\t<w:r>";
    run += L"\n\t\t\t<w:rPr>";
    run += FontsElement(font);
    run += L"\n\t\t\t\t<w:sz w:val=\"" + size + L"\" />";
    run += L"\n\t\t\t\t<w:szCs w:val=\"" + size + L"\" />";
    if (font.m_bBold) run += L"<w:b />";
    if (font.m_bItalic) run += L"<w:i />";
    // Strike, underline and highlight cross the gap only when the words on both sides have them. A
    // decoration therefore runs on between two matching words but stops at the last one, and with
    // no next word the spaces stay plain. The underline and highlight colours come from the word
    // before the gap.
    if (next && font.m_bStrike && next->m_font.m_bStrike) run += L"<w:strike />";
    if (next && font.m_bUnderline && next->m_font.m_bUnderline) run += getUnderlineStr(*word);
    if (next && word->m_bHighlight && next->m_bHighlight) run += getHighlightStr(word->m_highlightColor);
    if (word->m_iSpaceScale != 100) run += L"<w:w w:val=\"" + ConvertIntToWstring(word->m_iSpaceScale, 10) + L"\" />";
    if (word->m_fSpaceSpacing != 0.0f)
        run += L"<w:spacing w:val=\"" + ConvertIntToWstring(POUNDS_TO_T(word->m_fSpaceSpacing), 10) + L"\" />";
    run += L"\n\t\t\t</w:rPr>";
    run += L"\n\t\t\t<w:t>";
    // The check matters because a negative count cast to size_t would ask for an enormous string.
    // With zero or less the run is still written, with empty text.
    if (word->m_iSpaceCount > 0) run.append(static_cast<size_t>(word->m_iSpaceCount), L' ');
    run += L"</w:t>";
    run += L"\n\t\t</w:r>";
    return run;
}

std::wstring CWordWriter::writeTab(int count) {
    std::wstring result;
    // Each tab gets a run of its own without properties, so it takes its formatting from the
    // paragraph.
    for (int i = 0; i < count; ++i) result += L"\n\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t</w:r>";
    return result;
}

std::wstring CWordWriter::getUnderlineStr(const nsPDFData::CTextWord& word) {
    const nsPDFData::CFont& font = word.m_font;
    // Type 2 is double; 1 and 3 (a dashed rule) and anything unknown are single.
    std::wstring result = font.m_iUnderlineType == 2 ? L"<w:u w:val=\"double\" w:color=\""
                                                     : L"<w:u w:val=\"single\" w:color=\"";
    result += ConvertColorToWstring(TruncToInt(font.m_underlineColor.r), TruncToInt(font.m_underlineColor.g),
                                    TruncToInt(font.m_underlineColor.b));
    result += L"\" />";
    return result;
}

std::wstring CWordWriter::getHighlightStr(const nsPDFData::CColor& color) {
    if (!g_pColorHelper) g_pColorHelper = new CColorHelper();
    // The w:highlight element accepts only a fixed set of colour names, not a hexadecimal value as
    // w:color does, so the colour goes through the helper.
    return L"<w:highlight w:val=\"" + g_pColorHelper->GetColor(color.r, color.g, color.b) + L"\" />";
}

}  // namespace nsDocxWriter
