// The layout steps that find their candidates faster than a scan of
// everything give exactly the results of the plain computations they
// replaced (LayoutPlainSteps.h), over generated pages: every box bit for
// bit, every word in its place, every field.
#include <gtest/gtest.h>

#include <random>

#include "LayoutPlainSteps.h"
#include "LayoutTestPage.h"

using namespace layouttest;

namespace {

struct Rng {
    std::mt19937 gen;
    explicit Rng(unsigned seed) : gen(seed) {}
    float Uni(float a, float b) { return std::uniform_real_distribution<float>(a, b)(gen); }
    int Pick(int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); }
};

CLogicTable* TableNode(float x, float y, float w, float h)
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
CTextPage* CrowdedBlocksPage(unsigned seed)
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

TEST(LayoutSameResults, CollidingLinesOfCrowdedBlocksAsTheWholeBlockReunitedAfterEveryLoss)
{
    size_t moved = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        CTextPage* plain = CrowdedBlocksPage(seed);
        CTextPage* mended = CrowdedBlocksPage(seed);
        ASSERT_EQ(plainsteps::DumpPage(plain), plainsteps::DumpPage(mended));
        plainsteps::SubColumnByYPos(plain);
        SubColumnByYPos(mended);
        ASSERT_EQ(plainsteps::DumpPage(plain), plainsteps::DumpPage(mended)) << "seed " << seed;
        moved += mended->m_vecTextBoxes.size();
        delete plain;
        delete mended;
    }
    EXPECT_GT(moved, 500u);  // the pages do lose many lines to text boxes
}

// A block of text lines as paragraphs leave them: mostly even lines of one
// left edge, with paragraph gaps, indents, uneven spacing, lines of another
// size, list marks, symbol fonts, bullets, Chinese text and tables among
// them, and lines short and long, so that the fit test ends many
// paragraphs early.
CTextLine* ParagraphBlock(unsigned seed)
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

std::string DumpFonts(const CompressedFontList& list)
{
    std::string out;
    for (const auto& e : list) {
        out += std::to_string(e.first.size()) + ' ';
        plainsteps::Bits(out, e.second);
    }
    return out;
}

TEST(LayoutSameResults, ParagraphsOfLongBlocksAsTheScanThatWalksOnFromEveryParagraph)
{
    size_t sections = 0;
    for (unsigned seed = 1; seed <= 80; ++seed) {
        CTextLine* plain = ParagraphBlock(seed);
        CTextLine* mended = ParagraphBlock(seed);
        CompressedFontList plainFonts, mendedFonts;
        const float right = 540, bottom = seed % 4 == 0 ? -1.0f : 6000.0f;
        plainsteps::linesToSection(plain, right, bottom, plainFonts, &FakeWidth);
        linesToSection(mended, right, bottom, mendedFonts, &FakeWidth);
        std::string a, b;
        plainsteps::DumpNode(a, plain, 0);
        plainsteps::DumpNode(b, mended, 0);
        ASSERT_EQ(a, b) << "seed " << seed;
        EXPECT_EQ(DumpFonts(plainFonts), DumpFonts(mendedFonts));
        sections += mended->m_lstTextLines.size();
        delete plain;
        delete mended;
    }
    EXPECT_GT(sections, 2000u);
}

}  // namespace
