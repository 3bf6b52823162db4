// The main window's preview: showing the selected file (or the tutorial when
// the list is empty, the password view when the file is locked), the
// navigation bar under it, the preview's edit permission, and the
// area-drawing tips.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/gui/CyclePDFView.h"
#include "app/gui/DrawGridTipsView.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/PDFFileInfo.h"
#include "app/gui/ScrivletAppDelegate.h"
#include "app/gui/UserDefaults.h"

namespace {

// Cells taken from borders and table areas, the method table areas steer.
constexpr int kDetectFromBorders = 1;
// Offsets of the navigation bar's buttons from the label and total text.
constexpr double kPrevButtonOffset = 86.0;
// Both button pairs have the same spacing: 86 - 42 = 44 between previous and next, and 84 - 40 =
// 44 between the zoom buttons.
constexpr double kNextButtonOffset = 42.0;
constexpr double kZoomInOffset = 40.0;
constexpr double kZoomOutOffset = 84.0;
constexpr double kButtonsLower = 8.0;

}  // namespace

// ---- showing a file ----------------------------------------------------------------------

void MainWndCtrl::openPDF(const QString& path, const QString& password, bool needRotate) {
    // A null path is the request to empty the preview; hasFileOpened uses it when the list becomes
    // empty.
    if (path.isNull()) {
        m_pdfview->setDocument(nullptr, needRotate, QString());
        return;
    }
    std::unique_ptr<PDFDocument> document = PDFDocument::open(m_pdfview->context(), path);
    // Only a null password skips the unlocking; an empty one that is not null is still tried. It
    // has to happen before the document is moved into the view.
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

// The flag can only hold the buttons back. When it is true, the view's own zoom limits still
// decide.
void MainWndCtrl::followZoomButtons(bool enabled) {
    m_btnZoomIn->setEnabled(enabled && m_pdfview->canZoomIn());
    m_btnZoomOut->setEnabled(enabled && m_pdfview->canZoomOut());
}

// Brings the controls in line with one file. It does not load the document; openPDF does that. A
// null file leaves all as it was.
void MainWndCtrl::setItemInfo(PDFFileInfo* file) {
    if (!file) return;
    // The Excel, text and OCR sheets show the selected file's own choices.
    if (m_excelOptionView) {
        // This one pointer stands for all three views, as buildOptionViews creates them together.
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
        // The password view takes the preview's place, so it gets the same rectangle and is raised
        // above its siblings.
        m_inputPasswordView->setGeometry(m_pdfview->geometry());
        m_pdfview->hide();
        m_inputPasswordView->setFileInfo(file);
        m_inputPasswordView->show();
        m_inputPasswordView->raise();
    }
    setFileDestType(file->destType());
    // Runs after the combo box is set and reads the current selection, so the file passed in
    // should be the selected one.
    setEnableBtnOption(file->destType());
    m_tfCurrentPage->setText(QStringLiteral("1"));
    setTotalPageText(file->pageCount());
    const QString range = file->convertRealPages();
    // The comparison ignores case, so "All", as written by the page range code, and "all" both
    // select the first radio button.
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
    // A locked file has both zoom buttons off.
    followZoomButtons(!locked);
}

// Switches the window between the state with files and the empty state with the tutorial.
void MainWndCtrl::hasFileOpened(bool opened) {
    if (opened) {
        m_pdfview->show();
        m_tutorialView->hide();
    } else {
        openPDF(QString(), QString(), false);
        if (!m_inputPasswordView->isHidden()) m_inputPasswordView->hide();
        // Drops the view's reference to a file that may no longer be in the list.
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
    // This switches everything on or off together, without regard to page, zoom or output type.
    // setItemInfo sets the finer states, so it has to come after this call, not before.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_tableview, m_btnRemove, m_btnClear, m_btnOption, m_btnDestType, m_btnApplyToAll, m_radioAll,
             m_radioPart, m_tfConvertPages, m_btnZoomOut, m_btnZoomIn, m_btnNextPage, m_btnPrevPage, m_btnConvert})
        control->setEnabled(opened);
    if (m_delegate) m_delegate->changeFileLoadState(opened);
    m_pdfview->enableTools(opened);
}

// ---- navigation bar -----------------------------------------------------------------------------------

void MainWndCtrl::gotoPage() {
    bool ok = false;
    const int n = m_tfCurrentPage->text().toInt(&ok);
    PDFDocument* document = m_pdfview->document();
    // The field counts from 1 and the view from 0: in a document of 10 pages "5" goes to index 4,
    // while "0", "11" or "abc" puts the current page number back into the field.
    if (ok && document && n >= 1 && n <= document->pageCount()) {
        m_pdfview->goToPage(n - 1);
        followPageButtons();
    } else {
        m_tfCurrentPage->setText(QString::number(m_pdfview->currentPageIndex() + 1));
    }
    // The focus leaves the field in both cases, so further keys go to the preview.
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
    // Without a document the field keeps its text, so a field cleared by hasFileOpened stays
    // empty.
    if (m_pdfview->document()) m_tfCurrentPage->setText(QString::number(m_pdfview->currentPageIndex() + 1));
    followPageButtons();
}

