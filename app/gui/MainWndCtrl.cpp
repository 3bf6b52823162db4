// The main window itself: building its controls and the password sheet,
// laying them out, the window-load steps, the control texts and skins, the
// help links read from the settings, and the window-modal sheets every other
// part opens. The other concerns live beside it in files of the same class:
// MainWndCtrlFiles.cpp (the file list, adding, unlocking and removing files),
// MainWndCtrlOptions.cpp (page range, output type, option sheets, output
// folder), MainWndCtrlRun.cpp (the run, its notices and the runner's
// questions), MainWndCtrlPreview.cpp (the preview and its navigation bar) and
// MainWndCtrlAreas.cpp (the marked areas).
#include "app/gui/MainWndCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/ScrivletAppDelegate.h"
#include "app/gui/SkinnedControls.h"
#include "app/gui/UserDefaults.h"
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
constexpr double kCurrentPageGrey = 0.180357;
// The list's rows and its first three columns (the state column takes the rest).
constexpr int kRowHeight = 20;
constexpr int kIndexColumnWidth = 44;
constexpr int kNameColumnWidth = 190;
constexpr int kPagesColumnWidth = 60;

}  // namespace

// ---- construction --------------------------------------------------------------------

MainWndCtrl::MainWndCtrl(const ShellServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_services(services),
      m_runner(services.runner ? services.runner : &m_pConvertModule),
      m_resourceFolder(QString::fromStdString(dv::ResourcesDir())) {
    // Runs last because it reads m_services and m_resourceFolder. The texts, the skins and the
    // runner's start wait for windowDidLoad.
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
    // An item view owns neither its delegates nor its model, so it must be told to forget them
    // here. Otherwise it would hold pointers to destroyed members until the window's base class
    // deletes its children.
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnIndex, nullptr);
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnName, nullptr);
    m_tableview->setModel(nullptr);
    // The list holds plain pointers, so clearing it frees no grid.
    m_lstEmptyGrids.clear();
}

// Creates the controls as children of the background view, then connects them. Most captions are
// still empty here, because setImageForControl fills them at window load. The order counts: the
// model goes into the list before the selection is connected, and layoutControls comes last
// because it moves controls made throughout this method.
void MainWndCtrl::buildWindow() {
    resize(kWindowWidth, kWindowHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_background = new CycleSkinedView(this);
    m_background->setResourceFolder(m_resourceFolder);
    setCentralWidget(m_background);
    // The controls are placed by hand, with no Qt layout on the background, so its resize events
    // have to be caught in eventFilter to place them again.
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

    // A drop on the list reaches the model first. This handler carries it on to the window, which
    // does the adding and answers whether the drop was taken.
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
    // The cells are members of the window and the view does not take ownership, which is why the
    // destructor takes them off again.
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnIndex, &m_indexCell);
    m_tableview->setItemDelegateForColumn(FileListModel::kColumnName, &m_nameCell);
    m_tableview->setShouldSelectRow([this](int row) { return shouldSelectRow(row); });
    connect(m_tableview, &CycleTableView::clickedDest, this, &MainWndCtrl::clickedDest);
    connect(m_tableview, &CycleTableView::clickedLock, this, &MainWndCtrl::clickedLock);
    connect(m_tableview, &CycleTableView::mouseOnItem, this, &MainWndCtrl::mouseOnItem);
    // The selection model is created by setModel, so this has to follow it. A later setModel call
    // would bring a new selection model without this connection.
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
    // The ids are what idClicked passes to clickMtxConvertPages: 0 for all pages, 1 for a part.
    // Checking a button from code, as below, does not emit idClicked.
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
    // The order is fixed, since the slot receives the item's index: 0 is the source folder, 1 the
    // custom one. The window starts on 1.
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
    // The two help links are read from the settings right here, so the services must already be
    // usable when the window is constructed.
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
    // These give the x positions and sizes within the navigation bar. layoutControls reads x back
    // from the widgets and sets only y.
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
    // Cancel calls the same slot as Convert, so the slot itself has to tell starting from
    // cancelling by the state of the run.
    connect(m_btnCancel, &CycleButton::clicked, this, &MainWndCtrl::clickConvert);
    connect(m_btnOpen, &CycleButton::clicked, this, &MainWndCtrl::clickOpen);
    connect(m_btnBrowse, &CycleButton::clicked, this, &MainWndCtrl::clickBrowse);
    // The activated signal comes from the user's choice, even of the item already shown, and not
    // from setCurrentIndex. Code can therefore set either combo box without running its slot.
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
    // A first placing with unskinned buttons and unmeasured texts; windowDidLoad repeats it once
    // both are set.
    layoutControls();
}

