#include "extraction/FontMatcher/XPDFFont.h"

#include <algorithm>

#include "extraction/FontMatcher/FontTable.h"

const std::wstring g_fontArialUnicode = L"Arial Unicode MS";
const std::wstring g_fontSimsun = L"STSong";
const std::wstring g_fontJHenghei = L"Heiti TC Medium";
const std::wstring g_fontGothic = L"Hiragino Maru Gothic ProN W4";
const std::wstring g_fontBatang = L"Apple SD Gothic Neo";

namespace {

// Chinese, Japanese and Korean scripts, and everything else above them,
// start at the CJK radicals.
constexpr wchar_t kFirstCJK = 0x2E80;

// How many font names the matcher remembers its answer for.
constexpr size_t kMaxRememberedNames = 4096;

bool HasCJK(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(),
                       [](wchar_t c) { return static_cast<unsigned long>(c) >= static_cast<unsigned long>(kFirstCJK); });
}

// The coverage callback counts UTF-16 code units, so the text's length is
// counted the same way: a character above U+FFFF is two.
int Utf16Length(const std::wstring& text) {
    int n = 0;
    for (wchar_t c : text) n += static_cast<unsigned long>(c) > 0xFFFF ? 2 : 1;
    return n;
}

}  // namespace

CFontMatcher::CFontMatcher() {
    for (int i = 0; i < FontTableSize; ++i) {
        const CFontTableRow& r = FontTable[i];
        CFontTableItem item;
        item.m_strKey1 = r.key1;
        item.m_strKey2 = r.key2;
        item.m_strPostScript = r.postScript;
        item.m_strFamily = r.family;
        item.m_strFace = r.face;
        item.m_strBoldFace = r.boldFace;
        item.m_strItalicFace = r.italicFace;
        item.m_strBoldItalicFace = r.boldItalicFace;
        m_lstFontTable.push_back(std::move(item));
    }
}

CFontMatcher::~CFontMatcher() { ResetFontStatus(); }

std::wstring CFontMatcher::GetRealFontName(const std::wstring& name) {
    if (name.size() > 7 && name[6] == L'+') return name.substr(7);
    return name;
}

std::wstring& CFontMatcher::GetMatchedFont(nsPDFData::CTextWord* word, const std::wstring& pdfName,
                                           std::wstring& name, std::wstring& fullName, std::wstring& familyName,
                                           std::wstring& postScriptName, bool& bold, bool& italic, bool& cjk,
                                           const std::wstring& text, bool collectCJK) {
    // A copy: pdfName is usually the very string that `name` will receive.
    const std::wstring real = GetRealFontName(pdfName);
    postScriptName = real;
    cjk = false;

    auto matchRow = [&](const std::wstring& key) {
        const CFontTableItem* found = rowFor(key);
        if (!found) return false;
        const CFontTableItem& row = *found;
        name = row.m_strFace;
        fullName = row.m_strFamily;
        familyName = row.m_strPostScript;
        if (bold && italic) {
            if (row.m_strBoldItalicFace.empty()) bold = italic = false;
        } else if (bold) {
            if (row.m_strBoldFace.empty()) bold = false;
        } else if (italic) {
            if (row.m_strItalicFace.empty()) italic = false;
        }
        return true;
    };
    if (matchRow(real)) return name;
    // The standard sans and monospaced fonts that every PDF may name without
    // embedding them are written as their metric-compatible faces; without
    // this, Helvetica and Courier text would turn into Times New Roman.
    if (real.rfind(L"Helvetica", 0) == 0 && matchRow(L"ArialMT")) return name;
    if (real.rfind(L"Courier", 0) == 0 && matchRow(L"CourierNewPSMT")) return name;

    if (HasCJK(text)) {
        cjk = true;
        if (collectCJK) AddCJKFonts(word, text);
        return name;
    }

    name = L"Times New Roman";
    fullName = L"Times New Roman";
    familyName = L"TimesNewRomanPSMT";
    return name;
}

const CFontMatcher::CFontTableItem* CFontMatcher::rowFor(const std::wstring& key) {
    const auto known = m_rowByName.find(key);
    if (known != m_rowByName.end()) return known->second;
    const CFontTableItem* found = nullptr;
    for (const CFontTableItem& row : m_lstFontTable) {
        if (key.find(row.m_strKey1) == std::wstring::npos && key.find(row.m_strKey2) == std::wstring::npos) continue;
        found = &row;
        break;
    }
    // A file naming a new font for every word must not grow the memory
    // without bound; real documents name a few dozen.
    if (m_rowByName.size() >= kMaxRememberedNames) m_rowByName.clear();
    m_rowByName.emplace(key, found);
    return found;
}

