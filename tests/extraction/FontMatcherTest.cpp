/*
 * Checks how PDF font names become installed font names, first through the matcher's table, then,
 * for CJK words that no row matches, through fallback fonts chosen by coverage. The page tests
 * follow one order: GetMatchedFont on each word, which collects the candidates,
 * SetCJKFontsForWords, which names them and records one font info per PDF font, and
 * ResetWordsFont, which spreads that choice to other words in the page's lines. The mocks read
 * their coverage from global maps, so a test fills these before it matches words. The tests that
 * measure text depend on the fonts installed on the machine.
 */
#include "extraction/FontMatcher/XPDFFont.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "extraction/FontMatcher/CJKFontChoice.h"
#include "extraction/FontMatcher/FontTable.h"
#include "platform/TextMetrics.h"

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

namespace {

// For trace and failure messages only, as it loses information: each character outside ASCII
// becomes a question mark.
std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += c < 0x80 ? static_cast<char>(c) : '?';
    return s;
}

// A deterministic coverage callback: each fallback font covers the
// characters of its set (a character above U+FFFF counts two units).
std::map<std::wstring, std::set<wchar_t>> g_mockCoverage;
// Lets a test prove that matching with collection off never asks for coverage.
int g_mockCalls = 0;

// Walks the text, not the set, so a character that occurs twice counts twice. A font without an
// entry in the map covers nothing.
int MockCoverage(const std::wstring& text, const std::wstring& font) {
    ++g_mockCalls;
    auto it = g_mockCoverage.find(font);
    if (it == g_mockCoverage.end()) return 0;
    int n = 0;
    for (wchar_t c : text)
        if (it->second.count(c)) n += c > 0xFFFF ? 2 : 1;
    return n;
}

// Every test that uses the mock sets up the fonts it needs.
class FontMatcherMock : public ::testing::Test {
protected:
    // The maps are global and outlive a fixture, so coverage set by one test would otherwise leak
    // into the next.
    void SetUp() override {
        g_mockCoverage.clear();
        g_mockCalls = 0;
        matcher.SetGetFontCanTakeString(&MockCoverage);
    }
    // GoogleTest builds a new fixture for each test, so candidates and totals start empty every
    // time.
    CFontMatcher matcher;
};

// The marks of the bold (B), italic (I) and bold italic (X) faces of the
// 104 rows, in table order.
const char* const kFaceMarks[104] = {
    "", "B", "B", "", "", "BIX", "", "BIX", "BIX", "BIX",                     // 1-10
    "I", "I", "I", "", "I", "I", "", "", "I", "",                           // 11-20
    "", "BIX", "B", "BX", "I", "BIX", "", "", "", "",                        // 21-30
    "", "", "", "", "", "", "I", "BIX", "B", "",                             // 31-40
    "", "BIX", "BI", "", "", "", "", "BIX", "I", "I",                        // 41-50
    "", "BIX", "I", "I", "I", "I", "I", "BIX", "", "I",                      // 51-60
    "", "", "I", "B", "", "", "", "I", "", "",                               // 61-70
    "", "", "BIX", "BIX", "", "", "", "", "B", "I",                          // 71-80
    "BIX", "", "I", "I", "I", "BIX", "BIX", "", "", "",                      // 81-90
    "", "BIX", "", "", "BIX", "", "BIX", "", "BIX", "BIX",                   // 91-100
    "", "", "", "",                                                          // 101-104
};

// The row number is the only link between the table and kFaceMarks, so inserting or moving a row
// means changing the marks at the same place.
TEST(FontTable, HasTheRowsInSearchOrderWithTheirFaces) {
    CFontMatcher matcher;
    const auto& table = matcher.getFontTable();
    ASSERT_EQ(table.size(), 104u);
    int row = 0;
    for (const CFontMatcher::CFontTableItem& item : table) {
        SCOPED_TRACE("row " + std::to_string(row + 1) + " " + Narrow(item.m_strKey1));
        // The three marks are independent: row 43 (BI) has a bold and an italic face but no bold
        // italic one, while row 24 (BX) has a bold italic face but no italic one.
        const std::string marks = kFaceMarks[row];
        EXPECT_EQ(!item.m_strBoldFace.empty(), marks.find('B') != std::string::npos);
        EXPECT_EQ(!item.m_strItalicFace.empty(), marks.find('I') != std::string::npos);
        EXPECT_EQ(!item.m_strBoldItalicFace.empty(), marks.find('X') != std::string::npos);
        // Both keys must be there, but other columns may be empty: row 23 has no face and row 62
        // no PostScript name.
        EXPECT_FALSE(item.m_strKey1.empty());
        EXPECT_FALSE(item.m_strKey2.empty());
        ++row;
    }
    EXPECT_EQ(table.front().m_strKey1, L"AmericanTypewriterLight");
    EXPECT_EQ(table.back().m_strKey2, L"Apple-Symbols");
}

