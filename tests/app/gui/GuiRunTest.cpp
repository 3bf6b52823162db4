// Converting from the window: the jobs a run builds, its rows, progress and
// links, cancelling, skipping and refusing, the no-text alert, and the same
// output as the command line.
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

#include "Common/BaseData/PDFPageData.h"
#include "GuiTestSupport.h"
#include "app/gui/ConvertRunner.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/SkinnedControls.h"
#include "app/gui/UserDefaults.h"
#include "jobs/OutputNaming.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// How long a check waits for the real runner (the jobs take about a second).
constexpr int kRunWaitMs = 60000;

// Records the pushed jobs; posts only the notices a check asks for.
class FakeRunner : public IConvertRunner {
public:
    void initModule(const std::wstring&, dvjobs::IConvertDelegate* delegate,
                    dvjobs::IConvertListener* listener) override {
        m_delegate = delegate;
        m_listener = listener;
    }
    void pushTargets(const std::vector<ConvertTargetObj>& targets) override {
        for (const auto& job : targets) pushed.push_back(job);
    }
    // Like the real runner with nothing to cancel: one cancelled notice at once.
    void cancelConvert() override {
        ++cancels;
        post(2, 0);
    }
    std::vector<std::wstring> noTextFiles() override { return noText; }
    void clearNoTextFiles() override { noText.clear(); }
    void shutdown() override {}

    void post(int type, unsigned index, float value = 0.0f) {
        dvjobs::ConvertState state;
        state.type = type;
        state.index = index;
        state.value = value;
        m_listener->notifyConvertState(state);
    }
    void post(const dvjobs::ConvertState& state) { m_listener->notifyConvertState(state); }
    dvjobs::IConvertDelegate* delegate() const { return m_delegate; }

    std::vector<ConvertTargetObj> pushed;
    std::vector<std::wstring> noText;
    int cancels = 0;

private:
    dvjobs::IConvertDelegate* m_delegate = nullptr;
    dvjobs::IConvertListener* m_listener = nullptr;
};

fs::path Stage(const FreshUser& user, const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path folder = user.scratch() / "in";
    fs::create_directories(folder);
    for (const auto& [fixture, name] : files)
        fs::copy_file(dvtest::Fixture(fixture), folder / name, fs::copy_options::overwrite_existing);
    return folder;
}

bool Drop(MainWndCtrl* window, const std::vector<fs::path>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& p : paths) urls << QUrl::fromLocalFile(Q(p));
    data.setUrls(urls);
    return window->filesArray()->dropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex());
}

// Chooses the output type in the popup for every file, as a user does with
// the apply-to-all box on.
void ChooseTypeForAll(MainWndCtrl* window, int type) {
    window->btnApplyToAll()->setChecked(true);
    QComboBox* popup = window->btnDestType();
    for (int i = 0; i < popup->count(); ++i)
        if (MainWndCtrl::getFileType(popup->itemText(i)) == type) popup->setCurrentIndex(i);
    emit popup->activated(popup->currentIndex());
    Settle();
}

bool WaitIdle(MainWndCtrl* window) {
    return QTest::qWaitFor([window] { return !window->isConverting(); }, kRunWaitMs);
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::string Utf8Of(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);  // the checks use ASCII paths
    return out;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Every state a row passes through, in order, as the model announces it.
class StateRecorder {
public:
    explicit StateRecorder(MainWndCtrl* window) : m_window(window) {
        QObject::connect(window->filesArray(), &QAbstractItemModel::dataChanged, &m_context, [this] {
            const auto& files = m_window->filesArray()->files();
            for (size_t row = 0; row < files.size(); ++row) {
                auto& seen = states[row];
                if (seen.empty() || seen.back() != files[row]->stateIndex()) seen.push_back(files[row]->stateIndex());
            }
        });
    }
    std::map<size_t, std::vector<int>> states;

private:
    MainWndCtrl* m_window;
    QObject m_context;
};

struct FakeApp {
    FreshUser user;
    FakeRunner runner;
    StartedApp app;
    MainWndCtrl* w = nullptr;
    FakeApp() {
        app.runner = &runner;
        app.start();
        w = app.window;
    }
};

}  // namespace

// ---- the jobs a run builds ------------------------------------------------------------------------

struct JobCase {
    const char* name;
    int type;
    const char* extension;  // empty: a folder destination
    bool folderMade;        // the window makes the folder with its own mode
    bool ocrSent;
};

