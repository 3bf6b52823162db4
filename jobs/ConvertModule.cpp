#include "jobs/ConvertModule.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string_view>
#include <sys/statvfs.h>
#include <utility>

#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "extraction/MuInterface/OpenResult.h"
#include "jobs/JobPlatform.h"
#include "jobs/NoTextTest.h"
#include "jobs/OutputNaming.h"
#include "jobs/OutputGuard.h"
#include "platform/TempDir.h"
#include "jobs/ReaderPool.h"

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

// True when the file system holding `folder` has no free block left for this
// user.
bool NoRoomLeft(const std::string& folder) {
    struct statvfs fs;
    return !folder.empty() && ::statvfs(folder.c_str(), &fs) == 0 && fs.f_bavail == 0;
}

// A failed write as the user can act on it: the output it was for, and the
// cause. The work files of the job's private temporary folder mean nothing to
// the user, so a failure among them is told as one of the temporary folder
// they know (TMPDIR), where room can be made. `jobTemp` is the job's own
// temporary folder.
std::string WriteFailureLine(const std::string& writerLine, int e, const std::string& output,
                             const std::string& jobTemp) {
    if (!IsStorageFault(e)) e = LastWriteError();
    const std::string cause = IsStorageFault(e) ? std::strerror(e) : std::string();
    const std::string& privateFolder = dv::TempDirPath();
    const std::string tempPlace =
        dvout::EscapeForMessage(dvout::FolderOf(privateFolder.empty() ? jobTemp : privateFolder));
    auto names = [&](const std::string& path) { return !path.empty() && writerLine.find(path) != std::string::npos; };
    const bool inTemp = names(privateFolder) || names(jobTemp) || writerLine.find("temporary folder") != std::string::npos;
    // Many a writer's step names no file; a temporary folder without a free
    // block is then where the write failed.
    const bool tempFull = (inTemp || cause.empty() || e == ENOSPC || e == EDQUOT) && NoRoomLeft(jobTemp);
    if (tempFull) return "cannot write " + output + ": the temporary folder " + tempPlace + " is full";
    if (inTemp) {
        // The work file's own name still tells which part failed.
        std::string part;
        for (const std::string& folder : {privateFolder, jobTemp}) {
            const size_t at = folder.empty() ? std::string::npos : writerLine.find(folder);
            if (at == std::string::npos) continue;
            part = dvout::NameOf(writerLine.substr(at, writerLine.find_first_of(": \n", at) - at));
            break;
        }
        return "cannot write " + output + ": the work file " + (part.empty() ? "" : part + " ") +
               "in the temporary folder " + tempPlace + " could not be written" + (cause.empty() ? "" : ": " + cause);
    }
    if (writerLine.empty()) return WithCause("cannot write " + output, e);
    if (writerLine.find(output) != std::string::npos) return WithCause(writerLine, e);
    const std::string_view lead = "cannot write ";
    const std::string step = writerLine.rfind(lead, 0) == 0 ? writerLine.substr(lead.size()) : writerLine;
    return WithCause("cannot write " + output + ": " + step, e);
}

// A line that names where the job wrote as the user knows it: the output's
// own name, not the hidden work folder beside it nor the descriptor path the
// writers reach that folder through.
std::string NamingTheOutput(std::string line, const std::vector<std::pair<std::string, std::string>>& names) {
    for (const auto& [inner, shown] : names) {
        if (inner.empty()) continue;
        for (const std::string& form : {inner, dvout::EscapeForMessage(inner)}) {
            for (size_t at = line.find(form); at != std::string::npos; at = line.find(form, at + shown.size()))
                line.replace(at, form.size(), shown);
        }
    }
    return line;
}

// The destination base the naming rule adds "(n)" to: the name without the
// type's extension.
std::string BaseOfDestination(const std::string& destination, int type) {
    const std::string ext = OutputExtension(type);
    if (!ext.empty() && destination.size() > ext.size() &&
        destination.compare(destination.size() - ext.size(), ext.size(), ext) == 0)
        return destination.substr(0, destination.size() - ext.size());
    return destination;
}

