// The writer end to end on hand-built pages: the package it leaves, the
// drawing order, the numbering, the placement of pages on sheets, restarts
// and cancelled jobs, the mended picture and failure cases, and a check of
// every document by xmllint and tools/check/numbers_package.py.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <regex>
#include <sstream>

#include "DocxLib/RedJpeg.h"
#include "numbers/NumbersTestPages.h"
#include "Common/StringHelper.h"
#include "numbers/NumbersWriter.h"
#include "support/TestSupport.h"

using namespace nsNumbersWriter;
using namespace numbers_test;
using nsPDFData::CColor;
using nsPDFData::CLayout;
namespace fs = std::filesystem;

namespace {

// Single quotes keep blanks and most special characters in a path away from the shell. The path
// itself must not contain a single quote, which would end the quoting early.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Lists the archive's members one per line and sorts them, so the tests do not depend on the order
// in which they were packed. Error output is thrown away; a missing or damaged archive shows up as
// an empty list.
std::vector<std::string> Entries(const fs::path& zip) {
    std::string out;
    dvtest::RunCommand("unzip -Z1 " + Quote(zip) + " 2>/dev/null", &out);
    std::vector<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
}

// Unpacks the document to standard output, byte for byte, without touching the disk. It gives an
// empty string if there is no such archive, and the comparisons then fail.
std::string IndexBytes(const fs::path& zip) {
    std::string out;
    dvtest::RunCommand("unzip -p " + Quote(zip) + " index.xml 2>/dev/null", &out);
    return out;
}

// index.xml without its two constant blocks: what the writer generated.
std::string Index(const fs::path& zip) {
    // First the style block is cut out, including both of its tags. The constant styles would
    // otherwise add matches to the searches for generated identifiers.
    std::string xml = IndexBytes(zip);
    const std::string open = "<sf:styles>", close = "</sf:styles>";
    size_t a = xml.find(open), b = xml.find(close);
    if (a != std::string::npos && b != std::string::npos) xml.erase(a, b + close.size() - a);
    const std::string end = "</ls:workspace-array>";
    size_t c = xml.find(end), d = xml.rfind("</ls:document>");
    // The last condition also protects the subtraction below: positions are unsigned, so an end
    // tag placed too early would wrap round to a huge length.
    if (c != std::string::npos && d != std::string::npos && d > c + end.size())
        xml.erase(c + end.size(), d - c - end.size());
    return xml;
}

// Collects all matches in document order. With a group in the pattern the result is the first
// group's text, without one it is the whole match, so a test can ask for just the number inside an
// identifier.
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back(it->size() > 1 ? (*it)[1].str() : it->str());
    return found;
}

// One writer, one scratch folder, and the JPEG files its pictures name.
class NumbersWriterTest : public ::testing::Test {
protected:
    // The fixed seed makes random identifiers repeatable from run to run. The tmp folder must
    // exist beforehand, since the writer refuses to start in a missing one.
    void SetUp() override {
        SeedRandomIdentifiers(42);
        dvtest::WriteFile(m_dir / "a.jpg", RedJpeg());
        // Same bytes as a.jpg under another name, so pictures can be told apart by their file
        // while their content is equal.
        dvtest::WriteFile(m_dir / "b.jpg", RedJpeg());
        fs::create_directories(m_dir / "tmp");
    }

    // Describes a job that writes into the scratch folder. The options are copied at this moment,
    // so a test has to change m_option before it calls Setup.
    NumbersJobSetup Setup(int pages, const std::string& name = "out.numbers") {
        NumbersJobSetup s;
        s.pageCount = pages;
        s.outputPath = FromUtf8((m_dir / name).string());
        s.tempDir = FromUtf8((m_dir / "tmp").string()) + L"/";
        s.widthFunc = &FixedWidth;
        s.option = m_option;
        return s;
    }

    std::string Jpeg(const char* name) const { return (m_dir / name).string(); }

