#pragma once
// The platform services the runner hands on: the private temporary folder
// and the two text-metric callbacks.
#include <future>
#include <string>

#include "Common/BaseData/PDFData.h"
#include "jobs/ConvertSeams.h"

namespace dvjobs {

// The process's private temporary folder, ending in "/"; empty when none
// could be made.
std::wstring JobTempFolder();
// Why JobTempFolder is empty: "no temporary folder (<place>: <reason>)".
std::string JobTempFolderProblem();
// A fresh folder of one job runner inside the private temporary folder,
// ending in "/"; the runner's extractor and writers lay out their fixed-name
// files there, so two runners never share one. Empty when it cannot be made.
std::wstring MakeRunnerTempFolder();
// Removes a runner's folder and what is left in it.
void RemoveRunnerTempFolder(const std::wstring& folder);
// The application's resource folder, ending in "/".
std::wstring JobResourceFolder();
// The width callback outside any job (font line heights).
GetStringWidthFunc JobWidthCallback();
// The width callback of a job: the line-height rule of its own mode.
GetStringWidthFunc JobWidthCallback(const SJobOptions& options);
GetFontCanTakeStringFunc JobCoverageCallback();
// Makes the shared text-measuring object now, on the calling thread.
void PrepareTextMetrics();
// Builds the index of the installed fonts that measuring needs (reading
// fontconfig's configuration and the faces it lists takes milliseconds) on a
// thread of its own, beside the opening of the job's document; the first
// measurement waits for it only if it comes first. Ready when built; every
// call after the first returns the same build.
std::shared_future<void> BuildFontIndexAhead();
// The process-wide PowerPoint flag, held while a PowerPoint job runs; the
// job's own measuring takes its mode from the job, not from the flag.
void SetPowerPointJobRunning(bool running);

}  // namespace dvjobs
