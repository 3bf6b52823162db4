/*
 * These tests pin down the XML text of a workbook: worksheets made from hand-placed pages, and the
 * styles, shared strings, relationships and sheet lists made by the writer. In the fixture,
 * SheetOf builds a page's table and renders it while shared strings, their count and the cell
 * formats run on in members, so two calls in one test act like two sheets of one job. Width
 * callback, file type and sheet mode live in process-wide state, so a test that changes them has
 * to leave them as others expect. Most checks look for exact substrings, which makes whitespace
 * and attribute order part of the contract.
 */
#include <clocale>
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include <memory>
#include <regex>

#include "Common/StringHelper.h"
#include "spreadsheet/XlsxGenerator.h"
#include "spreadsheet/XlsxHelper.h"
#include "tests/spreadsheet/PageBuilder.h"

using namespace nsPDFData;
using namespace sstest;
using XlsxGenerator::SheetGenerator;
using XlsxGenerator::XlsxSetting;

namespace {

class WorksheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons and globals keep what an earlier test left, so every setting that the
        // fixture's tests depend on is written again here.
        ConvertData::GetInstance()->m_pfnGetStringWidth = TestWidth;
        g_spaceWidth = 5.0f;
        XlsxSetting::GetInstance()->m_bRetainAttr = 0;
        XlsxSetting::GetInstance()->m_fileType = emXlsx;
    }
    void TearDown() override { XlsxSetting::GetInstance()->ReleaseJobObjects(); }

    // Worksheet text of a page as sheet N, with the job's running strings.
    std::wstring SheetOf(const CTextPage& page, int sheet = 1) {
        std::vector<TableGetAttr> areas{TableGetAttr(page.m_layout)};
        std::vector<CTable*> tables;
        SheetGenerator::letsGetTablesFromTableBaseTextLayout(page, areas, tables);
        // The last three arguments are updated by the call, so item numbers carry on from sheet to
        // sheet. at(0) throws if no table was built.
        return SheetGenerator::letsGetSheetXml(*tables.at(0), sheet, m_shared, m_count, m_formats);
    }
    // Gives the first capture group of each match, so a pattern needs a pair of brackets around
    // the wanted part; without one the strings come back empty. The regex is a named local because
    // the iterator refers to it for the whole loop.
    static std::vector<std::wstring> All(const std::wstring& text, const std::wstring& pattern) {
        std::vector<std::wstring> out;
        std::wregex re(pattern);
        for (auto it = std::wsregex_iterator(text.begin(), text.end(), re); it != std::wsregex_iterator(); ++it)
            out.push_back((*it)[1]);
        return out;
    }

    // GoogleTest makes a new fixture object for each test, so these start empty every time.
    std::wstring m_shared;
    int64_t m_count = 0;
    std::vector<CCellFmt> m_formats;
};

