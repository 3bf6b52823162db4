// The main window's choices for the selected files and where outputs go: the
// page range, the output type and the option button it enables, the option
// sheets (their views outlive the sheets) and the files their OK reaches, and
// the output folder (the default one made at load, Open and Browse).
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "app/cli/CliOptions.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/MainWndCtrlShared.h"
#include "app/gui/UserDefaults.h"
#include "jobs/OutputNaming.h"

namespace {

// One row pairs a combo box title with its type number. The title is also the lookup key in
// getFileType, so its text has to be unique within the table.
struct OutputTypeEntry {
    const char* title;
    int type;
};

// Row order is the order of the combo box: addAllFormats appends the rows from first to last and
// setFileDestType uses a row's position as the combo index. Moving a row here moves both together.
constexpr OutputTypeEntry kOutputTypes[] = {
    {"Word Document (.docx)", dvjobs::kTypeDocx},
    {"Word 97-2004 Document (.doc)", dvjobs::kTypeDoc},
    {"PowerPoint Presentation (.pptx)", dvjobs::kTypePptx},
    {"Excel Workbook (.xlsx)", dvjobs::kTypeXlsx},
    {"iWork Pages (.pages)", dvjobs::kTypePages},
    {"iWork Numbers (.numbers)", dvjobs::kTypeNumbers},
    {"iWork Keynote (.key)", dvjobs::kTypeKeynote},
    {"EPUB(.epub)", dvjobs::kTypeEpub},
    {"Rich Text Format (.rtf)", dvjobs::kTypeRtf},
    {"Comma Separate Values (.csv)", dvjobs::kTypeCsv},
    {"Plain Text (.txt)", dvjobs::kTypeTxt},
    {"Image", dvjobs::kTypeImage},
};

// Folder mode of a new default output folder (the umask applies).
constexpr mode_t kOutputFolderMode = 0755;

}  // namespace