class RunJobs : public testing::TestWithParam<JobCase> {};

TEST_P(RunJobs, FieldsFollowTheType) {
    const JobCase& c = GetParam();
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/five_pages.pdf", "report.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "report.pdf"}));
    PDFFileInfo* file = fake.w->filesArray()->at(0);
    file->setUseOCR(true);
    file->setOcrLanguage(2);
    file->setShowPageNumber(true);
    file->setImageOption({144, dvjobs::kImagePng, 80});
    file->setWordOption(2);
    NumbersOption numbers;
    numbers.tableOption = 2;
    file->setNumbersOption(numbers);
    EPUBConvertOption epub;
    epub.m_bNeedImage = true;
    file->setEpubOption(epub);
    nsPDFData::ExcelConvertOption excel;
    excel.m_detectMethod = 1;
    file->setExcelOption(excel);
    file->setPagesUseTextbox(true);
    ChooseTypeForAll(fake.w, c.type);
    // The first candidate is taken, so the job must name the next one.
    const fs::path out = fake.user.outputFolder();
    const std::string ext = c.extension;
    if (ext.empty()) fs::create_directories(out / "report");
    else dvtest::WriteFile(out / ("report" + ext), "taken");

    fake.w->clickConvert();
    Settle();
    ASSERT_EQ(fake.runner.pushed.size(), 1u);
    const ConvertTargetObj& job = fake.runner.pushed[0];
    const fs::path expected = out / ("report(1)" + ext);
    EXPECT_EQ(Utf8Of(job.m_destFile), expected.string());
    EXPECT_EQ(Utf8Of(job.m_destDir), out.string());
    EXPECT_EQ(job.m_destType, c.type);
    // The name is taken as the job is made, so that no other run chooses it
    // meanwhile: the empty folder of a folder output, an empty file otherwise.
    ASSERT_TRUE(fs::exists(expected));
    EXPECT_EQ(fs::is_directory(expected), ext.empty());
    if (!ext.empty()) {
        EXPECT_EQ(fs::file_size(expected), 0u);
    }
    if (c.folderMade) {
        const mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(ModeOf(expected), 0755u & ~mask);
    }
    EXPECT_EQ(Utf8Of(job.m_title), c.type == dvjobs::kTypeEpub ? "report(1)" : "");
    EXPECT_EQ(job.m_bUseOCR, c.ocrSent);
    EXPECT_EQ(job.m_ocrLanguage, c.ocrSent ? file->ocrLanguageString() : "");
    EXPECT_EQ(job.m_bShowPageNumber, c.type == dvjobs::kTypeTxt);
    EXPECT_EQ(job.m_imageOption.m_dpi, c.type == dvjobs::kTypeImage ? 144 : -1);
    const bool word = c.type == dvjobs::kTypeDocx || c.type == dvjobs::kTypeRtf || c.type == dvjobs::kTypeDoc;
    EXPECT_EQ(job.m_wordOption, word ? 2 : 1);
    EXPECT_EQ(job.m_numbersOption.tableOption, c.type == dvjobs::kTypeNumbers ? 2 : 0);
    EXPECT_EQ(job.m_epubOption.m_bNeedImage, c.type == dvjobs::kTypeEpub);
    const bool sheet = c.type == dvjobs::kTypeXlsx || c.type == dvjobs::kTypeCsv;
    EXPECT_EQ(job.m_excelOption.m_detectMethod, sheet ? 1 : nsPDFData::ExcelConvertOption{}.m_detectMethod);
    EXPECT_EQ(job.m_bPagesUseTextbox, c.type == dvjobs::kTypePages);
    EXPECT_EQ(job.m_fileIndex, file->index());
    EXPECT_EQ(job.m_vecPages, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(file->stateIndex(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Types, RunJobs,
    testing::Values(JobCase{"docx", dvjobs::kTypeDocx, ".docx", false, true},
                    JobCase{"pptx", dvjobs::kTypePptx, ".pptx", false, true},
                    JobCase{"xlsx", dvjobs::kTypeXlsx, ".xlsx", false, true},
                    JobCase{"csv", dvjobs::kTypeCsv, "", false, true},
                    JobCase{"txt", dvjobs::kTypeTxt, ".txt", false, true},
                    JobCase{"epub", dvjobs::kTypeEpub, ".epub", false, true},
                    JobCase{"image", dvjobs::kTypeImage, "", true, false},
                    JobCase{"rtf", dvjobs::kTypeRtf, ".rtf", false, true},
                    JobCase{"doc", dvjobs::kTypeDoc, ".doc", false, true},
                    JobCase{"pages", dvjobs::kTypePages, ".pages", false, false},
                    JobCase{"numbers", dvjobs::kTypeNumbers, ".numbers", false, false},
                    JobCase{"keynote", dvjobs::kTypeKeynote, ".key", false, false}),
    [](const testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

TEST(RunJobsAreas, PageRangeAndTheJobsOwnAreas) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/five_pages.pdf", "report.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "report.pdf"}));
    PDFFileInfo* file = fake.w->filesArray()->at(0);
    file->setConvertPages(QStringLiteral("1-3,5"));
    dvareas::CAreaStore& store = file->areas();
    ASSERT_GE(store.pageCount(), 2);
    nsPDFData::CGrid* grid = dvareas::CAreaStore::allocGrid();
    grid->m_pageNum = 2;
    ASSERT_TRUE(store.addGrid(grid));
    store.setPageImageRotation(2, 90);
    store.setAutoDetectTable(2, false);

    fake.w->clickConvert();
    Settle();
    ASSERT_EQ(fake.runner.pushed.size(), 1u);
    EXPECT_EQ(fake.runner.pushed[0].m_vecPages, (std::vector<int>{1, 2, 3, 5}));
    // The user clears the areas right after the push; the job keeps its copy.
    store.clearGrid(2);
    store.setPageImageRotation(2, 0);
    dvjobs::IConvertDelegate* lookups = fake.runner.delegate();
    EXPECT_EQ(lookups->getGrids(0, 2).size(), 1u);
    EXPECT_EQ(lookups->getGrids(-1, 2).size(), 1u);  // the current job's file
    EXPECT_TRUE(lookups->getGrids(0, 1).empty());
    EXPECT_TRUE(lookups->getGrids(0, 6).empty());
    EXPECT_TRUE(lookups->getGrids(3, 2).empty());  // not the job's file
    EXPECT_EQ(lookups->getPageImageRotation(2, 0), 90);
    EXPECT_FALSE(lookups->autoDetectTable(0, 2));
    EXPECT_TRUE(lookups->autoDetectTable(0, 1));
}

