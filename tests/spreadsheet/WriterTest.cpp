// The data-based writer end to end on hand-built pages, checked with the
// real readers (openpyxl, Python's csv module, LibreOffice) where present.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "Common/StringHelper.h"
#include "platform/Resources.h"
#include "spreadsheet/XlsxGenerator.h"
#include "support/TestSupport.h"
#include "tests/spreadsheet/PageBuilder.h"

namespace fs = std::filesystem;
using namespace nsPDFData;
using namespace sstest;

namespace {

// The writer takes its paths as wide strings, so the path's bytes are read as UTF-8 on the way in.
std::wstring W(const fs::path& p) { return FromUtf8(p.string()); }


// Runs a Python check; the script prints what it found, the test compares.
std::string Python(const dvtest::ScratchDir& dir, const std::string& script, int* rc = nullptr) {
    // Each call overwrites check.py, so one folder can serve several checks in a test.
    fs::path file = dir / "check.py";
    dvtest::WriteFile(file, script);
    std::string out;
    // Error output joins the captured text, so a traceback shows up in the failed comparison
    // instead of getting lost; warnings are switched off because they would spoil an exact match.
    // The path sits in single quotes and must not contain one.
    int status = dvtest::RunCommand("/usr/bin/python3 -W ignore '" + file.string() + "' 2>&1", &out);
    if (rc) *rc = status;
    return out;
}

// Line k of the five-line fixture: three cells far apart.
CTextLine* FixtureLine(int k, const std::wstring& a, const std::wstring& b, const std::wstring& c) {
    // Lines are 20 units apart: k = 0 gives y 100 and k = 4 gives 180. The x values 72, 250 and
    // 400 are the same in every line, so the words line up as three columns.
    float y = 100.0f + 20.0f * k;
    CTextLine* line = Line({Word(a, 72, y, 60, 12), Word(b, 250, y, 40, 12), Word(c, 400, y, 80, 12)});
    return line;
}

// The values exercise the choice between number and text: 12.5, -3 and .5 are to become numeric
// cells, while 1,234 with its comma stays text. The rest covers characters beyond ASCII and the
// ones XML has to escape.
std::vector<CTextLine*> FiveLines() {
    return {
        FixtureLine(0, L"Item", L"Qty", L"Note"),
        FixtureLine(1, L"Apples", L"12.5", L"fresh"),
        FixtureLine(2, L"Pears", L"1,234", L"Z\u00fcrich"),
        FixtureLine(3, L"Plums", L"-3", L"\u5317\u4eac"),
        FixtureLine(4, L"Total", L".5", L"a&b<c>"),
    };
}

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A global outlives the test that changed it, so it is set again before each one.
        g_spaceWidth = 5.0f;
        // Kept in a member so that a test can point later jobs at another folder, as
        // FailuresAreReported does.
        m_resources = dv::ResourcesDirW();
    }
    // The settings are reached through GetInstance and are not part of the fixture, so they are
    // released here, which gtest also does after a failed ASSERT. Otherwise one test's tables and
    // split lines could reach the next.
    void TearDown() override { XlsxGenerator::XlsxSetting::GetInstance()->ReleaseJobObjects(); }

    // One whole job; pages stay alive until the final call, as the runner keeps them.
    bool Run(std::vector<CTextPage*> pages, EFileType type, bool allInOne, const fs::path& out,
             bool retain = false, bool* initOk = nullptr) {
        // Takes ownership of the raw pages at once; they are freed when Run returns, after the
        // final call has used them.
        std::vector<std::unique_ptr<CTextPage>> keep(pages.begin(), pages.end());
        ExcelConvertOption option;
        option.m_detectMethod = 2;
        option.m_bAllInOneSheet = allInOne;
        option.m_bRetainAttr = retain;
        // A failed start does not end the run: the pages and the final call still follow, so Run's
        // own result shows whether the final call fails too. Callers that care about the start
        // itself pass initOk.
        bool ok = m_writer.letsInitialConvert(static_cast<int>(pages.size()), type, option, W(out), m_resources,
                                              W(m_temp.path()), TestWidth);
        if (initOk) *initOk = ok;
        // Page numbers start at 1, which is where names such as Page1 come from.
        for (size_t k = 0; k < pages.size(); ++k) m_writer.writePage(*pages[k], static_cast<int>(k) + 1);
        return m_writer.letsGenerateXlsxFile(W(out.parent_path()));
    }

    XlsxGenerator::XlsxGenerator m_writer;
    // The writer's working folder is kept apart from m_dir, which holds the outputs and the check
    // scripts, so a test can look for leftovers here without meeting its own files.
    dvtest::ScratchDir m_temp;
    dvtest::ScratchDir m_dir;
    std::wstring m_resources;
};

