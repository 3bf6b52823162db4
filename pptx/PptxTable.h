#pragma once
// A logical table of the page as a DrawingML table: one string per grid
// position and per row, assembled into a:tbl.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/TableHelper.h"

namespace PptxWriter {

// One side of a cell: its dash style, width (points) and colour (0..255).
struct CellSide {
    int style = 0;
    float width = 0.0f;
    nsPDFData::CColor colour{0.0, 0.0, 0.0, 0.0};
};

// What a grid position shows: the text (only at a merge's first position)
// and the logical cell's borders and fill.
struct CellLook {
    bool writeText = false;
    std::wstring cellText;
    nsPDFData::CColor fill{0.0, 0.0, 0.0, 0.0};
    CellSide left, top, right, bottom;
};

class CPptxTable {
public:
    // rowEdges: the table's row edges (rows + 1 of them), for the rows that
    // no cell starting in column 1 gives a height.
    CPptxTable(int rows, int columns, std::vector<float> rowEdges);

    // Writes the cell into every grid position it covers that is still
    // free; a cell outside the grid or with its last row or column before
    // its first is skipped.
    void SetLogicCellStrInVec(const nsPDFData::CLogicUnitCell* cell, const std::wstring& cellText, int columns,
                              const std::vector<float>& rowEdges);
    std::wstring GetTableStr(const std::vector<float>& columnEdges);

    std::wstring GetTblPrStr();
    std::wstring GetGridColumnWidthStr(const std::vector<float>& columnEdges);
    void SetRowInfoInVec(float height, int rowIndex);
    std::wstring GetRowSpanStr(int span, bool first);
    std::wstring GetColumnSpanStr(int span, bool first);
    std::wstring GetTcPrStr(const CellLook& look);
    std::wstring GetColumnsBorderPropertiyStr(const std::wstring& elementName, const CellSide& side);
    std::wstring GetFillColorStr(const nsPDFData::CColor& fill);
    static int GetPPTXConvertValue(float points);
    bool IsLogicCellCross(int firstColumn, int firstRow, int lastColumn, int lastRow, int columns) const;

private:
    int m_nRows;
    int m_nColumns;
    std::vector<float> m_vecRowEdges;
    std::vector<std::wstring> m_vecCellStrings;
    std::vector<std::wstring> m_vecRowStrings;
    CTableHelper m_helper;
};

}  // namespace PptxWriter
