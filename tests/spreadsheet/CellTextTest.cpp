/*
 * Builds small text lines and blocks by hand and checks what the writer makes of them, as
 * shared-string markup for a workbook and as quoted text for CSV. A test places words at exact
 * positions, passes the node with the cell's corner to Si or letsGetCellCsvText, and compares the
 * runs that come back. The gaps between the boxes decide blanks and line breaks, so the
 * coordinates are the real input. The width callback and the settings are globals that outlive a
 * test.
 */
#include <gtest/gtest.h>
#include <memory>
#include <regex>

#include "spreadsheet/XlsxGenerator.h"
#include "tests/spreadsheet/PageBuilder.h"

using namespace nsPDFData;
using namespace sstest;
using XlsxGenerator::LinkList;
using XlsxGenerator::SharedTextGenerator;
using XlsxGenerator::SheetGenerator;
using XlsxGenerator::XlsxSetting;

namespace {

class CellTextTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, but these three values are global. Some
    // tests clear the callback, zero the space width or turn attributes on, so they must be set
    // again here.
    void SetUp() override {
        ConvertData::GetInstance()->m_pfnGetStringWidth = TestWidth;
        g_spaceWidth = 5.0f;  // a space counts as 4 points
        XlsxSetting::GetInstance()->m_bRetainAttr = 0;
    }
    // x and y are the cell's left edge and the row's top, from which a block's first line break is
    // measured. The link lists are only there to satisfy the call and are dropped.
    std::wstring Si(const CTextLine& node, float x, float y) {
        LinkList ext, jumps;
        return SharedTextGenerator::letsGetSiString(m_count, x, y, node, ext, jumps, CCellNum(1, 1));
    }
    // Gives one entry per run, including runs that hold only line breaks. The pattern can stop at
    // the first less-than sign because one inside a text is escaped; entries therefore hold the
    // escaped form.
    static std::vector<std::wstring> Texts(const std::wstring& si) {
        std::vector<std::wstring> out;
        std::wregex re(L"<t xml:space=\"preserve\">([^<]*)</t>");
        for (auto it = std::wsregex_iterator(si.begin(), si.end(), re); it != std::wsregex_iterator(); ++it)
            out.push_back((*it)[1]);
        return out;
    }
    int64_t m_count = 0;
};

TEST_F(CellTextTest, SpacesStandForGaps) {
    // Second and third words start 3 and 12 pt after the word before them.
    std::unique_ptr<CTextLine> line(
        Line({Word(L"a", 10, 0, 10, 10), Word(L"b", 23, 0, 10, 10), Word(L"c", 45, 0, 10, 10)}));
    std::wstring si = Si(*line, 0, 0);
    // The 3 pt gap is under one 4 pt space and gives nothing; 12 / 4 = 3 blanks go in front of c
    // in its own run. The 10 pt between the cell's edge and a add no blanks.
    EXPECT_EQ(Texts(si), (std::vector<std::wstring>{L"a", L"b", L"   c"}));
    EXPECT_EQ(m_count, 1);
    EXPECT_EQ(si.substr(0, 7), L"\n\t<si>\n");
    EXPECT_EQ(si.substr(si.size() - 7), L"\n\t</si>");
}

TEST_F(CellTextTest, HalfASpaceWhereCjkMeetsOtherText) {
    // 数字 2026 和英文 report: each word 2.5 pt after the one before, less
    // than a 4-pt space. Where the script changes that is a blank (in both
    // directions); between two latin words it stays none.
    std::unique_ptr<CTextLine> line(Line({Word(L"\u6570\u5B57", 10, 0, 20, 10), Word(L"2026", 32.5f, 0, 20, 10),
                                          Word(L"\u548C\u82F1\u6587", 55, 0, 30, 10), Word(L"re", 87.5f, 0, 10, 10),
                                          Word(L"port", 100, 0, 20, 10), Word(L"\u6DF7", 121, 0, 10, 10)}));
    // At a change of script half a space, 2 pt, is enough, so 2.5 pt gives a blank. The last word
    // also changes script but starts only 1 pt after the one before, so it gets none.
    EXPECT_EQ(Texts(Si(*line, 10, 0)), (std::vector<std::wstring>{L"\u6570\u5B57", L" 2026", L" \u548C\u82F1\u6587", L" re",
                                                                  L"port", L"\u6DF7"}));
    CShowCell cell;
    cell.m_pText = line.get();
    EXPECT_EQ(SheetGenerator::letsGetCellCsvText(10, 0, cell), L"\"\u6570\u5B57 2026 \u548C\u82F1\u6587 report\u6DF7\"");
}

