// The spreadsheet writers stop at a job's cancel, in a busy page and in the
// final write, in every mode, and leave nothing of the job behind.
#include <gtest/gtest.h>

#include "jobs/ExcelOption.h"
#include "spreadsheet/SheetJobWriters.h"
#include "support/TestSupport.h"
#include "support/WriterCancelRig.h"

namespace fs = std::filesystem;
using namespace nsPDFData;

namespace {

// One combination of writer, output type and sheet layout. byBorders selects both the job writer
// and the detection method, which have to match.
struct Mode {
    const char* name;
    EFileType type;
    bool byBorders;
    bool allInOne;
    bool tablesOnly;
};

// Both writers are run for xlsx and csv, with pages kept apart and put together. Writing tables
// only is tried in the border-based xlsx writer.
const Mode kModes[] = {
    {"xlsx data per page", emXlsx, false, false, false},   {"xlsx data one sheet", emXlsx, false, true, false},
    {"csv data per page", emCsv, false, false, false},     {"csv data one file", emCsv, false, true, false},
    {"xlsx borders per page", emXlsx, true, false, false}, {"xlsx borders one sheet", emXlsx, true, true, false},
    {"xlsx borders tables", emXlsx, true, false, true},    {"csv borders per page", emCsv, true, false, false},
    {"csv borders one file", emCsv, true, true, false},
};

dvtest::CancelCase CaseOf(const Mode& mode) {
    dvtest::CancelCase c;
    c.name = mode.name;
    // The three functions copy the mode, so the returned case does not depend on the caller's
    // reference staying valid.
    c.make = [mode] {
        return mode.byBorders ? nsSheetJobs::MakeSheetByBordersJobWriter() : nsSheetJobs::MakeSheetByDataJobWriter();
    };
    c.job = [mode](const fs::path& out) {
        ConvertTargetObj job;
        job.m_destType = mode.type;
        job.m_destDir = FromUtf8(out.string());
        // An xlsx job names a file with its extension, while a csv job passes a bare name.
        job.m_destFile = FromUtf8((out / (mode.type == emXlsx ? "out.xlsx" : "out")).string());
        job.m_excelOption.m_detectMethod = mode.byBorders ? kSheetModeByBorders : kSheetModeByData;
        job.m_excelOption.m_bAllInOneSheet = mode.allInOne;
        job.m_excelOption.m_bWriteTableOnly = mode.tablesOnly;
        return job;
    };
    // The same three settings as in the job above; keep both places in step, or the writer is set
    // up for a different mode than the job asks for.
    c.options = [mode](dvjobs::WriterSetup& setup) {
        setup.options.sheet.m_detectMethod = mode.byBorders ? kSheetModeByBorders : kSheetModeByData;
        setup.options.sheet.m_bAllInOneSheet = mode.allInOne;
        setup.options.sheet.m_bWriteTableOnly = mode.tablesOnly;
    };
    return c;
}

TEST(SheetWriterCancel, ACancelInABusyPageStopsItAndLeavesNothing) {
    for (const Mode& mode : kModes) {
        // Each mode gets a directory of its own, so that files left by one cannot be blamed on the
        // next.
        dvtest::ScratchDir root;
        dvtest::ExpectACancelInAPageStopsIt(CaseOf(mode), root.path());
    }
}

TEST(SheetWriterCancel, ACancelInTheFinalWriteStopsItAndLeavesNothing) {
    for (const Mode& mode : kModes) {
        dvtest::ScratchDir root;
        dvtest::ExpectACancelInTheFinalWriteStopsIt(CaseOf(mode), root.path());
    }
}

}  // namespace
