// The border-based spreadsheet writer on hand-built pages: rows of a page,
// tables with merges, widths, wrap and formats, sheets and the package, and
// the CSV side; the workbook is checked with openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "BordersTestPages.h"
#include "Common/StringHelper.h"
#include "spreadsheet/borders/CsvWriter.h"
#include "spreadsheet/borders/XlsxAndCsvFileConvert.h"
#include "spreadsheet/borders/XlsxWriter.h"
#include "support/TestSupport.h"

using namespace nsXlsxBorders;
using namespace bordertest;
namespace fs = std::filesystem;

namespace {

// The environment variable wins when set, so the tests can run against a resource folder
// elsewhere. Otherwise the folder is found relative to the fixtures: two levels above them, then
// "resources". The writer needs it, as MissingTemplatesAreAFailure shows.
std::wstring Resources() {
    if (const char* env = std::getenv("DOCUVANE_RESOURCES")) return FromUtf8(env);
    return FromUtf8((dvtest::FixturesDir().parent_path().parent_path() / "resources").string());
}

// One workbook job in a scratch folder of its own. Members are destroyed in reverse order, so the
// writer is gone before the folder it works in is removed, and the pages live for as long as a
// test can still ask the writer for its strings.
struct XlsxJob {
    dvtest::ScratchDir dir;
    std::unique_ptr<CXlsxWriter> writer;
    std::vector<std::unique_ptr<CTextPage>> pages;
    // The defaults give one sheet for the whole job, no keep-format, and text written along with
    // tables. A job of two pages that gets only page 1 keeps its rows in memory, which is why many
    // tests pass 2.
    XlsxJob(int pageCount, bool allInOne = true, bool retain = false, bool writeText = true, int alignment = 1) {
        // One sheet for all pages and one sheet per page are separate arguments of the writer;
        // passing the second as the negation of the first keeps them from being both set or both
        // clear.
        writer = std::make_unique<CXlsxWriter>(pageCount, FromUtf8(dir.path().string()), Resources(),
                                               FromUtf8((dir / "out.xlsx").string()), Width, allInOne, !allInOne,
                                               retain, writeText, true, false, alignment);
    }
    // Takes ownership of the page. k is the page number counted from 1; it decides the sheet in a
    // sheet-per-page job, and reaching the job's page count is what stores the sheet in an
    // all-in-one job.
    void Write(CTextPage* page, int k) {
        pages.emplace_back(page);
        writer->WritePage(*page, k);
    }
    // The complete worksheet XML for the rows so far, available before anything is stored on disk;
    // SheetRows() gives the row elements without the dimension, columns and merges around them.
    std::wstring Sheet() const { return writer->GetCurrentWorkSheetDataStr(); }
    // Folder where the parts of the workbook are collected before they are zipped. WriteExcelFile
    // removes it, so look into it only before that call.
    fs::path Package() const { return ToUtf8(writer->PackageDir()); }
};

// The row elements of a sheet body: (r, spans, ht) in order.
std::vector<std::wstring> RowHeads(const std::wstring& body) {
    std::vector<std::wstring> out;
    // Matches the start of a row element, so attributes after ht do not matter. The attribute
    // order r, spans, ht does: a row written in another order would be missing from the result
    // rather than reported.
    std::wregex re(LR"re(<row r="(\d+)" spans="([0-9:]+)" ht="([0-9.]+)")re");
    for (std::wsregex_iterator it(body.begin(), body.end(), re), end; it != end; ++it)
        out.push_back((*it)[1].str() + L" " + (*it)[2].str() + L" " + (*it)[3].str());
    return out;
}

// Returns the text between the first open and the first close after it. A missing marker and an
// empty content both give an empty string, so a caller that must tell them apart has to check
// further.
std::wstring Between(const std::wstring& s, const std::wstring& open, const std::wstring& close) {
    size_t a = s.find(open);
    if (a == std::wstring::npos) return L"";
    a += open.size();
    size_t b = s.find(close, a);
    return b == std::wstring::npos ? L"" : s.substr(a, b - a);
}

std::string Py(const std::string& script, const fs::path& dir) {
    // The script sits in the same folder as the files it reads, so it can derive their paths from
    // its own sys.argv[0].
    dvtest::WriteFile(dir / "check.py", script);
    std::string out;
    int rc = dvtest::RunCommand("/usr/bin/python3 '" + (dir / "check.py").string() + "' 2>&1", &out);
    // A failing script gets its exit code put in front of its output. Callers compare the whole
    // string, so a traceback fails the comparison and shows up in the test message.
    return (rc == 0 ? "" : "rc " + std::to_string(rc) + ": ") + out;
}


}  // namespace

// ---------------------------------------------------------------- page rows

TEST(BordersXlsxRows, TextBlocksTablesAndSpacers) {
    // A text line gives one row and each block ends with a 13-point spacer. A table row is its
    // grid height plus 5 points: 120 - 100 + 5 = 25. Two lines, a spacer, three table rows and a
    // spacer make the 7 rows.
    XlsxJob job(2);
    job.Write(Page({Block({Text(L"first line"), Text(L"second")}),
                    Block({Grid({100, 120, 140, 160}, {10, 60}, {{L"a"}, {L"b"}, {L"c"}})})}),
              1);
    const auto rows = RowHeads(job.writer->SheetRows());
    const std::vector<std::wstring> want = {L"1 1:1 12.000", L"2 1:1 12.000", L"3 1:1 13.000", L"4 1:1 25.000",
                                            L"5 1:1 25.000", L"6 1:1 25.000", L"7 1:1 13.000"};
    EXPECT_EQ(rows, want);
    EXPECT_EQ(job.writer->RowCount(), 7);
    // Two text lines and three cells; the spacers add no string.
    EXPECT_EQ(job.writer->SharedStringCount(), 5);
    // A spacer is a row element without cells, with customHeight set so that a reader keeps the 13
    // points.
    EXPECT_NE(job.writer->SheetRows().find(L"<row r=\"3\" spans=\"1:1\" ht=\"13.000\" customHeight=\"1\"></row>"),
              std::wstring::npos);
    // Page 1 of 2 on one sheet: nothing stored yet.
    EXPECT_FALSE(fs::exists(job.Package() / "xl/worksheets/sheet1.xml"));
}

