#pragma once
// The writers the runner can drive, and the adapters that make each real
// writer look like an IJobWriter.
#include <memory>
#include <string>

#include "extraction/profile/OutputProfile.h"
#include "jobs/ConvertSeams.h"

namespace dvjobs {

// The writers a profile row can name (defined beside the profile table).
using WriterKind = dvprofile::WriterKind;
using dvprofile::WriterKindName;

// The writer of the job: its type's row, the OCR switch and the spreadsheet mode.
WriterKind KindOf(const ConvertTargetObj& job);

// The adapter of that writer, or null when the writer is not in this build.
// Generated from the dv_writer() lines of the writer folders.
std::unique_ptr<IJobWriter> MakeWriter(WriterKind kind);

}  // namespace dvjobs
