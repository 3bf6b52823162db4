// The main window's file list: selecting rows, adding files (the open panel
// and drops), unlocking protected files (the preview's password view and the
// password sheet), telling of damaged files, removing and clearing, and the
// presses on a row's lock and state.
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/MainWndCtrlShared.h"
#include "app/gui/StringBridge.h"
#include "app/gui/UserDefaults.h"

using mainwnd::kStateConverted;

namespace {

// The state column, whose text is a link once the file is converted.
constexpr int kStateColumn = 3;

}  // namespace

// ---- list -----------------------------------------------------------------------------------

void MainWndCtrl::selectRow(int row) {
    // A row without a file is ignored, which leaves the present selection alone. Otherwise the row
    // replaces the whole selection. Callers that open the file themselves set m_bLoading around
    // this call to keep tableViewSelectionDidChange quiet.
    if (!m_filesArray.at(row)) return;
    const QModelIndex index = m_filesArray.index(row, 0);
    m_tableview->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Qt does not promise the selected rows in list order, so they are sorted here. Callers rely on
// front() being the topmost row.
std::vector<int> MainWndCtrl::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_tableview->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

PDFFileInfo* MainWndCtrl::selectedFileInfo() const {
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? nullptr : m_filesArray.at(rows.front());
}

bool MainWndCtrl::selectedFileUseOCR() const {
    const PDFFileInfo* file = selectedFileInfo();
    return file && file->useOCR();
}

// Looks up by the number stored in the file, which starts at 1, and not by row, which starts at 0.
// Gives null when no file carries that number.
PDFFileInfo* MainWndCtrl::findFileInfoByIndex(int index) const {
    for (const auto& file : m_filesArray.files())
        if (static_cast<int>(file->index()) == index) return file.get();
    return nullptr;
}

// Numbers the files 1, 2, 3 in list order. Call it after any change that shifts rows: when the
// second of three files goes, the third becomes number 2.
void MainWndCtrl::reindexFiles() {
    unsigned index = 1;
    for (const auto& file : m_filesArray.files()) file->setIndex(index++);
    m_filesArray.refresh();
}

bool MainWndCtrl::isFileListEmpty() const { return m_filesArray.files().empty(); }

// The owner password wins when both are known. The test is for null, not empty, since null marks a
// password that was never set; with neither set the result is null too.
QString MainWndCtrl::passwordOf(const PDFFileInfo* file) const {
    if (!file->ownerPassword().isNull()) return file->ownerPassword();
    return file->userPassword();
}

// While the page range is marked invalid, the selection may not move; the user gets the message
// and stays on the file. The row asked for makes no difference.
bool MainWndCtrl::shouldSelectRow(int) {
    if (!pageRangeMarkerVisible()) return true;
    showInvalidPageRange();
    return false;
}

void MainWndCtrl::tableViewSelectionDidChange() {
    const std::vector<int> rows = selectedRows();
    // m_bLoading is set while addFiles and clickRemove change the selection. They open the right
    // file themselves afterwards, so reacting here as well would open it twice.
    if (rows.empty() || m_bLoading) return;
    PDFFileInfo* file = m_filesArray.at(rows.front());
    openPDF(file->filePathName(), passwordOf(file), file->useOCR());
    setItemInfo(file);
    // A page range makes sense for one file only, so selecting two or more switches its controls
    // off. A single selection switches them back on, except during a conversion, when they are
    // left as they are.
    if (rows.size() >= 2) {
        m_radioAll->setEnabled(false);
        m_radioPart->setEnabled(false);
        m_tfConvertPages->setEnabled(false);
    } else if (!m_bConverting) {
        m_radioAll->setEnabled(true);
        m_radioPart->setEnabled(true);
        m_tfConvertPages->setEnabled(true);
    }
}

// ---- adding ---------------------------------------------------------------------------------

void MainWndCtrl::clickAdd() {
    auto* panel = new QFileDialog(this);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setOption(QFileDialog::DontResolveSymlinks, true);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilter(QStringLiteral("PDF (*.pdf *.PDF)"));
    const QString stored = m_services.defaults->stringForKey(defaults_keys::kOpenDirectory);
    const QFileInfo folder(stored);
    // The remembered folder may have been deleted or never stored; the panel then starts in the
    // home directory.
    panel->setDirectory(!stored.isEmpty() && folder.isDir() ? stored : QDir::homePath());
    beginSheet(panel, [this, panel](int result) {
        const QStringList paths = panel->selectedFiles();
        if (result != QDialog::Accepted || paths.isEmpty()) return;
        // The -1 means no particular row was asked for. The folder of the first chosen file is
        // remembered afterwards, so a cancelled panel leaves the stored folder unchanged.
        addFiles(paths, -1);
        m_services.defaults->setString(defaults_keys::kOpenDirectory, QFileInfo(paths.front()).path());
        m_services.defaults->sync();
    });
}

// The result says whether the drop is accepted. One without URLs is accepted but adds nothing; one
// with URLs is refused when none of them is a usable PDF.
bool MainWndCtrl::acceptDrop(const QList<QUrl>& urls, bool hasUrls, int row) {
    if (!hasUrls) return true;
    if (urls.isEmpty()) return false;
    QStringList paths;
    for (const QUrl& url : urls) {
        // Remote URLs, folders, missing files and other suffixes are skipped one by one, so a
        // mixed drop still adds its PDFs. The suffix is lowered first, so "A.PDF" counts.
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.exists() && !info.isDir() && info.suffix().toLower() == QStringLiteral("pdf"))
            paths << info.filePath();
    }
    if (paths.isEmpty()) return false;
    addFiles(paths, row);
    // addFiles numbers each file as if it went to the end. Two files dropped at row 1 of a
    // three-file list get 4 and 5; renumbering makes them 2 and 3 and moves the old second file to
    // 4.
    reindexFiles();
    return true;
}

