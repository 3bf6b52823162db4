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
    // No folder stays empty: a bare "/" would put the work files at the root.
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

std::string JobTempFolderProblem() { return dv::TempDirProblem(); }

std::wstring MakeRunnerTempFolder() {
    // Without the private folder the runner's folder would be made relative
    // to the working folder.
    if (JobTempFolder().empty()) return {};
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

std::shared_future<void> BuildFontIndexAhead() {
    // One build per process: the command line starts it as soon as it knows
    // that a job will run, and the runner's own start finds it under way.
    static const std::shared_future<void> built =
        std::async(std::launch::async, [] {
            BuildFontIndex();
            // The writers' own font, opened before a page asks for it.
            PDFCreator::getInstance()->canMakeFont("Times New Roman");
        }).share();
    return built;
}

void SetPowerPointJobRunning(bool running) { g_bConvertPpt.store(running); }

}  // namespace dvjobs
