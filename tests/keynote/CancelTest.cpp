// The Keynote writer stops at a job's cancel, in a busy slide and in the
// final write, and leaves nothing of the job behind.
#include <gtest/gtest.h>

#include "keynote/KeynoteJobWriter.h"
#include "support/TestSupport.h"
#include "support/WriterCancelRig.h"

namespace {

dvtest::CancelCase Case() {
    dvtest::CancelCase c;
    c.name = "keynote";
    c.make = [] { return nsKeynoteWriter::MakeKeynoteJobWriter(); };
    c.job = [](const std::filesystem::path& out) {
        ConvertTargetObj job;
        job.m_destType = nsPDFData::emKeynote;
        job.m_destDir = FromUtf8(out.string());
        job.m_destFile = FromUtf8((out / "out.key").string());
        return job;
    };
    return c;
}

TEST(KeynoteWriterCancel, ACancelInABusySlideStopsItAndLeavesNothing) {
    dvtest::ScratchDir root;
    dvtest::ExpectACancelInAPageStopsIt(Case(), root.path());
}

TEST(KeynoteWriterCancel, ACancelInTheFinalWriteStopsItAndLeavesNothing) {
    dvtest::ScratchDir root;
    dvtest::ExpectACancelInTheFinalWriteStopsIt(Case(), root.path());
}

}  // namespace
