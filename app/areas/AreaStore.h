#pragma once
// The marked areas of one file: for every page its table and image areas,
// the extra rotation OCR uses and the automatic-detection switch, plus the
// file-wide detection switch. The window, the template reader and the
// command line all edit a file's areas through this one record.
#include <list>
#include <memory>
#include <vector>

#include "Common/BaseData/PDFData.h"

namespace dvareas {

using GridList = std::list<nsPDFData::CGrid*>;

// Area kinds as `m_gridType` holds them.
inline constexpr int kTableArea = 1;
inline constexpr int kImageArea = 2;

// A copy that keeps every ruling line (vertical ones too), the border
// pointers remapped onto the copied lines and the logical table, so a job can
// work on it while the window goes on editing the original.
std::unique_ptr<nsPDFData::CGrid> CopyAreaWhole(const nsPDFData::CGrid& source);

class CAreaStore {
public:
    CAreaStore();
    ~CAreaStore();
    CAreaStore(const CAreaStore&) = delete;
    CAreaStore& operator=(const CAreaStore&) = delete;

    // Grows the per-page entries to the count (empty list, rotation 0,
    // switch 1 for each new page) and never shrinks them: a protected file
    // counted 1 and then N keeps its first page's entry and has N.
    void setPageCount(int count);
    int pageCount() const { return m_pageCount; }
    bool hasPage(long page) const { return page >= 1 && page <= m_pageCount; }

    // A blank table area in no list yet.
    static nsPDFData::CGrid* allocGrid();
    // Takes the area into the list of its page; a table area turns the
    // page's switch off. False (the caller keeps the area) for a page
    // outside 1 .. page count.
    bool addGrid(nsPDFData::CGrid* grid);
    // Removes the area from its page's list and frees it.
    void deleteGrid(nsPDFData::CGrid* grid);
    // One page, or every page for a number below 1.
    void clearGrid(int page);
    // The store's own list, or an always-empty one outside 1 .. page count.
    const GridList& getGrids(long page) const;

    int pageImageRotation(int page) const;
    void setPageImageRotation(int page, int rotation);
    // Outside 1 .. page count: true, the answer for a page nobody marked.
    bool autoDetectTable(long page) const;
    void setAutoDetectTable(long page, bool detect);
    void setEnableAutoDetect(bool enable) { m_bEnableAutoDetect = enable; }
    bool enableAutoDetect() const { return m_bEnableAutoDetect; }

    // Whole copies of a page's areas for a conversion job.
    std::vector<std::unique_ptr<nsPDFData::CGrid>> copyForJob(long page) const;

    // Replaces the page's areas (or only its table areas, image areas
    // keeping their order) with `areas`, which the store takes over, their
    // page number set to the page. False for a page outside 1 .. page count;
    // `areas` are freed then.
    struct ReplaceOptions {
        bool tableAreasOnly = false;
    };
    bool replaceAreas(long page, std::vector<std::unique_ptr<nsPDFData::CGrid>> areas, ReplaceOptions options);

    // The table of an area is built again from its ruling lines.
    static void rebuildTable(nsPDFData::CGrid* grid);

    // Editing one area's table; forwarded to the extractor's grid operations.
    static void AddGridLine(nsPDFData::CGrid* grid, nsPDFData::CLayout line);
    static int GetHorilizeRowPos(nsPDFData::CGrid* grid, nsPDFData::CPoint point);
    static int GetVerticalColPos(nsPDFData::CGrid* grid, nsPDFData::CPoint point);
    static void RemoveRow(nsPDFData::CGrid* grid, int rowIndex);
    static void RemoveColumn(nsPDFData::CGrid* grid, int columnIndex);
    static void DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
    static void MoveHorilizeLine(nsPDFData::CGrid* grid, int rowIndex, float yPos);
    static void MoveVerticalLine(nsPDFData::CGrid* grid, int columnIndex, float xPos);
    static void GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static void MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static void MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
    static void SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);

    // Spreading one page's work over the file. The page argument of the row
    // and column operations is not used: every page is treated alike.
    void addRowToAll(float offset, int page);
    void addColumnToAll(float offset, int page);
    void copyLayout(long page);

private:
    GridList* listOf(long page);

    int m_pageCount = 0;
    std::vector<std::unique_ptr<GridList>> m_vecGrids;
    std::vector<int> m_vecPageImageRotation;
    std::vector<signed char> m_vecAutoDetectTable;
    bool m_bEnableAutoDetect = true;
};

}  // namespace dvareas
