// A page with a 3 x 3 table (merged top-left 2 x 2 cell with text, a
// red-bordered cell, a grey-filled cell), two pictures and a filled triangle,
// read back by the real readers: unzip and djpeg, xmllint and the document
// checker, an lxml grid check, libetonyek's pages2raw, and LibreOffice's
// import to .odt and to PDF (pdfimages).
#include <filesystem>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "OldPagesTestPages.h"
#include "pagesold/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriterOld;
using namespace oldpagestest;
namespace fs = std::filesystem;

namespace {

// Finds a script in the tools folder by going two levels up from the fixtures folder, so the test
// does not depend on the directory it is started from.
std::string Tool(const std::string& name) { return (dvtest::FixturesDir() / ".." / ".." / "tools" / name).string(); }

// Adds a cell covering rows r1 to r2 and columns c1 to c2, counted from 1 with both ends included.
// The table's row and column positions must be filled in first, since the text is placed 4 points
// inside the cell's top left corner: cell (1, 3) of the page below puts it at x 276, y 104. The
// returned pointer is the one stored in the table, so borders and fill can be set afterwards.
CLogicUnitCell* Cell(CLogicTable& table, int r1, int c1, int r2, int c2, const wchar_t* text) {
    auto* cell = new CLogicUnitCell;
    cell->m_startUnitCell = CBaseUnitCellNum(r1, c1);
    cell->m_endUnitCell = CBaseUnitCellNum(r2, c2);
    if (text) {
        const float x = table.m_vecColPos[size_t(c1 - 1)] + 4, y = table.m_vecRowPos[size_t(r1 - 1)] + 4;
        cell->m_pText = Block(CLayout(x, y, 60, 14), {Line({Word(text, x, y)})});
    }
    table.m_vecLogicCells.push_back(cell);
    return cell;
}

std::unique_ptr<CTextPage> MakePage(const fs::path& red, const fs::path& blue) {
    auto page = Page();
    auto* table = new CLogicTable;
    // Positions are edges, so four values make three rows or columns. The last column is 100.5
    // wide, which gives the sum of the widths a fraction to keep; the layout below must match the
    // edges: 372.5 - 72 = 300.5 and 190 - 100 = 90.
    table->m_vecRowPos = {100, 130, 160, 190};
    table->m_vecColPos = {72, 172, 272, 372.5f};
    table->m_layout = CLayout(72, 100, 300.5f, 90);
    // This cell takes up four grid positions, and the other three get no entry of their own. With
    // the five single cells that follow, six entries fill all nine positions.
    Cell(*table, 1, 1, 2, 2, L"Merged");
    CLogicUnitCell* bordered = Cell(*table, 1, 3, 1, 3, L"Red");
    auto& b = bordered->m_attributes;
    b.m_leftColor = b.m_rightColor = b.m_topColor = b.m_bottomColor = CColor(255, 0, 0, 255);
    b.m_fLeftWidth = b.m_fRightWidth = b.m_fTopWidth = b.m_fBottomWidth = 2;
    Cell(*table, 2, 3, 2, 3, L"Grey")->m_attributes.m_fillColor = CColor(128, 128, 128, 255);
    Cell(*table, 3, 1, 3, 1, L"One");
    Cell(*table, 3, 2, 3, 2, L"Two");
    Cell(*table, 3, 3, 3, 3, L"Three");
    // The table sits in the same block as the heading line, as a sibling of the line and not as an
    // object of the page.
    page->m_lstTextFlows.push_back(
        Flow({Block(CLayout(72, 72, 300, 120), {Line({Word(L"Heading", 72, 72)}), table})}));
    // Sequence numbers run on across the object kinds: the pictures get 1 and 2, and the triangle
    // takes the 3 left over after the loop.
    int order = 1;
    for (const auto& [file, y] : {std::pair{red, 250.0f}, std::pair{blue, 420.0f}}) {
        auto* picture = new CImage;
        picture->m_layout = CLayout(72, y, 160, 120);
        // The pixel size has to agree with the 64 by 48 images the test generates; at 160 by 120
        // points they keep their 4 to 3 shape.
        picture->m_nPixelWidth = 64;
        picture->m_nPixelHeight = 48;
        picture->m_iSeqNum = order++;
        picture->m_strFilePath = file.string();
        page->m_lstImages.push_back(picture);
    }
    auto* triangle = new CGraphicsLine;
    triangle->m_layout = CLayout(300, 300, 100, 80);
    triangle->m_bFill = true;
    triangle->m_fillColor = CColor(0, 128, 0, 255);
    triangle->m_iSeqNum = order;
    const CPoint a(300, 300), c(400, 300), d(350, 380);
    // Each edge starts where the one before ended and the last returns to the first corner, so the
    // outline is closed. Its corners span exactly the 100 by 80 layout set above.
    for (const auto& [from, to] : {std::pair{a, c}, std::pair{c, d}, std::pair{d, a}}) {
        auto* edge = new CLineObject(from, from, from, to, false);
        edge->m_strokeColor = CColor(0, 0, 0, 255);
        edge->m_fWidth = 1;
        triangle->m_vecLineObjects.push_back(edge);
    }
    page->m_vecGraphicsLines.push_back(triangle);
    return page;
}


}  // namespace