    // Runs both readers of the checks over a finished document.
    void ExpectReadersAccept(const fs::path& doc) {
        const fs::path index = m_dir / "index-check.xml";
        dvtest::WriteFile(index, IndexBytes(doc));
        EXPECT_EQ(dvtest::RunCommand("xmllint --noout " + Quote(index) + " 2>&1"), 0);
        // The checker belongs to the source tree and is found relative to the fixtures folder,
        // which makes the test independent of the current directory.
        const fs::path checker = dvtest::FixturesDir() / ".." / ".." / "tools" / "check" / "numbers_package.py";
        std::string out;
        EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 " + Quote(checker) + " " + Quote(doc) + " --quiet 2>&1", &out), 0)
            << out;
    }

    // Declared per test object, and GoogleTest creates a new object for each test, so no file or
    // changed option carries over to the next one.
    dvtest::ScratchDir m_dir;
    nsPDFData::NumbersConvertOption m_option;
};

// Pictures at drawing orders 5 and 9, graphics at 2 and 7, and a near-white
// filled graphic whose strokes are transparent, which is no shape.
std::unique_ptr<nsPDFData::CTextPage> MixedPage(const std::string& jpegA, const std::string& jpegB) {
    // Drawing orders deliberately differ from list positions. Both lists are filled on their own,
    // and the orders 2, 5, 7 and 9 alternate between graphics and pictures, so a writer that
    // simply went through one list after the other would fail.
    auto page = std::make_unique<nsPDFData::CTextPage>();
    page->m_lstImages.push_back(MakePicture(5, CLayout(72, 72, 160, 120), jpegA));
    page->m_lstImages.push_back(MakePicture(9, CLayout(300, 400, 80, 60), jpegB));
    page->m_vecGraphicsLines.push_back(MakeGraphic(2, CLayout(50, 50, 100, 40),
                                                   {Straight(50, 50, 150, 50), Straight(150, 50, 150, 90)},
                                                   CColor(0, 0, 0, 255), true, CColor(255, 0, 0, 255)));
    // A horizontal line has a height of 0 and no fill. It must still become a shape.
    page->m_vecGraphicsLines.push_back(
        MakeGraphic(7, CLayout(100, 300, 200, 0), {Straight(100, 300, 300, 300)}, CColor(0, 0, 128, 255)));
    // Covers the whole page. If it were kept, it would take a shape number and a geometry number,
    // and the numbers expected by the tests would shift.
    page->m_vecGraphicsLines.push_back(MakeGraphic(3, CLayout(0, 0, 612, 792), {Straight(0, 0, 612, 0)},
                                                   CColor(0, 0, 0, 0), true, CColor(255, 255, 255, 255)));
    return page;
}

}  // namespace