// ---- during a run ------------------------------------------------------------------------------------

TEST(RunControls, OffDuringARunAndBackAfterwards) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/three_pages.pdf", "a.pdf"}, {"gui/one_page.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "a.pdf", in / "b.pdf"}));
    MainWndCtrl* w = fake.w;
    const std::vector<QWidget*> off{w->tableView(), w->btnAdd(), w->btnRemove(), w->btnClear(), w->btnDestType(),
                                    w->btnApplyToAll(), w->btnBrowse(), w->radioAllPages(), w->radioPartPages(),
                                    w->tfConvertPages(), w->btnOutputFolder()};
    w->clickConvert();
    Settle();
    ASSERT_TRUE(w->isConverting());
    for (QWidget* control : off) EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(w->btnConvert()->isHidden());
    EXPECT_FALSE(w->btnCancel()->isHidden());
    EXPECT_EQ(w->labelConvert()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(w->pdfView()->showGridWithoutModify());
    EXPECT_FALSE(w->btnOption()->isEnabled());
    EXPECT_FALSE(w->progressBar()->isHidden());

    fake.runner.post(3, 1, 0.5f);
    Settle();
    EXPECT_EQ(w->progressBar()->value(), 50);
    fake.runner.post(0, 1);
    Settle();
    ASSERT_EQ(fake.runner.pushed.size(), 2u);
    fake.runner.post(0, 2);
    Settle();
    EXPECT_FALSE(w->isConverting());
    for (QWidget* control : off) EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_FALSE(w->btnConvert()->isHidden());
    EXPECT_TRUE(w->btnCancel()->isHidden());
    EXPECT_EQ(w->labelConvert()->text(), QStringLiteral("Convert"));
    EXPECT_FALSE(w->pdfView()->showGridWithoutModify());
    EXPECT_TRUE(w->progressBar()->isHidden());
}

