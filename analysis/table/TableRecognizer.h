// The table recognizer: ruling lines, filled cells and marked areas become
// logical tables (nsPDFData::CLogicTable) with edges, merged cells, borders,
// fills and cell text. Free functions over the page model; no state is kept
// between calls.
#pragma once

#include <functional>
#include <list>
#include <utility>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "analysis/table/OrderedBoxes.h"

namespace nsPDFData {

// A working group of rules while rule groups are gathered into areas.
struct sLineObjects {
    std::list<sLineObjects*> m_lstSubGroups;  // owned
    std::list<CLineObject*> m_lstHoriLines;   // not owned
    std::list<CLineObject*> m_lstVertLines;   // not owned
    CLayout m_layout;

    sLineObjects() = default;
    ~sLineObjects();
    sLineObjects(const sLineObjects&) = delete;
    sLineObjects& operator=(const sLineObjects&) = delete;
};

}  // namespace nsPDFData

// ---- rule preparation -------------------------------------------------
bool PreProcessLines(std::vector<nsPDFData::CGraphicsLine*>& graphics, std::list<nsPDFData::CLineObject*>& hori,
                     std::list<nsPDFData::CLineObject*>& vert, const std::list<nsPDFData::CImage*>& images,
                     float pageWidth, float pageHeight);
bool SortHorilize(const nsPDFData::CLineObject* a, const nsPDFData::CLineObject* b);
bool SortVertical(const nsPDFData::CLineObject* a, const nsPDFData::CLineObject* b);
bool SortGraphHorilize(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b);
void MoveOutLongLines(std::list<nsPDFData::CLineObject*>& hori, std::list<nsPDFData::CLineObject*>& vert,
                      float pageWidth, float pageHeight);
void MergeLines(std::list<nsPDFData::CLineObject*>& lines, bool horizontal);
void MergeFlowLines(std::list<nsPDFData::CLineObject*>& band, bool horizontal);
nsPDFData::CLineObject* CreateFakeLineObject(float x, float y, float w, float h);
// The rules an area owns are synthetic: their box (what the preview paints
// and a template stores) is their rule extent (what the table is built
// from). Called after an edit or an analysis moved or cut extents.
void AlignAreaRuleBoxes(nsPDFData::CGrid* area);
void MarkTableLineCustomized(nsPDFData::CLineObject* rule, const nsPDFData::CLayout& area);
void AddDeleteRangeToLine(nsPDFData::CLineObject* rule, float from, float to);
void ClearTexts(std::list<nsPDFData::CTextBase*>& texts);

// ---- table areas from rules -------------------------------------------
void DivideLinesArea(std::list<nsPDFData::CGrid*>& areas, std::list<nsPDFData::CLineObject*>& hori,
                     std::list<nsPDFData::CLineObject*>& vert, std::vector<nsPDFData::CGraphicsLine*>& graphics,
                     const std::list<nsPDFData::CImage*>& images = {});
nsPDFData::CGrid* FitTableRule(nsPDFData::sLineObjects* group, std::vector<nsPDFData::CGraphicsLine*>& graphics,
                               const std::list<nsPDFData::CImage*>& images = {});
bool FindCurve(const nsPDFData::CLayout& area, std::vector<nsPDFData::CGraphicsLine*>& graphics);
void GetTableAreaLines(nsPDFData::CGrid* area, std::list<nsPDFData::CLineObject*>& hori,
                       std::list<nsPDFData::CLineObject*>& vert);
void GetTableAreaText(std::list<nsPDFData::CTextBase*>& out, nsPDFData::CTextPage* page, nsPDFData::CLayout area);
void GetTableRealLines(const std::list<nsPDFData::CLineObject*>& hori, const std::list<nsPDFData::CLineObject*>& vert,
                       const nsPDFData::CGrid* other, nsPDFData::CGrid* area);

// ---- structure from the text layout -----------------------------------
typedef std::vector<std::pair<nsPDFData::CLayout, nsPDFData::CLayout>> RowPairList;

void DivideTextFlow(std::list<nsPDFData::CTextBase*>& text, nsPDFData::GetStringWidthFunc widthFunc);
void DivideTextBlock(std::list<nsPDFData::CTextBase*>& bands);
void ReDivideTextFlowByDataStruct(std::list<nsPDFData::CTextBase*>& bands, nsPDFData::GetStringWidthFunc widthFunc);
void ReDivideTextFlowMinimunDivide(std::list<nsPDFData::CTextBase*>& bands, nsPDFData::GetStringWidthFunc widthFunc);
float GetFlowLineHeight(nsPDFData::CTextBase* band);
void CombineBlockDistancesHori(std::vector<nsPDFData::CLayout>& acc, std::vector<nsPDFData::CLayout>& other);
void CombineDoubleBlockDistancesVert(std::vector<nsPDFData::CLayout>& out, std::vector<nsPDFData::CLayout>& a,
                                     std::vector<nsPDFData::CLayout>& b);
