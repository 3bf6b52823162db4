// Every real-world PDF of the corpus through one editing run on page 1: a
// table area drawn, a row line added, two cells merged and split, the areas
// saved to a template and loaded back, the area deleted. Run by
// tools/sweep/preview_edit_corpus.sh under the sanitizer build; skipped when
// DV_EDIT_CORPUS does not name the folder. The templates go to
// DV_EDIT_CORPUS_OUT for the script's well-formedness check.
#include <gtest/gtest.h>

#include <QMimeData>
#include <filesystem>
#include <fstream>

#include "Common/BaseData/PDFPageData.h"
#include "GuiTestSupport.h"
#include "app/areas/AreaTemplate.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/PDFFileInfo.h"

using namespace guitest;
using nsPDFData::CPoint;
namespace fs = std::filesystem;

namespace {

// The protected file of the corpus opens with this user password.
const QString kCorpusPassword = QStringLiteral("userpass");

void Send(CyclePDFView* view, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, view->canvas()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view->canvas(), &event);
}

TEST(CorpusEditing, EveryFileTakesTheEditingRunOnItsFirstPage) {
    const char* dir = std::getenv("DV_EDIT_CORPUS");
    const char* outDir = std::getenv("DV_EDIT_CORPUS_OUT");
    if (!dir || !*dir || !outDir || !*outDir) GTEST_SKIP() << "DV_EDIT_CORPUS or DV_EDIT_CORPUS_OUT not set";
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    std::sort(pdfs.begin(), pdfs.end());
    ASSERT_FALSE(pdfs.empty());
    for (const fs::path& pdf : pdfs) {
        SCOPED_TRACE(pdf.filename().string());
        FreshUser user;
        StartedApp app;
        app.start();
        MainWndCtrl* w = app.window;
        w->addFiles({Q(pdf)}, -1);
        Settle();
        w->selectRow(0);
        Settle();
        PDFFileInfo* file = w->selectedFileInfo();
        if (!file) continue;  // not a PDF the list takes
        if (file->isLocked() && !w->tryPassword(kCorpusPassword, file)) continue;
        Settle();
        CyclePDFView* view = w->pdfView();
        if (!view->document() || view->pageCount() < 1) continue;
        view->setScaleFactor(1.0);
        const dvpreview::PageGeometry* geometry = view->pageGeometry(0);
        ASSERT_NE(geometry, nullptr);
        const float width = static_cast<float>(geometry->areaWidth());
        const float height = static_cast<float>(geometry->areaHeight());
        auto at = [&](CPoint area) { return view->convertPointFromPage(view->transformPointToView(area, 1), 0); };
        auto press = [&](CPoint a) { Send(view, QEvent::MouseButtonPress, at(a), Qt::LeftButton, Qt::LeftButton); };
        auto move = [&](CPoint a) { Send(view, QEvent::MouseMove, at(a), Qt::NoButton, Qt::LeftButton); };
        auto release = [&](CPoint a) { Send(view, QEvent::MouseButtonRelease, at(a), Qt::LeftButton, Qt::NoButton); };
        auto drag = [&](CPoint from, CPoint to) {
            press(from);
            move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
            move(to);
            release(to);
        };
        // The middle half of the page, clear of any area detection made.
        file->areas().clearGrid(-1);
        const CPoint topLeft(width / 4, height / 4), bottomRight(3 * width / 4, 3 * height / 4);
        view->clickDrawTable();
        drag(topLeft, bottomRight);
        Settle();
        if (QDialog* alert = OpenSheet(w)) alert->reject();
        ASSERT_EQ(file->areas().getGrids(1).size(), 1u);
        const CPoint middle(width / 2, height / 2);
        view->clickAddHoriLine();
        press(middle);
        release(middle);
        view->clickDrawTable();
        drag(CPoint(width / 4 + 5, height / 4 + 5), CPoint(width / 4 + 5, 3 * height / 4 - 5));
        view->clickMergeCells();
        view->clickSplitCells();
        Settle();
        const dvareas::TemplateDoc saved = dvareas::SaveArea(file->areas(), -1);
        const std::string bytes = dvareas::TemplateBytes(saved.get());
        const fs::path out = fs::path(outDir) / (pdf.stem().string() + ".vnap");
        std::ofstream(out, std::ios::binary) << bytes;
        dvareas::TemplateDoc reread;
        ASSERT_EQ(dvareas::ReadTemplateBytes(bytes, reread), dvareas::TemplateRead::Read);
        view->dropAreaPointers();
        dvareas::LoadArea(file->areas(), -1, reread.get());
        view->refreshAllGridRect();
        ASSERT_FALSE(file->areas().getGrids(1).empty());
        // Select the reloaded area by its frame and delete it.
        const nsPDFData::CGrid* area = file->areas().getGrids(1).front();
        const CPoint corner(area->m_layout.pos.x + 2, area->m_layout.pos.y + 2);
        press(corner);
        release(corner);
        QTest::keyClick(view, Qt::Key_Backspace);
        EXPECT_TRUE(file->areas().getGrids(1).empty());
        EXPECT_FALSE(view->paintedPage(0).isNull());
    }
}

}  // namespace
