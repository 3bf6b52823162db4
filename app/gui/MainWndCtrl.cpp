#include "app/gui/MainWndCtrl.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/BaseData/PDFPageData.h"
#include "app/cli/CliOptions.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/ScrivletAppDelegate.h"
#include "app/gui/SkinnedControls.h"
#include "app/gui/StringBridge.h"
#include "app/gui/UserDefaults.h"
#include "jobs/OutputNaming.h"
#include "platform/Resources.h"

namespace {

// Window geometry (points, y downwards from the top of the content view).
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 720;
constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 620;
constexpr int kListHeaderHeight = 34;
// The list and its controls fill the left pane up to the preview strip.
constexpr int kLeftPaneWidth = 432;
constexpr int kMargin = 8;
constexpr int kBandHeight = 58;
// The preview starts under the light strip of the background view.
constexpr int kPreviewTop = 92;
constexpr int kNavBarHeight = 44;
// Height of the controls under the list.
constexpr int kControlsHeight = 190;
// The page-range row: the example text ends at this x.
constexpr int kExampleRightEdge = 415;
constexpr int kExampleGap = 6;
// Offsets of the navigation bar's buttons from the label and total text.
constexpr double kPrevButtonOffset = 86.0;
constexpr double kNextButtonOffset = 42.0;
constexpr double kZoomInOffset = 40.0;
constexpr double kZoomOutOffset = 84.0;
constexpr double kButtonsLower = 8.0;
// The state column of a converted file shows a link.
constexpr int kStateConverted = 6;
constexpr int kStateColumn = 3;
// Folder mode of a new default output folder (the umask applies).
constexpr mode_t kOutputFolderMode = 0755;
constexpr double kCurrentPageGrey = 0.180357;
// The list's rows and its first three columns (the state column takes the rest).
constexpr int kRowHeight = 20;
constexpr int kIndexColumnWidth = 44;
constexpr int kNameColumnWidth = 190;
constexpr int kPagesColumnWidth = 60;

struct OutputTypeEntry {
    const char* title;
    int type;
};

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

// Creates the folder and its missing parents with the given mode (less the
// umask); true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path, mode_t mode) {
    std::string partial;
    for (size_t pos = 0; pos != std::string::npos;) {
        const size_t next = path.find('/', pos + 1);
        partial = path.substr(0, next);
        pos = next;
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


// The list states a run moves its rows through.
constexpr int kStateIdle = 1;
constexpr int kStateWaiting = 2;
constexpr int kStateSkipped = 3;
constexpr int kStateConverting = 5;
constexpr int kStateFailed = 7;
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

// ---- construction --------------------------------------------------------------------

MainWndCtrl::MainWndCtrl(const ShellServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_services(services),
      m_runner(services.runner ? services.runner : &m_pConvertModule),
      m_resourceFolder(QString::fromStdString(dv::ResourcesDir())) {
    buildWindow();
}

MainWndCtrl::~MainWndCtrl() {
    // The worker may still be answering lookups or posting notices: stop it
    // before anything it reaches goes.
    m_runner->shutdown();
    // A pass over every page works on the selected file's detector on a
    // thread of its own: end and join it while the files are still here
    // (the window's children would go only after the members).
    delete m_tableDetectWndCtrl.data();
    // The model and cells are members and go before the list view does.
    m_tableview->selectionModel()->disconnect(this);
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnIndex, nullptr);
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnName, nullptr);
    m_tableview->setModel(nullptr);
    m_lstEmptyGrids.clear();
}

void MainWndCtrl::buildWindow() {
    resize(kWindowWidth, kWindowHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_background = new CycleSkinedView(this);
    m_background->setResourceFolder(m_resourceFolder);
    setCentralWidget(m_background);
    m_background->installEventFilter(this);
    QWidget* content = m_background;

    m_btnAdd = new CycleButton(content);
    m_btnRemove = new CycleButton(content);
    m_btnClear = new QPushButton(Localized("Clear"), content);
    m_btnClear->setFlat(true);
    m_btnClear->setStyleSheet(QStringLiteral("color: white;"));
    m_btnOption = new CycleButton(content);
    m_btnConvert = new CycleButton(content);
    m_btnCancel = new CycleButton(content);
    m_btnCancel->hide();
    m_labelAdd = new QLabel(content);
    m_labelRemove = new QLabel(content);
    m_labelConvert = new QLabel(content);
    m_labelOcr = new QLabel(content);
    for (QLabel* caption : {m_labelAdd, m_labelRemove, m_labelConvert, m_labelOcr}) {
        caption->setStyleSheet(QStringLiteral("color: white;"));
        caption->setAlignment(Qt::AlignCenter);
    }
    m_prgConvert = new QProgressBar(content);
    m_prgConvert->hide();
    m_labelConvertState = new QLabel(content);
    m_labelConvertState->hide();

    m_filesArray.setDropHandler(
        [this](const QList<QUrl>& urls, bool hasUrls, int row) { return acceptDrop(urls, hasUrls, row); });
    m_tableview = new CycleTableView(content);
    m_tableview->setModel(&m_filesArray);
    auto* header = new QuibrixTableHeaderView(m_tableview);
    header->setMeasurer(m_services.measurer);
    m_tableview->setHorizontalHeader(header);
    m_tableview->verticalHeader()->hide();
    m_tableview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableview->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableview->setShowGrid(false);
    m_tableview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableview->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnIndex, &m_indexCell);
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnName, &m_nameCell);
    m_tableview->setShouldSelectRow([this](int row) { return shouldSelectRow(row); });
    connect(m_tableview, &CycleTableView::clickedDest, this, &MainWndCtrl::clickedDest);
    connect(m_tableview, &CycleTableView::clickedLock, this, &MainWndCtrl::clickedLock);
    connect(m_tableview, &CycleTableView::mouseOnItem, this, &MainWndCtrl::mouseOnItem);
    connect(m_tableview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });

    m_lbOutputFormat = new QLabel(content);
    m_lbOutputSetting = new QLabel(content);
    m_lbOutputSetting->hide();
    m_btnDestType = new QComboBox(content);
    m_btnOutputOption = new CycleButton(content);
    m_btnApplyToAll = new QCheckBox(content);
    m_radioAll = new QRadioButton(content);
    m_radioPart = new QRadioButton(content);
    m_mtxConvertPages.addButton(m_radioAll, 0);
    m_mtxConvertPages.addButton(m_radioPart, 1);
    m_radioAll->setChecked(true);
    m_tfConvertPages = new CycleTextField(content);
    m_lbExample = new QLabel(content);
    m_tfPageRangeValid = new QLabel(content);
    m_tfPageRangeValid->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_tfPageRangeValid->hide();
    m_lbOutputFolder = new QLabel(content);
    m_btnOutputFolder = new QComboBox(content);
    m_btnOutputFolder->addItem(Localized("main.outputfolder.source"));
    m_btnOutputFolder->addItem(Localized("main.outputfolder.custom"));
    m_btnOutputFolder->setCurrentIndex(1);
    m_tfOutputFolder = new QLineEdit(content);
    m_tfOutputFolder->setReadOnly(true);
    m_btnOpen = new CycleButton(content);
    m_btnBrowse = new CycleButton(content);

    m_pdfview = new CyclePDFView(content);
    m_inputPasswordView = new CycleInputPasswordView(content);
    m_inputPasswordView->setDelegateObject(
        [this](const QString& password, PDFFileInfo* file) { return tryPassword(password, file); });
    m_inputPasswordView->hide();
    m_tutorialView = new TutorialView(
        content,
        TutorialServices{m_services.opener, m_services.defaults, linkSetting(defaults_keys::kSupportURL),
                         linkSetting(defaults_keys::kProductURL)},
        m_resourceFolder);
    buildDrawGridTips();

    m_tfLabelPage = new QLabel(content);
    m_tfCurrentPage = new QLineEdit(content);
    m_tfCurrentPage->setAlignment(Qt::AlignCenter);
    m_tfTotalPage = new QLabel(content);
    m_btnPrevPage = new CycleButton(content);
    m_btnNextPage = new CycleButton(content);
    m_btnZoomIn = new CycleButton(content);
    m_btnZoomOut = new CycleButton(content);
    m_tfLabelPage->setGeometry(0, 0, 36, 20);
    m_tfCurrentPage->setGeometry(40, 0, 40, 22);
    m_tfTotalPage->setGeometry(84, 0, 36, 20);

    buildPasswordSheet();

    connect(m_btnAdd, &CycleButton::clicked, this, &MainWndCtrl::clickAdd);
    connect(m_btnOption, &CycleButton::clicked, this, &MainWndCtrl::clickBtnOption);
    connect(m_btnOutputOption, &CycleButton::clicked, this, &MainWndCtrl::clickBtnOutputOption);
    buildOptionViews();
    connect(m_btnRemove, &CycleButton::clicked, this, &MainWndCtrl::clickRemove);
    connect(m_btnClear, &QPushButton::clicked, this, &MainWndCtrl::clickClear);
    connect(m_btnConvert, &CycleButton::clicked, this, &MainWndCtrl::clickConvert);
    connect(m_btnCancel, &CycleButton::clicked, this, &MainWndCtrl::clickConvert);
    connect(m_btnOpen, &CycleButton::clicked, this, &MainWndCtrl::clickOpen);
    connect(m_btnBrowse, &CycleButton::clicked, this, &MainWndCtrl::clickBrowse);
    connect(m_btnDestType, &QComboBox::activated, this, [this](int) { clickBtnDestType(); });
    connect(m_btnOutputFolder, &QComboBox::activated, this, &MainWndCtrl::clickBtnOutputFolder);
    connect(&m_mtxConvertPages, &QButtonGroup::idClicked, this, &MainWndCtrl::clickMtxConvertPages);
    connect(m_tfConvertPages, &CycleTextField::editPageRange, this, &MainWndCtrl::editPageRange);
    connect(m_tfConvertPages, &CycleTextField::endEditPageRange, this, &MainWndCtrl::endEditPageRange);
    connect(m_tfCurrentPage, &QLineEdit::returnPressed, this, &MainWndCtrl::gotoPage);
    connect(m_btnPrevPage, &CycleButton::clicked, this, &MainWndCtrl::gotoPrevPage);
    connect(m_btnNextPage, &CycleButton::clicked, this, &MainWndCtrl::gotoNextPage);
    connect(m_btnZoomIn, &CycleButton::clicked, this, &MainWndCtrl::zoomIn);
    connect(m_btnZoomOut, &CycleButton::clicked, this, &MainWndCtrl::zoomOut);
    layoutControls();
}

