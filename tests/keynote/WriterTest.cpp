// The writer end to end on hand-built pages: the package, its main
// document, numbering across slides, failures and what a job leaves behind.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "Common/StringHelper.h"
#include "KeynoteTestPages.h"
#include "jobs/ConvertModule.h"
#include "keynote/KeynoteJobWriter.h"
#include "keynote/KeynoteTheme.h"
#include "keynote/KeynoteWriter.h"
#include "platform/TempDir.h"
#include "support/TestSupport.h"

using namespace nsKeynoteWriter;
using namespace keynotetest;
namespace fs = std::filesystem;

namespace {

// The layout starts at (0, 0) and spans the given width and height. Nothing else is set, so a test
// can add its own content before the page goes to the writer.
std::unique_ptr<CTextPage> EmptyPage(float width, float height) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, width, height);
    return page;
}

std::wstring Wide(const fs::path& path) { return FromUtf8(path.string()); }

// The path is quoted for the shell, the entry name is not, so entries passed here must need no
// quoting. The exit status is dropped: a failed unzip shows up when the caller's check of the
// returned text fails.
std::string Unzipped(const fs::path& key, const std::string& entry) {
    std::string out;
    dvtest::RunCommand("unzip -p '" + key.string() + "' " + entry, &out);
    return out;
}

// unzip -Z1 prints one entry name per line in archive order, so comparing the whole string checks
// which entries exist and in what order they were stored.
std::string Listing(const fs::path& key) {
    std::string out;
    dvtest::RunCommand("unzip -Z1 '" + key.string() + "'", &out);
    return out;
}

// Runs a whole job in the order the writer expects: init with the page count, the pages in
// sequence numbered from 1, the package, then close. A refused init or page returns at once. The
// pages are owned here and live until the function returns, so they outlast the write and the
// close.
bool Write(CKeynoteWriter& writer, const fs::path& key, std::vector<std::unique_ptr<CTextPage>> pages) {
    if (!writer.InitKeynoteConvert(int(pages.size()), Wide(key), L"", dv::TempDirPathW(), StubWidth)) return false;
    for (size_t i = 0; i < pages.size(); ++i)
        if (!writer.WritePage(*pages[i], int(i) + 1)) return false;
    // The result is held in a variable because Close() has to run whether or not the package was
    // written.
    bool ok = writer.WriteKeynoteFile(Wide(key.parent_path()));
    writer.Close();
    return ok;
}

// Attribute order and spacing count, since tests compare this text byte for byte. It stops right
// after the opening tag, so a test can append the element that must follow directly.
const char* const kHead =
    "<?xml version=\"1.0\"?><key:presentation key:kiosk-build-delay=\"2\" key:kiosk-slide-delay=\"5\" "
    "key:mode=\"once\" key:play-mode=\"interactive\" key:version=\"92008102400\" sfa:ID=\"BGShow-0\" "
    "xmlns:key=\"http://developer.apple.com/namespaces/keynote2\" xmlns:sf=\"http://developer.apple.com/namespaces/sf\" "
    "xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

// Climbs two levels up from the fixtures folder and then down to the script that checks a finished
// package.
std::string Checker() { return (dvtest::FixturesDir().parent_path().parent_path() / "tools" / "check" / "keynote_package.py").string(); }

}  // namespace

