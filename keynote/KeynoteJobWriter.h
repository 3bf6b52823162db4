#pragma once
// The job runner's adapter of the Keynote writer (see dv_writer in CMake).
#include <memory>

#include "jobs/ConvertSeams.h"

namespace nsKeynoteWriter {
std::unique_ptr<dvjobs::IJobWriter> MakeKeynoteJobWriter();
}  // namespace nsKeynoteWriter
