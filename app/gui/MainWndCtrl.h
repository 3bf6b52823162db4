#pragma once
// The main window: the file list, the preview of the selected file with its
// navigation bar, the page-range, output type and output folder controls,
// adding and unlocking files, and the sheets it shows. One class, its
// definitions split by concern over MainWndCtrl*.cpp (each section below
// names its file).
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

#include "app/areas/AreaFront.h"
#include "app/gui/AreaPreview.h"
#include "app/gui/TableDetectWndCtrl.h"
#include "app/gui/FileListModel.h"
#include "app/gui/OptionViews.h"
#include "app/gui/TutorialView.h"
#include "app/gui/BannerFeed.h"
#include "app/gui/PDFFileInfo.h"
#include "app/gui/SkinnedControls.h"
#include "app/gui/ShellServices.h"
#include "app/gui/ConvertRunner.h"
#include <mutex>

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
class DrawGridTipsView;

// There is no first-open reopen of the preview here: the desktop PDF view
// that needed it does not exist on Linux.
inline constexpr bool m_bHighSierra = true;

// How a sheet is opened.
struct SheetOptions {
    // Kept sheets (the password sheet) are hidden, not deleted, when done.
    bool deleteWhenDone = true;
};

// The job's own copy of its file's areas, rotations and detection switches,
// taken on the main thread when the job is pushed, so the worker never reads
// the list while the user goes on editing it.
struct JobAreaSnapshot {
    int fileIndex = -1;  // 0-based list position of the job's file
    std::vector<std::vector<std::unique_ptr<nsPDFData::CGrid>>> grids;  // page p at p - 1
    std::vector<int> rotations;
    std::vector<signed char> autoDetect;
};

// Whether the OCR switch of a file reaches its job for this output type.
// Kept in one place so it can follow the shared table of output types.
bool OcrAppliesToType(int type);

class MainWndCtrl : public QMainWindow, public dvjobs::IConvertDelegate, public dvjobs::IConvertListener {
    Q_OBJECT
public:
    // The services must outlive the window.
    explicit MainWndCtrl(const ShellServices& services, QWidget* parent = nullptr);
    ~MainWndCtrl() override;

    void setDelegateObject(ScrivletAppDelegate* delegate) { m_delegate = delegate; }
    // Runs the window-load steps once, on first use.
    void windowDidLoad();
    bool isLoaded() const { return m_loaded; }

    // ---- list (MainWndCtrlFiles.cpp) ------------------------------------------
    void selectRow(int row);
    PDFFileInfo* selectedFileInfo() const;
    bool selectedFileUseOCR() const;
    PDFFileInfo* findFileInfoByIndex(int index) const;
    void reindexFiles();
    bool isFileListEmpty() const;
    bool isConverting() const { return m_bConverting; }
    std::vector<int> selectedRows() const;

    // ---- showing a file (MainWndCtrlPreview.cpp) -------------------------------
    void openPDF(const QString& path, const QString& password, bool needRotate);
    void setItemInfo(PDFFileInfo* file);
    void hasFileOpened(bool opened);

    // ---- adding and passwords (MainWndCtrlFiles.cpp) ---------------------------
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

    // ---- removing (MainWndCtrlFiles.cpp) -------------------------------------------
    void clickRemove();
    void clickClear();

    // ---- page range (MainWndCtrlOptions.cpp) ------------------------------------------
    void clickMtxConvertPages(int row);
    void editPageRange();
    void endEditPageRange();
    void showInvalidPageRange();
    bool pageRangeMarkerVisible() const;

    // ---- output type and folder (MainWndCtrlOptions.cpp) ---------------------------------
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

    // ---- list presses (MainWndCtrlFiles.cpp) -------------------------------------------------
    void clickedDest(int row);
    void mouseOnItem(int row, int column);

    // ---- navigation bar (MainWndCtrlPreview.cpp) ----------------------------------------------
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
    // Shows the area-drawing tips in a window-modal sheet; its OK closes it.
    void clickHelp();
    void clickHelpOK();

    // ---- conversion (MainWndCtrlRun.cpp) ------------------------------------------------------
    // Starts a run when idle, else cancels it.
    void clickConvert();
    void doConverting();
    void convertFileWithIndex(int position);
    // The job the run builds for the file at that list position (1-based);
    // names its destination and makes the image folder.
    ConvertTargetObj buildJob(PDFFileInfo* file);
    // `state.output`: where the job put its output, when another program
    // took the name chosen for it during the run (empty otherwise); a file
    // recognition found no text in is named when the run ends.
    void convertSucceed(const dvjobs::ConvertState& state);
    void convertFailed(unsigned index);
    void convertProgress(unsigned index, float value);
    void convertCanceled();
    void changeConvertState(bool converting);
    void showConvertResult();
    // Closing the window or quitting during a run: the window goes at once,
    // the job is cancelled, and the application quits at the job's end notice.
    void quitWhenIdle();
    bool cancelRequested() const { return m_bCancelRequested; }
    int convertIndex() const { return m_convertIndex; }
    // The worker's notices, handed to the main thread.
    void notifyConvertState(const dvjobs::ConvertState& state) override;