// Builds the one password sheet, which is kept for reuse. It must be opened with deleteWhenDone
// false, or m_wndInputPassword and the field pointers would outlive it. OK and Cancel are
// connected to the window's slots and not to accept or reject, so a press closes nothing by
// itself: the slot decides.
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

// The event is passed on in either case, so the background still handles its own resize.
bool MainWndCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_background && event->type() == QEvent::Resize) layoutControls();
    return QMainWindow::eventFilter(watched, event);
}

// Places the controls from the background's current size. The band hangs from the top, the
// controls under the list stand on the bottom edge, and the list and preview take up the change.
// With a height of 720 the list ends at 530 and the rows start at 540, 572, 602, 652 and 684; the
// last, 24 high, ends at 708.
void MainWndCtrl::layoutControls() {
    const int width = m_background->width();
    const int height = m_background->height();
    const int listBottom = height - kControlsHeight;

    // The caption reaches 10 points past the button on both sides, to leave room for longer words.
    // Its width follows the button's, so a button that changes size needs another layout pass.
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
    // Fills the space between the left and right buttons: at a width of 1024 it runs from 210 to
    // 814, and the OCR caption starts at 834. The lower bound of 0 keeps the width from turning
    // negative below 420.
    m_prgConvert->setGeometry(210, 20, std::max(0, width - 420), 16);
    m_labelConvertState->setGeometry(210, 38, std::max(0, width - 420), 16);

    // The top is at 64 and the height is what remains down to listBottom: 530 - 64 = 466 in a view
    // 720 high.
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
    // The x and width worked out by setImageForControl are kept. Before its first run x is still
    // 0, and 220 stands in for it.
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

    // At 1024 by 720 this is 1024 - 432 - 8 = 584 wide and 720 - 92 - 44 = 584 high, which leaves
    // the navigation bar free below. The tutorial panel shares the same place.
    const QRect preview(kLeftPaneWidth, kPreviewTop, width - kLeftPaneWidth - kMargin,
                        height - kPreviewTop - kNavBarHeight);
    m_pdfview->setGeometry(preview);
    m_tutorialView->setGeometry(preview);
    // isHidden tells whether the view itself was hidden, whereas isVisible would also be false
    // while the window is not yet shown. A hidden view keeps its old geometry, so whoever shows it
    // has to size it.
    if (!m_inputPasswordView->isHidden()) m_inputPasswordView->setGeometry(preview);
    const int navY = height - kNavBarHeight + 8;
    m_tfLabelPage->move(m_tfLabelPage->x(), navY + 1);
    m_tfCurrentPage->move(m_tfCurrentPage->x(), navY);
    m_tfTotalPage->move(m_tfTotalPage->x(), navY + 1);
    // Comes last so that it works with the preview's new geometry.
    pdfviewResized();
}

// ---- window load -----------------------------------------------------------------------