TEST(RunCancel, AfterAPostedResultEndsTheRunAndPushesNothing) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/three_pages.pdf", "a.pdf"}, {"gui/one_page.pdf", "b.pdf"},
                                          {"gui/one_page.pdf", "c.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "a.pdf", in / "b.pdf", in / "c.pdf"}));
    MainWndCtrl* w = fake.w;
    w->clickConvert();
    Settle();
    fake.runner.post(0, 1);
    Settle();
    ASSERT_EQ(fake.runner.pushed.size(), 2u);
    // The worker has posted b's result; the window has not handled it yet.
    fake.runner.post(0, 2);
    w->clickConvert();
    EXPECT_FALSE(w->btnCancel()->isEnabled());
    Settle();
    EXPECT_FALSE(w->isConverting());
    EXPECT_EQ(fake.runner.pushed.size(), 2u);
    EXPECT_EQ(fake.runner.cancels, 1);
    const auto& files = w->filesArray()->files();
    EXPECT_EQ(files[0]->stateIndex(), 6);
    EXPECT_EQ(files[1]->stateIndex(), 6);
    EXPECT_EQ(files[2]->stateIndex(), 1);
    EXPECT_EQ(files[2]->state().text, QStringLiteral("docx"));
    // A late failure notice of an earlier file changes nothing.
    fake.runner.post(1, 1);
    fake.runner.post(0, 3);
    Settle();
    EXPECT_EQ(fake.runner.pushed.size(), 2u);
    EXPECT_EQ(files[0]->stateIndex(), 6);
    EXPECT_EQ(files[2]->stateIndex(), 1);
    EXPECT_TRUE(w->btnCancel()->isEnabled());
}

TEST(RunNotices, StaleNoticesAreIgnored) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/three_pages.pdf", "a.pdf"}, {"gui/one_page.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "a.pdf", in / "b.pdf"}));
    MainWndCtrl* w = fake.w;
    w->clickConvert();
    Settle();
    fake.runner.post(1, 1);
    Settle();
    ASSERT_EQ(fake.runner.pushed.size(), 2u);
    EXPECT_EQ(w->filesArray()->at(0)->stateIndex(), 7);
    EXPECT_EQ(w->filesArray()->at(0)->state().text, QStringLiteral("Failed"));
    // A second failure of the first file must not move the run past b.
    fake.runner.post(1, 1);
    fake.runner.post(0, 1);
    Settle();
    EXPECT_EQ(fake.runner.pushed.size(), 2u);
    EXPECT_EQ(w->filesArray()->at(1)->stateIndex(), 5);
    EXPECT_TRUE(w->isConverting());
}

TEST(RunRefusing, UnwritableFolderShowsTheNoticeThenTheChooser) {
    FreshUser user;
    FakeRunner runner;
    StartedApp app;
    app.runner = &runner;
    app.start([](const QString&) { return false; });
    const fs::path in = Stage(user, {{"gui/one_page.pdf", "a.pdf"}});
    ASSERT_TRUE(Drop(app.window, {in / "a.pdf"}));
    app.window->clickConvert();
    QMessageBox* alert = OpenAlert(app.window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), Localized("csNotice"));
    EXPECT_EQ(alert->informativeText(), Localized("tipInvalidPath"));
    PressAlertButton(alert, QStringLiteral("OK"));
    EXPECT_NE(qobject_cast<QFileDialog*>(OpenSheet(app.window)), nullptr);
    EXPECT_TRUE(runner.pushed.empty());
    EXPECT_FALSE(app.window->isConverting());
}

TEST(RunSkipping, LockedFilesAreSkipped) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/one_page.pdf", "a.pdf"}, {"gui/protected.pdf", "locked.pdf"},
                                          {"gui/one_page.pdf", "c.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "a.pdf", in / "locked.pdf", in / "c.pdf"}));
    MainWndCtrl* w = fake.w;
    ASSERT_TRUE(w->filesArray()->at(1)->isLocked());
    w->clickConvert();
    Settle();
    fake.runner.post(0, 1);
    Settle();
    ASSERT_EQ(fake.runner.pushed.size(), 2u);
    EXPECT_EQ(Utf8Of(fake.runner.pushed[1].m_srcFile), (in / "c.pdf").string());
    EXPECT_EQ(w->filesArray()->at(1)->state().text, QStringLiteral("Skipped"));
    fake.runner.post(0, 3);
    Settle();
    EXPECT_FALSE(w->isConverting());
}

