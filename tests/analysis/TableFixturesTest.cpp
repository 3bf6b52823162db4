// The recognizer on LibreOffice-made PDFs, through the whole page read:
// `docuvane dump` of tests/fixtures/tables/*.pdf (made by
// tools/fixtures/make_table_fixtures.py) read back with python3. Skips when
// the binary or python3 is not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"

namespace {

// Prints one line of facts about the page's tables.
const char* kSummary = R"PY(
import json, sys
d = json.load(open(sys.argv[1]))
def text(n, out):
    if isinstance(n, dict):
        if n.get('type') == 'word': out.append(n.get('text', ''))
        for v in n.values():
            if isinstance(v, (dict, list)): text(v, out)
    elif isinstance(n, list):
        for v in n: text(v, out)
def tables(n, out):
    if isinstance(n, dict):
        if n.get('type') == 'table': out.append(n); return
        for v in n.values(): tables(v, out)
    elif isinstance(n, list):
        for v in n: tables(v, out)
alone = 0
for f in d['flows']:
    kids = f.get('children', [])
    if f.get('type') == 'flow' and len(kids) == 1:
        inner = kids[0].get('children', [])
        if len(inner) == 1 and inner[0].get('type') == 'section': inner = inner[0].get('children', [])
        if len(inner) == 1 and inner[0].get('type') == 'table': alone += 1
flow_tables = []; tables(d['flows'], flow_tables)
box_tables = []; tables(d['textBoxes'], box_tables)
area_tables = []; tables(d['tableAreas'], area_tables)
print('flows', len(flow_tables), 'alone', alone, 'boxes', len(box_tables), 'areas', len(area_tables),
      'graphics', len(d['graphics']))
for b in d['textBoxes']:
    print('box', ' '.join(str(v) for v in b['box']))
for t in flow_tables + box_tables + area_tables:
    print('table', len(t['rows']), len(t['cols']), len(t['cells']))
    for c in t['cells']:
        out = []; text(c.get('content'), out)
        fill = c.get('fill', [0, 0, 0, 0])
        print('cell', c['start'][0], c['start'][1], c['end'][0], c['end'][1], ''.join(out).replace(' ', '') or '-',
              'fill' if fill[3] > 0 and min(fill[:3]) < 250 else 'nofill')
)PY";

// Each test gets its own scratch directory holding the summary script. A test body only calls
// Summary for a fixture and an output type, then compares the lines of text that come back, so no
// JSON is parsed in C++.
class TableFixtures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset DV_BIN leaves m_bin empty; the existence check below then fails and the test
        // body does not run, so no command is built from an empty path.
        const char* bin = std::getenv("DV_BIN");
        m_bin = bin ? std::filesystem::path(bin) / "docuvane" : std::filesystem::path();
        ASSERT_TRUE(std::filesystem::exists(m_bin)) << m_bin << " is not built";
        ASSERT_TRUE(dvtest::Installed("python3"));
        dvtest::WriteFile(m_dir / "summary.py", kSummary);
    }

    // Runs the binary on page 1 with its output redirected to a JSON file, then returns what the
    // script prints about that file. Fixture and type are both in the file name, so several reads
    // in one test do not overwrite each other.
    std::string Summary(const std::string& fixture, const std::string& type)
    {
        const auto json = m_dir / (fixture + "." + type + ".json");
        std::string cmd = "'" + m_bin.string() + "' dump '" + dvtest::Fixture("tables/" + fixture).string() +
                          "' --page 1 --to " + type + " > '" + json.string() + "'";
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(dvtest::RunCommand(cmd), 0) << cmd;
        std::string out;
        EXPECT_EQ(dvtest::RunCommand("python3 '" + (m_dir / "summary.py").string() + "' '" + json.string() + "'", &out),
                  0);
        return out;
    }

    std::filesystem::path m_bin;
    dvtest::ScratchDir m_dir;
};

// The added newline pins the end of the line, so "table 4 5 1" does not match "table 4 5 12". The
// start is not pinned.
bool Has(const std::string& s, const std::string& line) { return s.find(line + "\n") != std::string::npos; }

}  // namespace

TEST_F(TableFixtures, WordReadOfRuledTable)
{
    std::string s = Summary("ruled_3x4.pdf", "docx");
    EXPECT_TRUE(Has(s, "flows 1 alone 1 boxes 0 areas 0 graphics 0")) << s;
    // The script prints edge counts, not row and column counts: 3 rows have 4 edges, 4 columns
    // have 5, and 3 x 4 gives 12 cells.
    EXPECT_TRUE(Has(s, "table 4 5 12")) << s;
    std::string cells;
    // All twelve lines are joined into one string before the search, so the cells must also come
    // out row by row with nothing between them. The first line is "cell 1 1 1 1 r1c1 nofill".
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) {
            std::string rc = std::to_string(r) + " " + std::to_string(c);
            cells += "cell " + rc + " " + rc + " r" + std::to_string(r) + "c" + std::to_string(c) + " nofill\n";
        }
    EXPECT_NE(s.find(cells), std::string::npos) << s;
}

TEST_F(TableFixtures, MergedHeaderAndShading)
{
    std::string m = Summary("merged_3x4.pdf", "docx");
    // The merge takes one cell away, 12 - 1 = 11, but the edges stay at 4 and 5 because the other
    // rows still use them.
    EXPECT_TRUE(Has(m, "table 4 5 11")) << m;
    EXPECT_TRUE(Has(m, "cell 1 1 1 2 r1c1 nofill")) << m;
    std::string s = Summary("shaded_3x4.pdf", "docx");
    // The script says "fill" only for an alpha above 0 and a colour channel below 250, so a white
    // cell would read "nofill" too.
    EXPECT_TRUE(Has(s, "cell 2 1 2 1 r2c1 fill")) << s;
    EXPECT_TRUE(Has(s, "cell 2 2 2 2 r2c2 nofill")) << s;
    EXPECT_TRUE(Has(s, "flows 1 alone 1 boxes 0 areas 0 graphics 0")) << s;
}

TEST_F(TableFixtures, PowerPointAndEpubRoads)
{
    std::string p = Summary("ruled_3x4.pdf", "pptx");
    EXPECT_TRUE(Has(p, "flows 0 alone 0 boxes 1 areas 0 graphics 0")) << p;
    EXPECT_TRUE(Has(p, "box 0 0 0 0")) << p;
    EXPECT_TRUE(Has(p, "table 4 5 12")) << p;
    std::string e = Summary("ruled_3x4.pdf", "epub");
    // The searched text stops before the graphics count, which this test leaves open.
    EXPECT_NE(e.find("flows 0 alone 0 boxes 0 areas 0 "), std::string::npos) << e;
    // The trailing space matters: it matches the script's per-table lines.
    EXPECT_EQ(e.find("table "), std::string::npos) << e;
}
