// Entry points of the table recognizer: automatic detection while
// converting, tables in the user's marked areas, and the area editor's
// detection and rebuilding of one area.
#include <algorithm>
#include <limits>
#include <cmath>
#include <memory>

#include "Common/WorkCancel.h"

#include "analysis/table/TableCommon.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace nsTableDetail;

namespace {

// One side of the fill map: the page's size in points plus one. A size past
// the int range (a page box of 2^31 points) is cut to it instead of being
// converted undefined; such a map is refused as too large anyway.
int FillMapSide(float size)
{
    const double points = std::min(std::max(0.0, static_cast<double>(size)),
                                   static_cast<double>(std::numeric_limits<int>::max() - 1));
    return static_cast<int>(points) + 1;
}

// The fill map and colour table of one filter call.
struct FillData {
    std::vector<CColor> colours;
    std::unique_ptr<FillMapEntry[]> map;
    FillRectangles fills;  // the rectangles as the map left them
    int W = 0;
    int H = 0;

    FillData(CTextPage* page, std::vector<CGraphicsLine*>& rectangles)
    {
        W = FillMapSide(page->m_layout.siz.sx);
        H = FillMapSide(page->m_layout.siz.sy);
        map.reset(ProcessFilledRectangles(colours, rectangles, W, H));
        if (map) fills = IndexFillRectangles(rectangles);
    }
};

// Cells the text test asks of the text by walking it, before it asks an
// index of it: most tables have text in their first cells.
constexpr size_t kWalkedTextCells = 16;

// The text test: the area is a table when two cells with text come before
// any cell that spans most of the table.
bool PassesTextTest(std::list<CTextBase*>& text, CLogicTable* table)
{
    int sum = 0;
    std::unique_ptr<CAreaText> indexed;
    size_t asked = 0;
    for (CLogicUnitCell* cell : table->m_vecLogicCells) {
        int r;
        if (++asked <= kWalkedTextCells) {
            r = foundTextForLogicCell(text, table, cell);
        } else {
            if (!indexed) indexed = std::make_unique<CAreaText>(text);
            r = indexed->Found(text, table, cell);
        }
        if (r == -1) return false;
        sum += r;
        if (sum > 1) return true;
    }
    return false;
}

// The page as the filter's areas ask about it: its flows and candidate
// rules by position.
struct PageParts {
    CPageFlows flows;
    CPageRules rules;

    PageParts(CTextPage* page, const std::list<CLineObject*>& hori, const std::list<CLineObject*>& vert)
        : flows(page->m_lstTextFlows), rules(hori, vert)
    {
    }
};

// Cell text, borders, fills; the table's words leave the page flows and its
// page rules are marked for removal. False when the job was cancelled part
// way: the area is the page's, whole, and the page is to be dropped.
bool FinishArea(CTextPage* page, CGrid* area, CLogicTable* table, std::list<CTextBase*>& text,
                std::vector<CGraphicsLine*>& rectangles, FillData& fill, PageParts& parts)
{
    area->m_pLogicTable = table;
    page->m_vecTableGrids.push_back(area);
    page->m_vecOwnedGrids.push_back(area);
    ClearTexts(text);
    parts.flows.AreaText(text, area->m_layout);
    parts.rules.RealLines(area);
    const bool whole = setAttributesForLogicCells(text, table, area, rectangles, fill.map.get(), fill.colours,
                                                  fill.W, fill.H, &fill.fills);
    parts.flows.ClearTable(text);
    for (CLineObject* r : area->m_lstRealHoriLines) MarkTableLineCustomized(r, area->m_layout);
    for (CLineObject* r : area->m_lstRealVertLines) MarkTableLineCustomized(r, area->m_layout);
    return whole;
}

// Frees the areas from `from` on (those a cancel left unexamined).
void DropAreas(std::list<CGrid*>& areas, std::list<CGrid*>::iterator from)
{
    for (auto it = from; it != areas.end(); ++it) delete *it;
    areas.erase(from, areas.end());
}

CLogicTable* BuildByMode(CGrid* area, std::list<CTextBase*>& text, CTextPage* page, bool byDataStruct,
                         bool minimumDivide)
{
    if (minimumDivide) return BuildTableMinimunDivide(area, text, page);
    if (byDataStruct) return BuildTableByDataStruct(area, text, page);
    return BuildTableByBorder(area, text, page);
}

}  // namespace