void CFontMatcher::AddCJKFonts(nsPDFData::CTextWord* word, const std::wstring& text) {
    auto* record = new CTextCanTakeFonts();
    record->m_pTextWord = word;
    const std::wstring& measured = word ? word->m_strText : text;
    const int needed = Utf16Length(text);

    struct {
        const std::wstring& font;
        bool& wordFlag;
        bool& allFlag;
        int& total;
    } fonts[] = {
        {g_fontArialUnicode, record->m_bArialUnicode, m_bAllArialUnicode, m_nArialUnicodeChars},
        {g_fontSimsun, record->m_bSimsun, m_bAllSimsun, m_nSimsunChars},
        {g_fontJHenghei, record->m_bJHenghei, m_bAllJHenghei, m_nJHengheiChars},
        {g_fontGothic, record->m_bGothic, m_bAllGothic, m_nGothicChars},
        {g_fontBatang, record->m_bBatang, m_bAllBatang, m_nBatangChars},
    };
    for (auto& f : fonts) {
        // Without a coverage callback nothing can be shown to be covered.
        const int covered = m_pfnGetFontCanTakeString ? m_pfnGetFontCanTakeString(measured, f.font) : 0;
        if (covered < needed) {
            f.wordFlag = false;
            f.allFlag = false;
        }
        f.total += covered;
    }
    m_candidatesOf[word].push_back(m_vecTextCanTakeFonts.size());
    m_vecTextCanTakeFonts.push_back(record);
}

void CFontMatcher::RemoveTextWord(nsPDFData::CTextWord* word) {
    // The word's first candidate goes; its place stays empty until the list
    // is next handed out, so that a page whose builder drops thousands of
    // words does not close up the list thousands of times.
    auto it = m_candidatesOf.find(word);
    if (it == m_candidatesOf.end()) return;
    const size_t at = it->second.front();
    it->second.erase(it->second.begin());
    if (it->second.empty()) m_candidatesOf.erase(it);
    delete m_vecTextCanTakeFonts[at];
    m_vecTextCanTakeFonts[at] = nullptr;
    ++m_removedCandidates;
}

void CFontMatcher::closeUpCandidates() {
    if (m_removedCandidates == 0) return;
    m_vecTextCanTakeFonts.erase(std::remove(m_vecTextCanTakeFonts.begin(), m_vecTextCanTakeFonts.end(), nullptr),
                                m_vecTextCanTakeFonts.end());
    m_removedCandidates = 0;
    m_candidatesOf.clear();
    for (size_t i = 0; i < m_vecTextCanTakeFonts.size(); ++i)
        m_candidatesOf[m_vecTextCanTakeFonts[i]->m_pTextWord].push_back(i);
}

void CFontMatcher::ResetFontStatus() {
    m_bAllArialUnicode = m_bAllSimsun = m_bAllGothic = m_bAllJHenghei = m_bAllBatang = true;
    m_nArialUnicodeChars = m_nSimsunChars = m_nGothicChars = m_nJHengheiChars = m_nBatangChars = 0;
    for (CTextCanTakeFonts* r : m_vecTextCanTakeFonts) delete r;
    m_vecTextCanTakeFonts.clear();
    m_candidatesOf.clear();
    m_removedCandidates = 0;
}

std::vector<CFontMatcher::CTextCanTakeFonts*>& CFontMatcher::getTextFontMap(bool& arialUnicode, bool& simsun,
                                                                              bool& gothic, bool& jhenghei,
                                                                              bool& batang) {
    closeUpCandidates();
    arialUnicode = m_bAllArialUnicode;
    simsun = m_bAllSimsun;
    gothic = m_bAllGothic;
    jhenghei = m_bAllJHenghei;
    batang = m_bAllBatang;
    return m_vecTextCanTakeFonts;
}

std::wstring CFontMatcher::getMoreFontName() {
    const unsigned a = static_cast<unsigned>(m_nArialUnicodeChars);
    const unsigned s = static_cast<unsigned>(m_nSimsunChars);
    const unsigned h = static_cast<unsigned>(m_nJHengheiChars);
    const unsigned g = static_cast<unsigned>(m_nGothicChars);
    const unsigned b = static_cast<unsigned>(m_nBatangChars);
    const unsigned most = std::max({a, s, h, g, b});
    if (s == most) return g_fontSimsun;
    if (h == most) return g_fontJHenghei;
    if (g == most) return g_fontGothic;
    if (b >= std::max({a, s, h, g})) return g_fontBatang;
    return g_fontArialUnicode;
}