void CombineBlockDistancesVert(std::vector<nsPDFData::CLayout>& acc, std::vector<nsPDFData::CLayout>& other,
                               bool withEnds);
void CombineFlowsMinimunDivide(std::list<nsPDFData::CTextBase*>& bands, const nsPDFData::CLayout& area,
                               RowPairList& rowPairs, std::vector<std::vector<nsPDFData::CLayout>>& bandStrips,
                               std::vector<nsPDFData::CLayout>& columnStrips);
// The column strips of one band inside an area (shared by both text modes).
std::vector<nsPDFData::CLayout> GetBandColumnStrips(nsPDFData::CTextBase* band, const nsPDFData::CLayout& area);

// ---- grid lines and base cells ----------------------------------------
void BuildTableLines(nsPDFData::CGrid* area);
nsPDFData::CLogicTable* DivideBaseCellsByBorder(nsPDFData::CGrid* area);
nsPDFData::CLogicTable* DivideBaseCellsMinimunDivide(std::list<nsPDFData::CTextBase*>& text, nsPDFData::CGrid* area,
                                                     RowPairList& rowPairs,
                                                     std::vector<nsPDFData::CLayout>& columnGaps);
bool NeedCombineRowByMiddleLines(float top, float bottom, float left, float right, nsPDFData::CGrid* area);
bool NeedCombineColumnByMiddleLines(float top, float bottom, float left, float right, nsPDFData::CGrid* area);
nsPDFData::CTextLineCopy* CutTextLinesInNewBlock(nsPDFData::CTextLine* block, float x);
void MarkTextLineForTable(nsPDFData::CTextBase* line);
void MarkUnitCellTextWordsForTable(nsPDFData::CTextBase* content);
// Row and column edges of an area's rules (runs within 4 points count once).
std::vector<float> GetAreaRowEdges(nsPDFData::CGrid* area);
std::vector<float> GetAreaColumnEdges(nsPDFData::CGrid* area);

// ---- rules from the text structure ------------------------------------
void CombineFlowsByDataStruct(std::list<nsPDFData::CTextBase*>& bands, nsPDFData::CGrid* area, RowPairList& rowPairs,
                              std::vector<std::vector<nsPDFData::CLayout>>& spare,
                              std::vector<nsPDFData::CLayout>& columnStrips);
void GetBlocksBetweenWhitespaces(const nsPDFData::CLayout& left, const nsPDFData::CLayout& right,
                                 std::vector<nsPDFData::CTextBase*>& out, nsPDFData::CTextLine* band, bool& notFirst,
                                 bool& found);
bool CanMergeBlocks(const std::vector<nsPDFData::CTextBase*>& upper, const std::vector<nsPDFData::CTextBase*>& lower,
                    bool, bool a, bool b, bool);
bool NeedMergeBlockLines(nsPDFData::CTextLine* block);

// ---- cell text --------------------------------------------------------
// The rectangle of a logical cell from the table's edges.
nsPDFData::CLayout GetLogicCellRect(const nsPDFData::CLogicTable* table, const nsPDFData::CLogicUnitCell* cell);
int foundTextForLogicCell(std::list<nsPDFData::CTextBase*>& areaText, nsPDFData::CLogicTable* table,
                          nsPDFData::CLogicUnitCell* cell);
nsPDFData::CLayout getTextForLogicCells(std::list<nsPDFData::CTextBase*>& areaText,
                                        std::list<nsPDFData::CTextBase*>& cellText, nsPDFData::CLogicTable* table,
                                        nsPDFData::CLogicUnitCell* cell);
bool HasTextWordIn(const nsPDFData::CLayout& cell, nsPDFData::CTextLine* flow);
bool NeedCutTextLine(const nsPDFData::CLayout& cell, nsPDFData::CTextLine* flow);
nsPDFData::CTextLine* CutTextLineForLogicCell(const nsPDFData::CLayout& cell, nsPDFData::CTextLine* flow);
void MergeLogicCellWords(std::list<nsPDFData::CTextBase*>& cellText);
void DeleteFlowForLogicCell(nsPDFData::CTextLine* flow);
void formatLogicCellText(nsPDFData::CLogicUnitCell* cell, std::list<nsPDFData::CTextBase*>& cellText);

// ---- borders, fills, clean-up -----------------------------------------
// The fill map holds one colour number per point of the page. Numbers are
// 32-bit, so a page with more than 255 distinct fill colours keeps them all.
typedef unsigned int FillMapEntry;

FillMapEntry* ProcessFilledRectangles(std::vector<nsPDFData::CColor>& colours,
                                      std::vector<nsPDFData::CGraphicsLine*>& rectangles, int W, int H);
