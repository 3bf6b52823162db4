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
    Close();
    m_fileType = fileType;
    if (indentLayout) {
        keepIndent = true;
        cellAlignment = 1;
    }
    if (fileType == nsPDFData::emXlsx) {
        m_pXlsxWriter = new CXlsxWriter(pageCount, tempFolder, resourceFolder, outputPath, widthFunc, allInOneSheet,
                                        sheetPerPage, retainAttr, writeText, breakCellLines, keepIndent,
                                        cellAlignment);
        m_bInitOk = true;
        return true;
    }
    m_bInitOk = CreatePathDir(outputPath);
    m_pCsvWriter = new CCsvWriter(pageCount, tempFolder, resourceFolder, outputPath, widthFunc, allInOneSheet,
                                  sheetPerPage, writeText, keepIndent);
    return m_bInitOk;
}

void CXlsxAndCsvFileConvert::WritePage(const nsPDFData::CTextPage& page, int pageIndex) {
    if (m_fileType == nsPDFData::emXlsx) {
        if (m_pXlsxWriter) m_pXlsxWriter->WritePage(page, pageIndex);
    } else if (m_pCsvWriter) {
        m_pCsvWriter->WritePageForCsv(page, pageIndex);
    }
}

bool CXlsxAndCsvFileConvert::WriteFile(const std::wstring& destinationFolder) {
    if (m_fileType == nsPDFData::emXlsx) return m_pXlsxWriter && m_pXlsxWriter->WriteExcelFile(destinationFolder);
    return m_pCsvWriter && m_pCsvWriter->WriteCsvFile(destinationFolder) && m_bInitOk;
}

void CXlsxAndCsvFileConvert::Close() {
    delete m_pXlsxWriter;
    m_pXlsxWriter = nullptr;
    delete m_pCsvWriter;
    m_pCsvWriter = nullptr;
}

}  // namespace nsXlsxBorders
