#pragma once
// The platform services the runner hands on: the private temporary folder
// and the two text-metric callbacks.
#include <string>

#include "Common/BaseData/PDFData.h"

namespace dvjobs {

// The process's private temporary folder, ending in "/".
std::wstring JobTempFolder();
// The application's resource folder, ending in "/".
std::wstring JobResourceFolder();
GetStringWidthFunc JobWidthCallback();
GetFontCanTakeStringFunc JobCoverageCallback();
// Makes the shared text-measuring object now, on the calling thread.
void PrepareTextMetrics();
// The flag the width callback reads while a PowerPoint job runs.
void SetPowerPointJobRunning(bool running);

}  // namespace dvjobs
