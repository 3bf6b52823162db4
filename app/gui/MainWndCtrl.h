#pragma once
// The main window: the file list, the preview of the selected file with its
// navigation bar, the page-range, output type and output folder controls,
// adding and unlocking files, and the sheets it shows.
#include <QButtonGroup>
#include <QMainWindow>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "app/gui/FileListModel.h"
#include "app/gui/PDFFileInfo.h"
#include "app/gui/SkinnedControls.h"
#include "app/gui/ShellServices.h"
#include "jobs/ConvertModule.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QMessageBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class CyclePDFView;
class ScrivletAppDelegate;
class TutorialView;

// There is no first-open reopen of the preview here: the desktop PDF view
// that needed it does not exist on Linux.
inline constexpr bool m_bHighSierra = true;

// How a sheet is opened.
struct SheetOptions {
    // Kept sheets (the password sheet) are hidden, not deleted, when done.
    bool deleteWhenDone = true;
};

class MainWndCtrl : public QMainWindow, public dvjobs::IConvertDelegate {
    Q_OBJECT
public:
    // The services must outlive the window.
    explicit MainWndCtrl(const ShellServices& services, QWidget* parent = nullptr);
    ~MainWndCtrl() override;

    void setDelegateObject(ScrivletAppDelegate* delegate) { m_delegate = delegate; }
    // Runs the window-load steps once, on first use.
    void windowDidLoad();
    bool isLoaded() const { return m_loaded; }

    // ---- list -----------------------------------------------------------------
    void selectRow(int row);
    PDFFileInfo* selectedFileInfo() const;
    bool selectedFileUseOCR() const;
    PDFFileInfo* findFileInfoByIndex(int index) const;
    void reindexFiles();
    bool isFileListEmpty() const;
    bool isConverting() const { return m_bConverting; }
    std::vector<int> selectedRows() const;

    // ---- showing a file --------------------------------------------------------
    void openPDF(const QString& path, const QString& password, bool needRotate);
    void setItemInfo(PDFFileInfo* file);
    void hasFileOpened(bool opened);

    // ---- adding and passwords --------------------------------------------------
    void clickAdd();
    // row < 0 appends.
    void addFiles(const QStringList& paths, int row);
    // Takes the dropped addresses as the list's drop would.
    bool acceptDrop(const QList<QUrl>& urls, bool hasUrls, int row);
    int checkPassword(PDFFileInfo* file, const QString& password);
    bool tryPassword(const QString& password, PDFFileInfo* file);
    void clickedLock(int row);
    void clickInputPasswordOK();
    void clickInputPasswordCancel();
    void showBadFiles(const QStringList& paths);
    void showSingleBadFile(const QString& path);

    // ---- removing ------------------------------------------------------------------
    void clickRemove();
    void clickClear();

    // ---- page range -------------------------------------------------------------------
    void clickMtxConvertPages(int row);
    void editPageRange();
    void endEditPageRange();
    void showInvalidPageRange();
    bool pageRangeMarkerVisible() const;

    // ---- output type and folder ----------------------------------------------------------
    void initSettingsForProduct();
    void addAllFormats();
    static int getFileType(const QString& title);
    void setFileDestType(int type);
    static QString getOutputFormat(int type);
    void setEnableBtnOption(int type);
    void clickBtnDestType();
    void clickBtnOutputFolder(int item);
    void clickOpen();
    void clickBrowse();
    void showInvalidOutputPathWarning();
    const QString& outputFolderPath() const { return m_outputFolderPath; }
    bool customizedOutputPath() const { return m_bCustomizedOutputPath; }

    // ---- list presses ------------------------------------------------------------------------
    void clickedDest(int row);
    void mouseOnItem(int row, int column);

