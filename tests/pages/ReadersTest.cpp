// Documents assembled by the writer are checked by the document checker and
// read by libetonyek's tools; the checker itself is shown to catch faults.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "PagesTestPages.h"
#include "pages/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriter;
using namespace pagestest;
namespace fs = std::filesystem;

namespace {

// The checker lives in tools/, two folders above the fixtures.
std::string Checker() { return (dvtest::FixturesDir() / ".." / ".." / "tools" / "check" / "pages_package.py").string(); }

// The checker's exit status is the result: 0 for a document it accepts, 1 for one with a fault.
// Because of 2>&1 the report also holds Python's own errors, so a checker that fails to start
// shows why in the test log.
int Check(const fs::path& package, std::string* report) {
    return dvtest::RunCommand("/usr/bin/python3 '" + Checker() + "' '" + package.string() + "' 2>&1", report);
}

// Runs one job from start to end: init, the caller's pages, the final write, Close. A failed init
// returns before fill runs, so fill can count on a ready writer. The pages that fill writes have
// to match the announced count and are numbered from 1.
bool Write(const fs::path& dir, int pages, const std::function<void(CPagesWriter&)>& fill) {
    CPagesWriter writer;
    PagesJobSetup setup;
    setup.pageCount = pages;
    setup.outputPath = FromUtf8((dir / "doc.pages").string());
    setup.tempFolder = FromUtf8(dir.string());
    if (!writer.InitPagesConvert(setup)) return false;
    fill(writer);
    const bool ok = writer.WritePagesFile(L"");
    writer.Close();
    return ok;
}

// The two words share a line with a gap between them: the first covers 72 to 112 (72 + 40), the
// second starts at 120. The text test relies on a reader printing a blank there. The optional text
// box at 300 and shape at 400 lie clear of this line.
std::unique_ptr<CTextPage> TwoWordPage(const std::wstring& first, const std::wstring& second, bool withBox) {
    auto page = Page();
    CLayout area(72, 72, 300, 14);
    auto* block = Node(CTextBase::emBlock, area,
                       {Section(area, {Line({Word(first, 72, 72, 40, 14), Word(second, 120, 72, 40, 14)})})});
    page->m_lstTextFlows.push_back(Node(CTextBase::emFlow, area, {block}));
    if (withBox) {
        auto* box = new CTextBox;
        CLayout boxArea(72, 300, 200, 14);
        box->m_pText = Node(CTextBase::emBlock, boxArea,
                            {Section(boxArea, {Line({Word(L"boxed", 72, 300, 40, 14), Word(L"line", 120, 300, 30, 14)})})});
        page->m_vecTextBoxes.push_back(box);
        auto* shape = new CGraphicsLine;
        shape->m_layout = CLayout(72, 400, 100, 50);
        shape->m_bFill = true;
        shape->m_fillColor = CColor(200, 30, 30, 255);
        auto* edge = new CLineObject(CPoint(72, 400), CPoint(72, 400), CPoint(72, 400), CPoint(172, 450), false);
        edge->m_strokeColor = CColor(0, 0, 0, 255);
        edge->m_fWidth = 1;
        shape->m_vecLineObjects.push_back(edge);
        page->m_vecGraphicsLines.push_back(shape);
    }
    return page;
}

}  // namespace