// These rows are written out because their columns can't be derived from one another: row 67 has
// the Thin and the Wide name as its two keys, yet a single face, Marker Felt.
TEST(FontTable, TellingRowsInFull) {
    struct {
        // Counted from 1, as in kFaceMarks, hence the minus one in the lookup below.
        int row;
        // In the order of got below: the two keys, PostScript name, family, face, then the bold,
        // italic and bold italic faces.
        const wchar_t* cols[8];
    } rows[] = {
        {2, {L"AmericanTypewriterCondensed", L"AmericanTypewriter-Conde", L"AmericanTypewriter-Condensed",
             L"American Typewriter Condensed", L"American Typewriter Condensed", L"American Typewriter Condensed Bold",
             L"", L""}},
        {6, {L"ArialNarrow", L"ArialNarrow", L"ArialNarrow", L"Arial Narrow", L"Arial Narrow", L"Arial Narrow Bold",
             L"Arial Narrow Italic", L"Arial Narrow Bold Italic"}},
        {9, {L"ArialMT", L"Arial", L"ArialMT", L"Arial", L"Arial", L"Arial Bold", L"Arial Italic",
             L"Arial Bold Italic"}},
        {23, {L"AvenirNext-DemiBold", L"AvenirNextDemiBold", L"AvenirNext-DemiBold", L"Avenir Next Demi", L"",
              L"Avenir Next Demi Bold", L"", L""}},
        {24, {L"AvenirNext-Regular", L"AvenirNext", L"AvenirNext-Regular", L"Avenir Next", L"Avenir Next Regular",
              L"Avenir Next Bold", L"", L"Avenir Next Bold Italic"}},
        {27, {L"BigCaslon-Medium", L"BigCaslon", L"BigCaslon-Medium", L"Big Caslon", L"Big Caslon Medium", L"", L"",
              L""}},
        {30, {L"BrushScriptMT", L"BrushScriptMT", L"BrushScriptMT", L"Brush Script MT", L"Brush Script MT Italic",
              L"", L"", L""}},
        {62, {L"IowanOldStyle-Roman", L"IowanOldStyleRoman", L"", L"Iowan Old Style Roman", L"Iowan Old Style Roman",
              L"", L"", L""}},
        {63, {L"IowanOldStyle-Black", L"IowanOldStyleBlack", L"IowanOldStyle-Roman", L"Iowan Old Style Black",
              L"Iowan Old Style Black", L"", L"Iowan Old Style Black Italic", L""}},
        {64, {L"LucidaGrande", L"LucidaGrande-Bold", L"LucidaGrande", L"Lucida Grande", L"Lucida Grande",
              L"Lucida Grande Bold", L"", L""}},
        {67, {L"MarkerFelt-Thin", L"MarkerFelt-Wide", L"MarkerFelt-Thin", L"Marker Felt", L"Marker Felt", L"", L"",
              L""}},
        {74, {L"Palatino", L"Palatino", L"Palatino-Bold", L"Palatino", L"Palatino", L"Palatino Bold",
              L"Palatino Italic", L"Palatino Bold Italic"}},
        {82, {L"SavoyeLetPlain", L"SavoyeLetPlain", L"SavoyeLetPlain", L"Savoye LET Plain:1.0",
              L"Savoye LET Plain:1.0", L"", L"", L""}},
        {92, {L"STIXGeneral", L"STIXGeneral", L"STIXGeneral-Regular", L"STIXGeneral", L"STIXGeneral-Regular",
              L"STIXGeneral-Bold", L"STIXGeneral-Italic", L"STIXGeneral-BoldItalic"}},
        {97, {L"TimesNewRomanPSMT", L"TimesNewRoman", L"TimesNewRomanPSMT", L"Times New Roman", L"Times New Roman",
              L"Times New Roman Bold", L"Times New Roman Italic", L"Times New Roman Bold Italic"}},
        {104, {L"AppleSymbols", L"Apple-Symbols", L"AppleSymbols", L"Apple Symbols", L"Apple Symbols", L"", L"",
               L""}},
    };
    CFontMatcher matcher;
    // These pointers lead into the table that matcher holds, so they are valid only as long as it
    // lives.
    std::vector<const CFontMatcher::CFontTableItem*> items;
    for (const auto& item : matcher.getFontTable()) items.push_back(&item);
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        // Should the table become shorter than a row number, at() throws and the test fails, where
        // plain indexing would read past the end.
        const CFontMatcher::CFontTableItem& it = *items.at(static_cast<size_t>(r.row - 1));
        const std::wstring got[8] = {it.m_strKey1, it.m_strKey2, it.m_strPostScript, it.m_strFamily,
                                     it.m_strFace, it.m_strBoldFace, it.m_strItalicFace, it.m_strBoldItalicFace};
        for (int c = 0; c < 8; ++c) EXPECT_EQ(got[c], r.cols[c]) << "column " << c + 1;
    }
}