// With text writing off, a block of text leaves no trace, not even its spacer. In a mixed block
// only the table counts: two table rows and one spacer, with nothing for the line above it.
TEST(BordersXlsxRows, TablesOnly) {
    XlsxJob noTables(1, true, false, false);
    noTables.Write(Page({Block({Text(L"just text")})}), 1);
    EXPECT_NE(noTables.Sheet().find(L"<sheetData></sheetData>"), std::wstring::npos);
    EXPECT_EQ(noTables.writer->SharedStringCount(), 0);

    XlsxJob oneTable(1, true, false, false);
    oneTable.Write(Page({Block({Text(L"ignored"), Grid({0, 20, 40}, {0, 50}, {{L"x"}, {L"y"}})})}), 1);
    const auto rows = RowHeads(oneTable.writer->SheetRows());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], L"3 1:1 13.000");
}

// Text that is entirely a number becomes a numeric cell with no t attribute, and its plus sign is
// dropped: "+7" is stored as 7. A unit after the number, as in "12.5 kg", makes it a string cell.
TEST(BordersXlsxRows, NumberAndTextCells) {
    XlsxJob job(2);
    job.Write(Page({Block({Text(L"12.5"), Text(L"12.5 kg"), Text(L"+7")})}), 1);
    const std::wstring rows = job.writer->SheetRows();
    EXPECT_NE(rows.find(L"<c r=\"A1\" s=\"1\"><v>12.5</v></c>"), std::wstring::npos) << rows;
    // The index is 1, not 0, because "12.5" before it took item 0 although its cell does not refer
    // to it.
    EXPECT_NE(rows.find(L"<c r=\"A2\" s=\"1\" t=\"s\"><v>1</v></c>"), std::wstring::npos);
    EXPECT_NE(rows.find(L"<c r=\"A3\" s=\"1\"><v>7</v></c>"), std::wstring::npos);
    // The number cell still adds its shared-string item.
    EXPECT_EQ(job.writer->SharedStringCount(), 3);
}

// Both lines use 10-point words, which the callback measures as 12 points high. The first box of
// 14 is larger and wins; the second box of 5 is smaller, so the measured height replaces it.
TEST(BordersXlsxRows, RowHeightIsTheLargerOfBoxAndMeasure) {
    XlsxJob job(2);
    job.Write(Page({Block({Text(L"tall", 10, 14), Text(L"low", 10, 5)})}), 1);
    const auto rows = RowHeads(job.writer->SheetRows());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], L"1 1:1 14.000");
    EXPECT_EQ(rows[1], L"2 1:1 12.000");  // measured 1.2 x 10
}

// A gap becomes whole spaces, rounded down, in front of the following word. "Quarterly" ends at 72
// + 57.6 = 129.6 and "report" starts at 133.5, so 3.9 points give one space. Measured at 10 points
// instead, "Quarterly" would be 45 wide and the gap of 16.5 would give five.
TEST(BordersXlsxRows, WordGapsComeFromTheWordBoxes) {
    // 14-point words written without keep-format: the sheet's font is 10
    // points, but the gap between the words is still the one on the page.
    for (bool retain : {false, true}) {
        XlsxJob job(2, true, retain);
        job.Write(Page({Block({Line({Word(L"Quarterly", 72, 0, 57.6f, 14), Word(L"report", 133.5f, 0, 36.6f, 14),
                                     Word(L"now", 190, 0, 20, 14)})})}),
                  1);
        const std::wstring sst = job.writer->SharedStrings();
        EXPECT_NE(sst.find(L">Quarterly</t>"), std::wstring::npos) << sst;
        EXPECT_NE(sst.find(L"> report</t>"), std::wstring::npos) << sst;
        // "report" ends at 133.5 + 36.6 = 170.1 and "now" starts at 190.
        EXPECT_NE(sst.find(L">      now</t>"), std::wstring::npos) << sst;  // 19.9 points: 6 spaces of 3
    }
}

// The column part of the reference comes from tables and the row part counts spacers as well. A
// page of text alone has no table columns and is reported as plain A1, although its spacer makes
// two rows.
TEST(BordersXlsxRows, Dimension) {
    XlsxJob text(2);
    text.Write(Page({Block({Text(L"a")})}), 1);
    EXPECT_NE(text.Sheet().find(L"<dimension ref=\"A1\"/>"), std::wstring::npos);

    XlsxJob ten(2);
    // Five lines and a spacer, then three table rows and a spacer, make ten rows, which also tries
    // a row number of two digits. The last two grid rows have no cells at all but still count,
    // because rows come from the row positions.
    ten.Write(Page({Block({Text(L"1"), Text(L"2"), Text(L"3"), Text(L"4"), Text(L"5")}),
                    Block({Grid({0, 10, 20, 30}, {0, 10, 20, 30}, {{L"a", L"b", L"c"}, {}, {}})})}),
              1);
    EXPECT_EQ(ten.writer->RowCount(), 10);
    EXPECT_NE(ten.Sheet().find(L"<dimension ref=\"A1:C10\"/>"), std::wstring::npos);

    XlsxJob tiny(2);
    tiny.Write(Page({Block({Grid({0, 10}, {0, 10}, {{L"a"}})})}), 1);
    EXPECT_NE(tiny.Sheet().find(L"<dimension ref=\"A1:B2\"/>"), std::wstring::npos);
}