    // ---- option sheets (MainWndCtrlOptions.cpp) ------------------------------------------------
    void clickBtnOption();
    void clickBtnOutputOption();
    void closeOCROption(bool ok);
    // False when the detect method could not be written to the settings file.
    bool closeExcelOption(bool ok, bool applyToAll);
    void closeTextOption(bool ok, bool applyToAll);
    void closeImageOption(bool ok, bool applyToAll);
    void closePagesOption(bool ok, bool applyToAll);
    void closeNumbersOption(bool ok, bool applyToAll);
    void closeEPUBOption(bool ok, bool applyToAll);
    ExcelOptionView* excelOptionView() const { return m_excelOptionView; }
    TextOptionView* textOptionView() const { return m_textOptionView; }
    ImageOptionView* imageOptionView() const { return m_imageOptionView; }
    PagesOptionView* pagesOptionView() const { return m_pagesOptionView; }
    NumbersOptionView* numbersOptionView() const { return m_numbersOptionView; }
    EPUBOptionView* epubOptionView() const { return m_epubOptionView; }
    OCROptionView* ocrOptionView() const { return m_ocrOptionView; }

    // ---- sheets (MainWndCtrl.cpp) ------------------------------------------------------------
    // Opens a window-modal sheet and makes the begin and end calls.
    void beginSheet(QDialog* sheet, std::function<void(int result)> onEnd, SheetOptions options = {});
    QDialog* currentSheet() const { return m_currentSheet; }

    // ---- the job runner's questions (worker thread, MainWndCtrlRun.cpp) ----------------------
    std::vector<std::unique_ptr<nsPDFData::CGrid>> getGrids(int fileIndex, int page) override;
    int getPageImageRotation(int page, int fileIndex) override;
    bool autoDetectTable(int fileIndex, int page) override;

    // ---- marked areas (MainWndCtrlAreas.cpp) --------------------------------------------------
    dvareas::CAreaFront& areaFront() { return m_areaFront; }
    // Null: the window's own preview.
    void setAreaPreview(IAreaPreview* preview);
    void clickDetectTableCurrentPage(long page);
    void clickDetectTableAllPages();
    void clickAnalyzeTableAllAuto();
    void clickAnalyzeTableAllByData();
    void clickAnalyzeTableAllMinimunDivide();
    void clickAnalyzeTableSelectedAuto(nsPDFData::CGrid* grid);
    void clickAnalyzeTableSelectedByData(nsPDFData::CGrid* grid);
    void clickAnalyzeTableSelectedMinimunDivide(nsPDFData::CGrid* grid);
    void clickEnableAutoDetect();
    void clickDisableAutoDetect();
    void rebuildTable(nsPDFData::CGrid* grid);
    void endDetectTable();
    void clickCopyRow(float offset, int page);
    void clickCopyColumn(float offset, int page);
    void clickCopyLayout(long page);
    void clickSaveSingleArea(long page);
    void clickSaveAllArea();
    void clickLoadSingleArea(long page);
    void clickLoadAllArea();
    void showInvalidAreaPathWarning();
    TableDetectWndCtrl* tableDetectWndCtrl() const { return m_tableDetectWndCtrl.data(); }

