// Which analysis stage runs for which output type, and what the page looks
// like after the stages on a page with a ruled table.
#include <atomic>
#include <gtest/gtest.h>

#include "TableTestPage.h"
#include "analysis/stages/AnalysisStages.h"
#include "extraction/profile/OutputProfile.h"

using namespace nsPDFData;
using namespace nsAnalysisStages;
using namespace tabletest;

namespace {

// The order matters to the expectations: the table filter sits at index 1, between the line filter
// and the step that clears the table graphics.
const std::vector<EStage> kTables{emStageTextLineFilter, emStageTableFilter, emStageClearTableGraphics};

// The first list is taken by value, so appending to it leaves the shared constants such as kTables
// unchanged.
std::vector<EStage> Join(std::vector<EStage> a, const std::vector<EStage>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PlanCase {
    int type;
    std::vector<EStage> stages;
};

// GoogleTest finds this overload through the namespace of PlanCase and uses it in failure
// messages, instead of dumping the bytes of the struct.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << "type " << c.type; }

// This must stay below kTables, because constants in one source file are initialised in the order
// of their definition.
const std::vector<EStage> kWord = Join(kTables, {emStageGraphicsFilter, emStageLinks, emStageWordFilter,
                                                 emStageParagraphFilterWord});

}  // namespace

class StagePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(StagePlanTest, StagesInOrderForType)
{
    // Only the plan is set. The expected lists therefore also fix the default switches: tables
    // detected, pictures needed, no customised table filter.
    SAnalysisSettings s;
    s.plan = dvprofile::AnalysisPlanOf(GetParam().type);
    EXPECT_EQ(PlanAnalysisStages(s), GetParam().stages) << "type " << GetParam().type;
}

// Plain text, EPUB and image output run no table stages. The three Word types share one list,
// while Pages differs from it only in its last stage. The type number forms the test name, so two
// cases with the same type would clash.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, StagePlanTest,
    ::testing::Values(
        PlanCase{emDocx, kWord},
        PlanCase{emPptx, Join(kTables, {emStageGraphicsFilter, emStageLinks, emStagePptFilterBoxes,
                                        emStageParagraphFilterPpt})},
        PlanCase{emXlsx, Join(kTables, {emStageGraphicsFilter, emStageLinks, emStagePptFilterFlows})},
        PlanCase{emCsv, Join(kTables, {emStageGraphicsFilter, emStageLinks, emStagePptFilterFlows})},
        PlanCase{emTxt, {emStageGraphicsFilter, emStageLinks, emStageWordFilter}},
        PlanCase{emEpub, {emStageImageWordFilter, emStageSortImageByYPos, emStageLinks, emStageEPubTextFilter,
                          emStageLinesToSectionForEPub}},
        PlanCase{emHtml, Join(kTables, {emStageGraphicsFilter, emStageLinks, emStageEPubTextFilter,
                                        emStageLinesToSectionForEPub})},
        PlanCase{emImage, {emStageGraphicsFilter, emStageLinks}},
        PlanCase{emRtf, kWord},
        PlanCase{emDoc, kWord},
        PlanCase{emPages, Join(kTables, {emStageGraphicsFilter, emStageLinks, emStageWordFilter,
                                         emStageParagraphFilterPages})},
        PlanCase{emNumbers, Join(kTables, {emStageGraphicsFilter, emStageLinks, emStageWordFilter})},
        PlanCase{emKeynote, Join(kTables, {emStageGraphicsFilter, emStageLinks, emStageWordFilter})}),
    [](const ::testing::TestParamInfo<PlanCase>& i) { return "type" + std::to_string(i.param.type); });

