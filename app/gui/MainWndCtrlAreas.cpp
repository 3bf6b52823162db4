// The main window's area operations: answers for the job runner and the
// preview, detection and analysis, copying across pages and templates. The
// work itself is in app/areas; this file picks the file and shows sheets.
#include <unistd.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/areas/AreaTemplate.h"
#include "app/gui/Localized.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/TableDetectWndCtrl.h"
#include "jobs/JobPlatform.h"

using nsPDFData::CGrid;

namespace {

// Collects what a detector needs to open the file on its own: its path and any passwords already
// stored on it. An empty password is not copied, so that field keeps the default AreaSource gave
// it.
dvareas::AreaSource SourceOf(const PDFFileInfo& file) {
    dvareas::AreaSource source;
    source.path = file.filePathName().toStdWString();
    if (!file.userPassword().isEmpty()) source.userPassword = file.userPassword().toStdString();
    if (!file.ownerPassword().isEmpty()) source.ownerPassword = file.ownerPassword().toStdString();
    return source;
}

// The file's extractor is made with the passwords known at its first use.
dvareas::CAreaDetector& DetectorOf(PDFFileInfo& file) {
    // The source is set again on each call, so a password entered since the last use reaches the
    // detector before any work starts. Callers should come through here and not call
    // file.detector() directly.
    file.detector().setSource(SourceOf(file));
    return file.detector();
}

}  // namespace

// ---- the file list as the front sees it --------------------------------------------------------

int MainWndCtrl::AreaFiles::fileCount() const { return m_owner.m_filesArray.rowCount(); }

// Returns a pointer into the file's own area store, or null when the row has no file. A lock is
// not checked here; lockedAt answers that separately.
dvareas::CAreaStore* MainWndCtrl::AreaFiles::storeAt(int index) {
    PDFFileInfo* file = m_owner.m_filesArray.at(index);
    return file ? &file->areas() : nullptr;
}

// A row without a file counts as not locked, so false does not prove that a file is there.
bool MainWndCtrl::AreaFiles::lockedAt(int index) const {
    const PDFFileInfo* file = m_owner.m_filesArray.at(index);
    return file && file->isLocked();
}

// selectedRows sorts its result, so the front is the topmost selected row: with rows 4 and 2
// selected the answer is 2. With no selection it is -1.
int MainWndCtrl::AreaFiles::selectedRow() const {
    const std::vector<int> rows = m_owner.selectedRows();
    return rows.empty() ? -1 : rows.front();
}

// Gate for nearly every area command below. It gives null both when nothing is selected and when
// the topmost selected file is still locked, and callers treat the two alike by doing nothing.
PDFFileInfo* MainWndCtrl::unlockedSelectedFile() const {
    PDFFileInfo* file = selectedFileInfo();
    return file && !file->isLocked() ? file : nullptr;
}

// The runner's three questions are answered in MainWndCtrlRun.cpp, from the
// job's own snapshot of these areas.

// ---- detection and analysis --------------------------------------------------------------------

void MainWndCtrl::clickDetectTableCurrentPage(long page) {
    PDFFileInfo* file = unlockedSelectedFile();
    if (!file) return;
    DetectorOf(*file).detectTable(static_cast<int>(page), dvjobs::JobWidthCallback(), {});
}

// Shared by the four all-pages commands, which differ only in the mode they pass. A live
// m_tableDetectWndCtrl means a pass is already showing its sheet, so a second request is dropped.
void MainWndCtrl::startAllPagesPass(dvareas::AllPagesMode mode) {
    PDFFileInfo* file = unlockedSelectedFile();
    if (!file || m_tableDetectWndCtrl) return;
    const bool detect = mode.detect;
    auto* sheet = new TableDetectWndCtrl(DetectorOf(*file),
                                         TableDetectWndCtrl::Setup{.mode = mode, .onEnd = [this] { endDetectTable(); }},
                                         this);
    // Stored before the pass starts, because endDetectTable finds the sheet to close through this
    // pointer.
    m_tableDetectWndCtrl = sheet;
    // Runs when the sheet ends, whatever its result. Only a detection pass goes on to tell the
    // user that the table grid cannot be modified; analysis passes end without that message.
    beginSheet(sheet, [this, detect](int) {
        if (detect && !m_areaPreview->canModifyTableGrid()) m_areaPreview->showCannotModifyTableGrid();
    });
    // Called last, once the pointer is stored and the sheet is up, so that an early onEnd would
    // still find a sheet to close.
    sheet->windowDidLoad();
}

