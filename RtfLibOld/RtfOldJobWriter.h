#pragma once
// The job runner's adapter of this folder's writer (see dv_writer in CMake).
#include <memory>

#include "jobs/ConvertSeams.h"

namespace nsRtfOld {
std::unique_ptr<dvjobs::IJobWriter> MakeRtfOldJobWriter();
}  // namespace nsRtfOld
