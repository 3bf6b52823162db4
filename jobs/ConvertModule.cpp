#include "jobs/ConvertModule.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <utility>

#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "extraction/MuInterface/OpenResult.h"
#include "jobs/JobPlatform.h"
#include "jobs/NoTextTest.h"
#include "jobs/OutputNaming.h"
#include "jobs/OutputGuard.h"

using namespace dvjobs;

namespace {

// The storage faults a failed write of ours can have met; errno then names
// the cause the user can act on ("No space left on device").
bool IsStorageFault(int e) {
    switch (e) {
    case ENOSPC: case EDQUOT: case EFBIG: case EIO: case EROFS: case EACCES: case EPERM: return true;
    default: return false;
    }
}

// A failed write's line with the system's reason, when the writer's own
// line does not already give one. `e` is errno as the failed step left it;
// the file helpers' note of their last failure when the writer's clean-up
// overwrote it.
std::string WithCause(std::string line, int e) {
    if (!IsStorageFault(e)) e = LastWriteError();
    if (!IsStorageFault(e)) return line;
    const std::string cause = std::strerror(e);
    if (line.find(cause) == std::string::npos) line += ": " + cause;
    return line;
}

// Why Open refused the file, for the result line.
std::string OpenFailureReason(long code, const ConvertTargetObj& job) {
    const bool given = !job.m_userPassword.empty() || !job.m_ownerPassword.empty();
    return dvopen::OpenResultMessage(dvopen::OpenResultOf(code, given));
}

// Table detection flag handed to every page read.
bool DetectTablesFlag(const dvprofile::SOutputProfile& profile, const ConvertTargetObj& job) {
    switch (profile.tableDetection) {
    case dvprofile::ETableDetection::WhenSheetByBorders:
        return job.m_excelOption.m_detectMethod == nsPDFData::kSheetModeByBorders;
    case dvprofile::ETableDetection::WhenTablesAsPictures:
        return job.m_epubOption.m_bTableToImage;
    case dvprofile::ETableDetection::Always:
        break;
    }
    return true;
}

}  // namespace

ConvertModule::ConvertModule() : ConvertModule(nullptr, nullptr, nullptr) {}

ConvertModule::ConvertModule(std::unique_ptr<IPageExtractor> extractor, std::unique_ptr<IWriterTable> writers,
                             std::unique_ptr<IPageImageSaver> imageSaver)
    : m_muInterface(extractor ? std::move(extractor) : MakeMuExtractor()),
      m_writers(writers ? std::move(writers) : MakeWriterTable()),
      m_imageSaver(imageSaver ? std::move(imageSaver) : MakePageImageSaver()) {}

ConvertModule::~ConvertModule() {
    shutdown();
    RemoveRunnerTempFolder(m_strTempFolder);
}

void ConvertModule::initModule(const std::wstring& resourcePath, IConvertDelegate* delegate,
                               IConvertListener* listener) {
    PrepareTextMetrics();
    m_pDelegate = delegate ? delegate : &m_nullDelegate;
    m_pListener = listener;
    m_strResourcePath = resourcePath;
    if (m_strTempFolder.empty()) m_strTempFolder = MakeRunnerTempFolder();
    if (!m_strResourcePath.empty() && m_strResourcePath.back() != L'/') m_strResourcePath += L'/';
    m_muInterface->SetDataPath(m_strResourcePath);
    m_muInterface->SetGetStringWidthFunc(JobWidthCallback());
    m_muInterface->SetGetFontCanTakeString(JobCoverageCallback());
    if (!m_worker.joinable()) m_worker = std::thread([this] { ConvertFunction(); });
}

void ConvertModule::pushTargets(const std::vector<TargetObj>& targets) {
    if (targets.empty()) return;
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        m_bCancelConvert = false;
    }
    std::lock_guard<std::mutex> wake(m_wakeMutex);
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        m_vecTargets = targets;
    }
    m_wakeCond.notify_one();
}

void ConvertModule::cancelConvert() {
    bool idle;
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        m_bCancelConvert = true;
        std::lock_guard<std::mutex> queue(m_queueMutex);
        idle = !m_bBusy && m_vecTargets.empty();
    }
    // Nothing will see the request: acknowledge it here, so that whoever
    // waits for the cancelled notice is never left waiting.
    if (idle) fileConvertedInfo(L"", emConvertCanceled, 0.0f, 0);
}

