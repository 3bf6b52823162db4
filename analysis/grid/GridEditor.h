// Edits of a marked table area in the area editor: single rules drawn or
// deleted, row and column edges removed or moved, cell selections merged or
// split. The edits change only the area's own rules; the editor rebuilds the
// logical table from them afterwards.
#pragma once

#include <vector>

#include "Common/BaseData/PDFData.h"

namespace nsDvGrid {

void AddGridLine(nsPDFData::CGrid* grid, float x, float y, float w, float h);
void DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
int GetHorilizeRowPos(nsPDFData::CGrid* grid, float x, float y);
int GetVerticalColPos(nsPDFData::CGrid* grid, float x, float y);
void RemoveRow(nsPDFData::CGrid* grid, int edge);
void RemoveColumn(nsPDFData::CGrid* grid, int edge);
void MoveHorilizeLine(nsPDFData::CGrid* grid, int edge, float y);
void MoveVerticalLine(nsPDFData::CGrid* grid, int edge, float x);

nsPDFData::CBaseUnitCellNum FindUnitCell(const nsPDFData::CLogicTable* table, const nsPDFData::CPoint& p);
nsPDFData::CLogicUnitCell* FindLogicCell(const nsPDFData::CLogicTable* table, int row, int col);
void FindUnitCellsInLogicCells(const nsPDFData::CLogicTable* table, nsPDFData::CBaseUnitCellNum& start,
                               nsPDFData::CBaseUnitCellNum& end, std::vector<nsPDFData::CLogicUnitCell*>& cells);

void GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* sel);
void MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* sel);
void SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* sel);
void MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* sel);

// After a split the editor moves the selection's points this far inside the
// block's outer edges, so that the rebuilt table selects the same block.
constexpr float kSplitReselectInset = 3.6f;

}  // namespace nsDvGrid
