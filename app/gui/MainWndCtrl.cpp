#include "app/gui/MainWndCtrl.h"

#include <QButtonGroup>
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
constexpr int kWelcomeTitleSize = 28;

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


}  // namespace

// ---- welcome panel ---------------------------------------------------------------

TutorialView::TutorialView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(getProductName(), this);
    QFont font = title->font();
    font.setPixelSize(kWelcomeTitleSize);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(Localized("menu.addfiles"), this);
    hint->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addStretch();
}

void TutorialView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// ---- construction --------------------------------------------------------------------

MainWndCtrl::MainWndCtrl(const ShellServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_resourceFolder(QString::fromStdString(dv::ResourcesDir())) {
    buildWindow();
}

MainWndCtrl::~MainWndCtrl() {
    m_pConvertModule.shutdown();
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
    m_tutorialView = new TutorialView(content);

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
    m_pConvertModule.initModule(dv::ResourcesDirW() + L"/", this, nullptr);
    hasFileOpened(false);
    m_tableview->setFocus();
    layoutControls();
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
    // The run and its sheets come with the conversion work; until then the
    // button only refuses to run over an invalid page range.
    if (pageRangeMarkerVisible()) showInvalidPageRange();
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

std::vector<std::unique_ptr<nsPDFData::CGrid>> MainWndCtrl::getGrids(int fileIndex, int page) {
    std::vector<std::unique_ptr<nsPDFData::CGrid>> copies;
    const PDFFileInfo* file = fileIndex < 0 ? selectedFileInfo() : m_filesArray.at(fileIndex);
    if (!file || page < 1 || page > file->pageCount()) return copies;
    const size_t at = static_cast<size_t>(page) - 1;
    if (at >= file->m_vecGrids.size() || !file->m_vecGrids[at]) return copies;
    for (const nsPDFData::CGrid* grid : *file->m_vecGrids[at])
        copies.push_back(std::make_unique<nsPDFData::CGrid>(grid));
    return copies;
}

int MainWndCtrl::getPageImageRotation(int page, int fileIndex) {
    const PDFFileInfo* file = fileIndex < 0 ? selectedFileInfo() : m_filesArray.at(fileIndex);
    if (!file || page < 1 || static_cast<size_t>(page) > file->m_vecPageImageRotation.size()) return 0;
    return file->m_vecPageImageRotation[static_cast<size_t>(page) - 1];
}

bool MainWndCtrl::autoDetectTable(int fileIndex, int page) {
    const PDFFileInfo* file = fileIndex < 0 ? selectedFileInfo() : m_filesArray.at(fileIndex);
    if (!file || page < 1 || static_cast<size_t>(page) > file->m_vecAutoDetectTable.size()) return true;
    return file->m_vecAutoDetectTable[static_cast<size_t>(page) - 1] == 1;
}