TEST(RunSkipping, AllLockedEndsAtOnce) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/protected.pdf", "a.pdf"}, {"gui/protected.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "a.pdf", in / "b.pdf"}));
    fake.w->clickConvert();
    Settle();
    EXPECT_TRUE(fake.runner.pushed.empty());
    EXPECT_FALSE(fake.w->isConverting());
    EXPECT_FALSE(fake.w->btnConvert()->isHidden());
    EXPECT_EQ(fake.w->filesArray()->at(0)->stateIndex(), 3);
    EXPECT_EQ(fake.w->filesArray()->at(1)->stateIndex(), 3);
}

TEST(RunOutputFolder, FirstItemPutsOutputsBesideEachSource) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/one_page.pdf", "a.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "a.pdf"}));
    fake.w->btnOutputFolder()->setCurrentIndex(0);
    emit fake.w->btnOutputFolder()->activated(0);
    fake.w->clickConvert();
    Settle();
    ASSERT_EQ(fake.runner.pushed.size(), 1u);
    EXPECT_EQ(Utf8Of(fake.runner.pushed[0].m_destFile), (in / "a.docx").string());
}

// ---- with the real runner --------------------------------------------------------------------------

TEST(RunReal, TwoFilesToDocxNextToATakenName) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"gui/three_pages.pdf", "report.pdf"}, {"gui/one_page.pdf", "other.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "report.pdf", in / "other.pdf"}));
    const fs::path out = user.outputFolder();
    dvtest::WriteFile(out / "report.docx", "taken");
    StateRecorder recorder(w);
    int highest = 0;
    QObject::connect(w->progressBar(), &QProgressBar::valueChanged, w, [&highest](int v) { highest = std::max(highest, v); });

    w->clickConvert();
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_EQ(highest, 100);
    for (size_t row = 0; row < 2; ++row) EXPECT_EQ(recorder.states[row], (std::vector<int>{2, 5, 6})) << row;
    ASSERT_TRUE(fs::exists(out / "report(1).docx"));
    ASSERT_TRUE(fs::exists(out / "other.docx"));
    const QModelIndex state = w->filesArray()->index(0, 3);
    EXPECT_TRUE(state.data(Qt::FontRole).value<QFont>().underline());
    EXPECT_EQ(state.data(Qt::ForegroundRole).value<QBrush>().color(), QGuiApplication::palette().color(QPalette::Link));
    EXPECT_EQ(state.data().toString(), w->filesArray()->at(0)->state().text);
    EXPECT_TRUE(state.data().toString().startsWith(QStringLiteral("report(1)")));

    // Pointing hand over the state column only; a click there opens the output.
    QTableView* list = w->tableView();
    w->mouseOnItem(0, 3);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
    w->mouseOnItem(0, 2);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
    const size_t before = app.opener.opened.size();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->columnViewportPosition(3) + 5, list->rowViewportPosition(0) + 5));
    ASSERT_EQ(app.opener.opened.size(), before + 1);
    EXPECT_EQ(app.opener.opened.back(), QUrl::fromLocalFile(Q(out / "report(1).docx")));

    w->clickConvert();
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_TRUE(fs::exists(out / "report(2).docx"));
    EXPECT_TRUE(fs::exists(out / "other(1).docx"));
    for (const char* name : {"report(1).docx", "report(2).docx", "other.docx"})
        EXPECT_EQ(Shell("/usr/bin/python3 -c 'import docx,sys; docx.Document(sys.argv[1])' " + Quoted(out / name)), 0) << name;
}

