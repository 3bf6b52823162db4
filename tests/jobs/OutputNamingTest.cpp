// Output names: extensions, the "(n)" rule and fresh image folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/TestSupport.h"
#include "jobs/OutputNaming.h"

using namespace dvjobs;

TEST(OutputNaming, NamesAndExtensionsPerType) {
    EXPECT_EQ(getOutputFormat(1), "docx");
    EXPECT_EQ(getOutputFormat(8), "image");
    EXPECT_EQ(getOutputFormat(13), "keynote");
    EXPECT_EQ(getOutputFormat(14), "");
    EXPECT_EQ(OutputExtension(13), ".key");
    EXPECT_EQ(OutputExtension(10), ".doc");
    EXPECT_EQ(OutputExtension(4), "");
    EXPECT_EQ(OutputExtension(8), "");
    EXPECT_EQ(PageImageName(kImageJpeg, 3), "/3.jpg");
    EXPECT_EQ(PageImageName(kImageTiff, 12), "/12.tiff");
    EXPECT_EQ(PageImageName(9, 1), "");
}

TEST(OutputNaming, TakenNamesGetTheFirstFreeNumber) {
    std::set<std::string> taken = {"/o/report.docx", "/o/report(1).docx"};
    auto isTaken = [&](const std::string& p) { return taken.count(p) > 0; };
    EXPECT_EQ(UniqueDestination("/o/report", ".docx", isTaken), "/o/report(2).docx");
    EXPECT_EQ(UniqueDestination("/o/other", ".docx", isTaken), "/o/other.docx");
    EXPECT_EQ(DestinationBase("/in/report.pdf", "/o/"), "/o/report");
    EXPECT_EQ(DestinationBase("/in/report.pdf", ""), "/in/report");
    EXPECT_EQ(DestinationBase("/in/a.b.pdf", "/o"), "/o/a.b");
    EXPECT_EQ(DestinationBase("/in/.hidden", "/o"), "/o/.hidden");
}

TEST(OutputNaming, ImageFoldersAreAlwaysNew) {
    dvtest::ScratchDir dir;
    std::string base = (dir / "report").string();
    std::filesystem::create_directory(base);
    std::string made = CreateUniqueFolder(base);
    EXPECT_EQ(made, base + "(1)");
    EXPECT_EQ(CreateUniqueFolder(base), base + "(2)");
    std::string error;
    EXPECT_EQ(CreateUniqueFolder((dir / "missing" / "x").string(), &error), "");
    EXPECT_FALSE(error.empty());
}

TEST(OutputNaming, OcrLanguages) {
    EXPECT_TRUE(IsOcrLanguage("eng"));
    EXPECT_TRUE(IsOcrLanguage("swe"));
    EXPECT_FALSE(IsOcrLanguage("en"));
    EXPECT_STREQ(OCR_LANGUAGE[0], "nld");
}
