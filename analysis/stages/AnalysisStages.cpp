/*
 * Decides which analysis steps a page needs and runs them in order. PlanAnalysisStages turns the
 * settings into a list without touching the page, and RunAnalysisStages hands each entry to
 * RunStage, which calls the matching filter. Tables and graphics come first, then pictures, links
 * and finally layout. The stages share the page and, where the caller supplies them, the candidate
 * line and rectangle lists. Once they have finished or been cancelled, table ownership is settled.
 */
#include "analysis/stages/AnalysisStages.h"

#include <algorithm>
#include <unordered_set>

#include "Common/WorkCancel.h"
#include "analysis/Comparators.h"
#include "analysis/graphics/GraphicsFilter.h"
#include "analysis/graphics/TextAttrGraphics.h"
#include "analysis/layout/EPubFilter.h"
#include "analysis/layout/ParagraphFilter.h"
#include "analysis/layout/PptFilter.h"
#include "analysis/layout/WordFilter.h"

using namespace nsPDFData;

namespace nsAnalysisStages {

bool PlanGetsTablesAndAttributes(const SAnalysisPlan& plan, bool tableToImage)
{
    switch (plan.tables) {
    case ETablesAndAttributes::Always: return true;
    case ETablesAndAttributes::WhenTablesAsPictures: return tableToImage;
    case ETablesAndAttributes::Never: break;
    }
    return false;
}

// With tables always on, detection on, the graphics filter chosen and the Ppt layout, the list is:
// text lines, tables, clear table graphics, graphics filter, links, PptFilter with boxes,
// paragraph filter.
std::vector<EStage> PlanAnalysisStages(const SAnalysisSettings& s)
{
    std::vector<EStage> plan;
    const SAnalysisPlan& p = s.plan;
    if (PlanGetsTablesAndAttributes(p, s.tableToImage)) {
        plan.push_back(emStageTextLineFilter);
        // Turning detection off drops only this stage; the text line filter and the clearing still
        // run around it.
        if (s.detectTables) plan.push_back(s.customizedTable ? emStageTableFilterCustomized : emStageTableFilter);
        plan.push_back(emStageClearTableGraphics);
    }
    if (p.pictures == EPictureStages::GraphicsFilter) {
        plan.push_back(emStageGraphicsFilter);
    } else if (s.needImage) {
        plan.push_back(emStageImageWordFilter);
        plan.push_back(emStageSortImageByYPos);
    }
    plan.push_back(emStageLinks);
    switch (p.layout) {
    case ELayoutPlan::Word:
        // When the layout follows the Word option, choices other than flow or blank layout get no
        // layout filter at all.
        if (!p.layoutFollowsWordOption || s.wordOption == emFlowLayout || s.wordOption == emBlankLayout) {
            plan.push_back(emStageWordFilter);
            plan.push_back(emStageParagraphFilterWord);
        }
        break;
    case ELayoutPlan::Ppt:
        plan.push_back(emStagePptFilterBoxes);
        plan.push_back(emStageParagraphFilterPpt);
        break;
    case ELayoutPlan::Sheet:
        // Sheets keep tables in the flows and get no paragraph filter.
        plan.push_back(emStagePptFilterFlows);
        break;
    case ELayoutPlan::WordFilterOnly:
        plan.push_back(emStageWordFilter);
        break;
    case ELayoutPlan::Book:
        plan.push_back(emStageEPubTextFilter);
        plan.push_back(emStageLinesToSectionForEPub);
        break;
    case ELayoutPlan::Pages:
        plan.push_back(emStageWordFilter);
        plan.push_back(emStageParagraphFilterPages);
        break;
    case ELayoutPlan::None:  // page images: no layout filter
        break;
    }
    return plan;
}

void RunStage(CTextPage* page, EStage stage, const SAnalysisSettings& s)
{
    std::vector<CGraphicsLine*> noLines, noRects;
    std::vector<CGraphicsLine*>& lines = s.attrLines ? *s.attrLines : noLines;
    std::vector<CGraphicsLine*>& rects = s.attrRectangles ? *s.attrRectangles : noRects;
    switch (stage) {
    case emStageTextLineFilter:
        TextLineFilter(page, lines, rects, false);
        break;
    case emStageTableFilter:
        TableFilter(page, rects, s.tableByDataStruct, s.tableMinimumDivide);
        break;
    case emStageTableFilterCustomized:
        if (s.userTableGrids) TableFilterCustomized(page, rects, *s.userTableGrids, 0);
        break;
    case emStageClearTableGraphics: {
        ClearGraphicsLinesForTable(page->m_vecGraphicsLines, s.tableLineSink);
        // The candidate lists point into the page graphics; forget the ones
        // that just went away so no later stage reads a freed graphic.
        std::unordered_set<CGraphicsLine*> alive(page->m_vecGraphicsLines.begin(), page->m_vecGraphicsLines.end());
        // Compares addresses only and never reads the graphic, which may already be freed.
        auto gone = [&alive](CGraphicsLine* g) { return alive.count(g) == 0; };
        if (s.attrLines) s.attrLines->erase(std::remove_if(lines.begin(), lines.end(), gone), lines.end());
        if (s.attrRectangles) s.attrRectangles->erase(std::remove_if(rects.begin(), rects.end(), gone), rects.end());
        break;
    }
    case emStageGraphicsFilter:
        GraphicsFilter(page);
        break;
    case emStageImageWordFilter:
        if (!page->m_lstImages.empty()) ImageWordFilter(page);
        break;
    case emStageSortImageByYPos:
        SortImageByYPos(page);
        break;
    case emStageLinks:
        if (s.pageNumber >= 1 && s.setLinks) s.setLinks(page);
        break;
    case emStageWordFilter:
        WordFilter(page);
        break;
    case emStageParagraphFilterWord:
        // The three paragraph stages differ only in which of the last three flags is set.
        ParagraphFilter(page, false, true, false, false);
        break;
    case emStagePptFilterBoxes:
        PptFilter(page, true);
        break;
    case emStageParagraphFilterPpt:
        ParagraphFilter(page, false, false, true, false);
        break;
    case emStagePptFilterFlows:
        PptFilter(page, false);
        break;
    case emStageEPubTextFilter:
        EPubTextFilter(page);
        break;
    case emStageLinesToSectionForEPub:
        linesToSectionForEPub(page);
        break;
    case emStageParagraphFilterPages:
        ParagraphFilter(page, false, false, false, true);
        break;
    }
}

void RunAnalysisStages(CTextPage* page, const SAnalysisSettings& s)
{
    if (!page) return;
    // Held until the function returns, so it spans all the stages.
    nsCommon::CWorkCancelScope scope(s.cancel);
    for (EStage stage : PlanAnalysisStages(s)) {
        // Leaves the loop rather than the function, because the ownership step below must run
        // after a cancelled analysis too.
        if (s.cancel && s.cancel->load()) break;
        RunStage(page, stage, s);
    }
    // A table that left m_vecTableGrids now lives in the flows or a text
    // box; its area must not free it a second time.
    const std::unordered_set<CGrid*> placed(page->m_vecTableGrids.begin(), page->m_vecTableGrids.end());
    for (CGrid* area : page->m_vecOwnedGrids) {
        if (!area || !area->m_pLogicTable) continue;
        // With areas A and B owned and only B still in m_vecTableGrids, A loses its table pointer
        // and B keeps it.
        if (placed.count(area) == 0) area->m_pLogicTable = nullptr;
    }
}

}  // namespace nsAnalysisStages