void MainWndCtrl::addFiles(const QStringList& paths, int row) {
    // Keeps the selection handler quiet until the list is complete; the last added file is opened
    // explicitly further down.
    m_bLoading = true;
    QStringList bad;
    PDFFileInfo* last = nullptr;
    for (const QString& path : paths) {
        auto file = std::make_unique<PDFFileInfo>(m_services.defaults, m_services.measurer);
        file->setIndex(static_cast<unsigned>(m_filesArray.files().size() + 1));
        file->setFilePathName(path);
        file->setConvertPages(QStringLiteral("All"));
        file->setFileSize(FileSizeText(QFileInfo(path).size()));
        // The null password tries the file as it is, and checkPassword then stores no password on
        // it.
        const int answer = checkPassword(file.get(), QString());
        // A protected file is not damaged: it joins the list marked as encrypted, with a page
        // count of 1 until a correct password gives the real one. This case is tested ahead of the
        // negative answers, which drop the file and report it.
        if (answer == CMuInterface::emOpenBadPassword) {
            file->setEncrypted(true);
            file->setPageCount(1);
        } else if (answer < 0) {
            bad << path;
            continue;
        }
        // The plain pointer is taken before the move, because the list owns the file from the next
        // line on.
        last = file.get();
        m_filesArray.insert(std::move(file), row);
        // Moving the target along keeps the order of the paths: three files dropped at row 2 land
        // at 2, 3 and 4. A negative row stays as it is.
        if (row >= 0) ++row;
    }
    if (last) selectRow(m_filesArray.rowOf(last));
    m_bLoading = false;
    if (!m_filesArray.files().empty()) hasFileOpened(true);
    if (last) {
        m_bFirstOpen = false;
        openPDF(last->filePathName(), QString(), last->useOCR());
        setItemInfo(last);
    }
    // One message covers all failed paths, and it is delayed so that it opens after the caller,
    // often the open panel's callback, has returned.
    if (!bad.isEmpty()) QTimer::singleShot(0, this, [this, bad] { showBadFiles(bad); });
}

