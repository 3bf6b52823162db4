// The analysis and layout stages that the page read runs after the content
// builders: text attributes and tables, graphics, links, and the layout
// filter of the output type, in that order.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "analysis/table/TableRecognizer.h"

namespace nsAnalysisStages {

// One step of the stage sequence, in the order it runs.
enum EStage {
    emStageTextLineFilter,          // underline, strike-through, highlight
    emStageTableFilter,             // automatic table detection
    emStageTableFilterCustomized,   // tables in the user's table areas
    emStageClearTableGraphics,      // consumed rules and fills leave the page
    emStageGraphicsFilter,          // dense graphics become pictures
    emStageImageWordFilter,         // EPUB pictures merged ...
    emStageSortImageByYPos,         // ... and ordered top to bottom
    emStageLinks,                   // link annotations attached
    emStageWordFilter,
    emStageParagraphFilterWord,     // flags (false, true, false, false)
    emStagePptFilterBoxes,          // tables into text boxes
    emStageParagraphFilterPpt,      // flags (false, false, true, false)
    emStagePptFilterFlows,          // tables into the flows
    emStageEPubTextFilter,
    emStageLinesToSectionForEPub,
    emStageParagraphFilterPages,    // flags (false, false, false, true)
};

// Whether a type's pages get the text-attribute and table stages.
enum class ETablesAndAttributes { Never, Always, WhenTablesAsPictures };

// What happens to the pictures and dense graphics of a page.
enum class EPictureStages {
    GraphicsFilter,   // dense graphics become pictures
    BookPictures,     // pictures merged with their words and ordered top to bottom, when wanted
};

// The layout filter at the end of the sequence.
enum class ELayoutPlan {
    None,
    Word,             // words into lines, then Word paragraphs
    Ppt,              // tables into text boxes, then slide paragraphs
    Sheet,            // tables into the flows
    WordFilterOnly,   // words into lines, no paragraph building
    Book,             // book text and sections
    Pages,            // words into lines, then Pages paragraphs
};

// The stage plan of an output type, as its profile row gives it.
struct SAnalysisPlan {
    ETablesAndAttributes tables = ETablesAndAttributes::Always;
    EPictureStages pictures = EPictureStages::GraphicsFilter;
    ELayoutPlan layout = ELayoutPlan::Word;
    // The Word layout runs only for the flowing and blank layout options;
    // the exact layout keeps the positions.
    bool layoutFollowsWordOption = true;
};

// What the extractor knows about the job and the page.
struct SAnalysisSettings {
    SAnalysisPlan plan;                 // the output type's plan (Word by default)
    int wordOption = nsPDFData::emFlowLayout;
    int pageNumber = 1;                 // 1-based
    bool detectTables = true;
    bool tableByDataStruct = false;
    bool tableMinimumDivide = false;
    bool customizedTable = false;       // tables only in the user's areas
    bool tableToImage = false;          // EPUB: tables cut as pictures
    bool needImage = true;              // EPUB: pictures wanted
    // The user's table areas of this page (copied, never changed).
    std::vector<nsPDFData::CGrid*>* userTableGrids = nullptr;
    // Candidates collected right after the content was built: single-segment
    // lines and filled rectangles of the page graphics (not owned).
    std::vector<nsPDFData::CGraphicsLine*>* attrLines = nullptr;
    std::vector<nsPDFData::CGraphicsLine*>* attrRectangles = nullptr;
    // Receives every graphic removed or shortened as a table rule.
    TableLineSink tableLineSink;
    // Attaches the document's links to the page and lists the page links
    // that point to it (the extractor keeps the links of the whole document).
    std::function<void(nsPDFData::CTextPage*)> setLinks;
    // A job's cancel: set, the stages still to run are left out, so that a
    // crowded page does not hold a cancel for seconds (not owned; may be null).
    const std::atomic<bool>* cancel = nullptr;
};

// The stages that run for these settings, in order. Table steps appear only
// when detectTables is set (the customized variant when customizedTable is).
std::vector<EStage> PlanAnalysisStages(const SAnalysisSettings& settings);

// True when the plan runs the text-attribute and table stages.
bool PlanGetsTablesAndAttributes(const SAnalysisPlan& plan, bool tableToImage);

// Runs the planned stages on the page. Areas the recognizer makes belong to
// the page (m_vecOwnedGrids); a table that a layout filter moved into the
// flows or a text box is no longer reachable from its area.
void RunAnalysisStages(nsPDFData::CTextPage* page, const SAnalysisSettings& settings);

// Runs one stage (used by RunAnalysisStages; exposed for the tests).
void RunStage(nsPDFData::CTextPage* page, EStage stage, const SAnalysisSettings& settings);

}  // namespace nsAnalysisStages