void MainWndCtrl::buildPasswordSheet() {
    m_wndInputPassword = new QDialog(this);
    m_tfInput = new QLineEdit(m_wndInputPassword);
    m_tfInput->setEchoMode(QLineEdit::Password);
    m_tfInvalid = new QLabel(m_wndInputPassword);
    m_tfInvalid->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_labelPassword = new QLabel(m_wndInputPassword);
    m_btnInputPasswordOK = new QPushButton(m_wndInputPassword);
    m_btnInputPasswordCancel = new QPushButton(m_wndInputPassword);
    m_btnInputPasswordOK->setDefault(true);
    auto* grid = new QGridLayout(m_wndInputPassword);
    grid->addWidget(m_labelPassword, 0, 0);
    grid->addWidget(m_tfInput, 0, 1);
    grid->addWidget(m_tfInvalid, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnInputPasswordCancel);
    buttons->addWidget(m_btnInputPasswordOK);
    grid->addLayout(buttons, 2, 0, 1, 2);
    m_tfInvalid->hide();
    connect(m_btnInputPasswordOK, &QPushButton::clicked, this, &MainWndCtrl::clickInputPasswordOK);
    connect(m_btnInputPasswordCancel, &QPushButton::clicked, this, &MainWndCtrl::clickInputPasswordCancel);
}