// Links are written only when the format is kept. Relationship ids are shared with the page setup:
// a link takes rId1 and moves the page setup to rId2, while without links the page setup has rId1.
// A mismatch would make the sheet point at the wrong relationship.
TEST(BordersXlsxRows, HyperlinksOnlyWithKeepFormat) {
    for (bool retain : {false, true}) {
        XlsxJob job(2, true, retain);
        CTextLine* line = Text(L"see here and there");
        // Two neighbouring words, "here" and "and", get different targets. A cell carries one
        // hyperlink, and the first target found is the one used.
        auto it = line->m_lstTextWords.begin();
        ++it;
        static_cast<CTextWord*>(*it)->m_link.m_strLinkTarget = L"http://example.org/a?b=1&c=2";
        ++it;
        static_cast<CTextWord*>(*it)->m_link.m_strLinkTarget = L"http://example.org/other";
        job.Write(Page({Block({line})}), 1);
        const std::wstring sheet = job.Sheet();
        if (retain) {
            ASSERT_EQ(job.writer->HyperLinks().size(), 1u);
            EXPECT_EQ(job.writer->HyperLinks()[0].first, L"A1");
            EXPECT_NE(sheet.find(L"<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\"/></hyperlinks>"), std::wstring::npos);
            EXPECT_NE(sheet.find(L"r:id=\"rId2\"/>"), std::wstring::npos);  // page setup after the link
            // The ampersand of the target has to be escaped in the relationship part, or the XML
            // would not parse.
            EXPECT_NE(job.writer->GetCurrentWorkSheetXmlStr().find(L"Target=\"http://example.org/a?b=1&amp;c=2\""),
                      std::wstring::npos);
        } else {
            EXPECT_TRUE(job.writer->HyperLinks().empty());
            EXPECT_EQ(sheet.find(L"<hyperlinks>"), std::wstring::npos);
            EXPECT_NE(sheet.find(L"r:id=\"rId1\"/>"), std::wstring::npos);
        }
    }
}

// ---------------------------------------------------------------- tables

TEST(BordersXlsxTables, MergeAfterFourRowsAndPlacement) {
    // The table starts at row 5 because three text lines and their spacer come first, so each
    // merge reference is shifted by four rows: row 1 of the grid is sheet row 5 and row 3 is sheet
    // row 7.
    XlsxJob job(2, true, true);
    CLogicTable* t = Table({100, 120, 150, 170}, {10, 50, 100, 150},
                           {{1, 1, 1, 1, {L"h"}}, {1, 2, 1, 3, {L"wide"}}, {2, 1, 2, 1, {L"1"}}, {2, 2, 2, 2, {}},
                            {2, 3, 2, 3, {L"x"}}, {3, 1, 3, 3, {L"foot"}}});
    // Cell 1 is "wide", which spans two columns. The link is set on its first word, reached
    // through the cell's block and that block's first line, and must end up on the top-left cell
    // of the merge, B5.
    CLogicUnitCell* link = t->m_vecLogicCells[1];
    static_cast<CTextWord*>(static_cast<CTextLine*>(static_cast<CTextLine*>(link->m_pText)->m_lstTextLines.front())
                                ->m_lstTextWords.front())
        ->m_link.m_strLinkTarget = L"http://example.org";
    job.Write(Page({Block({Text(L"r1"), Text(L"r2"), Text(L"r3")}), Block({t})}), 1);
    const std::wstring rows = job.writer->SheetRows();
    const auto heads = RowHeads(rows);
    ASSERT_EQ(heads.size(), 8u);
    EXPECT_EQ(heads[4], L"5 1:3 25.000");
    // The middle grid row is 30 points high, from 120 to 150, and 5 are added. The spans attribute
    // covers the table's three columns, and falls back to 1:1 for the spacer below.
    EXPECT_EQ(heads[5], L"6 1:3 35.000");
    EXPECT_EQ(heads[6], L"7 1:3 25.000");
    EXPECT_EQ(heads[7], L"8 1:1 13.000");
    const std::wstring sheet = job.Sheet();
    EXPECT_NE(sheet.find(L"<mergeCells count=\"2\"><mergeCell ref=\"B5:C5\"/><mergeCell ref=\"A7:C7\"/></mergeCells>"),
              std::wstring::npos);
    // B5 holds the value, C5 carries the same format and nothing else.
    std::wsmatch m;
    // The pattern wants C5 directly after B5, with no value. Repeating the format there lets a
    // border be drawn along the whole merge and not just its first cell.
    ASSERT_TRUE(std::regex_search(rows, m, std::wregex(LR"re(<c r="B5" s="(\d+)" t="s"><v>\d+</v></c><c r="C5" s="(\d+)"/>)re")));
    EXPECT_EQ(m[1].str(), m[2].str());
    // A cell without content is an empty element with its format.
    EXPECT_TRUE(std::regex_search(rows, std::wregex(LR"re(<c r="B6" s="\d+"/>)re")));
    // "1" alone in its cell is a number.
    EXPECT_TRUE(std::regex_search(rows, std::wregex(LR"re(<c r="A6" s="\d+"><v>1</v></c>)re")));
    ASSERT_EQ(job.writer->HyperLinks().size(), 1u);
    EXPECT_EQ(job.writer->HyperLinks()[0].first, L"B5");
    EXPECT_NE(sheet.find(L"<dimension ref=\"A1:C8\"/>"), std::wstring::npos);
}

// A cell wraps when its text is wider than its columns or when it has more than one line. At 10
// points the callback gives 5 points a character, so 16 characters need 80 points and 10 need 50,
// against a first column of 60.
TEST(BordersXlsxTables, WrapDecision) {
    struct Case { std::vector<std::wstring> lines; int r2; bool wrap; } cases[] = {
        {{L"abcdefghijklmnop"}, 1, true},   // 80 points of text, column 60 wide
        {{L"abcdefghij"}, 1, false},        // 50 points
        {{L"one", L"two"}, 1, true},        // two lines always wrap
        {{L"abcdefghijklmnop"}, 2, true},   // merged over two rows: still one column width
    };
    for (const Case& c : cases) {
        XlsxJob job(2);
        std::vector<CellSpec> cells = {{1, 1, c.r2, 1, c.lines}, {1, 2, 1, 2, {L"z"}}};
        // When the first cell is merged over both rows it covers this unit cell already, so the
        // empty cell is added only in the unmerged cases.
        if (c.r2 == 1) cells.push_back({2, 1, 2, 1, {}});
        cells.push_back({2, 2, 2, 2, {}});
        job.Write(Page({Block({Table({0, 20, 40}, {0, 60, 200}, cells)})}), 1);
        std::wsmatch m;
        const std::wstring rows = job.writer->SheetRows();
        ASSERT_TRUE(std::regex_search(rows, m, std::wregex(LR"re(<c r="A1" s="(\d+)")re")));
        const std::wstring styles = job.writer->StylesBody();
        // The opening marker is left without its closing bracket so that attributes on the tag do
        // not matter. What remains of the tag is skipped by the pattern below.
        const std::wstring xfs = Between(styles, L"<cellXfs", L"</cellXfs>");
        // Find the xf at that index.
        std::vector<std::wstring> list;
        // Relies on each xf having an end tag and standing on one line. A self-closed xf would be
        // taken together with the next one, and the positions in the list would no longer be the
        // format indexes.
        std::wregex xfRe(LR"re(<xf [^>]*>.*?</xf>)re");
        for (std::wsregex_iterator it(xfs.begin(), xfs.end(), xfRe), end; it != end; ++it) list.push_back(it->str());
        // The s attribute of a cell is the position of its format in cellXfs, counted from 0.
        const size_t idx = std::stoul(m[1].str());
        ASSERT_LT(idx, list.size());
        EXPECT_EQ(list[idx].find(L"wrapText=\"1\"") != std::wstring::npos, c.wrap) << list[idx];
        if (c.lines.size() == 2) {
            // The first line of a two-line cell ends with CR LF, the last does not.
            EXPECT_NE(job.writer->SharedStrings().find(L">one\r\n</t>"), std::wstring::npos);
            EXPECT_NE(job.writer->SharedStrings().find(L">two</t>"), std::wstring::npos);
        }
    }
}

