// The page model as JSON: a real JSON reader accepts it and finds the parts.
#include <gtest/gtest.h>

#include <clocale>

#include "app/cli/PageJson.h"
#include "app/cli/ProgressBar.h"
#include "support/TestSupport.h"

using namespace nsPDFData;

namespace {

// Builds one page with one of each part: a flow holding a block, which holds a line with one word
// and then a table, and beside the flow a text box, an image and a graphic. The order matters,
// since the script finds parts by index. The caller owns the result.
CTextPage* SamplePage() {
    auto* page = new CTextPage();
    page->m_layout = CLayout(0, 0, 612.5f, 792);
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    auto* line = new CTextLine(CTextBase::emLine);
    auto* word = new CTextWord();
    // Holds the hard cases for JSON: a quote, a backslash, a control character, an accented letter
    // and a character beyond 16 bits. The space after \x01 must stay, or the hex escape would run
    // on into "caf", which are all hex digits.
    word->m_strText = L"Quote \" back\\slash \x01 caf\u00e9 \U0001F600";
    word->m_layout = CLayout(10.25f, 20, 30, 12);
    word->m_font.m_strName = L"Times New Roman";
    word->m_font.m_fSize = 11.5f;
    word->m_link.m_iLinkType = 1;
    word->m_link.m_strLinkTarget = L"https://example.org/?a=1&b=\"2\"";
    line->m_lstTextWords.push_back(word);
    block->m_lstTextLines.push_back(line);
    auto* table = new CLogicTable();
    // Two row edges and three column edges make one row of two columns; the cell added below runs
    // from (1, 1) to (1, 2) and so covers both.
    table->m_vecRowPos = {100, 120};
    table->m_vecColPos = {10, 50, 90};
    auto* cell = new CLogicUnitCell();
    cell->m_startUnitCell = CBaseUnitCellNum(1, 1);
    cell->m_endUnitCell = CBaseUnitCellNum(1, 2);
    table->m_vecLogicCells.push_back(cell);
    block->m_lstTextLines.push_back(table);
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);
    auto* box = new CTextBox();
    box->m_iAngle = 90;
    box->m_pText = new CTextLine(CTextBase::emLine);
    page->m_vecTextBoxes.push_back(box);
    auto* image = new CImage();
    // Only the length is set, with no data behind it; the JSON is expected to report the 42 as a
    // byte count.
    image->m_nDataLen = 42;
    page->m_lstImages.push_back(image);
    auto* graphic = new CGraphicsLine();
    graphic->m_vecLineObjects.push_back(new CLineObject());
    page->m_vecGraphicsLines.push_back(graphic);
    return page;
}

}  // namespace

TEST(PageJson, AJsonReaderFindsEveryPart) {
    ASSERT_TRUE(dvtest::Installed("python3"));
    std::unique_ptr<CTextPage> page(SamplePage());
    // A comma-decimal locale must not change the numbers.
    const char* old = std::setlocale(LC_ALL, "de_DE.UTF-8");
    std::string json = dvcli::PageToJson(*page);
    std::setlocale(LC_ALL, old ? old : "C");
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "page.json", json);
    // The backslashes pass through two readers: C++ turns \\\" into \", and Python then reads that
    // as a quote. The word's text is compared inside Python and printed as True, so the result
    // does not hang on the encoding of Python's output.
    const std::string script =
        "import json,sys\n"
        "p=json.load(open(sys.argv[1],encoding='utf-8'))\n"
        "w=p['flows'][0]['children'][0]['children'][0]['words'][0]\n"
        "t=p['flows'][0]['children'][0]['children'][1]\n"
        "print(p['width'], w['text']=='Quote \\\" back\\\\slash \\x01 caf\\u00e9 \\U0001F600', w['box'][0],\n"
        "      w['font']['size'], w['link']['target'], t['type'], t['cols'], t['cells'][0]['end'],\n"
        "      p['textBoxes'][0]['angle'], p['images'][0]['bytes'], p['graphics'][0]['segments'])\n";
    dvtest::WriteFile(dir / "check.py", script);
    std::string out;
    // Standard output is collected in out; if Python rejects the JSON, its exit code is not 0 and
    // the whole JSON is shown.
    ASSERT_EQ(dvtest::RunCommand("python3 '" + (dir / "check.py").string() + "' '" + (dir / "page.json").string() + "'",
                                 &out),
              0)
        << json;
    // Python's print puts one space between values and writes lists with brackets. The link's
    // quotes come back bare, which shows that their escaping was undone by the reader.
    EXPECT_EQ(out, "612.5 True 10.25 11.5 https://example.org/?a=1&b=\"2\" table [10, 50, 90] [1, 2] 90 42 1\n");
}

TEST(PageJson, StringsAreEscaped) {
    // The line feed has a short escape in JSON, while \x02 has none and needs the four-digit form.
    EXPECT_EQ(dvcli::JsonString("a\"b\\c\n\x02"), "\"a\\\"b\\\\c\\n\\u0002\"");
}

TEST(ProgressBar, TextShowsTheFraction) {
    // Half of 10 cells is 5 marks, and the percentage is padded to three places so that the text
    // keeps its length from 0% to 100%. The last case shows a negative fraction held at 0.
    EXPECT_EQ(dvcli::ProgressBarText(0.5f, 10), "[#####-----]  50%");
    EXPECT_EQ(dvcli::ProgressBarText(1.0f, 4), "[####] 100%");
    EXPECT_EQ(dvcli::ProgressBarText(-1.0f, 4), "[----]   0%");
}
