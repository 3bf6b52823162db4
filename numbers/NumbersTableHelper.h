#pragma once
// One logical table as a Numbers table: its grid of columns and rows with
// the counts of merged and filled cells, the styled segments of its grid
// lines, and a data source with one element for every grid position. It
// places the strings it is given; styles and cell text are made elsewhere.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "numbers/XmlHelper.h"

namespace nsNumbersWriter {

// The grid rectangle a logical cell covers, rows and columns from 1 and
// inclusive, already clipped to the grid.
struct CellSpan {
    int firstRow = 1, firstCol = 1, lastRow = 1, lastCol = 1;
    int Rows() const { return lastRow - firstRow + 1; }
    int Cols() const { return lastCol - firstCol + 1; }
};

// A cell's span clipped to a grid of rows x cols; false when nothing of it
// lies inside (also when it ends before it starts).
bool ClipToGrid(const nsPDFData::CLogicUnitCell& cell, int rows, int cols, CellSpan& span);

// What one logical cell puts into the grid.
struct CellEntry {
    CellSpan span;
    std::wstring styleName;
    bool hasContent = false;
    std::wstring content;  // a text cell's paragraphs, or a number cell's value
    float contentWidth = 0.0f, contentHeight = 0.0f;
    bool isNumber = false;
};

// Where the table stands on the sheet.
struct TablePlacement {
    int tableNumber = 0;
    int geometryNumber = 0;
    float pageOffsetY = 0.0f;
    bool tablesOnly = false;
    float tablesOnlyOffsetY = 0.0f;
};

// The style every grid position no cell covers gets: the built-in body cell.
extern const wchar_t* const kHoleCellStyle;

class CNumbersTableHelper {
public:
    CNumbersTableHelper(int rows, int columns);

    int Rows() const { return m_iRowCount; }
    int Cols() const { return m_iColCount; }

    // row from 1, line from 0; out-of-range segments are ignored.
    void SetCellBorderVerLineStyleInVec(int row, int line, const std::wstring& styleName);
    // column from 1, line from 0.
    void SetCellBorderHorLineStyleInVec(int column, int line, const std::wstring& styleName);
    std::wstring GetVectorStyleRefStr(const std::wstring& styleName, int start, int stop) const;
    // Segment numbers from 1; line counted from 1 here.
    static int GetVerBorderLineNum(int line, int lineCount, int row) { return (row - 1) * lineCount + line; }
    static int GetHorBorderLineNum(int line, int columnCount, int column) {
        return (line - 1) * columnCount + column;
    }
    void AddRowCocCount(int rowIndex);
    void AnalysizeUnitCell(const CellEntry& cell);
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, const TablePlacement& placement) const;

    int GetCTVal(int row, int column) const;

private:
    std::wstring GetCellInfoStr(const CellEntry& cell, int row, int column) const;
    std::wstring GetGridlineStyleStr(const wchar_t* element, const std::vector<std::wstring>& styles,
                                     const std::vector<int>& counts) const;

    int m_iColCount = 0;
    int m_iRowCount = 0;
    std::vector<int> m_vecRowCocCount;
    std::vector<int> m_vecColNscCount;
    std::vector<int> m_vecRowNscCount;
    std::vector<std::wstring> m_vecVerLineStyles;
    std::vector<int> m_vecVerLineStyleCount;
    std::vector<std::wstring> m_vecHorLineStyles;
    std::vector<int> m_vecHorLineStyleCount;
    std::vector<std::wstring> m_vecCellInfos;
    CXmlHelper m_xml;
};

}  // namespace nsNumbersWriter
