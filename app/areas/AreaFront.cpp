/*
 * Routes area requests from the window or a job to the store of one file. Reading calls take a
 * file position, while editing calls go to the selected file; both resolve it through fileAt. The
 * front owns no areas, only an empty list to hand out when there is no file or page. Table edits
 * use the selection merely as a gate, since the CAreaStore functions behind them are static and
 * work on the area passed in.
 */
#include "AreaFront.h"

using nsPDFData::CGrid;

namespace dvareas {

// The range check runs after the selected row is filled in, so a row of -1 ends as null just like
// a position past the end. With 3 files, 0 to 2 are accepted and 3 gives null.
CAreaStore* CAreaFront::fileAt(int fileIndex) {
    const int at = fileIndex < 0 ? m_files.selectedRow() : fileIndex;
    if (at < 0 || at >= m_files.fileCount()) return nullptr;
    return m_files.storeAt(at);
}

// The result is a reference to the store's live list, not a snapshot, so later edits show through
// it. The fallback is a member so that its reference outlives the call.
const GridList& CAreaFront::getGrids(int fileIndex, int page) {
    CAreaStore* store = fileAt(fileIndex);
    return store && store->hasPage(page) ? store->getGrids(page) : m_lstEmptyGrids;
}

bool CAreaFront::autoDetectTable(int fileIndex, long page) {
    CAreaStore* store = fileAt(fileIndex);
    return store ? store->autoDetectTable(page) : true;
}

int CAreaFront::getPageImageRotation(int page, int fileIndex) {
    CAreaStore* store = fileAt(fileIndex);
    return store ? store->pageImageRotation(page) : 0;
}

std::vector<std::unique_ptr<CGrid>> CAreaFront::copyGridsForJob(int fileIndex, int page) {
    CAreaStore* store = fileAt(fileIndex);
    return store ? store->copyForJob(page) : std::vector<std::unique_ptr<CGrid>>{};
}

// Needs no selected file. The new area belongs to the caller until addGrid returns true.
CGrid* CAreaFront::allocGrid() { return CAreaStore::allocGrid(); }

bool CAreaFront::addGrid(CGrid* grid) {
    CAreaStore* store = selected();
    return store && store->addGrid(grid);
}

// The area must belong to the selected file, because the store looks for it only in its own list
// before freeing it. Without a selected file nothing is freed.
void CAreaFront::deleteGrid(CGrid* grid) {
    if (CAreaStore* store = selected()) store->deleteGrid(grid);
}

// No selected file, or a locked one, answers true whatever the store's own switch says.
bool CAreaFront::enableAutoDetection() {
    const int row = m_files.selectedRow();
    CAreaStore* store = selected();
    if (!store || m_files.lockedAt(row)) return true;
    return store->enableAutoDetect();
}

void CAreaFront::clearGrid(int page) {
    if (CAreaStore* store = selected()) store->clearGrid(page);
}

void CAreaFront::setPageImageRotation(int page, int rotation) {
    if (CAreaStore* store = selected()) store->setPageImageRotation(page, rotation);
}

// A locked file gets no new line; the call is then silently ignored.
void CAreaFront::AddGridLine(CGrid* grid, nsPDFData::CLayout line) {
    if (selected() && !m_files.lockedAt(m_files.selectedRow())) CAreaStore::AddGridLine(grid, line);
}
// -1 is the answer when no file is selected.
int CAreaFront::GetHorilizeRowPos(CGrid* grid, nsPDFData::CPoint point) {
    return selected() ? CAreaStore::GetHorilizeRowPos(grid, point) : -1;
}
int CAreaFront::GetVerticalColPos(CGrid* grid, nsPDFData::CPoint point) {
    return selected() ? CAreaStore::GetVerticalColPos(grid, point) : -1;
}
void CAreaFront::RemoveRow(CGrid* grid, int rowIndex) {
    if (selected()) CAreaStore::RemoveRow(grid, rowIndex);
}
void CAreaFront::RemoveColumn(CGrid* grid, int columnIndex) {
    if (selected()) CAreaStore::RemoveColumn(grid, columnIndex);
}
void CAreaFront::DeleteGridLine(CGrid* grid, nsPDFData::CLineObject* line) {
    if (selected()) CAreaStore::DeleteGridLine(grid, line);
}
void CAreaFront::MoveHorilizeLine(CGrid* grid, int rowIndex, float yPos) {
    if (selected()) CAreaStore::MoveHorilizeLine(grid, rowIndex, yPos);
}
void CAreaFront::MoveVerticalLine(CGrid* grid, int columnIndex, float xPos) {
    if (selected()) CAreaStore::MoveVerticalLine(grid, columnIndex, xPos);
}
void CAreaFront::GetSelectedCells(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    if (selected()) CAreaStore::GetSelectedCells(grid, info);
}
void CAreaFront::MergeSelectedCells(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    if (selected()) CAreaStore::MergeSelectedCells(grid, info);
}
void CAreaFront::MergeSelectedRows(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    if (selected()) CAreaStore::MergeSelectedRows(grid, info);
}
void CAreaFront::SplitSelectedCells(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    if (selected()) CAreaStore::SplitSelectedCells(grid, info);
}

}  // namespace dvareas
