// A job after a cancelled one, and a job under a comma-decimal process
// locale, write the same bytes as a fresh job (table-model ids aside).
#include <clocale>
#include <locale>
#include <regex>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "PagesTestPages.h"
#include "pages/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriter;
using namespace pagestest;

namespace {

// Sizes and positions carry fractions, so a changed decimal sign would show in the output. The
// number goes into the first word, which lets text left over from another page, such as "Page7" of
// the cancelled job, be told apart.
std::unique_ptr<CTextPage> RichPage(int number) {
    auto page = Page(612.5f, 792.25f);
    CLayout area(72.5f, 80.25f, 300.75f, 30.5f);
    auto* section = Section(area, {Line({Word(L"Page" + std::to_wstring(number), 72.5f, 80.25f, 40.3f, 13.7f),
                                         Word(L"words", 120.1f, 80.25f, 33.3f, 13.7f)}),
                                   Line({Word(L"next", 72.5f, 95.5f, 30.2f, 14.37f)})});
    section->m_fSpaceBefore = 3.337f;
    section->m_fLeftIndent = 1.5f;
    auto* table = Table({200.5f, 220.25f, 240.75f}, {72.5f, 150.3f, 230.1f});
    // This cell spans columns 1 and 2 of row 1 and the two cells below fill row 2, so no grid
    // position stays uncovered.
    Cell(*table, 1, 1, 1, 2, Node(CTextBase::emBlock, CLayout(74, 202, 100, 12),
                                  {Section(CLayout(74, 202, 100, 12), {Line({Word(L"cell", 74, 202, 20, 12.5f)})})}))
        ->m_attributes.m_fillColor = CColor(200, 210, 220, 255);
    Cell(*table, 2, 1, 2, 1)->m_attributes.m_iBottomStyle = 1;
    Cell(*table, 2, 2, 2, 2);
    auto* tableSection = Section(CLayout(72.5f, 200.5f, 157.6f, 40.25f), {table});
    auto* block = Node(CTextBase::emBlock, area, {section, BlankSection(13.47f), tableSection});
    page->m_lstTextFlows.push_back(Node(CTextBase::emFlow, area, {block}));
    return page;
}

struct RunOptions {
    bool cancelFirst = false;  // a job cancelled after its first page comes first
    bool textBoxes = true;
};

std::string WriteDocument(const dvtest::ScratchDir& dir, const RunOptions& options) {
    const bool cancelFirst = options.cancelFirst, textBoxes = options.textBoxes;
    CPagesWriter writer;
    PagesJobSetup setup;
    setup.pageCount = 2;
    setup.outputPath = FromUtf8((dir / "doc.pages").string());
    setup.tempFolder = FromUtf8(dir.path().string());
    setup.useTextBoxes = textBoxes;
    if (cancelFirst) {
        EXPECT_TRUE(writer.InitPagesConvert(setup));
        writer.WritePage(*RichPage(7), 1);  // cancelled: no final call, no Close
    }
    // The same writer starts again with the same setup and output path, so whatever survives this
    // init would show in the result.
    EXPECT_TRUE(writer.InitPagesConvert(setup));
    writer.WritePage(*RichPage(1), 1);
    writer.WritePage(*RichPage(2), 2);
    EXPECT_TRUE(writer.WritePagesFile(L""));
    writer.Close();
    std::string index;
    dvtest::RunCommand("unzip -p '" + (dir / "doc.pages").string() + "' index.xml", &index);
    // Ids of 32 hex digits are levelled before the comparison; an sf:id of another form stays as
    // it is and must repeat exactly.
    return std::regex_replace(index, std::regex("sf:id=\"[0-9A-F]{32}\""), "sf:id=\"ID\"");
}

}  // namespace

TEST(PagesRepeatedJobs, ACancelledJobChangesNothingInTheNext) {
    for (bool textBoxes : {true, false}) {
        dvtest::ScratchDir fresh, again;
        const std::string expected = WriteDocument(fresh, {false, textBoxes});
        // Two empty strings would be equal, so a failed unzip must not pass for a match.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(WriteDocument(again, {true, textBoxes}), expected) << textBoxes;
    }
}

TEST(PagesRepeatedJobs, TheProcessLocaleChangesNoNumber) {
    dvtest::ScratchDir plain, german;
    const std::string expected = WriteDocument(plain, {});
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    // std::locale throws for a name the system lacks, hence the ASSERT before it.
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string underGerman = WriteDocument(german, {});
    // Both the C++ and the C locale are put back before the comparisons, so later tests do not run
    // with a decimal comma.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(underGerman, expected);
    // Equality alone would also hold if both runs wrote a comma, such as 612,500; these two
    // literals rule that out.
    EXPECT_NE(expected.find("sf:amt=\"13.4\""), std::string::npos);
    EXPECT_NE(expected.find("sl:page-width=\"612.500\" sl:page-height=\"792.250\""), std::string::npos);
}
