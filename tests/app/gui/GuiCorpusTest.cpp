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

TEST(Corpus, EveryFileListsAndShowsItsFirstPage) {
    const char* dir = std::getenv("DV_GUI_CORPUS");
    if (!dir || !*dir) GTEST_SKIP() << "DV_GUI_CORPUS not set";
    QStringList paths;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") paths << Q(entry.path());
    paths.sort();
    ASSERT_FALSE(paths.isEmpty());
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    w->addFiles(paths, -1);
    EXPECT_EQ(OpenSheet(w), nullptr) << "an alert was shown";
    ASSERT_EQ(w->filesArray()->rowCount(), paths.size());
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