void MainWndCtrl::windowDidLoad() {
    // The flag is set before the other steps, so a call that comes back in during loading returns
    // at once and makes no second set of connections or second runner start.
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
    // Connected after setUpFromDefaults, so page or scale changes signalled while the preview is
    // set up do not reach the navigation bar.
    connect(m_pdfview, &CyclePDFView::pageChanged, this, &MainWndCtrl::updatePageNumberField);
    connect(m_pdfview, &CyclePDFView::scaleChanged, this, &MainWndCtrl::updatePageScaleEnable);
    settleOutputFolder();
    m_imageLock = BundleImage(m_resourceFolder, QStringLiteral("lock"));
    m_indexCell.setCellImage(m_imageLock);
    // Needs the positions given by the first layoutControls call, since the page-range row is
    // measured from where the part-pages button stands.
    setImageForControl(m_resourceFolder);
    m_tfCurrentPage->clear();
    m_tfTotalPage->setText(QStringLiteral("/"));
    // The window is passed twice, once to answer the runner's questions and once to receive its
    // notices. From here on the worker can call into it, hence the shutdown at the start of the
    // destructor. The resource path is handed over with a closing slash.
    m_runner->initModule(dv::ResourcesDirW() + L"/", this, this);
    hasFileOpened(false);
    m_tableview->setFocus();
    // Repeated because setImageForControl has changed the sizes and x positions that the layout
    // reads back.
    layoutControls();
    // The feed is given the tutorial view, a child widget. As a member it is destroyed before the
    // window's children, so the view outlasts it.
    m_httpGetter = std::make_unique<BannerFeed>(m_tutorialView, m_services.defaults);
    m_httpGetter->start();
}

// Sets the texts and skins of the controls built earlier. The texts come first and are measured at
// once, because the page-range row is computed from their widths; the x positions found here are
// what layoutControls keeps on later resizes.
void MainWndCtrl::setImageForControl(const QString& resourceFolder) {
    // A label or button outside a Qt layout does not grow with its text, so it is resized after
    // its text is set. Otherwise longer wording would be cut off.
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
    // Right-aligned by its measured width: a text 120 wide goes to 415 - 120 = 295.
    m_lbExample->move(exampleX, m_lbExample->y());
    // Starts 4 points after the part-pages button. With that button at 112 and 80 wide, the field
    // starts at 196; with the example text at 295, it gets 295 - 6 - 196 = 93 points.
    const int fieldX = m_radioPart->x() + m_radioPart->width() + 4;
    // Long wording can leave no gap between button and example text; the width then stops at 0 and
    // does not go negative.
    m_tfConvertPages->setGeometry(fieldX, m_tfConvertPages->y(), std::max(0, exampleX - kExampleGap - fieldX),
                                  m_tfConvertPages->height());
    // Both right edges meet: a field from 196 to 289 puts a marker 60 wide at 229. A marker wider
    // than the field sticks out to the left.
    m_tfPageRangeValid->move(m_tfConvertPages->x() + m_tfConvertPages->width() - m_tfPageRangeValid->width(),
                             m_tfPageRangeValid->y());
    m_tfLabelPage->setText(Localized("main.lb.page"));
    // The numbers 0 to 3 are the values of FileListModel::Column, so a new column order there has
    // to be followed here.
    m_filesArray.setHeaderTitle(0, Localized("main.tbheader.index"));
    m_filesArray.setHeaderTitle(1, Localized("main.tbheader.filename"));
    m_filesArray.setHeaderTitle(2, Localized("main.tbheader.pagescount"));
    m_filesArray.setHeaderTitle(3, Localized("main.tbheader.status"));
    QHeaderView* header = m_tableview->horizontalHeader();
    header->resizeSection(FileListModel::kColumnIndex, kIndexColumnWidth);
    header->resizeSection(FileListModel::kColumnName, kNameColumnWidth);
    header->resizeSection(FileListModel::kColumnPages, kPagesColumnWidth);
    // The first three columns take 44 + 190 + 60 = 294 of the list's 416 points. The state column
    // gets the rest, about 122 less the frame and any scroll bar, and follows the list's width.
    header->setStretchLastSection(true);

    skinButton(resourceFolder, QStringLiteral("Add"), m_btnAdd);
    skinButton(resourceFolder, QStringLiteral("Remove"), m_btnRemove);
    skinButton(resourceFolder, QStringLiteral("open"), m_btnOpen);
    // The icon buttons outside the top band have no caption label, so a tooltip has to name them.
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
    // Fixed in the code, unlike the captions above, so the localisation table has no say in it.
    m_labelOcr->setText(QStringLiteral("OCR"));
    skinButton(resourceFolder, QStringLiteral("ocr"), m_btnOption);
    // 0.180357 * 255 is 45.99, which rounds to 46; plain truncation would give 45.
    const int grey = static_cast<int>(std::lround(kCurrentPageGrey * 255));
    // A single arg call replaces each %1, so one number serves red, green and blue: rgb(46,46,46).
    m_tfCurrentPage->setStyleSheet(
        QStringLiteral("background-color: rgb(%1,%1,%1); color: white;").arg(grey));
    // The sheet is kept between uses, so its texts are set once here and not at each opening.
    m_wndInputPassword->setWindowTitle(Localized("window.password.input"));
    m_labelPassword->setText(Localized("view.password.password"));
    m_tfInvalid->setText(Localized("window.password.invalid"));
    m_btnInputPasswordOK->setText(Localized("OK"));
    m_btnInputPasswordCancel->setText(Localized("Cancel"));
}