// Tables on one sheet share its columns, so each column takes the widest need: the larger of 50
// and 60, the larger of 70 and 40, and 30 from the second table alone. The sheet stores points
// divided by 5.5, so 60 points become about 10.909.
TEST(BordersXlsxTables, ColumnWidthsAcrossTables) {
    XlsxJob job(2);
    job.Write(Page({Block({Grid({0, 10}, {0, 50, 120}, {{L"a", L"b"}})}),
                    Block({Grid({0, 10}, {0, 60, 100, 130}, {{L"c", L"d", L"e"}})})}),
              1);
    // Exact comparison works here because the widths are differences of small whole numbers, which
    // a float holds exactly.
    const std::vector<float> want = {60, 70, 30};
    EXPECT_EQ(job.writer->ColumnWidths(), want);
    const std::wstring sheet = job.Sheet();
    EXPECT_NE(sheet.find(L"<col min=\"1\" max=\"1\" width=\"" + ConvertFloatToWstring(60 / 5.5f) + L"\""),
              std::wstring::npos);
    EXPECT_NE(sheet.find(L"<col min=\"3\" max=\"3\" width=\"" + ConvertFloatToWstring(30 / 5.5f) + L"\""),
              std::wstring::npos);
}

// With keep-format, fills and borders come from the cell's attributes; without it each cell gets
// the plain border and the fill colour is ignored. The job passes alignment 2, and its plain
// format is centred both ways.
TEST(BordersXlsxTables, FormatsFollowKeepFormat) {
    for (bool retain : {false, true}) {
        XlsxJob job(2, true, retain, true, 2);
        CLogicTable* t = Grid({0, 20}, {0, 40, 80}, {{L"plain", L"red"}});
        for (CLogicUnitCell* c : t->m_vecLogicCells) SolidBorders(c, 0.5f);
        t->m_vecLogicCells[1]->m_attributes.m_fillColor = CColor(255, 0, 0, 255);
        job.Write(Page({Block({t})}), 1);
        const std::wstring styles = job.writer->StylesBody();
        if (retain) {
            EXPECT_NE(styles.find(L"<fgColor rgb=\"FFFF0000\"/>"), std::wstring::npos);
            // Both cells have the same border and share entry 2 of the border list, while only the
            // red one refers to a fill of its own. A spreadsheet's first two fills are reserved,
            // so the first custom one has index 2.
            EXPECT_NE(styles.find(L"fillId=\"2\" borderId=\"2\""), std::wstring::npos);
            EXPECT_NE(styles.find(L"fillId=\"0\" borderId=\"2\""), std::wstring::npos);
        } else {
            EXPECT_EQ(styles.find(L"FFFF0000"), std::wstring::npos);
            EXPECT_NE(styles.find(L"<xf fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
                                  L"applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\"/></xf>"),
                      std::wstring::npos);
            EXPECT_EQ(styles.find(L"borderId=\"2\""), std::wstring::npos);
        }
    }
}

// The grid has two rows and two columns. "big" starts inside and is cut to B2, although it claims
// to reach row 5 and column 9. "gone" starts beyond the grid and "zero" before it, since cells
// count from 1; both are dropped without leaving a shared string.
TEST(BordersXlsxTables, CellsOutsideTheGridStayInside) {
    XlsxJob job(2);
    job.Write(Page({Block({Table({0, 10, 20}, {0, 10, 20}, {{1, 1, 1, 1, {L"a"}}, {2, 2, 5, 9, {L"big"}},
                                                           {7, 7, 8, 8, {L"gone"}}, {0, 0, 0, 0, {L"zero"}}})})}),
              1);
    const std::wstring rows = job.writer->SheetRows();
    EXPECT_NE(rows.find(L"<c r=\"B2\""), std::wstring::npos);
    EXPECT_EQ(rows.find(L"<c r=\"C"), std::wstring::npos);
    EXPECT_EQ(rows.find(L"<c r=\"G"), std::wstring::npos);
    EXPECT_EQ(job.writer->SharedStringCount(), 2);
}

// ---------------------------------------------------------------- sheets and package