// Every name the matcher gives a word must be measurable, or the writers
// would replace it with their own fallback and the document would lose it.
TEST(FontTable, EveryMatchedNameCanBeMeasured) {
    CFontMatcher matcher;
    // Names a word can get without a table row: Times New Roman and its PostScript name when
    // nothing matches, and the five fallbacks for CJK words.
    std::vector<std::wstring> names = {L"Times New Roman", L"TimesNewRomanPSMT", g_fontArialUnicode, g_fontSimsun,
                                       g_fontJHenghei, g_fontGothic, g_fontBatang};
    for (const auto& item : matcher.getFontTable()) {
        // All three columns end up in a word: for AvenirNext-Regular the face becomes its name,
        // the family its full name and the PostScript name its family name. A row may lack one of
        // them, and an empty name can't be measured.
        for (const std::wstring* n : {&item.m_strFace, &item.m_strFamily, &item.m_strPostScript})
            if (!n->empty()) names.push_back(*n);
    }
    for (const std::wstring& n : names) {
        float w = 0, h = 0;
        EXPECT_TRUE(GetWidthOfString(L"Ab", n, 12.0f, false, false, w, h)) << Narrow(n);
    }
    // The faces the table says exist can be measured in that style.
    for (const auto& item : matcher.getFontTable()) {
        // A styled face is measured through the regular face name plus a style flag, so a row
        // without a regular face, such as row 23, has nothing to ask with.
        if (item.m_strFace.empty()) continue;
        float w = 0, h = 0;
        if (!item.m_strBoldFace.empty()) {
            EXPECT_TRUE(GetWidthOfString(L"Ab", item.m_strFace, 12.0f, true, false, w, h)) << Narrow(item.m_strFace);
        }
        if (!item.m_strItalicFace.empty()) {
            EXPECT_TRUE(GetWidthOfString(L"Ab", item.m_strFace, 12.0f, false, true, w, h)) << Narrow(item.m_strFace);
        }
    }
}

// The first four fields go in, the rest is what GetMatchedFont must leave in the word.
// postScriptName is the odd one: it expects the PDF font's own name, less its subset tag, while
// the PostScript name of the matched row is expected in familyName.
struct CMatchCase {
    const wchar_t* pdfName;
    bool bold;
    bool italic;
    const wchar_t* text;
    const wchar_t* name;
    const wchar_t* fullName;
    const wchar_t* familyName;
    const wchar_t* postScriptName;
    // A style survives only where the matched font has a face for that exact combination.
    // Avenir-Book keeps italic alone but loses both flags when bold and italic come together;
    // AvenirNext-Regular, with a bold italic but no italic face, does the opposite.
    bool boldAfter;
    bool italicAfter;
    // True only for CJK text that no row matches. U+2E80 is the first character here to count as
    // CJK, U+2E7F just below it does not, and U+4E2D in ArialUnicodeMS stays false because the
    // table has that font.
    bool cjk;
};

