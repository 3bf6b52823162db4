#pragma once
// A job's cancel as a writer sees it, driven through the writer's job
// adapter as the runner drives it: the cancel is bound to the thread the
// writer runs on (the job thread), and a writer that sees it in a page or
// in the final write stops there with false; the runner then abandons the
// writer, and nothing of the job may be left, neither the output nor the
// package folder in the temporary folder.
//
// A cancel can come before a step or in the middle of one: the rig's width
// callback raises the flag at a chosen measurement, so that a writer that
// measures its words is stopped inside a busy page, and counts how many
// measurements the writer still made after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "jobs/ConvertSeams.h"
#include "jobs/ConvertTypes.h"
#include "platform/Resources.h"

namespace dvtest {

namespace cancelrig {

// The flag the writer's thread asks, and the measurement that raises it (0:
// none does).
inline std::atomic<bool> g_cancel{false};
inline long g_raiseAt = 0;
inline long g_measured = 0;

// Fixed-pitch metrics; every call counted, the g_raiseAt-th raises the flag.
inline bool Width(const std::wstring& text, const std::wstring&, float size, bool, bool, float& w, float& h) {
    ++g_measured;
    if (g_raiseAt > 0 && g_measured >= g_raiseAt) g_cancel = true;
    w = 0.5f * size * float(text.size() ? text.size() : 1);
    h = 1.2f * size;
    return true;
}

inline nsPDFData::CTextWord* Word(const std::wstring& text, float x, float y, float size = 10) {
    auto* word = new nsPDFData::CTextWord;
    word->m_strText = text;
    word->m_layout = nsPDFData::CLayout(x, y, 0.5f * size * float(text.size()), size);
    word->m_sizeText = word->m_layout.siz;
    word->m_font.m_strName = L"Arial";
    word->m_font.m_fSize = size;
    word->m_color = nsPDFData::CColor(0, 0, 0, 1);
    return word;
}

inline nsPDFData::CTextLine* Line(const std::wstring& text, float x, float y, int words) {
    auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
    float at = x;
    for (int k = 0; k < words; ++k) {
        auto* word = Word(text + std::to_wstring(k), at, y);
        at += word->m_layout.siz.sx + 4;
        line->m_lstTextWords.push_back(word);
    }
    line->m_layout = nsPDFData::CLayout(x, y, at - x, 12);
    return line;
}

}  // namespace cancelrig

// A page a writer spends many steps on: `blocks` blocks of ten lines of
// five words, and a filled, bordered table of rows x columns cells of one
// word each. The page owns all of it.
inline nsPDFData::CTextPage* BusyPage(int blocks, int rows, int columns) {
    using namespace nsPDFData;
    constexpr float kLine = 14, kCellWidth = 40, kCellHeight = 14, kLeft = 36;
    constexpr int kLinesPerBlock = 10, kWordsPerLine = 5;
    auto* page = new CTextPage;
    auto* flow = new CTextLine(CTextBase::emFlow);
    float y = 36;
    for (int b = 0; b < blocks; ++b) {
        auto* block = new CTextLine(CTextBase::emBlock);
        const float top = y;
        for (int l = 0; l < kLinesPerBlock; ++l, y += kLine)
            block->m_lstTextLines.push_back(cancelrig::Line(L"w", kLeft, y, kWordsPerLine));
        block->m_layout = CLayout(kLeft, top, 300, y - top);
        flow->m_lstTextLines.push_back(block);
        y += kLine;
    }
    auto* table = new CLogicTable;
    for (int r = 0; r <= rows; ++r) table->m_vecRowPos.push_back(y + kCellHeight * float(r));
    for (int c = 0; c <= columns; ++c) table->m_vecColPos.push_back(kLeft + kCellWidth * float(c));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            auto* cell = new CLogicUnitCell;
            cell->m_startUnitCell = cell->m_endUnitCell = CBaseUnitCellNum(r, c);
            CUnitCellAttributes& a = cell->m_attributes;
            a.m_leftColor = a.m_rightColor = a.m_topColor = a.m_bottomColor = CColor(0, 0, 0, 255);
            a.m_fLeftWidth = a.m_fRightWidth = a.m_fTopWidth = a.m_fBottomWidth = 0.5f;
            a.m_fillColor = CColor(double((r * 7) % 200), double((c * 13) % 200), 90, 255);
            const float x = table->m_vecColPos[size_t(c - 1)] + 2, top = table->m_vecRowPos[size_t(r - 1)] + 1;
            auto* content = new CTextLine(CTextBase::emBlock);
            content->m_lstTextLines.push_back(cancelrig::Line(L"c", x, top, 1));
            content->m_layout = CLayout(x, top, kCellWidth - 4, kCellHeight - 2);
            cell->m_pText = content;
            table->m_vecLogicCells.push_back(cell);
        }
    table->m_layout = CLayout(kLeft, y, kCellWidth * float(columns), kCellHeight * float(rows));
    auto* holder = new CTextLine(CTextBase::emBlock);
    holder->m_lstTextLines.push_back(table);
    holder->m_layout = table->m_layout;
    flow->m_lstTextLines.push_back(holder);
    y += kCellHeight * float(rows);
    flow->m_layout = CLayout(kLeft, 36, kCellWidth * float(columns), y - 36);
    page->m_lstTextFlows.push_back(flow);
    page->m_layout = CLayout(0, 0, std::max(612.0f, kLeft * 2 + kCellWidth * float(columns)), y + 36);
    return page;
}

// Whether anything of a job is left in the folder: its files, the package
// folders of the temporary folder, the spilled text beside them.
inline std::vector<std::string> LeftIn(const std::filesystem::path& folder) {
    std::vector<std::string> left;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        left.push_back(std::filesystem::relative(it->path(), folder).string());
    return left;
}

