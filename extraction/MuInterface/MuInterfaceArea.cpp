// Area-editor operations on one area. The grid editor (analysis/table) does
// the work; until its entry points are there these keep the area unchanged
// except where the operation is plain list handling.
#include <algorithm>

#include "MuInterface/MuInterface.h"

using nsPDFData::CGrid;
using nsPDFData::CLineObject;

void CMuInterface::AddGridLine(CGrid* grid, float x, float y, float width, float height) {
    if (!grid || !grid->m_pLogicTable) return;
    CLineObject* line = new CLineObject();
    line->m_layout = nsPDFData::CLayout(x, y, width, height);
    line->m_ptStart = nsPDFData::CPoint(x, y);
    line->m_ptEnd = nsPDFData::CPoint(x, y);
    line->m_strokeColor = nsPDFData::CColor(0, 0, 0, 0);
    line->m_fWidth = 0;
    if (width > 2) {
        grid->m_lstHoriLines.push_back(line);
        grid->m_lstHoriLines.sort(
            [](const CLineObject* a, const CLineObject* b) { return a->m_layout.pos.y < b->m_layout.pos.y; });
    } else {
        grid->m_lstVertLines.push_back(line);
        grid->m_lstVertLines.sort(
            [](const CLineObject* a, const CLineObject* b) { return a->m_layout.pos.x < b->m_layout.pos.x; });
    }
}

void CMuInterface::DeleteGridLine(CGrid* grid, CLineObject* line) {
    if (!grid || !line || !grid->m_pLogicTable) return;
    // A border rule is what the area's border pointers name; taking it away
    // would leave them dangling, so border rules stay.
    if (line == grid->m_pLeftLine || line == grid->m_pTopLine || line == grid->m_pRightLine ||
        line == grid->m_pBottomLine)
        return;
    bool found = false;
    for (auto* lst : {&grid->m_lstHoriLines, &grid->m_lstVertLines}) {
        auto before = lst->size();
        lst->remove(line);
        if (lst->size() != before) found = true;
    }
    if (found) delete line;
}

static int nearEdge(const std::vector<float>& edges, float v) {
    if (edges.size() < 3) return -1;
    for (size_t i = 1; i + 1 < edges.size(); ++i)
        if (std::abs(edges[i] - v) < 4.0f) return (int)i;
    return -1;
}

int CMuInterface::GetHorilizeRowPos(CGrid* grid, float x, float y) {
    if (!grid || !grid->m_pLogicTable) return -1;
    const auto& cols = grid->m_pLogicTable->m_vecColPos;
    if (cols.empty() || x < cols.front() || x > cols.back()) return -1;
    return nearEdge(grid->m_pLogicTable->m_vecRowPos, y);
}

int CMuInterface::GetVerticalColPos(CGrid* grid, float x, float y) {
    if (!grid || !grid->m_pLogicTable) return -1;
    const auto& rows = grid->m_pLogicTable->m_vecRowPos;
    if (rows.empty() || y < rows.front() || y > rows.back()) return -1;
    return nearEdge(grid->m_pLogicTable->m_vecColPos, x);
}

void CMuInterface::RemoveRow(CGrid*, int) {}
void CMuInterface::RemoveColumn(CGrid*, int) {}
void CMuInterface::MoveHorilizeLine(CGrid*, int, float) {}
void CMuInterface::MoveVerticalLine(CGrid*, int, float) {}
void CMuInterface::GetSelectedCells(CGrid*, nsPDFData::CSelectedCellInfo*) {}
int CMuInterface::MergeSelectedCells(CGrid*, nsPDFData::CSelectedCellInfo*) { return 0; }
void CMuInterface::MergeSelectedRows(CGrid*, nsPDFData::CSelectedCellInfo*) {}
int CMuInterface::SplitSelectedCells(CGrid*, nsPDFData::CSelectedCellInfo*) { return 0; }
void CMuInterface::RebuildTableArea(CGrid*) {}
void CMuInterface::RecognizeTableArea(nsPDFData::CTextPage*, CGrid*, bool, bool) {}
