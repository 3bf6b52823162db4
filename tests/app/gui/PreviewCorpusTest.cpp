// Every real-world PDF of a folder shown in the preview with the table areas
// the window detects for it, every page painted at two scales. Run by
// tools/sweep/preview_corpus.sh (under the sanitizer build, where a crash or a read
// past a buffer fails the run); skipped when DV_PREVIEW_CORPUS does not name
// the folder.
#include <QColor>
#include <filesystem>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/areas/AreaStore.h"
#include "app/gui/AreaPainter.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// The scales a user reads a page at: its own size and twice it.
constexpr double kScales[] = {1.0, 2.0};
// The password the protected file of the corpus opens with.
const QString kCorpusPassword = QStringLiteral("userpass");

// A pixel of a table frame over the page: the frame is pure blue, and even
// over black ink its translucent fill keeps blue well above red and green.
bool IsFramePixel(QRgb pixel) { return qBlue(pixel) > 160 && qRed(pixel) < 90 && qGreen(pixel) < 90; }

bool HasFramePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (IsFramePixel(line[x])) return true;
    }
    return false;
}

int TableAreas(const PDFFileInfo& file, int pageNumber) {
    int count = 0;
    for (const auto& area : file.areas().copyForJob(pageNumber))
        if (area->m_gridType == dvareas::kTableArea) ++count;
    return count;
}

}  // namespace

TEST(PreviewCorpus, EveryPagePaintsWithItsDetectedAreasAtEachScale) {
    const char* dir = std::getenv("DV_PREVIEW_CORPUS");
    if (!dir || !*dir) GTEST_SKIP() << "DV_PREVIEW_CORPUS not set";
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
    ASSERT_EQ(w->filesArray()->rowCount(), paths.size());
    CyclePDFView* view = w->pdfView();
    int pagesWithAreas = 0;
    int pagesPainted = 0;
    for (int row = 0; row < paths.size(); ++row) {
        PDFFileInfo* file = w->filesArray()->at(row);
        const std::string name = file->fileName().toStdString();
        SCOPED_TRACE(name);
        w->selectRow(row);
        Settle();
        if (file->isLocked()) {
            ASSERT_TRUE(w->tryPassword(kCorpusPassword, file));
            Settle();
        }
        ASSERT_EQ(view->pageCount(), file->pageCount());
        for (int page = 1; page <= view->pageCount(); ++page) w->clickDetectTableCurrentPage(page);
        for (double scale : kScales) {
            view->setScaleFactor(scale);
            for (int index = 0; index < view->pageCount(); ++index) {
                SCOPED_TRACE("page " + std::to_string(index + 1) + " at scale " + std::to_string(scale));
                int hooked = 0;
                view->setPageHook([&hooked, index](QPainter&, int painted) { hooked += painted == index ? 1 : 0; });
                // The engine's own picture of the page: a null one would be
                // painted as a white sheet and pass unseen.
                view->goToPage(index);
                const QImage rendered = view->shownImage();
                ASSERT_FALSE(rendered.isNull());
                const QImage painted = view->paintedPage(index);
                ASSERT_FALSE(painted.isNull());
                EXPECT_EQ(painted.size(), view->pageRectInView(index).toAlignedRect().size());
                EXPECT_NEAR(rendered.width(), painted.width(), 1);
                EXPECT_NEAR(rendered.height(), painted.height(), 1);
                EXPECT_EQ(hooked, 1);
                const int areas = TableAreas(*file, index + 1);
                if (areas > 0) {
                    EXPECT_TRUE(HasFramePixel(painted)) << areas << " table areas, no frame painted";
                    pagesWithAreas += scale == kScales[0] ? 1 : 0;
                }
                ++pagesPainted;
            }
        }
        view->setPageHook({});
    }
    // The corpus is made of tables: detection that found none anywhere
    // would leave the area painting unexercised.
    EXPECT_GT(pagesWithAreas, 0);
    std::printf("preview corpus: %d files, %d page paintings, %d pages with detected table areas\n",
                static_cast<int>(paths.size()), pagesPainted, pagesWithAreas);
}