    // ---- navigation bar -----------------------------------------------------------------------
    void gotoPage();
    void gotoNextPage();
    void gotoPrevPage();
    void zoomIn();
    void zoomOut();
    void updatePageNumberField();
    void updatePageScaleEnable();
    void pdfviewResized();
    // Switches the selected file to cells detected from borders, so that its
    // table areas steer the conversion; remembered for files added later.
    void changeToDetectBaseOnTable();

    // ---- conversion (the run itself comes with the conversion sheet) -----------------------
    void clickConvert();

    // ---- sheets ------------------------------------------------------------------------------
    // Opens a window-modal sheet and makes the begin and end calls.
    void beginSheet(QDialog* sheet, std::function<void(int result)> onEnd, SheetOptions options = {});
    QDialog* currentSheet() const { return m_currentSheet; }

    // ---- the job runner's questions (worker thread) ------------------------------------------
    std::vector<std::unique_ptr<nsPDFData::CGrid>> getGrids(int fileIndex, int page) override;
    int getPageImageRotation(int page, int fileIndex) override;
    bool autoDetectTable(int fileIndex, int page) override;

    // ---- controls, for the checks ------------------------------------------------------------
    FileListModel* filesArray() { return &m_filesArray; }
    CycleTableView* tableView() const { return m_tableview; }
    CyclePDFView* pdfView() const { return m_pdfview; }
    CycleInputPasswordView* inputPasswordView() const { return m_inputPasswordView; }
    TutorialView* tutorialView() const { return m_tutorialView; }
    QDialog* passwordSheet() const { return m_wndInputPassword; }
    QLineEdit* passwordSheetField() const { return m_tfInput; }
    QLabel* passwordSheetInvalid() const { return m_tfInvalid; }
    CycleButton* btnAdd() const { return m_btnAdd; }
    CycleButton* btnRemove() const { return m_btnRemove; }
    QPushButton* btnClear() const { return m_btnClear; }
    CycleButton* btnConvert() const { return m_btnConvert; }
    CycleButton* btnOption() const { return m_btnOption; }
    CycleButton* btnOutputOption() const { return m_btnOutputOption; }
    CycleButton* btnPrevPage() const { return m_btnPrevPage; }
    CycleButton* btnNextPage() const { return m_btnNextPage; }
    CycleButton* btnZoomIn() const { return m_btnZoomIn; }
    CycleButton* btnZoomOut() const { return m_btnZoomOut; }
    QComboBox* btnDestType() const { return m_btnDestType; }
    QComboBox* btnOutputFolder() const { return m_btnOutputFolder; }
    QCheckBox* btnApplyToAll() const { return m_btnApplyToAll; }
    QRadioButton* radioAllPages() const { return m_radioAll; }
    QRadioButton* radioPartPages() const { return m_radioPart; }
    CycleTextField* tfConvertPages() const { return m_tfConvertPages; }
    QLabel* tfPageRangeValid() const { return m_tfPageRangeValid; }
    QLineEdit* tfOutputFolder() const { return m_tfOutputFolder; }
    QLabel* tfLabelPage() const { return m_tfLabelPage; }
    QLineEdit* tfCurrentPage() const { return m_tfCurrentPage; }
    QLabel* tfTotalPage() const { return m_tfTotalPage; }
    CycleSkinedView* backgroundView() const { return m_background; }
    const QString& resourceFolder() const { return m_resourceFolder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void layoutControls();
    void setImageForControl(const QString& resourceFolder);
    void settleOutputFolder();
    void buildPasswordSheet();
    void tableViewSelectionDidChange();
    bool shouldSelectRow(int row);
    void endShowInvalidPageRange(bool ok);
    void windowWillBeginSheet();
    void windowDidEndSheet();
    void setTotalPageText(int count);
    void followPageButtons();
    void followZoomButtons(bool enabled);
    void removeFile(PDFFileInfo* file);
    QString passwordOf(const PDFFileInfo* file) const;
    QMessageBox* makeAlert(const QString& message, const QString& informative);

    ShellServices m_services;
    ScrivletAppDelegate* m_delegate = nullptr;
    ConvertModule m_pConvertModule;
    std::list<nsPDFData::CGrid*> m_lstEmptyGrids;
    QString m_resourceFolder;

    bool m_loaded = false;
    bool m_bCustomizedOutputPath = false;
    QString m_outputFolderPath;
    int m_convertIndex = 1;
    bool m_bLoading = false;
    bool m_bConverting = false;
    bool m_bFirstOpen = false;
    QImage m_imageLock;
    PDFFileInfo* m_inputPasswordFileInfo = nullptr;
    bool m_invalidRangeAlertShown = false;
    QPointer<QDialog> m_currentSheet;

    // The list's model and cells and the page-range choice, held here; the
    // widgets below belong to the window.
    FileListModel m_filesArray;
    CycleTextFieldCell m_indexCell;
    FileNameCell m_nameCell{FileListModel::kSizeRole, nullptr};
    QButtonGroup m_mtxConvertPages;

    // Widgets (owned by the window through their parents).
    CycleSkinedView* m_background = nullptr;
    CycleTableView* m_tableview = nullptr;
    CyclePDFView* m_pdfview = nullptr;
    CycleInputPasswordView* m_inputPasswordView = nullptr;
    TutorialView* m_tutorialView = nullptr;
    QDialog* m_wndInputPassword = nullptr;
    QLineEdit* m_tfInput = nullptr;
    QLabel* m_tfInvalid = nullptr;
    QLabel* m_labelPassword = nullptr;
    QPushButton* m_btnInputPasswordOK = nullptr;
    QPushButton* m_btnInputPasswordCancel = nullptr;
    CycleButton* m_btnAdd = nullptr;
    CycleButton* m_btnRemove = nullptr;
    QPushButton* m_btnClear = nullptr;
    CycleButton* m_btnConvert = nullptr;
    CycleButton* m_btnCancel = nullptr;
    CycleButton* m_btnOpen = nullptr;
    CycleButton* m_btnBrowse = nullptr;
    CycleButton* m_btnOption = nullptr;
    CycleButton* m_btnOutputOption = nullptr;
    QLabel* m_labelAdd = nullptr;
    QLabel* m_labelRemove = nullptr;
    QLabel* m_labelConvert = nullptr;
    QLabel* m_labelOcr = nullptr;
    QComboBox* m_btnDestType = nullptr;
    QCheckBox* m_btnApplyToAll = nullptr;
    QRadioButton* m_radioAll = nullptr;
    QRadioButton* m_radioPart = nullptr;
    CycleTextField* m_tfConvertPages = nullptr;
    QLabel* m_tfPageRangeValid = nullptr;
    QLabel* m_lbOutputFormat = nullptr;
    QLabel* m_lbOutputSetting = nullptr;
    QLabel* m_lbOutputFolder = nullptr;
    QLabel* m_lbExample = nullptr;
    QComboBox* m_btnOutputFolder = nullptr;
    QLineEdit* m_tfOutputFolder = nullptr;
    QProgressBar* m_prgConvert = nullptr;
    QLabel* m_labelConvertState = nullptr;
    QLabel* m_tfLabelPage = nullptr;
    QLineEdit* m_tfCurrentPage = nullptr;
    QLabel* m_tfTotalPage = nullptr;
    CycleButton* m_btnPrevPage = nullptr;
    CycleButton* m_btnNextPage = nullptr;
    CycleButton* m_btnZoomIn = nullptr;
    CycleButton* m_btnZoomOut = nullptr;

signals:
    // The selected file's spreadsheet option was changed outside its sheet;
    // an open option sheet reloads it.
    void excelOptionChanged(const nsPDFData::ExcelConvertOption& option);
};

// The welcome panel in the preview's place while the list is empty.
class TutorialView : public QWidget {
    Q_OBJECT
public:
    explicit TutorialView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
