/*
 * Passes one border-based job to either the workbook writer or the CSV writer, whichever Init made
 * for the file type. Init empties both optionals first, so at most one writer exists, and later
 * calls go to that one. Pages come after Init and before WriteFile; once Close has run, WritePage
 * and WriteFile return false until the next Init.
 */
#include "spreadsheet/borders/XlsxAndCsvFileConvert.h"

#include "Common/FileHelper.h"
#include "spreadsheet/borders/CsvWriter.h"
#include "spreadsheet/borders/XlsxWriter.h"

namespace nsXlsxBorders {

CXlsxAndCsvFileConvert::~CXlsxAndCsvFileConvert() { Close(); }

bool CXlsxAndCsvFileConvert::InitXlsxAndCsvFileConvert(int pageCount, const std::wstring& tempFolder,
                                                       const std::wstring& resourceFolder,
                                                       const std::wstring& outputPath, GetStringWidthFunc widthFunc,
                                                       bool allInOneSheet, bool sheetPerPage, bool retainAttr,
                                                       bool writeText, nsPDFData::EFileType fileType,
                                                       bool breakCellLines, bool keepIndent, int cellAlignment,
                                                       bool indentLayout) {
    SBordersJobOptions o;
    o.pageCount = pageCount;
    o.tempFolder = tempFolder;
    o.resourceFolder = resourceFolder;
    o.outputPath = outputPath;
    o.widthFunc = widthFunc;
    o.fileType = fileType;
    o.allInOneSheet = allInOneSheet;
    o.sheetPerPage = sheetPerPage;
    o.retainAttr = retainAttr;
    o.writeText = writeText;
    o.breakCellLines = breakCellLines;
    o.keepIndent = keepIndent;
    o.cellAlignment = cellAlignment;
    o.indentLayout = indentLayout;
    return Init(o);
}

bool CXlsxAndCsvFileConvert::Init(const SBordersJobOptions& options) {
    Close();
    m_fileType = options.fileType;
    bool keepIndent = options.keepIndent;
    int cellAlignment = options.cellAlignment;
    // The indent layout overrides both separate options, whatever values they were given.
    if (options.indentLayout) {
        keepIndent = true;
        cellAlignment = kCellAlignLeft;
    }
    if (m_fileType == nsPDFData::emXlsx) {
        m_xlsxWriter.emplace(options.pageCount, options.tempFolder, options.resourceFolder, options.outputPath,
                             options.widthFunc, options.allInOneSheet, options.sheetPerPage, options.retainAttr,
                             options.writeText, options.breakCellLines, keepIndent, cellAlignment);
        m_bInitOk = true;
        return true;
    }
    // Every file type other than emXlsx is handled as CSV. The writer is made even when the folder
    // could not be, so pages are still accepted; the failure is kept in m_bInitOk and makes
    // WriteFile return false.
    m_bInitOk = CreatePathDir(options.outputPath);
    m_csvWriter.emplace(options.pageCount, options.tempFolder, options.resourceFolder, options.outputPath,
                        options.widthFunc, options.allInOneSheet, options.sheetPerPage, options.writeText,
                        keepIndent);
    return m_bInitOk;
}

bool CXlsxAndCsvFileConvert::WritePage(const nsPDFData::CTextPage& page, int pageIndex) {
    if (m_xlsxWriter) return m_xlsxWriter->WritePage(page, pageIndex);
    if (m_csvWriter) return m_csvWriter->WritePageForCsv(page, pageIndex);
    return false;
}

bool CXlsxAndCsvFileConvert::WriteFile(const std::wstring& destinationFolder) {
    // The pointer test comes first because Close empties the writer but leaves the file type as it
    // was.
    if (m_fileType == nsPDFData::emXlsx) return m_xlsxWriter && m_xlsxWriter->WriteExcelFile(destinationFolder);
    return m_csvWriter && m_csvWriter->WriteCsvFile(destinationFolder) && m_bInitOk;
}

void CXlsxAndCsvFileConvert::Abandon() {
    // This has to run before Close, which destroys the writer. A CSV job has no such step: page
    // files already written stay in the output folder.
    if (m_xlsxWriter) m_xlsxWriter->Abandon();
    Close();
}

void CXlsxAndCsvFileConvert::Close() {
    m_xlsxWriter.reset();
    m_csvWriter.reset();
}

}  // namespace nsXlsxBorders