// A positive answer is the page count. The password is tried as the user password first and, only
// if that is refused, as the owner password; it is stored in the slot that worked. Success also
// updates the total-page text, while a failure leaves the file unchanged.
int MainWndCtrl::checkPassword(PDFFileInfo* file, const QString& password) {
    std::wstring path;
    NSStringToSTLString(file->filePathName(), path);
    std::string bytes;
    if (!password.isNull()) NSStringToSTLString(password, bytes);
    int answer = m_services.probe->TryPassword(path, bytes, std::string());
    if (answer > 0) {
        if (!password.isNull()) file->setUserPassword(password);
        file->setPageCount(answer);
        setTotalPageText(answer);
    } else if (answer == CMuInterface::emOpenBadPassword) {
        answer = m_services.probe->TryPassword(path, std::string(), bytes);
        if (answer > 0) {
            if (!password.isNull()) file->setOwnerPassword(password);
            file->setPageCount(answer);
            setTotalPageText(answer);
        }
    }
    return answer;
}

// Drops a file that turned out to be damaged once its password was tried. The path is copied first
// and both password pointers are cleared, since nothing may use the file after its row is gone.
void MainWndCtrl::removeFile(PDFFileInfo* file) {
    const QString path = file->filePathName();
    if (m_inputPasswordView->fileInfo() == file) m_inputPasswordView->setFileInfo(nullptr);
    if (m_inputPasswordFileInfo == file) m_inputPasswordFileInfo = nullptr;
    m_filesArray.removeRowsOf({m_filesArray.rowOf(file)});
    reindexFiles();
    if (isFileListEmpty()) hasFileOpened(false);
    QTimer::singleShot(0, this, [this, path] { showSingleBadFile(path); });
}

// True means the attempt is over, even when the file proved damaged and was removed. False means
// there was nothing to try or the password was wrong; the password view then stays up for another
// go.
bool MainWndCtrl::tryPassword(const QString& password, PDFFileInfo* file) {
    if (password.isEmpty() || !file) return false;
    const int answer = checkPassword(file, password);
    if (answer == CMuInterface::emOpenBadPassword) return false;
    m_inputPasswordView->hide();
    m_pdfview->show();
    if (answer < 0) {
        removeFile(file);
    } else {
        m_filesArray.refresh();
        openPDF(file->filePathName(), password, file->useOCR());
        setItemInfo(file);
    }
    return true;
}

// Does nothing during a conversion, and an invalid page range blocks it as it blocks a change of
// selection. The row is selected even if its file is not locked; only a locked one brings up the
// password sheet.
void MainWndCtrl::clickedLock(int row) {
    if (m_bConverting) return;
    if (pageRangeMarkerVisible()) {
        showInvalidPageRange();
        return;
    }
    selectRow(row);
    PDFFileInfo* file = m_filesArray.at(row);
    if (!file || !file->isLocked()) return;
    // Remembers which file the sheet is asking about. clickInputPasswordOK reads it from here, and
    // cancelling or removing the file clears it.
    m_inputPasswordFileInfo = file;
    m_tfInput->clear();
    m_tfInvalid->hide();
    beginSheet(m_wndInputPassword, nullptr, SheetOptions{false});
    m_tfInput->setFocus();
}

void MainWndCtrl::clickInputPasswordOK() {
    const QString typed = m_tfInput->text();
    // Empty input, or a file that has left the list meanwhile, is shown like a wrong password and
    // the sheet stays open.
    if (typed.isEmpty() || !m_inputPasswordFileInfo) {
        m_tfInvalid->show();
        return;
    }
    // A local copy, because the member is cleared below before the file is opened or removed.
    PDFFileInfo* file = m_inputPasswordFileInfo;
    const int answer = checkPassword(file, typed);
    if (answer == CMuInterface::emOpenBadPassword) {
        m_tfInvalid->show();
        return;
    }
    m_tfInput->clear();
    m_inputPasswordFileInfo = nullptr;
    m_inputPasswordView->hide();
    m_pdfview->show();
    // The sheet is closed before the outcome is handled, so a damaged-file message does not have
    // to compete with it.
    m_wndInputPassword->done(QDialog::Accepted);
    if (answer < 0) {
        removeFile(file);
    } else {
        m_filesArray.refresh();
        openPDF(file->filePathName(), typed, file->useOCR());
        setItemInfo(file);
    }
}

