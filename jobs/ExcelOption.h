#pragma once
// The spreadsheet options of a job. Stand-in until the page model carries
// the shared record itself; the field names and meaning are the shared ones.
#include "Common/BaseData/PDFData.h"

namespace nsPDFData {

// m_detectMethod's values.
inline constexpr int kSheetModeByBorders = 1;
inline constexpr int kSheetModeByData = 2;

struct ExcelConvertOption {
    int m_detectMethod = 0;        // 1 tables from borders and marked areas, 2 from the data
    bool m_bAllInOneSheet = false;
    bool m_bRetainAttr = false;    // keep the text format
    bool m_bWriteTableOnly = false;
};

}  // namespace nsPDFData