// Follows one page from its lists to the finished package. Identifiers are given out in list
// order, while the z-order follows the drawing order, so the two are checked apart.
TEST_F(NumbersWriterTest, OnePageWithPicturesAndGraphics) {
    CNumbersWriter writer;
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(1)));
    auto page = MixedPage(Jpeg("a.jpg"), Jpeg("b.jpg"));
    ASSERT_TRUE(writer.WritePage(*page, 1, true));
    // The path given here does not decide where the document goes: it is found under the output
    // path of the setup.
    ASSERT_TRUE(writer.WritePagesFile(L"/nowhere")) << writer.LastError();
    const fs::path doc = m_dir / "out.numbers";

    // Two pictures with equal bytes are stored as two members. The originals remain where they
    // are, as the next check shows.
    EXPECT_EQ(Entries(doc), (std::vector<std::string>{"index.xml", "picture-0.jpeg", "picture-1.jpeg"}));
    EXPECT_EQ(dvtest::ReadFile(m_dir / "a.jpg"), RedJpeg());
    const std::string xml = Index(doc);
    const std::string whole = IndexBytes(doc);
    EXPECT_EQ(whole.rfind("<?xml version=\"1.0\" ?><ls:document ls:version=\"92008102400\"", 0), 0u);
    // The whole document is one line. The patterns in these tests rely on it, since a dot in a
    // regular expression does not match a line break.
    EXPECT_EQ(whole.find('\n'), std::string::npos);
    EXPECT_NE(whole.find("<ls:stylesheet sfa:ID=\"SFSStylesheet-2\"><sf:styles>"), std::string::npos);
    // Sorted by drawing order 2, 5, 7, 9, which gives shape, picture, shape, picture. The
    // page-wide graphic of order 3 has no entry.
    EXPECT_EQ(All(xml, "<ls:z-order[^>]*>(.*)</ls:z-order>"),
              std::vector<std::string>{"<sf:shape-ref sfa:IDREF=\"sf:shape-0\"/><sf:media-ref sfa:IDREF=\"sf:media-0\"/>"
                                       "<sf:shape-ref sfa:IDREF=\"sf:shape-1\"/><sf:media-ref sfa:IDREF=\"sf:media-1\"/>"});
    // Drawables take 21 to 24 in list order (pictures, then graphics), the sheet 25.
    EXPECT_EQ(All(xml, "sfa:ID=\"sf:geometry-(\\d+)\""),
              (std::vector<std::string>{"25", "21", "22", "23", "24"}));
    EXPECT_NE(xml.find("<ls:page-info sfa:ID=\"ls:page-info-0\"><sf:geometry sfa:ID=\"sf:geometry-25\">"),
              std::string::npos);
    // Shapes are numbered in the graphics' list order.
    EXPECT_NE(xml.find("<sf:shape sfa:sfclass=\"shape\" sfa:ID=\"sf:shape-0\"><sf:geometry sfa:ID=\"sf:geometry-23\">"),
              std::string::npos);
    struct Style {
        const char* id;
        const char* number;
    };
    // Strokes are numbered in the order in which the styles are made: the picture style 225, the
    // two shapes 226 and 227, the text box 228. Another stroke created in between would move all
    // later numbers.
    for (Style s : {Style{"image-style-1", "225"}, Style{"shape-style-0", "226"}, Style{"shape-style-1", "227"},
                    Style{"textbox-style-1", "228"}}) {
        std::regex re(std::string("sfa:ID=\"") + s.id +
                      "\"><sf:property-map>.*?sf:strok-(\\d+).*?sf:pattern-(\\d+)");
        // The lazy parts of the pattern stop at the first stroke and the first pattern after the
        // style's identifier, so a style is not credited with the numbers of a later one.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(xml, m, re)) << s.id;
        EXPECT_EQ(m[1].str(), s.number) << s.id;
        EXPECT_EQ(m[2].str(), s.number) << s.id;
    }
    // The working folder inside tmp is removed once the document is packed.
    EXPECT_FALSE(fs::exists(m_dir / "tmp" / "TempCreateDir"));
    ExpectReadersAccept(doc);
}

// Under a German locale, standard number formatting writes 0,5 for 0.5, which would spoil the XML.
// The same job is run under both locales and compared byte for byte.
TEST_F(NumbersWriterTest, SameBytesInACommaDecimalLocale) {
    auto write = [&](const char* name) {
        // Seeded again for each run; otherwise the random identifiers of the second document would
        // differ and the comparison would fail for the wrong reason.
        SeedRandomIdentifiers(9);
        CNumbersWriter writer;
        EXPECT_TRUE(writer.InitNumbersConvert(Setup(1, name)));
        auto page = MixedPage(Jpeg("a.jpg"), Jpeg("b.jpg"));
        // A width with a fraction is needed, because whole numbers look the same in both locales.
        page->m_vecGraphicsLines[1]->m_vecLineObjects[0]->m_fWidth = 0.5f;
        EXPECT_TRUE(writer.WritePage(*page, 1, true));
        EXPECT_TRUE(writer.WritePagesFile(L""));
        return IndexBytes(m_dir / name);
    };
    const std::string classic = write("c.numbers");
    // Stops the test if the locale is not installed, before the constructor on the next line would
    // throw for an unknown name.
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    const std::string german = write("d.numbers");
    // Restored before the comparison, so later tests in this process run in the usual locale. The
    // checks inside the lambda do not leave it early, so this line is reached after a failed check
    // too.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(german, classic);
    // Proves that the fraction really reached the document. Without it two documents lacking the
    // width would also be equal.
    EXPECT_NE(classic.find("sf:width=\"0.5\""), std::string::npos);
}