TEST(StagePlan, SwitchesChangeTheTableAndPictureSteps)
{
    SAnalysisSettings s;
    s.plan = dvprofile::AnalysisPlanOf(emEpub);
    // Turning tables into pictures brings the table stages into the EPUB plan, and needing no
    // images removes its two picture stages. The text stages are untouched by either switch.
    s.tableToImage = true;
    s.needImage = false;
    EXPECT_EQ(PlanAnalysisStages(s),
              Join(kTables, {emStageLinks, emStageEPubTextFilter, emStageLinesToSectionForEPub}));

    // Fresh settings carry the Word plan by default, which the full list below shows, so no plan
    // has to be set here.
    s = SAnalysisSettings();
    s.customizedTable = true;
    EXPECT_EQ(PlanAnalysisStages(s)[1], emStageTableFilterCustomized);
    // customizedTable is still on, yet neither table filter runs: switching detection off wins.
    // The line filter and the clearing of table graphics stay in the plan.
    s.detectTables = false;
    EXPECT_EQ(PlanAnalysisStages(s),
              (std::vector<EStage>{emStageTextLineFilter, emStageClearTableGraphics, emStageGraphicsFilter,
                                   emStageLinks, emStageWordFilter, emStageParagraphFilterWord}));

    // The Word option matters for the Word types only.
    for (int option : {0, 3}) {
        s = SAnalysisSettings();
        // With 0 or 3 the Word plan ends after the links, without the word and paragraph filters.
        // The same option leaves the Pages plan complete up to its own paragraph stage.
        s.wordOption = option;
        EXPECT_EQ(PlanAnalysisStages(s), Join(kTables, {emStageGraphicsFilter, emStageLinks}));
        s.plan = dvprofile::AnalysisPlanOf(emPages);
        EXPECT_EQ(PlanAnalysisStages(s).back(), emStageParagraphFilterPages);
    }
}

namespace {

// A page with a line of text above a ruled 2 x 2 table.
void BuildPage(PageBuilder& b)
{
    b.Text(L"Intro", 100, 50);
    // Three x and three y positions give six rules, the count the tests below expect, and four
    // cells of 100 x 30. Each letter is placed 10 right of and 8 below its cell's corner.
    b.Grid({100, 200, 300}, {100, 130, 160});
    b.Text(L"a", 110, 108);
    b.Text(L"b", 210, 108);
    b.Text(L"c", 110, 138);
    b.Text(L"d", 210, 138);
}

SAnalysisSettings Settings(PageBuilder& b, int type)
{
    SAnalysisSettings s;
    s.plan = dvprofile::AnalysisPlanOf(type);
    // The settings keep pointers into the builder, so the builder must outlive them.
    s.attrLines = &b.lines;
    s.attrRectangles = &b.rectangles;
    return s;
}

}  // namespace

TEST(Stages, WordReadPutsTableAloneInItsOwnFlow)
{
    PageBuilder b;
    BuildPage(b);
    SAnalysisSettings s = Settings(b, emDocx);
    std::vector<SeqNum> rules;
    // The callbacks write to locals by reference, so the settings may only be used while these are
    // in scope. The sink is expected once for each of the six rules taken off the page.
    s.tableLineSink = [&](SeqNum seq, const CLayout&) { rules.push_back(seq); };
    int linkCalls = 0;
    s.setLinks = [&](CTextPage*) { ++linkCalls; };
    RunAnalysisStages(b.page, s);

    EXPECT_EQ(linkCalls, 1);
    EXPECT_EQ(rules.size(), 6u);
    EXPECT_TRUE(b.page->m_vecGraphicsLines.empty());
    EXPECT_TRUE(b.page->m_vecTableGrids.empty());
    // The grid moves from the page's table list to its owned grids, while the logic table moves
    // into a flow. The grid's pointer is null afterwards so that the table has a single owner.
    ASSERT_EQ(b.page->m_vecOwnedGrids.size(), 1u);
    EXPECT_EQ(b.page->m_vecOwnedGrids[0]->m_pLogicTable, nullptr);  // the flows own it now

    const CLogicTable* table = TableAloneInFlow(b.page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_iSeqNum, 65535);
    EXPECT_EQ(table->m_vecLogicCells.size(), 4u);
    // The intro comes before the cells, which read row by row, and no cell text is left behind in
    // the flows a second time.
    EXPECT_EQ(Squash(PageText(b.page)), L"Introabcd");
}

