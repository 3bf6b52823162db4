// The table builder of the data-based writer finds its candidates through
// an index; these pages check that it gives exactly the table of the plain
// scan it replaced (every record against every record, with the nested
// rescans of the columns), on generated pages of many shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Common/WorkCancel.h"
#include "spreadsheet/XlsxGenerator.h"
#include "tests/spreadsheet/PageBuilder.h"

using namespace nsPDFData;
using namespace sstest;
using XlsxGenerator::SheetGenerator;

namespace {

float Right(const CLayout& l) { return l.pos.x + l.siz.sx; }
float Bottom(const CLayout& l) { return l.pos.y + l.siz.sy; }

// The builder as it was: every record after a seed asked in turn.
void PlainScanTable(std::vector<CSortCell>& records, CTable& table) {
    // An empty list returns before the first push, so the table keeps no edges at all.
    if (records.empty()) return;
    auto less = [](const CSortCell& a, const CSortCell& b) { return a < b; };
    // The sort type picks the key that operator< compares: 0 the bottom edge, 1 the right edge.
    // All records must carry the same type while they are sorted, so it is reset here and set to 1
    // for every record before the second sort.
    for (CSortCell& r : records) r.m_iSortType = 0;
    std::stable_sort(records.begin(), records.end(), less);
    int64_t rowCounter = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        CSortCell& seed = records[i];
        if (seed.m_iRowNum == 0) {
            std::vector<CSortCell> rowSet{seed};
            const CLayout& s = seed.m_pText->m_layout;
            // The first row also gives its top edge, later rows just their seed's bottom, so n
            // rows leave n + 1 edges. Sorting by bottom makes the seed's bottom the smallest among
            // the records still without a row.
            if (table.m_vecRowPos.empty()) table.m_vecRowPos.push_back(s.pos.y);
            table.m_vecRowPos.push_back(Bottom(s));
            seed.m_iRowNum = ++rowCounter;
            for (size_t j = i + 1; j < records.size(); ++j) {
                CSortCell& r = records[j];
                if (r.m_iRowNum != 0) continue;
                // The subtraction is done in float and widened afterwards, and the comparison is
                // strict. For a seed at y 100 with height 10, a record at y 105 reaches 5, more
                // than 1, and may join; one at y 109 reaches exactly 1 and does not.
                float reach = Bottom(s) - r.m_pText->m_layout.pos.y;
                if (static_cast<double>(reach) > 0.1 * static_cast<double>(s.siz.sy) &&
                    !XlsxGenerator::judgeIfHaveUpDownLineInSet(rowSet, r)) {
                    r.m_iRowNum = rowCounter;
                    // Clearing the flag on both the record and the seed marks them as having
                    // company in their row. The column pass reads it to decide whose right edge
                    // may widen a column.
                    r.m_iSingleInRow = 0;
                    seed.m_iSingleInRow = 0;
                    rowSet.push_back(r);
                }
            }
        }
        // This stands outside the row test because records that joined an earlier seed's row need
        // the new sort type as well.
        seed.m_iSortType = 1;
    }
    std::stable_sort(records.begin(), records.end(), less);
    int64_t colCounter = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        CSortCell& seed = records[i];
        if (seed.m_iColNum != 0) continue;
        // The copy is taken after the row pass, so it carries the row number that qualifies
        // compares.
        std::vector<CSortCell> colSet{seed};
        float bound = Right(seed.m_pText->m_layout);
        if (table.m_vecColPos.empty()) table.m_vecColPos.push_back(seed.m_pText->m_layout.pos.x);
        // The edge is recorded before any member joins. If bound grows later, that changes which
        // records are admitted, not the stored edge.
        table.m_vecColPos.push_back(bound);
        seed.m_iColNum = ++colCounter;
        auto qualifies = [&](const CSortCell& r) {
            // Written as a negated greater-than, the test also turns away a position that is not a
            // number. The loop after it keeps two records of one row out of the same column.
            if (r.m_iColNum != 0 || !(bound > r.m_pText->m_layout.pos.x)) return false;
            for (const CSortCell& m : colSet)
                if (m.m_iRowNum == r.m_iRowNum) return false;
            return true;
        };
        auto join = [&](CSortCell& r) {
            r.m_iColNum = colCounter;
            float right = Right(r.m_pText->m_layout);
            // A record alone in its row, such as a title across the page, joins without widening
            // the column; otherwise its width would pull in the columns beside it.
            if (right > bound && r.m_iSingleInRow == 0) bound = right;
            colSet.push_back(r);
        };
        for (size_t j = i + 1; j < records.size(); ++j) {
            if (!qualifies(records[j])) continue;
            join(records[j]);
            // A join can move bound to the right, so records passed over earlier may now qualify.
            // The rescan therefore starts again behind the seed. Join order matters, because the
            // first record of a row to get in shuts out the others of that row.
            for (size_t m = i + 1; m < records.size(); ++m)
                if (qualifies(records[m])) join(records[m]);
        }
    }
    table.m_vecExcelCells.assign(static_cast<size_t>(rowCounter), {});
    for (auto& row : table.m_vecExcelCells)
        for (int64_t c = 0; c < colCounter; ++c) row.push_back(new CExcelCell(CExcelCell::kEmptySlot, false));
    // Show cells follow the order of the second sort, and a slot stores the position plus one. No
    // slot is written twice, since a column holds at most one record per row.
    for (size_t p = 0; p < records.size(); ++p) {
        const CSortCell& r = records[p];
        auto* cell = new CShowCell;
        cell->m_pText = r.m_pText;
        cell->m_startCell = CCellNum(r.m_iRowNum, r.m_iColNum);
        cell->m_endCell = cell->m_startCell;
        table.m_vecExcelCells[static_cast<size_t>(r.m_iRowNum - 1)][static_cast<size_t>(r.m_iColNum - 1)]
            ->m_iShowCellIndex = static_cast<int64_t>(p) + 1;
        table.m_vecShowCells.push_back(cell);
    }
}

