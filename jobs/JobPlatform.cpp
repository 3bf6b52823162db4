#include "jobs/JobPlatform.h"

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "jobs/OutputNaming.h"
#include "platform/Resources.h"
#include "platform/TempDir.h"
#include "platform/TextMetrics.h"

namespace dvjobs {

std::wstring JobTempFolder() {
    std::wstring folder = dv::TempDirPathW();
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder;
}

std::wstring MakeRunnerTempFolder() {
    const std::string made = CreateUniqueFolder(ToUtf8(JobTempFolder()) + "runner");
    if (made.empty()) return {};
    return FromUtf8(made) + L"/";
}

void RemoveRunnerTempFolder(const std::wstring& folder) {
    if (!folder.empty()) deletePathDir(folder);
}

std::wstring JobResourceFolder() {
    std::wstring folder = dv::ResourcesDirW();
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder;
}

GetStringWidthFunc JobWidthCallback() { return &GetWidthOfStringFontHeights; }
GetStringWidthFunc JobWidthCallback(const SJobOptions& options) {
    return options.slideLineHeights ? &GetWidthOfStringSlideHeights : &GetWidthOfStringFontHeights;
}
GetFontCanTakeStringFunc JobCoverageCallback() { return &GetFontCanTakeString; }

void PrepareTextMetrics() { PDFCreator::getInstance(); }

void SetPowerPointJobRunning(bool running) { g_bConvertPpt.store(running); }

}  // namespace dvjobs
