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
#include <optional>
#include <string>

#include "Common/BaseData/PDFData.h"
#include "spreadsheet/borders/CsvWriter.h"
#include "spreadsheet/borders/XlsxWriter.h"

namespace nsXlsxBorders {


// The choices of one border-based job.
struct SBordersJobOptions {
    int pageCount = 0;
    std::wstring tempFolder;
    std::wstring resourceFolder;
    std::wstring outputPath;
    GetStringWidthFunc widthFunc = nullptr;
    nsPDFData::EFileType fileType = nsPDFData::emXlsx;
    bool allInOneSheet = false;
    bool sheetPerPage = true;
    bool retainAttr = false;       // keep the text format
    bool writeText = true;         // lines outside tables are written too
    bool breakCellLines = true;    // a cell keeps the line breaks of its text
    bool keepIndent = false;
    int cellAlignment = kCellAlignLeft;
    bool indentLayout = false;     // keeps indents and aligns cells left
};

class CXlsxAndCsvFileConvert {
public:
    CXlsxAndCsvFileConvert() = default;
    ~CXlsxAndCsvFileConvert();
    CXlsxAndCsvFileConvert(const CXlsxAndCsvFileConvert&) = delete;
    CXlsxAndCsvFileConvert& operator=(const CXlsxAndCsvFileConvert&) = delete;

    // Releases a writer left by an earlier (cancelled) job and makes the
    // writer of this one. False when its package folder or output folder
    // could not be prepared.
    bool Init(const SBordersJobOptions& options);
    bool InitXlsxAndCsvFileConvert(int pageCount, const std::wstring& tempFolder, const std::wstring& resourceFolder,
                                   const std::wstring& outputPath, GetStringWidthFunc widthFunc, bool allInOneSheet,
                                   bool sheetPerPage, bool retainAttr, bool writeText, nsPDFData::EFileType fileType,
                                   bool breakCellLines, bool keepIndent, int cellAlignment, bool indentLayout);
    // False when the job has no writer (its init failed), or when a CSV
    // page's file could not be written.
    bool WritePage(const nsPDFData::CTextPage& page, int pageIndex);
    // Finishes the output. False when it could not be written completely.
    bool WriteFile(const std::wstring& destinationFolder);
    void Close();
    // Ends a job that will not be finished: its package folder goes too.
    void Abandon();

    CXlsxWriter* XlsxWriter() { return m_xlsxWriter ? &*m_xlsxWriter : nullptr; }
    CCsvWriter* CsvWriter() { return m_csvWriter ? &*m_csvWriter : nullptr; }

private:
    std::optional<CCsvWriter> m_csvWriter;
    std::optional<CXlsxWriter> m_xlsxWriter;
    nsPDFData::EFileType m_fileType = nsPDFData::emXlsx;
    bool m_bInitOk = false;
};

}  // namespace nsXlsxBorders
