#pragma once
// One Keynote table while it is written: the grid's cell elements, the
// covered and content counts of its rows and columns, and the border
// references of its gridlines.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "keynote/KeynoteXmlHelper.h"

namespace nsKeynoteWriter {

// What one logical cell brings to the data source.
struct CellContent {
    std::wstring styleName;
    bool hasContent = false;
    std::wstring text;
    float width = 0;
    float height = 0;
};

class CKeynoteTableHelper {
public:
    CKeynoteTableHelper(int rows, int columns);

    void AddRowCocCount(int row);
    // Covered counts and the elements of every position of the cell, which
    // lies inside the grid (the caller checks).
    void AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const CellContent& content);
    std::wstring GetCellInfoStr(const nsPDFData::CLogicUnitCell& cell, int row, int column,
                                const CellContent& content) const;
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int tableNum, int elementId, int slide) const;

    // Gridline segments are numbered from 1; q is the gridline's index + 1.
    int GetVerBorderLineNum(int q, int verticalLines, int row) const { return (row - 1) * verticalLines + q; }
    int GetHorBorderLineNum(int q, int columns, int column) const { return (q - 1) * columns + column; }
    // Claims a segment for the first side that asks; false when taken.
    bool ClaimVerSegment(int gridline, int row);
    bool ClaimHorSegment(int gridline, int column);
    void SetCellBorderVerLineStyleInVec(int row, int gridline, const std::wstring& name);
    void SetCellBorderHorLineStyleInVec(int column, int gridline, const std::wstring& name);
    std::wstring GetVectorStyleRefStr(const std::wstring& name, int start, int stop) const;
    std::wstring GetGridLinesStyleRunStr(int gridline, int count, const std::wstring& refs) const;
    std::wstring GetGridlineStyleStr(bool vertical, int runs, const std::wstring& content) const;

    int rows() const { return m_iRowCount; }
    int columns() const { return m_iColCount; }

private:
    std::wstring GridlineStyles(bool vertical) const;

    int m_iColCount;
    int m_iRowCount;
    std::vector<int> m_vecRowContentCount;
    std::vector<int> m_vecColCoveredCount;
    std::vector<int> m_vecRowCoveredCount;
    std::vector<std::wstring> m_vecVerGridlineRefs;
    std::vector<int> m_vecVerGridlineRefCount;
    std::vector<std::wstring> m_vecHorGridlineRefs;
    std::vector<int> m_vecHorGridlineRefCount;
    std::vector<std::wstring> m_vecCellXml;
    std::vector<bool> m_verSegments;
    std::vector<bool> m_horSegments;
    CXmlHelper m_xml;
};

}  // namespace nsKeynoteWriter
