// Argument parsing of `docuvane convert` and `docuvane dump`.
#include <gtest/gtest.h>

#include <functional>

#include "app/cli/CliOptions.h"
#include "extraction/profile/OutputProfile.h"

using namespace dvcli;

namespace {

// Shortens the calls by dropping the help flag, which these tests do not look at. The arguments
// start after the subcommand, without a program name.
bool Parse(const std::vector<std::string>& args, ConvertOptions& o, std::string& error) {
    bool help = false;
    return ParseConvertArgs(args, o, error, help);
}

}  // namespace

TEST(CliOptions, OutputTypesByName) {
    struct Case {
        const char* name;
        // The image names share type 8 and differ in format alone, from 1 for png to 5 for tiff;
        // the other types have format 0. These numbers are what the later tests compare with.
        int type, format;
    };
    for (const Case& c : {Case{"docx", 1, 0}, Case{"pptx", 2, 0}, Case{"xlsx", 3, 0}, Case{"csv", 4, 0},
                          Case{"txt", 5, 0}, Case{"epub", 6, 0}, Case{"png", 8, 1}, Case{"jpeg", 8, 2},
                          Case{"gif", 8, 3}, Case{"bmp", 8, 4}, Case{"tiff", 8, 5}, Case{"rtf", 9, 0},
                          Case{"doc", 10, 0}, Case{"pages", 11, 0}, Case{"numbers", 12, 0},
                          Case{"keynote", 13, 0}}) {
        // Reset for each name, so a value left over from the case before cannot make the check
        // pass.
        int type = 0, format = 0;
        ASSERT_TRUE(OutputTypeFromName(c.name, type, format)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
    }
    int type = 0, format = 0;
    EXPECT_FALSE(OutputTypeFromName("html", type, format));  // no writer, not offered
    // Capitals and a trailing space: the name is not trimmed and folded into png.
    EXPECT_FALSE(OutputTypeFromName("PNG ", type, format));
}

TEST(CliOptions, DefaultsFollowTheFileModel) {
    ConvertOptions o;
    std::string error;
    // Two files and no option at all, so each value below is a default. Type 1 is docx.
    ASSERT_TRUE(Parse({"a.pdf", "b.pdf"}, o, error)) << error;
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_EQ(o.type, 1);
    EXPECT_EQ(o.image.m_dpi, 96);
    EXPECT_EQ(o.image.m_imageQuality, 100);
    // The borders mode sets 1, as the next test shows, so this default is the other way of finding
    // tables.
    EXPECT_EQ(o.excel.m_detectMethod, 2);
    EXPECT_TRUE(o.epub.m_bAddWhiteLine && o.epub.m_bNeedImage && o.epub.m_bTableToImage);
    EXPECT_TRUE(o.pagesUseTextbox);
    EXPECT_TRUE(o.numbers.bOnePageOneSheet);
    EXPECT_EQ(o.numbers.tableOption, 1);
    EXPECT_TRUE(o.autoDetectTables);
}

TEST(CliOptions, FormatOptionsReachTheirRecords) {
    // Each parse in this test gets a record of its own, so what one command line sets does not
    // show up in the next.
    ConvertOptions o;
    std::string error;
    // Options with a value and plain flags are mixed on purpose: a flag such as --one-sheet must
    // not swallow the argument after it, and the file name at the end must still be found.
    ASSERT_TRUE(Parse({"--to", "xlsx", "--sheet-mode", "borders", "--one-sheet", "--keep-format", "--tables-only",
                       "--pages", "3,1", "--password", "pw", "--owner-password", "opw", "--ocr", "fra",
                       "--out", "/tmp/x", "f.pdf"},
                      o, error))
        << error;
    EXPECT_EQ(o.type, 3);
    EXPECT_EQ(o.excel.m_detectMethod, 1);
    EXPECT_TRUE(o.excel.m_bAllInOneSheet && o.excel.m_bRetainAttr && o.excel.m_bWriteTableOnly);
    // The page list is kept as the text that was typed, with its order, and is not sorted or
    // expanded here.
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

    // Page readers: one per core unless given; every type reads it.
    EXPECT_EQ(img.readers, 0);
    // Covers the three spellings: long name with a separate value, short name, and value after an
    // equals sign. 1 and 32 are the ends of the accepted range.
    for (const auto& [args, readers] : std::vector<std::pair<std::vector<std::string>, int>>{
             {{"--jobs", "1", "f.pdf"}, 1}, {{"-j", "32", "f.pdf"}, 32}, {{"--jobs=8", "--to", "png", "f.pdf"}, 8}}) {
        ConvertOptions j;
        ASSERT_TRUE(Parse(args, j, error)) << error;
        EXPECT_EQ(j.readers, readers) << args[1];
        EXPECT_TRUE(j.warnings.empty());
    }

    ConvertOptions num;
    ASSERT_TRUE(Parse({"--to", "numbers", "--numbers-one-sheet", "--numbers-content", "tables-text",
                       "--no-cell-numbers", "--no-text-format", "f.pdf"},
                      num, error));
    // This option switches a default off: bOnePageOneSheet is true unless --numbers-one-sheet is
    // given.
    EXPECT_FALSE(num.numbers.bOnePageOneSheet);
    // The default is 1; tables-text selects 2.
    EXPECT_EQ(num.numbers.tableOption, 2);
    EXPECT_FALSE(num.numbers.bConvertCellToNumber);
    EXPECT_FALSE(num.numbers.bReserveTextAttr);
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // A piece of the expected message, not the whole, so the wording around it may change
        // without breaking the case.
        const char* part;
    };
    // The numbers lie outside the limits: 20 is below the lowest dpi of 36, and 0 and 33 are the
    // nearest values outside 1 to 32 for jobs. Values that are not whole numbers, 9x and two, get
    // the same range message as numbers out of range.
    std::vector<Case> cases = {
        {{"--to", "foo", "f.pdf"}, "unknown output type 'foo'"},
        {{"--to"}, "--to needs a value"},
        {{"f.pdf", "--bogus"}, "unknown option --bogus"},
        {{"--ocr", "xx", "f.pdf"}, "unknown OCR language"},
        {{"--to", "png", "--dpi", "20", "f.pdf"}, "36 to 600"},
        {{"--to", "png", "--dpi", "9x", "f.pdf"}, "36 to 600"},
        {{"--to", "jpeg", "--quality", "0", "f.pdf"}, "1 to 100"},
        {{"--sheet-mode", "cells", "f.pdf"}, "'data' or 'borders'"},
        {{"--to", "png"}, "no input file"},
        {{"--out", "", "f.pdf"}, "--out needs a folder"},
        {{"--jobs", "0", "f.pdf"}, "1 to 32"},
        {{"--jobs", "33", "f.pdf"}, "1 to 32"},
        {{"-j", "two", "f.pdf"}, "1 to 32"},
    };
    for (const auto& c : cases) {
        ConvertOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.part;
        // The error text is printed on failure, so a changed wording can be seen without a
        // debugger.
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line
    }
}