// Expects PATH to be assigned by a line put in front, since Python() passes no arguments. Every
// XML part must parse, every internal relationship must lead to a part, and sheets and content
// types must agree. Targets are resolved from the folder above _rels: for
// xl/_rels/workbook.xml.rels the base is xl, so worksheets/sheet1.xml becomes
// xl/worksheets/sheet1.xml. Only problems print extra lines, so a sound package gives exactly "bad
// []" and "checked"; a parse error ends the script before "checked".
const char* kPackageCheck = R"PY(
import sys, zipfile, posixpath
from lxml import etree
z = zipfile.ZipFile(sys.argv[1] if len(sys.argv) > 1 else PATH)
names = set(z.namelist())
bad = [n for n in names if n.endswith('temp.rels') or '.DS_Store' in n]
print('bad', bad)
for n in sorted(names):
    if n.endswith('.xml') or n.endswith('.rels'):
        etree.fromstring(z.read(n))
for n in sorted(names):
    if n.endswith('.rels'):
        base = posixpath.dirname(posixpath.dirname(n))
        for rel in etree.fromstring(z.read(n)):
            if rel.get('TargetMode') == 'External':
                continue
            target = posixpath.normpath(posixpath.join(base, rel.get('Target')))
            if target not in names:
                print('missing', n, target)
ct = etree.fromstring(z.read('[Content_Types].xml'))
over = {e.get('PartName') for e in ct if e.get('PartName')}
for n in names:
    if n.startswith('xl/worksheets/sheet') and n.endswith('.xml') and '/' + n not in over:
        print('no content type', n)
for p in over:
    if p[1:] not in names:
        print('listed but absent', p)
print('checked')
)PY";

TEST_F(WriterTest, FiveLinesInThreeColumnsOpenInOpenpyxl) {
    fs::path out = m_dir / "five.xlsx";
    ASSERT_TRUE(Run({Page(FiveLines())}, emXlsx, false, out));
    ASSERT_TRUE(fs::exists(out));
    // The package is put together in this folder under the temporary one, and a finished job must
    // have removed it.
    EXPECT_FALSE(fs::exists(m_temp / "TempCreateDir"));
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    std::string out1 = Python(m_dir, std::string("PATH = r'") + out.string() + "'\n" + kPackageCheck);
    EXPECT_EQ(out1, "bad []\nchecked\n");
    // The raw literal begins with the quote and bracket that close the Python call around the
    // path.
    std::string script = "import openpyxl\nwb = openpyxl.load_workbook(r'" + out.string() + R"PY(')
ws = wb.active
print(wb.sheetnames, ws.dimensions)
print(repr(ws['B2'].value), ws['B2'].data_type, repr(ws['B3'].value), ws['B3'].data_type)
print(repr(ws['C3'].value), repr(ws['C4'].value), repr(ws['B5'].value), repr(ws['C5'].value), repr(ws['A1'].value))
print([ws.column_dimensions[c].width for c in 'ABC'])
print([ws.row_dimensions[r].height for r in range(1, 6)])
)PY";
    std::string got = Python(m_dir, script);
    // In the data types n is a number and s a string. The .5 of the last line comes back as 0.5,
    // and a&b<c> comes back unescaped.
    EXPECT_EQ(got,
              "['Page1'] A1:C5\n"
              "12.5 n '1,234' s\n"
              "'Z\xC3\xBCrich' '\xE5\x8C\x97\xE4\xBA\xAC' 0.5 'a&b<c>' 'Item'\n"
              "[8.571, 8.38, 13.714]\n"
              "[13.5, 13.5, 13.5, 13.5, 13.5]\n");
}

TEST_F(WriterTest, LibreOfficeReadsTheWorkbook) {
    ASSERT_TRUE(dvtest::Installed("soffice"));
    fs::path out = m_dir / "lo.xlsx";
    ASSERT_TRUE(Run({Page(FiveLines())}, emXlsx, false, out));
    // A profile inside the scratch folder keeps the conversion independent of the user's own
    // settings and of an office instance that is already running.
    std::string cmd = "cd '" + m_dir.path().string() + "' && soffice -env:UserInstallation=file://" +
                      (m_dir / "profile").string() +
                      " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir '" +
                      (m_dir / "csv").string() + "' '" + out.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(dvtest::RunCommand(cmd), 0);
    // The converter names its result after the input, so lo.xlsx becomes lo.csv.
    std::string csv = dvtest::ReadFile(m_dir / "csv" / "lo.csv");
    // Calc quotes its text cells and leaves numbers bare.
    EXPECT_EQ(csv,
              "\"Item\",\"Qty\",\"Note\"\n"
              "\"Apples\",12.5,\"fresh\"\n"
              "\"Pears\",\"1,234\",\"Z\xC3\xBCrich\"\n"
              "\"Plums\",-3,\"\xE5\x8C\x97\xE4\xBA\xAC\"\n"
              "\"Total\",0.5,\"a&b<c>\"\n");
}