TEST(PagesReaders, WrittenDocumentsPassTheCheckerAndOpen) {
    dvtest::ScratchDir empty, full;
    // A job without pages is the smallest one: fill does nothing, yet the final write must succeed
    // and leave a package.
    ASSERT_TRUE(Write(empty.path(), 0, [](CPagesWriter&) {}));
    ASSERT_TRUE(Write(full.path(), 2, [](CPagesWriter& writer) {
        writer.WritePage(*TwoWordPage(L"Hello", L"pages", false), 1);
        writer.WritePage(*TwoWordPage(L"Second", L"page", true), 2);
    }));
    for (const auto* dir : {&empty, &full}) {
        std::string report;
        EXPECT_EQ(Check(dir->path() / "doc.pages", &report), 0) << report;
    }
    // tests/e2e/pages_readers.sh asks for the two documents to show them to
    // LibreOffice, which is too slow for a unit test.
    if (const char* keep = std::getenv("DV_PAGES_SAMPLES")) {
        // copy_file throws if the folder named by the variable does not exist; overwrite_existing
        // lets a later run replace its samples.
        fs::copy_file(empty / "doc.pages", fs::path(keep) / "empty.pages", fs::copy_options::overwrite_existing);
        fs::copy_file(full / "doc.pages", fs::path(keep) / "assembled.pages", fs::copy_options::overwrite_existing);
    }
    // ASSERT ends the test here when a tool is absent. It stands after the checker loop and the
    // copying so that both still run on such a machine.
    ASSERT_TRUE(dvtest::Installed("pages2text"));
    ASSERT_TRUE(dvtest::Installed("pages2raw"));
    for (const auto* dir : {&empty, &full}) {
        const std::string package = "'" + (dir->path() / "doc.pages").string() + "'";
        EXPECT_EQ(dvtest::RunCommand("pages2raw " + package + " > /dev/null"), 0);
    }
    std::string text;
    EXPECT_EQ(dvtest::RunCommand("pages2text '" + (full / "doc.pages").string() + "'", &text), 0);
    // "boxed line" comes from the text box on page 2, the other two from text flows, so both ways
    // of placing text are read back.
    for (const char* word : {"Hello pages", "Second page", "boxed line"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
    // A document without a single page has no text for pages2text to print
    // (it reports "No output was produced"); its raw events above still parse.
}

TEST(PagesReaders, CellsAfterAnUncoveredGridCellAreRead) {
    ASSERT_TRUE(dvtest::Installed("pages2text"));
    dvtest::ScratchDir dir;
    ASSERT_TRUE(Write(dir.path(), 1, [](CPagesWriter& writer) {
        auto page = Page();
        // Three edges bound two rows (100 to 130 to 160) and two columns (50 to 150 to 250). Each
        // text starts 2 inside its cell's corner, such as 152, 132 in the last one.
        auto* table = Table({100, 130, 160}, {50, 150, 250});
        auto text = [](const wchar_t* word, float x, float y) {
            CLayout area(x, y, 40, 12);
            return Node(CTextBase::emBlock, area, {Section(area, {Line({Word(word, x, y, 30, 12)})})});
        };
        Cell(*table, 1, 1, 1, 1, text(L"TopLeft", 52, 102));  // row 1, column 2 is covered by no cell
        Cell(*table, 2, 1, 2, 1, text(L"BottomLeft", 52, 132));
        Cell(*table, 2, 2, 2, 2, text(L"BottomRight", 152, 132));
        auto* box = new CTextBox;
        box->m_pText = table;
        page->m_vecTextBoxes.push_back(box);
        writer.WritePage(*page, 1);
    }));
    std::string report, text;
    EXPECT_EQ(Check(dir / "doc.pages", &report), 0) << report;
    EXPECT_EQ(dvtest::RunCommand("pages2text '" + (dir / "doc.pages").string() + "'", &text), 0);
    for (const char* word : {"TopLeft", "BottomLeft", "BottomRight"}) EXPECT_NE(text.find(word), std::string::npos) << word;
}

TEST(PagesReaders, TheCheckerFindsBrokenDocuments) {
    // The head leaves sf:styles open, so a case's body lands among the styles and the common tail
    // closes both elements. It defines the ident "base" and the ID "A-1" for the bodies to refer
    // to or clash with.
    const std::string head =
        "<?xml version=\"1.0\" ?><sl:document xmlns:sf=\"http://developer.apple.com/namespaces/sf\" "
        "xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\" xmlns:sl=\"http://developer.apple.com/namespaces/sl\">"
        "<sf:styles><sf:characterstyle sf:ident=\"base\" sfa:ID=\"A-1\"/>";
    struct Case {
        const char* body;
        const char* fault;
    };
    // In the first case A-2 does exist, but after the reference to it, so the order counts. The
    // second repeats the head's A-1. The last breaks the nesting once the tail closes sf:styles.
    const Case cases[] = {
        {"<sf:x sfa:IDREF=\"A-2\"/><sf:y sfa:ID=\"A-2\"/>", "names no earlier sfa:ID"},
        {"<sf:y sfa:ID=\"A-1\"/>", "occurs twice"},
        {"<sf:characterstyle sf:parent-ident=\"nobody\" sfa:ID=\"B\"/>", "names no sf:ident"},
        {"<sf:span sf:style=\"undefined\"/>", "names no style"},
        {"<sf:data sf:path=\"picture-9.jpeg\"/>", "which the package lacks"},
        {"<sf:unclosed>", "not well-formed"},
    };
    for (const auto& item : cases) {
        dvtest::ScratchDir dir;
        dvtest::WriteFile(dir / "index.xml", head + item.body + "</sf:styles></sl:document>");
        std::string report;
        // Python also exits with 1 on an uncaught exception, so the status alone does not prove
        // that the fault was found; the message has to name it.
        EXPECT_EQ(Check(dir.path(), &report), 1) << item.fault;
        EXPECT_NE(report.find(item.fault), std::string::npos) << report;
    }
    dvtest::ScratchDir clean;
    // The same head passes with a sound body, which ties the faults above to their bodies.
    dvtest::WriteFile(clean / "index.xml", head + "<sf:span sf:style=\"base\"/></sf:styles></sl:document>");
    std::string report;
    EXPECT_EQ(Check(clean.path(), &report), 0) << report;
    // The folder that has just passed must fail once a tempStyle folder lies in it.
    fs::create_directories(clean / "tempStyle");
    dvtest::WriteFile(clean / "tempStyle" / "chara1.xml", "x");
    EXPECT_EQ(Check(clean.path(), &report), 1);
    EXPECT_NE(report.find("tempStyle"), std::string::npos);
}
