#pragma once
// Entry of the border-based spreadsheet writer ("based on borders" mode):
// writes the tables the recognizer found, with the page's other text lines
// around them, as an ".xlsx" workbook or as CSV files.
//
// The job runner owns one instance for the whole run and calls, on its
// worker thread, for each job:
//   InitXlsxAndCsvFileConvert(n, tempFolder, resourceFolder, outputPath,
//       GetWidthOfString, allInOne, !allInOne, retainAttr, !writeTableOnly,
//       type, true, false, 1, false)
//   WritePage(page, k)          for k = 1 .. n
//   WriteFile(destinationFolder)
//   Close()
// For ".xlsx" the output path is the workbook file; for CSV it is the folder
// that receives "sheet.csv" or "Page<k>.csv" (made by the init call).
#include <string>

#include "Common/BaseData/PDFData.h"

namespace nsXlsxBorders {

class CXlsxWriter;
class CCsvWriter;

class CXlsxAndCsvFileConvert {
public:
    CXlsxAndCsvFileConvert() = default;
    ~CXlsxAndCsvFileConvert();
    CXlsxAndCsvFileConvert(const CXlsxAndCsvFileConvert&) = delete;
    CXlsxAndCsvFileConvert& operator=(const CXlsxAndCsvFileConvert&) = delete;

    // Releases a writer left by an earlier (cancelled) job and makes the
    // writer of this one. False when its package folder or output folder
    // could not be prepared.
    bool InitXlsxAndCsvFileConvert(int pageCount, const std::wstring& tempFolder, const std::wstring& resourceFolder,
                                   const std::wstring& outputPath, GetStringWidthFunc widthFunc, bool allInOneSheet,
                                   bool sheetPerPage, bool retainAttr, bool writeText, nsPDFData::EFileType fileType,
                                   bool breakCellLines, bool keepIndent, int cellAlignment, bool indentLayout);
    void WritePage(const nsPDFData::CTextPage& page, int pageIndex);
    // Finishes the output. False when it could not be written completely.
    bool WriteFile(const std::wstring& destinationFolder);
    void Close();

    CXlsxWriter* XlsxWriter() const { return m_pXlsxWriter; }
    CCsvWriter* CsvWriter() const { return m_pCsvWriter; }

private:
    CCsvWriter* m_pCsvWriter = nullptr;
    CXlsxWriter* m_pXlsxWriter = nullptr;
    nsPDFData::EFileType m_fileType = nsPDFData::emXlsx;
    bool m_bInitOk = false;
};

}  // namespace nsXlsxBorders