TEST_F(WriterTest, AllInOneSheetStacksPagesWithOneEmptyRow) {
    fs::path out = m_dir / "all.xlsx";
    // Both pages start at y 100, so only the stacking separates them. Page one fills rows 1 and 2,
    // row 3 stays empty and page two lands in row 4; its two texts share a y and take columns A
    // and B, hence A1:B4.
    ASSERT_TRUE(Run({Page({Text(L"p1a", 10, 100, 30), Text(L"p1b", 10, 120, 30)}),
                     Page({Text(L"p2a", 10, 100, 30), Text(L"p2b", 100, 100, 30)})},
                    emXlsx, true, out));
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    std::string got = Python(m_dir, "import openpyxl\nwb = openpyxl.load_workbook(r'" + out.string() + R"PY(')
ws = wb.active
print(wb.sheetnames, ws.dimensions)
for row in ws.iter_rows(values_only=True):
    print(row)
)PY");
    EXPECT_EQ(got,
              "['Sheet1'] A1:B4\n"
              "('p1a', None)\n"
              "('p1b', None)\n"
              "(None, None)\n"
              "('p2a', 'p2b')\n");
    EXPECT_EQ(Python(m_dir, std::string("PATH = r'") + out.string() + "'\n" + kPackageCheck), "bad []\nchecked\n");
}

TEST_F(WriterTest, OneSheetPerPageNamesAndRelationships) {
    fs::path out = m_dir / "three.xlsx";
    // The middle page is empty on purpose: it must still get its own sheet, or the third page
    // would no longer be Page3.
    ASSERT_TRUE(Run({Page({Text(L"one", 10, 100, 30)}), Page({}), Page({Text(L"three", 10, 100, 30)})}, emXlsx,
                    false, out));
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    std::string got = Python(m_dir, "import openpyxl, zipfile\nwb = openpyxl.load_workbook(r'" + out.string() + R"PY(')
print(wb.sheetnames, [ws['A1'].value for ws in wb])
z = zipfile.ZipFile(r')PY" + out.string() + R"PY(')
rels = z.read('xl/_rels/workbook.xml.rels').decode()
import re
print(re.findall(r'Id="(rId\d+)"', rels))
app = z.read('docProps/app.xml').decode()
print(re.findall(r'<vt:i4>(\d+)</vt:i4>', app), re.findall(r'<Application>([^<]*)<', app))
print(z.read('xl/worksheets/sheet2.xml').decode().count('tabSelected'), z.read('xl/worksheets/sheet1.xml').decode().count('tabSelected'))
)PY");
    // The relationship ids are compared in file order, not sorted. The last line counts
    // tabSelected in sheet2 and then sheet1, as only the first sheet may be the selected one.
    EXPECT_EQ(got,
              "['Page1', 'Page2', 'Page3'] ['one', None, 'three']\n"
              "['rId3', 'rId2', 'rId1', 'rId6', 'rId5', 'rId4']\n"
              "['3'] ['Docuvane OCR']\n"
              "0 1\n");
    EXPECT_EQ(Python(m_dir, std::string("PATH = r'") + out.string() + "'\n" + kPackageCheck), "bad []\nchecked\n");
}

TEST_F(WriterTest, JobWithoutPagesStillGivesAnOpenableWorkbook) {
    // With a page count of 0 no page is ever written, yet both modes must still produce one sheet.
    for (bool allInOne : {false, true}) {
        fs::path out = m_dir / (allInOne ? "none-all.xlsx" : "none.xlsx");
        ASSERT_TRUE(Run({}, emXlsx, allInOne, out));
        ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
        EXPECT_EQ(Python(m_dir, std::string("PATH = r'") + out.string() + "'\n" + kPackageCheck), "bad []\nchecked\n");
        std::string got = Python(m_dir, "import openpyxl\nprint(len(openpyxl.load_workbook(r'" + out.string() +
                                            "').sheetnames))\n");
        EXPECT_EQ(got, "1\n");
    }
}

