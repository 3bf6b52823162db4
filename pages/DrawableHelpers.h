#pragma once
// Builders of a page's drawables besides text boxes: the picture element,
// the choice of vector graphics that become shapes with their path text, and
// the table element with its grid, gridline style runs and cells.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "pages/XmlHelper.h"

namespace nsPagesWriter {

struct ImageElement {
    float x = 0.0f;
    float y = 0.0f;
    float naturalWidth = 0.0f;
    float naturalHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::wstring styleName;
    std::wstring fileName;
    int order = 0;
};

class CPagesImageHelper {
public:
    std::wstring GetImageElement(const ImageElement& image) const;

private:
    CXmlHelper m_xmlHelper;
};

class CPagesGraphicsHelper {
public:
    bool IsShouldCreateGraphicObj(const nsPDFData::CGraphicsLine& graphic) const;
    // Points relative to the graphic's box, y downwards.
    std::wstring GetGraphicsPath(const nsPDFData::CGraphicsLine& graphic) const;
    bool IsGraphicsAllLineIsNoCurve(const nsPDFData::CGraphicsLine& graphic) const;

private:
    std::wstring Point(const nsPDFData::CPoint& point, const nsPDFData::CLayout& origin) const;
};

// What the table assembly hands over for one logical cell.
struct UnitCellInput {
    std::wstring cellStyle;
    bool hasText = false;
    std::wstring text;
    float width = 0.0f;
    float height = 0.0f;
};

class CPagesTableHelper {
public:
    CPagesTableHelper(int rows, int columns);

    int rowCount() const { return m_iRowCount; }
    int columnCount() const { return m_iColCount; }
    static int GetVerBorderLineNum(int edge, int count, int row) { return edge + (row - 1) * count; }
    static int GetHorBorderLineNum(int edge, int count, int column) { return column + (edge - 1) * count; }
    // `edge` is 0-based; row and column are 1-based.
    void SetCellBorderVerLineStyleInVec(int row, int edge, const std::wstring& styleName);
    void SetCellBorderHorLineStyleInVec(int column, int edge, const std::wstring& styleName);
    void AddRowCocCount(int row);
    // Cells reaching outside the grid are not recorded.
    void AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const UnitCellInput& input);
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNumber, int orderBase) const;
    bool HasUncoveredCells() const;
    // Grid cells that no logical cell covers get an empty cell in `style`:
    // the iWork importers drop every later cell of a table with a gap.
    void FillUncoveredCells(const std::wstring& style);

    // 0 for the top-left cell, 257 - K for the first cell of later rows,
    // kNoCellCount otherwise.
    int GetCTVal(int row, int column) const;
    static constexpr int kNoCellCount = -1;

private:
    std::wstring GetVectorStyleRefStr(const std::wstring& name, int start, int stop) const;
    std::wstring GetGridlineStyleStr(const std::wstring& element, const std::vector<std::wstring>& runs,
                                     const std::vector<int>& counts) const;

    int m_iColCount = 0;
    int m_iRowCount = 0;
    std::vector<int> m_vecRowCocCount;
    std::vector<int> m_vecColNscCount;
    std::vector<int> m_vecRowNscCount;
    std::vector<std::wstring> m_vecVerLineRuns;
    std::vector<int> m_vecVerLineRunCount;
    std::vector<std::wstring> m_vecHorLineRuns;
    std::vector<int> m_vecHorLineRunCount;
    std::vector<std::wstring> m_vecCellStrs;
    CXmlHelper m_xmlHelper;
};

}  // namespace nsPagesWriter