TEST_F(FontMatcherMock, MatchesNamesAsTheTableSays) {
    const std::wstring tnr = L"Times New Roman";
    // A subset tag is cut when six characters and a plus stand before a name, so ABCDEF+ArialMT
    // leaves ArialMT. ABC+Arial keeps its shorter prefix in the PostScript name but still finds
    // Arial, and a bare ABCDEF+ stays as it is. Case matters: arialmt finds no row and becomes
    // Times New Roman.
    const CMatchCase cases[] = {
        {L"ABCDEF+ArialMT", false, false, L"Hello", L"Arial", L"Arial", L"ArialMT", L"ArialMT", false, false, false},
        {L"Arial,Bold", true, false, L"x", L"Arial", L"Arial", L"ArialMT", L"Arial,Bold", true, false, false},
        {L"Avenir-Book", true, false, L"x", L"Avenir Book", L"Avenir Book", L"Avenir-Book", L"Avenir-Book", false,
         false, false},
        {L"Avenir-Book", true, true, L"x", L"Avenir Book", L"Avenir Book", L"Avenir-Book", L"Avenir-Book", false,
         false, false},
        {L"Avenir-Book", false, true, L"x", L"Avenir Book", L"Avenir Book", L"Avenir-Book", L"Avenir-Book", false,
         true, false},
        {L"AvenirNext-Regular", true, true, L"x", L"Avenir Next Regular", L"Avenir Next", L"AvenirNext-Regular",
         L"AvenirNext-Regular", true, true, false},
        {L"AvenirNext-Regular", false, true, L"x", L"Avenir Next Regular", L"Avenir Next", L"AvenirNext-Regular",
         L"AvenirNext-Regular", false, false, false},
        {L"ABCDEF+", false, false, L"x", tnr.c_str(), tnr.c_str(), L"TimesNewRomanPSMT", L"ABCDEF+", false, false,
         false},
        {L"ABC+Arial", false, false, L"x", L"Arial", L"Arial", L"ArialMT", L"ABC+Arial", false, false, false},
        {L"ABCDEF+arialmt", true, false, L"x", tnr.c_str(), tnr.c_str(), L"TimesNewRomanPSMT", L"arialmt", true,
         false, false},
        {L"AvenirNext-DemiBold", false, false, L"x", L"", L"Avenir Next Demi", L"AvenirNext-DemiBold",
         L"AvenirNext-DemiBold", false, false, false},
        {L"ArialNarrow-Bold", true, false, L"x", L"Arial Narrow", L"Arial Narrow", L"ArialNarrow",
         L"ArialNarrow-Bold", true, false, false},
        {L"AvenirNextCondensed-Medium", false, false, L"x", L"Avenir Next Condensed Medium",
         L"Avenir Next Condensed Medium", L"AvenirNextCondensed-Medium", L"AvenirNextCondensed-Medium", false, false,
         false},
        {L"TimesNewRomanPS-BoldMT", true, false, L"x", L"Times New Roman", L"Times New Roman", L"TimesNewRomanPSMT",
         L"TimesNewRomanPS-BoldMT", true, false, false},
        {L"HelveticaNeue-Bold", true, false, L"x", L"Helvetica Neue", L"Helvetica Neue", L"HelveticaNeue",
         L"HelveticaNeue-Bold", true, false, false},
        // The standard fonts a PDF names without embedding them become their
        // metric-compatible faces, not Times New Roman.
        {L"Helvetica", false, false, L"x", L"Arial", L"Arial", L"ArialMT", L"Helvetica", false, false, false},
        {L"Helvetica-BoldOblique", true, true, L"x", L"Arial", L"Arial", L"ArialMT", L"Helvetica-BoldOblique", true,
         true, false},
        {L"ABCDEF+Courier-Bold", true, false, L"x", L"Courier New", L"Courier New", L"CourierNewPSMT",
         L"Courier-Bold", true, false, false},
        {L"Times-Roman", false, false, L"x", tnr.c_str(), tnr.c_str(), L"TimesNewRomanPSMT", L"Times-Roman", false,
         false, false},
        {L"ABCDEF+SimSun", false, false, L"\u2E80", L"ABCDEF+SimSun", L"", L"", L"SimSun", false, false, true},
        {L"ABCDEF+SimSun", false, false, L"\u2E7F", tnr.c_str(), tnr.c_str(), L"TimesNewRomanPSMT", L"SimSun", false,
         false, false},
        // A table font wins even for CJK text.
        {L"ABCDEF+ArialUnicodeMS", false, false, L"\u4E2D", L"Arial Unicode MS", L"Arial Unicode MS",
         L"ArialUnicodeMS", L"ArialUnicodeMS", false, false, false},
    };
    for (const CMatchCase& c : cases) {
        SCOPED_TRACE(Narrow(c.pdfName) + " bold " + std::to_string(c.bold) + " italic " + std::to_string(c.italic));
        CTextWord word;
        word.m_strText = c.text;
        word.m_font.m_strName = c.pdfName;
        word.m_font.m_bBold = c.bold;
        word.m_font.m_bItalic = c.italic;
        // Starts as the opposite of the expected value, so a call that forgets to set it fails the
        // case.
        bool cjk = !c.cjk;
        nsPDFData::CFont& f = word.m_font;
        // As the text builder calls it: the word's name is both the PDF name
        // and the name to fill.
        std::wstring& result = matcher.GetMatchedFont(&word, f.m_strName, f.m_strName, f.m_strFullName,
                                                      f.m_strFamilyName, f.m_strPostScriptName, f.m_bBold,
                                                      f.m_bItalic, cjk, word.m_strText, false);
        // Compares addresses: the result is the word's own name, filled in place. As the same
        // string is also the PDF name passed in, the matcher must be done reading it before it
        // writes.
        EXPECT_EQ(&result, &f.m_strName);
        EXPECT_EQ(f.m_strName, c.name);
        EXPECT_EQ(f.m_strFullName, c.fullName);
        EXPECT_EQ(f.m_strFamilyName, c.familyName);
        EXPECT_EQ(f.m_strPostScriptName, c.postScriptName);
        EXPECT_EQ(f.m_bBold, c.boldAfter);
        EXPECT_EQ(f.m_bItalic, c.italicAfter);
        EXPECT_EQ(cjk, c.cjk);
    }
    bool a, s, g, h, b;
    EXPECT_TRUE(matcher.getTextFontMap(a, s, g, h, b).empty());  // collection was off
    // This holds even for the case with U+2E80, an unmatched CJK word that would have been a
    // candidate with collection on.
    EXPECT_EQ(g_mockCalls, 0);
}

