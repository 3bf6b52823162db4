// The main window's run: starting and cancelling it, the job built for each
// file with its own snapshot of the file's areas, the worker's notices handed
// to the main thread and the list states they move, the end-of-run notice,
// quitting during a run, and the runner's questions answered from the
// snapshot on the worker thread.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "Common/BaseData/PDFPageData.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/MainWndCtrlShared.h"
#include "app/gui/ScrivletAppDelegate.h"
#include "app/gui/StringBridge.h"
#include "app/gui/UserDefaults.h"
#include "jobs/OutputNaming.h"

using mainwnd::kStateConverted;
using mainwnd::kStateConverting;
using mainwnd::kStateFailed;
using mainwnd::kStateIdle;
using mainwnd::kStateSkipped;
using mainwnd::kStateWaiting;
using mainwnd::MakeFolders;

namespace {

// The progress bar counts in percent.
constexpr float kProgressScale = 100.0f;
// Folder mode of an image output folder (the umask applies).
constexpr mode_t kImageFolderMode = 0755;

// The runner's notice types.
constexpr int kNoticeDone = 0;
constexpr int kNoticeFailed = 1;
constexpr int kNoticeCancelled = 2;
constexpr int kNoticeProgress = 3;

}  // namespace

bool OcrAppliesToType(int type) {
    switch (type) {
        case dvjobs::kTypeImage: case dvjobs::kTypePages: case dvjobs::kTypeNumbers: case dvjobs::kTypeKeynote:
            return false;
        default:
            return true;
    }
}

// ---- conversion -------------------------------------------------------------------------------------------

void MainWndCtrl::clickConvert() {
    if (!m_bConverting) {
        doConverting();
        return;
    }
    // Cancel never waits for the worker: the flag is set under the runner's
    // own mutex, and the run ends when the current job's end notice arrives
    // (or the result it had already posted, when the worker was idle).
    if (m_bCancelRequested) return;
    m_bCancelRequested = true;
    m_btnCancel->setEnabled(false);
    if (m_delegate) m_delegate->setEnableControl(false);
    m_runner->cancelConvert();
}

void MainWndCtrl::doConverting() {
    if (pageRangeMarkerVisible()) {
        showInvalidPageRange();
        return;
    }
    m_outputFolderPath = m_tfOutputFolder->text();
    if (m_outputFolderPath.isEmpty()) {
        clickBrowse();
        return;
    }
    const bool writable = m_services.isWritableFolder ? m_services.isWritableFolder(m_outputFolderPath)
                                                      : IsWritableFolder(m_outputFolderPath);
    if (!writable) {
        QMessageBox* alert = makeAlert(Localized("csNotice"), Localized("tipInvalidPath"));
        alert->setObjectName(QStringLiteral("InvalidPath"));
        alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
        beginSheet(alert, [this](int) { QTimer::singleShot(0, this, [this] { clickBrowse(); }); });
        return;
    }
    if (isFileListEmpty()) return;
    m_bConverting = true;
    m_bCancelRequested = false;
    m_convertIndex = 1;
    for (const auto& file : m_filesArray.files()) file->setStateIndex(kStateWaiting);
    m_filesArray.refresh();
    m_runner->clearNoTextFiles();
    m_recognisedNoText.clear();
    m_prgConvert->setValue(0);
    m_prgConvert->show();
    changeConvertState(true);
    convertFileWithIndex(m_convertIndex);
}

int MainWndCtrl::fileCount() const { return static_cast<int>(m_filesArray.files().size()); }

void MainWndCtrl::convertFileWithIndex(int position) {
    if (!m_bConverting) return;
    if (position < 1 || position > fileCount()) {
        showConvertResult();
        return;
    }
    m_convertIndex = position;
    PDFFileInfo* file = m_filesArray.at(m_convertIndex - 1);
    while (file->isLocked()) {
        file->setStateIndex(kStateSkipped);
        m_filesArray.refresh();
        if (m_convertIndex == fileCount()) {
            selectRow(m_convertIndex - 1);
            showConvertResult();
            return;
        }
        ++m_convertIndex;
        file = m_filesArray.at(m_convertIndex - 1);
    }
    ConvertTargetObj job = buildJob(file);
    file->setStateIndex(kStateConverting);
    m_filesArray.refresh();
    // The runner asks by the job's own index, less one.
    takeAreaSnapshot(*file, static_cast<int>(file->index()) - 1);
    m_runner->pushTargets({job});
    selectRow(m_convertIndex - 1);
}