TEST_F(CellTextTest, FailedMeasurementFallsBackToAFifthOfTheSize) {
    g_spaceWidth = 0;  // the callback fails: a space is 0.2 x 10 = 2 pt
    std::unique_ptr<CTextLine> line(Line({Word(L"a", 10, 0, 10, 10), Word(L"b", 27, 0, 10, 10)}));
    // The gap is 27 - 20 = 7 pt, and 7 / 2 = 3.5 is cut to 3 blanks.
    EXPECT_EQ(Texts(Si(*line, 0, 0)), (std::vector<std::wstring>{L"a", L"   b"}));
    // Having no callback at all must take the same fallback as a callback that returns false.
    ConvertData::GetInstance()->m_pfnGetStringWidth = nullptr;
    EXPECT_EQ(Texts(Si(*line, 0, 0)), (std::vector<std::wstring>{L"a", L"   b"}));
}

TEST_F(CellTextTest, DegenerateSizesGiveBoundedSpaces) {
    g_spaceWidth = 0;
    // Font sizes of 0 and 1e-6 leave the fallback space at or near zero width while the gap is
    // about 1e9 pt, so an unbounded quotient would ask for a gigantic string.
    std::unique_ptr<CTextLine> line(Line({Word(L"a", 0, 0, 1, 1, 0.0f), Word(L"b", 1e9f, 0, 1, 1, 1e-6f)}));
    std::vector<std::wstring> t = Texts(Si(*line, 0, 0));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], L"a");
    // At most 1000 blanks plus the letter itself.
    EXPECT_LE(t[1].size(), 1001u);
}

TEST_F(CellTextTest, KeepFormatRuns) {
    XlsxSetting::GetInstance()->m_bRetainAttr = 1;
    CTextWord* w = Word(L"x", 0, 0, 10, 10, 9.5f, L"Arial");
    w->m_font.m_bBold = w->m_font.m_bItalic = w->m_font.m_bUnderline = true;
    w->m_color = CColor(1, 0, 0, 255);
    std::unique_ptr<CTextLine> line(Line({w}));
    std::wstring si = Si(*line, 0, 0);
    // The match is exact, down to tabs and letter case. Size 9.5 is cut to 9, and the colour puts
    // alpha 255 first as FF, then red 1 as ff.
    EXPECT_NE(si.find(L"\n\t\t\t<rPr>\n\t\t\t\t<b/>\n\t\t\t\t<i/>\n\t\t\t\t<outline/>\n\t\t\t\t<sz val=\"9\"/>"
                      L"\n\t\t\t\t<color rgb=\"FFff0000\"/><rFont val=\"Arial\"/>\n\t\t\t</rPr>"),
              std::wstring::npos)
        << si;
    // With the setting off, the same line keeps only its font name.
    XlsxSetting::GetInstance()->m_bRetainAttr = 0;
    si = Si(*line, 0, 0);
    EXPECT_NE(si.find(L"\n\t\t<r>\n\t\t\t<rPr><rFont val=\"Arial\"/>\n\t\t\t</rPr>\n\t\t\t<t xml:space=\"preserve\">x</t>\n\t\t</r>"),
              std::wstring::npos)
        << si;
    EXPECT_EQ(si.find(L"<b/>"), std::wstring::npos);
}

TEST_F(CellTextTest, EscapingOfFontAndText) {
    std::unique_ptr<CTextLine> line(Line({Word(L"a<b & \"c\">\x01", 0, 0, 10, 10, 10, L"Fo\"nt&Co")}));
    std::wstring si = Si(*line, 0, 0);
    EXPECT_NE(si.find(L"<rFont val=\"Fo&quot;nt&amp;Co\"/>"), std::wstring::npos) << si;
    // The control character 0x01 is not allowed in XML 1.0, so it is dropped and the closing tag
    // follows the last escaped character directly.
    EXPECT_NE(si.find(L">a&lt;b &amp; &quot;c&quot;&gt;</t>"), std::wstring::npos) << si;
    // An empty word still yields a run, with empty text.
    std::unique_ptr<CTextLine> empty(Line({Word(L"", 5, 0, 0, 10)}));
    EXPECT_EQ(Texts(Si(*empty, 0, 0)), (std::vector<std::wstring>{L""}));
}