// Follows two candidates through the list, the flags and the totals, then through withdrawal and
// reset. The totals only ever grow until the reset; the list alone shrinks.
TEST_F(FontMatcherMock, CollectsUncoveredCjkWordsWithTheirCoverage) {
    g_mockCoverage[g_fontSimsun] = {L'\u4E2D', L'\u6587'};
    g_mockCoverage[g_fontJHenghei] = {L'\u4E2D', L'\u6587', L'\u7E41'};
    g_mockCoverage[g_fontGothic] = {L'\u4E2D', L'\u3042'};
    g_mockCoverage[g_fontBatang] = {L'\uD55C'};
    g_mockCoverage[g_fontArialUnicode] = {L'\u4E2D', L'\u6587', L'\u7E41', L'\u3042', L'\uD55C'};

    CTextWord w1, w2, latin;
    w1.m_strText = L"\u4E2D\u6587";        // covered by all but Apple SD Gothic Neo
    w2.m_strText = L"\u7E41\u4E2D";        // not by STSong
    latin.m_strText = L"12";
    bool cjk = false;
    for (CTextWord* w : {&w1, &w2, &latin}) {
        w->m_font.m_strName = L"ABCDEF+SimSun";
        nsPDFData::CFont& f = w->m_font;
        matcher.GetMatchedFont(w, f.m_strName, f.m_strName, f.m_strFullName, f.m_strFamilyName,
                               f.m_strPostScriptName, f.m_bBold, f.m_bItalic, cjk, w->m_strText, true);
    }
    // Digits are not CJK, so this word falls to Times New Roman despite its SimSun name and is not
    // collected: two candidates, not three.
    EXPECT_EQ(latin.m_font.m_strName, L"Times New Roman");
    // One flag per fallback, true while that font covers each candidate in full. In the call, the
    // flag of g_fontGothic comes before that of g_fontJHenghei.
    bool a, s, g, h, b;
    auto& list = matcher.getTextFontMap(a, s, g, h, b);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_pTextWord, &w1);
    EXPECT_TRUE(list[0]->m_bSimsun);
    EXPECT_TRUE(list[0]->m_bJHenghei);
    // Partial coverage does not count: g_fontGothic has U+4E2D but lacks U+6587.
    EXPECT_FALSE(list[0]->m_bGothic);
    EXPECT_FALSE(list[0]->m_bBatang);
    EXPECT_TRUE(list[0]->m_bArialUnicode);
    EXPECT_FALSE(list[1]->m_bSimsun);
    EXPECT_TRUE(list[1]->m_bJHenghei);
    EXPECT_TRUE(a);
    EXPECT_FALSE(s);
    EXPECT_TRUE(h);
    EXPECT_FALSE(g);
    EXPECT_FALSE(b);
    // Totals also add the characters of words a font covers only in part: g_fontSimsun gets 2 from
    // w1 and 1 from w2, g_fontJHenghei 2 + 2, g_fontGothic 1 + 1.
    EXPECT_EQ(matcher.simsunChars(), 3);
    EXPECT_EQ(matcher.jhengheiChars(), 4);
    EXPECT_EQ(matcher.gothicChars(), 2);
    EXPECT_EQ(matcher.batangChars(), 0);
    EXPECT_EQ(matcher.arialUnicodeChars(), 4);
    // Unmatched CJK words keep the names as read.
    EXPECT_EQ(w1.m_font.m_strName, L"ABCDEF+SimSun");
    EXPECT_EQ(w1.m_font.m_strPostScriptName, L"SimSun");

    // Withdrawing a word keeps the totals and flags; a word twice is withdrawn once.
    matcher.AddCJKFonts(&w1, w1.m_strText);
    // The list was w1, w2, w1. The first w1 goes and the later one stays, while its second count
    // remains in the total: 3 + 2 = 5.
    matcher.RemoveTextWord(&w1);
    ASSERT_EQ(matcher.getTextFontMap(a, s, g, h, b).size(), 2u);
    // list refers to the matcher's own container, so it shows the removal without being fetched
    // again.
    EXPECT_EQ(list[0]->m_pTextWord, &w2);
    EXPECT_EQ(list[1]->m_pTextWord, &w1);
    EXPECT_EQ(matcher.simsunChars(), 5);
    matcher.RemoveTextWord(&latin);  // no candidate: nothing happens
    EXPECT_EQ(list.size(), 2u);

    matcher.ResetFontStatus();
    EXPECT_TRUE(matcher.getTextFontMap(a, s, g, h, b).empty());
    // With no candidates nothing is uncovered, so all flags read true; they mean something only
    // together with a list that isn't empty.
    EXPECT_TRUE(a && s && g && h && b);
    EXPECT_EQ(matcher.simsunChars() + matcher.jhengheiChars() + matcher.arialUnicodeChars(), 0);
}

TEST_F(FontMatcherMock, ACharacterAboveTheBmpDoesNotHideAnUncoveredOne) {
    // The callback counts UTF-16 units: a covered U+20BB7 counts two, which
    // must not make up for the uncovered U+4E2D beside it.
    g_mockCoverage[g_fontSimsun] = {static_cast<wchar_t>(0x20BB7)};
    g_mockCoverage[g_fontGothic] = {static_cast<wchar_t>(0x20BB7), L'\u4E2D'};
    CTextWord w;
    // Two wchar_t, but three UTF-16 units. The 2 that g_fontSimsun scores equals the length in
    // wchar_t, so a comparison with that would call the word covered; g_fontGothic reaches 1 + 2 =
    // 3.
    w.m_strText = std::wstring(1, L'\u4E2D') + static_cast<wchar_t>(0x20BB7);
    matcher.AddCJKFonts(&w, w.m_strText);
    bool a, s, g, h, b;
    auto& list = matcher.getTextFontMap(a, s, g, h, b);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0]->m_bSimsun);
    EXPECT_TRUE(list[0]->m_bGothic);
    // Totals stay in the callback's units: one covered character, counted as 2.
    EXPECT_EQ(matcher.simsunChars(), 2);
}

