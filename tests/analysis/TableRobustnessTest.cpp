// Random pages of rules, boxes, fills and words through every stage
// sequence: nothing may crash, leak or touch freed memory (run under the
// sanitizer build), and every word ends in exactly one place.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "TableTestPage.h"
#include "analysis/stages/AnalysisStages.h"
#include "extraction/profile/OutputProfile.h"

using namespace nsPDFData;
using namespace nsAnalysisStages;
using namespace tabletest;

namespace {

void CountWords(const CTextBase* node, std::multiset<const CTextBase*>& seen)
{
    if (!node) return;
    if (node->m_type == CTextBase::emWord) {
        seen.insert(node);
        return;
    }
    if (node->m_type == CTextBase::emTable) {
        for (const CLogicUnitCell* c : static_cast<const CLogicTable*>(node)->m_vecLogicCells)
            CountWords(c->m_pText, seen);
        return;
    }
    const CTextLine* l = dynamic_cast<const CTextLine*>(node);
    if (!l) return;
    for (const CTextBase* w : l->m_lstTextWords) CountWords(w, seen);
    for (const CTextBase* c : l->m_lstTextLines) CountWords(c, seen);
}

void RandomPage(PageBuilder& b, std::mt19937& rng)
{
    std::uniform_real_distribution<float> pos(0, 560), len(5, 300), jitter(-4, 4);
    std::uniform_int_distribution<int> kind(0, 9), count(0, 6);
    // A few grids with gaps and dashes, some loose rules, fills and words.
    for (int g = count(rng) / 2; g > 0; --g) {
        float x = pos(rng), y = pos(rng);
        int cols = 1 + count(rng), rows = 1 + count(rng);
        float cw = 20 + len(rng) / 4, rh = 10 + len(rng) / 10;
        for (int r = 0; r <= rows; ++r)
            if (kind(rng) < 9) b.Rule(x + jitter(rng) * (kind(rng) < 2), y + r * rh, x + cols * cw, y + r * rh, 1,
                                      kind(rng) < 2 ? 2 : 0);
        for (int c = 0; c <= cols; ++c)
            if (kind(rng) < 9) b.Rule(x + c * cw, y + jitter(rng) * (kind(rng) < 2), x + c * cw, y + rows * rh);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (kind(rng) < 7) b.Text(L"w" + std::to_wstring(r * 10 + c), x + c * cw + 2, y + r * rh + 1, 8);
                if (kind(rng) < 1) b.Fill(x + c * cw, y + r * rh, cw, rh, CColor(kind(rng) * 25, 100, 100, 255));
            }
    }
    for (int i = count(rng); i > 0; --i) {
        float x = pos(rng), y = pos(rng);
        if (kind(rng) < 5)
            b.Rule(x, y, x + len(rng), y + jitter(rng) / 2);
        else
            b.Rule(x, y, x + jitter(rng) / 2, y + len(rng));
    }
    for (int i = count(rng); i > 0; --i) b.Text(L"free" + std::to_wstring(i), pos(rng), pos(rng), 10);
}

}  // namespace

TEST(TableRobustness, RandomPagesThroughEveryType)
{
    std::mt19937 rng(20261226);
    int withTables = 0;
    for (int round = 0; round < 300; ++round) {
        const int type = 1 + round % 13;
        PageBuilder b;
        RandomPage(b, rng);
        std::set<const CTextBase*> before;
        for (CTextBase* f : b.page->m_lstTextFlows) {
            std::multiset<const CTextBase*> w;
            CountWords(f, w);
            before.insert(w.begin(), w.end());
        }
        size_t charsBefore = 0;
        for (const CTextBase* w : before) charsBefore += static_cast<const CTextWord*>(w)->m_strText.size();
        SAnalysisSettings s;
        s.plan = dvprofile::AnalysisPlanOf(type);
        s.tableToImage = round % 2 == 0;
        s.tableMinimumDivide = round % 7 == 3;
        s.tableByDataStruct = round % 5 == 1;
        s.attrLines = &b.lines;
        s.attrRectangles = &b.rectangles;
        RunAnalysisStages(b.page, s);
        if (!b.page->m_vecOwnedGrids.empty()) ++withTables;

        // No word is in two places; words survive unless duplicated text
        // was dropped.
        std::multiset<const CTextBase*> after;
        for (CTextBase* f : b.page->m_lstTextFlows) CountWords(f, after);
        for (CTextBox* box : b.page->m_vecTextBoxes) CountWords(box->m_pText, after);
        for (CGrid* g : b.page->m_vecTableGrids) CountWords(g->m_pLogicTable, after);
        for (const CTextBase* w : after) EXPECT_EQ(after.count(w), 1u) << "round " << round;
        // Split words keep their characters; only dropped copies lose any.
        size_t charsAfter = 0;
        for (const CTextBase* w : after) charsAfter += static_cast<const CTextWord*>(w)->m_strText.size();
        EXPECT_LE(charsAfter, charsBefore) << "round " << round;
        for (CGrid* g : b.page->m_vecOwnedGrids) {
            if (!g->m_pLogicTable) continue;
            // An area that still holds its table is still listed on the page.
            EXPECT_NE(std::find(b.page->m_vecTableGrids.begin(), b.page->m_vecTableGrids.end(), g),
                      b.page->m_vecTableGrids.end());
        }
    }
    // The pages must exercise the recognizer, not just pass through it.
    EXPECT_GT(withTables, 40) << withTables;
}
