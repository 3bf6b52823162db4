#pragma once
// One logical table as RTF rows: a row definition per row, each cell with
// its own definition (merge marker, borders, shading, right edge) before
// its content. A vertically merged cell is written in every row it spans.
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "RtfLib/RtfUnits.h"

namespace nsRtf {

// Colour numbers of a cell's borders and fill (table positions plus one).
struct CellColors {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int fill = 0;
};

class RTFTable {
public:
    explicit RTFTable(RtfFlavor flavor = RtfFlavor::current()) : m_flavor(flavor) {}

    // Row definitions and empty cell slots. `origin` is subtracted from the
    // table's x for "\trleft"; a table inside a text box has no "\trleft".
    void GetTableAllRowsStr(const nsPDFData::CLogicTable& table, float origin, bool inTextBox);
    // One logical cell into its slots; cells outside the grid are skipped.
    void GetLogicCellStr(const nsPDFData::CLogicUnitCell& cell, const std::vector<float>& colEdges,
                         const std::wstring& content, const CellColors& colors, float xOrigin);
    std::wstring GetTableStr();

    // Whether the table has a grid at all (two row and two column edges).
    static bool HasGrid(const nsPDFData::CLogicTable& table);

private:
    std::wstring GetCellStr(const nsPDFData::CUnitCellAttributes& attributes, const CellColors& colors, float rightEdge,
                            const std::wstring& content, bool merged, bool firstRow) const;

    RtfFlavor m_flavor;
    std::vector<std::wstring> m_vecRowStrings;
    std::vector<std::wstring> m_vecCellStrings;
    size_t m_rows = 0;
    size_t m_columns = 0;
};

}  // namespace nsRtf
