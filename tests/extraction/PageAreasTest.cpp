// The user's areas as a page holds them: clipped to the page, without empty
// and repeated ones, rules cut to the page and closed at its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "MuInterface/PageAreas.h"
#include "analysis/table/TableRecognizer.h"

using namespace nsPDFData;
using nsDvPageAreas::AreasOnPage;

namespace {

constexpr int kTable = 1;
constexpr int kImage = 2;
const CSize kLetter(612, 792);

struct Rect {
    float x, y, w, h;
};

std::unique_ptr<CGrid> Area(int kind, Rect box, const std::vector<Rect>& rules = {}) {
    auto area = std::make_unique<CGrid>();
    area->m_gridType = kind;
    area->m_pageNum = 1;
    area->m_layout = CLayout(box.x, box.y, box.w, box.h);
    for (const Rect& r : rules) {
        CLineObject* rule = CreateFakeLineObject(r.x, r.y, r.w, r.h);
        (rule->m_tableLine.m_bHorizontal ? area->m_lstHoriLines : area->m_lstVertLines).push_back(rule);
    }
    area->m_lstHoriLines.sort(SortHorilize);
    area->m_lstVertLines.sort(SortVertical);
    if (!area->m_lstHoriLines.empty()) {
        area->m_pTopLine = area->m_lstHoriLines.front();
        area->m_pBottomLine = area->m_lstHoriLines.back();
    }
    if (!area->m_lstVertLines.empty()) {
        area->m_pLeftLine = area->m_lstVertLines.front();
        area->m_pRightLine = area->m_lstVertLines.back();
    }
    return area;
}

std::vector<CGrid*> Pointers(const std::vector<std::unique_ptr<CGrid>>& areas) {
    std::vector<CGrid*> out;
    for (const auto& a : areas) out.push_back(a.get());
    return out;
}

void ExpectBox(const CLayout& box, Rect want) {
    EXPECT_FLOAT_EQ(box.pos.x, want.x);
    EXPECT_FLOAT_EQ(box.pos.y, want.y);
    EXPECT_FLOAT_EQ(box.siz.sx, want.w);
    EXPECT_FLOAT_EQ(box.siz.sy, want.h);
}

std::vector<CLayout> Rules(const std::list<CLineObject*>& rules) {
    std::vector<CLayout> out;
    for (const CLineObject* r : rules) out.push_back(r->m_tableLine.m_ruleLayout);
    return out;
}

}  // namespace