int FindColorInTable(const std::vector<nsPDFData::CColor>& colours, nsPDFData::CColor colour);
// The filled rectangles by position, in the order ProcessFilledRectangles
// left them (by top y), for the cells that consume them.
typedef nsTableDetail::COrderedBoxes<nsPDFData::CGraphicsLine*> FillRectangles;
FillRectangles IndexFillRectangles(const std::vector<nsPDFData::CGraphicsLine*>& rectangles);
// Text, sides and fill of every cell. `fills`, when given, is the index of
// `rectangles` as they are. False when the job was cancelled part way (the
// cells done so far are whole; the page is to be dropped).
bool setAttributesForLogicCells(std::list<nsPDFData::CTextBase*>& areaText, nsPDFData::CLogicTable* table,
                                nsPDFData::CGrid* area, std::vector<nsPDFData::CGraphicsLine*>& rectangles,
                                const FillMapEntry* fillMap, const std::vector<nsPDFData::CColor>& colours, int W,
                                int H = -1, const FillRectangles* fills = nullptr);
void SetLogicUnitCellAttr(nsPDFData::CLogicTable* table, nsPDFData::CLogicUnitCell* cell, nsPDFData::CGrid* area,
                          std::vector<nsPDFData::CGraphicsLine*>& rectangles, const FillMapEntry* fillMap,
                          const std::vector<nsPDFData::CColor>& colours, int W, int H = -1);
void SetUnitCellLeftBorderAttr(nsPDFData::CLineObject* rule, nsPDFData::CLogicUnitCell* cell, float y);
void SetUnitCellRightBorderAttr(nsPDFData::CLineObject* rule, nsPDFData::CLogicUnitCell* cell, float y);
void SetUnitCellTopBorderAttr(nsPDFData::CLineObject* rule, nsPDFData::CLogicUnitCell* cell, float x);
void SetUnitCellBottomBorderAttr(nsPDFData::CLineObject* rule, nsPDFData::CLogicUnitCell* cell, float x);
nsPDFData::CLineObject* FindHorilizeSubLine(nsPDFData::CLineObject* rule, float y);
nsPDFData::CLineObject* FindVerticalSubLine(nsPDFData::CLineObject* rule, float x);
void ClearTextsForTable(std::list<nsPDFData::CTextBase*>& areaText, std::list<nsPDFData::CTextBase*>& pageFlows);

// ---- logical cells and rule removal -----------------------------------
void DivideLogicCells(nsPDFData::CLogicTable* table, nsPDFData::CGrid* area);
void DivideLogicCellFromBaseCell(nsPDFData::CLogicTable* table, std::vector<std::vector<bool>>& covered, size_t row,
                                 size_t col, nsPDFData::CGrid* area);
// Receives every graphic that loses a segment or part of one: its number and
// its box before the removal (the extractor keeps them to redraw crops
// without the rules).
typedef std::function<void(nsPDFData::SeqNum seq, const nsPDFData::CLayout& box)> TableLineSink;
void ClearGraphicsLinesForTable(std::vector<nsPDFData::CGraphicsLine*>& graphics, const TableLineSink& sink = {});
std::vector<nsPDFData::CLineObject*>::iterator RemoveDeletedLineRange(
    std::vector<nsPDFData::CLineObject*>::iterator segment, nsPDFData::CGraphicsLine* owner,
    std::vector<nsPDFData::CGraphicsLine*>& newGraphics);
void UpdateGraphLayout(nsPDFData::CGraphicsLine* g);

// ---- table filters and entry points -----------------------------------
void TableFilter(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& rectangles, bool byDataStruct,
                 bool minimumDivide);
void TableFilterCustomized(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& rectangles,
                           std::vector<nsPDFData::CGrid*>& userAreas, int rotation);
void RecognizeTableFilter(nsPDFData::CTextPage* page, bool byDataStruct, bool minimumDivide);
void RecognizeTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* area, bool byDataStruct, bool minimumDivide);
void RebuildTableArea(nsPDFData::CGrid* area);
nsPDFData::CLogicTable* BuildTableByDataStruct(nsPDFData::CGrid* area, std::list<nsPDFData::CTextBase*>& areaText,
                                               nsPDFData::CTextPage* page);
nsPDFData::CLogicTable* BuildTableMinimunDivide(nsPDFData::CGrid* area, std::list<nsPDFData::CTextBase*>& areaText,
                                                nsPDFData::CTextPage* page);
nsPDFData::CLogicTable* BuildTableByBorder(nsPDFData::CGrid* area, std::list<nsPDFData::CTextBase*>& areaText,
                                           nsPDFData::CTextPage* page);
nsPDFData::CLogicTable* RebuildTable(nsPDFData::CGrid* area, bool flag);
void TransformTableLayout(const nsPDFData::CLayout& pageBox, int rotation, nsPDFData::CGrid* area);
void TransformRectangle(const nsPDFData::CLayout& pageBox, int rotation, nsPDFData::CLayout rect, int& x0, int& y0,
                        int& x1, int& y1);
nsPDFData::CPoint TransformPointInTable(const nsPDFData::CLayout& pageBox, int rotation, nsPDFData::CPoint point);
