/*
 * Gives the collected CJK candidates of a page substitute font names and carries those names over
 * to the page's flow words. When the matcher reports a font that covered every candidate, all of
 * them receive it; otherwise each word is decided on its own. Either way a word's names are
 * changed first and then recorded in the page's font infos under its PostScript name, where the
 * first entry wins. The reset reads those infos, so it has to run after the fonts are set.
 */
#include "extraction/FontMatcher/CJKFontChoice.h"

#include <unordered_map>
#include <unordered_set>

namespace nsFontMatcher {

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

namespace {

// The PostScript name stays untouched because the font infos and the reset identify the PDF font
// by it.
void SetWordFont(CTextWord* word, const std::wstring& font) {
    word->m_font.m_strFamilyName = font;
    word->m_font.m_strFullName = font;
    word->m_font.m_strName = font;
}

// The PDF fonts the page has font infos for, so that a page of thousands
// of candidates in many fonts does not look through every info for each.
class CFontInfos {
public:
    // Seeding from the page keeps entries recorded earlier in force; with a null page the words
    // still get fonts but nothing is recorded.
    explicit CFontInfos(CTextPage* page) : m_page(page) {
        if (page)
            for (const nsPDFData::sFontInfo& info : page->m_vecFontInfos) m_known.insert(info.m_strPostScriptName);
    }
    // AddFontInfo.
    void add(CTextWord* word) {
        if (!word || !m_page) return;
        const nsPDFData::CFont& f = word->m_font;
        // One insert both asks and marks, so a later word of the same PDF font adds nothing even
        // if it received another font.
        if (!m_known.insert(f.m_strPostScriptName).second) return;
        m_page->m_vecFontInfos.emplace_back(f.m_strName, f.m_strFullName, f.m_strFamilyName, f.m_strPostScriptName);
    }

private:
    CTextPage* m_page;
    std::unordered_set<std::wstring> m_known;
};

bool Covers(const CFontMatcher::CTextCanTakeFonts& c, const std::wstring& font) {
    if (font == g_fontSimsun) return c.m_bSimsun;
    if (font == g_fontJHenghei) return c.m_bJHenghei;
    if (font == g_fontGothic) return c.m_bGothic;
    if (font == g_fontBatang) return c.m_bBatang;
    if (font == g_fontArialUnicode) return c.m_bArialUnicode;
    return false;
}

}  // namespace

void SetCJKFontsForWords(CFontMatcher& matcher, CTextPage* page) {
    bool arialUnicode = false, simsun = false, gothic = false, jhenghei = false, batang = false;
    std::vector<CFontMatcher::CTextCanTakeFonts*>& candidates =
        matcher.getTextFontMap(arialUnicode, simsun, gothic, jhenghei, batang);
    // ResetFontStatus sets the flags to true, so for an empty list they say nothing about
    // coverage.
    if (candidates.empty()) return;
    // Several flags can be true at once; this order decides, and Arial Unicode MS is taken only
    // when no other font covers all.
    if (simsun) {
        SetCJKFontsForAllWords(candidates, g_fontSimsun, page);
    } else if (jhenghei) {
        SetCJKFontsForAllWords(candidates, g_fontJHenghei, page);
    } else if (gothic) {
        SetCJKFontsForAllWords(candidates, g_fontGothic, page);
    } else if (batang) {
        SetCJKFontsForAllWords(candidates, g_fontBatang, page);
    } else if (arialUnicode) {
        SetCJKFontsForAllWords(candidates, g_fontArialUnicode, page);
    } else {
        SetCJKFontsForMoreWords(candidates, matcher.getMoreFontName(), page);
    }
}

void SetCJKFontsForAllWords(std::vector<CFontMatcher::CTextCanTakeFonts*>& candidates, const std::wstring& fontName,
                            CTextPage* page) {
    CFontInfos infos(page);
    for (CFontMatcher::CTextCanTakeFonts* c : candidates) {
        if (!c || !c->m_pTextWord) continue;
        SetWordFont(c->m_pTextWord, fontName);
        infos.add(c->m_pTextWord);
    }
}

void SetCJKFontsForMoreWords(std::vector<CFontMatcher::CTextCanTakeFonts*>& candidates,
                             const std::wstring& bestFont, CTextPage* page) {
    CFontInfos infos(page);
    for (CFontMatcher::CTextCanTakeFonts* c : candidates) {
        if (!c || !c->m_pTextWord) continue;
        std::wstring font;
        // The best font has the largest total over the page but may not cover this word: if STSong
        // takes just a 3-unit word and the Gothic font just a 5-unit one, Gothic is best, yet the
        // first word falls through to STSong.
        if (Covers(*c, bestFont)) {
            font = bestFont;
        } else if (c->m_bSimsun) {
            font = g_fontSimsun;
        } else if (c->m_bJHenghei) {
            font = g_fontJHenghei;
        } else if (c->m_bGothic) {
            font = g_fontGothic;
        } else if (c->m_bBatang) {
            font = g_fontBatang;
        } else {
            // Also the answer when no font covers the word; its own flag is not consulted.
            font = g_fontArialUnicode;
        }
        SetWordFont(c->m_pTextWord, font);
        infos.add(c->m_pTextWord);
    }
}

void AddFontInfo(CTextWord* word, CTextPage* page) {
    if (!word || !page) return;
    const nsPDFData::CFont& f = word->m_font;
    for (const nsPDFData::sFontInfo& info : page->m_vecFontInfos) {
        if (info.m_strPostScriptName == f.m_strPostScriptName) return;
    }
    page->m_vecFontInfos.emplace_back(f.m_strName, f.m_strFullName, f.m_strFamilyName, f.m_strPostScriptName);
}

void ResetWordsFont(CTextPage* page) {
    if (!page || page->m_vecFontInfos.empty()) return;
    // The first entry of a font decides.
    std::unordered_map<std::wstring, const nsPDFData::sFontInfo*> first;
    // The stored pointers stay valid because nothing below adds to the vector.
    for (const nsPDFData::sFontInfo& info : page->m_vecFontInfos) first.try_emplace(info.m_strPostScriptName, &info);
    auto reset = [&first](CTextWord* word) {
        const auto it = first.find(word->m_font.m_strPostScriptName);
        if (it == first.end()) return;
        const nsPDFData::sFontInfo& info = *it->second;
        // Only this name is compared, so a word that agrees here keeps its full and family names.
        if (info.m_strName != word->m_font.m_strName) {
            word->m_font.m_strName = info.m_strName;
            word->m_font.m_strFullName = info.m_strFullName;
            word->m_font.m_strFamilyName = info.m_strFamilyName;
        }
    };
    // Flows hold blocks, blocks hold lines, lines hold words.
    for (CTextBase* flowNode : page->m_lstTextFlows) {
        // The cast yields null for a null node or another type, and such nodes are passed over.
        auto* flow = dynamic_cast<CTextLine*>(flowNode);
        if (!flow) continue;
        for (CTextBase* blockNode : flow->m_lstTextLines) {
            auto* block = dynamic_cast<CTextLine*>(blockNode);
            if (!block) continue;
            for (CTextBase* lineNode : block->m_lstTextLines) {
                auto* line = dynamic_cast<CTextLine*>(lineNode);
                if (!line) continue;
                for (CTextBase* wordNode : line->m_lstTextWords) {
                    if (auto* word = dynamic_cast<CTextWord*>(wordNode)) reset(word);
                }
            }
        }
    }
}

}  // namespace nsFontMatcher