bool MainWndCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_background && event->type() == QEvent::Resize) layoutControls();
    return QMainWindow::eventFilter(watched, event);
}

void MainWndCtrl::layoutControls() {
    const int width = m_background->width();
    const int height = m_background->height();
    const int listBottom = height - kControlsHeight;

    auto placeBand = [](CycleButton* button, QLabel* caption, int x) {
        button->move(x, 4);
        caption->setGeometry(x - 10, 42, button->width() + 20, 14);
    };
    placeBand(m_btnAdd, m_labelAdd, 16);
    placeBand(m_btnRemove, m_labelRemove, 72);
    m_btnClear->setGeometry(124, 14, 64, 26);
    placeBand(m_btnOption, m_labelOcr, width - 180);
    placeBand(m_btnConvert, m_labelConvert, width - 120);
    m_btnCancel->move(width - 64, 4);
    m_prgConvert->setGeometry(210, 20, std::max(0, width - 420), 16);
    m_labelConvertState->setGeometry(210, 38, std::max(0, width - 420), 16);

    m_tableview->setGeometry(kMargin, kBandHeight + 6, kLeftPaneWidth - 2 * kMargin,
                             listBottom - kBandHeight - 6);
    int y = listBottom + 10;
    m_lbOutputFormat->move(12, y + 4);
    m_btnDestType->setGeometry(130, y, 226, 26);
    m_btnOutputOption->move(364, y + 1);
    y += 32;
    m_btnApplyToAll->move(12, y);
    y += 30;
    m_radioAll->move(12, y);
    m_radioPart->move(112, y);
    m_tfConvertPages->setGeometry(m_tfConvertPages->x() ? m_tfConvertPages->x() : 220, y - 2,
                                  m_tfConvertPages->width(), 24);
    m_lbExample->move(m_lbExample->x(), y + 2);
    m_tfPageRangeValid->move(m_tfPageRangeValid->x(), y + 24);
    y += 50;
    m_lbOutputFolder->move(12, y + 4);
    m_btnOutputFolder->setGeometry(130, y, 226, 26);
    y += 32;
    m_tfOutputFolder->setGeometry(12, y, 330, 24);
    m_btnOpen->move(350, y);
    m_btnBrowse->move(384, y);

    const QRect preview(kLeftPaneWidth, kPreviewTop, width - kLeftPaneWidth - kMargin,
                        height - kPreviewTop - kNavBarHeight);
    m_pdfview->setGeometry(preview);
    m_tutorialView->setGeometry(preview);
    if (!m_inputPasswordView->isHidden()) m_inputPasswordView->setGeometry(preview);
    const int navY = height - kNavBarHeight + 8;
    m_tfLabelPage->move(m_tfLabelPage->x(), navY + 1);
    m_tfCurrentPage->move(m_tfCurrentPage->x(), navY);
    m_tfTotalPage->move(m_tfTotalPage->x(), navY + 1);
    pdfviewResized();
}

// ---- window load -----------------------------------------------------------------------

void MainWndCtrl::windowDidLoad() {
    if (m_loaded) return;
    m_loaded = true;
    m_bFirstOpen = true;
    m_pdfview->setUpFromDefaults(m_services.defaults);
    pdfviewResized();
    m_tableview->setAcceptDrops(true);
    m_tableview->setDragDropMode(QAbstractItemView::DropOnly);
    m_tableview->setDropIndicatorShown(true);
    m_tableview->horizontalHeader()->setSectionsMovable(false);
    m_tableview->horizontalHeader()->setFixedHeight(kListHeaderHeight);
    m_tfConvertPages->setCheckEnd(true);
    m_pdfview->setDelegateObject(this);
    setAreaPreview(nullptr);
    m_inputPasswordView->move(m_pdfview->pos());
    m_inputPasswordView->hide();
    m_tutorialView->move(m_pdfview->pos());
    initSettingsForProduct();
    m_prgConvert->setRange(0, 100);
    m_prgConvert->setValue(0);
    m_prgConvert->setTextVisible(false);
    m_tfOutputFolder->show();
    connect(m_pdfview, &CyclePDFView::pageChanged, this, &MainWndCtrl::updatePageNumberField);
    connect(m_pdfview, &CyclePDFView::scaleChanged, this, &MainWndCtrl::updatePageScaleEnable);
    settleOutputFolder();
    m_imageLock = BundleImage(m_resourceFolder, QStringLiteral("lock"));
    m_indexCell.setCellImage(m_imageLock);
    setImageForControl(m_resourceFolder);
    m_tfCurrentPage->clear();
    m_tfTotalPage->setText(QStringLiteral("/"));
    m_runner->initModule(dv::ResourcesDirW() + L"/", this, this);
    hasFileOpened(false);
    m_tableview->setFocus();
    layoutControls();
    m_httpGetter = std::make_unique<BannerFeed>(m_tutorialView, m_services.defaults);
    m_httpGetter->start();
}