// ---- help links ---------------------------------------------------------------------------

QUrl MainWndCtrl::linkSetting(const QString& key) const {
    // An unset link gives an empty string and leads to the local help document, so callers get a
    // target even with no settings. A stored value is parsed as a URL as it stands.
    const QString stored = m_services.defaults->stringForKey(key);
    return stored.isEmpty() ? QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath()) : QUrl(stored);
}

// ---- sheets ----------------------------------------------------------------------------------------------------

void MainWndCtrl::beginSheet(QDialog* sheet, std::function<void(int)> onEnd, SheetOptions options) {
    // The call does not wait: open returns at once and the result reaches onEnd later, through the
    // finished signal. Code after a beginSheet call therefore runs while the sheet is still
    // showing.
    sheet->setWindowModality(Qt::WindowModal);
    windowWillBeginSheet();
    // Held in a QPointer, so it turns null by itself if the sheet is deleted without finishing.
    m_currentSheet = sheet;
    // The handler must cut its own connection, yet the handle exists only after connect returns. A
    // shared holder, captured now and filled afterwards, solves that.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(sheet, &QDialog::finished, this,
                          [this, sheet, onEnd, options, connection](int result) {
                              // A kept sheet gets a new connection each time it is opened. Without
                              // this, closing it a second time would also run the first opening's
                              // onEnd.
                              disconnect(*connection);
                              // If another sheet has become the current one in the meantime, its
                              // pointer must stay.
                              if (m_currentSheet == sheet) m_currentSheet = nullptr;
                              // Has to come before onEnd, which may open the next sheet. In the
                              // other order, the controls that sheet has just disabled would be
                              // enabled again beneath it.
                              windowDidEndSheet();
                              if (onEnd) onEnd(result);
                              // The sheet is still emitting finished, so deleting it directly
                              // would pull it from under its own signal. Deletion waits for the
                              // event loop, and onEnd above can still read its fields.
                              if (options.deleteWhenDone) sheet->deleteLater();
                          });
    sheet->open();
}

void MainWndCtrl::windowWillBeginSheet() {
    // Without a delegate the sheet opens all the same and the control states are left alone.
    if (m_delegate) m_delegate->setEnableControl(false);
}

void MainWndCtrl::windowDidEndSheet() {
    if (!m_delegate) return;
    // A run can be going on behind a sheet, so the controls return to the state that fits
    // m_bConverting and are not simply enabled. With an empty list they go back to the state for
    // no loaded file.
    if (!isFileListEmpty()) m_delegate->changeConvertingState(m_bConverting);
    else m_delegate->changeFileLoadState(false);
}

// Only prepares the alert; the caller adds buttons and shows it. The window is its parent, so an
// alert that is not shown lives as long as the window, while beginSheet by default deletes it when
// it ends.
QMessageBox* MainWndCtrl::makeAlert(const QString& message, const QString& informative) {
    auto* alert = new QMessageBox(this);
    alert->setText(message);
    alert->setInformativeText(informative);
    alert->setIcon(QMessageBox::NoIcon);
    return alert;
}
