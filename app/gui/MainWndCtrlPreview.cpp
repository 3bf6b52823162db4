// The main window's side of the preview's edit permission.
#include "app/gui/CyclePDFView.h"
#include "app/gui/DrawGridTipsView.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/PDFFileInfo.h"
#include "app/gui/UserDefaults.h"

namespace {

// Cells taken from borders and table areas, the method table areas steer.
constexpr int kDetectFromBorders = 1;

}  // namespace

void MainWndCtrl::changeToDetectBaseOnTable() {
    PDFFileInfo* file = selectedFileInfo();
    if (!file) return;
    nsPDFData::ExcelConvertOption option = file->excelOption();
    option.m_detectMethod = kDetectFromBorders;
    file->setExcelOption(option);
    emit excelOptionChanged(option);
    m_pdfview->setCanModifyTableGrid(true);
    if (UserDefaults* defaults = m_services.defaults) {
        defaults->setInteger(defaults_keys::kDetectMethod, kDetectFromBorders);
        if (!defaults->sync()) qWarning("The settings file could not be written; the detect method is kept for this session only.");
    }
}

void MainWndCtrl::buildDrawGridTips() {
    DrawGridTipsContent content = DrawGridTipsContent::Localised(m_resourceFolder);
    content.imageURL = linkSetting(defaults_keys::kImageAreaHelpURL);
    content.tableURL = linkSetting(defaults_keys::kTableAreaHelpURL);
    content.videoURL = linkSetting(defaults_keys::kAreaVideoURL);
    m_drawGridTipsView = new DrawGridTipsView(content, m_services.opener, this);
    m_drawGridTipsView->hide();
    connect(m_drawGridTipsView, &DrawGridTipsView::okClicked, this, &MainWndCtrl::clickHelpOK);
}

void MainWndCtrl::clickHelp() {
    if (!m_drawGridTipsView || m_tipsSheet) return;
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("DrawGridTipsSheet"));
    DrawGridTipsView* view = m_drawGridTipsView;
    view->setParent(sheet);
    view->move(0, 0);
    view->show();
    sheet->setFixedSize(view->size());
    m_tipsSheet = sheet;
    beginSheet(sheet, [this, view](int) {
        // The view outlives the sheet window, for the next showing.
        view->hide();
        view->setParent(this);
        m_tipsSheet.clear();
    });
}

void MainWndCtrl::clickHelpOK() {
    if (QDialog* sheet = m_tipsSheet.data()) sheet->accept();
}

void MainWndCtrl::setAreaPreview(IAreaPreview* preview) {
    if (!preview) preview = m_pdfview ? m_pdfview->areaPreview() : &m_standInPreview;
    m_areaPreview = preview;
}