void MainWndCtrl::settleOutputFolder() {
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
            m_outputFolderPath = QFileInfo(QString::fromStdString(folder)).path();
        }
        defaults.setBool(defaults_keys::kIsCustomizeOutputDir, true);
        defaults.setString(defaults_keys::kCustomizeOutputDir, m_outputFolderPath);
        defaults.sync();
    }
    m_tfOutputFolder->setText(m_outputFolderPath);
}

void MainWndCtrl::setImageForControl(const QString& resourceFolder) {
    auto sized = [](QWidget* widget) { widget->adjustSize(); };
    m_lbOutputFormat->setText(Localized("main.lb.outputformats"));
    sized(m_lbOutputFormat);
    m_lbOutputSetting->setText(Localized("main.lb.outputsetting"));
    sized(m_lbOutputSetting);
    m_lbOutputFolder->setText(Localized("main.lb.outputfolder"));
    sized(m_lbOutputFolder);
    m_lbExample->setText(Localized("main.lb.example"));
    sized(m_lbExample);
    m_tfPageRangeValid->setText(Localized("main.lb.invalid"));
    sized(m_tfPageRangeValid);
    m_btnApplyToAll->setText(Localized("main.check.applytoall"));
    sized(m_btnApplyToAll);
    m_radioAll->setText(Localized("main.radio.allpages"));
    m_radioPart->setText(Localized("main.radio.partpages"));
    sized(m_radioAll);
    sized(m_radioPart);
    // The page-range row: example text ending at a fixed edge, the field
    // filling the gap before it, the invalid marker right-aligned under it.
    const int exampleX = kExampleRightEdge - static_cast<int>(std::trunc(m_lbExample->width()));
    m_lbExample->move(exampleX, m_lbExample->y());
    const int fieldX = m_radioPart->x() + m_radioPart->width() + 4;
    m_tfConvertPages->setGeometry(fieldX, m_tfConvertPages->y(), std::max(0, exampleX - kExampleGap - fieldX),
                                  m_tfConvertPages->height());
    m_tfPageRangeValid->move(m_tfConvertPages->x() + m_tfConvertPages->width() - m_tfPageRangeValid->width(),
                             m_tfPageRangeValid->y());
    m_tfLabelPage->setText(Localized("main.lb.page"));
    m_filesArray.setHeaderTitle(0, Localized("main.tbheader.index"));
    m_filesArray.setHeaderTitle(1, Localized("main.tbheader.filename"));
    m_filesArray.setHeaderTitle(2, Localized("main.tbheader.pagescount"));
    m_filesArray.setHeaderTitle(3, Localized("main.tbheader.status"));
    QHeaderView* header = m_tableview->horizontalHeader();
    header->resizeSection(FileListModel::kColumnIndex, kIndexColumnWidth);
    header->resizeSection(FileListModel::kColumnName, kNameColumnWidth);
    header->resizeSection(FileListModel::kColumnPages, kPagesColumnWidth);
    header->setStretchLastSection(true);

    skinButton(resourceFolder, QStringLiteral("Add"), m_btnAdd);
    skinButton(resourceFolder, QStringLiteral("Remove"), m_btnRemove);
    skinButton(resourceFolder, QStringLiteral("open"), m_btnOpen);
    m_btnOpen->setToolTip(Localized("main.tooltip.open"));
    skinButton(resourceFolder, QStringLiteral("browse"), m_btnBrowse);
    m_btnBrowse->setToolTip(Localized("main.tooltip.browse"));
    skinButton(resourceFolder, QStringLiteral("Convert"), m_btnConvert);
    skinButton(resourceFolder, QStringLiteral("Cancel"), m_btnCancel);
    skinButton(resourceFolder, QStringLiteral("output-option"), m_btnOutputOption);
    m_btnOutputOption->setToolTip(Localized("main.tooltip.option"));
    skinButton(resourceFolder, QStringLiteral("prev"), m_btnPrevPage);
    m_btnPrevPage->setToolTip(Localized("main.tooltip.prevpage"));
    skinButton(resourceFolder, QStringLiteral("next"), m_btnNextPage);
    m_btnNextPage->setToolTip(Localized("main.tooltip.nextpage"));
    skinButton(resourceFolder, QStringLiteral("zoom-in"), m_btnZoomIn);
    m_btnZoomIn->setToolTip(Localized("preview.menu.zoomin"));
    skinButton(resourceFolder, QStringLiteral("zoom-out"), m_btnZoomOut);
    m_btnZoomOut->setToolTip(Localized("preview.menu.zoomout"));
    m_pdfview->setUpTools(resourceFolder);
    m_labelAdd->setText(Localized("Add"));
    m_labelRemove->setText(Localized("Remove"));
    m_labelConvert->setText(Localized("Convert"));
    m_labelOcr->setText(QStringLiteral("OCR"));
    skinButton(resourceFolder, QStringLiteral("ocr"), m_btnOption);
    const int grey = static_cast<int>(std::lround(kCurrentPageGrey * 255));
    m_tfCurrentPage->setStyleSheet(
        QStringLiteral("background-color: rgb(%1,%1,%1); color: white;").arg(grey));
    m_wndInputPassword->setWindowTitle(Localized("window.password.input"));
    m_labelPassword->setText(Localized("view.password.password"));
    m_tfInvalid->setText(Localized("window.password.invalid"));
    m_btnInputPasswordOK->setText(Localized("OK"));
    m_btnInputPasswordCancel->setText(Localized("Cancel"));
}

// ---- list -----------------------------------------------------------------------------------

