#include "jobs/JobPlatform.h"

#include "platform/Resources.h"
#include "platform/TempDir.h"
#include "platform/TextMetrics.h"

namespace dvjobs {

std::wstring JobTempFolder() {
    std::wstring folder = dv::TempDirPathW();
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder;
}

std::wstring JobResourceFolder() {
    std::wstring folder = dv::ResourcesDirW();
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder;
}

GetStringWidthFunc JobWidthCallback() { return &GetWidthOfString; }
GetFontCanTakeStringFunc JobCoverageCallback() { return &GetFontCanTakeString; }

void PrepareTextMetrics() { PDFCreator::getInstance(); }

void SetPowerPointJobRunning(bool running) { g_bConvertPpt.store(running); }

}  // namespace dvjobs
