/*
 * Passes the extractor's calls on to the font matcher, or to the functions that work on a whole
 * page. Without a matcher most calls do nothing, but words still get their names and the per-page
 * font reset still runs.
 */
#include "MuInterface/FontMatcherCall.h"

// Every call goes to the font matcher of extraction/FontMatcher. An
// extractor made without one leaves words with the PDF font name (subset
// prefix removed) as every name, which the writers accept.
#include "extraction/FontMatcher/CJKFontChoice.h"
#include "extraction/FontMatcher/XPDFFont.h"

namespace {
// "ABCDEF+Arial" becomes "Arial". A bare "ABCDEF+" stays as it is, since cutting it would leave an
// empty name.
std::wstring withoutSubsetPrefix(const std::wstring& name) {
    if (name.size() > 7 && name[6] == L'+') {
        bool prefix = true;
        for (int i = 0; i < 6; ++i)
            if (name[i] < L'A' || name[i] > L'Z') prefix = false;
        if (prefix) return name.substr(7);
    }
    return name;
}
}  // namespace

CFontMatcher* NewFontMatcher() { return new CFontMatcher(); }
void DeleteFontMatcher(CFontMatcher* matcher) { delete matcher; }
void FontMatcherSetCoverage(CFontMatcher* matcher, GetFontCanTakeStringFunc func) {
    if (matcher) matcher->SetGetFontCanTakeString(func);
}
void FontMatcherResetStatus(CFontMatcher* matcher) {
    if (matcher) matcher->ResetFontStatus();
}
// word must not be null; it is read before the matcher is checked.
void FontMatcherMatchWord(CFontMatcher* matcher, nsPDFData::CTextWord* word, bool collectCJK) {
    nsPDFData::CFont& f = word->m_font;
    if (!matcher) {
        f.m_strPostScriptName = withoutSubsetPrefix(f.m_strName);
        f.m_strFullName = f.m_strFamilyName = f.m_strName = f.m_strPostScriptName;
        return;
    }
    bool cjk = false;
    // A copy, because m_strName is also an output and may be overwritten during the match.
    std::wstring pdfName = f.m_strName;
    matcher->GetMatchedFont(word, pdfName, f.m_strName, f.m_strFullName, f.m_strFamilyName, f.m_strPostScriptName,
                            f.m_bBold, f.m_bItalic, cjk, word->m_strText, collectCJK);
}
// The matcher keeps unowned pointers to candidate words, so this has to come before the word is
// deleted.
void FontMatcherRemoveWord(CFontMatcher* matcher, nsPDFData::CTextWord* word) {
    if (matcher && word) matcher->RemoveTextWord(word);
}
void FontMatcherSetCJKFonts(CFontMatcher* matcher, nsPDFData::CTextPage* page) {
    if (matcher && page) nsFontMatcher::SetCJKFontsForWords(*matcher, page);
}
void FontMatcherResetWordsFont(CFontMatcher*, nsPDFData::CTextPage* page) {
    if (page && !page->m_vecFontInfos.empty()) nsFontMatcher::ResetWordsFont(page);
}