void MainWndCtrl::selectRow(int row) {
    if (!m_filesArray.at(row)) return;
    const QModelIndex index = m_filesArray.index(row, 0);
    m_tableview->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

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

PDFFileInfo* MainWndCtrl::findFileInfoByIndex(int index) const {
    for (const auto& file : m_filesArray.files())
        if (static_cast<int>(file->index()) == index) return file.get();
    return nullptr;
}

void MainWndCtrl::reindexFiles() {
    unsigned index = 1;
    for (const auto& file : m_filesArray.files()) file->setIndex(index++);
    m_filesArray.refresh();
}

bool MainWndCtrl::isFileListEmpty() const { return m_filesArray.files().empty(); }

QString MainWndCtrl::passwordOf(const PDFFileInfo* file) const {
    if (!file->ownerPassword().isNull()) return file->ownerPassword();
    return file->userPassword();
}

bool MainWndCtrl::shouldSelectRow(int) {
    if (!pageRangeMarkerVisible()) return true;
    showInvalidPageRange();
    return false;
}

void MainWndCtrl::tableViewSelectionDidChange() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || m_bLoading) return;
    PDFFileInfo* file = m_filesArray.at(rows.front());
    openPDF(file->filePathName(), passwordOf(file), file->useOCR());
    setItemInfo(file);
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

// ---- showing a file ----------------------------------------------------------------------

void MainWndCtrl::openPDF(const QString& path, const QString& password, bool needRotate) {
    if (path.isNull()) {
        m_pdfview->setDocument(nullptr, needRotate, QString());
        return;
    }
    std::unique_ptr<PDFDocument> document = PDFDocument::open(m_pdfview->context(), path);
    if (!password.isNull() && document) document->unlockWithPassword(password);
    m_pdfview->setDocument(std::move(document), needRotate, password);
}

void MainWndCtrl::setTotalPageText(int count) {
    m_tfTotalPage->setText(QStringLiteral("%1 %2").arg(QStringLiteral("/")).arg(count));
}

void MainWndCtrl::followPageButtons() {
    m_btnPrevPage->setEnabled(m_pdfview->canGoToPreviousPage());
    m_btnNextPage->setEnabled(m_pdfview->canGoToNextPage());
}

void MainWndCtrl::followZoomButtons(bool enabled) {
    m_btnZoomIn->setEnabled(enabled && m_pdfview->canZoomIn());
    m_btnZoomOut->setEnabled(enabled && m_pdfview->canZoomOut());
}

void MainWndCtrl::setItemInfo(PDFFileInfo* file) {
    if (!file) return;
    // The Excel, text and OCR sheets show the selected file's own choices.
    if (m_excelOptionView) {
        m_excelOptionView->setExcelOption(file->excelOption());
        m_textOptionView->setShowPageNumber(file->showPageNumber());
        m_ocrOptionView->setPerformOCR(file->useOCR());
        m_ocrOptionView->setLanguage(file->ocrLanguage());
    }
    const bool locked = file->isLocked();
    if (!locked) {
        m_pdfview->show();
        m_inputPasswordView->hide();
    } else {
        m_inputPasswordView->setGeometry(m_pdfview->geometry());
        m_pdfview->hide();
        m_inputPasswordView->setFileInfo(file);
        m_inputPasswordView->show();
        m_inputPasswordView->raise();
    }
    setFileDestType(file->destType());
    setEnableBtnOption(file->destType());
    m_tfCurrentPage->setText(QStringLiteral("1"));
    setTotalPageText(file->pageCount());
    const QString range = file->convertRealPages();
    if (range.toUpper() == QStringLiteral("ALL")) {
        m_radioAll->setChecked(true);
        m_tfConvertPages->clear();
        m_tfPageRangeValid->hide();
    } else {
        m_radioPart->setChecked(true);
        m_tfConvertPages->setText(range);
        m_tfPageRangeValid->setVisible(!isPageRangeValid(range, file->pageCount()));
    }
    followPageButtons();
    followZoomButtons(!locked);
}

void MainWndCtrl::hasFileOpened(bool opened) {
    if (opened) {
        m_pdfview->show();
        m_tutorialView->hide();
    } else {
        openPDF(QString(), QString(), false);
        if (!m_inputPasswordView->isHidden()) m_inputPasswordView->hide();
        m_inputPasswordView->setFileInfo(nullptr);
        m_pdfview->hide();
        m_tutorialView->show();
        m_tutorialView->raise();
        m_tfPageRangeValid->hide();
        m_tfConvertPages->clear();
        m_radioAll->setChecked(true);
        m_tfCurrentPage->clear();
        m_tfTotalPage->setText(QStringLiteral("/"));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_tableview, m_btnRemove, m_btnClear, m_btnOption, m_btnDestType, m_btnApplyToAll, m_radioAll,
             m_radioPart, m_tfConvertPages, m_btnZoomOut, m_btnZoomIn, m_btnNextPage, m_btnPrevPage, m_btnConvert})
        control->setEnabled(opened);
    if (m_delegate) m_delegate->changeFileLoadState(opened);
    m_pdfview->enableTools(opened);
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
    panel->setDirectory(!stored.isEmpty() && folder.isDir() ? stored : QDir::homePath());
    beginSheet(panel, [this, panel](int result) {
        const QStringList paths = panel->selectedFiles();
        if (result != QDialog::Accepted || paths.isEmpty()) return;
        addFiles(paths, -1);
        m_services.defaults->setString(defaults_keys::kOpenDirectory, QFileInfo(paths.front()).path());
        m_services.defaults->sync();
    });
}