// All pages share one sheet here, so the positions of later pages have to be moved down. The x
// positions stay as they are.
TEST_F(NumbersWriterTest, OneSheetPlacesLaterPagesBelowEarlierOnes) {
    m_option.m_bOnePageOneSheet = false;
    CNumbersWriter writer;
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(2)));
    nsPDFData::CTextPage first, second;
    // Ends at 600 + 90 = 690. The picture of page 2 moves from 100 to 800, a shift of 700, and so
    // lies clear of this one.
    first.m_lstImages.push_back(MakePicture(1, CLayout(10, 600, 50, 90), Jpeg("a.jpg")));
    second.m_lstImages.push_back(MakePicture(1, CLayout(10, 100, 50, 20), Jpeg("b.jpg")));
    ASSERT_TRUE(writer.WritePage(first, 1, true));
    ASSERT_TRUE(writer.WritePage(second, 2, true));
    ASSERT_TRUE(writer.WritePagesFile(L""));
    const std::string xml = Index(m_dir / "out.numbers");
    EXPECT_EQ(All(xml, "<sf:position sfa:x=\"10\" sfa:y=\"([^\"]+)\"/>"), (std::vector<std::string>{"600", "800"}));
    EXPECT_EQ(All(xml, "ls:workspace-name=\"([^\"]+)\""), std::vector<std::string>{"Sheet 1"});
    // The sheet takes the identifier after the last drawable's.
    EXPECT_NE(xml.find("<ls:page-info sfa:ID=\"ls:page-info-0\"><sf:geometry sfa:ID=\"sf:geometry-23\">"),
              std::string::npos);
    ExpectReadersAccept(m_dir / "out.numbers");

    // The same page as the only one of a job keeps its position of 100: the shift comes from the
    // pages before it and not from the mode.
    CNumbersWriter single;
    ASSERT_TRUE(single.InitNumbersConvert(Setup(1, "one.numbers")));
    ASSERT_TRUE(single.WritePage(second, 1, true));
    ASSERT_TRUE(single.WritePagesFile(L""));
    EXPECT_EQ(All(Index(m_dir / "one.numbers"), "<sf:position sfa:x=\"10\" sfa:y=\"([^\"]+)\"/>"),
              std::vector<std::string>{"100"});
}

// Sheets keep the number of their page even when a page is skipped, whereas pictures are counted
// through the job without a hole.
TEST_F(NumbersWriterTest, SheetPerPageSkipsEmptyPagesAndNumbersPicturesOn) {
    CNumbersWriter writer;
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(3)));
    nsPDFData::CTextPage first, empty, third;
    first.m_lstImages.push_back(MakePicture(1, CLayout(0, 0, 10, 10), Jpeg("a.jpg")));
    first.m_lstImages.push_back(MakePicture(2, CLayout(0, 20, 10, 10), Jpeg("b.jpg")));
    third.m_lstImages.push_back(MakePicture(1, CLayout(0, 0, 10, 10), Jpeg("a.jpg")));
    ASSERT_TRUE(writer.WritePage(first, 1, true));
    ASSERT_TRUE(writer.WritePage(empty, 2, true));
    ASSERT_TRUE(writer.WritePage(third, 3, true));
    ASSERT_TRUE(writer.WritePagesFile(L""));
    const fs::path doc = m_dir / "out.numbers";
    const std::string xml = Index(doc);
    EXPECT_EQ(All(xml, "ls:workspace-name=\"([^\"]+)\""), (std::vector<std::string>{"Sheet 1", "Sheet 3"}));
    // Workspaces count pages from 0, so page 3 has workspace 2. Each page reserves two layers,
    // twice its index and the one after, which gives 0 and 1 for page 1 and 4 and 5 for page 3.
    EXPECT_EQ(All(xml, "<ls:workspace [^>]*sfa:ID=\"([^\"]+)\""),
              (std::vector<std::string>{"ls:workspace-0", "ls:workspace-2"}));
    EXPECT_EQ(All(xml, "<sf:layer sfa:ID=\"([^\"]+)\""),
              (std::vector<std::string>{"sf:layer-0", "sf:layer-1", "sf:layer-4", "sf:layer-5"}));
    EXPECT_EQ(All(xml, "sf:path=\"(picture-\\d+\\.jpeg)\""),
              (std::vector<std::string>{"picture-0.jpeg", "picture-1.jpeg", "picture-2.jpeg"}));
    EXPECT_EQ(All(xml, "<sf:media-ref sfa:IDREF=\"([^\"]+)\""),
              (std::vector<std::string>{"sf:media-0", "sf:media-1", "sf:media-2"}));
    // The index and three pictures. The file a.jpg is used on two pages and is stored once for
    // each use.
    EXPECT_EQ(Entries(doc).size(), 4u);
    ExpectReadersAccept(doc);
}

