// The OCR-pages writer alone on generated jobs: pages per second and peak
// memory for N pages of 40 lines of 10 words, in both layouts.
// Usage: dv_bench_pagesold PAGES OUTPUT_FOLDER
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

bool FixedWidth(const std::wstring& text, const std::wstring&, float size, bool, bool, float& width, float& height) {
    width = float(text.size()) * size / 2.0f;
    height = size * 1.2f;
    return true;
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PAGES OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const int pages = std::atoi(argv[1]);
    const std::string folder = argv[2];
    for (bool textBoxes : {true, false}) {
        nsPagesWriterOld::CPagesWriter writer;
        nsPagesWriterOld::PagesOldJobSetup setup;
        setup.pageCount = pages;
        setup.outputPath = FromUtf8(folder + "/bench.pages");
        setup.tempFolder = FromUtf8(folder);
        setup.widthFunc = FixedWidth;
        setup.useTextBoxes = textBoxes;
        const auto start = std::chrono::steady_clock::now();
        if (!writer.InitPagesConvert(setup)) return 1;
        for (int number = 1; number <= pages; ++number)
            if (!writer.WritePage(*MakePage(number), number)) return 1;
        if (!writer.WritePagesFile(L"")) {
            std::fprintf(stderr, "%s\n", writer.error().c_str());
            return 1;
        }
        writer.Close();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("writer alone  %-8s %4d pages  %6.2f s  %7.1f pages/s  peak %6.1f MB (so far in this process)\n",
                    textBoxes ? "textbox" : "flowing", pages, seconds, seconds > 0 ? pages / seconds : 0.0,
                    double(usage.ru_maxrss) / 1024.0);
    }
    return 0;
}