TEST_F(CellTextTest, BlockLineBreaks) {
    // Lines 25 pt and then 8 pt apart; the block starts 15 pt below the row's top.
    std::unique_ptr<CTextLine> block(Container(CTextBase::emBlock, {Text(L"one", 0, 115, 20, 10),
                                                                    Text(L"two", 0, 150, 20, 10),
                                                                    Text(L"three", 0, 168, 20, 10)}));
    std::wstring si = Si(*block, 0, 100);
    // Breaks are runs of their own. 15 pt below the row's top gives one, the 25 pt gap gives
    // three, and 8 pt gives none, so two and three follow each other directly.
    EXPECT_EQ(Texts(si), (std::vector<std::wstring>{L"\n", L"one", L"\n\n\n", L"two", L"three"}));
    // A block's runs carry size and colour even though m_bRetainAttr is 0 here, unlike the single
    // line in KeepFormatRuns.
    EXPECT_NE(si.find(L"<sz val=\"10\"/>\n\t\t\t\t<color rgb=\"FF000000\"/><rFont val=\"Arial\"/>"), std::wstring::npos);
    EXPECT_EQ(m_count, 1);
}

TEST_F(CellTextTest, SectionsInsideABlockKeepTheirText) {
    std::unique_ptr<CTextLine> block(Container(
        CTextBase::emBlock, {Container(CTextBase::emSection, {Text(L"deep", 0, 100, 20, 10), Text(L"er", 0, 112, 20, 10)})}));
    // The lines sit one level deeper, and the 2 pt between them is too little for a break.
    EXPECT_EQ(Texts(Si(*block, 0, 100)), (std::vector<std::wstring>{L"deep", L"er"}));
}

// ------------------------------------------------------------ CSV text

TEST_F(CellTextTest, CsvWordsQuotesAndSpaces) {
    std::unique_ptr<CTextLine> line(Line({Word(L"a\"b", 10, 0, 10, 10), Word(L"c", 22, 0, 10, 10),
                                          Word(L"far", 62, 0, 10, 10)}));
    CShowCell cell;
    cell.m_pText = line.get();
    // The quote is doubled and the cell is wrapped in quotes. The 30 pt gap before far gives a
    // single blank, where shared-string text would get one per 4 pt.
    EXPECT_EQ(SheetGenerator::letsGetCellCsvText(10, 0, cell), L"\"a\"\"bc far\"");
    CTextWord w;
    // The explicit length of 13 keeps the zero character and what follows it in the string; the
    // result must end at that zero. Commas, newlines and markup pass unchanged, since quoting
    // belongs to the cell.
    w.m_strText = std::wstring(L"x,\n<&>\0hidden", 13);
    EXPECT_EQ(SharedTextGenerator::letsGetCsvWordString(w), L"x,\n<&>");
}

TEST_F(CellTextTest, CsvBlockJoinsCloseLines) {
    std::unique_ptr<CTextLine> block(Container(CTextBase::emBlock, {Text(L"one", 0, 100, 20, 10),
                                                                    Text(L"two", 0, 114, 20, 10),
                                                                    Text(L"three", 0, 136, 20, 10),
                                                                    Text(L"four", 0, 171, 20, 10)}));
    CShowCell cell;
    cell.m_pText = block.get();
    // The gaps are 4, 12 and 25 pt: the first joins the lines, and the other two give one newline
    // each, however wide.
    EXPECT_EQ(SheetGenerator::letsGetCellCsvText(0, 100, cell), L"\"onetwo\nthree\nfour\"");
    // A text-box content of one line gives that line's words.
    std::unique_ptr<CTextLine> box(Container(CTextBase::emBlock, {Text(L"boxed", 0, 0, 20, 10)}));
    cell.m_pText = box.get();
    EXPECT_EQ(SheetGenerator::letsGetCellCsvText(0, 0, cell), L"\"boxed\"");
}

TEST_F(CellTextTest, CsvTableTextAndEmptyTable) {
    XlsxSetting::GetInstance()->m_fileType = emCsv;
    std::unique_ptr<CTextPage> page(Page({Text(L"a", 10, 100, 30), Text(L"c", 200, 100, 30), Text(L"b", 100, 150, 30)}));
    std::vector<TableGetAttr> areas{TableGetAttr(page->m_layout)};
    std::vector<CTable*> tables;
    SheetGenerator::letsGetTablesFromTableBaseTextLayout(*page, areas, tables);
    // Three columns, with a comma after each cell including the last; an empty cell writes nothing
    // between its commas.
    EXPECT_EQ(SheetGenerator::letsGetTableCsvText(*tables[0]), L"\"a\",,\"c\",\n,\"b\",,\n");
    CTable empty;
    EXPECT_EQ(SheetGenerator::letsGetTableCsvText(empty), L"\"\"");
    XlsxSetting::GetInstance()->ReleaseJobObjects();
}

}  // namespace