TEST(BordersXlsxSheets, OneSheetPerPage) {
    // Each sheet is stored as soon as its page is written. Row numbers start again at 1 on every
    // sheet, but the shared strings belong to the workbook: p1 is item 0, p2a item 1 and p2b item
    // 2, so A2 of the second sheet refers to 2.
    XlsxJob job(3, false);
    job.Write(Page({Block({Text(L"p1")})}), 1);
    ASSERT_TRUE(fs::exists(job.Package() / "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(fs::exists(job.Package() / "xl/worksheets/_rels/sheet1.xml.rels"));
    job.Write(Page({Block({Text(L"p2a"), Text(L"p2b")})}), 2);
    const std::string sheet2 = dvtest::ReadFile(job.Package() / "xl/worksheets/sheet2.xml");
    EXPECT_NE(sheet2.find("<row r=\"1\""), std::string::npos);
    EXPECT_NE(sheet2.find("<c r=\"A2\" s=\"1\" t=\"s\"><v>2</v></c>"), std::string::npos) << sheet2;
    // Only the first sheet is selected.
    EXPECT_EQ(sheet2.find("tabSelected"), std::string::npos);
    EXPECT_NE(dvtest::ReadFile(job.Package() / "xl/worksheets/sheet1.xml").find("tabSelected=\"1\""),
              std::string::npos);
}

// Rows gather in memory until the page with the job's last number arrives. Each page adds a text
// row and a spacer, so the third page ends at row 6.
TEST(BordersXlsxSheets, AllOnOneSheetStoredAtTheLastPage) {
    XlsxJob job(3, true);
    job.Write(Page({Block({Text(L"a")})}), 1);
    job.Write(Page({Block({Text(L"b")})}), 2);
    EXPECT_FALSE(fs::exists(job.Package() / "xl/worksheets/sheet1.xml"));
    job.Write(Page({Block({Text(L"c")})}), 3);
    const std::string sheet = dvtest::ReadFile(job.Package() / "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<row r=\"6\""), std::string::npos);  // rows continue across pages
    EXPECT_FALSE(fs::exists(job.Package() / "xl/worksheets/sheet2.xml"));
}

// The workbook lists its sheets by the job's page count, so a page that did not arrive still needs
// a sheet file, or the package would refer to a part that is not there. An all-in-one job has one
// sheet, even with no pages.
TEST(BordersXlsxSheets, EveryListedSheetIsWritten) {
    struct Case { int pages; bool allInOne; std::vector<int> written; } cases[] = {
        {3, false, {1, 3}},  // page 2 never arrived
        {0, true, {}},       // a job of no pages
        {2, true, {1}},      // the last page never arrived
    };
    for (const Case& c : cases) {
        XlsxJob job(c.pages, c.allInOne);
        for (int k : c.written) job.Write(Page({Block({Text(L"t" + std::to_wstring(k))})}), k);
        // Finishing has to store what WritePage has not: sheets of absent pages, and the rows of
        // an all-in-one job whose last page did not come.
        ASSERT_TRUE(job.writer->WriteExcelFile(L""));
        const fs::path out = job.dir / "out.xlsx";
        ASSERT_TRUE(fs::exists(out));
        std::string listing;
        dvtest::RunCommand("unzip -Z1 '" + out.string() + "'", &listing);
        const int sheets = c.allInOne ? 1 : c.pages;
        for (int k = 1; k <= sheets; ++k)
            EXPECT_NE(listing.find("xl/worksheets/sheet" + std::to_string(k) + ".xml"), std::string::npos) << listing;
        // Working files must stay out of the package, and the folder they were collected in is
        // removed once the zip is written.
        EXPECT_EQ(listing.find("temp.rels"), std::string::npos);
        EXPECT_FALSE(fs::exists(job.Package()));
        if (c.pages == 2) {
            std::string sheet;
            dvtest::RunCommand("unzip -p '" + out.string() + "' xl/worksheets/sheet1.xml", &sheet);
            EXPECT_NE(sheet.find("<row r=\"1\""), std::string::npos);  // the rows of page 1 are kept
        }
    }
}

// The resource folder does not exist in the fresh scratch folder. Writing a page must still return
// normally; the failure is reported by the result of WriteExcelFile.
TEST(BordersXlsxSheets, MissingTemplatesAreAFailure) {
    dvtest::ScratchDir dir;
    CXlsxWriter w(1, FromUtf8(dir.path().string()), FromUtf8((dir / "no-resources").string()),
                  FromUtf8((dir / "out.xlsx").string()), Width, true, false, false, true, true, false, 1);
    CTextPage page;
    w.WritePage(page, 1);
    EXPECT_FALSE(w.WriteExcelFile(L""));
}

// The XML needs a decimal point whatever the user's locale is. German writes a comma, so a
// locale-dependent conversion would give "17,500" for the height, or read the cell text "12.5" as
// something other than a number.
TEST(BordersXlsxSheets, NumbersIgnoreACommaDecimalLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = old ? old : "C";
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    // The C++ global locale is set as well as the C one, since streams created from here on take
    // their number format from it. The job is therefore built after this line.
    std::locale::global(std::locale("de_DE.UTF-8"));
    XlsxJob job(2);
    job.Write(Page({Block({Grid({100, 112.5f}, {0, 55}, {{L"12.5"}})})}), 1);
    const std::wstring sheet = job.Sheet();
    // Both locales are restored before the checks so that a failing one cannot leave the comma to
    // later tests. The order matters: setting the classic global locale also resets the C locale,
    // so the saved name has to be applied last.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    // 12.5 points of grid height plus 5, and below it 55 points of width divided by 5.5.
    EXPECT_NE(sheet.find(L"ht=\"17.500\""), std::wstring::npos) << sheet;
    EXPECT_NE(sheet.find(L"width=\"10.000\""), std::wstring::npos);
    EXPECT_NE(sheet.find(L"<v>12.5</v>"), std::wstring::npos);
}

// ---------------------------------------------------------------- CSV

namespace {

// The CSV counterpart of XlsxJob. The output path is a folder here: an all-in-one job writes
// sheet.csv into it and a job per page writes Page1.csv and so on.
struct CsvJob {
    dvtest::ScratchDir dir;
    std::unique_ptr<CCsvWriter> writer;
    std::vector<std::unique_ptr<CTextPage>> pages;
    explicit CsvJob(bool allInOne = true, bool writeText = true) {
        writer = std::make_unique<CCsvWriter>(1, L"", L"", FromUtf8(dir.path().string()), Width, allInOne, !allInOne,
                                              writeText, false);
    }
    // Takes ownership of the page, writes it as page 1 and returns the text gathered so far,
    // without creating a file. Meant to be called once per job; WriteCsvFile can follow.
    std::wstring Page1(CTextPage* page) {
        pages.emplace_back(page);
        writer->WritePageForCsv(*page, 1);
        return writer->AllText();
    }
};

}  // namespace

// A comma follows each field, including the last of a row, and a row with only a comma is a
// spacer. With text on, the table and the block around it each add one, hence two at the end; with
// tables only, the table's own spacer remains.
TEST(BordersCsv, WorkedExamples) {
    struct Case { bool writeText; const wchar_t* want; } cases[] = {
        {true, L"\"Name: Bob\",\n,\n\"a\",\"b\",\n\"c\",\"d\",\n,\n,\n"},
        {false, L"\"a\",\"b\",\n\"c\",\"d\",\n,\n"},
    };
    for (const Case& c : cases) {
        CsvJob job(true, c.writeText);
        EXPECT_EQ(job.Page1(Page({Block({Text(L"Name: Bob")}),
                                  Block({Grid({0, 10, 20}, {0, 10, 20}, {{L"a", L"b"}, {L"c", L"d"}})})})),
                  c.want);
    }
}

// A row has one field per unit cell of the grid, whether a cell starts there, is covered by a
// merge, is empty or is missing. Otherwise the fields after it would move to the left.
TEST(BordersCsv, FieldsOfCells) {
    struct Case { std::vector<CellSpec> cells; const wchar_t* want; } cases[] = {
        // A cell spanning both columns: the covered unit cell is an empty field.
        {{{1, 1, 1, 2, {L"x"}}}, L"\"x\",,\n"},
        // A cell without content is an empty field.
        {{{1, 1, 1, 1, {}}, {1, 2, 1, 2, {L"y"}}}, L",\"y\",\n"},
        // Two lines are one quoted field.
        {{{1, 1, 1, 1, {L"one", L"two"}}, {1, 2, 1, 2, {L"z"}}}, L"\"one\ntwo\",\"z\",\n"},
        // A unit cell no logical cell covers keeps its field: later cells stay in their columns.
        {{{1, 2, 1, 2, {L"b"}}}, L",\"b\",\n"},
        // Quotes are doubled; nothing else changes.
        {{{1, 1, 1, 1, {L"5\" pipe"}}, {1, 2, 1, 2, {L"A & B"}}}, L"\"5\"\" pipe\",\"A & B\",\n"},
    };
    for (const Case& c : cases) {
        CsvJob job(true, false);
        // Each expected text is the table's single row; the spacer after the table is added here.
        EXPECT_EQ(job.Page1(Page({Block({Table({0, 10}, {0, 10, 20}, c.cells)})})), std::wstring(c.want) + L",\n");
    }
}

// The cell is quoted once around all its lines, and an empty line contributes neither a line break
// nor a quote, wherever it stands. A stray quote would make a reader run on into the next field.
TEST(BordersCsv, EmptyLinesInACellKeepQuotesBalanced) {
    CsvJob job(true, false);
    CLogicTable* t = Table({0, 10}, {0, 10}, {{1, 1, 1, 1, {L"only"}}});
    auto* content = static_cast<CTextLine*>(t->m_vecLogicCells[0]->m_pText);
    content->m_lstTextLines.push_front(new CTextLine(CTextBase::emLine));  // an empty first line
    content->m_lstTextLines.push_back(new CTextLine(CTextBase::emLine));   // and an empty last one
    EXPECT_EQ(job.Page1(Page({Block({t})})), L"\"only\",\n,\n");
}

// The first pair ends at 20 and continues at 29, so 9 points divided by a 3-point space give three
// spaces. The second pair overlaps by 5 points and still gets one space, so the words do not run
// together.
TEST(BordersCsv, SpacesBetweenWords) {
    CsvJob job(true, true);
    CTextLine* nine = Line({Word(L"ab", 10, 0, 10), Word(L"cd", 29, 0, 10)});   // 9 points apart
    CTextLine* overlap = Line({Word(L"ab", 10, 0, 10), Word(L"cd", 15, 0, 10)});
    EXPECT_EQ(job.Page1(Page({Block({nine, overlap})})), L"\"ab   cd\",\n\"ab cd\",\n,\n");
}

// One file per page or one for the job, not both. An empty page still gets its file, holding a
// single comma, so the file numbers keep matching the page numbers.
TEST(BordersCsv, FilesPerPageAndAllInOne) {
    {
        CsvJob job(false, true);
        std::vector<std::unique_ptr<CTextPage>> pages;
        pages.emplace_back(Page({Block({Text(L"one")})}));
        pages.emplace_back(Page({}));
        pages.emplace_back(Page({Block({Text(L"three")})}));
        for (int k = 1; k <= 3; ++k) job.writer->WritePageForCsv(*pages[k - 1], k);
        ASSERT_TRUE(job.writer->WriteCsvFile(L""));
        EXPECT_EQ(dvtest::ReadFile(job.dir / "Page1.csv"), "\"one\",\n,\n");
        EXPECT_EQ(dvtest::ReadFile(job.dir / "Page2.csv"), ",");
        EXPECT_EQ(dvtest::ReadFile(job.dir / "Page3.csv"), "\"three\",\n,\n");
        EXPECT_FALSE(fs::exists(job.dir / "sheet.csv"));
    }
    {
        CsvJob job(true, true);
        std::vector<std::unique_ptr<CTextPage>> pages;
        pages.emplace_back(Page({Block({Text(L"Zürich")})}));
        pages.emplace_back(Page({Block({Text(L"北京")})}));
        for (int k = 1; k <= 2; ++k) job.writer->WritePageForCsv(*pages[k - 1], k);
        ASSERT_TRUE(job.writer->WriteCsvFile(L""));
        // The comparison is byte for byte: UTF-8 without a byte order mark, with the pages in the
        // order written.
        EXPECT_EQ(dvtest::ReadFile(job.dir / "sheet.csv"), "\"Zürich\",\n,\n\"北京\",\n,\n");
    }
}

// Puts the awkward cases into one table: quotes, a comma and a line break in a cell, an empty
// first line, merges in both directions and a unit cell at row 2, column 1 that no cell covers.
// Strict mode makes Python raise an error on bad quoting instead of guessing.
TEST(BordersCsv, StrictReaderAcceptsAwkwardCells) {
    CsvJob job(true, true);
    CLogicTable* t = Table({0, 10, 20}, {0, 10, 20, 30},
                           {{1, 1, 1, 2, {L"a \"q\"", L"b,c"}}, {1, 3, 2, 3, {L"tall"}}, {2, 2, 2, 2, {L"x"}}});
    auto* content = static_cast<CTextLine*>(t->m_vecLogicCells[0]->m_pText);
    content->m_lstTextLines.push_front(new CTextLine(CTextBase::emLine));
    job.Page1(Page({Block({Text(L"head"), t})}));
    ASSERT_TRUE(job.writer->WriteCsvFile(L""));
    const std::string out = Py(
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[0].replace('check.py','sheet.csv'),newline='',encoding='utf-8'),strict=True))\n"
        "print(rows)\n",
        job.dir.path());
    // Three columns read back as four fields because of the comma that ends each row. "tall"
    // appears in its first row only, and the covered field below it is empty.
    EXPECT_EQ(out, "[['head', ''], ['a \"q\"\\nb,c', '', 'tall', ''], ['', 'x', '', ''], ['', ''], ['', '']]\n");
}