TEST_F(WriterTest, CsvPerPageRoundTrips) {
    fs::path out = m_dir / "csvout";
    std::vector<CTextLine*> lines = FiveLines();
    // A comma and double quotes inside one field: without quoting and doubled quotes the strict
    // reader would fail or split it.
    lines.push_back(FixtureLine(5, L"Quote", L"x", L"Z\u00fcrich, \"Nord\""));
    ASSERT_TRUE(Run({Page(lines), Page({Text(L"\u5317\u4eac", 10, 100, 30)})}, emCsv, false, out));
    // For CSV the output path is a folder; it did not exist before, so the writer reports having
    // made it.
    EXPECT_TRUE(m_writer.createdOutputFolder());
    EXPECT_TRUE(fs::exists(out / "Page1.csv"));
    EXPECT_TRUE(fs::exists(out / "Page2.csv"));
    EXPECT_FALSE(fs::exists(out / "sheet.csv"));
    std::string raw = dvtest::ReadFile(out / "Page1.csv");
    // The 21 bytes are the whole first row with its newline. Comparing from byte 0 also shows that
    // no byte order mark comes first.
    EXPECT_EQ(raw.substr(0, 21), "\"Item\",\"Qty\",\"Note\",\n");
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    std::string got = Python(m_dir, "import csv\nfor name in ('Page1.csv', 'Page2.csv'):\n"
                                    "    with open(r'" + out.string() + R"PY(/' + name, newline='', encoding='utf-8') as f:
        rows = list(csv.reader(f, strict=True))
    print(name, [len(r) for r in rows], rows[-1])
)PY");
    // Each field is followed by a comma, the last one included, so the reader sees one more empty
    // field: 4 for three columns and 2 for one.
    EXPECT_EQ(got,
              "Page1.csv [4, 4, 4, 4, 4, 4] ['Quote', 'x', 'Z\xC3\xBCrich, \"Nord\"', '']\n"
              "Page2.csv [2] ['\xE5\x8C\x97\xE4\xBA\xAC', '']\n");
}

TEST_F(WriterTest, CsvAllInOneIsOneFile) {
    fs::path out = m_dir / "csvall";
    ASSERT_TRUE(Run({Page({Text(L"a", 10, 100, 30)}), Page({Text(L"b", 10, 100, 30)})}, emCsv, true, out));
    std::vector<std::string> names;
    // Listing the folder, rather than asking for sheet.csv, also proves that no per-page files
    // were written.
    for (auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"sheet.csv"});
    // The empty row between the pages is a lone comma, as the sheet has one column.
    EXPECT_EQ(dvtest::ReadFile(out / "sheet.csv"), "\"a\",\n,\n\"b\",\n");
}

TEST_F(WriterTest, EmptyCsvPage) {
    fs::path out = m_dir / "csvempty";
    ASSERT_TRUE(Run({Page({})}, emCsv, false, out));
    // A page without text still gets its file, holding one quoted empty field and no newline.
    EXPECT_EQ(dvtest::ReadFile(out / "Page1.csv"), "\"\"");
}

TEST_F(WriterTest, ExistingCsvFolderIsNotOurs) {
    fs::path out = m_dir / "existing";
    // Made before the job starts, so the writer finds the folder in place and must not claim it as
    // its own.
    fs::create_directories(out);
    ASSERT_TRUE(Run({Page({Text(L"a", 10, 100, 30)})}, emCsv, false, out));
    EXPECT_FALSE(m_writer.createdOutputFolder());
}

TEST_F(WriterTest, FailuresAreReported) {
    // A destination no file can be made at.
    bool initOk = false;
    // The kernel lets nobody create files in /proc, not even root. Starting the job still succeeds
    // because the destination only matters in the final call.
    EXPECT_FALSE(Run({Page({Text(L"a", 10, 100, 30)})}, emXlsx, false, "/proc/dv-no.xlsx", false, &initOk));
    EXPECT_TRUE(initOk);
    // A CSV folder whose parent is missing.
    EXPECT_FALSE(Run({Page({Text(L"a", 10, 100, 30)})}, emCsv, false, m_dir / "no" / "csv", false, &initOk));
    EXPECT_FALSE(initOk);
    // Templates missing: the package would be broken.
    m_resources = W(m_dir / "no-resources");
    EXPECT_FALSE(Run({Page({Text(L"a", 10, 100, 30)})}, emXlsx, false, m_dir / "t.xlsx", false, &initOk));
    EXPECT_FALSE(initOk);
}

