// Every layout road over many generated pages (fixed seeds): overlapping,
// duplicated, tiny, huge and unmeasurable text, tables among the lines. The
// shape stays sound, nothing becomes NaN and no text is lost.
#include <gtest/gtest.h>

#include <random>

#include "analysis/layout/LayoutFilters.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

// Builds the page from one generator, so within one build the same seed and flag give the same
// page and a failing seed can be run again. Each draw moves the generator on, so adding, removing
// or reordering a draw changes all that follows it for every seed.
CTextPage* RandomPage(unsigned seed, bool withTables)
{
    std::mt19937 rng(seed);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    // Gives 0 to n - 1. The calls that index texts and fonts pass 10 and 4, the lengths of those
    // arrays, and must change with them.
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    CTextPage* page = NewPage();
    const wchar_t* texts[] = {L"a", L"word", L"1.", L"(ii)", L"-", L"\u4E2D\u6587", L"T", L"......", L"Total:", L"12%"};
    const wchar_t* fonts[] = {L"Times New Roman", L"Zero", L"Symbol", L"Wingdings"};
    int seq = 0;
    int lines = 5 + pick(40);
    float y = uni(0, 60);
    for (int i = 0; i < lines; ++i) {
        float size = pick(10) == 0 ? uni(18, 48) : uni(4, 14);
        float x = pick(3) == 0 ? uni(300, 500) : uni(20, 120);
        int words = 1 + pick(6);
        std::vector<CTextWord*> ws;
        // Four draws out of six take the first font, and the other two pick among all four, so
        // about three words in four use Times New Roman. The font is chosen once per line.
        const wchar_t* font = fonts[pick(6) < 4 ? 0 : pick(4)];
        for (int k = 0; k < words; ++k) {
            const wchar_t* t = texts[pick(10)];
            // One word in eight is given width 0, the unmeasurable case.
            float w = pick(8) == 0 ? 0 : -1;
            CTextWord* word = Word(t, x, y, size, seq, w, -1, font);
            seq += pick(5) == 0 ? 7 : 1;
            // The gap runs from -2 to three times the font size, so neighbours may overlap or
            // stand as far apart as columns.
            x += word->m_layout.siz.sx + uni(-2, size * 3);
            ws.push_back(word);
        }
        CTextLine* line = Line(ws);
        page->m_lstTextFlows.push_back(FlowOf(line));
        if (pick(6) == 0) {  // drawn twice
            std::vector<CTextWord*> copy;
            for (CTextWord* w : ws) {
                // A copy is needed because position and sequence number change below while the
                // original word stays in its own line. The shift of 0.4 puts the second print
                // almost exactly over the first.
                CTextWord* c = new CTextWord(*w);
                c->m_layout.pos.x += 0.4f;
                c->m_iSeqNum = seq++;
                copy.push_back(c);
            }
            page->m_lstTextFlows.push_back(FlowOf(Line(copy)));
        }
        // One step in four is drawn from -8 to 40, so a line may move back up over the one before
        // or leave a wide gap. The others advance by 1.0 to 1.4 font sizes, as in normal text.
        y += pick(4) == 0 ? uni(-8, 40) : size * uni(1.0f, 1.4f);
    }
    if (withTables)
        for (int t = pick(3); t > 0; --t) {
            // Gives 0 to 2 grids, each with a single cell: two row borders and two column borders
            // enclose one row and one column, and the cell starts and ends at unit (1, 1).
            CGrid* g = new CGrid;
            g->m_layout = Box(uni(20, 300), uni(0, 700), uni(50, 250), uni(20, 80));
            g->m_pLogicTable = new CLogicTable;
            g->m_pLogicTable->m_layout = g->m_layout;
            g->m_pLogicTable->m_vecRowPos = {g->m_layout.pos.y, g->m_layout.pos.y + g->m_layout.siz.sy};
            g->m_pLogicTable->m_vecColPos = {g->m_layout.pos.x, g->m_layout.pos.x + g->m_layout.siz.sx};
            CLogicUnitCell* cell = new CLogicUnitCell;
            cell->m_startUnitCell = CBaseUnitCellNum(1, 1);
            cell->m_endUnitCell = CBaseUnitCellNum(1, 1);
            CTextLine* block = new CTextLine(CTextBase::emBlock);
            block->m_lstTextLines.push_back(
                TextLine({L"cell", L"text"}, g->m_layout.pos.x + 2, g->m_layout.pos.y + 2, 9, seq));
            CombineSubRect(block);
            cell->m_pText = block;
            g->m_pLogicTable->m_vecLogicCells.push_back(cell);
            page->m_vecTableGrids.push_back(g);
            page->m_vecOwnedGrids.push_back(g);
        }
    return page;
}

// Roads 0 to 4 are the filter sequences for Word, PowerPoint, Excel, EPUB and Pages output, and 5
// and 6 are the OCR ones. Where ParagraphFilter is used it comes second, after the filter that
// works on the raw words.
void Road(CTextPage* page, int road)
{
    switch (road) {
    case 0:
        WordFilter(page);
        ParagraphFilter(page, false, true, false, false);
        break;
    case 1:
        PptFilter(page, true);
        ParagraphFilter(page, false, false, true, false);
        break;
    case 2:
        PptFilter(page, false);
        break;
    case 3:
        EPubTextFilter(page);
        linesToSectionForEPub(page);
        break;
    case 4:
        WordFilter(page);
        ParagraphFilter(page, false, false, false, true);
        break;
    case 5:
        WordFilterOCR(page);
        break;
    case 6:
        PptFilterOCR(page, true);
        ParagraphFilter(page, false, false, true, false);
        break;
    }
}

}  // namespace

TEST(layout_random_pages, EveryRoadKeepsShapeAndText)
{
    for (unsigned seed = 1; seed <= 120; ++seed)
        for (int road = 0; road < 7; ++road) {
            // The filters change the page in place, so each road gets a freshly built one; the
            // same seed makes the roads comparable. Road 3, the EPUB one, runs without tables.
            CTextPage* page = RandomPage(seed, road != 3);
            // Taken before the filters run, since the words are compared with what is left on the
            // page afterwards.
            std::vector<std::wstring> before = CollectWordTexts(page);
            Road(page, road);
            // The OCR roads keep empty blocks by design; the others must not.
            if (road < 5) {
                std::vector<std::string> problems = CheckLayoutInvariants(page);
                // The message is evaluated just when the check fails, so front() is not called on
                // an empty list.
                EXPECT_TRUE(problems.empty()) << "seed " << seed << " road " << road << ": " << problems.front();
            }
            std::vector<std::wstring> lost = FindLostWords(before, page);
            EXPECT_TRUE(lost.empty()) << "seed " << seed << " road " << road << ": " << lost.size() << " lost";
            EXPECT_TRUE(PageFinite(page)) << "seed " << seed << " road " << road;
            // The loops build 840 pages, so each one is released before the next.
            delete page;
        }
}