// "page 3" or "pages 3, 5" for a result line.
std::string PageList(const std::vector<int>& pages) {
    std::string list = pages.size() == 1 ? "page " : "pages ";
    for (size_t i = 0; i < pages.size(); ++i) list += (i ? ", " : "") + std::to_string(pages[i]);
    return list;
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

// How often a writer waiting for a page looks at the cancel flag: well
// within the second a cancel may take.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);
// The box of the empty page standing in for an unreadable one whose size
// cannot be learnt either: US Letter, the engine's own default.
constexpr float kStandInWidth = 612.0f;
constexpr float kStandInHeight = 792.0f;

// The Pages writers put the capture's drawing-order numbers into the output
// as they stand, and those run on from page to page within one extractor:
// such a job's pages are read by one reader, in order, to come out the same.
bool WritesDrawingOrderNumbers(const dvprofile::SOutputProfile& profile) {
    auto pages = [](dvprofile::WriterKind k) {
        return k == dvprofile::WriterKind::Pages || k == dvprofile::WriterKind::PagesOld;
    };
    return pages(profile.engineWriter) || pages(profile.ocrWriter);
}

}  // namespace

// One reader of the pool: its extractor (the runner's own for the first),
// its work folder and the copies of the marked areas of the page it reads.
struct ConvertModule::PageReader {
    IPageExtractor* mu = nullptr;
    std::unique_ptr<IPageExtractor> owned;
    // Picture crops are numbered per extractor, so two readers sharing a
    // folder would overwrite each other's files.
    std::wstring temp;
    std::vector<std::unique_ptr<nsPDFData::CGrid>> areas;
    // An extra reader opens the document on its own thread when the pool
    // starts, beside the others, rather than one after another before it.
    bool opensInPool = false;
};

// One page as a reader hands it to the writer.
struct ConvertModule::ReadResult {
    nsPDFData::CTextPage* page = nullptr;  // owned by the reader's extractor or by standIn
    std::unique_ptr<nsPDFData::CTextPage> standIn;
    bool unreadable = false;  // page is an empty stand-in
    bool ocrFailed = false;
    bool cutShort = false;  // content nested too deep to follow was left out
    bool cancelled = false;
    bool showsText = false;
    // The read ran out of memory on a reader's thread; the job fails as a
    // read on the worker thread would.
    bool outOfMemory = false;
    // Image output: the reader already encoded the page's image file (the
    // encoding is most of such a job's work); encodeError says why it failed.
    bool encoded = false;
    std::string encodeError;
};

// What every read of a job needs besides its reader.
struct ConvertModule::JobContext {
    const ConvertTargetObj& job;
    const dvprofile::SOutputProfile& profile;
    bool detect = true;
    int fileArg = 0;
    GetStringWidthFunc widthFunc = nullptr;
    // Pages stay until the final write only where both the type and this
    // job's writer need them (known once the writer has started).
    bool writerKeepsPages = true;
    // Opens an extra reader's document; false leaves the reader out.
    std::function<bool(PageReader&)> openReader;
};

// Readers on threads of their own, each taking the next page of the job
// when the writer has taken its last one. A reader therefore holds at most
// one page the writer has not written yet (its extractor deletes or keeps a
// page at the next read), which bounds the pages read ahead by the readers'
// count.
class ConvertModule::ReaderPool {
public:
    ReaderPool(ConvertModule& module, std::vector<PageReader>& readers, const JobContext& ctx, int pageCount)
        : m_module(module), m_readers(readers), m_ctx(ctx), m_count(pageCount), m_pageWritten(readers.size()),
          m_holder(size_t(pageCount) + 1, 0) {}
    ~ReaderPool() { stop(); }
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    void start() {
        for (size_t i = 0; i < m_readers.size(); ++i) m_threads.emplace_back([this, i] { run(i); });
    }

