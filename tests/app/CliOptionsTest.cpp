// Argument parsing of `docuvane convert` and `docuvane dump`.
#include <gtest/gtest.h>

#include "app/cli/CliOptions.h"

using namespace dvcli;

namespace {

bool Parse(const std::vector<std::string>& args, ConvertOptions& o, std::string& error) {
    bool help = false;
    return ParseConvertArgs(args, o, error, help);
}

}  // namespace

TEST(CliOptions, OutputTypesByName) {
    struct Case {
        const char* name;
        int type, format;
    };
    for (const Case& c : {Case{"docx", 1, 0}, Case{"pptx", 2, 0}, Case{"xlsx", 3, 0}, Case{"csv", 4, 0},
                          Case{"txt", 5, 0}, Case{"epub", 6, 0}, Case{"png", 8, 1}, Case{"jpeg", 8, 2},
                          Case{"gif", 8, 3}, Case{"bmp", 8, 4}, Case{"tiff", 8, 5}, Case{"rtf", 9, 0},
                          Case{"doc", 10, 0}, Case{"pages", 11, 0}, Case{"numbers", 12, 0},
                          Case{"keynote", 13, 0}}) {
        int type = 0, format = 0;
        ASSERT_TRUE(OutputTypeFromName(c.name, type, format)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
    }
    int type = 0, format = 0;
    EXPECT_FALSE(OutputTypeFromName("html", type, format));  // no writer, not offered
    EXPECT_FALSE(OutputTypeFromName("PNG ", type, format));
}

TEST(CliOptions, DefaultsFollowTheFileModel) {
    ConvertOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"a.pdf", "b.pdf"}, o, error)) << error;
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_EQ(o.type, 1);
    EXPECT_EQ(o.image.m_dpi, 96);
    EXPECT_EQ(o.image.m_imageQuality, 100);
    EXPECT_EQ(o.excel.m_detectMethod, 2);
    EXPECT_TRUE(o.epub.m_bAddWhiteLine && o.epub.m_bNeedImage && o.epub.m_bTableToImage);
    EXPECT_TRUE(o.pagesUseTextbox);
    EXPECT_TRUE(o.numbers.bOnePageOneSheet);
    EXPECT_EQ(o.numbers.tableOption, 1);
    EXPECT_TRUE(o.autoDetectTables);
}

TEST(CliOptions, FormatOptionsReachTheirRecords) {
    ConvertOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--to", "xlsx", "--sheet-mode", "borders", "--one-sheet", "--keep-format", "--tables-only",
                       "--pages", "3,1", "--password", "pw", "--owner-password", "opw", "--ocr", "fra",
                       "--out", "/tmp/x", "f.pdf"},
                      o, error))
        << error;
    EXPECT_EQ(o.type, 3);
    EXPECT_EQ(o.excel.m_detectMethod, 1);
    EXPECT_TRUE(o.excel.m_bAllInOneSheet && o.excel.m_bRetainAttr && o.excel.m_bWriteTableOnly);
    EXPECT_EQ(o.pages, "3,1");
    EXPECT_EQ(o.password, "pw");
    EXPECT_EQ(o.ownerPassword, "opw");
    EXPECT_EQ(o.ocrLanguage, "fra");
    EXPECT_EQ(o.outDir, "/tmp/x");

    ConvertOptions img;
    ASSERT_TRUE(Parse({"--to", "jpeg", "--dpi", "144", "--quality", "80", "f.pdf"}, img, error)) << error;
    EXPECT_EQ(img.type, 8);
    EXPECT_EQ(img.image.m_imageFormat, 2);
    EXPECT_EQ(img.image.m_dpi, 144);
    EXPECT_EQ(img.image.m_imageQuality, 80);

    ConvertOptions num;
    ASSERT_TRUE(Parse({"--to", "numbers", "--numbers-one-sheet", "--numbers-content", "tables-text",
                       "--no-cell-numbers", "--no-text-format", "f.pdf"},
                      num, error));
    EXPECT_FALSE(num.numbers.bOnePageOneSheet);
    EXPECT_EQ(num.numbers.tableOption, 2);
    EXPECT_FALSE(num.numbers.bConvertCellToNumber);
    EXPECT_FALSE(num.numbers.bReserveTextAttr);
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* part;
    };
    std::vector<Case> cases = {
        {{"--to", "foo", "f.pdf"}, "unknown output type 'foo'"},
        {{"--to"}, "--to needs a value"},
        {{"f.pdf", "--bogus"}, "unknown option --bogus"},
        {{"--ocr", "xx", "f.pdf"}, "unknown OCR language"},
        {{"--to", "png", "--dpi", "20", "f.pdf"}, "36 to 600"},
        {{"--to", "png", "--dpi", "9x", "f.pdf"}, "36 to 600"},
        {{"--to", "jpeg", "--quality", "0", "f.pdf"}, "1 to 100"},
        {{"--dpi", "96", "f.pdf"}, "page images only"},
        {{"--sheet-mode", "cells", "f.pdf"}, "'data' or 'borders'"},
        {{"--to", "png"}, "no input file"},
        {{"--out", "", "f.pdf"}, "--out needs a folder"},
    };
    for (const auto& c : cases) {
        ConvertOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.part;
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line
    }
}

TEST(CliOptions, DumpArguments) {
    DumpOptions o;
    std::string error;
    bool help = false;
    ASSERT_TRUE(ParseDumpArgs({"f.pdf", "--page", "2", "--to", "xlsx", "--ocr", "deu"}, o, error, help)) << error;
    EXPECT_EQ(o.file, "f.pdf");
    EXPECT_EQ(o.page, 2);
    EXPECT_EQ(o.type, 3);
    EXPECT_EQ(o.ocrLanguage, "deu");
    DumpOptions bad;
    EXPECT_FALSE(ParseDumpArgs({"f.pdf"}, bad, error, help));
    EXPECT_NE(error.find("--page"), std::string::npos);
    EXPECT_FALSE(ParseDumpArgs({"f.pdf", "--page", "0"}, bad, error, help));
}

TEST(CliOptions, DefaultOutputFolderIsInDocuments) {
    std::string folder = DefaultOutputFolder();
    EXPECT_NE(folder.find("/Docuvane OCR"), std::string::npos);
    EXPECT_EQ(folder.substr(folder.size() - 12), "Docuvane OCR");
}