// Creates each missing level of the path from the left, like "mkdir -p". For "/a/b" the search
// starts after the leading slash, so the first pass makes "/a", the second finds no further slash
// and makes "/a/b", and the loop ends. An empty path creates nothing and fails at the final stat.
bool mainwnd::MakeFolders(const std::string& path, mode_t mode) {
    std::string partial;
    for (size_t pos = 0; pos != std::string::npos;) {
        const size_t next = path.find('/', pos + 1);
        partial = path.substr(0, next);
        pos = next;
        if (partial.empty()) continue;
        // EEXIST is accepted because the upper levels are normally there already. Other errors end
        // the walk and leave the levels made so far in place.
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    // A plain file of the same name also gives EEXIST above, so only this stat tells whether the
    // path really ended up as a folder.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using mainwnd::MakeFolders;

// ---- page range ------------------------------------------------------------------------------------

bool MainWndCtrl::pageRangeMarkerVisible() const { return !m_tfPageRangeValid->isHidden(); }

// Row 1 only moves the focus to the field; the file's range changes once text is typed. Row 0
// resets at once, and does so for every selected row, while editPageRange writes to a single file.
void MainWndCtrl::clickMtxConvertPages(int row) {
    if (row == 1) {
        m_tfConvertPages->setFocus();
    } else if (row == 0) {
        m_tfConvertPages->clear();
        m_tfPageRangeValid->hide();
        for (int selected : selectedRows()) m_filesArray.at(selected)->setConvertPages(QStringLiteral("All"));
    }
}

void MainWndCtrl::editPageRange() {
    PDFFileInfo* file = selectedFileInfo();
    if (!file) return;
    m_radioPart->setChecked(true);
    const QString text = m_tfConvertPages->text();
    // The text is stored on the file even when it is not a valid range. The marker is what records
    // the problem, and endEditPageRange and showInvalidPageRange go by it instead of checking the
    // text again.
    file->setConvertPages(text);
    m_tfPageRangeValid->setVisible(!isPageRangeValid(text, file->pageCount()));
}

void MainWndCtrl::endEditPageRange() {
    // The zero timer lets the field finish its own end-of-editing event before a sheet opens. The
    // marker is tested again in showInvalidPageRange, since it may have been hidden by then.
    if (pageRangeMarkerVisible()) QTimer::singleShot(0, this, [this] { showInvalidPageRange(); });
}

void MainWndCtrl::showInvalidPageRange() {
    // The field's end and the list's selection both ask for it on one click.
    if (m_invalidRangeAlertShown || !pageRangeMarkerVisible()) return;
    // Stays set while the alert is open and is cleared first thing in endShowInvalidPageRange, so
    // a second request during that time does nothing.
    m_invalidRangeAlertShown = true;
    QMessageBox* alert = makeAlert(Localized("tipInvalidPageRange"), Localized("tipAllPagesOrReinput"));
    alert->setObjectName(QStringLiteral("InvalidPageRange"));
    QPushButton* ok = alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    alert->addButton(Localized("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(ok);
    // The result number is ignored because QMessageBox gives no documented meaning to it for
    // buttons added by hand. Comparing the clicked button tells OK from Cancel.
    beginSheet(alert, [this, alert, ok](int) { endShowInvalidPageRange(alert->clickedButton() == ok); });
}

// OK drops the typed range and puts the selected file back to "All". Cancel keeps the text and the
// marker and returns the user to the field to correct it.
void MainWndCtrl::endShowInvalidPageRange(bool ok) {
    m_invalidRangeAlertShown = false;
    if (!ok) {
        // The check is off only while the window is activated and the focus moves, then goes on
        // again, so these focus changes made by the program don't count as the user leaving the
        // field.
        m_tfConvertPages->setCheckEnd(false);
        activateWindow();
        m_tfConvertPages->setFocus();
        m_tfConvertPages->setCheckEnd(true);
        return;
    }
    PDFFileInfo* file = selectedFileInfo();
    if (!file) return;
    m_radioAll->setChecked(true);
    file->setConvertPages(QStringLiteral("All"));
    m_tfPageRangeValid->hide();
    m_tfConvertPages->clear();
}

// ---- output type -----------------------------------------------------------------------------------------

void MainWndCtrl::initSettingsForProduct() {
    // addAllFormats only appends, so without this a second call would list every title twice and
    // break the match between combo index and table row.
    m_btnDestType->clear();
    addAllFormats();
}

void MainWndCtrl::addAllFormats() {
    for (const OutputTypeEntry& entry : kOutputTypes) m_btnDestType->addItem(QString::fromUtf8(entry.title));
}

// Compares the whole title exactly. A text that is in no row, such as the empty text of a combo
// box with no items, gives the Word .docx type.
int MainWndCtrl::getFileType(const QString& title) {
    for (const OutputTypeEntry& entry : kOutputTypes)
        if (title == QString::fromUtf8(entry.title)) return entry.type;
    return dvjobs::kTypeDocx;
}

// A type without a row in the table leaves the current choice of the combo box as it was.
void MainWndCtrl::setFileDestType(int type) {
    for (int i = 0; i < static_cast<int>(std::size(kOutputTypes)); ++i)
        if (kOutputTypes[i].type == type) m_btnDestType->setCurrentIndex(i);
}

// Types outside the range from kTypeDocx to kTypeKeynote give a null string, so OutputExtension is
// asked only about numbers within it.
QString MainWndCtrl::getOutputFormat(int type) {
    if (type < dvjobs::kTypeDocx || type > dvjobs::kTypeKeynote) return QString();
    return QString::fromStdString(dvjobs::OutputExtension(type));
}

void MainWndCtrl::setEnableBtnOption(int type) {
    const bool idle = !m_bConverting;
    bool optionOn = idle, ocrShown = selectedFileUseOCR(), outputShown = false;
    switch (type) {
        case dvjobs::kTypeDocx: case dvjobs::kTypePptx: case dvjobs::kTypeRtf: case dvjobs::kTypeDoc: break;
        case dvjobs::kTypeXlsx: case dvjobs::kTypeCsv: case dvjobs::kTypeTxt: outputShown = true; break;
        case dvjobs::kTypeEpub: case dvjobs::kTypeImage: case dvjobs::kTypePages: case dvjobs::kTypeNumbers:
            optionOn = false;
            ocrShown = false;
            outputShown = true;
            break;
        default:
            optionOn = false;
            ocrShown = false;
            break;
    }
    m_btnOption->setEnabled(optionOn);
    m_pdfview->setUseOCR(ocrShown);
    m_pdfview->setShowGridWithoutModify(m_bConverting);
    // Overrides the choice made by the switch: the output options belong to one file, so the
    // button is hidden for a multiple selection and during a conversion.
    if (selectedRows().size() > 1 || m_bConverting) outputShown = false;
    m_btnOutputOption->setVisible(outputShown);
    // The grid permission follows the selected file's own type, not the type passed in. For Excel
    // and CSV the grid can be changed only with detect method 1; for the other types it always
    // can.
    if (PDFFileInfo* file = selectedFileInfo()) {
        const int own = file->destType();
        if (own == dvjobs::kTypeXlsx || own == dvjobs::kTypeCsv)
            m_pdfview->setCanModifyTableGrid(file->excelOption().m_detectMethod == 1);
        else
            m_pdfview->setCanModifyTableGrid(true);
    }
}

// Writes the chosen type to every file when the apply-to-all button is on, otherwise to the
// selected rows.
void MainWndCtrl::clickBtnDestType() {
    const int type = getFileType(m_btnDestType->currentText());
    if (m_btnApplyToAll->isChecked()) {
        for (const auto& file : m_filesArray.files()) file->setDestType(type);
    } else {
        for (int row : selectedRows()) m_filesArray.at(row)->setDestType(type);
    }
    m_filesArray.refresh();
    // Has to come after the files are updated, because setEnableBtnOption reads the type back from
    // the selected file.
    setEnableBtnOption(type);
}

// ---- output folder ----------------------------------------------------------------------------------------

void MainWndCtrl::settleOutputFolder() {
    // Set whether or not a folder was stored, so after loading, the output goes to the folder
    // shown in the field until clickBtnOutputFolder picks item 0.
    m_bCustomizedOutputPath = true;
    UserDefaults& defaults = *m_services.defaults;
    const QString stored = defaults.stringForKey(defaults_keys::kCustomizeOutputDir);
    if (!stored.isEmpty()) {
        m_outputFolderPath = stored;
    } else {
        const std::string folder = dvcli::DefaultOutputFolder();
        if (MakeFolders(folder, kOutputFolderMode)) {
            m_outputFolderPath = QString::fromStdString(folder);
        } else {
            // When the default folder can't be made, its parent is used instead: for "/home/u/Out"
            // that is "/home/u".
            m_outputFolderPath = QFileInfo(QString::fromStdString(folder)).path();
        }
        // Whichever folder was settled on is saved, so the next load finds a stored path and takes
        // the first branch without trying to create anything.
        defaults.setBool(defaults_keys::kIsCustomizeOutputDir, true);
        defaults.setString(defaults_keys::kCustomizeOutputDir, m_outputFolderPath);
        defaults.sync();
    }
    m_tfOutputFolder->setText(m_outputFolderPath);
}

// Item 0 turns the custom folder off and any other item turns it on. The folder path itself is
// kept, so switching back finds it unchanged.
void MainWndCtrl::clickBtnOutputFolder(int item) {
    m_bCustomizedOutputPath = item != 0;
    m_services.defaults->setBool(defaults_keys::kIsCustomizeOutputDir, m_bCustomizedOutputPath);
    m_services.defaults->sync();
}

void MainWndCtrl::clickOpen() {
    // The folder may have been removed since it was chosen, so it is checked on each click, and a
    // missing one gives an alert instead of a call to the opener.
    if (QFileInfo(m_outputFolderPath).isDir()) {
        m_services.opener->openURL(QUrl::fromLocalFile(m_outputFolderPath));
        return;
    }
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("FolderNotExist"));
    alert->setWindowTitle(Localized("Error"));
    alert->setText(Localized("Error"));
    alert->setInformativeText(Localized("Folder Not Exist"));
    alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    alert->setWindowModality(Qt::ApplicationModal);
    // open() returns at once and the box lives on after this method, so it is left to delete
    // itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_currentSheet = alert;
    alert->open();
}

void MainWndCtrl::clickBrowse() {
    auto* chooser = new QFileDialog(this);
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps a chosen link as the path the user picked instead of the folder it points to.
    chooser->setOption(QFileDialog::DontResolveSymlinks, true);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setLabelText(QFileDialog::Accept, Localized("Save"));
    if (QFileInfo(m_outputFolderPath).isDir()) chooser->setDirectory(m_outputFolderPath);
    // Nothing is changed until the chooser was accepted and the folder passed the write test, so
    // Cancel or a refused folder keeps the earlier path in the field and in the settings.
    beginSheet(chooser, [this, chooser](int result) {
        const QStringList chosen = chooser->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) return;
        const QString folder = chosen.front();
        // A check supplied through the services takes the place of the built-in one.
        const bool writable = m_services.isWritableFolder ? m_services.isWritableFolder(folder)
                                                          : IsWritableFolder(folder);
        if (!writable) {
            // Runs while the chooser is still closing, so the next sheet waits for the following
            // turn of the event loop.
            QTimer::singleShot(0, this, [this] { showInvalidOutputPathWarning(); });
            return;
        }
        m_outputFolderPath = folder;
        m_tfOutputFolder->setText(folder);
        m_services.defaults->setBool(defaults_keys::kIsCustomizeOutputDir, true);
        m_services.defaults->setString(defaults_keys::kCustomizeOutputDir, folder);
        m_services.defaults->sync();
    });
}

// Closing this notice opens the chooser again, so the two alternate until the user picks a
// writable folder or cancels the chooser.
void MainWndCtrl::showInvalidOutputPathWarning() {
    QMessageBox* alert = makeAlert(Localized("csNotice"), Localized("tipCannotWrite"));
    alert->setObjectName(QStringLiteral("CannotWrite"));
    alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    beginSheet(alert, [this](int) { QTimer::singleShot(0, this, [this] { clickBrowse(); }); });
}

// ---- option sheets ----------------------------------------------------------------------------------------------

void MainWndCtrl::buildOptionViews() {
    // The views are made once and used for each showing. The window is their parent while no sheet
    // holds them, and setItemInfo takes a set excel view as the sign that the others exist too.
    m_excelOptionView = new ExcelOptionView(this);
    m_textOptionView = new TextOptionView(this);
    m_imageOptionView = new ImageOptionView(this);
    m_pagesOptionView = new PagesOptionView(this);
    m_numbersOptionView = new NumbersOptionView(this);
    m_epubOptionView = new EPUBOptionView(this);
    m_ocrOptionView = new OCROptionView(this);
    for (QWidget* view : std::initializer_list<QWidget*>{m_excelOptionView, m_textOptionView, m_imageOptionView,
                                                         m_pagesOptionView, m_numbersOptionView, m_epubOptionView,
                                                         m_ocrOptionView})
        view->hide();
    m_ocrOptionView->learnMore()->setOpener(m_services.opener);
}


// Lends a view to a new dialog. The view's closed signal first runs onClose, which reads the
// choices from the view, and then ends the dialog; the end of the dialog gives the view back to
// the window.
void MainWndCtrl::showOptionSheet(OptionView* view, std::function<void(bool, bool)> onClose) {
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("OptionSheet"));
    auto* layout = new QVBoxLayout(sheet);
    // The dialog takes the size the view asks for and can't be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view);
    // Needed because the view was hidden explicitly, and a child hidden that way does not appear
    // along with its parent.
    view->show();
    // The connection is shared by both lambdas because it is known only after connect returns,
    // while the first lambda has to be built before that.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(view, &OptionView::closed, sheet, [sheet, onClose, connection](bool ok, bool all) {
        QObject::disconnect(*connection);
        if (onClose) onClose(ok, all);
        sheet->done(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    // Also reached when the dialog ends without the closed signal, for example through Escape;
    // then onClose never runs and no file is changed.
    beginSheet(sheet, [this, view, connection](int) {
        QObject::disconnect(*connection);
        // The view outlives the sheet window.
        view->hide();
        // Without this the dialog, as the view's parent, would delete the view along with itself
        // and leave the member pointer dangling.
        view->setParent(this);
    });
}

// With applyToAll the targets are the files of the given type: for one .docx and two .txt files,
// kTypeTxt gives the two. Without it the selected file is returned whatever its type, and the list
// is empty when there is none. The pointers still belong to m_filesArray, so use them before the
// list changes.
std::vector<PDFFileInfo*> MainWndCtrl::optionTargets(bool applyToAll, int type) const {
    std::vector<PDFFileInfo*> targets;
    if (applyToAll) {
        for (const auto& file : m_filesArray.files())
            if (file->destType() == type) targets.push_back(file.get());
    } else if (PDFFileInfo* file = selectedFileInfo()) {
        targets.push_back(file);
    }
    return targets;
}

// Image files get the image sheet; other types in the range, apart from EPUB and HTML, get the OCR
// sheet. The OCR lambda drops the second flag because closeOCROption reads the apply box from the
// view.
void MainWndCtrl::clickBtnOption() {
    PDFFileInfo* file = selectedFileInfo();
    if (!file) return;
    const int type = file->destType();
    if (type == dvjobs::kTypeImage) {
        m_imageOptionView->setImageOption(file->imageOption());
        showOptionSheet(m_imageOptionView, [this](bool ok, bool all) { closeImageOption(ok, all); });
    } else if (type != dvjobs::kTypeEpub && type != dvjobs::kTypeHtml && type >= dvjobs::kTypeDocx &&
               type <= dvjobs::kTypeKeynote) {
        m_ocrOptionView->learnMore()->setURL(linkSetting(defaults_keys::kOcrAccuracyHelpURL));
        showOptionSheet(m_ocrOptionView, [this](bool ok, bool) { closeOCROption(ok); });
    }
}

// The EPUB, image, Pages and Numbers views are loaded from the file just before showing. The Excel
// and text views are not, since setItemInfo has already filled them for the selected file.
void MainWndCtrl::clickBtnOutputOption() {
    PDFFileInfo* file = selectedFileInfo();
    if (!file) return;
    switch (file->destType()) {
        case dvjobs::kTypeXlsx:
        case dvjobs::kTypeCsv:
            m_excelOptionView->setCSV(file->destType() == dvjobs::kTypeCsv);
            showOptionSheet(m_excelOptionView, [this](bool ok, bool all) { closeExcelOption(ok, all); });
            break;
        case dvjobs::kTypeTxt:
            showOptionSheet(m_textOptionView, [this](bool ok, bool all) { closeTextOption(ok, all); });
            break;
        case dvjobs::kTypeEpub:
            m_epubOptionView->setEPUBOption(file->epubOption());
            showOptionSheet(m_epubOptionView, [this](bool ok, bool all) { closeEPUBOption(ok, all); });
            break;
        case dvjobs::kTypeImage:
            m_imageOptionView->setImageOption(file->imageOption());
            showOptionSheet(m_imageOptionView, [this](bool ok, bool all) { closeImageOption(ok, all); });
            break;
        case dvjobs::kTypePages:
            m_pagesOptionView->setUseTextbox(file->pagesUseTextbox());
            showOptionSheet(m_pagesOptionView, [this](bool ok, bool all) { closePagesOption(ok, all); });
            break;
        case dvjobs::kTypeNumbers:
            m_numbersOptionView->setNumbersOption(file->numbersOption());
            showOptionSheet(m_numbersOptionView, [this](bool ok, bool all) { closeNumbersOption(ok, all); });
            break;
        default: break;
    }
}

// Returns false only when the settings could not be written; a cancelled sheet counts as success.
// The files receive the option in either case.
bool MainWndCtrl::closeExcelOption(bool ok, bool applyToAll) {
    PDFFileInfo* selected = selectedFileInfo();
    if (!ok || !selected) return true;
    const nsPDFData::ExcelConvertOption option = m_excelOptionView->excelOption();
    // The detect method is also kept as a setting, beyond the files changed here.
    m_services.defaults->setInteger(defaults_keys::kDetectMethod, option.m_detectMethod);
    const bool stored = m_services.defaults->sync();
    if (!stored)
        std::fprintf(stderr, "cannot write the settings file %s\n",
                     m_services.defaults->filePath().toLocal8Bit().constData());
    // The selected file's type limits the targets, so applying to all from an .xlsx file leaves
    // .csv files alone.
    for (PDFFileInfo* file : optionTargets(applyToAll, selected->destType())) file->setExcelOption(option);
    const int type = selected->destType();
    // The selected file may now have another detect method, so the grid permission is set again by
    // the rule used in setEnableBtnOption.
    if (type == dvjobs::kTypeXlsx || type == dvjobs::kTypeCsv)
        m_pdfview->setCanModifyTableGrid(selected->excelOption().m_detectMethod == 1);
    return stored;
}

// The value is read from the view once, so all targets get the same choice. A cancelled sheet
// changes no file.
void MainWndCtrl::closeTextOption(bool ok, bool applyToAll) {
    if (!ok) return;
    const bool show = m_textOptionView->showPageNumber();
    for (PDFFileInfo* file : optionTargets(applyToAll, dvjobs::kTypeTxt)) file->setShowPageNumber(show);
}

void MainWndCtrl::closeImageOption(bool ok, bool applyToAll) {
    if (!ok) return;
    const ImageConvertOption option = m_imageOptionView->imageOption();
    for (PDFFileInfo* file : optionTargets(applyToAll, dvjobs::kTypeImage)) file->setImageOption(option);
}

void MainWndCtrl::closePagesOption(bool ok, bool applyToAll) {
    if (!ok) return;
    const bool use = m_pagesOptionView->useTextbox();
    for (PDFFileInfo* file : optionTargets(applyToAll, dvjobs::kTypePages)) file->setPagesUseTextbox(use);
}

void MainWndCtrl::closeNumbersOption(bool ok, bool applyToAll) {
    if (!ok) return;
    const NumbersOption option = m_numbersOptionView->numbersOption();
    for (PDFFileInfo* file : optionTargets(applyToAll, dvjobs::kTypeNumbers)) file->setNumbersOption(option);
}

void MainWndCtrl::closeEPUBOption(bool ok, bool applyToAll) {
    // The apply box is read like in every other sheet: with it off only the
    // selected file changes.
    if (!ok) return;
    const EPUBConvertOption option = m_epubOptionView->EPUBOption();
    for (PDFFileInfo* file : optionTargets(applyToAll, dvjobs::kTypeEpub)) file->setEpubOption(option);
}

// Unlike the other sheets, applying to all here reaches every file in the list, whatever its
// output type.
void MainWndCtrl::closeOCROption(bool ok) {
    PDFFileInfo* selected = selectedFileInfo();
    if (!ok || !selected) return;
    const bool on = m_ocrOptionView->performOCR();
    const int language = m_ocrOptionView->language();
    std::vector<PDFFileInfo*> targets;
    if (m_ocrOptionView->applyToAll()) {
        for (const auto& file : m_filesArray.files()) targets.push_back(file.get());
    } else {
        targets.push_back(selected);
    }
    for (PDFFileInfo* file : targets) {
        file->setUseOCR(on);
        // Turning OCR off leaves the file's language as it was, so it is still there when OCR is
        // turned on again.
        if (on) file->setOcrLanguage(language);
    }
    // The preview shows whether OCR is used, so it is brought up to date with the new choice.
    setEnableBtnOption(selected->destType());
}
