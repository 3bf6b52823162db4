// The extractor's calls into the font matcher (extraction/FontMatcher). They
// are gathered here so that the rest of the extractor never depends on the
// matcher's header directly.
#pragma once

#include <string>

#include "Common/BaseData/PDFData.h"

class CFontMatcher;

CFontMatcher* NewFontMatcher();
void DeleteFontMatcher(CFontMatcher* matcher);
void FontMatcherSetCoverage(CFontMatcher* matcher, GetFontCanTakeStringFunc func);
void FontMatcherResetStatus(CFontMatcher* matcher);
// Fills the word's four font names and adjusts bold and italic. Without a
// matcher the word keeps the PDF name in m_strName and m_strFullName.
void FontMatcherMatchWord(CFontMatcher* matcher, nsPDFData::CTextWord* word, bool collectCJK);
// The CJK font choice and the per-name font reset that follow the matcher.
void FontMatcherSetCJKFonts(CFontMatcher* matcher, nsPDFData::CTextPage* page);
void FontMatcherResetWordsFont(CFontMatcher* matcher, nsPDFData::CTextPage* page);
// Withdraws a word the builder deletes after matching.
void FontMatcherRemoveWord(CFontMatcher* matcher, nsPDFData::CTextWord* word);
