// The OCR-pages writer alone on generated jobs, as the job runner drives it
// (each page spilled to fragment files): pages per second and peak memory
// for N pages of 40 lines of 10 words, or of one 20 x 10 table with merged
// cells, in both layouts.
// Usage: dv_bench_pagesold PAGES OUTPUT_FOLDER [text|table]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Common/StringHelper.h"
#include "pagesold/PagesWriter.h"

using namespace nsPDFData;

namespace {

constexpr int kLinesPerPage = 40;
constexpr int kWordsPerLine = 10;
constexpr float kLineStep = 16.0f;
constexpr float kWordStep = 45.0f;
constexpr float kMargin = 72.0f;
constexpr float kSize = 11.0f;
// The table page: a 20 x 10 grid whose every fourth row merges its first
// two columns.
constexpr int kTableRows = 20;
// Ten columns of 46 starting at half a margin, 36, end at 496, and twenty rows of 30 starting at
// 72 end at 672, so the grid fits the page. With merges in rows 4, 8, 12, 16 and 20 it has 195
// cells, not 200.
constexpr int kTableColumns = 10;
constexpr int kMergeEvery = 4;
constexpr float kRowStep = 30.0f;
constexpr float kColumnStep = 46.0f;

// Gives each character half the font size and ignores the unnamed parameters, so measuring costs
// no font lookup. "word42" at size 11 comes out 33 wide and 13.2 high, just inside the 35 that
// MakePage gives a word's box.
bool FixedWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width, float& height) {
    width = float(text.size()) * size / 2.0f;
    height = size * 1.2f;
    return true;
}

// Nests words in lines, the lines in one block and the block in one flow. The text shifts with the
// page number: page 1 opens with word1 to word10, page 2 with word2 to word11, and the modulo
// limits the vocabulary to 97 words. The first word of a line is bold, so the style changes once
// within each line.
std::unique_ptr<CTextPage> MakePage(int number) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, 612, 792);
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = CLayout(kMargin, kMargin, 468, kLinesPerPage * kLineStep);
    for (int row = 0; row < kLinesPerPage; ++row) {
        auto* line = new CTextLine(CTextBase::emLine);
        const float y = kMargin + float(row) * kLineStep;
        line->m_layout = CLayout(kMargin, y, 450, kSize * 1.2f);
        for (int column = 0; column < kWordsPerLine; ++column) {
            auto* word = new CTextWord;
            word->m_strText = L"word" + std::to_wstring((number + row + column) % 97);
            word->m_layout = CLayout(kMargin + float(column) * kWordStep, y, 35, kSize * 1.2f);
            word->m_font.m_strName = L"Times New Roman";
            word->m_font.m_fSize = kSize;
            word->m_font.m_bBold = column == 0;
            line->m_lstTextWords.push_back(word);
        }
        block->m_lstTextLines.push_back(line);
    }
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);
    return page;
}

// Block, line and word share one box. MakeTablePage insets it by 2, so it ends 42 into a column of
// 46 and stays clear of the next cell.
CTextLine* CellText(const std::wstring& text, float x, float y) {
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = CLayout(x, y, 40, kSize * 1.2f);
    auto* line = new CTextLine(CTextBase::emLine);
    line->m_layout = block->m_layout;
    auto* word = new CTextWord;
    word->m_strText = text;
    word->m_layout = block->m_layout;
    word->m_font.m_strName = L"Arial";
    word->m_font.m_fSize = kSize;
    line->m_lstTextWords.push_back(word);
    block->m_lstTextLines.push_back(line);
    return block;
}

