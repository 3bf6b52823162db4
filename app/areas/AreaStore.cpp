/*
 * Keeps the areas, OCR rotation and detection switch of each page of one file, and edits them
 * singly or across the file. Three vectors run in parallel, indexed by page number minus one, and
 * hasPage guards access to them. The lists hold raw pointers, yet the store owns what they point
 * to: areas enter through addGrid or replaceAreas and are freed through CMuInterface::DeleteGrid.
 * Edits to a single table are forwarded to CMuInterface. Nothing here locks, so a worker should
 * take copies from copyForJob rather than read the lists during edits.
 */
#include "AreaStore.h"

#include <algorithm>
#include <unordered_map>

#include "extraction/MuInterface/MuInterface.h"

using nsPDFData::CGrid;
using nsPDFData::CLineObject;

namespace dvareas {

namespace {

// Room an area must have beyond a copied row or column offset, and the
// half-width of the band in which an existing line already counts as there:
// a little more than the grab distance of the area editor.
constexpr float kCopyMargin = 3.5f;
// A copied row or column line is drawn as a hairline rule.
constexpr float kCopiedLineThickness = 1.0f;

// Static, so the returned reference stays valid after the call; all stores share this one list.
const GridList& EmptyList() {
    static const GridList empty;
    return empty;
}

bool IsTableArea(const CGrid* grid) { return grid && grid->m_gridType == kTableArea; }

}  // namespace

// The copy shares no line with the source. The lines are copied first, and a map from old to new
// line then redirects the border pointers, which would otherwise still point into the source.
std::unique_ptr<CGrid> CopyAreaWhole(const CGrid& source) {
    auto copy = std::make_unique<CGrid>();
    copy->m_layout = source.m_layout;
    copy->m_pageNum = source.m_pageNum;
    copy->m_gridType = source.m_gridType;
    copy->m_bFromTable = source.m_bFromTable;
    std::unordered_map<const CLineObject*, CLineObject*> copied;
    auto copyLines = [&copied](const std::list<CLineObject*>& from, std::list<CLineObject*>& to) {
        for (const CLineObject* line : from) {
            if (!line) continue;
            auto* lineCopy = new CLineObject(line);
            to.push_back(lineCopy);
            copied[line] = lineCopy;
        }
    };
    copyLines(source.m_lstHoriLines, copy->m_lstHoriLines);
    copyLines(source.m_lstVertLines, copy->m_lstVertLines);
    // A border that is null, or that is in neither line list, becomes null in the copy, because
    // only copied lines are in the map.
    auto remap = [&copied](const CLineObject* line) -> CLineObject* {
        auto found = copied.find(line);
        return found == copied.end() ? nullptr : found->second;
    };
    copy->m_pLeftLine = remap(source.m_pLeftLine);
    copy->m_pTopLine = remap(source.m_pTopLine);
    copy->m_pRightLine = remap(source.m_pRightLine);
    copy->m_pBottomLine = remap(source.m_pBottomLine);
    if (source.m_pLogicTable) copy->m_pLogicTable = new nsPDFData::CLogicTable(source.m_pLogicTable);
    return copy;
}

CAreaStore::CAreaStore() = default;

CAreaStore::~CAreaStore() {
    // Every entry ever appended, not only the addressed ones.
    for (auto& grids : m_vecGrids)
        for (CGrid* grid : *grids) CMuInterface::DeleteGrid(grid);
}

// Only the count can go down. After 5, then 2, pages 3 to 5 cannot be reached but keep their
// areas, and a later count of 5 brings them back unchanged. The three vectors must grow together,
// as they share one index.
void CAreaStore::setPageCount(int count) {
    m_pageCount = std::max(count, 0);
    while (m_vecGrids.size() < static_cast<size_t>(m_pageCount)) {
        m_vecGrids.push_back(std::make_unique<GridList>());
        m_vecPageImageRotation.push_back(0);
        m_vecAutoDetectTable.push_back(1);
    }
}

// Turns the page number, counted from 1, into an index: page 1 is entry 0. The lists sit behind
// unique_ptr, so a list's address holds when the vector grows.
GridList* CAreaStore::listOf(long page) {
    return hasPage(page) ? m_vecGrids[static_cast<size_t>(page - 1)].get() : nullptr;
}

CGrid* CAreaStore::allocGrid() { return CMuInterface::AllocGrid(); }

// The area's own m_pageNum picks the list, so set it before the call.
bool CAreaStore::addGrid(CGrid* grid) {
    if (!grid) return false;
    GridList* grids = listOf(grid->m_pageNum);
    if (!grids) return false;
    // Adding an area a second time succeeds without a second entry; two entries would make the
    // store free it twice.
    if (std::find(grids->begin(), grids->end(), grid) != grids->end()) return true;
    if (IsTableArea(grid)) m_vecAutoDetectTable[static_cast<size_t>(grid->m_pageNum - 1)] = 0;
    grids->push_back(grid);
    return true;
}

// The list is found through m_pageNum, which must still be the page the area was added under.
// Otherwise its old list would keep a pointer to freed memory. An area in no list is simply freed.
void CAreaStore::deleteGrid(CGrid* grid) {
    if (!grid) return;
    if (GridList* grids = listOf(grid->m_pageNum)) grids->remove(grid);
    CMuInterface::DeleteGrid(grid);
}

// Frees image areas as well as table areas, but leaves rotation and switch as they are.
void CAreaStore::clearGrid(int page) {
    auto clearOne = [](GridList& grids) {
        while (!grids.empty()) {
            CMuInterface::DeleteGrid(grids.front());
            grids.pop_front();
        }
    };
    if (page < 1) {
        for (int each = 1; each <= m_pageCount; ++each) clearOne(*listOf(each));
    } else if (GridList* grids = listOf(page)) {
        clearOne(*grids);
    }
}

const GridList& CAreaStore::getGrids(long page) const {
    return hasPage(page) ? *m_vecGrids[static_cast<size_t>(page - 1)] : EmptyList();
}

int CAreaStore::pageImageRotation(int page) const {
    return hasPage(page) ? m_vecPageImageRotation[static_cast<size_t>(page - 1)] : 0;
}

void CAreaStore::setPageImageRotation(int page, int rotation) {
    if (hasPage(page)) m_vecPageImageRotation[static_cast<size_t>(page - 1)] = rotation;
}

bool CAreaStore::autoDetectTable(long page) const {
    return hasPage(page) ? m_vecAutoDetectTable[static_cast<size_t>(page - 1)] != 0 : true;
}

void CAreaStore::setAutoDetectTable(long page, bool detect) {
    if (hasPage(page)) m_vecAutoDetectTable[static_cast<size_t>(page - 1)] = detect ? 1 : 0;
}

// A page outside the range gives an empty vector, through the empty list of getGrids.
std::vector<std::unique_ptr<CGrid>> CAreaStore::copyForJob(long page) const {
    std::vector<std::unique_ptr<CGrid>> copies;
    for (const CGrid* grid : getGrids(page))
        if (grid) copies.push_back(CopyAreaWhole(*grid));
    return copies;
}

// New areas go behind whatever stays. With tableAreasOnly, a list of table, image, table and two
// new areas becomes image, new, new. Pointers to the replaced areas are invalid afterwards.
bool CAreaStore::replaceAreas(long page, std::vector<std::unique_ptr<CGrid>> areas, ReplaceOptions options) {
    GridList* grids = listOf(page);
    if (!grids) return false;
    for (auto at = grids->begin(); at != grids->end();) {
        if (!options.tableAreasOnly || IsTableArea(*at)) {
            CMuInterface::DeleteGrid(*at);
            at = grids->erase(at);
        } else {
            ++at;
        }
    }
    for (auto& area : areas) {
        if (!area) continue;
        // Keeps m_pageNum in step with the list, which deleteGrid relies on to find the area
        // again.
        area->m_pageNum = static_cast<int>(page);
        grids->push_back(area.release());
    }
    return true;
}

void CAreaStore::rebuildTable(CGrid* grid) { CMuInterface::RebuildTableArea(grid); }

// The line's position and size are passed on as four separate numbers. Like the other static edits
// below, this works on the area alone and touches neither list nor switch.
void CAreaStore::AddGridLine(CGrid* grid, nsPDFData::CLayout line) {
    CMuInterface::AddGridLine(grid, line.pos.x, line.pos.y, line.siz.sx, line.siz.sy);
}
int CAreaStore::GetHorilizeRowPos(CGrid* grid, nsPDFData::CPoint point) {
    return CMuInterface::GetHorilizeRowPos(grid, point.x, point.y);
}
int CAreaStore::GetVerticalColPos(CGrid* grid, nsPDFData::CPoint point) {
    return CMuInterface::GetVerticalColPos(grid, point.x, point.y);
}
void CAreaStore::RemoveRow(CGrid* grid, int rowIndex) { CMuInterface::RemoveRow(grid, rowIndex); }
void CAreaStore::RemoveColumn(CGrid* grid, int columnIndex) { CMuInterface::RemoveColumn(grid, columnIndex); }
void CAreaStore::DeleteGridLine(CGrid* grid, CLineObject* line) { CMuInterface::DeleteGridLine(grid, line); }
void CAreaStore::MoveHorilizeLine(CGrid* grid, int rowIndex, float yPos) {
    CMuInterface::MoveHorilizeLine(grid, rowIndex, yPos);
}
void CAreaStore::MoveVerticalLine(CGrid* grid, int columnIndex, float xPos) {
    CMuInterface::MoveVerticalLine(grid, columnIndex, xPos);
}
void CAreaStore::GetSelectedCells(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::GetSelectedCells(grid, info);
}
void CAreaStore::MergeSelectedCells(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::MergeSelectedCells(grid, info);
}
void CAreaStore::MergeSelectedRows(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::MergeSelectedRows(grid, info);
}
void CAreaStore::SplitSelectedCells(CGrid* grid, nsPDFData::CSelectedCellInfo* info) {
    CMuInterface::SplitSelectedCells(grid, info);
}

// The offset counts from each table area's own pos.y, so the same offset gives different page
// positions. An offset of 100 needs an area at least 103.5 high; smaller ones are skipped. Image
// areas are passed over, and the detection switches stay as they are.
void CAreaStore::addRowToAll(float offset, int /*page*/) {
    for (int page = 1; page <= m_pageCount; ++page) {
        for (CGrid* grid : *listOf(page)) {
            if (!IsTableArea(grid) || grid->m_layout.siz.sy < offset + kCopyMargin) continue;
            const float y = grid->m_layout.pos.y + offset;
            // A line at 148 with thickness 1 covers the band 144.5 to 152.5, so a new row at 150
            // is taken as already there. This also keeps a repeated call with the same offset from
            // stacking lines.
            const bool already = std::any_of(grid->m_lstHoriLines.begin(), grid->m_lstHoriLines.end(),
                [y](const CLineObject* line) {
                    return y >= line->m_layout.pos.y - kCopyMargin &&
                           y <= line->m_layout.pos.y + line->m_layout.siz.sy + kCopyMargin;
                });
            if (already) continue;
            CMuInterface::AddGridLine(grid, grid->m_layout.pos.x, y, grid->m_layout.siz.sx, kCopiedLineThickness);
            // The line goes in first, because the table is rebuilt from the ruling lines.
            CMuInterface::RebuildTableArea(grid);
        }
    }
}

// The same as addRowToAll turned sideways: the offset counts from the area's pos.x, its width must
// reach offset plus margin, and the new line spans the full height. For an area at x 40 and 200
// wide, an offset of 60 passes the check (63.5) and puts the line at x 100.
void CAreaStore::addColumnToAll(float offset, int /*page*/) {
    for (int page = 1; page <= m_pageCount; ++page) {
        for (CGrid* grid : *listOf(page)) {
            if (!IsTableArea(grid) || grid->m_layout.siz.sx < offset + kCopyMargin) continue;
            const float x = grid->m_layout.pos.x + offset;
            const bool already = std::any_of(grid->m_lstVertLines.begin(), grid->m_lstVertLines.end(),
                [x](const CLineObject* line) {
                    return x >= line->m_layout.pos.x - kCopyMargin &&
                           x <= line->m_layout.pos.x + line->m_layout.siz.sx + kCopyMargin;
                });
            if (already) continue;
            CMuInterface::AddGridLine(grid, x, grid->m_layout.pos.y, kCopiedLineThickness, grid->m_layout.siz.sy);
            CMuInterface::RebuildTableArea(grid);
        }
    }
}

// Gives the other pages the table areas of this one and turns their switches off. Their own table
// areas are freed, even when the source page has none to give; image areas stay. The source page
// keeps its areas and its switch.
void CAreaStore::copyLayout(long page) {
    if (!hasPage(page)) return;
    for (int target = 1; target <= m_pageCount; ++target) {
        if (target == page) continue;
        setAutoDetectTable(target, false);
        // Made afresh for each target, because replaceAreas takes ownership and two pages must not
        // share an area.
        std::vector<std::unique_ptr<CGrid>> copies;
        for (CGrid* source : getGrids(page))
            if (IsTableArea(source)) copies.emplace_back(CMuInterface::AllocGrid(source, target));
        replaceAreas(target, std::move(copies), ReplaceOptions{.tableAreasOnly = true});
    }
}

}  // namespace dvareas