    // Waits for the k-th page of the job; false when the job is cancelled first.
    bool take(int k, ReadResult& out) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            auto it = m_ready.find(k);
            if (it != m_ready.end()) {
                out = std::move(it->second);
                m_ready.erase(it);
                return true;
            }
            if (m_module.m_cancelSeen.load()) return false;
            m_pageReady.wait_for(lock, kCancelPoll);
        }
    }

    // The writer is done with the k-th page: its reader may go on.
    void release(int k) {
        size_t holder;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_written = k;
            holder = m_holder[size_t(k)];
        }
        m_pageWritten[holder].notify_one();
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        for (std::condition_variable& reader : m_pageWritten) reader.notify_one();
        m_pageReady.notify_all();
        for (std::thread& t : m_threads) t.join();
        m_threads.clear();
    }

private:
    void run(size_t i) {
        PageReader& reader = m_readers[i];
        if (reader.opensInPool) {
            reader.opensInPool = false;
            bool opened = false;
            try {
                opened = !m_module.m_cancelSeen.load() && m_ctx.openReader && m_ctx.openReader(reader);
            } catch (const std::bad_alloc&) {
                opened = false;
            }
            // The other readers read the pages this one would have.
            if (!opened) return;
        }
        int held = 0;
        while (true) {
            int k;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_pageWritten[i].wait(lock, [&] { return m_stop || held <= m_written; });
                if (m_stop || m_next > m_count) return;
                k = m_next++;
            }
            ReadResult result;
            // An exception must not leave a reader's thread (that ends the
            // process): it is handed to the worker with the page instead.
            try {
                if (m_module.m_cancelSeen.load())
                    result.cancelled = true;
                else
                    result = m_module.readPage(reader, m_ctx, k);
                if (m_ctx.profile.pageImages && result.page && !result.cancelled && !result.unreadable) {
                    result.encoded = true;
                    m_module.savePageImage(m_ctx.job, *result.page, k, result.encodeError);
                }
            } catch (const std::bad_alloc&) {
                result = ReadResult{};
                result.outOfMemory = true;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_ready.emplace(k, std::move(result));
                held = k;
                m_holder[size_t(k)] = i;
            }
            m_pageReady.notify_one();
        }
    }

    ConvertModule& m_module;
    std::vector<PageReader>& m_readers;
    const JobContext& m_ctx;
    const int m_count;
    std::mutex m_mutex;
    // A page read wakes the writer alone, and a page written the one reader
    // that holds it alone: waking every reader for every page costs a
    // pool of many readers more than its pages.
    std::condition_variable m_pageReady;                 // the writer waits here
    std::vector<std::condition_variable> m_pageWritten;  // reader i waits at [i]
    std::vector<size_t> m_holder;                        // the reader of the k-th page
    std::map<int, ReadResult> m_ready;
    int m_next = 1;     // the next page a reader takes
    int m_written = 0;  // the last page the writer is done with
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

ConvertModule::ConvertModule() : ConvertModule(nullptr, nullptr, nullptr, [] { return MakeMuExtractor(); }) {}

ConvertModule::ConvertModule(std::unique_ptr<IPageExtractor> extractor, std::unique_ptr<IWriterTable> writers,
                             std::unique_ptr<IPageImageSaver> imageSaver, ExtractorFactory moreReaders,
                             MemoryProbe availableMemory)
    : m_muInterface(extractor ? std::move(extractor) : MakeMuExtractor()),
      m_writers(writers ? std::move(writers) : MakeWriterTable()),
      m_imageSaver(imageSaver ? std::move(imageSaver) : MakePageImageSaver()),
      m_moreReaders(std::move(moreReaders)),
      m_availableMemory(availableMemory ? std::move(availableMemory) : MemoryProbe(&AvailableMemoryBytes)) {}

ConvertModule::~ConvertModule() {
    shutdown();
    RemoveRunnerTempFolder(m_strTempFolder);
}