// ---------------------------------------------------------------- entry and real readers

namespace {

// The table of the end-to-end fixture: a header spanning B-C, a red cell and 12.5.
CLogicTable* FixtureTable() {
    // Three rows of 20 points and four columns of 80. The reader tests address cells by position
    // and check exact sizes, so a change here changes their expected output: 25 points of row
    // height and 80 / 5.5 = 14.545 of width.
    CLogicTable* t = Table({100, 120, 140, 160}, {50, 130, 210, 290, 370},
                           {{1, 1, 1, 1, {L"Item"}}, {1, 2, 1, 3, {L"Measures"}}, {1, 4, 1, 4, {L"Note"}},
                            {2, 1, 2, 1, {L"Apples"}}, {2, 2, 2, 2, {L"12.5"}}, {2, 3, 2, 3, {L"kg"}},
                            {2, 4, 2, 4, {L"red"}}, {3, 1, 3, 1, {L"Pears"}}, {3, 2, 3, 2, {L"7"}},
                            {3, 3, 3, 3, {L"kg"}}, {3, 4, 3, 4, {L"green"}}});
    for (CLogicUnitCell* c : t->m_vecLogicCells) SolidBorders(c, 0.5f);
    // Cell 6 is "red", in row 2 and column 4 of the grid. With one text row and a spacer above the
    // table, it is D4 on the sheet.
    t->m_vecLogicCells[6]->m_attributes.m_fillColor = CColor(255, 0, 0, 255);
    return t;
}

}  // namespace

