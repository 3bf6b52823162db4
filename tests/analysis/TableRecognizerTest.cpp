// The table recognizer on hand-built pages: detection from rules, merged
// cells, borders, fills, cell text, the keep tests and rule removal.
#include <gtest/gtest.h>

#include <set>

#include "TableTestPage.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using namespace tabletest;

namespace {

const CLogicUnitCell* CellAt(const CLogicTable* t, int row, int col)
{
    for (const CLogicUnitCell* c : t->m_vecLogicCells)
        if (c->m_startUnitCell.m_iRowNum == row && c->m_startUnitCell.m_iColNum == col) return c;
    return nullptr;
}

// A 3 x 4 ruled table whose header row has one cell over the first two
// columns (no rule between them in that row).
void BuildHeaderTable(PageBuilder& b)
{
    const float xs[] = {100, 200, 300, 400, 500};
    const float ys[] = {100, 130, 160, 190};
    for (float y : ys) b.Rule(100, y, 500, y);
    b.Rule(100, 100, 100, 190);
    b.Rule(200, 130, 200, 190);
    b.Rule(300, 100, 300, 190);
    b.Rule(400, 100, 400, 190);
    b.Rule(500, 100, 500, 190);
    b.Text(L"Head", 110, 108);
    b.Text(L"H3", 310, 108);
    b.Text(L"H4", 410, 108);
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            b.Text(L"r" + std::to_wstring(r + 1) + L"c" + std::to_wstring(c + 1), xs[c] + 10, ys[r] + 8);
}

}  // namespace

TEST(TableRecognizer, RuledGridWithHeaderSpanBecomesLogicTable)
{
    PageBuilder b;
    BuildHeaderTable(b);
    TableFilter(b.page, b.rectangles, false, false);

    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    ASSERT_EQ(b.page->m_vecOwnedGrids.size(), 1u);
    CGrid* area = b.page->m_vecTableGrids[0];
    ASSERT_NE(area->m_pLogicTable, nullptr);
    const CLogicTable* t = area->m_pLogicTable;
    EXPECT_EQ(t->m_type, CTextBase::emTable);
    // Edges at the rules; the bottom and right edges carry the stroke width.
    EXPECT_EQ(t->m_vecRowPos, (std::vector<float>{100, 130, 160, 191}));
    EXPECT_EQ(t->m_vecColPos, (std::vector<float>{100, 200, 300, 400, 501}));
    ASSERT_EQ(t->m_vecLogicCells.size(), 11u);

    // Row-major by top-left base cell; the header spans columns 1 and 2.
    const CLogicUnitCell* head = t->m_vecLogicCells[0];
    EXPECT_EQ(head->m_startUnitCell.m_iRowNum, 1);
    EXPECT_EQ(head->m_startUnitCell.m_iColNum, 1);
    EXPECT_EQ(head->m_endUnitCell.m_iRowNum, 1);
    EXPECT_EQ(head->m_endUnitCell.m_iColNum, 2);
    EXPECT_EQ(TextOf(head->m_pText), L"Head");
    EXPECT_EQ(TextOf(t->m_vecLogicCells[1]->m_pText), L"H3");
    EXPECT_EQ(TextOf(t->m_vecLogicCells[2]->m_pText), L"H4");
    int i = 3;
    for (int r = 2; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c, ++i) {
            const CLogicUnitCell* cell = t->m_vecLogicCells[i];
            EXPECT_EQ(cell->m_startUnitCell.m_iRowNum, r);
            EXPECT_EQ(cell->m_startUnitCell.m_iColNum, c);
            EXPECT_EQ(cell->m_endUnitCell.m_iRowNum, r);
            EXPECT_EQ(cell->m_endUnitCell.m_iColNum, c);
            EXPECT_EQ(TextOf(cell->m_pText), L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c));
        }

    // Every side of every cell takes the solid 1-point black rule along it.
    for (const CLogicUnitCell* cell : t->m_vecLogicCells) {
        const auto& a = cell->m_attributes;
        EXPECT_FLOAT_EQ(a.m_fLeftWidth, 1);
        EXPECT_FLOAT_EQ(a.m_fRightWidth, 1);
        EXPECT_FLOAT_EQ(a.m_fTopWidth, 1);
        EXPECT_FLOAT_EQ(a.m_fBottomWidth, 1);
        EXPECT_EQ(a.m_iLeftStyle, 0);
        EXPECT_DOUBLE_EQ(a.m_topColor.a, 255);
        EXPECT_DOUBLE_EQ(a.m_fillColor.a, 0);  // no fill
    }
    EXPECT_FLOAT_EQ(t->m_fBottomBorderHeight, 1);

    // The words now belong to the cells; the page flows are empty.
    EXPECT_TRUE(b.page->m_lstTextFlows.empty());
    for (const CLogicUnitCell* cell : t->m_vecLogicCells) {
        auto* content = dynamic_cast<const CTextLineCopy*>(cell->m_pText);
        ASSERT_NE(content, nullptr);
        EXPECT_TRUE(content->m_bOwnWords);
    }

    // The consumed rules leave the page and are reported by number.
    std::set<SeqNum> reported;
    ClearGraphicsLinesForTable(b.page->m_vecGraphicsLines,
                               [&](SeqNum seq, const CLayout&) { reported.insert(seq); });
    EXPECT_TRUE(b.page->m_vecGraphicsLines.empty());
    EXPECT_EQ(reported.size(), 9u);
}

