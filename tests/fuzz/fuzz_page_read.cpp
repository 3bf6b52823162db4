// The page read: the fuzzer's bytes as a PDF, opened as the job runner opens
// it (and once more with a password when the file asks for one), every page
// (up to kPagesRead) read with the analysis plan of the output type the first
// byte picks. The OCR road stays off: recognition is not fed by the file's
// syntax, and its cost would hide everything else. Unbounded work or memory on one input
// shows up as a libFuzzer timeout or out-of-memory finding (tools/fuzz sets
// -timeout and -rss_limit_mb).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "jobs/ConvertSeams.h"
#include "jobs/JobPlatform.h"
#include "platform/TempDir.h"

namespace {

// Open's answer when the file wants a password the caller did not give.
constexpr long kPasswordRefused = -4;
// The password of the encrypted fixture (tests/fixtures/extraction), so
// mutations of it reach the read behind the password too.
const char* const kSeedPassword = "u";
// Pages read an input. Past a few pages an input only repeats the per-page
// paths, while each page costs about a third of a second under the
// sanitizers: a twenty-page seed on a loaded machine passed the per-input
// bound without any fault. The whole count still goes through Open, so a
// page count trusted from the file shows as before.
constexpr long kPagesRead = 8;

struct PageReader {
    std::unique_ptr<dvjobs::IPageExtractor> extractor = dvjobs::MakeMuExtractor();
    std::wstring tempFolder = dvjobs::MakeRunnerTempFolder();

    PageReader() {
        dvjobs::PrepareTextMetrics();
        extractor->SetDataPath(dvjobs::JobResourceFolder());
        extractor->SetGetFontCanTakeString(dvjobs::JobCoverageCallback());
        extractor->SetTempFilePath(tempFolder.empty() ? dvjobs::JobTempFolder() : tempFolder);
    }
};

// Table detection as the runner would ask for it: the type's row decides, a
// spreadsheet job may ask for either mode, so both are reached.
struct TableChoice {
    bool detect = true;
    bool byData = false;
    bool minimumDivide = false;
};

// The first byte's part above the type's index: one bit per table switch.
constexpr unsigned kByDataBit = 1u;
constexpr unsigned kMinimumDivideBit = 2u;
constexpr unsigned kDetectBit = 4u;

TableChoice TableChoiceOf(const dvprofile::SOutputProfile& profile, uint8_t selector) {
    TableChoice choice;
    const size_t rows = dvfuzz::ReadableProfiles().size();
    const unsigned switches = unsigned(selector / rows);
    choice.byData = (switches & kByDataBit) != 0;
    choice.minimumDivide = (switches & kMinimumDivideBit) != 0;
    if (profile.tableDetection != dvprofile::ETableDetection::Always) choice.detect = (switches & kDetectBit) != 0;
    return choice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PageReader reader;
    const std::string path = dvfuzz::WriteInputFile(data, size);
    if (path.empty()) return 0;

    const dvprofile::SOutputProfile& profile = dvfuzz::ProfileChosenBy(data, size);
    const TableChoice tables = TableChoiceOf(profile, size > 0 ? data[0] : 0);
    dvjobs::SJobOptions options;
    options.slideLineHeights = profile.slideLineHeights;
    dvjobs::IPageExtractor& mu = *reader.extractor;
    mu.SetGetStringWidthFunc(dvjobs::JobWidthCallback(options));
    mu.setType(int(profile.type), nsPDFData::emFlowLayout);
    mu.setUseOCR(false);
    mu.setCanReleasePage(true);
    mu.setCustomizedTable(false);
    mu.ClearGrids();

    const std::wstring widePath = dv::PathToWide(path);
    long pageCount = mu.Open(widePath, "", "");
    if (pageCount == kPasswordRefused) {
        mu.Close();
        pageCount = mu.Open(widePath, kSeedPassword, "");
    }
    for (long page = 1; page <= pageCount && page <= kPagesRead; ++page)
        (void)mu.Read(int(page), tables.detect, tables.byData, tables.minimumDivide);
    mu.Close();
    return 0;
}