// The picture of an image area reaching past the page holds only the page's
// part, so the area it is placed by must be that part too.
TEST(PageAreas, AnAreaPastTheEdgeKeepsItsOnPagePart) {
    struct Case {
        const char* name;
        Rect box;
        Rect want;
    };
    const Case cases[] = {
        {"past the top left corner", {-50, -20, 300, 150}, {0, 0, 250, 130}},
        {"past the bottom right corner", {500, 700, 300, 150}, {500, 700, 112, 92}},
        {"over the whole page", {-5000, -5000, 20000, 20000}, {0, 0, 612, 792}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CGrid>> input;
        input.push_back(Area(kImage, c.box));
        const auto placed = AreasOnPage(Pointers(input), kLetter);
        ASSERT_EQ(placed.size(), 1u);
        ExpectBox(placed[0]->m_layout, c.want);
        EXPECT_EQ(placed[0]->m_gridType, kImage);
    }
}

TEST(PageAreas, EmptyOffPageAndRepeatedAreasAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::unique_ptr<CGrid>> input;
    input.push_back(Area(kImage, {10, 10, 100, 100}));
    input.push_back(Area(kImage, {10, 10, 100, 100}));      // the same area again
    input.push_back(Area(kImage, {10.02f, 10, 100, 100}));  // the same to a tenth of a point
    input.push_back(Area(kTable, {10, 10, 100, 100}));      // the same box as a table: kept
    input.push_back(Area(kImage, {700, 10, 100, 100}));     // wholly off the page
    input.push_back(Area(kImage, {10, -300, 100, 100}));    // wholly above it
    input.push_back(Area(kImage, {20, 20, 0, 50}));         // no width
    input.push_back(Area(kImage, {20, 20, -5, 50}));        // a negative width
    input.push_back(Area(kImage, {nan, 20, 5, 50}));
    input.push_back(Area(kImage, {-100, -100, 100, 100}));  // touches the page at its corner only
    input.push_back(Area(kImage, {-20, -20, 200, 200}));    // clipped to a box of its own
    input.push_back(Area(kImage, {10, 10, 100, 100.5f}));   // differs: kept
    const auto placed = AreasOnPage(Pointers(input), kLetter);
    ASSERT_EQ(placed.size(), 4u);
    ExpectBox(placed[0]->m_layout, {10, 10, 100, 100});
    EXPECT_EQ(placed[1]->m_gridType, kTable);
    ExpectBox(placed[2]->m_layout, {0, 0, 180, 180});
    ExpectBox(placed[3]->m_layout, {10, 10, 100, 100.5f});
}

TEST(PageAreas, AnAreaOnThePageIsCopiedAsItIs) {
    std::vector<std::unique_ptr<CGrid>> input;
    input.push_back(Area(kTable, {100, 100, 200, 50},
                         {{100, 100, 200, 1}, {100, 149, 200, 1}, {100, 100, 1, 50}, {299, 100, 1, 50}}));
    const auto placed = AreasOnPage(Pointers(input), kLetter);
    ASSERT_EQ(placed.size(), 1u);
    const CGrid& a = *placed[0];
    ExpectBox(a.m_layout, {100, 100, 200, 50});
    ASSERT_EQ(a.m_lstHoriLines.size(), 2u);
    ASSERT_EQ(a.m_lstVertLines.size(), 2u);
    EXPECT_EQ(a.m_pTopLine, a.m_lstHoriLines.front());
    EXPECT_EQ(a.m_pRightLine, a.m_lstVertLines.back());
    EXPECT_NE(a.m_pTopLine, input[0]->m_pTopLine);  // a copy: the caller's area is untouched
}

// A table area past the bottom and right edges: the rules off the page go,
// those across the edge are cut at it, and the rows and columns the edges cut
// are closed by a rule along each edge, so their on-page part stays a cell.
TEST(PageAreas, ATableAreaPastTheEdgesKeepsItsOnPageCells) {
    std::vector<std::unique_ptr<CGrid>> input;
    input.push_back(Area(kTable, {400, 600, 400, 400},
                         {{400, 600, 400, 1}, {400, 700, 400, 1}, {400, 800, 400, 1}, {400, 999, 400, 1},
                          {400, 750, 211, 1},  // ends 1 point short of the edge: not cut
                          {610, 650, 100, 1},  // 2 points of it on the page: dropped
                          {400, 600, 1, 400}, {500, 600, 1, 400}, {700, 600, 1, 400}, {799, 600, 1, 400}}));
    const auto placed = AreasOnPage(Pointers(input), kLetter);
    ASSERT_EQ(placed.size(), 1u);
    const CGrid& a = *placed[0];
    ExpectBox(a.m_layout, {400, 600, 212, 192});
    const std::vector<CLayout> across = Rules(a.m_lstHoriLines);
    ASSERT_EQ(across.size(), 4u);
    ExpectBox(across[0], {400, 600, 212, 1});
    ExpectBox(across[1], {400, 700, 212, 1});
    ExpectBox(across[2], {400, 750, 211, 1});
    ExpectBox(across[3], {400, 791, 212, 1});  // closes the row the bottom edge cuts
    const std::vector<CLayout> down = Rules(a.m_lstVertLines);
    ASSERT_EQ(down.size(), 3u);
    ExpectBox(down[0], {400, 600, 1, 192});
    ExpectBox(down[1], {500, 600, 1, 192});
    ExpectBox(down[2], {611, 600, 1, 192});  // closes the column the right edge cuts
    EXPECT_EQ(a.m_pTopLine, a.m_lstHoriLines.front());
    EXPECT_EQ(a.m_pBottomLine, a.m_lstHoriLines.back());
    EXPECT_EQ(a.m_pLeftLine, a.m_lstVertLines.front());
    EXPECT_EQ(a.m_pRightLine, a.m_lstVertLines.back());

    // The table the builder makes of them: 3 rows (to 700, 750, the edge)
    // and 2 columns, all on the page.
    CLogicTable* table = DivideBaseCellsByBorder(placed[0].get());
    EXPECT_EQ(table->m_vecRowPos, (std::vector<float>{600, 700, 750, 791}));
    EXPECT_EQ(table->m_vecColPos, (std::vector<float>{400, 500, 611}));
    delete table;
}

// A rule that already stands at the edge closes the area there; none is added.
TEST(PageAreas, ARuleAtTheEdgeNeedsNoClosingRule) {
    std::vector<std::unique_ptr<CGrid>> input;
    input.push_back(Area(kTable, {0, 700, 300, 200}, {{0, 700, 300, 1}, {0, 790, 300, 1}, {0, 850, 300, 1}}));
    const auto placed = AreasOnPage(Pointers(input), kLetter);
    ASSERT_EQ(placed.size(), 1u);
    const std::vector<CLayout> across = Rules(placed[0]->m_lstHoriLines);
    ASSERT_EQ(across.size(), 2u);
    EXPECT_FLOAT_EQ(across[1].pos.y, 790);
}
