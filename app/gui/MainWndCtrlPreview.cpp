// The main window's side of the preview's edit permission.
#include "app/gui/CyclePDFView.h"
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

void MainWndCtrl::clickHelp() {}
void MainWndCtrl::clickHelpOK() {}