// A file that was sound when it was added and is damaged by the time it is
// converted fails in its row, and the run leaves nothing in the output
// folder: not the name reserved for it when the job was made (an empty file,
// or an empty folder for CSV and page images), and no work file.
TEST(RunReal, AFileDamagedAfterItWasAddedFailsAndLeavesNothing) {
    for (int type : {int(dvjobs::kTypeDocx), int(dvjobs::kTypeCsv), int(dvjobs::kTypeImage)}) {
        SCOPED_TRACE(dvjobs::getOutputFormat(type));
        FreshUser user;
        StartedApp app;
        app.start();
        MainWndCtrl* w = app.window;
        const fs::path in = Stage(user, {{"gui/one_page.pdf", "report.pdf"}});
        ASSERT_TRUE(Drop(w, {in / "report.pdf"}));
        dvtest::WriteFile(in / "report.pdf", "this is no longer a PDF file");
        ChooseTypeForAll(w, type);
        StateRecorder recorder(w);
        w->clickConvert();
        ASSERT_TRUE(WaitIdle(w));
        ASSERT_FALSE(recorder.states[0].empty());
        EXPECT_EQ(recorder.states[0].back(), 7);  // failed
        EXPECT_EQ(w->filesArray()->at(0)->stateIndex(), 7);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(user.outputFolder()))
            left.push_back(entry.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

TEST(RunReal, SameTextAndImagesAsTheCommandLine) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"gui/three_pages.pdf", "report.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "report.pdf"}));
    const fs::path out = user.outputFolder();
    const fs::path cli = user.scratch() / "cli";
    fs::create_directories(cli);
    // The command line is built beside this test program.
    const std::string docuvane = Quoted(fs::read_symlink("/proc/self/exe").parent_path() / "docuvane");

    ChooseTypeForAll(w, dvjobs::kTypeTxt);
    w->clickConvert();
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_EQ(Shell(docuvane + " convert --quiet --to txt --out " + Quoted(cli) + " " + Quoted(in / "report.pdf")), 0);
    EXPECT_EQ(dvtest::ReadFile(out / "report.txt"), dvtest::ReadFile(cli / "report.txt"));

    ChooseTypeForAll(w, dvjobs::kTypeImage);
    w->filesArray()->at(0)->setImageOption({144, dvjobs::kImagePng, 100});
    w->clickConvert();
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_EQ(Shell(docuvane + " convert --quiet --to png --dpi 144 --out " + Quoted(cli) + " " +
                  Quoted(in / "report.pdf")),
              0);
    for (int page = 1; page <= 3; ++page) {
        const QString name = QStringLiteral("/report/%1.png").arg(page);
        const QImage ours(Q(out) + name), theirs(Q(cli) + name);
        ASSERT_FALSE(ours.isNull()) << page;
        EXPECT_EQ(ours.convertToFormat(QImage::Format_ARGB32), theirs.convertToFormat(QImage::Format_ARGB32)) << page;
    }
}

TEST(RunReal, CancelKeepsTheWindowRespondingAndLeavesNothing) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"gui/twenty_pages.pdf", "long.pdf"}, {"gui/one_page.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "long.pdf", in / "b.pdf"}));
    const fs::path out = user.outputFolder();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    w->clickConvert();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->progressBar()->value() > 0; }, kRunWaitMs));
    w->clickConvert();
    const int atCancel = ticks;
    EXPECT_TRUE(w->isConverting());  // the run ends at the job's notice, not in the click
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_GT(ticks, atCancel);
    timer.stop();
    for (const auto& entry : fs::directory_iterator(out)) ADD_FAILURE() << "left behind: " << entry.path();
    for (const auto& file : w->filesArray()->files()) {
        EXPECT_EQ(file->stateIndex(), 1);
        EXPECT_EQ(file->state().text, QStringLiteral("docx"));
    }
    EXPECT_FALSE(w->btnConvert()->isHidden());
    EXPECT_TRUE(w->btnCancel()->isHidden());
}

TEST(RunReal, ScannedFileWithoutOcrEndsInTheNoTextAlert) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"ocr/scan_eng.pdf", "scan.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "scan.pdf"}));
    w->clickConvert();
    ASSERT_TRUE(WaitIdle(w));
    QMessageBox* alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), Localized("tipConvertFinished"));
    EXPECT_EQ(alert->informativeText(),
              Localized("tipScannedDocument") + Localized("tipEnableOCR") + QStringLiteral("\r\n    scan.pdf"));
    const size_t before = app.opener.opened.size();
    PressAlertButton(alert, Localized("Learn More"));
    ASSERT_EQ(app.opener.opened.size(), before + 1);
    EXPECT_EQ(app.opener.opened.back(), QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath()));

    // A second run, answered with OK, opens nothing; a stored address is used.
    app.delegate->defaults().setString(defaults_keys::kScannedPdfHelpURL, QStringLiteral("https://example.org/scan"));
    w->clickConvert();
    ASSERT_TRUE(WaitIdle(w));
    alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    PressAlertButton(alert, Localized("OK"));
    EXPECT_EQ(app.opener.opened.size(), before + 1);
}