// Lines owned by the test, their boxes drawn by a page shape.
struct Lines {
    // Records point at these lines by raw pointer. Holding them through unique_ptr keeps the
    // addresses stable when the vector grows, and the object must outlive both tables.
    std::vector<std::unique_ptr<CTextLine>> owned;
    void Add(float x, float y, float w, float h) {
        owned.push_back(std::make_unique<CTextLine>(CTextBase::emLine));
        owned.back()->m_layout = CLayout(x, y, w, h);
    }
    std::vector<CSortCell> Records() const {
        std::vector<CSortCell> records;
        for (const auto& line : owned) records.emplace_back(line.get());
        return records;
    }
};

void ExpectSameTables(const Lines& lines, const char* shape) {
    SCOPED_TRACE(shape);
    // Each builder sorts and marks its records in place, so each gets its own list. Both lists
    // point at the same lines, which is what lets the final order be compared by pointer.
    std::vector<CSortCell> plainRecords = lines.Records(), records = lines.Records();
    CTable plain, built;
    PlainScanTable(plainRecords, plain);
    SheetGenerator::letsGetTableFormTextSort(records, built);
    ASSERT_EQ(built.m_vecRowPos.size(), plain.m_vecRowPos.size());
    for (size_t k = 0; k < plain.m_vecRowPos.size(); ++k)
        EXPECT_EQ(std::memcmp(&built.m_vecRowPos[k], &plain.m_vecRowPos[k], sizeof(float)), 0) << "row edge " << k;
    ASSERT_EQ(built.m_vecColPos.size(), plain.m_vecColPos.size());
    for (size_t k = 0; k < plain.m_vecColPos.size(); ++k)
        EXPECT_EQ(std::memcmp(&built.m_vecColPos[k], &plain.m_vecColPos[k], sizeof(float)), 0) << "column edge " << k;
    ASSERT_EQ(records.size(), plainRecords.size());
    for (size_t p = 0; p < records.size(); ++p) {
        ASSERT_EQ(records[p].m_pText, plainRecords[p].m_pText) << "record " << p;
        EXPECT_EQ(records[p].m_iRowNum, plainRecords[p].m_iRowNum) << "record " << p;
        EXPECT_EQ(records[p].m_iColNum, plainRecords[p].m_iColNum) << "record " << p;
        EXPECT_EQ(records[p].m_iSingleInRow, plainRecords[p].m_iSingleInRow) << "record " << p;
        EXPECT_EQ(records[p].m_iSortType, plainRecords[p].m_iSortType) << "record " << p;
    }
    ASSERT_EQ(built.m_vecExcelCells.size(), plain.m_vecExcelCells.size());
    for (size_t r = 0; r < plain.m_vecExcelCells.size(); ++r) {
        ASSERT_EQ(built.m_vecExcelCells[r].size(), plain.m_vecExcelCells[r].size());
        for (size_t c = 0; c < plain.m_vecExcelCells[r].size(); ++c)
            EXPECT_EQ(built.m_vecExcelCells[r][c]->m_iShowCellIndex, plain.m_vecExcelCells[r][c]->m_iShowCellIndex);
    }
    ASSERT_EQ(built.m_vecShowCells.size(), plain.m_vecShowCells.size());
    for (size_t k = 0; k < plain.m_vecShowCells.size(); ++k)
        EXPECT_EQ(built.m_vecShowCells[k]->m_pText, plain.m_vecShowCells[k]->m_pText);
    plain.ReleaseContents();
    built.ReleaseContents();
}