// The word is still collected, so it gets a fallback later. With all totals at 0, the tie goes to
// g_fontSimsun.
TEST(FontMatcher, CollectingWithoutACoverageCallbackMarksNothingCovered) {
    CFontMatcher matcher;
    CTextWord w;
    w.m_strText = L"\u4E2D";
    matcher.AddCJKFonts(&w, w.m_strText);
    bool a, s, g, h, b;
    auto& list = matcher.getTextFontMap(a, s, g, h, b);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(a || s || g || h || b);
    EXPECT_EQ(matcher.getMoreFontName(), g_fontSimsun);
}

// Totals are set through candidates whose coverage the mock decides.
std::map<std::wstring, int> g_fixedCounts;
// Ignores the text, so a single one-character candidate can give a font any total the case asks
// for.
int FixedCoverage(const std::wstring&, const std::wstring& font) {
    auto it = g_fixedCounts.find(font);
    return it == g_fixedCounts.end() ? 0 : it->second;
}

// The highest total wins, and ties go in the order g_fontSimsun, g_fontJHenghei, g_fontGothic,
// g_fontBatang, g_fontArialUnicode. So 10 each for g_fontJHenghei and g_fontGothic gives the
// former, and g_fontArialUnicode wins only when strictly ahead: with 10 to 10 it loses to
// g_fontBatang, with 11 to 10 it wins.
TEST(FontMatcher, MoreFontNameTieRules) {
    struct {
        // The order here is JHenghei before Gothic, unlike the flags of getTextFontMap.
        int a, s, h, g, b;
        const std::wstring& expected;
    } cases[] = {
        {0, 0, 0, 0, 0, g_fontSimsun},    {5, 10, 10, 0, 0, g_fontSimsun},  {5, 9, 10, 10, 0, g_fontJHenghei},
        {5, 9, 9, 10, 3, g_fontGothic},   {10, 1, 2, 3, 10, g_fontBatang},  {11, 1, 2, 3, 10, g_fontArialUnicode},
        {3, 1, 2, 3, 10, g_fontBatang},   {12, 12, 1, 1, 12, g_fontSimsun}, {7, 1, 7, 7, 7, g_fontJHenghei},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.s) + " " + std::to_string(c.h) + " " +
                     std::to_string(c.g) + " " + std::to_string(c.b));
        g_fixedCounts = {{g_fontArialUnicode, c.a}, {g_fontSimsun, c.s}, {g_fontJHenghei, c.h},
                         {g_fontGothic, c.g}, {g_fontBatang, c.b}};
        // Totals add up over a matcher's candidates, so each case needs a new one.
        CFontMatcher matcher;
        matcher.SetGetFontCanTakeString(&FixedCoverage);
        CTextWord w;
        w.m_strText = L"\u4E2D";
        matcher.AddCJKFonts(&w, w.m_strText);
        EXPECT_EQ(matcher.getMoreFontName(), c.expected);
    }
}

// A page of one flow, one block and one line holding the given words, plus
// a vertical text box with its own words.
struct CTestPage {
    CTextPage page;
    // Shortcuts into the tree below page, valid as long as it lives. One line is reached through
    // the flow, the other only through the text box, which lets a test tell which of the two a
    // pass visits.
    CTextLine* line = nullptr;
    CTextLine* boxLine = nullptr;

    CTestPage() {
        auto* flow = new CTextLine(CTextBase::emFlow);
        auto* block = new CTextLine(CTextBase::emBlock);
        line = new CTextLine();
        block->m_lstTextLines.push_back(line);
        flow->m_lstTextLines.push_back(block);
        page.m_lstTextFlows.push_back(flow);
        auto* box = new nsPDFData::CTextBox();
        box->m_iAngle = 90;
        boxLine = new CTextLine();
        box->m_pText = boxLine;
        page.m_vecTextBoxes.push_back(box);
    }

    // The PDF name goes into m_strName, where GetMatchedFont reads it and then overwrites it. The
    // line keeps the word; the returned pointer is for looking at it afterwards.
    CTextWord* Add(CTextLine* to, const std::wstring& text, const std::wstring& pdfName) {
        auto* w = new CTextWord();
        w->m_strText = text;
        w->m_font.m_strName = pdfName;
        to->m_lstTextWords.push_back(w);
        return w;
    }
};