void MainWndCtrl::clickDetectTableAllPages() { startAllPagesPass({.detect = true, .options = {}}); }
void MainWndCtrl::clickAnalyzeTableAllAuto() { startAllPagesPass({.detect = false, .options = {}}); }
void MainWndCtrl::clickAnalyzeTableAllByData() {
    startAllPagesPass({.detect = false, .options = {.byData = true, .minimumDivide = false}});
}
// The minimum-divide variant sets byData as well, so it is the by-data analysis with one more
// option and not a separate mode.
void MainWndCtrl::clickAnalyzeTableAllMinimunDivide() {
    startAllPagesPass({.detect = false, .options = {.byData = true, .minimumDivide = true}});
}

// Reached through the sheet's onEnd. The pointer is cleared before done(), so code that runs as
// the sheet closes already sees no pass in progress. The preview is refreshed even if the sheet
// has gone.
void MainWndCtrl::endDetectTable() {
    if (TableDetectWndCtrl* sheet = m_tableDetectWndCtrl.data()) {
        m_tableDetectWndCtrl.clear();
        sheet->done(QDialog::Accepted);
    }
    m_areaPreview->RefreshAllPageRect();
}

// Works on the one grid it is handed, with default options, and opens no progress sheet. The next
// two methods differ only in the options, which match those of the all-pages commands.
void MainWndCtrl::clickAnalyzeTableSelectedAuto(CGrid* grid) {
    if (PDFFileInfo* file = unlockedSelectedFile()) DetectorOf(*file).detectTableArea(grid, {});
}
void MainWndCtrl::clickAnalyzeTableSelectedByData(CGrid* grid) {
    if (PDFFileInfo* file = unlockedSelectedFile())
        DetectorOf(*file).detectTableArea(grid, {.byData = true, .minimumDivide = false});
}
void MainWndCtrl::clickAnalyzeTableSelectedMinimunDivide(CGrid* grid) {
    if (PDFFileInfo* file = unlockedSelectedFile())
        DetectorOf(*file).detectTableArea(grid, {.byData = true, .minimumDivide = true});
}

// The switch is kept in the selected file's area store, so other files in the list keep their own
// setting.
void MainWndCtrl::clickEnableAutoDetect() {
    if (PDFFileInfo* file = unlockedSelectedFile()) file->areas().setEnableAutoDetect(true);
}
void MainWndCtrl::clickDisableAutoDetect() {
    if (PDFFileInfo* file = unlockedSelectedFile()) file->areas().setEnableAutoDetect(false);
}

// The rebuild is a static call that needs only the grid. The selected file serves just as a
// condition, and unlike the commands above a locked one passes.
void MainWndCtrl::rebuildTable(CGrid* grid) {
    if (selectedFileInfo()) dvareas::CAreaStore::rebuildTable(grid);
}

// ---- copying across pages ----------------------------------------------------------------------

void MainWndCtrl::clickCopyRow(float offset, int page) {
    if (PDFFileInfo* file = unlockedSelectedFile()) file->areas().addRowToAll(offset, page);
}
void MainWndCtrl::clickCopyColumn(float offset, int page) {
    if (PDFFileInfo* file = unlockedSelectedFile()) file->areas().addColumnToAll(offset, page);
}
void MainWndCtrl::clickCopyLayout(long page) {
    if (PDFFileInfo* file = unlockedSelectedFile()) file->areas().copyLayout(page);
}

// ---- templates ---------------------------------------------------------------------------------

