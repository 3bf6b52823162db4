// Fallback fonts for the CJK words the font matcher collected on a page, and
// the reset that gives every word of a PDF font the names its first
// candidate received. The page extractor runs these after the text builder:
// SetCJKFontsForWords, then ResetWordsFont when the page has font infos,
// then the matcher's ResetFontStatus.
#pragma once

#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "extraction/FontMatcher/XPDFFont.h"

namespace nsFontMatcher {

// Gives every candidate of the matcher a fallback font and records the font
// infos of their PDF fonts in the page. Nothing happens without candidates.
void SetCJKFontsForWords(CFontMatcher& matcher, nsPDFData::CTextPage* page);

// One font for every candidate.
void SetCJKFontsForAllWords(std::vector<CFontMatcher::CTextCanTakeFonts*>& candidates, const std::wstring& fontName,
                            nsPDFData::CTextPage* page);

// Per candidate: bestFont when it covers the word, else the first covering
// font of STSong, Heiti TC Medium, Hiragino Maru Gothic ProN W4 and Apple SD
// Gothic Neo, else Arial Unicode MS.
void SetCJKFontsForMoreWords(std::vector<CFontMatcher::CTextCanTakeFonts*>& candidates,
                             const std::wstring& bestFont, nsPDFData::CTextPage* page);

// Records the word's names as the font info of its PDF font, unless that
// font already has one.
void AddFontInfo(nsPDFData::CTextWord* word, nsPDFData::CTextPage* page);

// Copies the font info names into every flow word of the same PDF font
// whose name differs. Words of text boxes are left as they are.
void ResetWordsFont(nsPDFData::CTextPage* page);

}  // namespace nsFontMatcher