TEST(OldPagesReaders, TablePicturesAndTriangleOpenInEveryReader) {
    for (const char* program : {"unzip", "xmllint", "djpeg", "pages2raw", "soffice", "pdfimages"})
        ASSERT_TRUE(dvtest::Installed(program));
    dvtest::ScratchDir dir;
    const fs::path red = dir.path() / "red.jpg", blue = dir.path() / "blue.jpg";
    // Real JPEG data is needed because djpeg and LibreOffice decode the pictures later. The double
    // quotes enclose the script for the shell, so the Python code inside uses single quotes only.
    ASSERT_EQ(dvtest::RunCommand("/usr/bin/python3 -c \"from PIL import Image; "
                                 "Image.new('RGB', (64, 48), (200, 30, 30)).save('" + red.string() + "'); "
                                 "Image.new('RGB', (64, 48), (30, 30, 200)).save('" + blue.string() + "')\""),
              0);
    const fs::path output = dir.path() / "doc.pages";
    fs::create_directories(dir.path() / "tmp");
    CPagesWriter writer;
    PagesOldJobSetup setup;
    setup.pageCount = 1;
    setup.outputPath = FromUtf8(output.string());
    setup.tempFolder = FromUtf8((dir.path() / "tmp").string());
    setup.widthFunc = FixedWidth;
    // Runs the job with pages spilled to the temporary folder, so the readers see a package put
    // together from fragments.
    setup.spillPages = true;
    ASSERT_TRUE(writer.InitPagesConvert(setup));
    ASSERT_TRUE(writer.WritePage(*MakePage(red, blue), 1));
    ASSERT_TRUE(writer.WritePagesFile(L"")) << writer.error();
    writer.Close();
    const std::string doc = "'" + output.string() + "'";

    std::string listing;
    // Sorting makes the comparison independent of the order of entries in the archive. Comparing
    // the whole list also rules out stray entries such as page fragments.
    ASSERT_EQ(dvtest::RunCommand("unzip -Z1 " + doc + " | sort", &listing), 0);
    EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\npicture-1.jpeg\n");
    // A pipe returns the status of its last command, so it is djpeg's success at decoding that is
    // tested here; the decoded image is thrown away.
    for (const char* picture : {"picture-0.jpeg", "picture-1.jpeg"})
        EXPECT_EQ(dvtest::RunCommand("unzip -p " + doc + " " + picture + " | djpeg > /dev/null 2>&1"), 0) << picture;

    std::string report;
    EXPECT_EQ(dvtest::RunCommand("unzip -p " + doc + " index.xml | xmllint --noout - 2>&1", &report), 0) << report;
    EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 '" + Tool("check/pages_package.py") + "' " + doc + " 2>&1", &report), 0)
        << report;
    // numrows x numcols = ocnt for each grid, at most ocnt data-source cells,
    // column widths adding up to the table's width.
    ASSERT_EQ(dvtest::RunCommand("/usr/bin/python3 '" + Tool("check/pages_tables.py") + "' " + doc + " 2>&1", &report),
              0)
        << report;
    EXPECT_EQ(report, "grids 1 bad []\n");

    // libetonyek: one table of 3 x 3 whose first cell spans 2 x 2 and holds its text.
    std::string raw;
    ASSERT_EQ(dvtest::RunCommand("pages2raw " + doc + " 2>/dev/null", &raw), 0);
    // Equal first and last positions mean there is no second table. They would also be equal if
    // there were none, as both would be npos, so the next check is needed too.
    EXPECT_EQ(raw.find("openTable("), raw.rfind("openTable(")) << raw;
    EXPECT_NE(raw.find("openTable("), std::string::npos) << raw;
    size_t rows = 0;
    for (size_t at = raw.find("openTableRow("); at != std::string::npos; at = raw.find("openTableRow(", at + 1)) ++rows;
    EXPECT_EQ(rows, 3u) << raw;
    const size_t firstCell = raw.find("openTableCell(");
    ASSERT_NE(firstCell, std::string::npos) << raw;
    // Cut down to the one line of the first cell, so that a span on a later cell cannot satisfy
    // the two checks below.
    const std::string cellLine = raw.substr(firstCell, raw.find('\n', firstCell) - firstCell);
    EXPECT_NE(cellLine.find("table:number-columns-spanned: 2"), std::string::npos) << cellLine;
    EXPECT_NE(cellLine.find("table:number-rows-spanned: 2"), std::string::npos) << cellLine;
    EXPECT_NE(raw.find("Merged", firstCell), std::string::npos) << raw;

    // LibreOffice: one table of three rows whose first cell spans 2 x 2, and
    // a PDF holding the two pictures.
    const std::string lo = "cd '" + dir.path().string() + "' && HOME='" + (dir / "home").string() +
                           "' timeout 180 soffice --headless --norestore ";
    fs::create_directories(dir / "home");
    ASSERT_EQ(dvtest::RunCommand(lo + "--convert-to odt doc.pages > /dev/null 2>&1"), 0);
    std::string content;
    ASSERT_EQ(dvtest::RunCommand("unzip -p '" + (dir / "doc.odt").string() + "' content.xml", &content), 0);
    size_t tables = 0, tableRows = 0;
    // The space at the end of the search text keeps table-column, table-row and table-cell
    // elements from being counted as tables.
    for (size_t at = content.find("<table:table "); at != std::string::npos; at = content.find("<table:table ", at + 1))
        ++tables;
    // The row search also hits the table-rows wrapper element, which is 18 characters long with
    // its brackets; the comparison leaves it out of the count.
    for (size_t at = content.find("<table:table-row"); at != std::string::npos;
         at = content.find("<table:table-row", at + 1))
        if (content.compare(at, 18, "<table:table-rows>") != 0) ++tableRows;
    EXPECT_EQ(tables, 1u);
    EXPECT_EQ(tableRows, 3u);
    // The search for the cell starts at the first row. If there is no row, the inner result is
    // npos, the outer search fails as well, and the assertion below catches both cases.
    const size_t cell = content.find("<table:table-cell", content.find("<table:table-row"));
    ASSERT_NE(cell, std::string::npos);
    const std::string cellTag = content.substr(cell, content.find('>', cell) - cell);
    EXPECT_NE(cellTag.find("table:number-columns-spanned=\"2\""), std::string::npos) << cellTag;
    EXPECT_NE(cellTag.find("table:number-rows-spanned=\"2\""), std::string::npos) << cellTag;
    ASSERT_EQ(dvtest::RunCommand(lo + "--convert-to pdf doc.pages > /dev/null 2>&1"), 0);
    std::string images;
    // The first two lines of the list are its heading, so tail starts at the third and each line
    // left stands for one image. The status checked is that of tail; a failure of pdfimages shows
    // up in the count instead.
    ASSERT_EQ(dvtest::RunCommand("pdfimages -list '" + (dir / "doc.pdf").string() + "' | tail -n +3", &images), 0);
    size_t listed = 0;
    for (char ch : images) listed += ch == '\n';
    EXPECT_EQ(listed, 2u) << images;
}