CLogicTable* BuildTableByBorder(CGrid* area, std::list<CTextBase*>& /*areaText*/, CTextPage* /*page*/)
{
    BuildTableLines(area);
    CLogicTable* t = DivideBaseCellsByBorder(area);
    DivideLogicCells(t, area);
    return t;
}

CLogicTable* RebuildTable(CGrid* area, bool /*flag*/)
{
    CLogicTable* t = DivideBaseCellsByBorder(area);
    DivideLogicCells(t, area);
    return t;
}

CLogicTable* BuildTableByDataStruct(CGrid* area, std::list<CTextBase*>& areaText, CTextPage* page)
{
    BuildTableLines(area);
    if (!areaText.empty()) {
        GetStringWidthFunc cb = page ? page->m_pfnGetStringWidth : nullptr;
        DivideTextFlow(areaText, cb);
        DivideTextBlock(areaText);
        ReDivideTextFlowByDataStruct(areaText, cb);
        RowPairList rowPairs;
        std::vector<std::vector<CLayout>> spare;
        std::vector<CLayout> strips;
        CombineFlowsByDataStruct(areaText, area, rowPairs, spare, strips);
    }
    CLogicTable* t = DivideBaseCellsByBorder(area);
    DivideLogicCells(t, area);
    return t;
}

CLogicTable* BuildTableMinimunDivide(CGrid* area, std::list<CTextBase*>& areaText, CTextPage* page)
{
    BuildTableLines(area);
    RowPairList rowPairs;
    std::vector<std::vector<CLayout>> bandStrips;
    std::vector<CLayout> strips;
    if (!areaText.empty()) {
        GetStringWidthFunc cb = page ? page->m_pfnGetStringWidth : nullptr;
        DivideTextFlow(areaText, cb);
        DivideTextBlock(areaText);
        ReDivideTextFlowMinimunDivide(areaText, cb);
        CombineFlowsMinimunDivide(areaText, area->m_layout, rowPairs, bandStrips, strips);
    }
    CLogicTable* t = DivideBaseCellsMinimunDivide(areaText, area, rowPairs, strips);
    DivideLogicCells(t, area);
    return t;
}

void TableFilter(CTextPage* page, std::vector<CGraphicsLine*>& rectangles, bool byDataStruct, bool minimumDivide)
{
    if (!page || page->m_vecGraphicsLines.empty()) return;
    std::list<CLineObject*> hori, vert;
    PreProcessLines(page->m_vecGraphicsLines, hori, vert, page->m_lstImages, page->m_layout.siz.sx,
                    page->m_layout.siz.sy);
    // A page of half a million candidate rules spends a second in each of
    // these steps; a cancel between them need not wait for the next.
    if (hori.empty() || vert.empty() || nsCommon::WorkCancelled()) return;
    std::list<CGrid*> areas;
    DivideLinesArea(areas, hori, vert, page->m_vecGraphicsLines, page->m_lstImages);
    if (areas.empty()) return;
    FillData fill(page, rectangles);
    PageParts parts(page, hori, vert);
    std::list<CTextBase*> text;
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        if (nsCommon::WorkCancelled()) {
            DropAreas(areas, it);
            break;
        }
        CGrid* area = *it;
        ClearTexts(text);
        parts.flows.AreaText(text, area->m_layout);
        if (text.empty()) {
            delete area;
            continue;
        }
        CLogicTable* t = BuildByMode(area, text, page, byDataStruct, minimumDivide);
        bool keep = t->m_vecColPos.size() >= 3 && t->m_vecRowPos.size() >= 3;
        if (keep) {
            // The text-based modes regroup the area text into bands; the
            // text test judges the page's own lines, as in the border mode.
            if (byDataStruct || minimumDivide) {
                ClearTexts(text);
                parts.flows.AreaText(text, area->m_layout);
            }
            text.sort(ByY);
            keep = PassesTextTest(text, t);
        }
        if (!keep) {
            ClearTexts(text);
            delete t;
            delete area;
            continue;
        }
        if (!FinishArea(page, area, t, text, rectangles, fill, parts)) {
            DropAreas(areas, std::next(it));
            break;
        }
    }
    ClearTexts(text);
}