// Goes through the entry class and lets an independent reader judge the result. Keep-format is on,
// because the red fill is checked. The text and its spacer take rows 1 and 2, so the table
// occupies rows 3 to 5 and its header merge is B3:C3.
TEST(BordersReaders, OpenpyxlSeesMergesBordersFillsAndNumbers) {
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    dvtest::ScratchDir dir;
    const fs::path out = dir / "table.xlsx";
    CXlsxAndCsvFileConvert convert;
    ASSERT_TRUE(convert.InitXlsxAndCsvFileConvert(1, FromUtf8(dir.path().string()), Resources(),
                                                  FromUtf8(out.string()), Width, true, false, true, true,
                                                  nsPDFData::emXlsx, true, false, 1, false));
    std::unique_ptr<CTextPage> page(Page({Block({Text(L"Quarterly report & notes")}), Block({FixtureTable()})}));
    convert.WritePage(*page, 1);
    ASSERT_TRUE(convert.WriteFile(FromUtf8(dir.path().string())));
    convert.Close();
    ASSERT_TRUE(fs::exists(out));
    // The script lists cells whose border is not thin on a side that should have one, so the empty
    // list in the expected output means that all are right. A merge is checked only along its
    // outer edge, and A4 must have no fill, to show that the red stays in its own cell.
    const std::string result = Py(
        "import warnings; warnings.simplefilter('ignore')\n"
        "import openpyxl\n"
        "wb=openpyxl.load_workbook('" + out.string() + "')\n"
        "ws=wb['Sheet1']\n"
        "print(wb.sheetnames, ws['A1'].value)\n"
        "print([str(r) for r in ws.merged_cells.ranges])\n"
        "print([ws.cell(row=r,column=c).value for r in range(3,6) for c in range(1,5)])\n"
        // Inside a merge the reader keeps only the range's outer edges.
        "def sides(r,c):\n"
        "  for m in ws.merged_cells.ranges:\n"
        "    if m.min_row<=r<=m.max_row and m.min_col<=c<=m.max_col:\n"
        "      return [s for s,inner in (('left',c>m.min_col),('right',c<m.max_col),('top',r>m.min_row),('bottom',r<m.max_row)) if not inner]\n"
        "  return ['left','right','top','bottom']\n"
        "print([ws.cell(row=r,column=c).coordinate for r in range(3,6) for c in range(1,5)"
        " if not all(getattr(ws.cell(row=r,column=c).border,s).style=='thin' for s in sides(r,c))])\n"
        "print(ws['D4'].fill.fgColor.rgb, ws['A4'].fill.fill_type)\n"
        "print(ws['B4'].data_type, ws['B4'].value, ws['C4'].data_type)\n"
        "print(ws.row_dimensions[3].height, ws.row_dimensions[2].height, round(ws.column_dimensions['A'].width,3))\n",
        dir.path());
    EXPECT_EQ(result,
              "['Sheet1'] Quarterly report & notes\n"
              "['B3:C3']\n"
              "['Item', 'Measures', None, 'Note', 'Apples', 12.5, 'kg', 'red', 'Pears', 7, 'kg', 'green']\n"
              "[]\n"
              "FFFF0000 None\n"
              "n 12.5 s\n"
              "25.0 13.0 14.545\n");
}

// The same table without keep-format, converted by a real office program. The covered half of the
// header comes out as an empty field, and the spacer as a row of four empty ones.
TEST(BordersReaders, LibreOfficeConvertsTheSameGrid) {
    ASSERT_TRUE(dvtest::Installed("soffice"));
    dvtest::ScratchDir dir;
    const fs::path out = dir / "table.xlsx";
    CXlsxAndCsvFileConvert convert;
    convert.InitXlsxAndCsvFileConvert(1, FromUtf8(dir.path().string()), Resources(), FromUtf8(out.string()), Width,
                                      true, false, false, true, nsPDFData::emXlsx, true, false, 1, false);
    std::unique_ptr<CTextPage> page(Page({Block({Text(L"Quarterly report")}), Block({FixtureTable()})}));
    convert.WritePage(*page, 1);
    ASSERT_TRUE(convert.WriteFile(L""));
    std::string log;
    // HOME points into the scratch folder so that the program makes a fresh profile there and does
    // not depend on the user's own. The timeout turns a hang into a non-zero exit code, which
    // fails the test.
    const std::string cmd = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                            "' timeout 180 soffice --headless --convert-to csv --outdir '" + dir.path().string() +
                            "' table.xlsx 2>&1";
    ASSERT_EQ(dvtest::RunCommand(cmd, &log), 0) << log;
    EXPECT_EQ(dvtest::ReadFile(dir / "table.csv"),
              "Quarterly report,,,\n,,,\nItem,Measures,,Note\nApples,12.5,kg,red\nPears,7,kg,green\n");
}