// A job whose pages hold nothing still gives a document with a sheet, in
// both modes: the readers refuse a document without one.
TEST_F(NumbersWriterTest, AJobOfBlankPagesGetsOneEmptySheet) {
    for (bool perPage : {true, false}) {
        m_option.m_bOnePageOneSheet = perPage;
        // Each mode writes under its own name, so the second pass cannot be satisfied by the
        // document of the first.
        const std::string name = perPage ? "per-page.numbers" : "one-sheet.numbers";
        CNumbersWriter writer;
        ASSERT_TRUE(writer.InitNumbersConvert(Setup(2, name)));
        nsPDFData::CTextPage first, second;
        ASSERT_TRUE(writer.WritePage(first, 1, true));
        ASSERT_TRUE(writer.WritePage(second, 2, true));
        ASSERT_TRUE(writer.WritePagesFile(L"")) << writer.LastError();
        const fs::path doc = m_dir / name;
        EXPECT_EQ(All(Index(doc), "ls:workspace-name=\"([^\"]+)\""), std::vector<std::string>{"Sheet 1"}) << name;
        ExpectReadersAccept(doc);
        // A further reader from outside the project opens the document. Its output is kept for the
        // failure message only; what counts is the exit code.
        std::string text;
        EXPECT_EQ(dvtest::RunCommand("numbers2text " + Quote(doc) + " 2>&1", &text), 0) << name << ": " << text;
    }
}

// For a job with one page both modes must lead to the same sheet. The rest of the document is left
// out of the comparison.
TEST_F(NumbersWriterTest, SheetOneIsTheSameInBothModes) {
    auto sheet = [&](bool perPage, const char* name) {
        m_option.m_bOnePageOneSheet = perPage;
        SeedRandomIdentifiers(3);
        CNumbersWriter writer;
        EXPECT_TRUE(writer.InitNumbersConvert(Setup(1, name)));
        auto page = MixedPage(Jpeg("a.jpg"), Jpeg("b.jpg"));
        EXPECT_TRUE(writer.WritePage(*page, 1, true));
        EXPECT_TRUE(writer.WritePagesFile(L""));
        std::string xml = Index(m_dir / name);
        // Takes the sheet from its start tag to the last end tag. The call to at throws when no
        // sheet was found, so the comparison cannot pass on two empty strings.
        std::string one = All(xml, "(<ls:workspace .*</ls:workspace>)").at(0);
        // The one-sheet frame keeps a blank after two of its start tags.
        return std::regex_replace(std::regex_replace(one, std::regex("> <"), "><"),
                                  std::regex("global-id-string=\"[0-9A-F]{32}\""), "global-id-string=\"\"");
    };
    const std::string perPage = sheet(true, "p.numbers");
    const std::string oneSheet = sheet(false, "o.numbers");
    EXPECT_EQ(perPage, oneSheet);
}

// The page is the one that gives four drawables in the first test. With both options off nothing
// of it may remain, neither on the sheet nor as a file in the package.
TEST_F(NumbersWriterTest, PicturesAndGraphicsSwitchedOff) {
    m_option.m_bWriteImageAndGraphics = false;
    m_option.m_bWriteText = false;
    CNumbersWriter writer;
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(1)));
    auto page = MixedPage(Jpeg("a.jpg"), Jpeg("b.jpg"));
    ASSERT_TRUE(writer.WritePage(*page, 1, true));
    ASSERT_TRUE(writer.WritePagesFile(L""));
    const fs::path doc = m_dir / "out.numbers";
    EXPECT_EQ(Entries(doc), std::vector<std::string>{"index.xml"});
    const std::string xml = Index(doc);
    EXPECT_EQ(xml.find("image-style-1"), std::string::npos);
    // No page had content: one empty sheet, with no picture or shape on it.
    EXPECT_EQ(All(xml, "ls:workspace-name=\"([^\"]+)\""), std::vector<std::string>{"Sheet 1"});
    EXPECT_EQ(xml.find("<sf:media"), std::string::npos);
    EXPECT_EQ(xml.find("<sf:shape "), std::string::npos);
    ExpectReadersAccept(doc);
}

