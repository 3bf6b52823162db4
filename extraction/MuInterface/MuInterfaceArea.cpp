// Area-editor operations on one area: forwarded to the grid editor and the
// table recognizer, which act on the area alone.
#include "MuInterface/MuInterface.h"
#include "analysis/grid/GridEditor.h"
#include "analysis/table/TableRecognizer.h"

using nsPDFData::CGrid;
using nsPDFData::CLineObject;
using nsPDFData::CSelectedCellInfo;

// A null grid makes the edit a silent no-op. The coordinates are passed on unchecked.
void CMuInterface::AddGridLine(CGrid* grid, float x, float y, float width, float height) {
    if (grid) nsDvGrid::AddGridLine(grid, x, y, width, height);
}
void CMuInterface::DeleteGridLine(CGrid* grid, CLineObject* line) {
    if (grid) nsDvGrid::DeleteGridLine(grid, line);
}
int CMuInterface::GetHorilizeRowPos(CGrid* grid, float x, float y) {
    // The -1 for a null grid is answered here, without asking the grid editor, and stands for no
    // row.
    return grid ? nsDvGrid::GetHorilizeRowPos(grid, x, y) : -1;
}
int CMuInterface::GetVerticalColPos(CGrid* grid, float x, float y) {
    return grid ? nsDvGrid::GetVerticalColPos(grid, x, y) : -1;
}
void CMuInterface::RemoveRow(CGrid* grid, int edge) {
    // Only the grid pointer is checked here; the edge index goes through as given, whatever its
    // range.
    if (grid) nsDvGrid::RemoveRow(grid, edge);
}
void CMuInterface::RemoveColumn(CGrid* grid, int edge) {
    if (grid) nsDvGrid::RemoveColumn(grid, edge);
}
void CMuInterface::MoveHorilizeLine(CGrid* grid, int edge, float y) {
    if (grid) nsDvGrid::MoveHorilizeLine(grid, edge, y);
}
void CMuInterface::MoveVerticalLine(CGrid* grid, int edge, float x) {
    if (grid) nsDvGrid::MoveVerticalLine(grid, edge, x);
}
void CMuInterface::GetSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    // With either pointer null, info is left as the caller had it, so earlier contents stay in it.
    if (grid && info) nsDvGrid::GetSelectedCells(grid, info);
}
int CMuInterface::MergeSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    if (grid && info) nsDvGrid::MergeSelectedCells(grid, info);
    // The result is 0 on both paths, so it does not tell a merge from a skipped call.
    return 0;
}
void CMuInterface::MergeSelectedRows(CGrid* grid, CSelectedCellInfo* info) {
    if (grid && info) nsDvGrid::MergeSelectedRows(grid, info);
}
int CMuInterface::SplitSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    if (grid && info) nsDvGrid::SplitSelectedCells(grid, info);
    return 0;
}
void CMuInterface::RebuildTableArea(CGrid* grid) {
    // The leading :: picks the free function; without it the name would find this method again and
    // recurse without end.
    if (grid) ::RebuildTableArea(grid);
}
void CMuInterface::RecognizeTableArea(nsPDFData::CTextPage* page, CGrid* grid, bool byDataStruct, bool minimumDivide) {
    // Needs :: for the same reason, since the method takes the same four arguments.
    if (page && grid) ::RecognizeTableArea(page, grid, byDataStruct, minimumDivide);
}
