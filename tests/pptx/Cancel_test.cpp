// The PowerPoint writer stops at a job's cancel, in a busy slide and in the
// final write, and leaves nothing of the job behind.
#include <gtest/gtest.h>

#include "pptx/PptxJobWriter.h"
#include "support/TestSupport.h"
#include "support/WriterCancelRig.h"

namespace {

dvtest::CancelCase Case() {
    dvtest::CancelCase c;
    c.name = "pptx";
    c.make = [] { return nsPptx::MakePptxJobWriter(); };
    c.job = [](const std::filesystem::path& out) {
        ConvertTargetObj job;
        job.m_destType = nsPDFData::emPptx;
        job.m_destDir = FromUtf8(out.string());
        job.m_destFile = FromUtf8((out / "out.pptx").string());
        return job;
    };
    return c;
}

TEST(PptxWriterCancel, ACancelInABusySlideStopsItAndLeavesNothing) {
    dvtest::ScratchDir root;
    dvtest::ExpectACancelInAPageStopsIt(Case(), root.path());
}

TEST(PptxWriterCancel, ACancelInTheFinalWriteStopsItAndLeavesNothing) {
    dvtest::ScratchDir root;
    dvtest::ExpectACancelInTheFinalWriteStopsIt(Case(), root.path());
}

}  // namespace