TEST_F(NumbersWriterTest, EveryJobStartsAfreshAlsoAfterACancelledOne) {
    nsPDFData::CTextPage page;
    page.m_lstImages.push_back(MakePicture(1, CLayout(0, 0, 10, 10), Jpeg("a.jpg")));
    // One object serves all three jobs, so anything left over from an earlier job would show in
    // the numbers of a later one.
    CNumbersWriter writer;
    // Stopped after page 2 of 4: no final call.
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(4, "cancelled.numbers")));
    ASSERT_TRUE(writer.WritePage(page, 1, true));
    ASSERT_TRUE(writer.WritePage(page, 2, true));
    // The output file does not appear before the final call, so a cancelled job leaves no
    // half-finished document behind.
    EXPECT_FALSE(fs::exists(m_dir / "cancelled.numbers"));

    for (const char* name : {"first.numbers", "second.numbers"}) {
        // Starting again is enough to drop the two pages of the cancelled job; Close was not
        // called for it.
        ASSERT_TRUE(writer.InitNumbersConvert(Setup(1, name)));
        ASSERT_TRUE(writer.WritePage(page, 1, true));
        ASSERT_TRUE(writer.WritePagesFile(L"/elsewhere"));
        writer.Close();
        const std::string xml = Index(m_dir / name);
        // The drawable has 21 and the sheet 22 in both documents, and the sheet's geometry stands
        // first in the file. Numbers carried over from an earlier job would be higher.
        EXPECT_EQ(All(xml, "sfa:ID=\"sf:geometry-(\\d+)\""), (std::vector<std::string>{"22", "21"})) << name;
        EXPECT_EQ(All(xml, "ls:workspace-name=\"([^\"]+)\""), std::vector<std::string>{"Sheet 1"}) << name;
        EXPECT_EQ(Entries(m_dir / name), (std::vector<std::string>{"index.xml", "picture-0.jpeg"})) << name;
    }
    EXPECT_FALSE(fs::exists(m_dir / "elsewhere"));
}

// The four pictures cover the combinations of file and bytes. A readable file is not required as
// long as the bytes are there; with neither, the picture is dropped and the page still succeeds.
TEST_F(NumbersWriterTest, PictureWithoutFileUsesItsBytesOrIsLeftOut) {
    CNumbersWriter writer;
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(1)));
    nsPDFData::CTextPage page;
    page.m_lstImages.push_back(MakePicture(1, CLayout(0, 0, 10, 10), "", RedJpeg()));
    page.m_lstImages.push_back(MakePicture(2, CLayout(0, 0, 10, 10), ""));
    // Names a file that does not exist and brings no bytes, so it is left out like the one before
    // it. The next picture has the same missing file but carries bytes and is kept.
    page.m_lstImages.push_back(MakePicture(3, CLayout(0, 0, 10, 10), (m_dir / "gone.jpg").string()));
    page.m_lstImages.push_back(MakePicture(4, CLayout(0, 40, 10, 10), (m_dir / "gone.jpg").string(), RedJpeg()));
    ASSERT_TRUE(writer.WritePage(page, 1, true));
    ASSERT_TRUE(writer.WritePagesFile(L""));
    const fs::path doc = m_dir / "out.numbers";
    EXPECT_EQ(Entries(doc), (std::vector<std::string>{"index.xml", "picture-0.jpeg", "picture-1.jpeg"}));
    const std::string xml = Index(doc);
    // The pictures left out use up no number: the first and fourth become 0 and 1, with geometries
    // 21 and 22 and the sheet at 23.
    EXPECT_EQ(All(xml, "<sf:media sfa:ID=\"([^\"]+)\""), (std::vector<std::string>{"sf:media-0", "sf:media-1"}));
    EXPECT_EQ(All(xml, "sfa:ID=\"sf:geometry-(\\d+)\""), (std::vector<std::string>{"23", "21", "22"}));
    ExpectReadersAccept(doc);
}

