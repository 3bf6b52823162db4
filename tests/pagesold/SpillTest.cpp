// A job whose pages are spilled to fragment files writes the same package as
// one held in memory, in both layouts, with text, tables, pictures and shapes
// over several pages; the fragments never reach the package.
#include <filesystem>
#include <fstream>
#include <regex>
#include <utility>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "OldPagesTestPages.h"
#include "pagesold/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriterOld;
using namespace oldpagestest;
namespace fs = std::filesystem;

namespace {

constexpr int kPages = 4;

CLogicTable* SmallTable(float top) {
    auto* table = new CLogicTable;
    table->m_vecRowPos = {top, top + 20, top + 40};
    table->m_vecColPos = {72, 172, 272};
    table->m_layout = CLayout(72, top, 200, 40);
    auto* merged = new CLogicUnitCell;
    merged->m_startUnitCell = CBaseUnitCellNum(1, 1);
    merged->m_endUnitCell = CBaseUnitCellNum(1, 2);
    merged->m_pText = Block(CLayout(74, top + 2, 100, 14), {Line({Word(L"Head", 74, top + 2)})});
    merged->m_attributes.m_leftColor = CColor(255, 0, 0, 255);
    merged->m_attributes.m_fLeftWidth = 2;
    table->m_vecLogicCells.push_back(merged);
    auto* plain = new CLogicUnitCell;
    plain->m_startUnitCell = CBaseUnitCellNum(2, 2);
    plain->m_endUnitCell = CBaseUnitCellNum(2, 2);
    plain->m_attributes.m_fillColor = CColor(0.5, 0.5, 0.5, 1);
    table->m_vecLogicCells.push_back(plain);
    return table;
}

// Page k: two flows (one of a single block, one of two blocks), a table,
// a picture on even pages, a filled triangle on odd ones, and page 3 empty.
std::unique_ptr<CTextPage> MakePage(int k, const std::string& jpeg) {
    auto page = Page();
    if (k == 3) return page;
    const std::wstring n = std::to_wstring(k);
    page->m_lstTextFlows.push_back(Flow({Block(CLayout(72, 72, 300, 40),
                                               {Line({Word(L"First" + n, 72, 72), Word(L"line", 130, 72, 14)}),
                                                Line({Word(L"Second", 72, 100, 10, L"Arial")})})}));
    page->m_lstTextFlows.push_back(Flow({Block(CLayout(72, 300, 100, 20), {Line({Word(L"Left" + n, 72, 300)})}),
                                         Block(CLayout(300, 300, 100, 60),
                                               {Line({Word(L"Right", 300, 300)}), SmallTable(330)})}));
    if (k % 2 == 0) {
        auto* picture = new CImage;
        picture->m_layout = CLayout(72, 500, 200, 150);
        picture->m_nPixelWidth = 800;
        picture->m_nPixelHeight = 600;
        picture->m_iSeqNum = k;
        picture->m_strFilePath = jpeg;
        page->m_lstImages.push_back(picture);
    } else {
        auto* shape = new CGraphicsLine;
        shape->m_layout = CLayout(100, 600, 100, 80);
        shape->m_bFill = true;
        shape->m_fillColor = CColor(0.2, 0.4, 0.6, 1);
        shape->m_iSeqNum = k + 10;
        const CPoint a(100, 600), b(200, 600), c(150, 680);
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            auto* edge = new CLineObject(from, from, to, to, false);
            edge->m_strokeColor = CColor(0, 0, 0, 1);
            edge->m_fWidth = 1;
            edge->m_bStroke = true;
            shape->m_vecLineObjects.push_back(edge);
        }
        page->m_vecGraphicsLines.push_back(shape);
    }
    return page;
}

// Table identifiers are drawn at random, so two runs differ there alone.
std::string WithoutTableIds(const std::string& text) {
    static const std::regex kTableId("sf:id=\"[0-9A-F]+\"");
    return std::regex_replace(text, kTableId, "sf:id=\"\"");
}