TEST(Stages, ACancelLeavesTheStagesStillToRunOut)
{
    // Set before the run, nothing of the plan runs: no links attached, no
    // rule taken away, no table made.
    PageBuilder b;
    BuildPage(b);
    SAnalysisSettings s = Settings(b, emDocx);
    // The flag is passed by address and must live until the run returns. It is already set here,
    // so even the first stage must not start.
    std::atomic<bool> cancel{true};
    s.cancel = &cancel;
    int linkCalls = 0;
    s.setLinks = [&](CTextPage*) { ++linkCalls; };
    std::vector<SeqNum> rules;
    s.tableLineSink = [&](SeqNum seq, const CLayout&) { rules.push_back(seq); };
    RunAnalysisStages(b.page, s);
    EXPECT_EQ(linkCalls, 0);
    EXPECT_TRUE(rules.empty());
    EXPECT_TRUE(b.page->m_vecOwnedGrids.empty());

    // Clear, the same settings run the whole plan.
    PageBuilder again;
    BuildPage(again);
    SAnalysisSettings t = Settings(again, emDocx);
    std::atomic<bool> notCancelled{false};
    t.cancel = &notCancelled;
    // The counter is shared with the cancelled run, which left it at 0, so the 1 below comes from
    // this run alone.
    t.setLinks = [&](CTextPage*) { ++linkCalls; };
    RunAnalysisStages(again.page, t);
    EXPECT_EQ(linkCalls, 1);
    EXPECT_EQ(again.page->m_vecOwnedGrids.size(), 1u);
}

TEST(Stages, PowerPointReadPutsTableInZeroTextBox)
{
    PageBuilder b;
    BuildPage(b);
    RunAnalysisStages(b.page, Settings(b, emPptx));
    ASSERT_EQ(b.page->m_vecTextBoxes.size(), 1u);
    const CTextBox* box = b.page->m_vecTextBoxes[0];
    // The box itself has no extent; the table keeps its text, which is read through the box below.
    EXPECT_FLOAT_EQ(box->m_layout.siz.sx, 0);
    EXPECT_FLOAT_EQ(box->m_layout.siz.sy, 0);
    EXPECT_EQ(box->m_iAngle, 0);
    std::wstring boxText;
    CollectText(box->m_pText, boxText);
    EXPECT_EQ(Squash(boxText), L"abcd");
    EXPECT_EQ(b.page->m_vecOwnedGrids[0]->m_pLogicTable, nullptr);
}

TEST(Stages, EpubBuildsNoTablesUnlessTheyBecomePictures)
{
    {
        PageBuilder b;
        BuildPage(b);
        RunAnalysisStages(b.page, Settings(b, emEpub));
        EXPECT_TRUE(b.page->m_vecTableGrids.empty());
        // Without the table stages nothing takes the rules away, so all six remain as graphics.
        EXPECT_EQ(b.page->m_vecGraphicsLines.size(), 6u);  // rules stay
    }
    {
        PageBuilder b;
        BuildPage(b);
        SAnalysisSettings s = Settings(b, emEpub);
        s.tableToImage = true;
        RunAnalysisStages(b.page, s);
        // No later EPUB stage moves the table into a flow, so the grid stays in the table list and
        // still holds its logic table, unlike after a Word read.
        ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
        EXPECT_NE(b.page->m_vecTableGrids[0]->m_pLogicTable, nullptr);  // freed with the page
        EXPECT_TRUE(b.page->m_vecGraphicsLines.empty());
    }
}

TEST(Stages, ExactWordLayoutRunsNoLayoutFilter)
{
    PageBuilder b;
    BuildPage(b);
    SAnalysisSettings s = Settings(b, emDocx);
    // The table stages still run and take the four letters out of the flows, which is why only
    // "Intro" is left. With no word filter after them, the table stays in its grid.
    s.wordOption = 3;
    RunAnalysisStages(b.page, s);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    EXPECT_NE(b.page->m_vecTableGrids[0]->m_pLogicTable, nullptr);
    ASSERT_EQ(b.page->m_lstTextFlows.size(), 1u);  // "Intro" as the builder made it
    EXPECT_EQ(PageText(b.page), L"Intro");
}

TEST(Stages, LinksNeedAPageNumber)
{
    PageBuilder b;
    SAnalysisSettings s = Settings(b, emTxt);
    // The plan for text output contains the links stage, so it is the page number 0 that keeps the
    // callback from being called.
    s.pageNumber = 0;
    int calls = 0;
    s.setLinks = [&](CTextPage*) { ++calls; };
    RunAnalysisStages(b.page, s);
    EXPECT_EQ(calls, 0);
}