bool MainWndCtrl::acceptDrop(const QList<QUrl>& urls, bool hasUrls, int row) {
    if (!hasUrls) return true;
    if (urls.isEmpty()) return false;
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.exists() && !info.isDir() && info.suffix().toLower() == QStringLiteral("pdf"))
            paths << info.filePath();
    }
    if (paths.isEmpty()) return false;
    addFiles(paths, row);
    reindexFiles();
    return true;
}

void MainWndCtrl::addFiles(const QStringList& paths, int row) {
    m_bLoading = true;
    QStringList bad;
    PDFFileInfo* last = nullptr;
    for (const QString& path : paths) {
        auto file = std::make_unique<PDFFileInfo>(m_services.defaults, m_services.measurer);
        file->setIndex(static_cast<unsigned>(m_filesArray.files().size() + 1));
        file->setFilePathName(path);
        file->setConvertPages(QStringLiteral("All"));
        file->setFileSize(FileSizeText(QFileInfo(path).size()));
        const int answer = checkPassword(file.get(), QString());
        if (answer == CMuInterface::emOpenBadPassword) {
            file->setEncrypted(true);
            file->setPageCount(1);
        } else if (answer < 0) {
            bad << path;
            continue;
        }
        last = file.get();
        m_filesArray.insert(std::move(file), row);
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
    if (!bad.isEmpty()) QTimer::singleShot(0, this, [this, bad] { showBadFiles(bad); });
}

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

void MainWndCtrl::removeFile(PDFFileInfo* file) {
    const QString path = file->filePathName();
    if (m_inputPasswordView->fileInfo() == file) m_inputPasswordView->setFileInfo(nullptr);
    if (m_inputPasswordFileInfo == file) m_inputPasswordFileInfo = nullptr;
    m_filesArray.removeRowsOf({m_filesArray.rowOf(file)});
    reindexFiles();
    if (isFileListEmpty()) hasFileOpened(false);
    QTimer::singleShot(0, this, [this, path] { showSingleBadFile(path); });
}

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

void MainWndCtrl::clickedLock(int row) {
    if (m_bConverting) return;
    if (pageRangeMarkerVisible()) {
        showInvalidPageRange();
        return;
    }
    selectRow(row);
    PDFFileInfo* file = m_filesArray.at(row);
    if (!file || !file->isLocked()) return;
    m_inputPasswordFileInfo = file;
    m_tfInput->clear();
    m_tfInvalid->hide();
    beginSheet(m_wndInputPassword, nullptr, SheetOptions{false});
    m_tfInput->setFocus();
}

void MainWndCtrl::clickInputPasswordOK() {
    const QString typed = m_tfInput->text();
    if (typed.isEmpty() || !m_inputPasswordFileInfo) {
        m_tfInvalid->show();
        return;
    }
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
    m_wndInputPassword->done(QDialog::Accepted);
    if (answer < 0) {
        removeFile(file);
    } else {
        m_filesArray.refresh();
        openPDF(file->filePathName(), typed, file->useOCR());
        setItemInfo(file);
    }
}

void MainWndCtrl::clickInputPasswordCancel() {
    m_tfInput->clear();
    m_inputPasswordFileInfo = nullptr;
    m_wndInputPassword->done(QDialog::Rejected);
}

QMessageBox* MainWndCtrl::makeAlert(const QString& message, const QString& informative) {
    auto* alert = new QMessageBox(this);
    alert->setText(message);
    alert->setInformativeText(informative);
    alert->setIcon(QMessageBox::NoIcon);
    return alert;
}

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
        selectRow(std::min(rows.front(), count - 1));
        m_bLoading = false;
    }
    PDFFileInfo* file = selectedFileInfo();
    openPDF(file->filePathName(), passwordOf(file), file->useOCR());
    setItemInfo(file);
}

void MainWndCtrl::clickClear() {
    m_inputPasswordView->setFileInfo(nullptr);
    m_inputPasswordFileInfo = nullptr;
    m_filesArray.removeAll();
    hasFileOpened(false);
}

// ---- page range ------------------------------------------------------------------------------------

bool MainWndCtrl::pageRangeMarkerVisible() const { return !m_tfPageRangeValid->isHidden(); }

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
    file->setConvertPages(text);
    m_tfPageRangeValid->setVisible(!isPageRangeValid(text, file->pageCount()));
}

void MainWndCtrl::endEditPageRange() {
    if (pageRangeMarkerVisible()) QTimer::singleShot(0, this, [this] { showInvalidPageRange(); });
}