TEST_F(WriterTest, NextJobClearsWhatACancelledJobLeft) {
    ExcelConvertOption option;
    option.m_detectMethod = 2;
    // One sheet per page: a written page leaves no table or split line behind.
    std::unique_ptr<CTextPage> page(Page({Line({Word(L"a", 10, 100, 10, 10), Word(L"b", 100, 100, 10, 10)})}));
    // Two pages are announced but only one is written, which is how a job cancelled midway looks
    // to the writer.
    ASSERT_TRUE(m_writer.letsInitialConvert(2, emXlsx, option, W(m_dir / "p.xlsx"), m_resources, W(m_temp.path()),
                                            TestWidth));
    // The pointer is kept and read again after the later jobs, so the test relies on them sharing
    // this one settings object.
    auto* settings = XlsxGenerator::XlsxSetting::GetInstance();  // the started job's
    m_writer.writePage(*page, 1);
    EXPECT_TRUE(settings->m_vecTables.empty());
    EXPECT_TRUE(settings->m_vecSplitLines.empty());

    // All pages on one sheet keep them for the final call, which a
    // cancelled job never reaches.
    option.m_bAllInOneSheet = true;
    page.reset(Page({Line({Word(L"a", 10, 100, 10, 10), Word(L"b", 100, 100, 10, 10)})}));
    ASSERT_TRUE(m_writer.letsInitialConvert(2, emXlsx, option, W(m_dir / "c.xlsx"), m_resources, W(m_temp.path()),
                                            TestWidth));
    m_writer.writePage(*page, 1);  // cancelled after the first page: no final call
    // Freed before the next job starts, so clearing the leftovers must not read anything that
    // belonged to the page.
    page.reset();                  // the extractor frees its pages at Close
    // Planted in the package folder: if the next job did not empty that folder first, this file
    // would turn up in its workbook.
    dvtest::WriteFile(m_temp / "TempCreateDir" / "xl" / "stale.xml", "<x/>");
    // Confirms that the cancelled job really left something behind; without that, the empty checks
    // further down would prove nothing. The one line splits in two because its words stand far
    // apart, at x 10 and 100.
    EXPECT_FALSE(settings->m_vecTables.empty());
    EXPECT_EQ(settings->m_vecSplitLines.size(), 2u);

    fs::path out = m_dir / "next.xlsx";
    // Uses the same writer and temporary folder, so it starts on top of everything the cancelled
    // job left.
    ASSERT_TRUE(Run({Page({Text(L"fresh", 10, 100, 30)})}, emXlsx, false, out));
    EXPECT_TRUE(settings->m_vecTables.empty());
    EXPECT_TRUE(settings->m_vecSplitLines.empty());
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    std::string got = Python(m_dir, "import zipfile\nz = zipfile.ZipFile(r'" + out.string() + R"PY(')
print(sorted(n for n in z.namelist() if not n.endswith('/')))
)PY");
    // The list is exact, so stale.xml or a second sheet from the two-page job would fail it.
    // Folder entries are filtered out beforehand.
    EXPECT_EQ(got,
              "['[Content_Types].xml', '_rels/.rels', 'docProps/app.xml', 'docProps/core.xml', "
              "'xl/_rels/workbook.xml.rels', 'xl/printerSettings/printerSettings1.bin', "
              "'xl/printerSettings/printerSettings2.bin', 'xl/printerSettings/printerSettings3.bin', "
              "'xl/sharedStrings.xml', 'xl/styles.xml', 'xl/theme/theme1.xml', 'xl/workbook.xml', "
              "'xl/worksheets/_rels/sheet1.xml.rels', 'xl/worksheets/sheet1.xml']\n");
}

TEST_F(WriterTest, KeepFormatWorkbookOpens) {
    // The quotes in the font name need escaping wherever the name is written into the package;
    // unescaped inside an attribute they would make the XML unreadable. The test compares the
    // cell's value only, so it checks that a formatted workbook loads, not how it looks.
    CTextWord* w = Word(L"bold", 10, 100, 40, 12, 12.5f, L"Liberation \"Sans\"");
    w->m_font.m_bBold = true;
    w->m_color = CColor(0, 0.5, 1, 255);
    fs::path out = m_dir / "fmt.xlsx";
    ASSERT_TRUE(Run({Page({Line({w})})}, emXlsx, false, out, true));
    ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    std::string got =
        Python(m_dir, "import openpyxl\nprint(openpyxl.load_workbook(r'" + out.string() + "').active['A1'].value)\n");
    EXPECT_EQ(got, "bold\n");
}

}  // namespace