    // ---- controls, for the checks ------------------------------------------------------------
    FileListModel* filesArray() { return &m_filesArray; }
    CycleTableView* tableView() const { return m_tableview; }
    CyclePDFView* pdfView() const { return m_pdfview; }
    CycleInputPasswordView* inputPasswordView() const { return m_inputPasswordView; }
    TutorialView* tutorialView() const { return m_tutorialView; }
    DrawGridTipsView* drawGridTipsView() const { return m_drawGridTipsView; }
    BannerFeed* bannerFeed() const { return m_httpGetter.get(); }
    QDialog* passwordSheet() const { return m_wndInputPassword; }
    QLineEdit* passwordSheetField() const { return m_tfInput; }
    QLabel* passwordSheetInvalid() const { return m_tfInvalid; }
    CycleButton* btnAdd() const { return m_btnAdd; }
    CycleButton* btnRemove() const { return m_btnRemove; }
    QPushButton* btnClear() const { return m_btnClear; }
    CycleButton* btnConvert() const { return m_btnConvert; }
    CycleButton* btnCancel() const { return m_btnCancel; }
    QLabel* labelConvert() const { return m_labelConvert; }
    QProgressBar* progressBar() const { return m_prgConvert; }
    CycleButton* btnBrowse() const { return m_btnBrowse; }
    CycleButton* btnOpen() const { return m_btnOpen; }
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
    void closeEvent(QCloseEvent* event) override;

private:
    // The window itself (MainWndCtrl.cpp).
    void buildWindow();
    void layoutControls();
    void setImageForControl(const QString& resourceFolder);
    void buildPasswordSheet();
    void windowWillBeginSheet();
    void windowDidEndSheet();
    QMessageBox* makeAlert(const QString& message, const QString& informative);
    QUrl linkSetting(const QString& key) const;
    // The preview (MainWndCtrlPreview.cpp).
    void buildDrawGridTips();
    void setTotalPageText(int count);
    void followPageButtons();
    void followZoomButtons(bool enabled);
    // The file list (MainWndCtrlFiles.cpp).
    void tableViewSelectionDidChange();
    bool shouldSelectRow(int row);
    void removeFile(PDFFileInfo* file);
    QString passwordOf(const PDFFileInfo* file) const;
    // The run (MainWndCtrlRun.cpp).
    void handleConvertState(const dvjobs::ConvertState& state);
    int fileCount() const;
    void takeAreaSnapshot(const PDFFileInfo& file, int fileIndex);
    void endRunAfterCancel();
    void openLinkSetting(const QString& key);
    // The choices and option sheets (MainWndCtrlOptions.cpp).
    void settleOutputFolder();
    void endShowInvalidPageRange(bool ok);
    void buildOptionViews();
    // Shows a lasting view in a new window-modal sheet; the view goes back to
    // the window when the sheet ends.
    void showOptionSheet(OptionView* view, std::function<void(bool ok, bool applyToAll)> onClose);
    // The files an option sheet's OK reaches: the selected file, or with
    // apply to all every file of that type.
    std::vector<PDFFileInfo*> optionTargets(bool applyToAll, int type) const;

    ShellServices m_services;
    ScrivletAppDelegate* m_delegate = nullptr;
    ModuleRunner m_pConvertModule;
    IConvertRunner* m_runner = nullptr;  // m_pConvertModule unless the services name another
    std::mutex m_areasMutex;             // guards m_jobAreas between main thread and worker
    JobAreaSnapshot m_jobAreas;
    bool m_bCancelRequested = false;
    bool m_bQuitWhenIdle = false;
    // The names of this run's files in which recognition found no text.
    QStringList m_recognisedNoText;
    std::unique_ptr<BannerFeed> m_httpGetter;  // made at window load, once the panel exists
    std::list<nsPDFData::CGrid*> m_lstEmptyGrids;
    // The file list as the area front sees it.
    class AreaFiles : public dvareas::IAreaFileList {
    public:
        explicit AreaFiles(MainWndCtrl& owner) : m_owner(owner) {}
        int fileCount() const override;
        dvareas::CAreaStore* storeAt(int index) override;
        bool lockedAt(int index) const override;
        int selectedRow() const override;

    private:
        MainWndCtrl& m_owner;
    };
    AreaFiles m_areaFiles{*this};
    dvareas::CAreaFront m_areaFront{m_areaFiles};
    CStandInAreaPreview m_standInPreview;
    IAreaPreview* m_areaPreview = &m_standInPreview;
    QPointer<TableDetectWndCtrl> m_tableDetectWndCtrl;
    void startAllPagesPass(dvareas::AllPagesMode mode);
    void saveAreas(long page);
    void loadAreas(long page);
    PDFFileInfo* unlockedSelectedFile() const;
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
    // Made once with the window; each showing puts it in a new sheet.
    DrawGridTipsView* m_drawGridTipsView = nullptr;
    QPointer<QDialog> m_tipsSheet;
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
    // The option views outlive their sheets; they live on the window while hidden.
    ExcelOptionView* m_excelOptionView = nullptr;
    TextOptionView* m_textOptionView = nullptr;
    ImageOptionView* m_imageOptionView = nullptr;
    PagesOptionView* m_pagesOptionView = nullptr;
    NumbersOptionView* m_numbersOptionView = nullptr;
    EPUBOptionView* m_epubOptionView = nullptr;
    OCROptionView* m_ocrOptionView = nullptr;

signals:
    // The selected file's spreadsheet option was changed outside its sheet;
    // an open option sheet reloads it.
    void excelOptionChanged(const nsPDFData::ExcelConvertOption& option);
};