// The page itself is written without trouble, and the failure comes with the final call, when the
// package is to be packed into a folder that does not exist.
TEST_F(NumbersWriterTest, FailedZipIsReportedAndLeavesNothing) {
    CNumbersWriter writer;
    NumbersJobSetup setup = Setup(1);
    setup.outputPath = FromUtf8((m_dir / "missing-folder" / "out.numbers").string());
    ASSERT_TRUE(writer.InitNumbersConvert(setup));
    nsPDFData::CTextPage page;
    page.m_lstImages.push_back(MakePicture(1, CLayout(0, 0, 10, 10), Jpeg("a.jpg")));
    ASSERT_TRUE(writer.WritePage(page, 1, true));
    EXPECT_FALSE(writer.WritePagesFile(L""));
    // The message has to name the output file, so that a user can see which document failed.
    EXPECT_NE(writer.LastError().find("out.numbers"), std::string::npos) << writer.LastError();
    // The writer does not create the missing folder, and its working folder is cleared away after
    // a failure just as after a success.
    EXPECT_FALSE(fs::exists(m_dir / "missing-folder"));
    EXPECT_FALSE(fs::exists(m_dir / "tmp" / "TempCreateDir"));
}

TEST_F(NumbersWriterTest, UnusablePackageFolderFailsTheStart) {
    CNumbersWriter writer;
    NumbersJobSetup setup = Setup(1);
    // The folder is not created by the writer: a wrong temporary path makes the start fail instead
    // of leaving files in an unexpected place.
    setup.tempDir = FromUtf8((m_dir / "no-such-temp").string());
    EXPECT_FALSE(writer.InitNumbersConvert(setup));
    EXPECT_NE(writer.LastError().find("package folder"), std::string::npos);
    nsPDFData::CTextPage page;
    // After a failed start the later calls must return false too, so a caller that overlooks the
    // first result still gets no document.
    EXPECT_FALSE(writer.WritePage(page, 1, true));
    EXPECT_FALSE(writer.WritePagesFile(L""));
}

TEST_F(NumbersWriterTest, FragmentThatCannotBeWrittenFailsThePage) {
    CNumbersWriter writer;
    // Has to come before the folder below is made: it creates the tree down to tempStyle, and
    // create_directory adds just the last level. A folder in place of the file blocks writing
    // whatever rights the user has.
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(1)));
    // Something already holds the fragment's name: the writer never writes
    // through or over it.
    fs::create_directory(m_dir / "tmp" / "TempCreateDir" / "tempStyle" / "workspace1.xml");
    nsPDFData::CTextPage page;
    page.m_lstImages.push_back(MakePicture(1, CLayout(0, 0, 10, 10), Jpeg("a.jpg")));
    EXPECT_FALSE(writer.WritePage(page, 1, true));
    EXPECT_NE(writer.LastError().find("workspace1.xml"), std::string::npos) << writer.LastError();
    // A failed page spoils the whole job. The final call refuses as well, so no document with a
    // page missing is delivered.
    EXPECT_FALSE(writer.WritePagesFile(L""));
    EXPECT_FALSE(fs::exists(m_dir / "out.numbers"));
}

TEST_F(NumbersWriterTest, PictureCopyThatCannotBeWrittenFailsThePage) {
    CNumbersWriter writer;
    // Comes first for the same reason as in the fragment test: the working folder must be there
    // before a name in it can be taken.
    ASSERT_TRUE(writer.InitNumbersConvert(Setup(1)));
    // The copy's name is taken: it is never written through or over.
    fs::create_directory(m_dir / "tmp" / "TempCreateDir" / "picture-0.jpeg");
    nsPDFData::CTextPage page;
    page.m_lstImages.push_back(MakePicture(1, CLayout(0, 0, 10, 10), Jpeg("a.jpg")));
    // Differs from a picture without a usable source, which is skipped quietly. Here the source is
    // fine and the copy fails, so the page must report it and the message must name the copy.
    EXPECT_FALSE(writer.WritePage(page, 1, true));
    EXPECT_NE(writer.LastError().find("picture-0.jpeg"), std::string::npos) << writer.LastError();
    EXPECT_FALSE(writer.WritePagesFile(L""));
    EXPECT_FALSE(fs::exists(m_dir / "out.numbers"));
}
