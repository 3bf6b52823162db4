#pragma once
// The job runner's entry to the Pages '09 writer for pages read by OCR.
#include <memory>

#include "jobs/ConvertSeams.h"

namespace nsPagesWriterOld {

std::unique_ptr<dvjobs::IJobWriter> MakePagesOldJobWriter();

}  // namespace nsPagesWriterOld