// The pages differ in both directions so that neither page alone has the expected size. The result
// is then read back four ways: as text, by xmllint, by the checker script and by the key2text and
// key2raw tools.
TEST(KeynoteWriter, TwoEmptyPagesOfDifferentSizes) {
    dvtest::ScratchDir dir;
    const fs::path key = dir / "two.key";
    CKeynoteWriter writer;
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(EmptyPage(612, 792));
    pages.push_back(EmptyPage(842, 595));
    ASSERT_TRUE(Write(writer, key, std::move(pages))) << writer.error();
    EXPECT_EQ(Listing(key), "index.apxl\n");
    const std::string index = Unzipped(key, "index.apxl");
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(index.rfind(kHead, 0), 0u);
    // Width and height are each the largest over the pages: 842 comes from the second page (842 x
    // 595) and 792 from the first (612 x 792).
    EXPECT_EQ(index.rfind(std::string(kHead) + "<key:size sfa:w=\"842\" sfa:h=\"792\"/><key:theme-list", 0), 0u);
    EXPECT_NE(index.find("key:decimal-tab=\".\"><key:size sfa:w=\"842\" sfa:h=\"792\"/><key:stylesheet"), std::string::npos);
    // Slide ids count from 0 and their stylesheets from 15, so slide 0 gets 15 and slide 1 gets
    // 16.
    EXPECT_NE(index.find("<key:slide key:depth=\"0\" sfa:ID=\"BGSlide-0\"><key:stylesheet sfa:ID=\"SFSStylesheet-15\">"),
              std::string::npos);
    EXPECT_NE(index.find("<key:slide key:depth=\"0\" sfa:ID=\"BGSlide-1\"><key:stylesheet sfa:ID=\"SFSStylesheet-16\">"),
              std::string::npos);
    // 19 is the length of the closing tag, so nothing may follow it, not even a line break.
    EXPECT_EQ(index.substr(index.size() - 19), "</key:presentation>");
    // xmllint reads a file, so the extracted text is put beside the package first.
    dvtest::WriteFile(dir / "index.apxl", index);
    EXPECT_EQ(dvtest::RunCommand("xmllint --noout '" + (dir / "index.apxl").string() + "'"), 0);
    EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 " + Checker() + " '" + key.string() + "' --theme"), 0);
    // Without the tool the run stops here, since the checks below would fail for a reason that has
    // nothing to do with the writer.
    ASSERT_TRUE(dvtest::Installed("key2text"));
    EXPECT_EQ(dvtest::RunCommand("key2text '" + key.string() + "' > /dev/null"), 0);
    // grep -c counts matching lines, so the expected "2" stands for one slide start per page.
    std::string raw;
    dvtest::RunCommand("key2raw '" + key.string() + "' | grep -c startSlide", &raw);
    EXPECT_EQ(raw, "2\n");
}

// With no pages there is no size to take a maximum of, so both numbers stay 0. The package must
// still be written, with a slide list that is present but empty.
TEST(KeynoteWriter, JobWithoutPages) {
    dvtest::ScratchDir dir;
    const fs::path key = dir / "none.key";
    CKeynoteWriter writer;
    ASSERT_TRUE(Write(writer, key, {})) << writer.error();
    EXPECT_EQ(Listing(key), "index.apxl\n");
    const std::string index = Unzipped(key, "index.apxl");
    EXPECT_EQ(index.rfind(std::string(kHead) + "<key:size sfa:w=\"0\" sfa:h=\"0\"/>", 0), 0u);
    // The first check covers the size at the head of the document. Here the stylesheet follows
    // instead, which picks out the copy inside the theme.
    EXPECT_NE(index.find("<key:size sfa:w=\"0\" sfa:h=\"0\"/><key:stylesheet"), std::string::npos);
    EXPECT_NE(index.find("<key:slide-list sfa:ID=\"BGSlideTree-0\"></key:slide-list><key:ui-state>"), std::string::npos);
}

// One writer runs both jobs, because state carried over inside the object is what could spoil the
// second. The first job announces three pages and delivers one, so it is dropped in mid-run.
TEST(KeynoteWriter, AnAbandonedJobLeavesNothingToTheNext) {
    dvtest::ScratchDir dir;
    CKeynoteWriter writer;
    ASSERT_TRUE(writer.InitKeynoteConvert(3, Wide(dir / "first.key"), L"", dv::TempDirPathW(), StubWidth));
    // The page is a temporary that dies at the end of this statement, so the writer can use it
    // only during the call.
    ASSERT_TRUE(writer.WritePage(*EmptyPage(100, 100), 1));
    writer.Abandon();
    writer.Close();
    EXPECT_FALSE(fs::exists(dir / "first.key"));
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(EmptyPage(200, 300));
    ASSERT_TRUE(Write(writer, dir / "second.key", std::move(pages)));
    const std::string index = Unzipped(dir / "second.key", "index.apxl");
    // A slide kept from the abandoned job would make this 2.
    EXPECT_EQ(Count(FromUtf8(index), L"<key:slide key:depth"), 1u);
    EXPECT_NE(index.find("<key:size sfa:w=\"200\" sfa:h=\"300\"/>"), std::string::npos);
    // Checked after one abandoned and one finished job, so neither may leave the folder behind.
    EXPECT_FALSE(fs::exists(fs::path(dv::TempDirPath()) / "TempCreateDir"));
}

