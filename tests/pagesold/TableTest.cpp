// Tables met in flows and text boxes become table drawables.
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

// Hits do not overlap, and an empty needle would never let the loop end.
size_t Count(const std::wstring& hay, const std::wstring& needle) {
    size_t found = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, at + needle.size())) ++found;
    return found;
}

// Rows at 100, 120, 140; columns at 72, 172, 272. Cell (1,1)-(1,2) merged
// with text and a red left side; cell (2,1) plain with text; (2,2) uncovered.
CLogicTable* MergedTable() {
    auto* table = new CLogicTable;
    // Three edges each way bound two rows and two columns, so valid cell numbers run from 1 to 2.
    table->m_vecRowPos = {100, 120, 140};
    table->m_vecColPos = {72, 172, 272};
    table->m_layout = CLayout(72, 100, 200, 40);
    auto* merged = new CLogicUnitCell;
    merged->m_startUnitCell = CBaseUnitCellNum(1, 1);
    merged->m_endUnitCell = CBaseUnitCellNum(1, 2);
    // The text's own size goes into the element as sf:w 100 and sf:h 14, though the merged cell is
    // 200 wide.
    merged->m_pText = Block(CLayout(74, 102, 100, 14), {Line({Word(L"Head", 74, 102)})});
    // The other three sides and the plain cell keep their default attributes. Those still claim
    // segments and get styles, which the counts in the test rely on.
    merged->m_attributes.m_leftColor = CColor(255, 0, 0, 255);
    merged->m_attributes.m_fLeftWidth = 2;
    merged->m_attributes.m_fillColor = CColor(255, 255, 0, 255);
    // The order of the list sets the style numbers: merged is 0-0 and plain 0-1.
    table->m_vecLogicCells.push_back(merged);
    auto* plain = new CLogicUnitCell;
    plain->m_startUnitCell = CBaseUnitCellNum(2, 1);
    plain->m_endUnitCell = CBaseUnitCellNum(2, 1);
    plain->m_pText = Block(CLayout(74, 122, 60, 14), {Line({Word(L"Body", 74, 122)})});
    table->m_vecLogicCells.push_back(plain);
    auto* outside = new CLogicUnitCell;  // past the grid: skipped
    outside->m_startUnitCell = CBaseUnitCellNum(3, 1);
    outside->m_endUnitCell = CBaseUnitCellNum(3, 1);
    table->m_vecLogicCells.push_back(outside);
    return table;
}

}  // namespace

