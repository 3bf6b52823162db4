// Synthetic three-page documents in both layouts go through xmllint, the
// Pages document checker and libetonyek's pages2text.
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

std::string Checker() { return (dvtest::FixturesDir() / ".." / ".." / "tools" / "check" / "pages_package.py").string(); }

// Page 1: one flow of one block, words in three fonts, a link and gaps;
// page 2: empty; page 3: a flow of two blocks (always text boxes).
void WriteJob(CPagesWriter& writer) {
    auto first = Page();
    auto* link = Word(L"linked", 150, 100, 12, L"Arial");
    link->m_link.m_iLinkType = 1;
    link->m_link.m_strLinkTarget = L"http://example.org/?a=1&b=2";
    first->m_lstTextFlows.push_back(Flow({Block(
        CLayout(72, 100, 400, 60),
        {Line({Word(L"Alpha", 72, 100), Word(L"beta", 110, 100, 14, L"Courier New"), link}),
         Line({Word(L"gamma", 72, 140), Word(L"a<b&\"q\"\x01", 200, 140)})})}));
    writer.WritePage(*first, 1);
    writer.WritePage(*Page(), 2);
    auto third = Page(842, 595);
    third->m_lstTextFlows.push_back(Flow({Block(CLayout(72, 72, 200, 20), {Line({Word(L"left", 72, 72)})}),
                                          Block(CLayout(400, 72, 200, 20), {Line({Word(L"right", 400, 72)})})}));
    writer.WritePage(*third, 3);
}

}  // namespace

TEST(OldPagesReaders, SyntheticJobsInBothLayouts) {
    for (bool textBoxes : {false, true}) {
        SCOPED_TRACE(textBoxes ? "text boxes" : "paragraphs");
        dvtest::ScratchDir dir;
        const fs::path output = dir.path() / "doc.pages";
        CPagesWriter writer;
        PagesOldJobSetup setup;
        setup.pageCount = 3;
        setup.outputPath = FromUtf8(output.string());
        setup.tempFolder = FromUtf8(dir.path().string());
        setup.widthFunc = FixedWidth;
        setup.useTextBoxes = textBoxes;
        ASSERT_TRUE(writer.InitPagesConvert(setup));
        WriteJob(writer);
        ASSERT_TRUE(writer.WritePagesFile(L""));
        writer.Close();

        std::string listing;
        dvtest::RunCommand("unzip -Z1 '" + output.string() + "'", &listing);
        EXPECT_EQ(listing, "index.xml\n");
        const fs::path index = dir.path() / "index.xml";
        ASSERT_EQ(dvtest::RunCommand("unzip -p '" + output.string() + "' index.xml > '" + index.string() + "'"), 0);
        std::string report;
        EXPECT_EQ(dvtest::RunCommand("xmllint --noout '" + index.string() + "' 2>&1", &report), 0) << report;
        EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 '" + Checker() + "' '" + output.string() + "' 2>&1", &report), 0)
            << report;
        std::string text;
        ASSERT_EQ(dvtest::RunCommand("pages2text '" + output.string() + "'", &text), 0);
        // Reading order in the body and block by block in the text boxes;
        // the reader prints the drawables, which stand first, before the body.
        for (const auto& run : {std::vector<const char*>{"Alpha", "beta", "linked", "gamma", "a<b&\"q\""},
                                std::vector<const char*>{"left", "right"}}) {
            size_t at = 0;
            for (const char* word : run) {
                const size_t found = text.find(word, at);
                EXPECT_NE(found, std::string::npos) << word << " in\n" << text;
                if (found != std::string::npos) at = found;
            }
        }
        EXPECT_EQ(text.find('\x01'), std::string::npos);
    }
}
