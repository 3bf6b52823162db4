// Area templates: the bytes written, what loading does to a page, and files
// that were not written by us.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <libxml/parser.h>

#include "AreaTestSupport.h"
#include "app/areas/AreaTemplate.h"
#include "extraction/MuInterface/MuInterface.h"

using namespace dvareas;
using namespace areatest;

namespace {

// The example of a saved page 3: a ruled one-cell table, then an image area.
const char kPage3Golden[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<root><Page3><Grid1><Type>0</Type><Layout>72.500000,100.000000,200.000000,50.000000</Layout>"
    "<Horilize><Line>72.500000,100.000000,200.000000,1.000000</Line>"
    "<Line>72.500000,149.000000,200.000000,1.000000</Line></Horilize>"
    "<Vertical><Line>72.500000,100.000000,1.000000,50.000000</Line>"
    "<Line>271.500000,100.000000,1.000000,50.000000</Line></Vertical>"
    "<Cells><Cell>1,1,1,1</Cell></Cells></Grid1>"
    "<Grid2><Type>1</Type><Layout>-12.250000,400.000000,100.000000,80.500000</Layout></Grid2></Page3></root>\n";

// Builds the two areas that kPage3Golden spells out, so the two must change together. The far
// borders sit one line width inside the box: 100 + 50 - 1 = 149 and 72.5 + 200 - 1 = 271.5. The
// store needs at least three pages, and a failed assertion here leaves this helper but not the
// calling test.
void FillPage3(CAreaStore& store) {
    ASSERT_TRUE(store.addGrid(MakeTableArea(3, {72.5f, 100.0f, 200.0f, 50.0f},
                                            {{72.5f, 100.0f, 200.0f, 1.0f},
                                             {72.5f, 149.0f, 200.0f, 1.0f},
                                             {72.5f, 100.0f, 1.0f, 50.0f},
                                             {271.5f, 100.0f, 1.0f, 50.0f}})));
    ASSERT_TRUE(store.addGrid(MakeImageArea(3, {-12.25f, 400.0f, 100.0f, 80.5f})));
}

// Page -1 saves the whole file. The document is a temporary that lives until the end of this
// expression, so the text has to be complete before the function returns.
std::string Saved(const CAreaStore& store, long page) { return TemplateBytes(SaveArea(store, page).get()); }

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. A
// failed read prints the text and the caller carries on with whatever document came back.
TemplateDoc Parsed(const std::string& text) {
    TemplateDoc doc;
    EXPECT_EQ(ReadTemplateBytes(text, doc), TemplateRead::Read) << text;
    return doc;
}

std::string Template(const std::string& pages) { return "<root>" + pages + "</root>"; }

// Gives a test a folder of its own and removes it with its contents at the end of the scope,
// including when an assertion leaves the test early.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "areas-test-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer and
        // not a literal.
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// Opened as binary so that the comparison sees the exact bytes. A file that cannot be opened
// yields an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(AreaTemplate, SavedPageGivesTheGoldenBytesInAnyLocale) {
    CAreaStore store;
    store.setPageCount(4);
    FillPage3(store);
    EXPECT_EQ(Saved(store, 3), kPage3Golden);
    // Page 3 is the one page with areas, so saving all pages must give the same bytes as saving
    // that page.
    EXPECT_EQ(Saved(store, -1), kPage3Golden);
    // German number formatting uses a decimal comma. If saving followed the locale, 72.5 would
    // come out as 72,500000 and run into the commas that separate the four values.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is set up by tools/setup";
    const std::string german = Saved(store, 3);
    // The locale belongs to the whole process, so it is put back before the comparison and later
    // tests run under "C" again.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(german, kPage3Golden);
    // Page 2 exists but has no areas. The result is a bare root, with no empty page element.
    EXPECT_EQ(Saved(store, 2), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n");
}

// Has a separate program read the written file, so the check does not depend on this project's own
// reader agreeing with its own writer.
TEST(AreaTemplate, XmllintReadsTheLayout) {
    CAreaStore store;
    store.setPageCount(3);
    FillPage3(store);
    TempFolder folder;
    const auto path = folder.path / "page.vnsp";
    ASSERT_EQ(WriteTemplateFile(path.string(), Saved(store, 3)), TemplateWrite::Written);
    const std::string command = "xmllint --xpath 'string(/root/Page3/Grid1/Layout)' " + path.string() + " > " +
                                (folder.path / "out").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The newline at the end comes from xmllint's output and is not part of the element.
    EXPECT_EQ(ReadAll(folder.path / "out"), "72.500000,100.000000,200.000000,50.000000\n");
}

TEST(AreaTemplate, AllPagesSaveNamesOnlyPagesWithAreas) {
    CAreaStore store;
    store.setPageCount(3);
    ASSERT_TRUE(store.addGrid(MakeImageArea(1, {1, 2, 3, 4})));
    ASSERT_TRUE(store.addGrid(MakeImageArea(3, {5, 6, 7, 8})));
    ASSERT_TRUE(store.addGrid(MakeImageArea(3, {9, 10, 11, 12})));
    const std::string text = Saved(store, -1);
    EXPECT_NE(text.find("<root><Page1><Grid1><Type>1</Type>"), std::string::npos);
    // Matching across the closing tag of page 1 and the opening tag of page 3 shows that nothing
    // is written between them.
    EXPECT_NE(text.find("</Page1><Page3><Grid1><Type>1</Type><Layout>5.000000"), std::string::npos);
    // Grid numbers start again at 1 on each page, so the second area of page 3 is Grid2.
    EXPECT_NE(text.find("</Grid1><Grid2><Type>1</Type><Layout>9.000000"), std::string::npos);
    EXPECT_EQ(text.find("Page2"), std::string::npos);
}

TEST(AreaTemplate, LoadingOnePageReplacesItsAreasAndRoundTrips) {
    CAreaStore source;
    source.setPageCount(3);
    FillPage3(source);
    const std::string saved = Saved(source, 3);

    CAreaStore target;
    target.setPageCount(6);
    ASSERT_TRUE(target.addGrid(MakeImageArea(5, {0, 0, 10, 10})));
    ASSERT_TRUE(target.addGrid(MakeRuledArea(5, {0, 20, 10, 10}, 1, 1)));
    // This area on a neighbouring page is there to show that loading page 5 leaves page 4 alone.
    ASSERT_TRUE(target.addGrid(MakeImageArea(4, {0, 0, 10, 10})));
    // The template names Page3 but is loaded into page 5. For a single page the number passed in
    // decides, and the loaded areas take that number.
    LoadArea(target, 5, Parsed(saved).get());
    const GridList& grids = target.getGrids(5);
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids.front()->m_gridType, kTableArea);
    EXPECT_EQ(grids.front()->m_pageNum, 5);
    EXPECT_EQ(grids.back()->m_gridType, kImageArea);
    EXPECT_FALSE(target.autoDetectTable(5));
    // Page 4 was not loaded, and its image area does not turn detection off by itself.
    EXPECT_TRUE(target.autoDetectTable(4));
    EXPECT_EQ(target.getGrids(4).size(), 1u);
    std::string again = Saved(target, 5);
    const auto renamed = again.find("Page5");
    ASSERT_NE(renamed, std::string::npos);
    // The page name occurs twice, in the opening and in the closing tag. Once the first is
    // renamed, the next search finds the second, and the text can then be compared with the
    // original.
    again.replace(renamed, 5, "Page3");
    again.replace(again.find("Page5"), 5, "Page3");
    EXPECT_EQ(again, saved);
}

// Loading sorts the lines and derives the table's edges from them. Positions 0.05 apart become one
// edge at the first position, while positions 0.25 apart stay two.
TEST(AreaTemplate, LoadedLinesMakeSortedEdges) {
    struct Case {
        const char* name;
        std::string lines;
        std::vector<float> rows;
    };
    const Case cases[] = {
        {"nearly the same y", "<Line>0,100.00,50,1</Line><Line>0,100.05,50,1</Line>", {100.0f}},
        {"a quarter point apart", "<Line>0,100.00,50,1</Line><Line>0,100.25,50,1</Line>", {100.0f, 100.25f}},
        {"any order", "<Line>0,130,50,1</Line><Line>0,100,50,1</Line><Line>0,115,50,1</Line>",
         {100.0f, 115.0f, 130.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAreaStore store;
        store.setPageCount(1);
        // The lines come before the layout and the type, and the columns are listed as 30 then 10,
        // so the loader must not depend on the order of the elements or of the lines.
        LoadArea(store, 1,
                 Parsed(Template("<Page1><Grid1><Horilize>" + c.lines +
                                 "</Horilize><Vertical><Line>30,0,1,50</Line><Line>10,0,1,50</Line></Vertical>"
                                 "<Layout>0,90,50,50</Layout><Type>0</Type></Grid1></Page1>"))
                     .get());
        ASSERT_EQ(store.getGrids(1).size(), 1u);
        const nsPDFData::CGrid* area = store.getGrids(1).front();
        // "Type" last still makes it a table area with lines and a table.
        EXPECT_EQ(area->m_gridType, kTableArea);
        ASSERT_NE(area->m_pLogicTable, nullptr);
        EXPECT_EQ(area->m_pLogicTable->m_vecRowPos, c.rows);
        EXPECT_EQ(area->m_pLogicTable->m_vecColPos, (std::vector<float>{10.0f, 30.0f}));
        // Merging edges does not drop lines, so the list must hold as many as the template names.
        // Each line has one capital L in its opening tag and one in its closing tag: two lines
        // give 4, and 4 / 2 = 2.
        EXPECT_EQ(area->m_lstHoriLines.size(), static_cast<size_t>(std::count(c.lines.begin(), c.lines.end(), 'L') / 2));
        // The layout is the one the template gives, 90, and is not worked out from the lines,
        // whose first is at 100.
        EXPECT_EQ(area->m_layout.pos.y, 90.0f);
        EXPECT_EQ(area->m_pTopLine, area->m_lstHoriLines.front());
        EXPECT_EQ(area->m_pRightLine, area->m_lstVertLines.back());
    }
}

// A line filed under the other element (a flat one among the columns, a
// tall one among the rows) goes to the list its shape picks, and its edge
// with it: the table's rows are then its lines', and saving the loaded
// template and loading that again keeps every cell.
TEST(AreaTemplate, LinesUnderTheOtherElementKeepTheirCellsOnSaveAgain) {
    // The tall line at x 50 sits among the rows and the flat one at y 60 among the columns. Sorted
    // by shape, the rows are 0, 60, 100 and the columns 0, 50, 100, a table of 2 by 2.
    const std::string text = Template(
        "<Page1><Grid1><Type>0</Type><Layout>0,0,100,100</Layout>"
        "<Horilize><Line>0,0,100,1</Line><Line>50,0,1,100</Line><Line>0,100,100,1</Line></Horilize>"
        "<Vertical><Line>0,0,1,100</Line><Line>100,0,1,100</Line><Line>0,60,100,1</Line></Vertical>"
        "<Cells><Cell>1,1,1,1</Cell><Cell>2,1,2,1</Cell></Cells></Grid1></Page1>");
    CAreaStore store;
    store.setPageCount(1);
    LoadArea(store, 1, Parsed(text).get());
    ASSERT_EQ(store.getGrids(1).size(), 1u);
    const nsPDFData::CGrid* area = store.getGrids(1).front();
    ASSERT_NE(area->m_pLogicTable, nullptr);
    EXPECT_EQ(area->m_pLogicTable->m_vecRowPos.size(), area->m_lstHoriLines.size());
    EXPECT_EQ(area->m_pLogicTable->m_vecColPos.size(), area->m_lstVertLines.size());

    const std::string first = Saved(store, 1);
    CAreaStore again;
    again.setPageCount(1);
    LoadArea(again, 1, Parsed(first).get());
    // Saving moves the two lines under the element that fits their shape, so the first save may
    // differ from the input. From then on, loading and saving must change nothing.
    EXPECT_EQ(Saved(again, 1), first);
    // This cell starts at 2, which exists only because the moved lines split the box. If they were
    // lost, the table would be 1 by 1 and the cell would fall outside it.
    EXPECT_NE(first.find("<Cell>2,1,2,1</Cell>"), std::string::npos);
}

TEST(AreaTemplate, AllPagesLoadTurnsEveryTouchedPageOff) {
    CAreaStore store;
    store.setPageCount(3);
    ASSERT_TRUE(store.addGrid(MakeImageArea(2, {0, 0, 5, 5})));
    // With -1 the page names in the template decide where areas go. Pages 1 and 3 are filled, and
    // page 2, which is not named, keeps its area.
    LoadArea(store, -1,
             Parsed(Template("<Page1><Grid1><Type>1</Type><Layout>1,2,3,4</Layout></Grid1></Page1>"
                             "<Page3><Grid1><Type>1</Type><Layout>5,6,7,8</Layout></Grid1></Page3>"))
                 .get());
    EXPECT_EQ(store.getGrids(1).size(), 1u);
    EXPECT_EQ(store.getGrids(2).size(), 1u);
    EXPECT_EQ(store.getGrids(3).size(), 1u);
    EXPECT_EQ(store.getGrids(3).front()->m_layout.pos.x, 5.0f);
    // Page 2 is off as well, though the template does not name it and its image area alone would
    // have left detection on.
    for (int page = 1; page <= 3; ++page) EXPECT_FALSE(store.autoDetectTable(page));

    CAreaStore empty;
    empty.setPageCount(3);
    // Even a template with no pages has an effect: page 1 is turned off, while pages 2 and 3 keep
    // detection on.
    LoadArea(empty, -1, Parsed("<root/>").get());
    EXPECT_FALSE(empty.autoDetectTable(1));
    EXPECT_TRUE(empty.autoDetectTable(2));
    EXPECT_TRUE(empty.autoDetectTable(3));
}

namespace {
int g_externalLoads = 0;
// libxml2 calls this when it wants something from outside the document. It counts the request and
// returns null, so nothing is opened even if the count is wrong.
xmlParserInputPtr RecordingLoader(const char*, const char*, xmlParserCtxtPtr) {
    ++g_externalLoads;
    return nullptr;
}
}  // namespace

TEST(AreaTemplate, HostileTemplatesLoadSafely) {
    const xmlExternalEntityLoader original = xmlGetExternalEntityLoader();
    // The loader is a setting of the whole process, which is why the former one is kept and put
    // back after the loop.
    xmlSetExternalEntityLoader(RecordingLoader);
    g_externalLoads = 0;
    // Each entity repeats the one before it ten times: a is 10 characters, b is 100, and i would
    // be 1,000,000,000 if it were expanded.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
        "<root><Page1><Grid1><Type>1</Type><Layout>&i;</Layout></Grid1></Page1></root>";
    const std::string localFile =
        "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<root><Page1><Grid1><Type>1</Type><Layout>&x;</Layout></Grid1></Page1></root>";
    // Refers to outside content twice, once as the document's DTD and once as an entity inside the
    // layout.
    const std::string network =
        "<?xml version=\"1.0\"?><!DOCTYPE root SYSTEM \"http://127.0.0.1:9/t.dtd\" "
        "[<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]>"
        "<root><Page1><Grid1><Type>1</Type><Layout>&x;</Layout></Grid1></Page1></root>";
    for (const std::string& text : {bomb, localFile, network}) {
        CAreaStore store;
        store.setPageCount(1);
        TemplateDoc doc;
        // The reader may refuse such a text or accept it, and both pass. If it is accepted, the
        // loop below requires that no entity content turned into layout numbers, so position and
        // width stay 0.
        if (ReadTemplateBytes(text, doc) == TemplateRead::Read) LoadArea(store, 1, doc.get());
        for (const nsPDFData::CGrid* area : store.getGrids(1)) {
            EXPECT_EQ(area->m_layout.pos.x, 0.0f);
            EXPECT_EQ(area->m_layout.siz.sx, 0.0f);
        }
    }
    EXPECT_EQ(g_externalLoads, 0);
    xmlSetExternalEntityLoader(original);

    struct Case {
        const char* name;
        std::string area;
        int type;
        size_t horizontals;
        size_t cells;
    };
    // In the 2 x 2 case two of the five cells survive, 1,1,1,1 and 1,2,2,2. The others start at 0,
    // end before they start (2 to 1), or reach 3 where the table ends at 2. In the other rows a
    // missing type or a word in place of one gives a table area, and values that are missing or
    // not numbers must not stop the area from loading.
    const Case cases[] = {
        {"cells outside a 2 x 2 table",
         "<Type>0</Type><Horilize><Line>0,0,50,1</Line><Line>0,10,50,1</Line><Line>0,20,50,1</Line></Horilize>"
         "<Vertical><Line>0,0,1,20</Line><Line>25,0,1,20</Line><Line>50,0,1,20</Line></Vertical>"
         "<Cells><Cell>0,0,5,9</Cell><Cell>1,1,1,1</Cell><Cell>2,2,1,2</Cell><Cell>1,2,2,2</Cell>"
         "<Cell>1,1,2,3</Cell></Cells>",
         kTableArea, 3, 2},
        {"lines without a kind", "<Horilize><Line>0,0,50,1</Line></Horilize><Cells><Cell>1,1,1,1</Cell></Cells>",
         kTableArea, 0, 0},
        {"lines on an image area", "<Type>1</Type><Horilize><Line>0,0,50,1</Line></Horilize>", kImageArea, 0, 0},
        // A zero-wide line is a vertical one, wherever it was listed.
        {"short values", "<Type>0</Type><Layout>7</Layout><Horilize><Line>3,4</Line></Horilize>", kTableArea, 0, 0},
        {"words for numbers", "<Type>zero</Type><Layout>x, 5px,,-</Layout><Cells><Cell>a,b</Cell></Cells>",
         kTableArea, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAreaStore store;
        store.setPageCount(1);
        LoadArea(store, 1, Parsed(Template("<Page1><Grid1>" + c.area + "</Grid1></Page1>")).get());
        ASSERT_EQ(store.getGrids(1).size(), 1u);
        const nsPDFData::CGrid* area = store.getGrids(1).front();
        EXPECT_EQ(area->m_gridType, c.type);
        EXPECT_EQ(area->m_lstHoriLines.size(), c.horizontals);
        // An area need not have a logic table, so a null pointer counts as no cells.
        const size_t cells = area->m_pLogicTable ? area->m_pLogicTable->m_vecLogicCells.size() : 0;
        EXPECT_EQ(cells, c.cells);
    }
}

TEST(AreaTemplate, FilesThatAreNotTemplates) {
    TempFolder folder;
    TemplateDoc doc;
    EXPECT_EQ(ReadTemplateFile((folder.path / "missing.vnsp").string(), doc), TemplateRead::Missing);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream((folder.path / "text.vnsp").string()) << "not xml at all";
    EXPECT_EQ(ReadTemplateFile((folder.path / "text.vnsp").string(), doc), TemplateRead::NotXml);
    {
        // The inner block closes the stream, so the file has its full size on disk before the
        // read.
        std::ofstream big((folder.path / "big.vnap").string(), std::ios::binary);
        big << "<root>";
        // The padding alone fills the limit and the tags add 13 bytes. The text is well-formed
        // XML, so it is refused for its size and nothing else.
        big << std::string(kMaxTemplateBytes, ' ');
        big << "</root>";
    }
    EXPECT_EQ(ReadTemplateFile((folder.path / "big.vnap").string(), doc), TemplateRead::TooLarge);
    // None of the failed reads may leave a document behind.
    EXPECT_EQ(doc, nullptr);
    // A path that names a folder is reported the same way as a file that does not exist.
    EXPECT_EQ(ReadTemplateFile(folder.path.string(), doc), TemplateRead::Missing);
}

// A save that fails half way must leave the earlier file as it was and no partial file beside it.
// A first normal save sets up the content to compare with.
TEST(AreaTemplate, FailedSaveKeepsTheOldFile) {
    TempFolder folder;
    const auto path = folder.path / "old.vnsp";
    const std::string old = "<root><Page1/></root>";
    ASSERT_EQ(WriteTemplateFile(path.string(), old), TemplateWrite::Written);
    EXPECT_EQ(ReadAll(path), old);
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The saved file is readable by other users and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // A file-size limit makes the write itself fail; the child keeps it
    // from touching this process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write returns an error, and that is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // Eight bytes are far fewer than the 4096 written below, so the write cannot complete.
        struct rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports through its exit code, 0 for the expected result. It leaves by _exit,
        // which runs no destructors or exit handlers, so the folder is not deleted while the
        // parent still needs it.
        const TemplateWrite result = WriteTemplateFile(path.string(), std::string(4096, 'x'));
        ::_exit(result == TemplateWrite::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a normal exit from death by a signal, where the exit code would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(path), old);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path)) ++files;
    // The old file is the single entry, so the failed save left no temporary file in the folder.
    EXPECT_EQ(files, 1u);

    // A missing folder has its own result, and the save must not create the folder.
    EXPECT_EQ(WriteTemplateFile((folder.path / "no-such-folder" / "t.vnsp").string(), old),
              TemplateWrite::FolderNotWritable);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "no-such-folder"));
}

