#pragma once
// The job runner's adapter of this folder's writer (see dv_writer in CMake).
#include <memory>

#include "jobs/ConvertSeams.h"

namespace nsRtf {
std::unique_ptr<dvjobs::IJobWriter> MakeRtfJobWriter();
}  // namespace nsRtf
