#pragma once
// The main window's front to the areas of its files: it picks the file (an
// explicit position, or the selected row for a negative one) and answers
// neutral values when there is none, so the preview and a conversion job
// never need to know whether a file is chosen at all.
#include <memory>
#include <vector>

#include "AreaStore.h"

namespace dvareas {

// What the front needs of the window's file list.
class IAreaFileList {
public:
    virtual ~IAreaFileList() = default;
    virtual int fileCount() const = 0;
    // Null for a position outside the list.
    virtual CAreaStore* storeAt(int index) = 0;
    // Encrypted with neither password stored.
    virtual bool lockedAt(int index) const = 0;
    // -1 when no row is selected.
    virtual int selectedRow() const = 0;
};

class CAreaFront {
public:
    explicit CAreaFront(IAreaFileList& files) : m_files(files) {}

    // Any file by position (negative: the selected one); safe from a
    // conversion worker while the window keeps the list fixed.
    const GridList& getGrids(int fileIndex, int page);
    bool autoDetectTable(int fileIndex, long page);
    int getPageImageRotation(int page, int fileIndex);
    // Whole copies for a job, so the worker never reads the store's areas.
    std::vector<std::unique_ptr<nsPDFData::CGrid>> copyGridsForJob(int fileIndex, int page);

    // The selected file.
    nsPDFData::CGrid* allocGrid();
    // False (the caller keeps the area) without a selected file or page.
    bool addGrid(nsPDFData::CGrid* grid);
    void deleteGrid(nsPDFData::CGrid* grid);
    bool enableAutoDetection();
    void clearGrid(int page);
    void setPageImageRotation(int page, int rotation);

    void AddGridLine(nsPDFData::CGrid* grid, nsPDFData::CLayout line);
    int GetHorilizeRowPos(nsPDFData::CGrid* grid, nsPDFData::CPoint point);
    int GetVerticalColPos(nsPDFData::CGrid* grid, nsPDFData::CPoint point);
    void RemoveRow(nsPDFData::CGrid* grid, int rowIndex);
    void RemoveColumn(nsPDFData::CGrid* grid, int columnIndex);
    void DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
    void MoveHorilizeLine(nsPDFData::CGrid* grid, int rowIndex, float yPos);
    void MoveVerticalLine(nsPDFData::CGrid* grid, int columnIndex, float xPos);
    void GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    void MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    void MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    void SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);

    // The list every request without a file or page gets; never holds an area.
    const GridList& emptyGrids() const { return m_lstEmptyGrids; }

private:
    // The file at that position, or the selected one for a negative position.
    CAreaStore* fileAt(int fileIndex);
    CAreaStore* selected() { return fileAt(-1); }

    IAreaFileList& m_files;
    const GridList m_lstEmptyGrids;
};

}  // namespace dvareas