// Passes true as the last argument, so unmatched CJK words become candidates in line order. That
// order matters, as the first candidate of a PDF font decides for the font.
void MatchAll(CFontMatcher& matcher, CTextLine* line) {
    for (CTextBase* node : line->m_lstTextWords) {
        auto* w = static_cast<CTextWord*>(node);
        bool cjk = false;
        nsPDFData::CFont& f = w->m_font;
        matcher.GetMatchedFont(w, f.m_strName, f.m_strName, f.m_strFullName, f.m_strFamilyName,
                               f.m_strPostScriptName, f.m_bBold, f.m_bItalic, cjk, w->m_strText, true);
    }
}

// A fallback fills all three names alike, unlike a table row. The PostScript name is not compared,
// as matching puts the PDF font's own name there.
void ExpectNames(const CTextWord* w, const std::wstring& font) {
    EXPECT_EQ(w->m_font.m_strName, font);
    EXPECT_EQ(w->m_font.m_strFullName, font);
    EXPECT_EQ(w->m_font.m_strFamilyName, font);
}

TEST_F(FontMatcherMock, APageWithoutCandidatesKeepsItsNames) {
    CTestPage p;
    CTextWord* w = p.Add(p.line, L"Hello", L"ABCDEF+ArialMT");
    MatchAll(matcher, p.line);
    // An empty candidate list must not pass for one that some fallback covers in full.
    nsFontMatcher::SetCJKFontsForWords(matcher, &p.page);
    nsFontMatcher::ResetWordsFont(&p.page);
    EXPECT_EQ(w->m_font.m_strName, L"Arial");
    EXPECT_TRUE(p.page.m_vecFontInfos.empty());
}

TEST_F(FontMatcherMock, AllCoveredByTheFirstFallbackInOrder) {
    g_mockCoverage[g_fontSimsun] = {L'\u4E2D', L'\u6587'};
    g_mockCoverage[g_fontJHenghei] = {L'\u4E2D', L'\u6587'};
    CTestPage p;
    CTextWord* w1 = p.Add(p.line, L"\u4E2D\u6587", L"ABCDEF+SimSun");
    // Has the same PDF font as w1 but is no candidate, so only ResetWordsFont can bring it in line
    // with its neighbours.
    CTextWord* digits = p.Add(p.line, L"2024", L"ABCDEF+SimSun");
    CTextWord* w2 = p.Add(p.line, L"\u6587", L"GHIJKL+SimSun");
    CTextWord* arial = p.Add(p.line, L"Hi", L"ArialMT");
    MatchAll(matcher, p.line);
    EXPECT_EQ(digits->m_font.m_strName, L"Times New Roman");
    // Both fallbacks cover each candidate in full, so the order decides and g_fontSimsun is taken
    // for all of them.
    nsFontMatcher::SetCJKFontsForWords(matcher, &p.page);
    ExpectNames(w1, g_fontSimsun);
    ExpectNames(w2, g_fontSimsun);
    // One font info per PDF font: both subsets are the same font "SimSun".
    ASSERT_EQ(p.page.m_vecFontInfos.size(), 1u);
    EXPECT_EQ(p.page.m_vecFontInfos[0].m_strPostScriptName, L"SimSun");
    EXPECT_EQ(p.page.m_vecFontInfos[0].m_strName, g_fontSimsun);
    nsFontMatcher::ResetWordsFont(&p.page);
    // The digits of the same PDF font follow the candidates.
    ExpectNames(digits, g_fontSimsun);
    // Its PostScript name, ArialMT, has no font info, so ResetWordsFont passes it by and the names
    // from the table stay.
    EXPECT_EQ(arial->m_font.m_strName, L"Arial");
    EXPECT_EQ(arial->m_font.m_strFamilyName, L"ArialMT");
}

TEST_F(FontMatcherMock, MixedCoverageChoosesPerWord) {
    g_mockCoverage[g_fontSimsun] = {L'\u4E00', L'\u4E01', L'\u4E02'};
    g_mockCoverage[g_fontJHenghei] = {L'\u7E41'};
    CTestPage p;
    CTextWord* bySong = p.Add(p.line, L"\u4E00\u4E01\u4E02", L"FontA");
    CTextWord* byHeiti = p.Add(p.line, L"\u7E41", L"FontB");
    CTextWord* byNone = p.Add(p.line, L"\u9F98", L"FontC");
    MatchAll(matcher, p.line);
    // No fallback covers all three words, so each is decided by itself. The totals are 3 for
    // g_fontSimsun and 1 for g_fontJHenghei.
    EXPECT_EQ(matcher.getMoreFontName(), g_fontSimsun);
    nsFontMatcher::SetCJKFontsForWords(matcher, &p.page);
    ExpectNames(bySong, g_fontSimsun);
    ExpectNames(byHeiti, g_fontJHenghei);
    // The last resort is given without any coverage: the mock has no entry for g_fontArialUnicode
    // at all.
    ExpectNames(byNone, g_fontArialUnicode);
    EXPECT_EQ(p.page.m_vecFontInfos.size(), 3u);
}