struct Result {
    std::string index;     // index.xml of the package
    std::string listing;   // the package's entries
    std::wstring built;    // BuildDocument after the last page
};

Result RunJob(bool spill, bool textBoxes) {
    dvtest::ScratchDir dir;
    const fs::path jpeg = dir.path() / "source.jpg";
    std::ofstream(jpeg) << "jpeg bytes";
    fs::create_directories(dir.path() / "tmp");
    CPagesWriter writer;
    PagesOldJobSetup setup;
    setup.pageCount = kPages;
    setup.outputPath = FromUtf8((dir.path() / "doc.pages").string());
    setup.tempFolder = FromUtf8((dir.path() / "tmp").string());
    setup.widthFunc = FixedWidth;
    setup.useTextBoxes = textBoxes;
    setup.spillPages = spill;
    EXPECT_TRUE(writer.InitPagesConvert(setup));
    for (int k = 1; k <= kPages; ++k) EXPECT_TRUE(writer.WritePage(*MakePage(k, jpeg.string()), k)) << k;
    Result result;
    result.built = FromUtf8(WithoutTableIds(ToUtf8(writer.BuildDocument())));
    if (spill) {
        // What the writer holds is only the page in progress: nothing now.
        EXPECT_TRUE(writer.bodyText().empty());
        EXPECT_TRUE(writer.characterStyles().empty());
        EXPECT_TRUE(writer.pageGroups().empty());
    }
    EXPECT_TRUE(writer.WritePagesFile(L"")) << writer.error();
    writer.Close();
    const std::string package = "'" + (dir.path() / "doc.pages").string() + "'";
    EXPECT_EQ(dvtest::RunCommand("unzip -p " + package + " index.xml", &result.index), 0);
    EXPECT_EQ(dvtest::RunCommand("unzip -Z1 " + package, &result.listing), 0);
    result.index = WithoutTableIds(result.index);
    EXPECT_FALSE(fs::exists(dir.path() / "tmp" / "TempCreateDir"));
    return result;
}

}  // namespace

TEST(OldPagesSpill, SpilledJobWritesTheSamePackage) {
    ASSERT_TRUE(dvtest::Installed("unzip"));
    for (bool textBoxes : {true, false}) {
        SCOPED_TRACE(textBoxes ? "text boxes" : "paragraphs");
        const Result held = RunJob(false, textBoxes);
        const Result spilled = RunJob(true, textBoxes);
        // The job must exercise every held text for the comparison to mean something.
        for (const char* piece : {"<sl:drawables>", "sf:tabular-info", "picture-0.jpeg", "shape-style-1", "Left4",
                                  "character-style-for-space"})
            EXPECT_NE(held.index.find(piece), std::string::npos) << piece;
        EXPECT_EQ(spilled.index, held.index);
        EXPECT_EQ(ToUtf8(spilled.built), held.index);
        EXPECT_EQ(ToUtf8(held.built), held.index);
        EXPECT_EQ(spilled.listing, held.listing);
        EXPECT_EQ(spilled.listing.find("tempStyle"), std::string::npos) << spilled.listing;
    }
}

// A fragment that cannot be written fails the page that wrote it.
TEST(OldPagesSpill, FragmentThatCannotBeWrittenFailsThePage) {
    dvtest::ScratchDir dir;
    CPagesWriter writer;
    PagesOldJobSetup setup;
    setup.pageCount = 2;
    setup.outputPath = FromUtf8((dir.path() / "doc.pages").string());
    setup.tempFolder = FromUtf8(dir.path().string());
    setup.widthFunc = FixedWidth;
    setup.spillPages = true;
    ASSERT_TRUE(writer.InitPagesConvert(setup));
    // A folder where the body fragment goes.
    fs::create_directories(dir.path() / "TempCreateDir" / "tempStyle" / "body.xml");
    EXPECT_FALSE(writer.WritePage(*MakePage(1, ""), 1));
    EXPECT_NE(writer.error().find("body.xml"), std::string::npos) << writer.error();
    writer.Abandon();
    EXPECT_FALSE(fs::exists(dir.path() / "TempCreateDir"));
}