void ConvertModule::initModule(const std::wstring& resourcePath, IConvertDelegate* delegate,
                               IConvertListener* listener) {
    PrepareTextMetrics();
    m_fontIndex = BuildFontIndexAhead();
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
        m_cancelSeen.store(false);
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
        m_cancelSeen.store(true);
        std::lock_guard<std::mutex> queue(m_queueMutex);
        idle = !m_bBusy && m_vecTargets.empty();
    }
    // A long page (a dense drawing, a recognition) ends now, not when it is done.
    {
        std::lock_guard<std::mutex> readers(m_readersMutex);
        for (IPageExtractor* reader : m_activeReaders) reader->requestAbort();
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
        m_cancelSeen.store(true);
    }
    {
        std::lock_guard<std::mutex> readers(m_readersMutex);
        for (IPageExtractor* reader : m_activeReaders) reader->requestAbort();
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
                                      unsigned int index, const std::string& reason, const std::string& output,
                                      const std::string& notice) {
    if (!m_pListener) return;
    ConvertState state;
    state.fileName = fileName;
    state.type = type;
    state.index = index;
    state.value = value;
    state.reason = reason;
    state.output = output;
    state.notice = notice;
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
            // Cancelled before it began: nothing is opened or written, and
            // the name reserved for it goes.
            emptyQueue();
            OutputGuard(dvout::PathBytes(job.m_destFile)).RemoveNew();
            outcome.result = emConvertCanceled;
        } else {
            // A file that needs more memory than there is fails alone, with
            // what it wrote removed; the runner goes on with the next one.
            OutputGuard written(dvout::PathBytes(job.m_destFile));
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
                if (outcome.result == emConvertSucceed || outcome.partial) outcome.output.RemoveNew();
                outcome.result = emConvertCanceled;
                outcome.reason.clear();
                m_vecTargets.clear();
            }
            m_bBusy = false;
        }
        if (outcome.result == emConvertCanceled) {
            outcome.outputPath.clear();
            outcome.notice.clear();
        }
        fileConvertedInfo(job.m_srcFile, EConvertRetType(outcome.result), 0.0f, job.m_fileIndex, outcome.reason,
                          outcome.outputPath, outcome.notice);
    }
}

bool ConvertModule::savePageImage(const ConvertTargetObj& job, nsPDFData::CTextPage& page, int k,
                                  std::string& error) {
    const int p = job.m_vecPages[size_t(k - 1)];
    if (page.m_strImagePath.empty()) {
        error = "page " + std::to_string(p) + " could not be rendered";
        return false;
    }
    const std::string outPath = dvout::PathBytes(job.m_destFile) + PageImageName(job.m_imageOption.m_imageFormat, k);
    std::string why;
    const bool saved = m_imageSaver->save(page.m_strImagePath, outPath, job.m_imageOption.m_imageFormat,
                                          job.m_imageOption.m_imageQuality, why);
    // The raster is spent once it has been encoded (the page would remove it
    // too; removing it now keeps one raster per reader on disk at most).
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(ToUtf8(page.m_strImagePath)), ec);
    // The encoder's line names the file itself when it could not write it.
    if (!saved)
        error = why.rfind("cannot write ", 0) == 0
                    ? why
                    : "cannot write " + dvout::EscapeForMessage(outPath) + (why.empty() ? "" : ": " + why);
    return saved;
}

void ConvertModule::registerReaders(const std::vector<IPageExtractor*>& readers) {
    std::lock_guard<std::mutex> lock(m_readersMutex);
    m_activeReaders = readers;
    // A cancel that came while the readers were being made reaches them too.
    if (m_cancelSeen.load())
        for (IPageExtractor* reader : m_activeReaders) reader->requestAbort();
}