TEST(TableRecognizer, GreyCellGetsFillWhiteCellNoneBothConsumed)
{
    PageBuilder b;
    CGraphicsLine* grey = b.Fill(100, 130, 100, 30, CColor(200, 200, 200, 255));
    CGraphicsLine* white = b.Fill(200, 130, 100, 30, CColor(255, 255, 255, 255));
    BuildHeaderTable(b);
    TableFilter(b.page, b.rectangles, false, false);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    const CLogicTable* t = b.page->m_vecTableGrids[0]->m_pLogicTable;
    const CLogicUnitCell* g = CellAt(t, 2, 1);
    const CLogicUnitCell* w = CellAt(t, 2, 2);
    ASSERT_TRUE(g && w);
    EXPECT_DOUBLE_EQ(g->m_attributes.m_fillColor.r, 200);
    EXPECT_DOUBLE_EQ(g->m_attributes.m_fillColor.a, 255);
    EXPECT_DOUBLE_EQ(w->m_attributes.m_fillColor.a, 0);
    EXPECT_DOUBLE_EQ(CellAt(t, 3, 1)->m_attributes.m_fillColor.a, 0);
    EXPECT_TRUE(grey->m_bTableLine);
    EXPECT_TRUE(white->m_bTableLine);
    ClearGraphicsLinesForTable(b.page->m_vecGraphicsLines);
    EXPECT_TRUE(b.page->m_vecGraphicsLines.empty());
}

TEST(TableRecognizer, DashedRulesGiveDashStyleOnEverySide)
{
    PageBuilder b;
    const std::vector<float> xs{100, 200, 300}, ys{100, 130, 160};
    for (float y : ys) b.Rule(xs.front(), y, xs.back(), y, 1, 2);
    for (float x : xs) b.Rule(x, ys.front(), x, ys.back(), 1, 2);
    b.Text(L"a", 110, 108);
    b.Text(L"b", 210, 108);
    TableFilter(b.page, b.rectangles, false, false);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    for (const CLogicUnitCell* c : b.page->m_vecTableGrids[0]->m_pLogicTable->m_vecLogicCells) {
        EXPECT_EQ(c->m_attributes.m_iLeftStyle, 2);
        EXPECT_EQ(c->m_attributes.m_iRightStyle, 2);
        EXPECT_EQ(c->m_attributes.m_iTopStyle, 2);
        EXPECT_EQ(c->m_attributes.m_iBottomStyle, 2);
    }
}

struct KeepCase {
    const char* name;
    std::vector<float> xs, ys;
    std::vector<std::pair<float, float>> texts;  // positions of one-word flows
    bool isTable;
};

void PrintTo(const KeepCase& k, std::ostream* os) { *os << k.name; }

class TableKeepTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(TableKeepTest, DecidesWhetherRuledAreaIsTable)
{
    const KeepCase& k = GetParam();
    PageBuilder b;
    b.Grid(k.xs, k.ys);
    for (auto& p : k.texts) b.Text(L"txt", p.first, p.second);
    const size_t graphics = b.page->m_vecGraphicsLines.size();
    TableFilter(b.page, b.rectangles, false, false);
    EXPECT_EQ(b.page->m_vecTableGrids.size(), k.isTable ? 1u : 0u);
    EXPECT_EQ(b.page->m_vecOwnedGrids.size(), b.page->m_vecTableGrids.size());
    if (!k.isTable) {
        // A dropped area changes nothing on the page.
        EXPECT_EQ(b.page->m_lstTextFlows.size(), k.texts.size());
        ClearGraphicsLinesForTable(b.page->m_vecGraphicsLines);
        EXPECT_EQ(b.page->m_vecGraphicsLines.size(), graphics);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableKeepTest,
    ::testing::Values(
        KeepCase{"TwoColumnsOneRow", {100, 200, 300}, {100, 140}, {{110, 110}, {210, 110}}, false},
        KeepCase{"TwoByTwoOneText", {100, 200, 300}, {100, 130, 160}, {{110, 108}}, false},
        KeepCase{"TwoByTwoTwoTexts", {100, 200, 300}, {100, 130, 160}, {{110, 108}, {210, 138}}, true},
        KeepCase{"NoText", {100, 200, 300}, {100, 130, 160}, {}, false}),
    [](const ::testing::TestParamInfo<KeepCase>& i) { return std::string(i.param.name); });

TEST(TableRecognizer, FirstCellSpanningMostOfTableDropsIt)
{
    // Row 1 has one cell over all columns and rows 1-3 merge in column 1..3:
    // a big first cell (more than 70 % both ways) ends the text test.
    PageBuilder b;
    b.Rule(100, 100, 400, 100);
    b.Rule(100, 200, 400, 200);
    b.Rule(100, 180, 400, 180);  // a thin last row
    b.Rule(100, 100, 100, 200);
    b.Rule(400, 100, 400, 200);
    b.Rule(300, 180, 300, 200);
    b.Text(L"big", 150, 130);
    b.Text(L"x", 110, 184);
    b.Text(L"y", 310, 184);
    TableFilter(b.page, b.rectangles, false, false);
    EXPECT_TRUE(b.page->m_vecTableGrids.empty());
}

TEST(TableRecognizer, UserAreaWithFilledCellsAndNoPageRules)
{
    PageBuilder b;
    b.Fill(100, 100, 100, 30, CColor(0, 0, 200, 255));
    b.Text(L"a", 110, 108);
    b.Text(L"b", 210, 108);
    b.Text(L"outside", 110, 300);
    // The area as the editor marks it: borders and one inner rule per axis.
    CGrid user;
    user.m_gridType = 1;
    user.m_layout = CLayout(100, 100, 200, 60);
    user.m_pTopLine = CreateFakeLineObject(100, 100, 200, 1);
    user.m_pBottomLine = CreateFakeLineObject(100, 160, 200, 1);
    user.m_pLeftLine = CreateFakeLineObject(100, 100, 1, 60);
    user.m_pRightLine = CreateFakeLineObject(300, 100, 1, 60);
    user.m_lstHoriLines = {user.m_pTopLine, CreateFakeLineObject(100, 130, 200, 1), user.m_pBottomLine};
    user.m_lstVertLines = {user.m_pLeftLine, CreateFakeLineObject(200, 100, 1, 60), user.m_pRightLine};
    std::vector<CGrid*> areas{&user};

    TableFilterCustomized(b.page, b.rectangles, areas, 0);
    ASSERT_EQ(b.page->m_vecTableGrids.size(), 1u);
    CGrid* copy = b.page->m_vecTableGrids[0];
    EXPECT_NE(copy, &user);  // the user's area is never changed
    EXPECT_EQ(user.m_pLogicTable, nullptr);
    const CLogicTable* t = copy->m_pLogicTable;
    ASSERT_EQ(t->m_vecLogicCells.size(), 4u);
    EXPECT_EQ(TextOf(CellAt(t, 1, 1)->m_pText), L"a");
    EXPECT_EQ(TextOf(CellAt(t, 1, 2)->m_pText), L"b");
    EXPECT_EQ(CellAt(t, 2, 1)->m_pText, nullptr);
    EXPECT_DOUBLE_EQ(CellAt(t, 1, 1)->m_attributes.m_fillColor.b, 200);
    EXPECT_DOUBLE_EQ(CellAt(t, 1, 2)->m_attributes.m_fillColor.a, 0);
    EXPECT_FLOAT_EQ(CellAt(t, 1, 1)->m_attributes.m_fLeftWidth, 0);  // no page rules, no borders
    EXPECT_EQ(PageText(b.page), L"outside");
}

TEST(TableRecognizer, PageRuleRunningPastUserAreaIsSplit)
{
    PageBuilder b;
    CGraphicsLine* rule = b.Rule(50, 130, 350, 130);
    const SeqNum ruleSeq = rule->m_iSeqNum;
    b.Rule(100, 500, 200, 500);  // elsewhere, untouched
    CGrid user;
    user.m_gridType = 1;
    user.m_layout = CLayout(100, 100, 200, 60);
    user.m_pTopLine = CreateFakeLineObject(100, 100, 200, 1);
    user.m_pBottomLine = CreateFakeLineObject(100, 160, 200, 1);
    user.m_pLeftLine = CreateFakeLineObject(100, 100, 1, 60);
    user.m_pRightLine = CreateFakeLineObject(300, 100, 1, 60);
    user.m_lstHoriLines = {user.m_pTopLine, CreateFakeLineObject(100, 130, 200, 1), user.m_pBottomLine};
    user.m_lstVertLines = {user.m_pLeftLine, user.m_pRightLine};
    std::vector<CGrid*> areas{&user};
    TableFilterCustomized(b.page, b.rectangles, areas, 0);

    std::vector<std::pair<SeqNum, CLayout>> reported;
    ClearGraphicsLinesForTable(b.page->m_vecGraphicsLines,
                               [&](SeqNum s, const CLayout& r) { reported.emplace_back(s, r); });
    auto& g = b.page->m_vecGraphicsLines;
    ASSERT_EQ(g.size(), 3u);
    // The part after the table stays in the old graphic; the part before it
    // is a new graphic at the end with the same drawing order.
    EXPECT_EQ(g[0], rule);
    EXPECT_FLOAT_EQ(g[0]->m_vecLineObjects[0]->m_layout.pos.x, 300);
    EXPECT_FLOAT_EQ(g[0]->m_vecLineObjects[0]->m_layout.siz.sx, 50);
    EXPECT_FLOAT_EQ(g[0]->m_vecLineObjects[0]->m_ptStart.x, 300);
    EXPECT_EQ(g[2]->m_iSeqNum, ruleSeq);
    EXPECT_FLOAT_EQ(g[2]->m_vecLineObjects[0]->m_layout.pos.x, 50);
    EXPECT_FLOAT_EQ(g[2]->m_vecLineObjects[0]->m_layout.siz.sx, 50);
    EXPECT_FLOAT_EQ(g[2]->m_vecLineObjects[0]->m_ptEnd.x, 100);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, ruleSeq);
    EXPECT_FLOAT_EQ(reported[0].second.siz.sx, 301);  // the box before the cut
}