void TableFilterCustomized(CTextPage* page, std::vector<CGraphicsLine*>& rectangles, std::vector<CGrid*>& userAreas,
                           int rotation)
{
    if (!page || userAreas.empty()) return;
    std::list<CLineObject*> hori, vert;
    PreProcessLines(page->m_vecGraphicsLines, hori, vert, page->m_lstImages, page->m_layout.siz.sx,
                    page->m_layout.siz.sy);
    std::vector<CGrid*> copies;
    for (CGrid* user : userAreas) {
        if (!user) continue;
        CGrid* copy = new CGrid(user);
        if (rotation != 0) TransformTableLayout(page->m_layout, rotation, copy);
        // The grid below reads edges in list order; areas loaded from a
        // template file need not come sorted.
        copy->m_lstHoriLines.sort(SortHorilize);
        copy->m_lstVertLines.sort(SortVertical);
        copies.push_back(copy);
    }
    FillData fill(page, rectangles);
    PageParts parts(page, hori, vert);
    std::list<CTextBase*> text;
    for (size_t i = 0; i < copies.size(); ++i) {
        CGrid* u = copies[i];
        if (nsCommon::WorkCancelled()) {
            for (size_t k = i; k < copies.size(); ++k) delete copies[k];
            break;
        }
        CLogicTable* t = DivideBaseCellsByBorder(u);
        DivideLogicCells(t, u);
        if (!FinishArea(page, u, t, text, rectangles, fill, parts)) {
            for (size_t k = i + 1; k < copies.size(); ++k) delete copies[k];
            break;
        }
    }
    ClearTexts(text);
}

void RecognizeTableFilter(CTextPage* page, bool /*byDataStruct*/, bool /*minimumDivide*/)
{
    if (!page || page->m_vecGraphicsLines.empty()) return;
    if (!page->m_bLinesReady) {
        PreProcessLines(page->m_vecGraphicsLines, page->m_lstHoriLines, page->m_lstVertLines, page->m_lstImages,
                        page->m_layout.siz.sx, page->m_layout.siz.sy);
        page->m_bLinesReady = true;
    }
    if (page->m_lstHoriLines.empty() || page->m_lstVertLines.empty()) return;
    std::list<CGrid*> areas;
    DivideLinesArea(areas, page->m_lstHoriLines, page->m_lstVertLines, page->m_vecGraphicsLines, page->m_lstImages);
    CPageFlows flows(page->m_lstTextFlows);
    std::list<CTextBase*> text;
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        if (nsCommon::WorkCancelled()) {
            DropAreas(areas, it);
            break;
        }
        CGrid* area = *it;
        ClearTexts(text);
        flows.AreaText(text, area->m_layout);
        if (text.empty()) {
            delete area;
            continue;
        }
        text.sort(ByY);
        BuildTableLines(area);
        CLogicTable* t = DivideBaseCellsByBorder(area);
        DivideLogicCells(t, area);
        bool keep = t->m_vecColPos.size() >= 3 && t->m_vecRowPos.size() >= 3 && PassesTextTest(text, t);
        if (!keep) {
            delete t;
            delete area;
            continue;
        }
        // The editor takes these areas (and their tables) from the page.
        area->m_pageNum = page->m_iPageNum;
        page->m_vecTableGrids.push_back(area);
        area->m_pLogicTable = t;
        area->m_lstHoriLines.sort(SortHorilize);
        area->m_lstVertLines.sort(SortVertical);
    }
    ClearTexts(text);
}

void RecognizeTableArea(CTextPage* page, CGrid* area, bool byDataStruct, bool minimumDivide)
{
    if (!page || !area) return;
    delete area->m_pLogicTable;
    area->m_pLogicTable = nullptr;
    if (!page->m_vecGraphicsLines.empty() && !page->m_bLinesReady) {
        PreProcessLines(page->m_vecGraphicsLines, page->m_lstHoriLines, page->m_lstVertLines, page->m_lstImages,
                        page->m_layout.siz.sx, page->m_layout.siz.sy);
        page->m_bLinesReady = true;
    }
    for (CLineObject* r : area->m_lstHoriLines) delete r;
    for (CLineObject* r : area->m_lstVertLines) delete r;
    area->m_lstHoriLines.clear();
    area->m_lstVertLines.clear();
    area->m_pLeftLine = area->m_pTopLine = area->m_pRightLine = area->m_pBottomLine = nullptr;
    GetTableAreaLines(area, page->m_lstHoriLines, page->m_lstVertLines);
    std::list<CTextBase*> text;
    GetTableAreaText(text, page, area->m_layout);
    area->m_pLogicTable = BuildByMode(area, text, page, byDataStruct, minimumDivide);
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);
    // The text-based modes stretch and cut rules.
    AlignAreaRuleBoxes(area);
    ClearTexts(text);
}

