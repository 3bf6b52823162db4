// Generated pages for the layout tests that run a step over many shapes
// at once: crowded blocks of colliding lines, long blocks of paragraphs,
// and bands of columns.
#pragma once

#include <cmath>
#include <random>

#include "LayoutTestPage.h"
#include "analysis/LayoutHelpers.h"

namespace layouttest {

struct Rng {
    std::mt19937 gen;
    explicit Rng(unsigned seed) : gen(seed) {}
    float Uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(gen); }
    int Pick(int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); }
};

inline CLogicTable* TableNode(float x, float y, float w, float h)
{
    CLogicTable* t = new CLogicTable;
    t->m_layout = Box(x, y, w, h);
    return t;
}

// A flow of blocks crowded with lines as a plan's labels leave them: many
// tops within a point or two of each other, heights of which some are more
// than 2.5 times others, tables among them, words out of order, boxes that
// are not the union of their words, and now and then a left edge that is
// not a number.
inline CTextPage* CrowdedBlocksPage(unsigned seed)
{
    Rng r(seed);
    CTextPage* page = NewPage(1684, 2384);
    const float heights[] = {5, 5.5f, 6, 7, 15, 18, 40};
    int seq = 0;
    for (int f = 1 + r.Pick(2); f > 0; --f) {
        CTextLine* flow = new CTextLine(CTextBase::emFlow);
        for (int b = 1 + r.Pick(3); b > 0; --b) {
            CTextLine* block = new CTextLine(CTextBase::emBlock);
            const int lines = 20 + r.Pick(200);
            const float spread = r.Pick(2) ? 200.0f : 2000.0f;
            for (int i = 0; i < lines; ++i) {
                float y = r.Uni(0, spread);
                if (r.Pick(40) == 0) {
                    block->m_lstTextLines.push_back(TableNode(r.Uni(0, 1500), y, r.Uni(20, 200), r.Uni(4, 60)));
                    continue;
                }
                float h = heights[r.Pick(7)];
                std::vector<CTextWord*> ws;
                for (int k = 1 + r.Pick(3); k > 0; --k) {
                    float x = r.Uni(0, 1600);
                    if (r.Pick(300) == 0)
                        x = std::nanf("");
                    ws.push_back(Word(L"1.25", x, y + r.Uni(-0.5f, 0.5f), h, seq++, r.Uni(3, 30), h));
                }
                CTextLine* line = Line(ws);
                if (r.Pick(5) == 0)  // a box taller than its words, as a builder may leave one
                    line->m_layout.siz.sy += r.Uni(0.1f, 3);
                block->m_lstTextLines.push_back(line);
            }
            CombineSubRect(block);
            flow->m_lstTextLines.push_back(block);
        }
        CombineSubRect(flow);
        page->m_lstTextFlows.push_back(flow);
    }
    return page;
}

// A block of text lines as paragraphs leave them: mostly even lines of one
// left edge, with paragraph gaps, indents, uneven spacing, lines of another
// size, list marks, symbol fonts, bullets, Chinese text and tables among
// them, and lines short and long, so that the fit test ends many
// paragraphs early.
inline CTextLine* ParagraphBlock(unsigned seed)
{
    Rng r(seed);
    const wchar_t* words[] = {L"north", L"wall", L"a", L"door", L"staircase", L"of", L"\u4E2D\u6587",
                              L"12%", L"$5", L"x\u2022y", L"level"};
    const wchar_t* starts[] = {L"-", L"&", L".", L"\u2022", L"1.", L"(ii)"};
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    int seq = 0;
    float y = 40;
    const int lines = 30 + r.Pick(400);
    for (int i = 0; i < lines; ++i) {
        if (r.Pick(60) == 0) {
            block->m_lstTextLines.push_back(TableNode(72, y, 300, 40));
            y += 44;
            continue;
        }
        float size = r.Pick(12) == 0 ? 14.0f : 10.0f;
        float x = r.Pick(10) == 0 ? 90.0f : (r.Pick(30) == 0 ? r.Uni(60, 200) : 72.0f);
        std::vector<std::wstring> ws;
        if (r.Pick(15) == 0)
            ws.push_back(starts[r.Pick(6)]);
        for (int k = 2 + r.Pick(10); k > 0; --k)
            ws.push_back(words[r.Pick(11)]);
        const wchar_t* font = r.Pick(25) == 0 ? (r.Pick(2) ? L"Symbol" : L"Wingdings") : L"Times New Roman";
        block->m_lstTextLines.push_back(TextLine(ws, x, y, size, seq, font));
        int gap = r.Pick(10);
        y += size * (gap == 0 ? 2.6f : (gap == 1 ? r.Uni(1.0f, 1.9f) : 1.2f));
    }
    CombineSubRect(block);
    return block;
}

// Bands of `columns` single-line flows each, as the content builder leaves
// a page of columns: drawn column by column when columnWise, so that the
// bands join into one flow of columns, else band by band.
inline CTextPage* ColumnsPage(int bands, int columns, bool columnWise)
{
    CTextPage* page = NewPage(612 * 2, 792 * 4);
    for (int b = 0; b < bands; ++b)
        for (int c = 0; c < columns; ++c) {
            int seq = columnWise ? (c * bands + b) * 10 : (b * columns + c) * 10;
            CTextLine* line = TextLine({L"cell", L"text"}, 20.0f + c * 80.0f, 20.0f + b * 12.0f, 9, seq);
            page->m_lstTextFlows.push_back(FlowOf(line));
        }
    return page;
}

}  // namespace layouttest