void MainWndCtrl::saveAreas(long page) {
    PDFFileInfo* file = unlockedSelectedFile();
    if (!file) return;
    const char* extension = page >= 1 ? dvareas::kOnePageExtension : dvareas::kAllPagesExtension;
    auto* panel = new QFileDialog(this);
    panel->setObjectName(QStringLiteral("SaveAreaPanel"));
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(QStringLiteral("(*.%1)").arg(QString::fromLatin1(extension)));
    panel->setDefaultSuffix(QString::fromLatin1(extension));
    // Suggests the PDF's name without its last suffix, so "report.v2.pdf" offers "report.v2", and
    // the default suffix set above completes it.
    panel->selectFile(QFileInfo(file->fileName()).completeBaseName());
    beginSheet(panel, [this, panel, page, file](int result) {
        const QStringList chosen = panel->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) return;
        const std::string path = chosen.front().toStdString();
        // The template is built only after the user accepts, so it holds the areas as they are at
        // that moment. Cancelling builds and writes nothing.
        const dvareas::TemplateDoc doc = dvareas::SaveArea(file->areas(), page);
        // The warning is a sheet of its own, so it is put off to the next turn of the event loop,
        // after this sheet's callback has returned.
        if (dvareas::WriteTemplateFile(path, dvareas::TemplateBytes(doc.get())) != dvareas::TemplateWrite::Written)
            QTimer::singleShot(0, this, [this] { showInvalidAreaPathWarning(); });
    });
}

void MainWndCtrl::loadAreas(long page) {
    PDFFileInfo* file = unlockedSelectedFile();
    if (!file) return;
    // Must choose the same way as saveAreas, or the panel would not list the templates saved for
    // this case.
    const char* extension = page >= 1 ? dvareas::kOnePageExtension : dvareas::kAllPagesExtension;
    auto* panel = new QFileDialog(this);
    panel->setObjectName(QStringLiteral("LoadAreaPanel"));
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setOption(QFileDialog::DontResolveSymlinks, true);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(QStringLiteral("(*.%1)").arg(QString::fromLatin1(extension)));
    beginSheet(panel, [this, panel, page, file](int result) {
        const QStringList chosen = panel->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) return;
        dvareas::TemplateDoc doc;
        // A template that cannot be read ends the load here without a message, before the file's
        // areas are touched.
        if (dvareas::ReadTemplateFile(chosen.front().toStdString(), doc) != dvareas::TemplateRead::Read) return;
        // Refreshed once before the load and once after: the first call still sees the old areas,
        // the second the new ones, so both places are covered when a grid moves or disappears.
        if (page >= 1) m_areaPreview->RefreshPageRect(page);
        else m_areaPreview->refreshAllGridRect();
        dvareas::LoadArea(file->areas(), page, doc.get());
        if (page >= 1) m_areaPreview->RefreshPageRect(page);
        else m_areaPreview->refreshAllGridRect();
        // Checked after the load because the answer may depend on the areas just brought in. The
        // message waits for the event loop so that this sheet can finish first.
        if (!m_areaPreview->canModifyTableGrid())
            QTimer::singleShot(0, this, [this] { m_areaPreview->showCannotModifyTableGrid(); });
    });
}

void MainWndCtrl::clickSaveSingleArea(long page) { saveAreas(page); }
void MainWndCtrl::clickSaveAllArea() { saveAreas(-1); }
void MainWndCtrl::clickLoadSingleArea(long page) { loadAreas(page); }
void MainWndCtrl::clickLoadAllArea() { loadAreas(-1); }

// Shown by saveAreas when writing the template fails. The alert has a single button and no
// callback, since nothing is left to do afterwards.
void MainWndCtrl::showInvalidAreaPathWarning() {
    QMessageBox* alert = makeAlert(Localized("csNotice"), Localized("tipCannotWrite"));
    alert->setObjectName(QStringLiteral("CannotWriteArea"));
    alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    beginSheet(alert, nullptr);
}
