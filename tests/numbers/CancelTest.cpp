// The Numbers writer stops at a job's cancel, in a busy page and in the
// final write, with a sheet per page or one sheet, and leaves nothing of the
// job behind.
#include <gtest/gtest.h>

#include "numbers/NumbersJobWriter.h"
#include "support/TestSupport.h"
#include "support/WriterCancelRig.h"

namespace {

// The option sheet's content choice that writes everything.
constexpr int kAllContents = 1;

dvtest::CancelCase Case(bool sheetPerPage) {
    dvtest::CancelCase c;
    c.name = sheetPerPage ? "numbers sheet per page" : "numbers one sheet";
    c.make = [] { return nsNumbersWriter::MakeNumbersJobWriter(); };
    c.job = [sheetPerPage](const std::filesystem::path& out) {
        ConvertTargetObj job;
        job.m_destType = nsPDFData::emNumbers;
        job.m_destDir = FromUtf8(out.string());
        job.m_destFile = FromUtf8((out / "out.numbers").string());
        job.m_numbersOption.bOnePageOneSheet = sheetPerPage;
        job.m_numbersOption.tableOption = kAllContents;
        return job;
    };
    return c;
}

TEST(NumbersWriterCancel, ACancelInABusyPageStopsItAndLeavesNothing) {
    for (const bool sheetPerPage : {true, false}) {
        dvtest::ScratchDir root;
        dvtest::ExpectACancelInAPageStopsIt(Case(sheetPerPage), root.path());
    }
}

TEST(NumbersWriterCancel, ACancelInTheFinalWriteStopsItAndLeavesNothing) {
    for (const bool sheetPerPage : {true, false}) {
        dvtest::ScratchDir root;
        dvtest::ExpectACancelInTheFinalWriteStopsIt(Case(sheetPerPage), root.path());
    }
}

}  // namespace