ConvertTargetObj MainWndCtrl::buildJob(PDFFileInfo* file) {
    ConvertTargetObj job;
    NSStringToSTLString(file->filePathName(), job.m_srcFile);
    if (!file->userPassword().isNull()) job.m_userPassword = file->userPassword().toStdString();
    if (!file->ownerPassword().isNull()) job.m_ownerPassword = file->ownerPassword().toStdString();

    const int type = file->destType();
    const std::string source = file->filePathName().toStdString();
    const std::string base =
        dvjobs::DestinationBase(source, m_bCustomizedOutputPath ? m_outputFolderPath.toStdString() : std::string());
    // The name is taken when it is chosen, so another run choosing in the same
    // folder takes the next one; the runner removes the still empty name again
    // when the job does not finish. A name that cannot be taken is handed on
    // as it is, and the runner reports why nothing can be written there.
    std::string reserveError;
    dvjobs::OutputReservation reserved = dvjobs::ReserveDestination(
        base, dvjobs::OutputExtension(type), dvjobs::OutputIsFolder(type), reserveError);
    std::string destination;
    if (!reserved.empty()) {
        destination = reserved.path();
        reserved.keep();
    } else {
        destination = dvjobs::UniqueDestination(base, dvjobs::OutputExtension(type));
    }
    const QString dest = QString::fromStdString(destination);
    job.m_destType = type;
    if (type == dvjobs::kTypeEpub) NSStringToSTLString(QFileInfo(dest).completeBaseName(), job.m_title);
    file->setDestFilePathName(dest);
    job.m_imageOption.m_dpi = -1;
    switch (type) {
        case dvjobs::kTypeImage:
            // A folder that cannot be made fails the job in the runner.
            MakeFolders(destination, kImageFolderMode);
            job.m_imageOption = file->imageOption();
            break;
        case dvjobs::kTypeDocx: case dvjobs::kTypeRtf: case dvjobs::kTypeDoc:
            job.m_wordOption = file->wordOption();
            break;
        case dvjobs::kTypeTxt: job.m_bShowPageNumber = file->showPageNumber(); break;
        case dvjobs::kTypeXlsx: case dvjobs::kTypeCsv: job.m_excelOption = file->excelOption(); break;
        case dvjobs::kTypePages: job.m_bPagesUseTextbox = file->pagesUseTextbox(); break;
        case dvjobs::kTypeNumbers: job.m_numbersOption = file->numbersOption(); break;
        case dvjobs::kTypeEpub: job.m_epubOption = file->epubOption(); break;
        default: break;
    }
    NSStringToSTLString(dest, job.m_destFile);
    NSStringToSTLString(QFileInfo(dest).path(), job.m_destDir);
    file->getConvertPagesIndex(job.m_vecPages);
    job.m_fileIndex = file->index();
    if (OcrAppliesToType(type)) {
        job.m_bUseOCR = file->useOCR();
        job.m_ocrLanguage = file->ocrLanguageString();
    }
    job.m_bAutoDetectTable = file->enableAutoDetect();
    return job;
}

void MainWndCtrl::takeAreaSnapshot(const PDFFileInfo& file, int fileIndex) {
    // Whole copies (ruling lines, border pointers and logical tables kept), so
    // the worker never reads the store the window goes on editing.
    JobAreaSnapshot snapshot;
    snapshot.fileIndex = fileIndex;
    const dvareas::CAreaStore& store = file.areas();
    for (int page = 1; page <= store.pageCount(); ++page) {
        snapshot.grids.push_back(store.copyForJob(page));
        snapshot.rotations.push_back(store.pageImageRotation(page));
        snapshot.autoDetect.push_back(store.autoDetectTable(page) ? 1 : 0);
    }
    snapshot.grids.resize(static_cast<size_t>(std::max(0, file.pageCount())));
    snapshot.rotations.resize(snapshot.grids.size(), 0);
    snapshot.autoDetect.resize(snapshot.grids.size(), 1);
    std::lock_guard<std::mutex> lock(m_areasMutex);
    m_jobAreas = std::move(snapshot);
}