bool ConvertModule::isBusy() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_bBusy || !m_vecTargets.empty();
}

std::vector<std::wstring> ConvertModule::noTextFiles() {
    std::lock_guard<std::mutex> lock(m_noTextMutex);
    return m_vecNoTextFiles;
}

void ConvertModule::clearNoTextFiles() {
    std::lock_guard<std::mutex> lock(m_noTextMutex);
    m_vecNoTextFiles.clear();
}

void ConvertModule::shutdown() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> cancel(m_cancelMutex);
        m_bCancelConvert = true;
    }
    {
        std::lock_guard<std::mutex> wake(m_wakeMutex);
        std::lock_guard<std::mutex> queue(m_queueMutex);
        m_bStop = true;
        m_vecTargets.clear();
    }
    m_wakeCond.notify_one();
    m_worker.join();
}

bool ConvertModule::cancelRequested() {
    std::lock_guard<std::mutex> cancel(m_cancelMutex);
    return m_bCancelConvert;
}

void ConvertModule::emptyQueue() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    m_vecTargets.clear();
}

void ConvertModule::fileConvertedInfo(const std::wstring& fileName, EConvertRetType type, float value,
                                      unsigned int index, const std::string& reason) {
    if (!m_pListener) return;
    ConvertState state;
    state.fileName = fileName;
    state.type = type;
    state.index = index;
    state.value = value;
    state.reason = reason;
    m_pListener->notifyConvertState(state);
}

void ConvertModule::ConvertFunction() {
    while (true) {
        TargetObj job;
        {
            std::unique_lock<std::mutex> wake(m_wakeMutex);
            m_wakeCond.wait(wake, [this] {
                std::lock_guard<std::mutex> queue(m_queueMutex);
                return m_bStop || !m_vecTargets.empty();
            });
            std::lock_guard<std::mutex> queue(m_queueMutex);
            if (m_bStop) return;
            job = m_vecTargets.front();
            m_vecTargets.erase(m_vecTargets.begin());
            m_bBusy = true;
        }

        JobOutcome outcome;
        if (cancelRequested()) {
            // Cancelled before it began: nothing is opened or written.
            emptyQueue();
            outcome.result = emConvertCanceled;
        } else {
            // A file that needs more memory than there is fails alone, with
            // what it wrote removed; the runner goes on with the next one.
            OutputGuard written(ToUtf8(job.m_destFile));
            try {
                outcome = Convert(job);
            } catch (const std::bad_alloc&) {
                written.RemoveNew();
                outcome = JobOutcome{};
                outcome.result = emConvertFailed;
                outcome.reason = "not enough memory to convert this file";
            }
        }

        // The last look at the cancel flag and the end of "busy" happen
        // together, so a request either reaches this job or finds the runner
        // idle and is acknowledged by cancelConvert itself.
        {
            std::lock_guard<std::mutex> cancel(m_cancelMutex);
            std::lock_guard<std::mutex> queue(m_queueMutex);
            if (m_bCancelConvert && outcome.result != emConvertCanceled) {
                if (outcome.result == emConvertSucceed) outcome.output.RemoveNew();
                outcome.result = emConvertCanceled;
                outcome.reason.clear();
                m_vecTargets.clear();
            }
            m_bBusy = false;
        }
        fileConvertedInfo(job.m_srcFile, EConvertRetType(outcome.result), 0.0f, job.m_fileIndex, outcome.reason);
    }
}