// The parent of the destination is a plain file, so no file can be created under it. The failure
// must come back as false with a message, and neither the destination's folder nor the temporary
// one may keep any remains.
TEST(KeynoteWriter, AnUnwritableDestinationFails) {
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "plain", "a file, not a folder");
    CKeynoteWriter writer;
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(EmptyPage(100, 100));
    EXPECT_FALSE(Write(writer, dir / "plain" / "out.key", std::move(pages)));
    EXPECT_FALSE(writer.error().empty());
    // Only "plain" itself may be there; a second entry would be output left by the failed job.
    size_t entries = 0;
    for (auto& entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_FALSE(fs::exists(fs::path(dv::TempDirPath()) / "TempCreateDir"));
}

// Two separate helpers must give equal text, so the block may not depend on random ids. Asking the
// first helper again must still start its ids at 0, so no counter may run on between calls.
TEST(KeynoteTheme, SameSizeSameBlockAndRoundedNumbers) {
    CKeynoeteHelper a, b;
    EXPECT_EQ(a.GetThemeDefaultStr(612, 792), b.GetThemeDefaultStr(612, 792));
    // Numbers are written with six significant digits, so 791.9999 comes out as 792.
    const std::wstring block = a.GetThemeDefaultStr(612, 791.9999f);
    EXPECT_EQ(block.rfind(L"<key:theme-list sfa:ID=\"NSMutableArray-0\"><key:theme sfa:ID=\"BGTheme-0\" key:name=\"Theme\" "
                          L"key:group-uuid=\"2633E368-B891-452E-BDE3-9B68008B2C68\" key:decimal-tab=\".\">"
                          L"<key:size sfa:w=\"612\" sfa:h=\"792\"/><key:stylesheet sfa:ID=\"SFSStylesheet-0\">",
                          0),
              0u);
    EXPECT_EQ(block.find_first_of(L"\n\t"), std::wstring::npos);
    // The distance from the last closing tag to the end equals the length of that tag, so the
    // block ends with it.
    EXPECT_EQ(block.size() - block.rfind(L"</key:master-order>"), std::wstring(L"</key:master-order>").size());
}