void MainWndCtrl::notifyConvertState(const dvjobs::ConvertState& state) {
    // Worker thread (or the cancelling thread for an idle runner): only hand
    // the notice over; the queued call is dropped if the window has gone.
    QMetaObject::invokeMethod(this, [this, state] { handleConvertState(state); }, Qt::QueuedConnection);
}

void MainWndCtrl::handleConvertState(const dvjobs::ConvertState& state) {
    switch (state.type) {
        case kNoticeDone: convertSucceed(state); break;
        case kNoticeFailed: convertFailed(state.index); break;
        case kNoticeCancelled: convertCanceled(); break;
        case kNoticeProgress: convertProgress(state.index, state.value); break;
        default: break;
    }
}

namespace {
bool IsCurrentJob(const FileListModel& files, int position, unsigned index) {
    const PDFFileInfo* current = files.at(position - 1);
    return current && current->index() == index;
}
}  // namespace

void MainWndCtrl::convertSucceed(const dvjobs::ConvertState& state) {
    if (!m_bConverting || !IsCurrentJob(m_filesArray, m_convertIndex, state.index)) return;
    PDFFileInfo* file = m_filesArray.at(m_convertIndex - 1);
    const QString output = QString::fromStdString(state.output);
    if (!output.isEmpty() && output != file->destFilePathName()) file->setDestFilePathName(output);
    if (state.recognisedNoText) m_recognisedNoText << QFileInfo(file->filePathName()).fileName();
    file->setStateIndex(kStateConverted);
    m_filesArray.refresh();
    if (m_bCancelRequested) {
        endRunAfterCancel();
        return;
    }
    convertFileWithIndex(m_convertIndex + 1);
}

void MainWndCtrl::convertFailed(unsigned index) {
    // A late failure of an earlier file must not move the run on twice.
    if (!m_bConverting || !IsCurrentJob(m_filesArray, m_convertIndex, index)) return;
    m_filesArray.at(m_convertIndex - 1)->setStateIndex(kStateFailed);
    m_filesArray.refresh();
    if (m_bCancelRequested) {
        endRunAfterCancel();
        return;
    }
    convertFileWithIndex(m_convertIndex + 1);
}

void MainWndCtrl::convertProgress(unsigned index, float value) {
    if (!m_bConverting || !IsCurrentJob(m_filesArray, m_convertIndex, index)) return;
    m_prgConvert->setValue(static_cast<int>(std::lround(value * kProgressScale)));
}

void MainWndCtrl::convertCanceled() {
    // A cancelled notice ends the run only when this window asked for it; a
    // stray one from an earlier request finds the run already over.
    if (!m_bConverting || !m_bCancelRequested) return;
    endRunAfterCancel();
}

void MainWndCtrl::endRunAfterCancel() {
    m_prgConvert->hide();
    for (const auto& file : m_filesArray.files())
        if (file->stateIndex() == kStateWaiting || file->stateIndex() == kStateConverting)
            file->setStateIndex(kStateIdle);
    m_filesArray.refresh();
    showConvertResult();
}