TEST_F(FontMatcherMock, TheBestFontWhenItIsAppleSdGothicNeo) {
    g_mockCoverage[g_fontBatang] = {L'\uD55C', L'\uAD6D', L'\uC5B4'};
    g_mockCoverage[g_fontJHenghei] = {L'\u4E2D'};
    CTestPage p;
    CTextWord* korean = p.Add(p.line, L"\uD55C\uAD6D\uC5B4", L"Batang");
    CTextWord* chinese = p.Add(p.line, L"\u4E2D", L"Ming");
    MatchAll(matcher, p.line);
    EXPECT_EQ(matcher.getMoreFontName(), g_fontBatang);
    nsFontMatcher::SetCJKFontsForWords(matcher, &p.page);
    ExpectNames(korean, g_fontBatang);
    // The best total, 3 to 1, does not carry over to a word the best font lacks: g_fontBatang has
    // no U+4E2D here, so the word takes the fallback that does.
    ExpectNames(chinese, g_fontJHenghei);
}

TEST_F(FontMatcherMock, TheFirstCandidateOfAFontDecidesAndTextBoxesAreLeftAlone) {
    g_mockCoverage[g_fontSimsun] = {L'\u4E00'};
    g_mockCoverage[g_fontJHenghei] = {L'\u7E41'};
    CTestPage p;
    CTextWord* first = p.Add(p.line, L"\u4E00", L"ABCDEF+MingLiU");
    CTextWord* second = p.Add(p.line, L"\u7E41", L"ABCDEF+MingLiU");
    CTextWord* boxed = p.Add(p.boxLine, L"\u7E41", L"ABCDEF+MingLiU");
    MatchAll(matcher, p.line);
    MatchAll(matcher, p.boxLine);
    nsFontMatcher::SetCJKFontsForWords(matcher, &p.page);
    ExpectNames(second, g_fontJHenghei);
    // Words in text boxes are candidates like others, so this first pass reaches them through the
    // list.
    ExpectNames(boxed, g_fontJHenghei);
    ASSERT_EQ(p.page.m_vecFontInfos.size(), 1u);
    nsFontMatcher::ResetWordsFont(&p.page);
    ExpectNames(first, g_fontSimsun);
    // One font per PDF font outweighs coverage: this word moves to g_fontSimsun, which lacks
    // U+7E41 in the mock, because the first candidate took it. The boxed word keeps its own
    // choice, as this pass leaves text boxes out.
    ExpectNames(second, g_fontSimsun);
    ExpectNames(boxed, g_fontJHenghei);
}

TEST_F(FontMatcherMock, ADeletedWordIsNotGivenAFont) {
    g_mockCoverage[g_fontSimsun] = {L'\u4E00'};
    CTestPage p;
    CTextWord* kept = p.Add(p.line, L"\u4E00", L"F1");
    CTextWord* gone = p.Add(p.line, L"\u4E00", L"F2");
    MatchAll(matcher, p.line);
    // The candidate list holds plain pointers, so a word has to be withdrawn before it is deleted;
    // otherwise SetCJKFontsForWords would write to freed memory.
    matcher.RemoveTextWord(gone);
    // The line must let go of the word as well, or the page would still lead to it after the
    // delete.
    p.line->m_lstTextWords.remove(gone);
    delete gone;
    nsFontMatcher::SetCJKFontsForWords(matcher, &p.page);
    ExpectNames(kept, g_fontSimsun);
    EXPECT_EQ(p.page.m_vecFontInfos.size(), 1u);
}

// With the real coverage callback and the installed CJK fonts.
TEST(FontMatcherInstalled, ChineseKoreanAndJapaneseWordsGetFittingFallbacks) {
    struct {
        const wchar_t* text;
        const std::wstring& expected;
    } cases[] = {
        {L"\u4E2D\u6587\u5B57", g_fontSimsun},
        {L"\u3072\u3089\u304C\u306A", g_fontSimsun},      // STSong has kana too
        {L"\uD55C\uAD6D\uC5B4", g_fontBatang},            // only the Korean fallback has Hangul
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.expected));
        CFontMatcher matcher;
        // Asks the real fonts, so the expected names hold only where the fallbacks are installed
        // with this coverage.
        matcher.SetGetFontCanTakeString(&GetFontCanTakeString);
        CTestPage p;
        // No table row matches this name, which leaves the choice to coverage alone.
        CTextWord* w = p.Add(p.line, c.text, L"ABCDEF+UnknownCJK");
        MatchAll(matcher, p.line);
        nsFontMatcher::SetCJKFontsForWords(matcher, &p.page);
        ExpectNames(w, c.expected);
        float width = 0, height = 0;
        EXPECT_TRUE(GetWidthOfString(w->m_strText, w->m_font.m_strName, 12.0f, false, false, width, height));
        // p is destroyed before matcher, so the candidates, which point to words of p, are dropped
        // first.
        matcher.ResetFontStatus();
    }
}

}  // namespace