TEST(CliOptions, DumpArguments) {
    DumpOptions o;
    std::string error;
    bool help = false;
    // The file may come before the options, and the type names give the same numbers as for
    // convert: xlsx is 3.
    ASSERT_TRUE(ParseDumpArgs({"f.pdf", "--page", "2", "--to", "xlsx", "--ocr", "deu"}, o, error, help)) << error;
    EXPECT_EQ(o.file, "f.pdf");
    EXPECT_EQ(o.page, 2);
    EXPECT_EQ(o.type, 3);
    EXPECT_EQ(o.ocrLanguage, "deu");
    DumpOptions bad;
    // A page is required here, unlike for convert, and the error has to name the missing option.
    // The call below shows that pages count from 1, so 0 is refused.
    EXPECT_FALSE(ParseDumpArgs({"f.pdf"}, bad, error, help));
    EXPECT_NE(error.find("--page"), std::string::npos);
    EXPECT_FALSE(ParseDumpArgs({"f.pdf", "--page", "0"}, bad, error, help));
}

TEST(CliOptions, DefaultOutputFolderIsInDocuments) {
    std::string folder = DefaultOutputFolder();
    EXPECT_NE(folder.find("/Docuvane OCR"), std::string::npos);
    // The folder name is 12 characters long, so this compares the end of the path; together with
    // the check above it shows that the name is the last component.
    EXPECT_EQ(folder.substr(folder.size() - 12), "Docuvane OCR");
}

