// The Pages writer stops at a job's cancel, in a busy page and in the final
// write, in both layouts, and leaves nothing of the job behind.
#include <gtest/gtest.h>

#include "pages/PagesJobWriter.h"
#include "support/TestSupport.h"
#include "support/WriterCancelRig.h"

namespace {

dvtest::CancelCase Case(bool textBoxes) {
    dvtest::CancelCase c;
    c.name = textBoxes ? "pages in text boxes" : "pages in paragraphs";
    c.make = [] { return nsPagesWriter::MakePagesJobWriter(); };
    c.job = [textBoxes](const std::filesystem::path& out) {
        ConvertTargetObj job;
        job.m_destType = nsPDFData::emPages;
        job.m_destDir = FromUtf8(out.string());
        job.m_destFile = FromUtf8((out / "out.pages").string());
        job.m_bPagesUseTextbox = textBoxes;
        return job;
    };
    return c;
}

TEST(PagesWriterCancel, ACancelInABusyPageStopsItAndLeavesNothing) {
    for (const bool textBoxes : {false, true}) {
        dvtest::ScratchDir root;
        dvtest::ExpectACancelInAPageStopsIt(Case(textBoxes), root.path());
    }
}

TEST(PagesWriterCancel, ACancelInTheFinalWriteStopsItAndLeavesNothing) {
    for (const bool textBoxes : {false, true}) {
        dvtest::ScratchDir root;
        dvtest::ExpectACancelInTheFinalWriteStopsIt(Case(textBoxes), root.path());
    }
}

}  // namespace