// A file recognition found no text in is named when the run ends, in every
// type and whether or not its type writes a file, as the command line names
// it; it is not advised to be recognised. A recognised file with text is not
// named.
TEST(RunReal, RecognisedFileWithoutTextIsNamedWithoutTheAdviceToRecognise) {
    struct Case {
        int type;
        std::vector<std::string> written;  // what the output folder holds after the run
    };
    const Case cases[] = {{dvjobs::kTypeDocx, {"blank.docx", "text.docx"}}, {dvjobs::kTypeTxt, {"text.txt"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FreshUser user;
        StartedApp app;
        app.start();
        MainWndCtrl* w = app.window;
        const fs::path in = Stage(user, {{"gui/blank_page.pdf", "blank.pdf"}, {"gui/one_page.pdf", "text.pdf"}});
        ASSERT_TRUE(Drop(w, {in / "blank.pdf", in / "text.pdf"}));
        ChooseTypeForAll(w, c.type);
        for (const auto& file : w->filesArray()->files()) {
            file->setUseOCR(true);
            file->setOcrLanguage(1);  // eng
        }
        w->clickConvert();
        ASSERT_TRUE(WaitIdle(w));
        for (const auto& file : w->filesArray()->files()) EXPECT_EQ(file->stateIndex(), 6);  // converted
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(user.outputFolder()))
            written.push_back(entry.path().filename().string());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written);
        QMessageBox* alert = OpenAlert(w);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), Localized("tipConvertFinished"));
        EXPECT_EQ(alert->informativeText(), Localized("tipRecognisedNoText") + QStringLiteral("\r\n    blank.pdf"));
        // The help behind "Learn More" is about recognising scanned files.
        QStringList buttons;
        for (QAbstractButton* button : alert->buttons()) buttons << button->text();
        EXPECT_EQ(buttons, QStringList{Localized("OK")});
        const size_t opened = app.opener.opened.size();
        PressAlertButton(alert, Localized("OK"));
        EXPECT_EQ(app.opener.opened.size(), opened);
    }
}

// Files read without recognition and files recognition found no text in,
// in one run: each kind under its own words, only the first with the advice.
TEST(RunNoText, BothKindsOfFilesWithoutTextAreNamedApart) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/one_page.pdf", "scan.pdf"}, {"gui/one_page.pdf", "blank.pdf"},
                                          {"gui/one_page.pdf", "text.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "scan.pdf", in / "blank.pdf", in / "text.pdf"}));
    fake.w->clickConvert();
    Settle();
    fake.runner.noText = {(in / "scan.pdf").wstring()};
    for (unsigned index = 1; index <= 3; ++index) {
        ASSERT_EQ(fake.runner.pushed.size(), index);
        dvjobs::ConvertState done;
        done.type = 0;
        done.index = fake.runner.pushed.back().m_fileIndex;
        done.recognisedNoText = index == 2;
        fake.runner.post(done);
        Settle();
    }
    ASSERT_FALSE(fake.w->isConverting());
    QMessageBox* alert = OpenAlert(fake.w);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), Localized("tipScannedDocument") + Localized("tipEnableOCR") +
                                            QStringLiteral("\r\n    scan.pdf\r\n") + Localized("tipRecognisedNoText") +
                                            QStringLiteral("\r\n    blank.pdf"));
    QStringList buttons;
    for (QAbstractButton* button : alert->buttons()) buttons << button->text();
    EXPECT_TRUE(buttons.contains(Localized("Learn More")));
    PressAlertButton(alert, Localized("OK"));

    // The next run starts with no file named.
    fake.w->clickConvert();
    Settle();
    fake.runner.noText.clear();
    for (unsigned index = 1; index <= 3; ++index) {
        dvjobs::ConvertState done;
        done.type = 0;
        done.index = fake.runner.pushed.back().m_fileIndex;
        fake.runner.post(done);
        Settle();
    }
    EXPECT_EQ(OpenAlert(fake.w), nullptr);
}

TEST(RunQuit, ClosingDuringARunHidesAtOnceAndCancels) {
    FakeApp fake;
    const fs::path in = Stage(fake.user, {{"gui/one_page.pdf", "a.pdf"}, {"gui/one_page.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(fake.w, {in / "a.pdf", in / "b.pdf"}));
    fake.w->show();
    fake.w->clickConvert();
    Settle();
    ASSERT_TRUE(fake.w->isConverting());
    fake.w->close();
    EXPECT_FALSE(fake.w->isVisible());  // no question asked, nothing waited for
    EXPECT_EQ(fake.runner.cancels, 1);
    Settle();
    // The job's end notice ends the run; nothing more is pushed.
    EXPECT_FALSE(fake.w->isConverting());
    EXPECT_EQ(fake.runner.pushed.size(), 1u);
}
