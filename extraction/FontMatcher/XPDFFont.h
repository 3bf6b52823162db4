// The font matcher: maps the PDF font name of every word to an installed
// font through the font table, decides whether the matched family has the
// bold and italic faces the word asks for, and collects the words with
// Chinese, Japanese or Korean text that no table font covers, together with
// which of the five fallback fonts can show them.
#pragma once

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/BaseData/PDFData.h"

// The fallback fonts for CJK text that no table font covers.
extern const std::wstring g_fontArialUnicode;  // "Arial Unicode MS"
extern const std::wstring g_fontSimsun;        // "STSong"
extern const std::wstring g_fontJHenghei;      // "Heiti TC Medium"
extern const std::wstring g_fontGothic;        // "Hiragino Maru Gothic ProN W4"
extern const std::wstring g_fontBatang;        // "Apple SD Gothic Neo"

class CFontMatcher {
public:
    class CFontTableItem {
    public:
        std::wstring m_strKey1;
        std::wstring m_strKey2;
        std::wstring m_strPostScript;
        std::wstring m_strFamily;
        std::wstring m_strFace;
        std::wstring m_strBoldFace;
        std::wstring m_strItalicFace;
        std::wstring m_strBoldItalicFace;
    };

    // One CJK candidate word and which fallback fonts cover all of it.
    class CTextCanTakeFonts {
    public:
        nsPDFData::CTextWord* m_pTextWord = nullptr;  // not owned
        bool m_bArialUnicode = true;
        bool m_bSimsun = true;
        bool m_bGothic = true;
        bool m_bJHenghei = true;
        bool m_bBatang = true;
    };

    CFontMatcher();
    ~CFontMatcher();
    CFontMatcher(const CFontMatcher&) = delete;
    CFontMatcher& operator=(const CFontMatcher&) = delete;

    // Matches pdfName and fills the word's names. The text builder passes the
    // word's m_strName as both pdfName and name; that is safe. Returns name.
    std::wstring& GetMatchedFont(nsPDFData::CTextWord* word, const std::wstring& pdfName, std::wstring& name,
                                 std::wstring& fullName, std::wstring& familyName, std::wstring& postScriptName,
                                 bool& bold, bool& italic, bool& cjk, const std::wstring& text, bool collectCJK);

    // The name without a six-letter subset prefix ("ABCDEF+").
    static std::wstring GetRealFontName(const std::wstring& name);

    // Records word as a candidate with its coverage by the five fallbacks.
    void AddCJKFonts(nsPDFData::CTextWord* word, const std::wstring& text);

    // Withdraws the first candidate of word (totals and flags stay).
    void RemoveTextWord(nsPDFData::CTextWord* word);

    // Forgets every candidate; all flags true, all totals 0.
    void ResetFontStatus();

    std::vector<CTextCanTakeFonts*>& getTextFontMap(bool& arialUnicode, bool& simsun, bool& gothic,
                                                     bool& jhenghei, bool& batang);

    // The fallback font that covers the most characters of the candidates.
    std::wstring getMoreFontName();

    void SetGetFontCanTakeString(GetFontCanTakeStringFunc callback) { m_pfnGetFontCanTakeString = callback; }

    const std::list<CFontTableItem>& getFontTable() const { return m_lstFontTable; }

    // The totals per fallback, for the page reader's diagnostics and tests.
    int arialUnicodeChars() const { return m_nArialUnicodeChars; }
    int simsunChars() const { return m_nSimsunChars; }
    int gothicChars() const { return m_nGothicChars; }
    int jhengheiChars() const { return m_nJHengheiChars; }
    int batangChars() const { return m_nBatangChars; }

private:
    // The first table row whose keys occur in a font name, or null.
    const CFontTableItem* rowFor(const std::wstring& key);

    std::list<CFontTableItem> m_lstFontTable;
    // rowFor's answers by name: a page names a few fonts for thousands of
    // words, and each search tries every row.
    std::unordered_map<std::wstring, const CFontTableItem*> m_rowByName;
    bool m_bAllArialUnicode = true;
    bool m_bAllSimsun = true;
    bool m_bAllGothic = true;
    bool m_bAllJHenghei = true;
    bool m_bAllBatang = true;
    int m_nArialUnicodeChars = 0;
    int m_nSimsunChars = 0;
    int m_nGothicChars = 0;
    int m_nJHengheiChars = 0;
    int m_nBatangChars = 0;
    std::vector<CTextCanTakeFonts*> m_vecTextCanTakeFonts;  // owned; null where withdrawn lately
    // Where each word's candidates stand in m_vecTextCanTakeFonts, in order.
    std::unordered_map<const nsPDFData::CTextWord*, std::vector<size_t>> m_candidatesOf;
    size_t m_removedCandidates = 0;
    // Closes up the places of withdrawn candidates.
    void closeUpCandidates();
    GetFontCanTakeStringFunc m_pfnGetFontCanTakeString = nullptr;
};