// One writer's job for the cancel checks: its adapter, and the job and
// setup it is started with (the rig sets the page count, the width callback
// and the temporary folder).
struct CancelCase {
    std::string name;
    std::function<std::unique_ptr<dvjobs::IJobWriter>()> make;
    std::function<ConvertTargetObj(const std::filesystem::path& outFolder)> job;
    std::function<void(dvjobs::WriterSetup&)> options = [](dvjobs::WriterSetup&) {};
    // The busy page's size: blocks of lines, and the table's rows and columns.
    int blocks = 40, rows = 60, columns = 8;
};

namespace cancelrig {

constexpr int kPages = 2;

struct Run {
    std::filesystem::path temp, out;
    std::unique_ptr<dvjobs::IJobWriter> writer;
    ConvertTargetObj job;
};

inline void Start(const CancelCase& c, const std::filesystem::path& root, Run& run) {
    run.temp = root / "temp";
    run.out = root / "out";
    std::filesystem::create_directories(run.temp);
    std::filesystem::create_directories(run.out);
    run.writer = c.make();
    run.job = c.job(run.out);
    dvjobs::WriterSetup setup;
    setup.pageCount = kPages;
    setup.resourcePath = dv::ResourcesDirW() + L"/";
    setup.tempPath = FromUtf8(run.temp.string()) + L"/";
    setup.widthFunc = Width;
    c.options(setup);
    g_cancel = false;
    g_raiseAt = 0;
    g_measured = 0;
    ASSERT_TRUE(run.writer->init(run.job, setup)) << c.name << ": " << run.writer->error();
}

// How many measurements the writer makes on the busy page when nothing stops it.
inline long MeasurementsOfAPage(const CancelCase& c, const std::filesystem::path& root) {
    Run run;
    Start(c, root, run);
    nsCommon::CWorkCancelScope scope(&g_cancel);
    std::unique_ptr<nsPDFData::CTextPage> first(BusyPage(c.blocks, c.rows, c.columns));
    EXPECT_TRUE(run.writer->writePage(*first, 1)) << c.name;
    std::unique_ptr<nsPDFData::CTextPage> second(BusyPage(c.blocks, c.rows, c.columns));
    g_measured = 0;
    EXPECT_TRUE(run.writer->writePage(*second, 2)) << c.name;
    const long measured = g_measured;
    EXPECT_TRUE(run.writer->finish(run.job)) << c.name << ": " << run.writer->error();
    return measured;
}

}  // namespace cancelrig

// A cancel in the middle of the job's last page (raised by the writer's own
// measuring when it measures, else just before the page) stops the page
// early with false; abandoned, the job leaves nothing in the temporary
// folder, and the page nothing among the outputs.
inline void ExpectACancelInAPageStopsIt(const CancelCase& c, const std::filesystem::path& root) {
    using namespace cancelrig;
    SCOPED_TRACE(c.name);
    const long full = MeasurementsOfAPage(c, root / "reference");
    Run run;
    Start(c, root / "cancelled", run);
    nsCommon::CWorkCancelScope scope(&g_cancel);
    std::unique_ptr<nsPDFData::CTextPage> first(BusyPage(c.blocks, c.rows, c.columns));
    ASSERT_TRUE(run.writer->writePage(*first, 1));
    const std::vector<std::string> afterFirst = LeftIn(run.out);
    std::unique_ptr<nsPDFData::CTextPage> second(BusyPage(c.blocks, c.rows, c.columns));
    g_measured = 0;
    constexpr long kRaiseAtShare = 10;  // a tenth of the way into the page
    if (full >= kRaiseAtShare) {
        g_raiseAt = full / kRaiseAtShare;
    } else {
        g_cancel = true;
    }
    EXPECT_FALSE(run.writer->writePage(*second, 2));
    // Stopped early: well short of the measurements of the whole page.
    if (full >= kRaiseAtShare) {
        EXPECT_LT(g_measured, full / 2) << "of " << full;
    }
    run.writer->abandon();
    EXPECT_EQ(LeftIn(run.temp), std::vector<std::string>{});
    EXPECT_EQ(LeftIn(run.out), afterFirst);
}

// A cancel before the final write makes it stop with false, and the job,
// abandoned, leaves neither the output nor anything in the temporary folder.
inline void ExpectACancelInTheFinalWriteStopsIt(const CancelCase& c, const std::filesystem::path& root) {
    using namespace cancelrig;
    SCOPED_TRACE(c.name);
    Run run;
    Start(c, root, run);
    nsCommon::CWorkCancelScope scope(&g_cancel);
    // Kept to the end: a writer may read its pages again in the final write.
    std::vector<std::unique_ptr<nsPDFData::CTextPage>> pages;
    for (int k = 1; k <= kPages; ++k) {
        pages.emplace_back(BusyPage(c.blocks, c.rows, c.columns));
        ASSERT_TRUE(run.writer->writePage(*pages.back(), k)) << "page " << k;
    }
    const std::vector<std::string> beforeFinal = LeftIn(run.out);
    g_cancel = true;
    EXPECT_FALSE(run.writer->finish(run.job));
    run.writer->abandon();
    EXPECT_EQ(LeftIn(run.temp), std::vector<std::string>{});
    EXPECT_EQ(LeftIn(run.out), beforeFinal);
    EXPECT_FALSE(std::filesystem::exists(ToUtf8(run.job.m_destFile)) &&
                 std::filesystem::is_regular_file(ToUtf8(run.job.m_destFile)));
}

}  // namespace dvtest