TEST(TableRecognizer, RotatedUserAreaTurnsWithThePage)
{
    // Unrotated page W x H = 600 x 800, turned by 90 degrees (the OCR page
    // box is 800 x 600): (x, y, w, h) becomes corners (H-y-h, x), (H-y, x+w).
    CGrid area;
    area.m_layout = CLayout(100, 200, 300, 50);
    area.m_pTopLine = CreateFakeLineObject(100, 200, 300, 1);
    area.m_pBottomLine = CreateFakeLineObject(100, 250, 300, 1);
    area.m_pLeftLine = CreateFakeLineObject(100, 200, 1, 50);
    area.m_pRightLine = CreateFakeLineObject(400, 200, 1, 50);
    area.m_lstHoriLines = {area.m_pTopLine, area.m_pBottomLine};
    area.m_lstVertLines = {area.m_pLeftLine, area.m_pRightLine};
    TransformTableLayout(CLayout(0, 0, 800, 600), 90, &area);
    EXPECT_FLOAT_EQ(area.m_layout.pos.x, 800 - 200 - 50);
    EXPECT_FLOAT_EQ(area.m_layout.pos.y, 100);
    EXPECT_FLOAT_EQ(area.m_layout.siz.sx, 50);
    EXPECT_FLOAT_EQ(area.m_layout.siz.sy, 300);
    // Former horizontal rules are now the vertical ones; the borders follow.
    ASSERT_EQ(area.m_lstVertLines.size(), 2u);
    EXPECT_EQ(area.m_pRightLine, area.m_lstVertLines.back());
    EXPECT_EQ(area.m_pLeftLine, area.m_lstVertLines.front());
    EXPECT_FLOAT_EQ(area.m_pLeftLine->m_tableLine.m_ruleLayout.pos.x, 549);
    EXPECT_FLOAT_EQ(area.m_pTopLine->m_tableLine.m_ruleLayout.siz.sx, 50);

    int x0, y0, x1, y1;
    TransformRectangle(CLayout(0, 0, 600, 800), 180, CLayout(10, 20, 30, 40), x0, y0, x1, y1);
    EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), (std::vector<int>{560, 740, 590, 780}));
}