// The file stays in the list, still locked, and pressing its lock again starts afresh with an
// empty field.
void MainWndCtrl::clickInputPasswordCancel() {
    m_tfInput->clear();
    m_inputPasswordFileInfo = nullptr;
    m_wndInputPassword->done(QDialog::Rejected);
}

// Puts all paths into one alert, each indented on its own line. An empty list shows nothing.
void MainWndCtrl::showBadFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    QStringList lines;
    for (const QString& path : paths) lines << QStringLiteral("    ") + path;
    QMessageBox* alert = makeAlert(Localized("DamagedFiles"), lines.join(QStringLiteral("\r\n")));
    alert->setObjectName(QStringLiteral("DamagedFiles"));
    alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    beginSheet(alert, nullptr);
}

void MainWndCtrl::showSingleBadFile(const QString& path) { showBadFiles(QStringList{path}); }

// ---- removing ------------------------------------------------------------------------------------

void MainWndCtrl::clickRemove() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    // Both password pointers are checked against each selected file before the rows go, so neither
    // is left pointing at a removed file.
    for (int row : rows) {
        PDFFileInfo* file = m_filesArray.at(row);
        if (m_inputPasswordView->fileInfo() == file) m_inputPasswordView->setFileInfo(nullptr);
        if (m_inputPasswordFileInfo == file) m_inputPasswordFileInfo = nullptr;
    }
    m_filesArray.removeRowsOf(rows);
    m_tfPageRangeValid->hide();
    m_tableview->setFocus();
    if (isFileListEmpty()) {
        hasFileOpened(false);
        return;
    }
    reindexFiles();
    if (selectedRows().empty()) {
        const int count = static_cast<int>(m_filesArray.files().size());
        m_bLoading = true;
        // Picks the file that moved up into the topmost removed row, or the last one if there is
        // none. Removing rows 1 and 3 of five leaves three files and selects min(1, 2) = 1;
        // removing row 2 of three selects min(2, 1) = 1.
        selectRow(std::min(rows.front(), count - 1));
        m_bLoading = false;
    }
    PDFFileInfo* file = selectedFileInfo();
    // The list is not empty here and a row has been selected if none was. The file is opened
    // directly because the handler was muted for that selection.
    openPDF(file->filePathName(), passwordOf(file), file->useOCR());
    setItemInfo(file);
}

void MainWndCtrl::clickClear() {
    // As in clickRemove, the password pointers are let go before the files they may point to.
    m_inputPasswordView->setFileInfo(nullptr);
    m_inputPasswordFileInfo = nullptr;
    m_filesArray.removeAll();
    hasFileOpened(false);
}

// ---- list presses -------------------------------------------------------------------------------------

void MainWndCtrl::clickedDest(int row) {
    if (pageRangeMarkerVisible()) {
        showInvalidPageRange();
        return;
    }
    const PDFFileInfo* file = m_filesArray.at(row);
    // Only a converted file has a result to open; a press on any other state does nothing.
    if (file && file->stateIndex() == kStateConverted)
        m_services.opener->openURL(QUrl::fromLocalFile(file->destFilePathName()));
}

void MainWndCtrl::mouseOnItem(int row, int column) {
    const PDFFileInfo* file = row >= 0 ? m_filesArray.at(row) : nullptr;
    // The hand cursor follows the same state test as clickedDest, so it appears just where a press
    // would open something. A negative row stands for no file and gets the arrow.
    const bool link = file && column == kStateColumn && file->stateIndex() == kStateConverted;
    m_tableview->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