TEST(OldPagesTables, ATableInAFlowBecomesATableDrawable) {
    dvtest::ScratchDir dir;
    CPagesWriter writer;
    PagesOldJobSetup setup;
    setup.pageCount = 1;
    setup.outputPath = FromUtf8((dir.path() / "doc.pages").string());
    setup.tempFolder = FromUtf8(dir.path().string());
    setup.widthFunc = FixedWidth;
    setup.useTextBoxes = false;
    ASSERT_TRUE(writer.InitPagesConvert(setup));
    auto page = Page();
    // The table sits in the block's list beside the text line, so the writer meets it while it
    // walks the text.
    page->m_lstTextFlows.push_back(
        Flow({Block(CLayout(72, 72, 300, 80), {Line({Word(L"Before", 72, 72)}), MergedTable()})}));
    ASSERT_TRUE(writer.WritePage(*page, 1));
    // Refers to the writer's own string, so these checks stand before WritePagesFile.
    const std::wstring& groups = writer.pageGroups();
    EXPECT_NE(groups.find(L"<sf:tabular-info sl:order=\"65535\"><sf:geometry><sf:naturalSize sfa:w=\"200\" "
                          L"sfa:h=\"40\"/>"),
              std::wstring::npos);
    EXPECT_NE(groups.find(L"<sf:tabular-style-ref  sfa:IDREF=\"SFTTableStyle-1\"/>"), std::wstring::npos);
    // sf:ocnt counts the positions of the 2 by 2 grid, not the cells given. Column 2 alone has
    // sf:nsc, because the merged cell reaches over it.
    EXPECT_NE(groups.find(L"<sf:grid sf:ocnt=\"4\" sf:numcols=\"2\" sf:numrows=\"2\" sf:hiddennumcols=\"0\" "
                          L"sf:hiddennumrows=\"0\" sf:ncc=\"true\"><sf:columns sf:count=\"2\">"
                          L"<sf:grid-column sf:width=\"100\" sf:nc=\"2\"/>"
                          L"<sf:grid-column sf:width=\"100\" sf:nc=\"2\" sf:nsc=\"1\"/></sf:columns>"),
              std::wstring::npos);
    // Sides without a border are not the plain default side either, so every
    // side claims its free segments; a segment goes to the first side.
    EXPECT_NE(groups.find(L"<sf:vertical-gridline-styles sf:array-size=\"3\"><sf:style-run sf:gridline-index=\"0\" "
                          L"sf:count=\"2\"><sf:vector-style-ref sfa:IDREF=\"table-border-ver-left-0-0\" "
                          L"sf:start-index=\"0\" sf:stop-index=\"1\"/><sf:vector-style-ref "
                          L"sfa:IDREF=\"table-border-ver-left-0-1\" sf:start-index=\"1\" sf:stop-index=\"2\"/>"
                          L"</sf:style-run>"),
              std::wstring::npos);
    // The merged cell's bottom side came first and took both columns of the middle gridline, so
    // the top of the cell under it has no segment left and no reference.
    EXPECT_EQ(groups.find(L"table-border-hor-top-0-1"), std::wstring::npos);
    EXPECT_NE(groups.find(L"<sf:t sf:s=\"table-cell-style-0-0\" sf:col-span=\"2\" sf:w=\"100\" sf:h=\"14\" "
                          L"sf:ct=\"0\"><sf:ct><sf:so><sf:text-body><sf:p"),
              std::wstring::npos);
    EXPECT_NE(groups.find(L"<sf:s sf:s=\"table-cell-style-0-0\" sf:ho=\"1\"/>"), std::wstring::npos);
    EXPECT_NE(groups.find(L"<sf:t sf:s=\"table-cell-style-0-1\" sf:w=\"60\" sf:h=\"14\" sf:ct=\"255\">"),
              std::wstring::npos);
    // The uncovered position still gets an empty cell.
    EXPECT_NE(groups.find(L"</sf:t><sf:g/></sf:datasource>"), std::wstring::npos);
    const std::wstring& styles = writer.paragraphStyles();
    EXPECT_EQ(Count(styles, L"sfa:ID=\"SFTTableStyle-1\""), 1u);
    // Four sides of the merged cell and three of the plain one, whose top has no segment. The
    // skipped cell at row 3 adds none.
    EXPECT_EQ(Count(styles, L"<sf:vector-style "), 7u);
    EXPECT_NE(styles.find(L"sfa:ID=\"table-border-ver-left-0-0\"><sf:property-map><sf:SFTStrokeProperty><sf:stroke "
                          L"sf:miter-limit=\"4\" sf:width=\"2\" sf:cap=\"butt\" sf:join=\"miter\"><sf:color "
                          L"xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"1\"/>"
                          L"<sf:pattern sf:phase=\"0\" sf:type=\"solid\">"),
              std::wstring::npos);
    // One style per cell inside the grid; neither the skipped cell nor the uncovered position has
    // one.
    EXPECT_EQ(Count(styles, L"<sf:cell-style "), 2u);
    // The body goes on without the table, which is a drawable.
    EXPECT_NE(writer.bodyText().find(L"Before"), std::wstring::npos);
    EXPECT_EQ(writer.bodyText().find(L"Head"), std::wstring::npos);
    // The empty argument does not matter here: the package is read below from the path given in
    // the setup.
    ASSERT_TRUE(writer.WritePagesFile(L""));
    std::string report;
    // The script's exit code is the check. Its error output is joined to the normal one so that
    // the report shows it on failure.
    EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 '" +
                                     (dvtest::FixturesDir() / ".." / ".." / "tools" / "check" / "pages_package.py").string() +
                                     "' '" + (dir.path() / "doc.pages").string() + "' 2>&1",
                                 &report),
              0)
        << report;
    std::string text;
    // A separate reader must find the cell texts in the finished package, which needs pages2text
    // on the search path.
    ASSERT_EQ(dvtest::RunCommand("pages2text '" + (dir.path() / "doc.pages").string() + "'", &text), 0);
    EXPECT_NE(text.find("Head"), std::string::npos) << text;
    EXPECT_NE(text.find("Body"), std::string::npos) << text;
}