void RebuildTableArea(CGrid* area)
{
    if (!area) return;
    delete area->m_pLogicTable;
    area->m_pLogicTable = nullptr;
    CLogicTable* t = DivideBaseCellsByBorder(area);
    DivideLogicCells(t, area);
    area->m_pLogicTable = t;
}

void TransformRectangle(const CLayout& P, int rotation, CLayout rect, int& x0, int& y0, int& x1, int& y1)
{
    int ix0 = static_cast<int>(rect.pos.x), iy0 = static_cast<int>(rect.pos.y);
    int ix1 = static_cast<int>(rect.pos.x + rect.siz.sx), iy1 = static_cast<int>(rect.pos.y + rect.siz.sy);
    if (rotation == 0) {
        x0 = ix0, y0 = iy0, x1 = ix1, y1 = iy1;
        return;
    }
    auto map = [&](float x, float y, float& ox, float& oy) {
        switch (rotation) {
        case 90: ox = P.siz.sy - y; oy = x; break;
        case 180: ox = P.siz.sx - x; oy = P.siz.sy - y; break;
        case 270: ox = y; oy = P.siz.sx - x; break;
        default: ox = x; oy = y; break;
        }
    };
    float xs[4], ys[4];
    map(static_cast<float>(ix0), static_cast<float>(iy0), xs[0], ys[0]);
    map(static_cast<float>(ix1), static_cast<float>(iy0), xs[1], ys[1]);
    map(static_cast<float>(ix0), static_cast<float>(iy1), xs[2], ys[2]);
    map(static_cast<float>(ix1), static_cast<float>(iy1), xs[3], ys[3]);
    float mnx = xs[0], mxx = xs[0], mny = ys[0], mxy = ys[0];
    for (int i = 1; i < 4; ++i) {
        mnx = std::min(mnx, xs[i]);
        mxx = std::max(mxx, xs[i]);
        mny = std::min(mny, ys[i]);
        mxy = std::max(mxy, ys[i]);
    }
    x0 = static_cast<int>(std::floor(mnx));
    y0 = static_cast<int>(std::floor(mny));
    x1 = static_cast<int>(std::ceil(mxx));
    y1 = static_cast<int>(std::ceil(mxy));
}

CPoint TransformPointInTable(const CLayout& P, int rotation, CPoint point)
{
    switch (rotation) {
    case 90: return CPoint(P.siz.sy - point.y, point.x);
    case 180: return CPoint(P.siz.sx - point.x, P.siz.sy - point.y);
    case 270: return CPoint(point.y, P.siz.sx - point.x);
    default: return point;
    }
}

void TransformTableLayout(const CLayout& pageBox, int rotation, CGrid* area)
{
    CLayout P = pageBox;
    if (rotation == 90 || rotation == 270) std::swap(P.siz.sx, P.siz.sy);
    auto apply = [&](CLayout& r) {
        int x0, y0, x1, y1;
        TransformRectangle(P, rotation, r, x0, y0, x1, y1);
        r = CLayout(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                    static_cast<float>(y1 - y0));
    };
    apply(area->m_layout);
    for (CLineObject* r : area->m_lstHoriLines) apply(RuleBox(r));
    for (CLineObject* r : area->m_lstVertLines) apply(RuleBox(r));
    if (rotation == 90 || rotation == 270) std::swap(area->m_lstHoriLines, area->m_lstVertLines);
    // The borders turn with the page: each pointer follows its rule to the
    // side where that rule now stands, and the lists are sorted again, so
    // the grid below reads edges in ascending order.
    CLineObject* l = area->m_pLeftLine;
    CLineObject* t = area->m_pTopLine;
    CLineObject* r = area->m_pRightLine;
    CLineObject* b = area->m_pBottomLine;
    if (rotation == 90) {
        area->m_pLeftLine = b, area->m_pTopLine = l, area->m_pRightLine = t, area->m_pBottomLine = r;
    } else if (rotation == 180) {
        area->m_pLeftLine = r, area->m_pTopLine = b, area->m_pRightLine = l, area->m_pBottomLine = t;
    } else if (rotation == 270) {
        area->m_pLeftLine = t, area->m_pTopLine = r, area->m_pRightLine = b, area->m_pBottomLine = l;
    }
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);
}