std::unique_ptr<CTextPage> MakeTablePage(int number) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, 612, 792);
    auto* table = new CLogicTable;
    // The loops run to the count inclusive because the vectors hold edges: 21 for 20 rows and 11
    // for 10 columns.
    for (int r = 0; r <= kTableRows; ++r) table->m_vecRowPos.push_back(kMargin + float(r) * kRowStep);
    for (int c = 0; c <= kTableColumns; ++c) table->m_vecColPos.push_back(kMargin / 2 + float(c) * kColumnStep);
    table->m_layout = CLayout(kMargin / 2, kMargin, kTableColumns * kColumnStep, kTableRows * kRowStep);
    for (int r = 1; r <= kTableRows; ++r) {
        for (int c = 1; c <= kTableColumns; ++c) {
            const bool merged = r % kMergeEvery == 0 && c == 1;
            if (r % kMergeEvery == 0 && c == 2) continue;  // covered by the merged cell
            auto* cell = new CLogicUnitCell;
            // Cells are numbered from 1 and the end cell is inclusive: in row 4 the first cell
            // runs from (4, 1) to (4, 2).
            cell->m_startUnitCell = CBaseUnitCellNum(r, c);
            cell->m_endUnitCell = CBaseUnitCellNum(r, merged ? 2 : c);
            cell->m_attributes.m_fLeftWidth = cell->m_attributes.m_fRightWidth = 0.5f;
            cell->m_attributes.m_fTopWidth = cell->m_attributes.m_fBottomWidth = 0.5f;
            // Cell r, c starts at edge r - 1, c - 1, as the edge vectors count from 0. Cell (4, 1)
            // therefore puts its text at x 38, y 164.
            cell->m_pText = CellText(L"v" + std::to_wstring((number * r + c) % 997),
                                     table->m_vecColPos[size_t(c - 1)] + 2, table->m_vecRowPos[size_t(r - 1)] + 2);
            table->m_vecLogicCells.push_back(cell);
        }
    }
    auto* flow = new CTextLine(CTextBase::emFlow);
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = table->m_layout;
    // The table goes into the block's list of lines, in the place where a text page has its
    // CTextLine objects.
    block->m_lstTextLines.push_back(table);
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    // The argc == 4 test has to come before argv[3] is read, since with fewer arguments that entry
    // is null and cannot become a std::string.
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "text" && std::string(argv[3]) != "table")) {
        std::fprintf(stderr, "usage: %s PAGES OUTPUT_FOLDER [text|table]\n", argv[0]);
        return 2;
    }
    const int pages = std::atoi(argv[1]);
    const std::string folder = argv[2];
    const bool tables = argc == 4 && std::string(argv[3]) == "table";
    // Each layout gets a fresh writer and setup, and both write to the same bench.pages path.
    for (bool textBoxes : {true, false}) {
        nsPagesWriterOld::CPagesWriter writer;
        nsPagesWriterOld::PagesOldJobSetup setup;
        setup.pageCount = pages;
        setup.outputPath = FromUtf8(folder + "/bench.pages");
        setup.tempFolder = FromUtf8(folder);
        setup.widthFunc = FixedWidth;
        setup.useTextBoxes = textBoxes;
        setup.spillPages = true;
        // The timed span runs from here until after Close, so it also covers building the pages in
        // memory.
        const auto start = std::chrono::steady_clock::now();
        if (!writer.InitPagesConvert(setup)) return 1;
        // Pages count from 1. The page made in the condition is a temporary that lives until
        // WritePage returns, so the loop holds one page at a time and its own share of the peak
        // does not grow with PAGES.
        for (int number = 1; number <= pages; ++number)
            if (!writer.WritePage(*(tables ? MakeTablePage(number) : MakePage(number)), number)) {
                std::fprintf(stderr, "%s\n", writer.error().c_str());
                return 1;
            }
        if (!writer.WritePagesFile(L"")) {
            std::fprintf(stderr, "%s\n", writer.error().c_str());
            return 1;
        }
        writer.Close();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // ru_maxrss is a high-water mark for the whole process, in KiB on Linux. The flowing
        // figure can thus never be below the textbox one printed before it.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("writer alone  %-5s %-8s %4d pages  %6.2f s  %7.1f pages/s  peak %6.1f MB (so far in this process)\n",
                    tables ? "table" : "text", textBoxes ? "textbox" : "flowing", pages, seconds, seconds > 0 ? pages / seconds : 0.0,
                    double(usage.ru_maxrss) / 1024.0);
    }
    return 0;
}
