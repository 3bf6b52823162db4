// Both RTF generations as the job runner drives them: the job's cancel seen
// in a long page (its drawings, its pictures, its text) or in the final
// write stops the writer there with false, and the job's abandon leaves no
// document and no work file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "Common/WorkCancel.h"
#include "OcrRtfTestPages.h"
#include "RtfLib/RtfJobWriter.h"
#include "RtfLibOld/RtfOldJobWriter.h"
#include "jobs/ConvertSeams.h"
#include "support/TestSupport.h"

using namespace ocrrtftest;
namespace fs = std::filesystem;

namespace {

// Lines of text, a rule under each, and a picture.
std::unique_ptr<CTextPage> LongPage(int lines) {
    // Each pass of the loop adds a text line and a rule, so `lines` sets how much there is to
    // write. The lines are 0.6 pt apart: 1000 of them take 600 pt, from 72 down to 672.
    auto page = Page();
    std::vector<CTextBase*> sections;
    for (int i = 0; i < lines; ++i) {
        const float y = 72.0f + 0.6f * static_cast<float>(i);
        CTextLine* line = Line({Word(L"line", 72, y, 0.5f), Word(L"text", 80, y, 0.5f)});
        sections.push_back(Container(CTextBase::emSection, {line}, line->m_layout));
        auto* rule = new CGraphicsLine();
        rule->m_vecLineObjects.push_back(new CLineObject(CPoint(72, y), CPoint(72, y), CPoint(72, y), CPoint(300, y), false));
        rule->m_layout = CLayout(72, y, 228, 0);
        page->m_vecGraphicsLines.push_back(rule);
    }
    const CLayout text(72, 72, 468, 0.6f * static_cast<float>(lines));
    page->m_lstTextFlows.push_back(
        Container(CTextBase::emFlow, {Container(CTextBase::emBlock, sections, text)}, text));
    auto* picture = new CImage();
    picture->m_layout = CLayout(300, 500, 100, 80);
    // 1 << 20 is 1 MiB; the empty parentheses after the new expression below fill it with zeros.
    picture->m_nDataLen = 1 << 20;
    picture->m_pData = new unsigned char[size_t(picture->m_nDataLen)]();
    page->m_lstImages.push_back(picture);
    return page;
}

}  // namespace

TEST(RtfJobCancel, ACancelStopsAPageOrTheFinalWriteAndLeavesNothing) {
    struct Writer {
        const char* name;
        std::unique_ptr<dvjobs::IJobWriter> (*make)();
    } writers[] = {{"text layer", nsRtf::MakeRtfJobWriter}, {"recognised pages", nsRtfOld::MakeRtfOldJobWriter}};
    for (const Writer& w : writers) {
        // Each writer runs both ways with a new folder, writer and page, so nothing left by one
        // run can show up in the next.
        for (const bool inFinish : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (inFinish ? ", final write" : ", page"));
            dvtest::ScratchDir dir;
            const fs::path out = dir.path() / "out.rtf", temp = dir.path() / "tmp";
            // Lies inside the scratch folder, so it is the one entry expected there at the end.
            fs::create_directories(temp);
            ConvertTargetObj job;
            job.m_destFile = out.wstring();
            job.m_destDir = dir.path().wstring();
            dvjobs::WriterSetup setup;
            setup.pageCount = 1;
            setup.tempPath = temp.wstring() + L"/";
            setup.widthFunc = FakeWidth;
            auto writer = w.make();
            ASSERT_TRUE(writer->init(job, setup));
            std::atomic<bool> cancel{false};
            // The flag is declared before the scope that points to it, and so outlives it.
            nsCommon::CWorkCancelScope scope(&cancel);
            const auto page = LongPage(1000);
            if (inFinish) {
                // The page has to go through with the flag still down, so that the cancel is first
                // met in finish.
                ASSERT_TRUE(writer->writePage(*page, 1)) << writer->error();
                cancel = true;
                EXPECT_FALSE(writer->finish(job));
            } else {
                // Set before the call, so the flag is up for the whole of the page.
                cancel = true;
                EXPECT_FALSE(writer->writePage(*page, 1));
            }
            // The file checks have to come after this call, which clears away what the stopped
            // step may have left.
            writer->abandon();
            EXPECT_FALSE(fs::exists(out));
            EXPECT_TRUE(dvtest::FilesBelow(temp).empty());
            // The count is 1 and not 0 because the folder itself is listed; a stray file beside it
            // would raise the count.
            EXPECT_EQ(dvtest::FilesBelow(dir.path()).size(), 1u) << "only the temporary folder stays";
        }
    }
}
