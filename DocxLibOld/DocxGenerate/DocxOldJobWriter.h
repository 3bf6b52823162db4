#pragma once
// The job runner's adapter of this folder's writer (see dv_writer in CMake).
#include <memory>

#include "jobs/ConvertSeams.h"

namespace nsDocxWriterOld {
std::unique_ptr<dvjobs::IJobWriter> MakeDocxOldJobWriter();
std::unique_ptr<dvjobs::IJobWriter> MakeTextJobWriter();
}  // namespace nsDocxWriterOld
