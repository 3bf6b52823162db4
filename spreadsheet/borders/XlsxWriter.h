#pragma once
// The ".xlsx" side of the border-based spreadsheet writer: walks a page's
// flows, writes every recognised table as a block of cells with its merges,
// borders and fills, every other line as a one-cell row in column A, and
// stores the worksheets, shared strings and styles of the workbook.
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "spreadsheet/SpilledText.h"
#include "spreadsheet/XlsxHelper.h"
#include "spreadsheet/borders/XlsxFileCreater.h"
#include "spreadsheet/borders/XlsxSheetCreate.h"
#include "spreadsheet/borders/XlsxStyleFileHelper.h"
#include "spreadsheet/borders/XlsxTextHelper.h"

namespace nsXlsxBorders {

// Horizontal alignment of cell text (any other value: right).
inline constexpr int kCellAlignLeft = 1;
inline constexpr int kCellAlignCenter = 2;

// Helper of the one table being written.
class CXlsxTableHelper {
public:
    CXlsxTableHelper(int startRow, int unitCellCount, CXlsxStyleFileHelper* styleHelper);
    ~CXlsxTableHelper();
    CXlsxTableHelper(const CXlsxTableHelper&) = delete;
    CXlsxTableHelper& operator=(const CXlsxTableHelper&) = delete;

    static bool IsMergeCell(const nsPDFData::CLogicUnitCell* cell);
    void SetRowInfoInVec(const std::vector<float>& rowEdges);
    // `cell` must lie inside the grid (the writer clips it first).
    void SetLogicCellInVec(const nsPDFData::CLogicUnitCell* cell, int columns, int sharedIndex, bool merged, bool wrap,
                           int fontIndex, const std::wstring& horizontal, bool retainAttr, bool isNumber,
                           const std::wstring& numberText);
    int GetLogicCellStyleIndex(const nsPDFData::CLogicUnitCell* cell, bool wrap, int fontIndex,
                               const std::wstring& horizontal, bool retainAttr);
    std::wstring GetMergeInfoWStr(bool merged, int firstColumn, int lastColumn, int firstRow, int lastRow) const;
    std::wstring GetTableInfoWStr(int columns) const;
    static void SetColMaxWidthInVec(std::vector<float>& widths, const std::vector<float>& columnEdges);
    static void GetColumnStartPosXandEndPosX(float& left, float& right, int firstColumn, int lastColumn,
                                             const std::vector<float>& columnEdges);
    static float GetColumnWid(bool merged, int firstColumn, int lastColumn, const std::vector<float>& widths);

private:
    CXlsxStyleFileHelper* m_pStyleHelper;  // the writer's, which outlives this helper
    CXlsxSheetCreate m_sheetCreate;
    std::vector<std::wstring> m_vecRowXml;
    std::vector<std::wstring> m_vecCellXml;
    int m_iStartRow;
};

class CXlsxWriter {
public:
    CXlsxWriter(int pageCount, const std::wstring& tempFolder, const std::wstring& resourceFolder,
                const std::wstring& outputPath, GetStringWidthFunc widthFunc, bool allInOneSheet, bool sheetPerPage,
                bool retainAttr, bool writeText, bool breakCellLines, bool keepIndent, int cellAlignment);
    ~CXlsxWriter();
    CXlsxWriter(const CXlsxWriter&) = delete;
    CXlsxWriter& operator=(const CXlsxWriter&) = delete;

    // Page `pageIndex` (1-based among the job's pages). False when a cancel
    // stopped it (a part that could not be written fails the final write).
    bool WritePage(const nsPDFData::CTextPage& page, int pageIndex);
    // Writes the remaining parts and zips the package into the output path.
    // False when a part, a worksheet or the archive could not be written.
    bool WriteExcelFile(const std::wstring& destinationFolder);
    // Removes the package folder of a job that will not be finished.
    void Abandon();

    void GetPdfBlocks(nsPDFData::CTextLine* flow);
    std::wstring GetPdfLines(nsPDFData::CTextLine* container, bool inCell, int& fontIndex, float x,
                             bool breakAfterLine);
    std::wstring GetPdfWords(nsPDFData::CTextLine* line, int linePosition, nsPDFData::CTextLine* container,
                             bool inCell, bool spaceBeforeLine, int& fontIndex, float x, bool breakAfterLine);
    void GetLogicTable(nsPDFData::CLogicTable* table);
    bool IsCurWordIsNumber(int sharedIndex, std::wstring& numberText) const;
    void SetNumberWordsToVector(int sharedIndex, const std::wstring& numberText);
    std::wstring GetCurrentWorkSheetDataStr() const;
    std::wstring GetCurrentWorkSheetXmlStr() const;

    // State the tests look at.
    int RowCount() const { return m_iRowCount; }
    int SharedStringCount() const { return m_iSharedStringCount; }
    const std::vector<float>& ColumnWidths() const { return m_vecColWidths; }
    const std::vector<std::pair<std::wstring, std::wstring>>& HyperLinks() const { return m_vecHyperLinks; }
    // The rows of the sheet being written, spilled or held.
    std::wstring SheetRows() const { return m_sheetRows.Text() + m_strSheetRows; }
    std::wstring SharedStrings() const;
    std::wstring StylesBody() const;
    std::wstring PackageDir() const;

private:
    bool StoreSheet(int k);
    // The worksheet part's body around the given rows text.
    std::wstring WorkSheetBody(const std::wstring& rows, bool hasRows) const;
    void ResetSheet();
    void WriteBlockChildren(const std::vector<nsPDFData::CTextBase*>& children, int& fontIndex, float x);
    void AppendSpacerRow();

    // The package folder is laid out first: the file creator writes into it.
    CXlsxHelper m_xlsxHelper;
    bool m_bPackageReady;
    CXlsxFileCreater m_fileCreater;
    CXlsxTextHelper m_textHelper;
    CXlsxSheetCreate m_sheetCreate;
    CXlsxStyleFileHelper m_styleHelper;
    std::optional<CXlsxTableHelper> m_tableHelper;  // the table being written
    float m_fCellTextWidth = 0;
    bool m_bSheetPerPage;
    bool m_bRetainAttr;
    bool m_bWriteText;
    bool m_bBreakCellLines;
    int m_iCellAlignment;
    int m_iPageCount;
    std::wstring m_strOutputPath;
    float m_fRowHeight = 0;
    int m_iSharedStringCount = 0;
    int m_iRowCount = 0;
    int m_iMergeCount = 0;
    std::wstring m_strMergeCells;
    std::wstring m_strSheetRows;  // rows of the page being written
    // All pages on one sheet: the rows of the pages written before.
    nsSheetSpill::CSpilledText m_sheetRows;
    std::wstring m_strCellName;
    std::vector<float> m_vecColWidths;
    std::vector<std::pair<std::wstring, std::wstring>> m_vecHyperLinks;
    std::vector<int> m_vecNumberIndex;
    std::vector<std::wstring> m_vecNumberText;
    // The first entry of each shared-string index in m_vecNumberIndex, and
    // the cells of m_vecHyperLinks: a flow of many numbers or links asked
    // the lists for every cell.
    std::unordered_map<int, size_t> m_numberPositions;
    std::unordered_set<std::wstring> m_linkedCells;

    // Bookkeeping of the stored worksheets, so that the workbook never lists
    // a sheet whose part is missing, and only the first sheet is selected.
    int m_iCurrentSheet = 1;
    // Lines of the table cell whose text is being built.
    int m_iCellLineCount = 0;
    std::vector<bool> m_vecSheetStored;
    bool m_bWriteOk = true;
};

}  // namespace nsXlsxBorders