ConvertModule::ReadResult ConvertModule::readPage(PageReader& reader, const JobContext& ctx, int k) {
    ReadResult out;
    const ConvertTargetObj& job = ctx.job;
    const dvprofile::SOutputProfile& profile = ctx.profile;
    const int p = job.m_vecPages[size_t(k - 1)];
    IPageExtractor& mu = *reader.mu;
    mu.ClearGrids();
    if (job.m_bUseOCR) {
        mu.setCanReleasePage(!(profile.keepPagesWithOcr && ctx.writerKeepsPages));
        std::vector<std::unique_ptr<nsPDFData::CGrid>> grids;
        {
            std::lock_guard<std::mutex> lock(m_delegateMutex);
            grids = m_pDelegate->getGrids(ctx.fileArg, p);
        }
        for (auto& grid : grids) {
            if (!grid) continue;
            mu.AddGrid(grid.get());
            reader.areas.push_back(std::move(grid));
        }
        mu.SetTempFilePath(reader.temp);
        int rotation;
        {
            std::lock_guard<std::mutex> lock(m_delegateMutex);
            rotation = m_pDelegate->getPageImageRotation(p, ctx.fileArg);
        }
        mu.setPageImageRotation(rotation);
        out.page = mu.Read(p, ctx.detect, job.m_bTableBaseOnData, job.m_bTableMinimunDivide);
        out.ocrFailed = out.page && mu.lastOcrFailed();
    } else {
        mu.setCanReleasePage(!(profile.keepPages && ctx.writerKeepsPages));
        if (profile.extractor.pageFilesInTemp) mu.SetTempFilePath(reader.temp);
        bool autoDetect;
        std::vector<std::unique_ptr<nsPDFData::CGrid>> grids;
        {
            std::lock_guard<std::mutex> lock(m_delegateMutex);
            autoDetect = job.m_bAutoDetectTable && m_pDelegate->autoDetectTable(ctx.fileArg, p);
            mu.setCustomizedTable(!autoDetect);
            grids = m_pDelegate->getGrids(ctx.fileArg, p);
        }
        for (auto& grid : grids) {
            if (!grid || grid->m_pageNum != p) continue;
            if (grid->m_gridType == 2 || (grid->m_gridType == 1 && !autoDetect)) {
                mu.AddGrid(grid.get());
                reader.areas.push_back(std::move(grid));
            }
        }
        out.page = mu.Read(p, ctx.detect, job.m_bTableBaseOnData, job.m_bTableMinimunDivide);
        out.showsText = out.page && PageShowsText(*out.page);
        out.cutShort = out.page && mu.lastReadCutShort();
    }
    // The read keeps its own copies of what its page needs of the areas:
    // these go now, so that a template put on every page of a long file is
    // held for one page at a time.
    mu.ClearGrids();
    reader.areas.clear();
    // A recognition stopped by the cancel fails; the job is cancelled, not failed.
    if (!out.page || out.ocrFailed) {
        if (m_cancelSeen.load()) {
            out.ocrFailed = false;
            out.cancelled = true;
            return out;
        }
        if (out.ocrFailed) return out;
        // The page is left empty and the others go on: one damaged page
        // must not cost the whole document.
        nsPDFData::CSize size = mu.pageSize(p);
        if (!(size.sx > 0.0f && size.sy > 0.0f)) size = nsPDFData::CSize(kStandInWidth, kStandInHeight);
        out.standIn = std::make_unique<nsPDFData::CTextPage>();
        out.standIn->m_layout = nsPDFData::CLayout(0, 0, size.sx, size.sy);
        out.standIn->m_iPageNum = p;
        out.standIn->m_pfnGetStringWidth = ctx.widthFunc;
        out.page = out.standIn.get();
        out.unreadable = true;
    }
    return out;
}

bool ConvertModule::publishOutput(dvout::WorkFolder& work, const std::string& entry, int type, OutputGuard& guard,
                                  OutputReservation& movedTo, std::string& destination, std::string& error) {
    const bool folder = dvprofile::ProfileOf(type).outputIsFolder;
    auto publishAt = [&](const std::string& name) {
        return folder ? work.publish(name, error) : work.publishEntry(entry, name, error);
    };
    if (guard.NameStillOurs()) {
        if (publishAt(destination)) return true;
        if (errno != EEXIST) return false;
    }
    // Another program took the name during the run. The work is kept: the
    // output goes under the next free name of the rule instead, and the
    // result says so. The file that took the name is no longer the job's.
    guard.Disown();
    std::string why;
    movedTo = ReserveDestination(BaseOfDestination(destination, type), OutputExtension(type), folder, why);
    if (movedTo.empty()) {
        error = "the name was taken by another file during the run, and " + why;
        return false;
    }
    destination = movedTo.path();
    guard = OutputGuard(destination);
    return publishAt(destination);
}