// The pictures are added first but carry higher sequence numbers (5 to 7) than the shapes (1 to
// 3). That keeps the order in which ids are handed out apart from the order in which objects are
// drawn.
TEST(KeynoteWriter, PicturesAndShapesByDrawingOrder) {
    dvtest::ScratchDir dir;
    // Any bytes do: the writer copies the file as it is.
    dvtest::WriteFile(dir / "a.jpg", "\xff\xd8\xff\xd9");
    // The lambdas below capture this pointer by reference, so they may be called only until the
    // page is moved into the list.
    auto page = EmptyPage(400, 400);
    auto addImage = [&](int seq, const std::string& file) {
        auto* image = new CImage();
        image->m_layout = CLayout(10, 10, 80, 50);
        image->m_nPixelWidth = 160;
        image->m_nPixelHeight = 100;
        image->m_iSeqNum = seq;
        image->m_strFilePath = file;
        page->m_lstImages.push_back(image);
    };
    auto addShape = [&](int seq) {
        auto* graphic = new CGraphicsLine();
        auto* segment = new CLineObject();
        segment->m_ptStart = {100, 100};
        segment->m_ptEnd = {150, 100};
        segment->m_strokeColor = CColor(0, 0, 0, 255);
        segment->m_fWidth = 1;
        graphic->m_vecLineObjects.push_back(segment);
        // The line runs from x = 100 to 150 at y = 100 and is 1 thick, so its box is 50 wide and
        // reaches from 99.5 to 100.5.
        graphic->m_layout = CLayout(100, 99.5f, 50, 1);
        graphic->m_bFill = false;
        graphic->m_iSeqNum = seq;
        page->m_vecGraphicsLines.push_back(graphic);
    };
    addImage(5, (dir / "a.jpg").string());
    // This file does not exist. The job must go on without the picture and without spending a
    // number on it, so the next picture becomes picture-1 and not picture-2.
    addImage(6, (dir / "missing.jpg").string());
    addImage(7, (dir / "a.jpg").string());
    addShape(1);
    addShape(2);
    addShape(3);
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(std::move(page));
    auto next = EmptyPage(400, 400);
    auto* graphic = new CGraphicsLine();
    auto* segment = new CLineObject();
    segment->m_strokeColor = CColor(0, 0, 0, 255);
    graphic->m_vecLineObjects.push_back(segment);
    next->m_vecGraphicsLines.push_back(graphic);
    pages.push_back(std::move(next));
    CKeynoteWriter writer;
    const fs::path key = dir / "pictures.key";
    ASSERT_TRUE(Write(writer, key, std::move(pages))) << writer.error();
    // The same source file is used twice and stored twice, each time under its own number, and the
    // extension .jpg becomes .jpeg.
    EXPECT_EQ(Listing(key), "index.apxl\npicture-0.jpeg\npicture-1.jpeg\n");
    const std::wstring index = FromUtf8(Unzipped(key, "index.apxl"));
    // Pictures take their numbers first (21, 22), the shapes after them.
    EXPECT_NE(index.find(L"<sf:media sfa:ID=\"sf:media-0\"><sf:geometry sfa:ID=\"sf:geometry-21\">"), std::wstring::npos);
    EXPECT_NE(index.find(L"<sf:media sfa:ID=\"sf:media-1\"><sf:geometry sfa:ID=\"sf:geometry-22\">"), std::wstring::npos);
    EXPECT_NE(index.find(L"sf:path=\"picture-1.jpeg\""), std::wstring::npos);
    EXPECT_EQ(index.find(L"picture-2.jpeg"), std::wstring::npos);
    // But they stand in drawing order: three shapes, then two pictures.
    size_t shape = index.find(L"sfa:ID=\"sf:shape-2\""), media = index.find(L"sfa:ID=\"sf:media-0\"");
    // A shape that is not found gives npos, the largest value, and fails here; the media id was
    // already checked above.
    EXPECT_LT(shape, media);
    EXPECT_NE(index.find(L"sfa:ID=\"shape-style-2\""), std::wstring::npos);
    // Stroke numbers start at 225 on a slide, so three shapes take 225, 226 and 227. The pattern
    // shares the number of its stroke.
    EXPECT_NE(index.find(L"sfa:ID=\"sf:strok-227\""), std::wstring::npos);
    EXPECT_NE(index.find(L"sfa:ID=\"sf:pattern-227\""), std::wstring::npos);
    // The next slide starts its stroke numbers again.
    size_t second = index.find(L"sfa:ID=\"BGSlide-1\"");
    // Searching from the second slide's id keeps the first slide's 225 from satisfying this. The
    // slide has one shape, so 226 must not appear after it.
    EXPECT_NE(index.find(L"sfa:ID=\"sf:strok-225\"", second), std::wstring::npos);
    EXPECT_EQ(index.find(L"sfa:ID=\"sf:strok-226\"", second), std::wstring::npos);
    // Two pictures were written, yet the image style with number 1 must not exist.
    EXPECT_NE(index.find(L"sfa:ID=\"SFDGraphicStyle-0-image\""), std::wstring::npos);
    EXPECT_EQ(index.find(L"SFDGraphicStyle-1-image"), std::wstring::npos);
    EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 " + Checker() + " '" + key.string() + "'"), 0);
}