// Column letters have no zero digit: 25 is Z, 26 starts again at AA, and 701, that is 26 + 676 -
// 1, is ZZ, the last of two letters. XFD is the last column an xlsx sheet can have.
TEST(ColumnLetters, Table) {
    struct Case { int i; const wchar_t* s; } cases[] = {
        {0, L"A"}, {25, L"Z"}, {26, L"AA"}, {27, L"AB"}, {51, L"AZ"}, {52, L"BA"}, {701, L"ZZ"}, {702, L"AAA"}, {16383, L"XFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(convertIntToExcelFormatStr(c.i), c.s) << c.i;
}

TEST(NumberTest, Table) {
    struct Case { const wchar_t* in; bool number; const wchar_t* out; } cases[] = {
        {L"12", true, L"12"}, {L"-3.5", true, L"-3.5"}, {L"+7", true, L"7"}, {L".5", true, L"0.5"},
        {L"-.25", true, L"-0.25"}, {L"007", true, L"007"}, {L"-0.5", true, L"-0.5"}, {L"12.5", true, L"12.5"},
        {L"1,234", false, L"1,234"}, {L"12%", false, L"12%"}, {L"5.", false, L"5."}, {L"1.2.3", false, L"1.2.3"},
        {L"+abc", false, L"+abc"}, {L"", false, L""}, {L"-", false, L"-"}, {L"1e5", false, L"1e5"},
        {L" 1", false, L" 1"}, {L"\u0661", false, L"\u0661"},
    };
    for (const auto& c : cases) {
        // The function rewrites its argument, dropping a leading plus and putting a zero before a
        // bare point, so it works on a copy. Refused texts must come back unchanged, as the third
        // field of those cases shows.
        std::wstring t = c.in;
        EXPECT_EQ(SheetGenerator::isFloathString(t), c.number) << c.in;
        EXPECT_EQ(t, c.out) << c.in;
    }
    EXPECT_FALSE(SheetGenerator::isNumberString(L""));
    // Leading zeros do not stop a run of digits from counting as a number, while the empty string
    // is refused.
    EXPECT_TRUE(SheetGenerator::isNumberString(L"0123"));
}

TEST_F(WorksheetTest, EmptyPage) {
    std::unique_ptr<CTextPage> page(Page({}));
    std::wstring xml = SheetOf(*page);
    EXPECT_NE(xml.find(L"\n\t<dimension ref=\"A1\"/>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sheetData/>"), std::wstring::npos);
    // The spreadsheet schema wants at least one col inside cols, so an empty sheet must leave the
    // element out.
    EXPECT_EQ(xml.find(L"<cols>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"r:id=\"rId1\"/>\n</worksheet>"), std::wstring::npos);
    EXPECT_EQ(m_count, 0);
}

TEST_F(WorksheetTest, DimensionSpansWidthsAndHeights) {
    // 3 columns, 5 rows; column A's widest node 70 pt, B's 35, C's 210; row 1
    // holds a 40 pt high node, row 2 a 9 pt one.
    std::vector<CTextLine*> nodes;
    for (int r = 0; r < 5; ++r) {
        float y = 100.0f + 50.0f * r;
        nodes.push_back(Text(L"a" + std::to_wstring(r), 10, y, r == 0 ? 70 : 30, r == 0 ? 40 : 9));
        nodes.push_back(Text(L"b" + std::to_wstring(r), 100, y, 35, 9));
        nodes.push_back(Text(L"c" + std::to_wstring(r), 200, y, r == 4 ? 210 : 20, 9));
    }
    std::unique_ptr<CTextPage> page(Page(nodes));
    std::wstring xml = SheetOf(*page);
    EXPECT_NE(xml.find(L"<dimension ref=\"A1:C5\"/>"), std::wstring::npos);
    EXPECT_EQ(All(xml, L"spans=\"(1:3)\"").size(), 5u);
    // The widths fit 7 pt to a unit: 70 gives 10, and 35 would give 5 but is raised to 8.38.
    // Column C is the last one, so its 210 pt give 30, times 1.2, which makes 36.
    EXPECT_EQ(All(xml, L"<col min=\"\\d\" max=\"\\d\" width=\"([0-9.]+)\""),
              (std::vector<std::wstring>{L"10.000", L"8.380", L"36.000"}));
    // The 40 pt node in row 1 gives 27 and the 9 pt rows give 13.5, so a height is not simply
    // passed through.
    EXPECT_EQ(All(xml, L"\" ht=\"([0-9.]+)\""),
              (std::vector<std::wstring>{L"27.000", L"13.500", L"13.500", L"13.500", L"13.500"}));
    EXPECT_EQ(All(xml, L"<c r=\"([A-Z]+[0-9]+)\"").size(), 15u);
    EXPECT_EQ(m_count, 15);
    EXPECT_NE(xml.find(L"<sheetView tabSelected=\"1\" workbookViewId=\"0\">"), std::wstring::npos);
}

TEST_F(WorksheetTest, MiddleColumnIsCappedAndNarrowLastColumnWidened) {
    std::unique_ptr<CTextPage> page(Page({Text(L"wide", 10, 100, 210), Text(L"narrow", 300, 100, 35)}));
    std::wstring xml = SheetOf(*page);
    // The same 210 pt that reached 36 as a last column stop at 25.14 here, as another column
    // follows. The narrow last column is raised to 8.38 first and then multiplied by 1.2. Expected
    // values go through the converter because it cuts the decimals instead of rounding them.
    EXPECT_EQ(All(xml, L"width=\"([0-9.]+)\""),
              (std::vector<std::wstring>{ConvertFloatToWstring(25.14f), ConvertFloatToWstring(8.38f * 1.2f)}));
    EXPECT_EQ(ConvertFloatToWstring(25.14f), L"25.139");  // the float nearest 25.14 lies below it
}

TEST_F(WorksheetTest, NumbersAndStrings) {
    std::unique_ptr<CTextPage> page(Page({
        Text(L"12.5", 10, 100, 30), Text(L"1,234", 100, 100, 30), Text(L".5", 200, 100, 30),
        Text(L"+abc", 300, 100, 30), Line({Word(L"12", 400, 100, 10, 10), Word(L"34", 412, 100, 10, 10)}),
        Text(L"12345678901234567890", 10, 150, 30),
    }));
    std::wstring xml = SheetOf(*page);
    // Returns the cell's text up to its closing tag, or an empty string when the reference is
    // missing. The quote after the reference keeps A1 from matching A10.
    auto cell = [&](const std::wstring& ref) {
        size_t at = xml.find(L"<c r=\"" + ref + L"\"");
        return at == std::wstring::npos ? std::wstring() : xml.substr(at, xml.find(L"</c>", at) - at);
    };
    // A number stands in v itself and has no t attribute. Style 2 is the first format of the job's
    // own, after the two that the styles part holds by itself.
    EXPECT_EQ(cell(L"A1"), L"<c r=\"A1\" s=\"2\">\n\t\t\t\t<v>12.5</v>\n\t\t\t");
    EXPECT_NE(cell(L"B1").find(L"t=\"s\""), std::wstring::npos);
    // This check also proves that the cell exists; the one after it would pass on an empty string
    // too.
    EXPECT_NE(cell(L"C1").find(L"<v>0.5</v>"), std::wstring::npos);
    EXPECT_EQ(cell(L"C1").find(L"t=\"s\""), std::wstring::npos);
    EXPECT_NE(cell(L"D1").find(L"t=\"s\""), std::wstring::npos);
    // The two words are 2 pt apart, too close to be cut, so the cell holds both with a space
    // between them and is no number.
    EXPECT_NE(cell(L"E1").find(L"t=\"s\""), std::wstring::npos);
    // Twenty digits would not survive as a number: text.
    EXPECT_NE(cell(L"A2").find(L"t=\"s\""), std::wstring::npos);
    // Every text cell has an item; a number cell's item holds the normalised text.
    EXPECT_EQ(m_count, 6);
    EXPECT_NE(m_shared.find(L">0.5</t>"), std::wstring::npos);
    EXPECT_NE(m_shared.find(L">+abc</t>"), std::wstring::npos);
    // Six cells of the same look share one format entry.
    EXPECT_EQ(m_formats.size(), 1u);
}

TEST_F(WorksheetTest, SecondSheetContinuesSharedStringsAndIsNotSelected) {
    std::unique_ptr<CTextPage> p1(Page({Text(L"x", 10, 100, 30), Text(L"y", 100, 100, 30)}));
    std::unique_ptr<CTextPage> p2(Page({Text(L"z", 10, 100, 30)}));
    SheetOf(*p1, 1);
    std::wstring xml = SheetOf(*p2, 2);
    // The first sheet used items 0 and 1, so z must be item 2. Starting again at 0 would show x in
    // its place.
    EXPECT_NE(xml.find(L"<v>2</v>"), std::wstring::npos);
    EXPECT_EQ(xml.find(L"tabSelected"), std::wstring::npos);
}

TEST_F(WorksheetTest, SameTextUnderCommaDecimalLocale) {
    std::unique_ptr<CTextPage> page(Page({Text(L"3.25", 10, 100, 70, 9), Text(L"b", 100, 100, 35, 9)}));
    std::wstring plain = SheetOf(*page);
    // The text behind setlocale's pointer may be overwritten by the next call, so it is copied
    // before the switch.
    std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    // Without this reset the second run would number b's shared string 3 instead of 1, and the two
    // sheets would differ for a reason unrelated to the locale. The formats can stay, since the
    // same format is found again.
    m_shared.clear();
    m_count = 0;
    std::wstring german = SheetOf(*page);
    // The locale is put back before the comparisons, so a failed check cannot leave the comma
    // decimal to later tests.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(german, plain);
    EXPECT_NE(german.find(L"width=\"10.000\""), std::wstring::npos);
    EXPECT_NE(german.find(L"ht=\"13.500\""), std::wstring::npos);
    EXPECT_NE(german.find(L"<v>3.25</v>"), std::wstring::npos);
}

TEST(CellModel, FormatsAndOrdering) {
    CCellFmt a, b;
    EXPECT_TRUE(a == b);
    b.m_font.m_strName = L"Other";
    b.m_font.m_fSize = 30;
    EXPECT_TRUE(a == b);  // fonts are not compared
    // Colour parts are compared with a small tolerance, and a difference of 1e-11 stays inside it.
    b.m_borderAttr.m_leftColor.r += 1e-11;
    EXPECT_TRUE(a == b);
    b.m_borderAttr.m_iTopStyle = -1;
    EXPECT_FALSE(a == b);
    CCellFmt c;
    c.m_fillAttr.m_iPattern = 2;
    EXPECT_FALSE(a == c);

    CShowCell shown;
    // Row and column numbers of placed cells start at 1, so zero means the cell has no place yet.
    EXPECT_EQ(shown.m_pText, nullptr);
    EXPECT_EQ(shown.m_startCell.m_iRowNum, 0);
    EXPECT_EQ(shown.m_endCell.m_iColNum, 0);
    EXPECT_TRUE(shown.m_cellFmt == CCellFmt());

    std::unique_ptr<CTextLine> low(Text(L"low", 0, 100, 10)), right(Text(L"right", 100, 0, 50));
    // Low has bottom 110 and right edge 10; the other has bottom 10 and right edge 150.
    CSortCell byBottom(low.get()), byRight(right.get());
    byRight.m_iSortType = 1;
    // The two operands carry different sort types, and the left one decides. By its type 0 this
    // asks 110 < 10, false; by the right operand's type 1 it would ask 10 < 150 and be true. The
    // reverse comparison works the same way, asking 150 < 10.
    EXPECT_FALSE(byBottom < byRight);  // type 0: bottom 110 vs 10
    EXPECT_TRUE((byRight < byBottom) == false);  // type 1: right 150 vs 10
    byBottom.m_iSortType = 0;
    EXPECT_TRUE(CSortCell(right.get()) < byBottom);
}

}  // namespace

namespace {

TEST(WorkbookParts, StylesOfTheDefaultFormat) {
    XlsxGenerator::XlsxGenerator writer;
    std::wstring none = writer.stylesXml();
    // With no formats collected the part still holds two built-in cell formats, so the job's own
    // start at index 2.
    EXPECT_NE(none.find(L"<cellXfs count=\"2\">"), std::wstring::npos);
    EXPECT_NE(none.find(L"<fills count=\"2\">\n\t\t<fill><patternFill patternType=\"none\"/></fill>\n\t\t<fill><patternFill "
                        L"patternType=\"gray125\"/></fill>\n\t</fills>"),
              std::wstring::npos);
    EXPECT_NE(none.find(L"<borders count=\"2\">\n\t\t<border>\n\t\t\t<left/>\n\t\t\t<right/>\n\t\t\t<top/>\n\t\t\t<bottom/>"
                        L"\n\t\t</border>\n\t\t<border>\n\t\t\t<left style=\"thin\"><color rgb=\"FF000000\"/></left>"),
              std::wstring::npos);
    EXPECT_EQ(writer.sharedStringsXml(),
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><sst "
              L"xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"0\" uniqueCount=\"0\">\n</sst>");

    writer.m_vecCellFmts.emplace_back();
    CCellFmt otherFont;
    otherFont.m_font.m_strName = L"Other";
    std::vector<CCellFmt>& fmts = writer.m_vecCellFmts;
    // The returned value is a style index, list position plus 2. The font-only variant matches the
    // entry at position 0 and adds nothing, which the count of 3 below confirms.
    EXPECT_EQ(SheetGenerator::letsGetCellFmtIndex(otherFont, fmts), 2);  // fonts do not count
    std::wstring one = writer.stylesXml();
    EXPECT_NE(one.find(L"<cellXfs count=\"3\">"), std::wstring::npos);
    EXPECT_NE(one.find(L"\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
                       L"applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\"/></xf>"),
              std::wstring::npos)
        << one;

    CCellFmt red;
    red.m_fillAttr = CCellFillAttr(CColor(1.0, 0.5, 0.0, 1.0), 2);
    EXPECT_EQ(SheetGenerator::letsGetCellFmtIndex(red, fmts), 3);
    CCellFmt red2 = red;
    red2.m_alignment.m_bWrapText = true;
    // Wrapping makes a new cell format although the fill is the same, so formats and fills are
    // counted apart.
    EXPECT_EQ(SheetGenerator::letsGetCellFmtIndex(red2, fmts), 4);
    std::vector<int> numFmts;
    // The lists are passed in already holding their two built-in entries, and new ones are
    // appended behind them. That is why the red fill gets index 2, and why the wrapped format,
    // which has the same fill, gets 2 as well.
    std::vector<CCellFillAttr> fills{CCellFillAttr(), CCellFillAttr(CColor(), 1)};
    std::vector<CCellBorderAttr> borders(2);
    std::vector<CCellFmtRet> results;
    writer.letsGetXlsxAttrs(numFmts, fills, borders, results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].m_iFillIndex, 2);
    EXPECT_EQ(results[2].m_iFillIndex, 2);  // reused
    std::wstring styled = writer.stylesXml();
    // The colour is written as alpha, red, green, blue. A part runs from 0 to 1 and is cut, not
    // rounded: 0.5 x 255 is 127.5 and becomes 7f.
    EXPECT_NE(styled.find(L"<fgColor rgb=\"FFff7f00\"/>"), std::wstring::npos);
    EXPECT_NE(styled.find(L"applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\" "
                          L"vertical=\"top\" wrapText=\"1\"/></xf>"),
              std::wstring::npos);
}

TEST(WorkbookParts, SheetListsByMode) {
    XlsxGenerator::XlsxGenerator writer;
    auto* settings = XlsxSetting::GetInstance();
    settings->m_bAllInOneSheet = 1;
    EXPECT_NE(writer.workbookXml(1).find(L"<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"), std::wstring::npos);
    std::wstring rels = writer.workbookRelsXml(1);
    // The order in the text is fixed, not just the set of ids: the sheet comes first, then the
    // remaining parts with their ids counting down.
    EXPECT_LT(rels.find(L"rId1"), rels.find(L"rId4"));
    EXPECT_LT(rels.find(L"rId4"), rels.find(L"rId3"));
    EXPECT_LT(rels.find(L"rId3"), rels.find(L"rId2"));
    EXPECT_NE(writer.contentTypesXml(1).find(L"/xl/worksheets/sheet1.xml"), std::wstring::npos);
    settings->m_bAllInOneSheet = 0;
    // In this mode there is one sheet per page, named Page and its number, where the combined
    // sheet is called Sheet1.
    writer.m_vecSheets = {{1, 1}, {2, 1}, {3, 1}};
    std::wstring wb = writer.workbookXml(3);
    EXPECT_NE(wb.find(L"<sheet name=\"Page3\" sheetId=\"3\" r:id=\"rId3\"/>"), std::wstring::npos);
    std::wstring app = writer.appXml(3);
    EXPECT_NE(app.find(L"<vt:i4>3</vt:i4>"), std::wstring::npos);
    EXPECT_NE(app.find(L"<vt:vector size=\"3\" baseType=\"lpstr\">"), std::wstring::npos);
    EXPECT_NE(app.find(L"<Application>Docuvane OCR</Application>"), std::wstring::npos);
    // The sheets take rId1 to rId3 and the shared strings follow at the sheet count plus 3, which
    // is also why a single sheet has an rId4.
    EXPECT_NE(writer.workbookRelsXml(3).find(L"Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                             L"2006/relationships/sharedStrings\""),
              std::wstring::npos);
    // The mode belongs to the process-wide settings, so it is set back for whatever test runs
    // next.
    settings->m_bAllInOneSheet = 1;
}

}  // namespace
