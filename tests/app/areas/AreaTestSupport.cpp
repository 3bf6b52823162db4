/*
 * Builds the areas used by the area tests directly in memory, with no PDF to read. A ruled area is
 * reduced to a list of line boxes and passed to the table builder, which rebuilds the table once
 * the lines are in place. Image areas carry a page, type and box only. The caller owns each
 * returned grid.
 */
#include "AreaTestSupport.h"

#include "extraction/MuInterface/MuInterface.h"

namespace areatest {

nsPDFData::CGrid* MakeTableArea(int page, nsPDFData::CLayout box, const std::vector<LineBox>& lines) {
    nsPDFData::CGrid* grid = CMuInterface::AllocGrid();
    grid->m_pageNum = page;
    grid->m_gridType = dvareas::kTableArea;
    grid->m_layout = box;
    grid->m_pLogicTable = new nsPDFData::CLogicTable();
    grid->m_pLogicTable->m_layout = box;
    for (const LineBox& line : lines) CMuInterface::AddGridLine(grid, line.x, line.y, line.width, line.height);
    CMuInterface::RebuildTableArea(grid);
    return grid;
}

nsPDFData::CGrid* MakeRuledArea(int page, nsPDFData::CLayout box, int rows, int columns) {
    std::vector<LineBox> lines;
    // One more line than rows, so both borders are drawn: 2 rows in a box at y 10, 100 high, give
    // lines at y 10, 60 and 110. Zero rows would divide zero by zero.
    for (int row = 0; row <= rows; ++row)
        lines.push_back({box.pos.x, box.pos.y + box.siz.sy * static_cast<float>(row) / static_cast<float>(rows),
                         box.siz.sx, 1.0f});
    for (int column = 0; column <= columns; ++column)
        lines.push_back({box.pos.x + box.siz.sx * static_cast<float>(column) / static_cast<float>(columns),
                         box.pos.y, 1.0f, box.siz.sy});
    return MakeTableArea(page, box, lines);
}

nsPDFData::CGrid* MakeImageArea(int page, nsPDFData::CLayout box) {
    nsPDFData::CGrid* grid = CMuInterface::AllocGrid();
    grid->m_pageNum = page;
    grid->m_gridType = dvareas::kImageArea;
    grid->m_layout = box;
    return grid;
}

}  // namespace areatest