TEST(KeynoteWriter, TablesOfThePageListComeBeforeItsTextBoxes) {
    // The list holds a turned line, then a table: the table reaches the
    // slide while the list is walked, the text boxes after it, so the table
    // lies below them.
    dvtest::ScratchDir dir;
    auto page = EmptyPage(612, 792);
    auto* line = new nsPDFData::CTextBox();
    line->m_layout = CLayout(20, 100, 12, 200);
    line->m_iAngle = 90;
    line->m_pText = Line({Word(L"turned", 20)}, line->m_layout);
    page->m_vecTextBoxes.push_back(line);
    auto* table = new nsPDFData::CTextBox();
    table->m_pText = Table({400, 420}, {100, 200}, {Cell(1, 1, 1, 1)});
    // The box takes over the layout of the table it holds, so the two agree.
    table->m_layout = table->m_pText->m_layout;
    page->m_vecTextBoxes.push_back(table);
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(std::move(page));
    CKeynoteWriter writer;
    const fs::path key = dir / "list.key";
    ASSERT_TRUE(Write(writer, key, std::move(pages))) << writer.error();
    const std::wstring index = FromUtf8(Unzipped(key, "index.apxl"));
    const size_t tabular = index.find(L"<sf:tabular-info sfa:ID=\"sf:tabular-info-0\">");
    // The span text begins with a space, which is part of what is searched for.
    const size_t box = index.find(L"> turned</sf:span>");
    ASSERT_NE(tabular, std::wstring::npos);
    ASSERT_NE(box, std::wstring::npos);
    // rfind walks back from the text to the nearest shape opening before it, and the table must
    // start earlier than that. The asserts above rule out npos for both starting points.
    EXPECT_LT(tabular, index.rfind(L"<sf:shape ", box));
}

// --- Through the job runner ----------------------------------------------------