// A template asking one page for more than a page can show is refused whole,
// with the page and the bound it passes; one at the bounds is read. The
// pages of an all-pages template count as loading uses them: the elements of
// one name together.
TEST(AreaTemplate, TemplatesPastWhatAPageShowsAreRefused) {
    auto imageAreas = [](size_t count) {
        std::string areas;
        for (size_t i = 1; i <= count; ++i)
            areas += "<Grid" + std::to_string(i) + "><Type>1</Type><Layout>0,0,10,10</Layout></Grid" +
                     std::to_string(i) + ">";
        return areas;
    };
    // A table of rows x columns cells 5 points a side, one line per cell side.
    auto ruledTable = [](size_t rows, size_t columns) {
        // n cells need n + 1 lines, hence the <= in both loops. The 5-point spacing is above the 4
        // points under which edges merge, so every line makes its own edge and the cell count is
        // rows times columns.
        std::string across, down;
        for (size_t r = 0; r <= rows; ++r) across += "<Line>0," + std::to_string(r * 5) + ",500,1</Line>";
        for (size_t c = 0; c <= columns; ++c) down += "<Line>" + std::to_string(c * 5) + ",0,1,500</Line>";
        return "<Grid1><Type>0</Type><Layout>0,0,500,500</Layout><Horilize>" + across + "</Horilize><Vertical>" +
               down + "</Vertical></Grid1>";
    };
    // All the lines lie at the same position, so any number of them makes one edge and no cells.
    // That lets the line bound be tested without reaching the cell bound.
    auto lines = [](size_t count) {
        std::string text = "<Grid1><Type>0</Type><Horilize>";
        for (size_t i = 0; i < count; ++i) text += "<Line>0,0,50,1</Line>";
        return text + "</Horilize></Grid1>";
    };
    // There are no lines here, so the table itself has no cells. The listed entries are counted as
    // they stand, repeats included.
    auto cells = [](size_t count) {
        std::string text = "<Grid1><Type>0</Type><Cells>";
        for (size_t i = 0; i < count; ++i) text += "<Cell>1,1,1,1</Cell>";
        return text + "</Cells></Grid1>";
    };
    // 396 x 396 = 156816, exactly the bound. One more row gives 397 x 396 = 157212 and is refused.
    const size_t cellSide = 396;  // kMaxCellsPerPage is its square
    struct Case {
        const char* name;
        std::string pages;
        const char* problem;  // empty: read
    };
    // Bounds are inclusive, so a page exactly at one is read. 3000 areas under each of two Page2
    // elements add up to 6000 and are refused, while the same split over Page1 and Page2 passes.
    // In the name cases the 31-byte name appears whole. The 41-byte one is cut after its second
    // two-byte letter, at 39 bytes, and gets three dots.
    const Case cases[] = {
        {"areas at the bound", "<Page1>" + imageAreas(kMaxAreasPerPage) + "</Page1>", ""},
        {"one area more", "<Page1>" + imageAreas(kMaxAreasPerPage + 1) + "</Page1>",
         "Page1 holds 5001 areas; a page shows at most 5000"},
        {"two elements of one page name", "<Page2>" + imageAreas(3000) + "</Page2><Page2>" + imageAreas(3000) + "</Page2>",
         "Page2 holds 6000 areas"},
        {"two pages each within", "<Page1>" + imageAreas(3000) + "</Page1><Page2>" + imageAreas(3000) + "</Page2>", ""},
        {"cells at the bound", "<Page1>" + ruledTable(cellSide, cellSide) + "</Page1>", ""},
        {"a row of cells more", "<Page1>" + ruledTable(cellSide + 1, cellSide) + "</Page1>",
         "Page1 holds tables of more than 156816 cells"},
        // Lines closer than the table builder's 4 points make one edge: a
        // thousand lines a point apart are one row edge, not a thousand.
        {"lines in one run", "<Page1>" + lines(1000) + "</Page1>", ""},
        {"too many lines", "<Page1>" + lines(kMaxLinesPerPage + 1) + "</Page1>", "Page1 holds 627265 lines"},
        {"too many listed cells", "<Page1>" + cells(kMaxCellsPerPage + 1) + "</Page1>", "Page1 holds 156817 cells"},
        // A page element of a long name is named by its start, cut between characters.
        {"a long name", "<Seite" + std::string(20, 'x') + "\xc3\xa4\xc3\xa4\xc3\xa4>" + imageAreas(kMaxAreasPerPage + 1) +
             "</Seite" + std::string(20, 'x') + "\xc3\xa4\xc3\xa4\xc3\xa4>",
         "Seitexxxxxxxxxxxxxxxxxxxx\xc3\xa4\xc3\xa4\xc3\xa4 holds"},
        {"a longer name", "<Seite" + std::string(30, 'x') + "\xc3\xa4\xc3\xa4\xc3\xa4>" + imageAreas(kMaxAreasPerPage + 1) +
             "</Seite" + std::string(30, 'x') + "\xc3\xa4\xc3\xa4\xc3\xa4>",
         "Seitexxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xc3\xa4\xc3\xa4... holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateDoc doc;
        std::string problem;
        // The third argument receives the message for the user, which should name the page and the
        // bound it passed.
        const TemplateRead read = ReadTemplateBytes(Template(c.pages), doc, &problem);
        if (*c.problem == '\0') {
            EXPECT_EQ(read, TemplateRead::Read) << problem;
            EXPECT_NE(doc, nullptr);
        } else {
            EXPECT_EQ(read, TemplateRead::PastBounds);
            // A refusal covers the whole template, so no partly usable document is handed out.
            EXPECT_EQ(doc, nullptr);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            // The message has to stay on one line.
            EXPECT_EQ(problem.find('\n'), std::string::npos);
        }
    }
}

// Many lines load as one line at a time would: each list sorted, an edge per
// position at least 0.1 point from the others, whatever order they came in.
TEST(AreaTemplate, ManyLinesLoadInOrderAndMakeTheirEdges) {
    std::string across, down;
    // Three lines per row give 6000 lines but 2000 edges. With 10 columns that is 20000 cells,
    // within the page bounds, so the reader accepts the template.
    const int rows = 2000;
    // Bottom to top, each row drawn as two pieces, and a second rule 0.05
    // below each row's (the same edge).
    for (int r = rows - 1; r >= 0; --r) {
        // The position is written as text, so adding ".05" gives the second rule: row 1 has lines
        // at 5 and at 5.05.
        const std::string y = std::to_string(r * 5);
        across += "<Line>0," + y + ",250,1</Line><Line>250," + y + ",250,1</Line><Line>0," + y + ".05,500,1</Line>";
    }
    for (int c = 0; c <= 10; ++c) down += "<Line>" + std::to_string(c * 50) + ",0,1,10000</Line>";
    CAreaStore store;
    store.setPageCount(1);
    LoadArea(store, 1,
             Parsed(Template("<Page1><Grid1><Type>0</Type><Layout>0,0,500,10000</Layout><Horilize>" + across +
                             "</Horilize><Vertical>" + down + "</Vertical></Grid1></Page1>"))
                 .get());
    ASSERT_EQ(store.getGrids(1).size(), 1u);
    const nsPDFData::CGrid* area = store.getGrids(1).front();
    ASSERT_EQ(area->m_lstHoriLines.size(), static_cast<size_t>(3 * rows));
    ASSERT_EQ(area->m_pLogicTable->m_vecRowPos.size(), static_cast<size_t>(rows));
    // The comparison is exact. Multiples of 5 in this range have exact float values, and a merged
    // edge must keep the row's own position, not the one 0.05 further on.
    for (int r = 0; r < rows; ++r) EXPECT_EQ(area->m_pLogicTable->m_vecRowPos[static_cast<size_t>(r)], r * 5.0f);
    float last = -1;
    for (const nsPDFData::CLineObject* line : area->m_lstHoriLines) {
        // Equal neighbours are allowed, because the two pieces of a row share the same y. Starting
        // from -1 lets the first line at 0 pass.
        EXPECT_GE(line->m_tableLine.m_ruleLayout.pos.y, last);
        last = line->m_tableLine.m_ruleLayout.pos.y;
    }
    EXPECT_EQ(area->m_pLogicTable->m_vecColPos.size(), 11u);
    // The border pointers must be set from the sorted list. The rows were given from last to
    // first, so taking them in input order would swap top and bottom.
    EXPECT_EQ(area->m_pTopLine, area->m_lstHoriLines.front());
    EXPECT_EQ(area->m_pBottomLine, area->m_lstHoriLines.back());
}
