#pragma once
// One logical table as a Pages '09 table drawable: the grid with its column
// widths, row heights and per-gridline border references, and the data
// source, one element per grid position, with merged cells and cell text.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "pagesold/XmlHelper.h"

namespace nsPagesWriterOld {

// One logical cell as the data source writes it.
struct TableCellEntry {
    int firstRow = 1;
    int lastRow = 1;
    int firstColumn = 1;
    int lastColumn = 1;
    std::wstring styleId;
    bool hasText = false;
    std::wstring text;
    float width = 0.0f;
    float height = 0.0f;
};

class CPagesTableHelperOld {
public:
    CPagesTableHelperOld(int rows, int columns);

    void AnalysizeUnitCell(const TableCellEntry& cell);
    void AddRowCocCount(int rowIndex);
    // One border segment of a vertical gridline in row `row` (1-based), or
    // of a horizontal gridline in column `column`.
    void SetCellBorderVerLineStyleInVec(int row, int gridline, const std::wstring& id);
    void SetCellBorderHorLineStyleInVec(int column, int gridline, const std::wstring& id);
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableIndex, int orderBase) const;

private:
    void SetDataSourceInVec(const TableCellEntry& cell);
    std::wstring GetGridlineStyles(const wchar_t* element, const std::vector<std::wstring>& styles,
                                   const std::vector<int>& counts) const;

    int m_iColCount = 0;
    int m_iRowCount = 0;
    std::vector<int> m_vecRowContentCells;
    std::vector<int> m_vecColSpannedCells;
    std::vector<int> m_vecRowSpannedCells;
    std::vector<std::wstring> m_vecVerGridlineStyles;
    std::vector<int> m_vecVerGridlineCounts;
    std::vector<std::wstring> m_vecHorGridlineStyles;
    std::vector<int> m_vecHorGridlineCounts;
    std::vector<std::wstring> m_vecCellStrs;
    CXmlHelper m_xmlHelper;
};

}  // namespace nsPagesWriterOld