void MainWndCtrl::updatePageScaleEnable() {
    const PDFFileInfo* file = selectedFileInfo();
    // With no selected file the buttons follow the view's limits alone; only a locked file forces
    // them off.
    followZoomButtons(!(file && file->isLocked()));
}

// Centres the page label, field and total under the preview by one common shift. With the preview
// at x 200 and 600 wide, the label at 300 and the total at 400 and 50 wide, the span is 150, the
// new left is (600 - 150) * 0.5 + 200 = 425 and the shift is 125.
void MainWndCtrl::pdfviewResized() {
    const QRectF P = m_pdfview ? QRectF(m_pdfview->geometry()) : QRectF();
    const QRectF L = m_tfLabelPage ? QRectF(m_tfLabelPage->geometry()) : QRectF();
    const QRectF F = m_tfCurrentPage ? QRectF(m_tfCurrentPage->geometry()) : QRectF();
    const QRectF T = m_tfTotalPage ? QRectF(m_tfTotalPage->geometry()) : QRectF();
    const float span = static_cast<float>(T.x() + T.width() - L.x());
    const float left = static_cast<float>((P.width() - span) * 0.5 + P.x());
    const float d = static_cast<float>(left - L.x());
    auto moveTo = [](QWidget* widget, double x, double y) {
        // Widgets that don't exist yet are skipped; their rectangles above are empty.
        if (widget) widget->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    };
    moveTo(m_tfLabelPage, L.x() + d, L.y());
    moveTo(m_tfCurrentPage, F.x() + d, F.y());
    moveTo(m_tfTotalPage, T.x() + d, T.y());
    // The buttons are placed from the label and the total, not from their own old positions, so
    // they can't drift apart over many resizes. In the example above, previous lands at 339 and
    // zoom in at 565.
    moveTo(m_btnPrevPage, L.x() + d - kPrevButtonOffset, L.y() + kButtonsLower);
    moveTo(m_btnNextPage, L.x() + d - kNextButtonOffset, L.y() + kButtonsLower);
    moveTo(m_btnZoomIn, T.x() + d + kZoomInOffset, T.y() + kButtonsLower);
    moveTo(m_btnZoomOut, T.x() + d + kZoomOutOffset, T.y() + kButtonsLower);
}

// ---- edit permission and area tips -------------------------------------------------------------

void MainWndCtrl::changeToDetectBaseOnTable() {
    PDFFileInfo* file = selectedFileInfo();
    if (!file) return;
    // Works on a copy of the file's option, so the fields other than the detect method keep their
    // values.
    nsPDFData::ExcelConvertOption option = file->excelOption();
    option.m_detectMethod = kDetectFromBorders;
    file->setExcelOption(option);
    emit excelOptionChanged(option);
    // Detect method 1 is the one for which setEnableBtnOption allows grid changes, so the
    // permission is given here without waiting for the next selection.
    m_pdfview->setCanModifyTableGrid(true);
    if (UserDefaults* defaults = m_services.defaults) {
        defaults->setInteger(defaults_keys::kDetectMethod, kDetectFromBorders);
        if (!defaults->sync()) qWarning("The settings file could not be written; the detect method is kept for this session only.");
    }
}

void MainWndCtrl::buildDrawGridTips() {
    DrawGridTipsContent content = DrawGridTipsContent::Localised(m_resourceFolder);
    // The links are filled in before the view is built from this content.
    content.imageURL = linkSetting(defaults_keys::kImageAreaHelpURL);
    content.tableURL = linkSetting(defaults_keys::kTableAreaHelpURL);
    content.videoURL = linkSetting(defaults_keys::kAreaVideoURL);
    m_drawGridTipsView = new DrawGridTipsView(content, m_services.opener, this);
    m_drawGridTipsView->hide();
    connect(m_drawGridTipsView, &DrawGridTipsView::okClicked, this, &MainWndCtrl::clickHelpOK);
}

void MainWndCtrl::clickHelp() {
    // Does nothing before buildDrawGridTips has run or while the tips are already showing, since
    // the single view can sit in one dialog only.
    if (!m_drawGridTipsView || m_tipsSheet) return;
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("DrawGridTipsSheet"));
    DrawGridTipsView* view = m_drawGridTipsView;
    view->setParent(sheet);
    view->move(0, 0);
    // Changing a widget's parent hides it, so it has to be shown again before the dialog opens.
    view->show();
    sheet->setFixedSize(view->size());
    m_tipsSheet = sheet;
    beginSheet(sheet, [this, view](int) {
        // The view outlives the sheet window, for the next showing.
        view->hide();
        view->setParent(this);
        // Allows clickHelp to open the tips again.
        m_tipsSheet.clear();
    });
}

void MainWndCtrl::clickHelpOK() {
    // Accepting the dialog leads to the lambda in clickHelp, which takes the view back. With no
    // tips open the click has no effect.
    if (QDialog* sheet = m_tipsSheet.data()) sheet->accept();
}

void MainWndCtrl::setAreaPreview(IAreaPreview* preview) {
    if (!preview) preview = m_pdfview ? m_pdfview->areaPreview() : &m_standInPreview;
    m_areaPreview = preview;
}
