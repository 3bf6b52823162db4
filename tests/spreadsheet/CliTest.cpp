// The command line on the spreadsheet fixtures: `docuvane convert --to xlsx`
// and `--to csv` in the data-based mode, checked with openpyxl and csv.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class CliTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so a missing program or Python
    // module is reported once.
    void SetUp() override {
        // DV_BIN when given, else beside this test program (both live in bin/).
        const char* bin = std::getenv("DV_BIN");
        std::error_code ec;
        // An empty DV_BIN counts as unset. With the error code, a link that cannot be read gives
        // an empty path instead of an exception, and the check below then fails with a message.
        m_exe = bin && *bin ? fs::path(bin) / "docuvane" : fs::read_symlink("/proc/self/exe", ec).parent_path() / "docuvane";
        ASSERT_TRUE(fs::exists(m_exe)) << m_exe << " is not built";
        ASSERT_TRUE(dvtest::PythonModule("openpyxl"));
    }
    // Input comes from /dev/null so the program cannot wait on a terminal, and its output is
    // discarded; callers see only the status. The single quotes let paths contain blanks, but not
    // a single quote.
    int Convert(const std::string& args, const std::string& fixture) {
        return dvtest::RunCommand("'" + m_exe.string() + "' convert --quiet " + args + " --out '" +
                                  m_out.path().string() + "' '" + dvtest::Fixture("spreadsheet/" + fixture).string() +
                                  "' >/dev/null 2>&1 </dev/null");
    }
    // Error output is merged into the result, so a Python traceback shows up in the failed
    // comparison, while -W ignore keeps warnings out of it. The script lands in the output folder
    // and is overwritten by the next call.
    std::string Python(const std::string& script) {
        fs::path file = m_out / "check.py";
        dvtest::WriteFile(file, script);
        std::string out;
        dvtest::RunCommand("/usr/bin/python3 -W ignore '" + file.string() + "' 2>&1", &out);
        return out;
    }
    fs::path m_exe;
    dvtest::ScratchDir m_out;
};

TEST_F(CliTest, FiveLinesToXlsx) {
    ASSERT_EQ(Convert("--to xlsx --sheet-mode data", "five_lines.pdf"), 0);
    fs::path book = m_out / "five_lines.xlsx";
    ASSERT_TRUE(fs::exists(book));
    // The printed data types tell numbers from text: 12.5 becomes a numeric cell, but 1,234 with
    // its comma stays a string.
    std::string got = Python("import openpyxl\nwb = openpyxl.load_workbook(r'" + book.string() + R"PY(')
ws = wb.active
print(wb.sheetnames, ws.dimensions)
print(ws['A2'].value, ws['B2'].value, ws['B2'].data_type, ws['B3'].value, ws['B3'].data_type)
print([ws.column_dimensions[c].width for c in 'ABC'])
)PY");
    // Short texts: every column at the 8.38 floor, the last one 1.2 times that.
    EXPECT_EQ(got, "['Page1'] A1:C5\nApples 12.5 n 1,234 s\n[8.38, 8.38, 10.056]\n");
}

TEST_F(CliTest, TwoPagesOnOneSheet) {
    ASSERT_EQ(Convert("--to xlsx --sheet-mode data --one-sheet", "two_pages.pdf"), 0);
    std::string got = Python("import openpyxl\nwb = openpyxl.load_workbook(r'" + (m_out / "two_pages.xlsx").string() +
                             R"PY(')
ws = wb.active
print(wb.sheetnames, [r for r in ws.iter_rows(values_only=True)])
)PY");
    // One empty row separates the pages, and the shared sheet is called Sheet1 instead of taking a
    // page's name.
    EXPECT_EQ(got,
              "['Sheet1'] [('First', 'page'), ('one', 'two'), (None, None), ('Second', 'page'), ('three', 'four')]\n");
}

TEST_F(CliTest, BlanksWhereCjkMeetsLatinReachTheCell) {
    // One line in one CJK font whose blanks are narrower than its space.
    ASSERT_EQ(Convert("--to xlsx --sheet-mode data", "cjk_latin.pdf"), 0);
    std::string got = Python("import openpyxl\nwb = openpyxl.load_workbook(r'" + (m_out / "cjk_latin.xlsx").string() +
                             R"PY(')
print([c for r in wb.active.iter_rows(values_only=True) for c in r if c])
)PY");
    // The whole line must arrive as one cell; the filter drops empty cells, so a split would show
    // as extra list entries.
    EXPECT_EQ(got, "['\xE6\x95\xB0\xE5\xAD\x97 2026 \xE5\x92\x8C\xE8\x8B\xB1\xE6\x96\x87 report \xE6\xB7\xB7\xE6\x8E\x92']\n");
}

TEST_F(CliTest, CsvFilesReadStrictly) {
    // Both conversions share the output folder without clashing, because the files go into a
    // subfolder named after the document.
    ASSERT_EQ(Convert("--to csv --sheet-mode data", "two_pages.pdf"), 0);
    ASSERT_EQ(Convert("--to csv --sheet-mode data", "csv_text.pdf"), 0);
    // strict=True makes the reader raise an error on bad quoting, and newline='' hands it the line
    // ends untouched.
    std::string got = Python(R"PY(import csv, os
base = r')PY" + m_out.path().string() + R"PY('
for folder, names in (('two_pages', ('Page1.csv', 'Page2.csv')), ('csv_text', ('Page1.csv',))):
    print(sorted(f for f in os.listdir(os.path.join(base, folder))))
    for name in names:
        with open(os.path.join(base, folder, name), newline='', encoding='utf-8') as f:
            print([row for row in csv.reader(f, strict=True)])
)PY");
    // The empty last field in these rows comes from the comma written after the last cell.
    EXPECT_EQ(got,
              "['Page1.csv', 'Page2.csv']\n"
              "[['First', 'page', ''], ['one', 'two', '']]\n"
              "[['Second', 'page', ''], ['three', 'four', '']]\n"
              "['Page1.csv']\n"
              "[['City', 'Z\xC3\xBCrich, \"Nord\"', ''], ['\xE5\x8C\x97\xE4\xBA\xAC', '', '']]\n");
}

}  // namespace
