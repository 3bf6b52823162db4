#pragma once
// Builds one WordprocessingML table (w:tbl) from a logical table of the page
// model: table properties, column grid, rows of exact height and one w:tc
// per logical cell and row, with width, merges, borders, fill and the content
// XML the section writer made for the cell. Shared by both Word writer
// generations.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "DocxLib/DocxGenerate/BodyOut.h"
#include "DocxLib/DocxGenerate/TableHelper.h"

class CDocxTable {
public:
    CDocxTable(int rows, int columns);
    ~CDocxTable();

    CDocxTable(const CDocxTable&) = delete;
    CDocxTable& operator=(const CDocxTable&) = delete;

    // Stores the w:tc pieces of one logical cell (any order of cells).
    void SetLogicCellStrInVec(const nsPDFData::CLogicUnitCell* cell, const std::wstring& content,
                              const std::vector<float>& columnEdges, const std::vector<float>& rowEdges);
    // The whole table; inTextBox leaves out the table indent.
    std::wstring GetLogicTableStr(const std::vector<float>& columnEdges, bool inTextBox);
    // The same handed to `out` row by row, each row's cells dropped once it
    // is written (so once only); false when `out` could not keep a piece or
    // the job was cancelled.
    bool WriteLogicTable(const std::vector<float>& columnEdges, bool inTextBox, nsDocxWriter::IBodyOut& out);

    // The left page margin subtracted from the table indent. By default the
    // current generation's margin of the page being written is used; a
    // writer that keeps no page margin sets 0 here.
    void SetLeftPageMargin(float margin);

    // The pieces, public so that they can be checked one by one.
    void SetRowsStrInVector(const std::vector<float>& rowEdges, int row);
    std::wstring GetRowPositionPropertiyStr(float height);
    std::wstring GetColumnPositionPropertiyStr(float width, float leftWidth, int leftStyle, double leftAlpha,
                                               const std::wstring& leftColor, float topWidth, int topStyle,
                                               double topAlpha, const std::wstring& topColor, float rightWidth,
                                               int rightStyle, double rightAlpha, const std::wstring& rightColor,
                                               float bottomWidth, int bottomStyle, double bottomAlpha,
                                               const std::wstring& bottomColor, bool rowMerged, int columnCount,
                                               bool columnMerged, bool first, const std::wstring& content,
                                               float fillAlpha, const std::wstring& fillColor);
    std::wstring GetColumnBorderAttriStr(const std::wstring& side, float width, int style, double alpha,
                                         const std::wstring& color);
    // The same side written at the end of `out`.
    void AppendColumnBorder(std::wstring& out, const std::wstring& side, float width, int style, double alpha,
                            const std::wstring& color);
    std::wstring GetColumnSpanStr(int count);
    std::wstring GetRowsSpanStr(bool first);
    std::wstring GetFillCellStr(const std::wstring& color);
    std::wstring GetGridColumnWidthStr(const std::vector<float>& columnEdges);
    std::wstring GetTblPositionPropertiyStr(float firstEdge, bool inTextBox);
    std::wstring GetTblCellMarginDefault();

private:
    // Row i (from 0) with its cells.
    std::wstring RowStr(int i, const std::vector<float>& columnEdges);

    CTableHelper* m_pTableHelper;
    std::vector<std::wstring> m_vecRowStrings;   // per grid row: w:tr holding its w:trPr
    std::vector<std::wstring> m_vecCellStrings;  // rows x columns, row-major
    int m_nRows;
    int m_nColumns;
    // Grid positions some logical cell covers, and the row edges last seen:
    // rows and positions no cell covers are still written, so that no row
    // is lost and every row's spans add up to the grid.
    std::vector<bool> m_vecCovered;
    std::vector<float> m_vecRowEdges;
    bool m_bOwnMargin = false;
    float m_fOwnMargin = 0.0f;
};