ConvertModule::JobOutcome ConvertModule::Convert(const TargetObj& job) {
    JobOutcome out;
    const int n = int(job.m_vecPages.size());
    const int type = job.m_destType;
    const dvprofile::SOutputProfile& profile = dvprofile::ProfileOf(type);
    const std::string destFile = ToUtf8(job.m_destFile);

    auto fail = [&](std::string reason) {
        out.result = emConvertFailed;
        out.reason = std::move(reason);
        return out;
    };

    if (!dvprofile::IsOutputType(type)) return fail("unknown output type " + std::to_string(type));
    if (n == 0) return fail("no pages are selected");
    if (job.m_destFile.empty()) return fail("no output path");
    // The runner's own folder; the shared one only when it could not be made.
    // The capture and every writer keep work files there, so without either
    // the job cannot run safely.
    const std::wstring temp = m_strTempFolder.empty() ? JobTempFolder() : m_strTempFolder;
    if (temp.empty()) return fail(JobTempFolderProblem());

    SJobOptions options;
    options.wordOption = nsPDFData::EWordOption(job.m_wordOption);
    options.ocr = job.m_bUseOCR;
    options.pageBanners = job.m_bShowPageNumber;
    options.slideLineHeights = profile.slideLineHeights;
    options.sheet = job.m_excelOption;
    const GetStringWidthFunc widthFunc = JobWidthCallback(options);
    // The process-wide PowerPoint flag is held for the job's length for
    // whoever outside the jobs looks at it; nothing of this job reads it
    // (the job's callback carries the mode).
    struct PowerPointFlag {
        bool held;
        explicit PowerPointFlag(bool on) : held(on) { if (held) SetPowerPointJobRunning(true); }
        ~PowerPointFlag() { if (held) SetPowerPointJobRunning(false); }
    } powerPointFlag(profile.slideLineHeights);

    // 1. The extractor's settings, then open the PDF.
    IPageExtractor& mu = *m_muInterface;
    mu.SetGetStringWidthFunc(widthFunc);
    mu.setType(type, job.m_wordOption);
    mu.setUseOCR(job.m_bUseOCR);
    if (job.m_bUseOCR) mu.setOCRLanguage(job.m_ocrLanguage);
    if (job.m_imageOption.m_dpi > 0) mu.setImageDPI(job.m_imageOption.m_dpi);
    long pageCount = mu.Open(job.m_srcFile, job.m_userPassword, job.m_ownerPassword);
    if (pageCount < 0) {
        mu.Close();
        return fail(OpenFailureReason(pageCount, job));
    }
    for (int p : job.m_vecPages) {
        if (p < 1 || p > pageCount) {
            mu.Close();
            return fail("page " + std::to_string(p) + " does not exist (the file has " +
                        std::to_string(pageCount) + (pageCount == 1 ? " page)" : " pages)"));
        }
    }
    if (profile.extractor.bookPictures) mu.setNeedImage(job.m_epubOption.m_bNeedImage);
    mu.setTableToImage(profile.extractor.tablesAsPictures ? job.m_epubOption.m_bTableToImage : false);

    // 2. The writer of the job. Image output needs none: the pages' rasters
    // are the output.
    IJobWriter* writer = nullptr;
    if (!profile.pageImages) {
        std::string why;
        writer = m_writers->writerFor(job, why);
        if (!writer) {
            mu.Close();
            return fail(why.empty() ? std::string("no writer for ") + profile.name + " output" : why);
        }
    } else if (PageImageName(job.m_imageOption.m_imageFormat, 1).empty()) {
        mu.Close();
        return fail("unknown image format " + std::to_string(job.m_imageOption.m_imageFormat));
    }

    // Whatever this job adds at the destination is removed again when it does
    // not finish.
    OutputGuard guard(destFile);
    std::vector<std::unique_ptr<nsPDFData::CGrid>> areas;  // the job's own copies
    auto abandon = [&](bool cancelled, std::string reason) {
        if (writer) writer->abandon();
        mu.Close();
        areas.clear();
        guard.RemoveNew();
        if (cancelled) {
            emptyQueue();
            out.result = emConvertCanceled;
            out.reason.clear();
        } else {
            out.result = emConvertFailed;
            out.reason = std::move(reason);
        }
        return out;
    };

    WriterSetup setup;
    setup.options = options;
    setup.pageCount = n;
    setup.resourcePath = m_strResourcePath;
    setup.tempPath = temp;
    setup.widthFunc = widthFunc;
    setup.extractor = &mu;
    if (writer && !writer->init(job, setup)) {
        std::string why = writer->error();
        return abandon(false, why.empty() ? std::string("the ") + profile.name + " writer could not start" : why);
    }

    bool noTextCandidate = !job.m_bUseOCR && profile.noTextCase;
    const bool detect = DetectTablesFlag(profile, job);
    const int fileArg = int(job.m_fileIndex) - 1;

    // 3. The pages, in the order given.
    for (int k = 1; k <= n; ++k) {
        const int p = job.m_vecPages[size_t(k - 1)];
        mu.ClearGrids();
        nsPDFData::CTextPage* page = nullptr;
        if (job.m_bUseOCR) {
            mu.setCanReleasePage(!profile.keepPagesWithOcr);
            for (auto& grid : m_pDelegate->getGrids(fileArg, p)) {
                if (!grid) continue;
                mu.AddGrid(grid.get());
                areas.push_back(std::move(grid));
            }
            mu.SetTempFilePath(temp);
            mu.setPageImageRotation(m_pDelegate->getPageImageRotation(p, fileArg));
            page = mu.Read(p, detect, job.m_bTableBaseOnData, job.m_bTableMinimunDivide);
            // An empty page after a failed recognition is no conversion.
            if (page && mu.lastOcrFailed())
                return abandon(false, "page " + std::to_string(p) + " could not be recognised (OCR failed; is the '" +
                                          job.m_ocrLanguage + "' language data installed?)");
        } else {
            mu.setCanReleasePage(!profile.keepPages);
            if (profile.extractor.pageFilesInTemp) mu.SetTempFilePath(temp);
            bool autoDetect = job.m_bAutoDetectTable && m_pDelegate->autoDetectTable(fileArg, p);
            mu.setCustomizedTable(!autoDetect);
            for (auto& grid : m_pDelegate->getGrids(fileArg, p)) {
                if (!grid || grid->m_pageNum != p) continue;
                if (grid->m_gridType == 2 || (grid->m_gridType == 1 && !autoDetect)) {
                    mu.AddGrid(grid.get());
                    areas.push_back(std::move(grid));
                }
            }
            page = mu.Read(p, detect, job.m_bTableBaseOnData, job.m_bTableMinimunDivide);
            if (page && noTextCandidate && PageShowsText(*page)) noTextCandidate = false;
        }
        if (!page) return abandon(false, "page " + std::to_string(p) + " could not be read");

        fileConvertedInfo(job.m_srcFile, emConvertProgress, float(2 * k - 1) / float(2 * n), job.m_fileIndex);
        if (cancelRequested()) return abandon(true, {});

        if (profile.pageImages) {
            std::string outPath = destFile + PageImageName(job.m_imageOption.m_imageFormat, k);
            std::string why;
            if (page->m_strImagePath.empty())
                return abandon(false, "page " + std::to_string(p) + " could not be rendered");
            bool saved = m_imageSaver->save(page->m_strImagePath, outPath, job.m_imageOption.m_imageFormat,
                                            job.m_imageOption.m_imageQuality, why);
            // The raster is spent once it has been encoded (the page would
            // remove it too; removing it now keeps one raster on disk at most).
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(ToUtf8(page->m_strImagePath)), ec);
            // The encoder's line names the file itself when it could not write it.
            if (!saved)
                return abandon(false, why.rfind("cannot write ", 0) == 0
                                          ? why
                                          : "cannot write " + outPath + (why.empty() ? "" : ": " + why));
        } else if (writer) {
            errno = 0;
            ResetLastWriteError();
            if (!writer->writePage(*page, k)) {
                const int e = errno;
                std::string why = writer->error();
                return abandon(false, WithCause(why.empty() ? "page " + std::to_string(p) + " could not be written" : why, e));
            }
        }

        fileConvertedInfo(job.m_srcFile, emConvertProgress, float(2 * k) / float(2 * n), job.m_fileIndex);
        if (cancelRequested()) return abandon(true, {});
    }

    // 4. The final write.
    errno = 0;
    ResetLastWriteError();
    if (writer && !writer->finish(job)) {
        const int e = errno;
        std::string why = writer->error();
        return abandon(false, WithCause(why.empty() ? "cannot write " + destFile : why, e));
    }
    // A text job of a document without text ends done, with no file and the
    // document on the no-text list; every other job must leave its output.
    const bool nothingToWrite = writer && writer->wroteNothing() && noTextCandidate;
    if (!nothingToWrite && !guard.Present(profile.outputIsFolder))
        return abandon(false, "cannot write " + destFile);
    if (cancelRequested()) return abandon(true, {});

    if (noTextCandidate) {
        std::lock_guard<std::mutex> lock(m_noTextMutex);
        m_vecNoTextFiles.push_back(job.m_srcFile);
    }
    mu.Close();
    areas.clear();
    out.output = std::move(guard);  // a cancel that comes after all still removes it
    return out;
}
