// Tables drawn the way LibreOffice draws them in its PDF export (the
// geometry of tests/fixtures/tables/*.pdf, made by
// tools/fixtures/make_table_fixtures.py): rules as separate 1-point strokes,
// inner rules a point shorter than the outer ones, cell shading as fills
// drawn before the rules.
#include <gtest/gtest.h>

#include "TableTestPage.h"
#include "analysis/stages/AnalysisStages.h"
#include "extraction/profile/OutputProfile.h"

using namespace nsPDFData;
using namespace nsAnalysisStages;
using namespace tabletest;

namespace {

const float kRowY[] = {97.2f, 122.9f, 148.5f, 174.2f};
const float kColX[] = {84.6f, 192.6f, 300.6f, 408.6f, 516.6f};

void AddWord(PageBuilder& b, const std::wstring& text, float x0, float y0, float x1, float y1)
{
    CTextLine* flow = b.Text(text, x0, y0, 11);
    CLayout box(x0, y0, x1 - x0, y1 - y0);
    auto* block = static_cast<CTextLine*>(flow->m_lstTextLines.front());
    auto* line = static_cast<CTextLine*>(block->m_lstTextLines.front());
    line->m_lstTextWords.front()->m_layout = box;
    line->m_layout = block->m_layout = flow->m_layout = box;
}

// merged: no rule between the first two cells of the first row.
void BuildLibreOfficeTable(PageBuilder& b, bool merged, bool shaded)
{
    // The page background LibreOffice paints first: white over nothing.
    CGraphicsLine* bg = b.Fill(0, 0, 612, 792, CColor(255, 255, 255, 255));
    bg->m_bVisible = false;
    b.rectangles.clear();
    if (shaded) {
        b.Fill(84.6f, 122.4f, 107.95f, 25.55f, CColor(217, 217, 217, 255));
        b.Fill(192.6f, 122.4f, 107.95f, 25.55f, CColor(255, 255, 255, 255));
    }
    AddWord(b, L"Table", 90.1f, 71.75f, 120.99f, 86.05f);
    b.Rule(84.1f, kRowY[0], 517.1f, kRowY[0]);
    b.Rule(85.1f, kRowY[1], 516.1f, kRowY[1]);
    b.Rule(85.1f, kRowY[2], 516.1f, kRowY[2]);
    b.Rule(84.1f, kRowY[3], 517.1f, kRowY[3]);
    b.Rule(kColX[0], 96.7f, kColX[0], 174.7f);
    if (merged)
        b.Rule(kColX[1], 122.4f, kColX[1], 173.7f);
    else
        b.Rule(kColX[1], 97.7f, kColX[1], 173.7f);
    b.Rule(kColX[2], 97.7f, kColX[2], 173.7f);
    b.Rule(kColX[3], 97.7f, kColX[3], 173.7f);
    b.Rule(kColX[4], 96.7f, kColX[4], 174.7f);
    const float wordY[] = {97.45f, 123.15f, 148.75f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            if (merged && r == 0 && c == 1) continue;
            float x = 90.1f + 108 * c;
            AddWord(b, L"r" + std::to_wstring(r + 1) + L"c" + std::to_wstring(c + 1), x, wordY[r], x + 25.39f,
                    wordY[r] + 14.3f);
        }
}

const CLogicTable* ReadAsWord(PageBuilder& b)
{
    SAnalysisSettings s;
    s.plan = dvprofile::AnalysisPlanOf(emDocx);
    s.attrLines = &b.lines;
    s.attrRectangles = &b.rectangles;
    RunAnalysisStages(b.page, s);
    const CLogicTable* found = TableAloneInFlow(b.page);
    return found;
}

}  // namespace

TEST(TableLibreOffice, Ruled3x4BecomesTwelveCellsAloneInItsFlow)
{
    PageBuilder b;
    BuildLibreOfficeTable(b, false, false);
    const CLogicTable* t = ReadAsWord(b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iSeqNum, 65535);
    EXPECT_EQ(t->m_vecRowPos.size(), 4u);
    EXPECT_EQ(t->m_vecColPos.size(), 5u);
    ASSERT_EQ(t->m_vecLogicCells.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const CLogicUnitCell* c = t->m_vecLogicCells[i];
        EXPECT_EQ(c->m_startUnitCell.m_iRowNum, i / 4 + 1);
        EXPECT_EQ(c->m_startUnitCell.m_iColNum, i % 4 + 1);
        EXPECT_EQ(Squash(TextOf(c->m_pText)), L"r" + std::to_wstring(i / 4 + 1) + L"c" + std::to_wstring(i % 4 + 1));
        EXPECT_FLOAT_EQ(c->m_attributes.m_fLeftWidth, 1);
        EXPECT_FLOAT_EQ(c->m_attributes.m_fBottomWidth, 1);
    }
    // Only the paragraph above the table is left as text; no rule is left.
    std::wstring all = Squash(PageText(b.page));
    EXPECT_EQ(all.substr(0, 5), L"Table");
    EXPECT_EQ(all.find(L"Table", 1), std::wstring::npos);
    for (CGraphicsLine* g : b.page->m_vecGraphicsLines) EXPECT_TRUE(g->m_bFill) << "a rule is left";
}

TEST(TableLibreOffice, MergedHeaderGivesElevenCells)
{
    PageBuilder b;
    BuildLibreOfficeTable(b, true, false);
    const CLogicTable* t = ReadAsWord(b);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_vecLogicCells.size(), 11u);
    const CLogicUnitCell* first = t->m_vecLogicCells[0];
    EXPECT_EQ(first->m_endUnitCell.m_iRowNum, 1);
    EXPECT_EQ(first->m_endUnitCell.m_iColNum, 2);
    EXPECT_EQ(Squash(TextOf(first->m_pText)), L"r1c1");
}

TEST(TableLibreOffice, GreyShadingBecomesFillWhiteDoesNot)
{
    PageBuilder b;
    BuildLibreOfficeTable(b, false, true);
    const CLogicTable* t = ReadAsWord(b);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_vecLogicCells.size(), 12u);
    const CColor& grey = t->m_vecLogicCells[4]->m_attributes.m_fillColor;
    EXPECT_DOUBLE_EQ(grey.r, 217);
    EXPECT_DOUBLE_EQ(grey.a, 255);
    EXPECT_DOUBLE_EQ(t->m_vecLogicCells[5]->m_attributes.m_fillColor.a, 0);
    EXPECT_DOUBLE_EQ(t->m_vecLogicCells[6]->m_attributes.m_fillColor.a, 0);
    // Both shading fills were consumed with the rules (and the graphics
    // filter drops the invisible background).
    EXPECT_TRUE(b.page->m_vecGraphicsLines.empty());
}
