#pragma once
// The CSV side of the border-based spreadsheet writer: every recognised table
// as one line per table row, every other text line as a line of one field,
// one "sheet.csv" for the job or one "Page<k>.csv" per page.
//
// Every field is quoted once with its inner quotes doubled and followed by a
// comma; an empty field is a lone comma; every line ends with "\n". A table
// line has one field for every column of the grid, whether a cell covers it
// or not, and a cell of several lines is one quoted field with its lines
// joined by "\n".
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsXlsxBorders {

class CCsvTextHelper {
public:
    CCsvTextHelper(GetStringWidthFunc widthFunc, bool keepIndent) : m_pfnGetWidth(widthFunc), m_bKeepIndent(keepIndent) {}

    // The field of one text: "\"t\"," or "," for an empty text. The lines of
    // a cell are joined before they get here (multiLine is kept for callers
    // that quote line by line; the result is always one balanced field).
    std::wstring CreateCsvCellTxtStrForCsv(const std::wstring& text, bool multiLine, bool last, bool first) const;
    std::wstring GetChangeLineStr() const { return L"\n"; }
    std::wstring GetEmptyLineStr() const { return L",\n"; }
    std::wstring GetSpaceStrForCsv(float left, float reference, float spaceWidth) const;
    bool GetWordWidAndHeiForCsv(const nsPDFData::CTextWord* word, float& width, float& height, bool spaceOnly) const;
    std::wstring GetTextWordsStrForCsv(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* firstWord,
                                       float reference, bool first) const;

private:
    GetStringWidthFunc m_pfnGetWidth;
    bool m_bKeepIndent;
};

class CCsvTableHelper {
public:
    CCsvTableHelper(int columns, int rows, CCsvTextHelper* textHelper);

    static bool IsMergeCellForCsv(const nsPDFData::CLogicUnitCell* cell);
    // `cell` must lie inside the grid.
    void SetLogicCellInVecForCsv(const nsPDFData::CLogicUnitCell* cell, int columns, bool merged,
                                 const std::wstring& text);
    std::wstring GetTableInfoWStrForCsv(int columns, int rows) const;

private:
    CCsvTextHelper* m_pTextHelper;
    std::vector<std::wstring> m_vecCellText;
};

class CCsvWriter {
public:
    CCsvWriter(int pageCount, const std::wstring& tempFolder, const std::wstring& resourceFolder,
               const std::wstring& outputFolder, GetStringWidthFunc widthFunc, bool allInOneSheet, bool filePerPage,
               bool writeText, bool keepIndent);
    ~CCsvWriter();
    CCsvWriter(const CCsvWriter&) = delete;
    CCsvWriter& operator=(const CCsvWriter&) = delete;

    // One file per page: the page's file is written now, numbered by the
    // pages given so far; false when it could not be written. All in one:
    // the page's lines are held for the final call.
    bool WritePageForCsv(const nsPDFData::CTextPage& page, int pageIndex);
    // Writes "sheet.csv" (all in one). False when it, or any page's file,
    // could not be written.
    bool WriteCsvFile(const std::wstring& unused);

    std::wstring GetPdfBlocksForCsv(nsPDFData::CTextLine* flow);
    std::wstring GetPdfLinesForCsv(nsPDFData::CTextLine* container, bool inCell);
    std::wstring GetPdfWordsForCsv(nsPDFData::CTextLine* line, float& x);
    std::wstring GetLogicTableForCsv(nsPDFData::CLogicTable* table);
    bool CreateCsvFile(std::wstring text, int fileNumber);

    const std::wstring& AllText() const { return m_strAllText; }

private:
    std::wstring BlockChildrenForCsv(const std::vector<nsPDFData::CTextBase*>& children, float x);

    bool m_bAllInOneSheet;
    bool m_bFilePerPage;
    bool m_bWriteText;
    CCsvTableHelper* m_pTableHelper = nullptr;
    CCsvTextHelper* m_pTextHelper;
    std::wstring m_strAllText;
    std::wstring m_strOutputFolder;
    int m_iPageFilesWritten = 0;
    bool m_bPageFilesOk = true;
};

}  // namespace nsXlsxBorders