namespace {

// Stands in for a PDF reader: the settings are ignored and each read yields a fresh blank page, so
// a job can run without a source document.
class BlankPages : public dvjobs::IPageExtractor {
public:
    void SetDataPath(const std::wstring&) override {}
    void SetGetStringWidthFunc(GetStringWidthFunc) override {}
    void SetGetFontCanTakeString(GetFontCanTakeStringFunc) override {}
    void setType(int, int) override {}
    void setUseOCR(bool) override {}
    void setOCRLanguage(const std::string&) override {}
    void setImageDPI(int) override {}
    void setNeedImage(bool) override {}
    void setTableToImage(bool) override {}
    void setCanReleasePage(bool) override {}
    void setCustomizedTable(bool) override {}
    void setPageImageRotation(int) override {}
    void SetTempFilePath(const std::wstring&) override {}
    void setEpubImageDir(const std::string&) override {}
    // Reports two pages whatever the path, which matches the pages 1 and 2 that RunJob asks for.
    long Open(const std::wstring&, const std::string&, const std::string&) override { return 2; }
    void ClearGrids() override {}
    void AddGrid(nsPDFData::CGrid*) override {}
    // The caller gets a plain pointer while m_page keeps ownership, so the page is valid until the
    // next Read() or Close().
    nsPDFData::CTextPage* Read(int, bool, bool, bool) override {
        m_page = EmptyPage(612, 792);
        return m_page.get();
    }
    void Close() override { m_page.reset(); }

private:
    std::unique_ptr<CTextPage> m_page;
};

// Hands out the same Keynote writer whatever the target says, and keeps ownership of it. The table
// must therefore outlive any use of the pointer.
class KeynoteOnly : public dvjobs::IWriterTable {
public:
    dvjobs::IJobWriter* writerFor(const ConvertTargetObj&, std::string&) override { return m_writer.get(); }

private:
    std::unique_ptr<dvjobs::IJobWriter> m_writer = MakeKeynoteJobWriter();
};

// Carries the job's outcome to the waiting test. Results are stored under the lock, so one that
// arrives before wait() is called is not lost.
class Results : public dvjobs::IConvertListener {
public:
    void notifyConvertState(const dvjobs::ConvertState& state) override {
        // States of type 3 are not stored, so they cannot end the wait.
        if (state.type == 3) return;
        std::lock_guard<std::mutex> hold(m_lock);
        m_results.push_back(state.type);
        m_done.notify_all();
    }
    int wait() {
        std::unique_lock<std::mutex> hold(m_lock);
        // The predicate is checked before sleeping and after each wake-up, so an early result or a
        // spurious wake-up does no harm. After 60 seconds without a result the caller gets -1,
        // which matches neither outcome the tests expect.
        m_done.wait_for(hold, std::chrono::seconds(60), [&] { return !m_results.empty(); });
        return m_results.empty() ? -1 : m_results.front();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    std::vector<int> m_results;
};

// Pushes one two-page job through the module and returns the first state it reports apart from
// type 3: 0 for a written package, 1 for a failed one.
int RunJob(const fs::path& dest) {
    // Declared before the module, so it is destroyed after it; the module is given a plain pointer
    // to this listener.
    Results results;
    ConvertModule module(std::make_unique<BlankPages>(), std::make_unique<KeynoteOnly>(), nullptr);
    module.initModule(L"/res", nullptr, &results);
    ConvertTargetObj job;
    job.m_srcFile = L"/in/blank.pdf";
    job.m_destFile = Wide(dest);
    job.m_destDir = Wide(dest.parent_path());
    job.m_vecPages = {1, 2};
    job.m_destType = 13;
    job.m_fileIndex = 1;
    module.pushTargets({job});
    int result = results.wait();
    module.shutdown();
    return result;
}

}  // namespace

TEST(KeynoteJob, RunnerWritesThePackage) {
    dvtest::ScratchDir dir;
    EXPECT_EQ(RunJob(dir / "job.key"), 0);
    EXPECT_EQ(Listing(dir / "job.key"), "index.apxl\n");
}

// Same obstacle as in the direct writer test, but here the failure has to travel through the job
// runner and arrive as state 1.
TEST(KeynoteJob, AFailedZipFailsTheJob) {
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "plain", "x");
    EXPECT_EQ(RunJob(dir / "plain" / "job.key"), 1);
    size_t entries = 0;
    for (auto& entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST(KeynoteWriter, InvalidCodePointsBecomeReplacementCharacters) {
    dvtest::ScratchDir dir;
    auto page = EmptyPage(300, 300);
    CTextWord* word = Word(L"ab", 10);
    // 0xD800 is half of a surrogate pair. On its own it is no valid character and has no UTF-8
    // form, so it cannot be written as it stands.
    word->m_strText = std::wstring(L"a") + wchar_t(0xD800) + L"b";
    // The word is nested as the page model has it: word in line, line in block, block in flow.
    CTextLine* block = Container(CTextBase::emBlock, {Line({word}, CLayout(10, 10, 20, 10))}, CLayout(10, 10, 20, 10));
    page->m_lstTextFlows.push_back(Container(CTextBase::emFlow, {block}, CLayout(10, 10, 20, 10)));
    std::vector<std::unique_ptr<CTextPage>> pages;
    pages.push_back(std::move(page));
    CKeynoteWriter writer;
    const fs::path key = dir / "odd.key";
    ASSERT_TRUE(Write(writer, key, std::move(pages))) << writer.error();
    const std::string index = Unzipped(key, "index.apxl");
    // EF BF BD is U+FFFD in UTF-8. The literal is split before "b" because b is a hex digit and
    // would otherwise be read as part of the last escape.
    EXPECT_NE(index.find(" a\xEF\xBF\xBD" "b</sf:span>"), std::string::npos);
    EXPECT_NE(index.find("<sf:text sfa:ID=\"sf:text-21\""), std::string::npos);
}
