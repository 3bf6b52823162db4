// The second generation as the job runner drives it (Word for recognised
// pages, and plain text): the job's cancel seen in a long page or in the
// final write stops the writer there with false, and the job's abandon
// leaves no output and nothing in the temporary folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLibOld/DocxGenerate/DocxOldJobWriter.h"
#include "OldWriterTestUtil.h"
#include "jobs/ConvertSeams.h"
#include "support/TestSupport.h"

using namespace nsPDFData;
using namespace oldtest;
namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset. The result has no trailing slash; the test adds one when it
// fills in the setup.
std::wstring Resources() {
    const char* env = std::getenv("DOCUVANE_RESOURCES");
    if (env && *env) return FromUtf8(env);
    return FromUtf8((dvtest::FixturesDir() / "../../resources").lexically_normal().string());
}

// A page of many lines of text and a rule under each.
std::unique_ptr<CTextPage> LongPage(int lines) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = CLayout(0, 0, 612, 792);
    auto* flow = Container(CTextBase::emFlow, 72, 72, 468, 700);
    auto* block = Container(CTextBase::emBlock, 72, 72, 468, 700);
    for (int i = 0; i < lines; ++i) {
        // Half-point steps with 0.4-point text keep many lines on one page without overlap: with
        // 1000 lines the last one starts at 72 + 0.5 * 999 = 571.5, still inside the 700-point
        // flow.
        const float y = 72.0f + 0.5f * static_cast<float>(i);
        block->m_lstTextLines.push_back(Line({L"line", L"of", L"text"}, 72, y, 0.4f));
        auto* rule = new CGraphicsLine();
        auto* segment = new CLineObject(CPoint(72, y), CPoint(72, y), CPoint(72, y), CPoint(300, y), false);
        segment->m_bStroke = true;
        rule->m_vecLineObjects.push_back(segment);
        rule->m_layout = CLayout(72, y, 228, 0.1f);
        page->m_vecGraphicsLines.push_back(rule);
    }
    flow->m_lstTextLines.push_back(block);
    page->m_lstTextFlows.push_back(flow);
    return page;
}

}  // namespace

// Runs four cases, both writers with the cancel in the page and in the final write. Each gets a
// fresh scratch folder, so nothing left by one case can affect the next.
TEST(SecondGenJob, ACancelStopsAPageOrTheFinalWriteAndLeavesNothing) {
    struct Writer {
        const char* name;
        std::unique_ptr<dvjobs::IJobWriter> (*make)();
        const char* file;
    } writers[] = {{"Word", nsDocxWriterOld::MakeDocxOldJobWriter, "out.docx"},
                   {"plain text", nsDocxWriterOld::MakeTextJobWriter, "out.txt"}};
    MetricsScope metrics;
    for (const Writer& w : writers) {
        for (const bool inFinish : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (inFinish ? ", final write" : ", page"));
            dvtest::ScratchDir dir;
            // The temporary folder is kept apart from the output, so the last check sees only what
            // the writer put there.
            const fs::path out = dir.path() / w.file, temp = dir.path() / "tmp";
            fs::create_directories(temp);
            ConvertTargetObj job;
            job.m_destFile = FromUtf8(out.string());
            job.m_destDir = FromUtf8(dir.path().string());
            dvjobs::WriterSetup setup;
            setup.pageCount = 1;
            setup.resourcePath = Resources() + L"/";
            setup.tempPath = FromUtf8(temp.string()) + L"/";
            setup.widthFunc = FakeWidth;
            auto writer = w.make();
            ASSERT_TRUE(writer->init(job, setup));
            // Declared before the scope that takes its address, so the flag outlives it.
            std::atomic<bool> cancel{false};
            nsCommon::CWorkCancelScope scope(&cancel);
            const auto page = LongPage(1000);
            if (inFinish) {
                // The page must succeed while the flag is still clear; only then does the false
                // from finish belong to the final write.
                ASSERT_TRUE(writer->writePage(*page, 1));
                cancel = true;
                EXPECT_FALSE(writer->finish(job));
            } else {
                // Set before the call, so the writer has to look at the flag while working on this
                // page, not just between pages.
                cancel = true;
                EXPECT_FALSE(writer->writePage(*page, 1));
            }
            // Called after the refused step, as the job runner would; the two checks below hold
            // only once it has run.
            writer->abandon();
            EXPECT_FALSE(fs::exists(out));
            EXPECT_TRUE(dvtest::FilesBelow(temp).empty());
        }
    }
}