ConvertModule::JobOutcome ConvertModule::Convert(const TargetObj& job) {
    JobOutcome out;
    const int n = int(job.m_vecPages.size());
    const int type = job.m_destType;
    const dvprofile::SOutputProfile& profile = dvprofile::ProfileOf(type);
    // A folder output may be named with a trailing slash; its work folder is
    // made beside the name, never inside it.
    std::string finalDest = dvout::PathBytes(job.m_destFile);
    while (finalDest.size() > 1 && finalDest.back() == '/') finalDest.pop_back();
    // Where the pages are written: the destination itself for single files
    // (their writers rename the finished file onto it), a hidden work folder
    // beside it for folder outputs, renamed into place when whole.
    std::string destFile = finalDest;
    // Whatever this job adds at the destination is removed again when it
    // does not finish, the name reserved for it included, on every way out.
    OutputGuard guard(finalDest);

    auto fail = [&](std::string reason) {
        guard.RemoveNew();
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
    auto settle = [&](IPageExtractor& mu) {
        mu.SetGetStringWidthFunc(widthFunc);
        mu.setType(type, job.m_wordOption);
        mu.setUseOCR(job.m_bUseOCR);
        if (job.m_bUseOCR) mu.setOCRLanguage(job.m_ocrLanguage);
        if (job.m_imageOption.m_dpi > 0) mu.setImageDPI(job.m_imageOption.m_dpi);
    };
    auto afterOpen = [&](IPageExtractor& mu) {
        if (profile.extractor.bookPictures) mu.setNeedImage(job.m_epubOption.m_bNeedImage);
        mu.setTableToImage(profile.extractor.tablesAsPictures ? job.m_epubOption.m_bTableToImage : false);
    };
    std::vector<PageReader> readers(1);
    readers[0].mu = m_muInterface.get();
    readers[0].temp = temp;
    IPageExtractor& mu = *m_muInterface;
    // Every reader's extractor is closed and forgotten by the cancel before
    // the readers go, on every way out.
    auto closeReaders = [&] {
        registerReaders({});
        for (PageReader& r : readers) {
            r.mu->Close();
            r.areas.clear();
        }
        std::error_code ec;
        for (size_t i = 1; i < readers.size(); ++i)
            std::filesystem::remove_all(std::filesystem::path(ToUtf8(readers[i].temp)), ec);
        readers.resize(1);
    };
    dvout::WorkFolder workFolder;
    IJobWriter* writer = nullptr;
    std::unique_ptr<ReaderPool> pool;
    // Messages name the output as the user knows it (filled in once the work
    // folder is made).
    std::vector<std::pair<std::string, std::string>> internalNames;
    auto abandon = [&](bool cancelled, std::string reason) {
        if (pool) pool->stop();
        if (writer) writer->abandon();
        closeReaders();
        workFolder.discard();
        guard.RemoveNew();
        if (cancelled) {
            emptyQueue();
            out.result = emConvertCanceled;
            out.reason.clear();
        } else {
            out.result = emConvertFailed;
            out.reason = NamingTheOutput(std::move(reason), internalNames);
        }
        return out;
    };
    settle(mu);
    // A job that recognises fails at once, saying why, when its engine
    // cannot be loaded; the other jobs never load it.
    if (job.m_bUseOCR) {
        if (std::string why = mu.ocrProblem(); !why.empty()) return fail(why);
    }
    registerReaders({&mu});
    long pageCount = mu.Open(job.m_srcFile, job.m_userPassword, job.m_ownerPassword);
    if (pageCount < 0) return abandon(false, OpenFailureReason(pageCount, job));
    for (int p : job.m_vecPages) {
        if (p < 1 || p > pageCount)
            return abandon(false, "page " + std::to_string(p) + " does not exist (the file has " +
                                      std::to_string(pageCount) + (pageCount == 1 ? " page)" : " pages)"));
    }
    afterOpen(mu);

    // More readers where the pages can be read apart: each opens the same
    // document in an engine of its own.
    int wanted = std::min({std::max(job.m_readerCount, 1), kMaxReaders, n});
    if (job.m_readerCount <= 0) {
        SReaderDemand demand;
        demand.pages = n;
        demand.recognises = job.m_bUseOCR;
        demand.pageImages = profile.pageImages;
        demand.cores = int(std::thread::hardware_concurrency());
        demand.availableBytes = job.m_bUseOCR ? m_availableMemory() : -1;
        wanted = DefaultReaderCount(demand);
    }
    if (!m_moreReaders || profile.extractor.bookPictures || WritesDrawingOrderNumbers(profile) ||
        mu.pagesShareState())
        wanted = 1;
    for (int i = 1; i < wanted && !m_cancelSeen.load(); ++i) {
        PageReader r;
        r.owned = m_moreReaders();
        if (!r.owned) break;
        r.mu = r.owned.get();
        r.temp = temp + L"reader" + std::to_wstring(i) + L"/";
        std::error_code ec;
        if (!std::filesystem::create_directory(std::filesystem::path(ToUtf8(r.temp)), ec)) break;
        r.mu->SetDataPath(m_strResourcePath);
        r.mu->SetGetFontCanTakeString(JobCoverageCallback());
        settle(*r.mu);
        r.opensInPool = true;
        readers.push_back(std::move(r));
    }
    {
        std::vector<IPageExtractor*> all;
        for (PageReader& r : readers) all.push_back(r.mu);
        registerReaders(all);
    }

    // 2. The writer of the job. Image output needs none: the pages' rasters
    // are the output.
    if (!profile.pageImages) {
        std::string why;
        writer = m_writers->writerFor(job, why);
        if (!writer) return abandon(false, why.empty() ? std::string("no writer for ") + profile.name + " output" : why);
    } else if (PageImageName(job.m_imageOption.m_imageFormat, 1).empty()) {
        return abandon(false, "unknown image format " + std::to_string(job.m_imageOption.m_imageFormat));
    }

    // The writers and the page-image readers build the output in a work
    // folder beside its name (a single file under its own name inside it);
    // the output is published under its name only when it is whole.
    ConvertTargetObj writerJob = job;
    {
        std::string why;
        workFolder = dvout::WorkFolder::MakeBeside(finalDest, why);
        if (workFolder.empty()) return abandon(false, "cannot write " + dvout::EscapeForMessage(finalDest) + ": " + why);
    }
    const std::string outputEntry = dvout::NameOf(finalDest);
    destFile = profile.outputIsFolder ? workFolder.path() : workFolder.path() + "/" + outputEntry;
    writerJob.m_destFile = dvout::WidePath(destFile);
    internalNames = {{destFile, finalDest}, {workFolder.path(), finalDest}, {workFolder.name(), finalDest}};
    JobContext ctx{writerJob, profile, DetectTablesFlag(profile, job), int(job.m_fileIndex) - 1, widthFunc, true, {}};
    // A document the first extractor opened opens again; a reader that
    // cannot is left out rather than failing the job.
    ctx.openReader = [&](PageReader& r) {
        if (r.mu->Open(job.m_srcFile, job.m_userPassword, job.m_ownerPassword) != pageCount) return false;
        afterOpen(*r.mu);
        return true;
    };

    WriterSetup setup;
    setup.options = options;
    setup.pageCount = n;
    setup.resourcePath = m_strResourcePath;
    setup.tempPath = temp;
    setup.widthFunc = widthFunc;
    setup.extractor = &mu;
    const std::string shownDest = dvout::EscapeForMessage(finalDest);
    const std::string jobTemp = dvout::PathBytes(temp);
    errno = 0;
    ResetLastWriteError();
    if (writer && !writer->init(writerJob, setup)) {
        const int e = errno;
        const std::string why = writer->error();
        // A writer that says nothing failed before it wrote a byte.
        if (why.empty() && !IsStorageFault(e) && !IsStorageFault(LastWriteError()))
            return abandon(false, std::string("the ") + profile.name + " writer could not start");
        return abandon(false, WriteFailureLine(NamingTheOutput(why, internalNames), e, shownDest, jobTemp));
    }

    // Pages are kept only where both the type and this job's writer need them.
    ctx.writerKeepsPages = !writer || writer->keepsPages();
    bool noTextCandidate = !job.m_bUseOCR && profile.noTextCase;
    std::vector<int> unreadable;  // PDF pages left empty
    std::vector<int> cutShort;    // PDF pages converted without what they nest too deep

    if (readers.size() > 1) {
        pool = std::make_unique<ReaderPool>(*this, readers, ctx, n);
        pool->start();
    }

    // 3. The pages, in the order given.
    for (int k = 1; k <= n; ++k) {
        const int p = job.m_vecPages[size_t(k - 1)];
        ReadResult read;
        if (pool) {
            if (!pool->take(k, read)) return abandon(true, {});
        } else {
            read = readPage(readers[0], ctx, k);
        }
        if (read.cancelled) return abandon(true, {});
        if (read.outOfMemory) return abandon(false, "not enough memory to convert this file");
        // An empty page after a failed recognition is no conversion.
        if (read.ocrFailed)
            return abandon(false, "page " + std::to_string(p) + " could not be recognised (OCR failed; is the '" +
                                      job.m_ocrLanguage + "' language data installed?)");
        if (read.unreadable) unreadable.push_back(p);
        if (read.cutShort) cutShort.push_back(p);
        if (read.showsText) noTextCandidate = false;
        nsPDFData::CTextPage* page = read.page;

        fileConvertedInfo(job.m_srcFile, emConvertProgress, float(2 * k - 1) / float(2 * n), job.m_fileIndex);
        if (cancelRequested()) return abandon(true, {});

        if (profile.pageImages) {
            // An unreadable page has no raster: its image is left out.
            if (!read.unreadable) {
                std::string why = read.encodeError;
                const bool saved = read.encoded ? why.empty() : savePageImage(writerJob, *page, k, why);
                if (!saved) return abandon(false, why);
            }
        } else if (writer) {
            errno = 0;
            ResetLastWriteError();
            if (!writer->writePage(*page, k)) {
                const int e = errno;
                const std::string why = writer->error();
                const std::string line = why.empty() ? "cannot write " + shownDest + " (page " + std::to_string(p) + ")"
                                                     : NamingTheOutput(why, internalNames);
                return abandon(false, WriteFailureLine(line, e, shownDest, jobTemp));
            }
        }
        if (pool) pool->release(k);

        fileConvertedInfo(job.m_srcFile, emConvertProgress, float(2 * k) / float(2 * n), job.m_fileIndex);
        if (cancelRequested()) return abandon(true, {});
    }
    // Every reader is done before the final write reads the pages they keep.
    if (pool) pool->stop();

    // 4. The final write, into the work folder, then the output under its
    // name.
    errno = 0;
    ResetLastWriteError();
    if (writer && !writer->finish(writerJob)) {
        const int e = errno;
        return abandon(false, WriteFailureLine(NamingTheOutput(writer->error(), internalNames), e, shownDest, jobTemp));
    }
    // A text job of a document without text ends done, with no file and the
    // document on the no-text list; every other job must leave its output.
    const bool nothingToWrite = writer && writer->wroteNothing() && noTextCandidate;
    if (nothingToWrite) {
        guard.RemoveNew();  // the empty reserved name is no output
    } else {
        std::string why;
        OutputReservation movedTo;
        if (!publishOutput(workFolder, outputEntry, type, guard, movedTo, finalDest, why))
            return abandon(false, "cannot write " + dvout::EscapeForMessage(finalDest) + ": " + why);
        if (!guard.Present(profile.outputIsFolder))
            return abandon(false, "cannot write " + dvout::EscapeForMessage(finalDest));
        movedTo.keep();
        out.outputPath = finalDest;
    }
    if (cancelRequested()) return abandon(true, {});

    if (!cutShort.empty()) {
        const bool one = cutShort.size() == 1;
        out.notice = PageList(cutShort) + " nest" + (one ? "s" : "") +
                     " content deeper than can be followed; what lies deeper was left out";
    }
    if (!unreadable.empty()) {
        // The readable pages are kept, but the job is no success.
        out.result = emConvertFailed;
        out.partial = true;
        const bool one = unreadable.size() == 1;
        out.reason = PageList(unreadable) + " could not be read and " + (one ? "is" : "are") +
                     " left empty; the other pages were converted";
    } else if (noTextCandidate) {
        std::lock_guard<std::mutex> lock(m_noTextMutex);
        m_vecNoTextFiles.push_back(job.m_srcFile);
    }
    closeReaders();
    out.output = std::move(guard);  // a cancel that comes after all still removes it
    return out;
}