void MainWndCtrl::showInvalidPageRange() {
    // The field's end and the list's selection both ask for it on one click.
    if (m_invalidRangeAlertShown || !pageRangeMarkerVisible()) return;
    m_invalidRangeAlertShown = true;
    QMessageBox* alert = makeAlert(Localized("tipInvalidPageRange"), Localized("tipAllPagesOrReinput"));
    alert->setObjectName(QStringLiteral("InvalidPageRange"));
    QPushButton* ok = alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    alert->addButton(Localized("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(ok);
    beginSheet(alert, [this, alert, ok](int) { endShowInvalidPageRange(alert->clickedButton() == ok); });
}

void MainWndCtrl::endShowInvalidPageRange(bool ok) {
    m_invalidRangeAlertShown = false;
    if (!ok) {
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
    m_btnDestType->clear();
    addAllFormats();
}

void MainWndCtrl::addAllFormats() {
    for (const OutputTypeEntry& entry : kOutputTypes) m_btnDestType->addItem(QString::fromUtf8(entry.title));
}

int MainWndCtrl::getFileType(const QString& title) {
    for (const OutputTypeEntry& entry : kOutputTypes)
        if (title == QString::fromUtf8(entry.title)) return entry.type;
    return dvjobs::kTypeDocx;
}

void MainWndCtrl::setFileDestType(int type) {
    for (int i = 0; i < static_cast<int>(std::size(kOutputTypes)); ++i)
        if (kOutputTypes[i].type == type) m_btnDestType->setCurrentIndex(i);
}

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
    if (selectedRows().size() > 1 || m_bConverting) outputShown = false;
    m_btnOutputOption->setVisible(outputShown);
    if (PDFFileInfo* file = selectedFileInfo()) {
        const int own = file->destType();
        if (own == dvjobs::kTypeXlsx || own == dvjobs::kTypeCsv)
            m_pdfview->setCanModifyTableGrid(file->excelOption().m_detectMethod == 1);
        else
            m_pdfview->setCanModifyTableGrid(true);
    }
}

void MainWndCtrl::clickBtnDestType() {
    const int type = getFileType(m_btnDestType->currentText());
    if (m_btnApplyToAll->isChecked()) {
        for (const auto& file : m_filesArray.files()) file->setDestType(type);
    } else {
        for (int row : selectedRows()) m_filesArray.at(row)->setDestType(type);
    }
    m_filesArray.refresh();
    setEnableBtnOption(type);
}

// ---- output folder ----------------------------------------------------------------------------------------

void MainWndCtrl::clickBtnOutputFolder(int item) {
    m_bCustomizedOutputPath = item != 0;
    m_services.defaults->setBool(defaults_keys::kIsCustomizeOutputDir, m_bCustomizedOutputPath);
    m_services.defaults->sync();
}

void MainWndCtrl::clickOpen() {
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
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_currentSheet = alert;
    alert->open();
}

void MainWndCtrl::clickBrowse() {
    auto* chooser = new QFileDialog(this);
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    chooser->setOption(QFileDialog::DontResolveSymlinks, true);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setLabelText(QFileDialog::Accept, Localized("Save"));
    if (QFileInfo(m_outputFolderPath).isDir()) chooser->setDirectory(m_outputFolderPath);
    beginSheet(chooser, [this, chooser](int result) {
        const QStringList chosen = chooser->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) return;
        const QString folder = chosen.front();
        const bool writable = m_services.isWritableFolder ? m_services.isWritableFolder(folder)
                                                          : IsWritableFolder(folder);
        if (!writable) {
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

void MainWndCtrl::showInvalidOutputPathWarning() {
    QMessageBox* alert = makeAlert(Localized("csNotice"), Localized("tipCannotWrite"));
    alert->setObjectName(QStringLiteral("CannotWrite"));
    alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    beginSheet(alert, [this](int) { QTimer::singleShot(0, this, [this] { clickBrowse(); }); });
}

// ---- list presses -------------------------------------------------------------------------------------

void MainWndCtrl::clickedDest(int row) {
    if (pageRangeMarkerVisible()) {
        showInvalidPageRange();
        return;
    }
    const PDFFileInfo* file = m_filesArray.at(row);
    if (file && file->stateIndex() == kStateConverted)
        m_services.opener->openURL(QUrl::fromLocalFile(file->destFilePathName()));
}

void MainWndCtrl::mouseOnItem(int row, int column) {
    const PDFFileInfo* file = row >= 0 ? m_filesArray.at(row) : nullptr;
    const bool link = file && column == kStateColumn && file->stateIndex() == kStateConverted;
    m_tableview->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// ---- navigation bar -----------------------------------------------------------------------------------

void MainWndCtrl::gotoPage() {
    bool ok = false;
    const int n = m_tfCurrentPage->text().toInt(&ok);
    PDFDocument* document = m_pdfview->document();
    if (ok && document && n >= 1 && n <= document->pageCount()) {
        m_pdfview->goToPage(n - 1);
        followPageButtons();
    } else {
        m_tfCurrentPage->setText(QString::number(m_pdfview->currentPageIndex() + 1));
    }
    m_pdfview->setFocus();
}

void MainWndCtrl::gotoNextPage() {
    m_pdfview->goToNextPage();
    followPageButtons();
}

void MainWndCtrl::gotoPrevPage() {
    m_pdfview->goToPreviousPage();
    followPageButtons();
}

void MainWndCtrl::zoomIn() {
    m_pdfview->zoomIn();
    followZoomButtons(true);
}

void MainWndCtrl::zoomOut() {
    m_pdfview->zoomOut();
    followZoomButtons(true);
}

void MainWndCtrl::updatePageNumberField() {
    if (m_pdfview->document()) m_tfCurrentPage->setText(QString::number(m_pdfview->currentPageIndex() + 1));
    followPageButtons();
}

void MainWndCtrl::updatePageScaleEnable() {
    const PDFFileInfo* file = selectedFileInfo();
    followZoomButtons(!(file && file->isLocked()));
}

void MainWndCtrl::pdfviewResized() {
    const QRectF P = m_pdfview ? QRectF(m_pdfview->geometry()) : QRectF();
    const QRectF L = m_tfLabelPage ? QRectF(m_tfLabelPage->geometry()) : QRectF();
    const QRectF F = m_tfCurrentPage ? QRectF(m_tfCurrentPage->geometry()) : QRectF();
    const QRectF T = m_tfTotalPage ? QRectF(m_tfTotalPage->geometry()) : QRectF();
    const float span = static_cast<float>(T.x() + T.width() - L.x());
    const float left = static_cast<float>((P.width() - span) * 0.5 + P.x());
    const float d = static_cast<float>(left - L.x());
    auto moveTo = [](QWidget* widget, double x, double y) {
        if (widget) widget->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    };
    moveTo(m_tfLabelPage, L.x() + d, L.y());
    moveTo(m_tfCurrentPage, F.x() + d, F.y());
    moveTo(m_tfTotalPage, T.x() + d, T.y());
    moveTo(m_btnPrevPage, L.x() + d - kPrevButtonOffset, L.y() + kButtonsLower);
    moveTo(m_btnNextPage, L.x() + d - kNextButtonOffset, L.y() + kButtonsLower);
    moveTo(m_btnZoomIn, T.x() + d + kZoomInOffset, T.y() + kButtonsLower);
    moveTo(m_btnZoomOut, T.x() + d + kZoomOutOffset, T.y() + kButtonsLower);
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
    const int type = state.type;
    const unsigned index = state.index;
    const float value = state.value;
    const QString output = QString::fromStdString(state.output);
    QMetaObject::invokeMethod(
        this, [this, type, index, value, output] { handleConvertState(type, index, value, output); },
        Qt::QueuedConnection);
}

void MainWndCtrl::handleConvertState(int type, unsigned index, float value, const QString& output) {
    switch (type) {
        case kNoticeDone: convertSucceed(index, output); break;
        case kNoticeFailed: convertFailed(index); break;
        case kNoticeCancelled: convertCanceled(); break;
        case kNoticeProgress: convertProgress(index, value); break;
        default: break;
    }
}

namespace {
bool IsCurrentJob(const FileListModel& files, int position, unsigned index) {
    const PDFFileInfo* current = files.at(position - 1);
    return current && current->index() == index;
}
}  // namespace

void MainWndCtrl::convertSucceed(unsigned index, const QString& output) {
    if (!m_bConverting || !IsCurrentJob(m_filesArray, m_convertIndex, index)) return;
    PDFFileInfo* file = m_filesArray.at(m_convertIndex - 1);
    if (!output.isEmpty() && output != file->destFilePathName()) file->setDestFilePathName(output);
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
    if (noText.empty()) return;
    QString informative = Localized("tipScannedDocument") + Localized("tipEnableOCR");
    for (const std::wstring& path : noText)
        informative += QStringLiteral("\r\n    ") + QFileInfo(wstring_to_string_to_nsstring(path)).fileName();
    QMessageBox* alert = makeAlert(Localized("tipConvertFinished"), informative);
    alert->setObjectName(QStringLiteral("ConvertFinished"));
    QPushButton* learnMore = alert->addButton(Localized("Learn More"), QMessageBox::AcceptRole);
    alert->addButton(Localized("OK"), QMessageBox::RejectRole);
    alert->setDefaultButton(learnMore);
    beginSheet(alert, [this, alert, learnMore](int) {
        if (alert->clickedButton() == learnMore) openLinkSetting(defaults_keys::kScannedPdfHelpURL);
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

// ---- option sheets ----------------------------------------------------------------------------------------------

void MainWndCtrl::buildOptionViews() {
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

QUrl MainWndCtrl::linkSetting(const QString& key) const {
    const QString stored = m_services.defaults->stringForKey(key);
    return stored.isEmpty() ? QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath()) : QUrl(stored);
}

void MainWndCtrl::showOptionSheet(OptionView* view, std::function<void(bool, bool)> onClose) {
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("OptionSheet"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view);
    view->show();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(view, &OptionView::closed, sheet, [sheet, onClose, connection](bool ok, bool all) {
        QObject::disconnect(*connection);
        if (onClose) onClose(ok, all);
        sheet->done(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    beginSheet(sheet, [this, view, connection](int) {
        QObject::disconnect(*connection);
        // The view outlives the sheet window.
        view->hide();
        view->setParent(this);
    });
}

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

bool MainWndCtrl::closeExcelOption(bool ok, bool applyToAll) {
    PDFFileInfo* selected = selectedFileInfo();
    if (!ok || !selected) return true;
    const nsPDFData::ExcelConvertOption option = m_excelOptionView->excelOption();
    m_services.defaults->setInteger(defaults_keys::kDetectMethod, option.m_detectMethod);
    const bool stored = m_services.defaults->sync();
    if (!stored)
        std::fprintf(stderr, "cannot write the settings file %s\n",
                     m_services.defaults->filePath().toLocal8Bit().constData());
    for (PDFFileInfo* file : optionTargets(applyToAll, selected->destType())) file->setExcelOption(option);
    const int type = selected->destType();
    if (type == dvjobs::kTypeXlsx || type == dvjobs::kTypeCsv)
        m_pdfview->setCanModifyTableGrid(selected->excelOption().m_detectMethod == 1);
    return stored;
}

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
        if (on) file->setOcrLanguage(language);
    }
    setEnableBtnOption(selected->destType());
}


// ---- sheets ----------------------------------------------------------------------------------------------------

void MainWndCtrl::beginSheet(QDialog* sheet, std::function<void(int)> onEnd, SheetOptions options) {
    sheet->setWindowModality(Qt::WindowModal);
    windowWillBeginSheet();
    m_currentSheet = sheet;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(sheet, &QDialog::finished, this,
                          [this, sheet, onEnd, options, connection](int result) {
                              disconnect(*connection);
                              if (m_currentSheet == sheet) m_currentSheet = nullptr;
                              windowDidEndSheet();
                              if (onEnd) onEnd(result);
                              if (options.deleteWhenDone) sheet->deleteLater();
                          });
    sheet->open();
}

void MainWndCtrl::windowWillBeginSheet() {
    if (m_delegate) m_delegate->setEnableControl(false);
}

void MainWndCtrl::windowDidEndSheet() {
    if (!m_delegate) return;
    if (!isFileListEmpty()) m_delegate->changeConvertingState(m_bConverting);
    else m_delegate->changeFileLoadState(false);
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
