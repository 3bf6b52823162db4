// Every real-world PDF of the corpus added in one go. Run by
// tests/e2e/gui_corpus.sh (it takes a while); skipped when DV_GUI_CORPUS
// does not name the folder.
#include <QCheckBox>
#include <filesystem>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/SkinnedControls.h"

using namespace guitest;
namespace fs = std::filesystem;

// Adds a whole folder of PDFs to the window in one call, then either walks the rows or converts
// them all. The first test selects each row in turn and looks at the page shown. The two
// conversion tests share RunCorpus, which needs a started app, fills the caller's path list and
// returns the output folder, so that a result can be found by its source's stem. The folder has to
// hold health_protected.pdf, the one file expected to be locked, which opens with "userpass".
TEST(Corpus, EveryFileListsAndShowsItsFirstPage) {
    const char* dir = std::getenv("DV_GUI_CORPUS");
    if (!dir || !*dir) GTEST_SKIP() << "DV_GUI_CORPUS not set";
    QStringList paths;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") paths << Q(entry.path());
    // A directory iterator gives its entries in no set order; sorting makes the row numbers
    // repeatable from run to run.
    paths.sort();
    ASSERT_FALSE(paths.isEmpty());
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    w->addFiles(paths, -1);
    EXPECT_EQ(OpenSheet(w), nullptr) << "an alert was shown";
    ASSERT_EQ(w->filesArray()->rowCount(), paths.size());
    // -1 means not found. The ASSERT_GE after the loop ends the test in that case, before the
    // value is used as a row.
    int locked = -1;
    for (int row = 0; row < paths.size(); ++row) {
        PDFFileInfo* file = w->filesArray()->at(row);
        if (file->fileName() == QStringLiteral("health_protected.pdf")) {
            locked = row;
        } else {
            EXPECT_FALSE(file->isLocked()) << file->fileName().toStdString();
        }
    }
    ASSERT_GE(locked, 0);
    EXPECT_TRUE(w->filesArray()->at(locked)->isLocked());
    for (int row = 0; row < paths.size(); ++row) {
        w->selectRow(row);
        Settle();
        PDFFileInfo* file = w->filesArray()->at(row);
        // The password goes in before the page checks below, so the protected file has to meet the
        // same expectations as the rest.
        if (row == locked) {
            EXPECT_TRUE(w->inputPasswordView()->isVisible());
            EXPECT_TRUE(w->tryPassword(QStringLiteral("userpass"), file));
            EXPECT_FALSE(file->isLocked());
        }
        EXPECT_EQ(w->pdfView()->currentPageIndex(), 0) << file->fileName().toStdString();
        if (file->pageCount() > 0) {
            EXPECT_FALSE(w->pdfView()->shownImage().isNull()) << file->fileName().toStdString();
        }
    }
}

namespace {

// Lists the corpus, unlocks its protected file and runs it to one type;
// the folder the outputs went to.
fs::path RunCorpus(StartedApp& app, const FreshUser& user, int type, QStringList& paths) {
    // The callers have already checked that the variable is set; a null pointer must not reach the
    // iterator.
    for (const auto& entry : fs::directory_iterator(std::getenv("DV_GUI_CORPUS")))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") paths << Q(entry.path());
    paths.sort();
    MainWndCtrl* w = app.window;
    w->addFiles(paths, -1);
    for (int row = 0; row < paths.size(); ++row) {
        PDFFileInfo* file = w->filesArray()->at(row);
        if (file->isLocked()) {
            // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
            // function returns a path.
            EXPECT_TRUE(w->tryPassword(QStringLiteral("userpass"), file));
        }
        file->setDestType(type);
    }
    w->clickConvert();
    constexpr int kCorpusRunMs = 280000;
    // qWaitFor keeps handling events while it polls, so the window can go on working; it gives up
    // after 280 seconds and returns false.
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w->isConverting(); }, kCorpusRunMs));
    // In state 6 a row shows its output's name as a link. A skipped file (3 or 4) or a failed one
    // (7) is reported here by its path.
    for (int row = 0; row < paths.size(); ++row)
        EXPECT_EQ(w->filesArray()->at(row)->stateIndex(), 6) << paths[row].toStdString();
    return user.outputFolder();
}

}  // namespace

TEST(Corpus, RunToTextEqualsTheCommandLine) {
    const char* dir = std::getenv("DV_GUI_CORPUS");
    if (!dir || !*dir) GTEST_SKIP() << "DV_GUI_CORPUS not set";
    FreshUser user;
    StartedApp app;
    app.start();
    QStringList paths;
    // Type 5 is "txt" in the model's format table, the same format the command line is asked for
    // below.
    const fs::path out = RunCorpus(app, user, 5, paths);
    const fs::path cli = user.scratch() / "cli";
    fs::create_directories(cli);
    // /proc/self/exe links to the running test binary, so the command-line program is looked for
    // in the same folder.
    const fs::path docuvane = fs::read_symlink("/proc/self/exe").parent_path() / "docuvane";
    for (const QString& path : paths) {
        const fs::path source = path.toStdString();
        std::string command = "'" + docuvane.string() + "' convert --quiet --to txt --out '" + cli.string() + "' ";
        if (source.filename() == "health_protected.pdf") command += "--password userpass ";
        command += "'" + source.string() + "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        const fs::path name = source.stem().string() + ".txt";
        // Both sides must agree on whether there is an output at all. A source that gives no text
        // file from the command line passes if the window made none either; the exit status only
        // goes into the message.
        EXPECT_EQ(fs::exists(out / name), fs::exists(cli / name)) << name << " status " << status;
        if (fs::exists(cli / name)) {
            EXPECT_EQ(dvtest::ReadFile(out / name), dvtest::ReadFile(cli / name)) << name;
        }
    }
}

TEST(Corpus, RunToDocxGivesFilesThatOpen) {
    const char* dir = std::getenv("DV_GUI_CORPUS");
    if (!dir || !*dir) GTEST_SKIP() << "DV_GUI_CORPUS not set";
    FreshUser user;
    StartedApp app;
    app.start();
    QStringList paths;
    const fs::path out = RunCorpus(app, user, 1, paths);
    // The e2e script has LibreOffice open them; python-docx reads each here.
    const char* keep = std::getenv("DV_GUI_CORPUS_DOCX");
    for (const QString& path : paths) {
        const fs::path docx = out / (fs::path(path.toStdString()).stem().string() + ".docx");
        ASSERT_TRUE(fs::exists(docx)) << docx;
        // Document() raises an exception on a file it cannot read, which makes python3 exit with a
        // non-zero status.
        const std::string command = "/usr/bin/python3 -c 'import docx,sys; docx.Document(sys.argv[1])' '" +
                                    docx.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << docx;
        // Without overwrite_existing, copy_file would throw as soon as a second run met the files
        // of the first.
        if (keep && *keep) fs::copy_file(docx, fs::path(keep) / docx.filename(), fs::copy_options::overwrite_existing);
    }
}