void MainWndCtrl::showConvertResult() {
    m_prgConvert->hide();
    m_bConverting = false;
    m_bCancelRequested = false;
    m_convertIndex = 1;
    m_btnCancel->setEnabled(true);
    changeConvertState(false);
    setEnableBtnOption(getFileType(m_btnDestType->currentText()));
    if (m_bQuitWhenIdle) {
        QCoreApplication::quit();
        return;
    }
    const std::vector<std::wstring> noText = m_runner->noTextFiles();
    if (noText.empty() && m_recognisedNoText.empty()) return;
    // The files read without recognition are advised to be recognised; the
    // files recognition found no text in are named without that advice.
    QStringList parts;
    if (!noText.empty()) {
        QString scanned = Localized("tipScannedDocument") + Localized("tipEnableOCR");
        for (const std::wstring& path : noText)
            scanned += QStringLiteral("\r\n    ") + QFileInfo(wstring_to_string_to_nsstring(path)).fileName();
        parts << scanned;
    }
    if (!m_recognisedNoText.empty())
        parts << Localized("tipRecognisedNoText") + QStringLiteral("\r\n    ") +
                     m_recognisedNoText.join(QStringLiteral("\r\n    "));
    QMessageBox* alert = makeAlert(Localized("tipConvertFinished"), parts.join(QStringLiteral("\r\n")));
    alert->setObjectName(QStringLiteral("ConvertFinished"));
    // The help page is about recognising scanned documents.
    QPushButton* learnMore =
        noText.empty() ? nullptr : alert->addButton(Localized("Learn More"), QMessageBox::AcceptRole);
    QPushButton* ok = alert->addButton(Localized("OK"), learnMore ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    alert->setDefaultButton(learnMore ? learnMore : ok);
    beginSheet(alert, [this, alert, learnMore](int) {
        if (learnMore && alert->clickedButton() == learnMore) openLinkSetting(defaults_keys::kScannedPdfHelpURL);
    });
}

void MainWndCtrl::openLinkSetting(const QString& key) { m_services.opener->openURL(linkSetting(key)); }

void MainWndCtrl::changeConvertState(bool converting) {
    if (m_delegate) m_delegate->changeConvertingState(converting);
    const bool idle = !converting;
    for (QWidget* control : std::initializer_list<QWidget*>{m_tableview, m_btnAdd, m_btnRemove, m_btnClear,
                                                            m_btnDestType, m_btnApplyToAll, m_btnBrowse,
                                                            m_radioAll, m_radioPart, m_btnOutputFolder,
                                                            m_tfConvertPages})
        control->setEnabled(idle);
    if (converting) {
        m_btnOption->setEnabled(false);
        m_btnOutputOption->hide();
        m_pdfview->setShowGridWithoutModify(true);
    } else {
        setEnableBtnOption(getFileType(m_btnDestType->currentText()));
        // The page-range field follows the selected file's choice again.
        if (PDFFileInfo* file = selectedFileInfo()) setItemInfo(file);
    }
    m_btnConvert->setVisible(idle);
    m_btnCancel->setVisible(converting);
    m_labelConvert->setText(Localized(converting ? "Cancel" : "Convert"));
}

void MainWndCtrl::quitWhenIdle() {
    hide();
    if (!m_bConverting) {
        QCoreApplication::quit();
        return;
    }
    m_bQuitWhenIdle = true;
    if (!m_bCancelRequested) {
        m_bCancelRequested = true;
        m_runner->cancelConvert();
    }
}

void MainWndCtrl::closeEvent(QCloseEvent* event) {
    if (m_bConverting) {
        event->ignore();
        quitWhenIdle();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---- the job runner's questions --------------------------------------------------------------------------

// Worker thread: answered from the job's own snapshot, never from the list.
// A negative position means the current job's file; another file has no
// areas, no rotation and detection on.
std::vector<std::unique_ptr<nsPDFData::CGrid>> MainWndCtrl::getGrids(int fileIndex, int page) {
    std::vector<std::unique_ptr<nsPDFData::CGrid>> copies;
    std::lock_guard<std::mutex> lock(m_areasMutex);
    if (fileIndex >= 0 && fileIndex != m_jobAreas.fileIndex) return copies;
    if (page < 1 || static_cast<size_t>(page) > m_jobAreas.grids.size()) return copies;
    for (const auto& grid : m_jobAreas.grids[static_cast<size_t>(page) - 1])
        copies.push_back(std::make_unique<nsPDFData::CGrid>(grid.get()));
    return copies;
}

int MainWndCtrl::getPageImageRotation(int page, int fileIndex) {
    std::lock_guard<std::mutex> lock(m_areasMutex);
    if (fileIndex >= 0 && fileIndex != m_jobAreas.fileIndex) return 0;
    if (page < 1 || static_cast<size_t>(page) > m_jobAreas.rotations.size()) return 0;
    return m_jobAreas.rotations[static_cast<size_t>(page) - 1];
}

bool MainWndCtrl::autoDetectTable(int fileIndex, int page) {
    std::lock_guard<std::mutex> lock(m_areasMutex);
    if (fileIndex >= 0 && fileIndex != m_jobAreas.fileIndex) return true;
    if (page < 1 || static_cast<size_t>(page) > m_jobAreas.autoDetect.size()) return true;
    return m_jobAreas.autoDetect[static_cast<size_t>(page) - 1] == 1;
}