// ---------------------------------------------------------------- entry and page shapes

TEST(BordersEntry, CsvRouteAndARestartedJob) {
    // One object must be usable for a second job when the first was abandoned. Starting again
    // drops the old writer and the abandoned workbook is not written. For CSV the output path
    // names a folder, which the start of the job creates.
    dvtest::ScratchDir dir;
    CXlsxAndCsvFileConvert convert;
    // A cancelled ".xlsx" job: initialised and given a page, never finished.
    convert.InitXlsxAndCsvFileConvert(2, FromUtf8(dir.path().string()), Resources(),
                                      FromUtf8((dir / "old.xlsx").string()), Width, true, false, false, true,
                                      nsPDFData::emXlsx, true, false, 1, false);
    std::unique_ptr<CTextPage> page(Page({Block({Text(L"cell text")})}));
    convert.WritePage(*page, 1);
    ASSERT_NE(convert.XlsxWriter(), nullptr);

    const fs::path folder = dir / "csv-out";
    ASSERT_TRUE(convert.InitXlsxAndCsvFileConvert(2, FromUtf8(dir.path().string()), Resources(),
                                                  FromUtf8(folder.string()), Width, false, true, false, true,
                                                  nsPDFData::emCsv, true, false, 1, false));
    EXPECT_EQ(convert.XlsxWriter(), nullptr);
    ASSERT_TRUE(fs::is_directory(folder));
    convert.WritePage(*page, 1);
    // The same page object goes through an XLSX job and then twice through the CSV job, so writing
    // must leave a page unchanged.
    convert.WritePage(*page, 2);
    ASSERT_TRUE(convert.WriteFile(L""));
    convert.Close();
    EXPECT_EQ(dvtest::ReadFile(folder / "Page1.csv"), "\"cell text\",\n,\n");
    EXPECT_TRUE(fs::exists(folder / "Page2.csv"));
    EXPECT_FALSE(fs::exists(dir / "old.xlsx"));
}

// The number 2 is the alignment that gave centred cells in FormatsFollowKeepFormat; with the
// indent flag set as the last argument, no centred format may appear. The same flag turns the 22 -
// 10 = 12 points before the first word into leading spaces.
TEST(BordersEntry, IndentLayoutMeansLeftAlignedCellsAndIndentation) {
    dvtest::ScratchDir dir;
    CXlsxAndCsvFileConvert convert;
    convert.InitXlsxAndCsvFileConvert(2, FromUtf8(dir.path().string()), Resources(),
                                      FromUtf8((dir / "o.xlsx").string()), Width, true, false, false, true,
                                      nsPDFData::emXlsx, true, false, 2, true);
    // The first word stands 12 points right of the block's edge: 4 spaces of 3 points.
    std::unique_ptr<CTextPage> page(
        Page({Block({Line({Word(L"indented", 22)})}, 10), Block({Grid({0, 10}, {0, 40}, {{L"x"}})})}));
    convert.WritePage(*page, 1);
    CXlsxWriter* w = convert.XlsxWriter();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->SharedStrings().find(L">    indented</t>"), std::wstring::npos) << w->SharedStrings();
    EXPECT_EQ(w->StylesBody().find(L"horizontal=\"center\""), std::wstring::npos);
}

// Lines inside a section within a block are reached, and the section adds no spacer of its own. A
// table placed directly in the flow, without a block, is written like any other: its 10-point row
// becomes 15, followed by its spacer.
TEST(BordersEntry, NestedContainersAndBareTablesAreWritten) {
    XlsxJob job(2);
    CTextLine* section = Container(CTextBase::emSection, {Text(L"inner one"), Text(L"inner two")});
    auto* page = new CTextPage;
    CTextLine* flow = Container(CTextBase::emFlow, {Block({section}), Grid({0, 10}, {0, 40}, {{L"bare"}})});
    page->m_lstTextFlows.push_back(flow);
    job.Write(page, 1);
    const auto rows = RowHeads(job.writer->SheetRows());
    // Two text rows and the block's spacer, then the table's row and its spacer.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3], L"4 1:1 15.000");
    const std::wstring sst = job.writer->SharedStrings();
    EXPECT_NE(sst.find(L">inner</t>"), std::wstring::npos);
    EXPECT_NE(sst.find(L">bare</t>"), std::wstring::npos);
    // Items are counted per cell and not per word: "inner one" and "inner two" are one each,
    // although their words are stored as separate pieces of text.
    EXPECT_EQ(job.writer->SharedStringCount(), 3);
}

// With a sheet per page the sheets are named after the pages, not "Sheet1" as in an all-in-one
// job. Reading stops at row 2 of the second sheet to leave out the spacer in row 3, and "-2" must
// come back as a number. For the empty third sheet the reader reports one row and no value.
TEST(BordersReaders, OpenpyxlReadsOneSheetPerPage) {
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    XlsxJob job(3, false);
    job.Write(Page({Block({Text(L"first")})}), 1);
    job.Write(Page({Block({Grid({0, 10, 20}, {0, 30, 60}, {{L"a", L"1.5"}, {L"b", L"-2"}})})}), 2);
    // Page 3 never arrives; its sheet is still written (empty).
    ASSERT_TRUE(job.writer->WriteExcelFile(L""));
    const std::string result = Py(
        "import warnings; warnings.simplefilter('ignore')\n"
        "import openpyxl\n"
        "wb=openpyxl.load_workbook('" + (job.dir / "out.xlsx").string() + "')\n"
        "print(wb.sheetnames)\n"
        "print(wb['Page1']['A1'].value, [[c.value for c in r] for r in wb['Page2'].iter_rows(min_row=1,max_row=2)])\n"
        "print(wb['Page3'].max_row, wb['Page3']['A1'].value)\n",
        job.dir.path());
    EXPECT_EQ(result, "['Page1', 'Page2', 'Page3']\nfirst [['a', 1.5], ['b', -2]]\n1 None\n");
}