// How the command line reads its arguments, case by case: what is accepted,
// what it becomes, and what is refused with which words.
TEST(CliOptions, ArgumentSyntax) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool accepted;
        const char* errorPart;  // refused: words of the error
        // Left empty in the refused cases, where there is no result to inspect.
        std::function<void(const ConvertOptions&)> check;
    };
    const std::vector<Case> cases = {
        {"version", {"--version"}, true, "", [](const ConvertOptions& o) { EXPECT_TRUE(o.version); }},
        {"short version", {"-V"}, true, "", [](const ConvertOptions& o) { EXPECT_TRUE(o.version); }},
        {"value after =", {"--to=txt", "f.pdf"}, true, "",
         [](const ConvertOptions& o) { EXPECT_EQ(o.type, 5); }},
        {"value after = may start with -", {"--password=-secret", "--out=-dir", "f.pdf"}, true, "",
         [](const ConvertOptions& o) {
             // A value joined with an equals sign is taken as it stands, even with a leading dash.
             // Given as a separate argument, an option name is refused as a value, as the cases
             // for --out and --password below show.
             EXPECT_EQ(o.password, "-secret");
             EXPECT_EQ(o.outDir, "-dir");
         }},
        {"empty value after =", {"--password=", "f.pdf"}, true, "",
         [](const ConvertOptions& o) { EXPECT_EQ(o.password, ""); }},
        {"option taken as a value", {"--out", "--to", "txt", "f.pdf"}, false, "--out needs a value, not the option --to", {}},
        {"password option taken as a value", {"--password", "--to", "f.pdf"}, false, "--password needs a value", {}},
        {"-- ends the options", {"--to", "txt", "--", "-x.pdf", "--to"}, true, "",
         [](const ConvertOptions& o) {
             // After the double dash everything is a file, even a word that spells a known option,
             // while the --to before it has still taken effect.
             EXPECT_EQ(o.files, (std::vector<std::string>{"-x.pdf", "--to"}));
             EXPECT_EQ(o.type, 5);
         }},
        {"file that looks like an option", {"-x.pdf"}, false, "unknown option -x.pdf", {}},
        {"unknown option with its neighbour", {"--pgaes", "1", "f.pdf"}, false, "unknown option --pgaes (did you mean --pages?)", {}},
        {"unknown option with =", {"--qualty=80", "f.pdf"}, false, "(did you mean --quality?)", {}},
        {"far from every option", {"--frobnicate", "f.pdf"}, false, "unknown option --frobnicate", {}},
        {"flag with a value", {"--quiet=yes", "f.pdf"}, false, "--quiet takes no value", {}},
        {"page list form", {"--pages", "a", "/no/such/file.pdf"}, false, "--pages 'a' does not fit", {}},
        {"page list descending", {"--pages", "9-3", "f.pdf"}, false, "does not fit", {}},
        {"page list page 0", {"--pages", "0", "f.pdf"}, false, "does not fit", {}},
        {"page list empty item", {"--pages", "1,,2", "f.pdf"}, false, "does not fit", {}},
        {"page list in given order", {"--pages=3,1-2", "f.pdf"}, true, "",
         [](const ConvertOptions& o) { EXPECT_EQ(o.pages, "3,1-2"); }},
        {"option for another type", {"--sheet-mode", "borders", "--dpi", "150", "--dpi", "120", "f.pdf"}, true, "",
         [](const ConvertOptions& o) {
             // An option of another type gives a warning and not an error, so the conversion can
             // go on. The second --dpi adds no second warning, and the warnings come in the order
             // of the command line.
             EXPECT_EQ(o.warnings, (std::vector<std::string>{
                                       "--sheet-mode does not apply to docx output; it is ignored",
                                       "--dpi does not apply to docx output; it is ignored"}));
         }},
        {"OCR for page images", {"--to", "png", "--ocr", "eng", "f.pdf"}, true, "",
         [](const ConvertOptions& o) {
             // ASSERT leaves the lambda alone here, not the whole test, and it guards the index in
             // the next line.
             ASSERT_EQ(o.warnings.size(), 1u);
             EXPECT_EQ(o.warnings[0], "--ocr does not apply to png output; it is ignored");
         }},
        {"options of the type", {"--to", "jpg", "--dpi", "150", "--quality", "80", "f.pdf"}, true, "",
         [](const ConvertOptions& o) {
             EXPECT_TRUE(o.warnings.empty());
             EXPECT_EQ(o.image.m_dpi, 150);
             // The name jpg gives the same format 2 as jpeg.
             EXPECT_EQ(o.image.m_imageFormat, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertOptions o;
        std::string error;
        bool accepted = Parse(c.args, o, error);
        // If this fails, the test ends at once and the later cases do not run: without the
        // expected outcome, neither the error text nor the options are worth checking.
        ASSERT_EQ(accepted, c.accepted) << error;
        if (!accepted) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        } else if (c.check) {
            // Guarded by the condition above, because calling an empty std::function throws.
            c.check(o);
        }
    }
}

TEST(CliOptions, TypesNotBuiltAreRefusedNamingTheBuiltOnes) {
    const std::string built = BuiltTypeNames();
    // Both the list and the name are padded with spaces so that whole words are compared; without
    // them a search for doc would also match inside docx.
    EXPECT_NE((" " + built + " ").find(" docx "), std::string::npos) << built;
    EXPECT_NE((" " + built + " ").find(" jpg "), std::string::npos) << built;
    int refused = 0;
    for (const dvprofile::SOutputProfile& row : dvprofile::AllProfiles()) {
        // Profiles that are not offered on the command line have no name --to must know, so they
        // are skipped.
        if (!row.onCommandLine) continue;
        ConvertOptions o;
        std::string error;
        ASSERT_TRUE(Parse({"--to", row.name, "f.pdf"}, o, error)) << error;  // the name is known
        // Parsing accepts each known name, whether or not its writer is built; this separate call
        // makes that decision. A caller therefore needs both steps, first Parse and then
        // CheckTypeBuilt.
        bool accepted = CheckTypeBuilt(o, error);
        const bool listed = (" " + built + " ").find(std::string(" ") + row.name + " ") != std::string::npos;
        // Three answers have to agree for each type: the check of the parsed options, the list of
        // built names shown to the user, and IsTypeBuilt for the type number.
        EXPECT_EQ(accepted, listed) << row.name << ": " << error;
        EXPECT_EQ(accepted, IsTypeBuilt(row.type, {})) << row.name;
        if (!accepted) {
            ++refused;
            EXPECT_EQ(error, std::string(row.name) + " output is not in this build yet (this build writes " + built + ")");
        }
    }
    // Reached with no refusal when every type is built; the wording of the error then had no case
    // to be checked on.
    if (refused == 0) GTEST_SUCCEED() << "every type is built";
}

TEST(CliOptions, HelpListsTheTypesAndTheOptionSyntax) {
    const std::string help = ConvertUsage();
    for (const char* part : {"[--]", "--out=DIR", "'--' ends the options", "jpg", "--version"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    // With default options the text must not mention a main window; setting mainWindow below
    // brings it in.
    const std::string main = MainUsage({});
    EXPECT_EQ(main.find("main window"), std::string::npos);
    EXPECT_NE(main.find("--sheet-mode"), std::string::npos);  // the man page is made from it
    SUsageOptions withWindow;
    withWindow.mainWindow = true;
    EXPECT_NE(MainUsage(withWindow).find("main window"), std::string::npos);
    // With a start position of 0, rfind can match at the very beginning and nowhere else, so this
    // tests the prefix without searching the rest of the line.
    EXPECT_EQ(ProductVersionLine().rfind("Docuvane OCR ", 0), 0u);
}

TEST(CliOptions, NearestOption) {
    struct Case {
        const char* typed;
        const char* nearest;
    };
    // One kind of slip per case: a letter left off the end, a wrong capital, a letter missing in
    // the middle and two letters swapped. The last word is too far from every option and gives an
    // empty string, so no suggestion is made.
    for (const Case& c : {Case{"--page", "--pages"}, Case{"--ouT", "--out"}, Case{"--qiet", "--quiet"},
                          Case{"--hlep", "--help"}, Case{"--completely-else", ""}}) {
        EXPECT_EQ(NearestOption(c.typed), c.nearest) << c.typed;
    }
}