TEST(TableFromTextScan, GivesThePlainScansTableOnPagesOfManyShapes) {
    std::mt19937 random(20261228);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    for (int round = 0; round < 4; ++round) {
        // A ruled table of rows and columns, a little jitter in every cell.
        Lines grid;
        // The grid grows from 40 x 3 to 100 x 15 boxes. With a 60 pt pitch, a 55 pt box shifted
        // right by 3 ends at 58 while its neighbour may start at 57, so columns sometimes touch,
        // and rows can overlap likewise.
        const int rows = 40 + 20 * round, columns = 3 + 4 * round;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                grid.Add(20.0f + 60.0f * float(c) + uniform(-3, 3), 30.0f + 14.0f * float(r) + uniform(-2, 2),
                         uniform(10, 55), uniform(8, 13));
        ExpectSameTables(grid, "grid");

        // Labels at random places, some tall and thin like rotated text.
        Lines labels;
        for (int k = 0; k < 400 + 300 * round; ++k) {
            const bool tall = k % 3 == 0;
            labels.Add(uniform(0, 1200), uniform(0, 1500), tall ? uniform(5, 12) : uniform(15, 90),
                       tall ? uniform(30, 120) : uniform(6, 12));
        }
        ExpectSameTables(labels, "labels");

        // Text lines with titles across columns and lines side by side.
        Lines text;
        float y = 40;
        for (int k = 0; k < 300 + 100 * round; ++k) {
            // The first line and every 17th after it is a title 500 wide, which spans both of the
            // text columns drawn below.
            if (k % 17 == 0) {
                text.Add(40, y, 500, 12);
            } else {
                text.Add(40, y, uniform(100, 230), 11);
                if (k % 2) text.Add(300 + uniform(-20, 20), y + uniform(-4, 4), uniform(50, 240), 11);
            }
            y += uniform(6, 15);
        }
        ExpectSameTables(text, "text");

        // Few distinct positions: ties of every edge, empty and negative boxes.
        Lines ties;
        for (int k = 0; k < 300; ++k)
            ties.Add(float(10 * (random() % 8)), float(10 * (random() % 12)), float(int(random() % 4) * 10 - 5),
                     float(int(random() % 3) * 5));
        ExpectSameTables(ties, "ties");
    }
}

// Edges at either infinity (a broken page's boxes): sums and differences of
// them are not numbers, which pass no test of either way.
TEST(TableFromTextScan, EdgesAtInfinityGiveThePlainScansTable) {
    const float inf = std::numeric_limits<float>::infinity();
    Lines odd;
    const float places[] = {0, 10, 25, inf, -inf};
    for (float x : places)
        for (float y : places)
            for (float w : {10.0f, 0.0f})
                for (float h : {10.0f, 5.0f}) odd.Add(x, y, w, h);
    // Forty ordinary boxes in seven overlapping columns stand beside the hundred odd ones, so
    // normal rows and columns form in the same table.
    for (int k = 0; k < 40; ++k) odd.Add(float(k % 7) * 12, float(k / 7) * 11, 20, 10);
    ExpectSameTables(odd, "odd");
}

// A job cancelled while its page's table is being built stops there: the
// table gets no grid and no cells, which is whole for what reads it.
TEST(TableFromTextScan, ACancelledBuildLeavesTheTableWithoutCells) {
    Lines text;
    for (int k = 0; k < 2000; ++k) text.Add(float(40 + (k % 4) * 120), float(20 + 12 * (k / 4)), 100, 10);
    // The flag is raised before the build begins, so the outcome doesn't depend on timing. It is
    // declared ahead of the scope and therefore outlives it.
    std::atomic<bool> cancel{true};
    nsCommon::CWorkCancelScope scope(&cancel);
    std::vector<CSortCell> records = text.Records();
    CTable table;
    SheetGenerator::letsGetTableFormTextSort(records, table);
    EXPECT_TRUE(table.m_vecExcelCells.empty());
    EXPECT_TRUE(table.m_vecShowCells.empty());
    table.ReleaseContents();
}

}  // namespace
