// One conversion job: the readers of its pages, the pool that reads them
// apart, the writer, and the output published under its name. The runner
// (ConvertModule.cpp) queues the jobs and reports their outcomes; this file
// runs one of them, in its named steps (ConvertModule::Job).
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

// The bytes this user may still write on the file system holding `folder`;
// -1 when that cannot be learnt.
long long RoomLeft(const std::string& folder) {
    struct statvfs fs;
    if (folder.empty() || ::statvfs(folder.c_str(), &fs) != 0) return -1;
    return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
}

// True when the file system holding `folder` has no free block left for this
// user.
bool NoRoomLeft(const std::string& folder) { return RoomLeft(folder) == 0; }

// The temporary folder as the user knows it (TMPDIR, where room can be made),
// not the job's private folder inside it.
std::string ShownTempPlace(const std::string& jobTemp) {
    const std::string& privateFolder = dv::TempDirPath();
    return dvout::EscapeForMessage(dvout::FolderOf(privateFolder.empty() ? jobTemp : privateFolder));
}

std::string TempFullLine(const std::string& output, const std::string& jobTemp) {
    return "cannot write " + output + ": the temporary folder " + ShownTempPlace(jobTemp) + " is full";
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
    const std::string tempPlace = ShownTempPlace(jobTemp);
    auto names = [&](const std::string& path) { return !path.empty() && writerLine.find(path) != std::string::npos; };
    const bool inTemp = names(privateFolder) || names(jobTemp) || writerLine.find("temporary folder") != std::string::npos;
    const bool noSpace = e == ENOSPC || e == EDQUOT;
    // Many a writer's step names no file; a temporary folder without a free
    // block is then where the write failed. A step in the temporary folder
    // that ran out of space met a full folder even when the writer's
    // clean-up has given the space back since.
    const bool tempFull = ((inTemp || cause.empty() || noSpace) && NoRoomLeft(jobTemp)) || (inTemp && noSpace);
    if (tempFull) return TempFullLine(output, jobTemp);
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

// The page raster the renderer writes into the temporary folder for image
// output holds three samples (RGB) a pixel.
constexpr long long kRasterBytesPerPixel = 3;

// A page the renderer could not even open comes back without a box.
bool HasBox(const nsPDFData::CTextPage& page) {
    return page.m_layout.siz.sx > 0.0f && page.m_layout.siz.sy > 0.0f;
}

// Why image output has no raster of a page the renderer drew: the raster it
// writes into the temporary folder (its box is in pixels) did not fit there.
// A partial raster is removed again, so the room left is weighed against
// the whole raster rather than looked at for none.
std::string MissingRasterLine(const nsPDFData::CTextPage& page, int pdfPage, const std::string& output,
                              const std::string& jobTemp) {
    if (HasBox(page)) {
        const long long pixels =
            static_cast<long long>(TruncToInt(page.m_layout.siz.sx)) * TruncToInt(page.m_layout.siz.sy);
        const long long room = RoomLeft(jobTemp);
        if (room >= 0 && room < pixels * kRasterBytesPerPixel) return TempFullLine(output, jobTemp);
    }
    return "page " + std::to_string(pdfPage) + " could not be rendered";
}

// A recognition whose page was drawn but came without its raster: the
// raster could not be written into the temporary folder.
std::string UnwrittenRasterLine(const std::string& output, int pdfPage, const std::string& jobTemp) {
    if (NoRoomLeft(jobTemp)) return TempFullLine(output, jobTemp);
    return "cannot write " + output + ": the image of page " + std::to_string(pdfPage) +
           " could not be written to the temporary folder " + ShownTempPlace(jobTemp);
}

// The runner's own temporary folder; the shared one only when it could not
// be made.
std::wstring JobTempOf(const std::wstring& runnerFolder) {
    return runnerFolder.empty() ? JobTempFolder() : runnerFolder;
}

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
    nsPDFData::CTextPage* page = nullptr;  // owned by the reader's extractor, by handed or by standIn
    // The page its extractor handed over, so that the reader could read on.
    std::shared_ptr<nsPDFData::CTextPage> handed;
    std::unique_ptr<nsPDFData::CTextPage> standIn;
    bool unreadable = false;  // page is an empty stand-in
    bool ocrFailed = false;
    bool cutShort = false;    // content that could not be drawn was left out
    bool endedEarly = false;  // ... and the page's budget ended it there
    bool cancelled = false;
    bool showsText = false;   // read without recognition: the text test found text
    // The page holds a word anywhere (text boxes too, where recognition
    // puts a slide's words and the text test does not look).
    bool holdsWords = false;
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
    // Every page read stays with its extractor until the job's end.
    bool pagesKept() const {
        return (job.m_bUseOCR ? profile.keepPagesWithOcr : profile.keepPages) && writerKeepsPages;
    }
    // Opens an extra reader's document; false leaves the reader out.
    std::function<bool(PageReader&)> openReader;
};

// Readers on threads of their own, each taking the next page of the job.
// The writer takes the pages in the job's order, so a reader whose page is
// finished goes on to the next one rather than waiting for an earlier page
// to be written: its extractor hands the finished page over (or keeps every
// page anyway, where the writer needs them all). No reader takes a page more
// than PagesAheadOfWriter pages beyond the last one written, which bounds
// the finished pages waiting for the writer. A reader whose extractor can do
// neither holds its page until the writer is done with it, as the extractor
// deletes it at the next read.
class ConvertModule::ReaderPool {
public:
    ReaderPool(ConvertModule& module, std::vector<PageReader>& readers, const JobContext& ctx, int pageCount)
        : m_module(module), m_readers(readers), m_ctx(ctx), m_count(pageCount),
          m_ahead(PagesAheadOfWriter(int(readers.size()))), m_pageWritten(readers.size()),
          m_waitsForRoom(readers.size(), false), m_holder(size_t(pageCount) + 1, 0) {}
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

    // The writer is done with the k-th page: its reader, if it held the
    // page, may go on, and so may the readers that wait for room ahead.
    void release(int k) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written = k;
        m_pageWritten[m_holder[size_t(k)]].notify_one();
        for (size_t i = 0; i < m_waitsForRoom.size(); ++i) {
            if (!m_waitsForRoom[i]) continue;
            m_waitsForRoom[i] = false;
            m_pageWritten[i].notify_one();
        }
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
    // Opens an extra reader's document; false leaves the reader out.
    bool openInPool(PageReader& reader) {
        reader.opensInPool = false;
        try {
            return !m_module.m_cancelSeen.load() && m_ctx.openReader && m_ctx.openReader(reader);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // The next page for reader i, once it may take one; 0 when it is done.
    int next(size_t i, int held) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            if (m_stop || m_next > m_count) return 0;
            const bool free = held <= m_written;
            if (free && m_next - m_written <= m_ahead) return m_next++;
            m_waitsForRoom[i] = free;
            m_pageWritten[i].wait(lock);
        }
    }

    // Reads the k-th page with reader i; an exception must not leave a
    // reader's thread (that ends the process): it is handed to the worker
    // with the page instead.
    ReadResult read(PageReader& reader, int k) {
        ReadResult result;
        try {
            if (m_module.m_cancelSeen.load()) {
                result.cancelled = true;
                return result;
            }
            result = m_module.readPage(reader, m_ctx, k);
            if (m_ctx.profile.pageImages && result.page && !result.cancelled && !result.unreadable) {
                result.encoded = true;
                m_module.savePageImage(m_ctx.job, *result.page, k, result.encodeError);
            }
            if (result.page && !result.standIn && !m_ctx.pagesKept())
                if ((result.handed = reader.mu->handOverPage())) result.page = result.handed.get();
        } catch (const std::bad_alloc&) {
            result = ReadResult{};
            result.outOfMemory = true;
        }
        return result;
    }

    void run(size_t i) {
        PageReader& reader = m_readers[i];
        // The other readers read the pages of one that cannot open.
        if (reader.opensInPool && !openInPool(reader)) return;
        int held = 0;  // the last page whose extractor still owns it until its next read
        while (const int k = next(i, held)) {
            ReadResult result = read(reader, k);
            // A page kept until the job's end, handed over, or standing in
            // for an unreadable one leaves the extractor free to read on.
            const bool holds = result.page && !result.handed && !result.standIn && !m_ctx.pagesKept();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_ready.emplace(k, std::move(result));
                held = holds ? k : 0;
                m_holder[size_t(k)] = i;
            }
            m_pageReady.notify_one();
        }
    }

    ConvertModule& m_module;
    std::vector<PageReader>& m_readers;
    const JobContext& m_ctx;
    const int m_count;
    const int m_ahead;  // pages taken beyond the last one written, at most
    std::mutex m_mutex;
    // A page read wakes the writer alone, and a page written the one reader
    // that holds it (and those waiting for room ahead) alone: waking every
    // reader for every page costs a pool of many readers more than its pages.
    std::condition_variable m_pageReady;                 // the writer waits here
    std::vector<std::condition_variable> m_pageWritten;  // reader i waits at [i]
    std::vector<bool> m_waitsForRoom;                    // reader i waits for the writer to catch up
    std::vector<size_t> m_holder;                        // the reader of the k-th page
    std::map<int, ReadResult> m_ready;
    int m_next = 1;     // the next page a reader takes
    int m_written = 0;  // the last page the writer is done with
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

bool ConvertModule::savePageImage(const ConvertTargetObj& job, nsPDFData::CTextPage& page, int k,
                                  std::string& error) {
    const int p = job.m_vecPages[size_t(k - 1)];
    const std::string outPath = dvout::PathBytes(job.m_destFile) + PageImageName(job.m_imageOption.m_imageFormat, k);
    if (page.m_strImagePath.empty()) {
        const std::string jobTemp = dvout::PathBytes(JobTempOf(m_strTempFolder));
        error = MissingRasterLine(page, p, dvout::EscapeForMessage(outPath), jobTemp);
        return false;
    }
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

ConvertModule::ReadResult ConvertModule::readPage(PageReader& reader, const JobContext& ctx, int k) {
    ReadResult out;
    const ConvertTargetObj& job = ctx.job;
    const dvprofile::SOutputProfile& profile = ctx.profile;
    const int p = job.m_vecPages[size_t(k - 1)];
    IPageExtractor& mu = *reader.mu;
    mu.ClearGrids();
    if (job.m_bUseOCR) {
        mu.setCanReleasePage(!ctx.pagesKept());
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
        out.cutShort = out.page && mu.lastReadCutShort();
        out.endedEarly = out.cutShort && mu.lastReadEndedEarly();
        out.holdsWords = out.page && !out.ocrFailed && PageHoldsWords(*out.page);
    } else {
        mu.setCanReleasePage(!ctx.pagesKept());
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
        // The page renderer gives a page it cannot open back without a box
        // rather than null: for page images that is the unreadable page.
        if (out.page && profile.pageImages && !HasBox(*out.page)) out.page = nullptr;
        out.showsText = out.page && PageShowsText(*out.page);
        out.holdsWords = out.page && PageHoldsWords(*out.page);
        out.cutShort = out.page && mu.lastReadCutShort();
        out.endedEarly = out.cutShort && mu.lastReadEndedEarly();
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

// One conversion job on the worker thread, in its named steps. It holds what
// the steps share: the readers, the writer, the guard over the destination
// and the work folder. A step returns false when the job ends there, with
// its outcome set; every such way out runs the one clean-up (abandon, or
// fail before anything is open).
class ConvertModule::Job {
public:
    Job(ConvertModule& module, const TargetObj& target);
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // The job can run: a known type, pages, an output name, a temporary folder.
    bool check();
    // 1. The extractor's settings, then the PDF opened with its pages there.
    bool open();
    // More readers where the pages can be read apart: each opens the same
    // document in an engine of its own.
    void addReaders();
    // 2. The writer of the job, its work folder and its start.
    bool startWriter();
    // 3. The pages, in the order given.
    bool writePages();
    // 4. The final write, into the work folder, then the output under its name.
    bool finish();
    // The outcome of a job that went through: its notices, the pages it left
    // empty, its place on the no-text list.
    JobOutcome done();
    // The outcome of a job that ended at a step.
    JobOutcome outcome() { return std::move(m_out); }

private:
    // The process-wide PowerPoint flag is held for the job's length for
    // whoever outside the jobs looks at it; nothing of this job reads it
    // (the job's callback carries the mode).
    struct PowerPointFlag {
        bool held;
        explicit PowerPointFlag(bool on) : held(on) { if (held) SetPowerPointJobRunning(true); }
        ~PowerPointFlag() { if (held) SetPowerPointJobRunning(false); }
        PowerPointFlag(const PowerPointFlag&) = delete;
        PowerPointFlag& operator=(const PowerPointFlag&) = delete;
    };

    bool fail(std::string reason);
    bool abandon(bool cancelled, std::string reason);
    void settle(IPageExtractor& mu);
    void afterOpen(IPageExtractor& mu);
    void closeReaders();
    // Reads (or takes from the pool) and writes the k-th page.
    bool writePage(int k);
    // A write of the writer that failed, as the result line says it.
    std::string writeFailure(const std::string& writerLine, int e) const;
    // Image output: the k-th page's image saved (by its reader or here);
    // false when the job ends there.
    bool keepPageImage(const ReadResult& read, nsPDFData::CTextPage& page, int k);
    std::string noPageReadLine() const;
    std::string nothingWrittenLine() const;
    bool publish();

    ConvertModule& m_module;
    const TargetObj& m_target;
    const int m_type;
    const int m_count;  // pages to convert
    const dvprofile::SOutputProfile& m_profile;
    JobOutcome m_out;
    // A folder output may be named with a trailing slash; its work folder is
    // made beside the name, never inside it.
    std::string m_finalDest;
    // Whatever this job adds at the destination is removed again when it
    // does not finish, the name reserved for it included, on every way out.
    OutputGuard m_guard;
    std::wstring m_temp;
    SJobOptions m_options;
    GetStringWidthFunc m_widthFunc = nullptr;
    std::unique_ptr<PowerPointFlag> m_powerPointFlag;
    long m_pageCount = 0;
    std::vector<PageReader> m_readers;
    dvout::WorkFolder m_workFolder;
    IJobWriter* m_writer = nullptr;
    ConvertTargetObj m_writerJob;
    std::string m_outputEntry;  // a single-file output's name inside the work folder
    std::string m_shownDest;
    // Messages name the output as the user knows it (filled in once the work
    // folder is made).
    std::vector<std::pair<std::string, std::string>> m_internalNames;
    std::unique_ptr<JobContext> m_ctx;
    bool m_noTextCandidate = false;  // no page read without recognition has shown text yet
    bool m_wordless = true;          // no page has held a word yet
    bool m_nothingWritten = false;   // done without an output: nothing to write
    std::vector<int> m_unreadable;  // PDF pages left empty (page images: left without an image)
    std::vector<int> m_cutShort;    // PDF pages converted without what could not be drawn
    std::vector<int> m_endedEarly;  // PDF pages whose drawing had to end before their end
    // Last: the pool's readers use the readers and the context above.
    std::unique_ptr<ReaderPool> m_pool;
};

ConvertModule::Job::Job(ConvertModule& module, const TargetObj& target)
    : m_module(module), m_target(target), m_type(target.m_destType), m_count(int(target.m_vecPages.size())),
      m_profile(dvprofile::ProfileOf(m_type)), m_finalDest(dvout::PathBytes(target.m_destFile)) {
    while (m_finalDest.size() > 1 && m_finalDest.back() == '/') m_finalDest.pop_back();
    m_guard = OutputGuard(m_finalDest);
}

bool ConvertModule::Job::fail(std::string reason) {
    m_guard.RemoveNew();
    m_out.result = emConvertFailed;
    m_out.reason = std::move(reason);
    return false;
}

bool ConvertModule::Job::abandon(bool cancelled, std::string reason) {
    if (m_pool) m_pool->stop();
    if (m_writer) m_writer->abandon();
    closeReaders();
    m_workFolder.discard();
    m_guard.RemoveNew();
    if (cancelled) {
        m_module.emptyQueue();
        m_out.result = emConvertCanceled;
        m_out.reason.clear();
    } else {
        m_out.result = emConvertFailed;
        m_out.reason = NamingTheOutput(std::move(reason), m_internalNames);
    }
    return false;
}

// Every reader's extractor is closed and forgotten by the cancel before the
// readers go, on every way out.
void ConvertModule::Job::closeReaders() {
    m_module.registerReaders({});
    for (PageReader& r : m_readers) {
        r.mu->Close();
        r.areas.clear();
    }
    std::error_code ec;
    for (size_t i = 1; i < m_readers.size(); ++i)
        std::filesystem::remove_all(std::filesystem::path(ToUtf8(m_readers[i].temp)), ec);
    m_readers.resize(std::min<size_t>(m_readers.size(), 1));
}

void ConvertModule::Job::settle(IPageExtractor& mu) {
    mu.SetGetStringWidthFunc(m_widthFunc);
    mu.setType(m_type, m_target.m_wordOption);
    mu.setUseOCR(m_target.m_bUseOCR);
    if (m_target.m_bUseOCR) mu.setOCRLanguage(m_target.m_ocrLanguage);
    if (m_target.m_imageOption.m_dpi > 0) mu.setImageDPI(m_target.m_imageOption.m_dpi);
}

void ConvertModule::Job::afterOpen(IPageExtractor& mu) {
    if (m_profile.extractor.bookPictures) mu.setNeedImage(m_target.m_epubOption.m_bNeedImage);
    mu.setTableToImage(m_profile.extractor.tablesAsPictures ? m_target.m_epubOption.m_bTableToImage : false);
}

bool ConvertModule::Job::check() {
    if (!dvprofile::IsOutputType(m_type)) return fail("unknown output type " + std::to_string(m_type));
    if (m_count == 0) return fail("no pages are selected");
    if (m_target.m_destFile.empty()) return fail("no output path");
    // The runner's own folder; the shared one only when it could not be made.
    // The capture and every writer keep work files there, so without either
    // the job cannot run safely.
    m_temp = JobTempOf(m_module.m_strTempFolder);
    if (m_temp.empty()) return fail(JobTempFolderProblem());

    m_options.wordOption = nsPDFData::EWordOption(m_target.m_wordOption);
    m_options.ocr = m_target.m_bUseOCR;
    // Page banners are an option of plain text's sheet; no other type writes them.
    m_options.pageBanners = m_target.m_bShowPageNumber && m_profile.options == dvprofile::EOptionSheet::Text;
    m_options.slideLineHeights = m_profile.slideLineHeights;
    m_options.sheet = m_target.m_excelOption;
    m_widthFunc = JobWidthCallback(m_options);
    m_powerPointFlag = std::make_unique<PowerPointFlag>(m_profile.slideLineHeights);
    return true;
}

bool ConvertModule::Job::open() {
    m_readers.resize(1);
    m_readers[0].mu = m_module.m_muInterface.get();
    m_readers[0].temp = m_temp;
    IPageExtractor& mu = *m_module.m_muInterface;
    settle(mu);
    // A job that recognises fails at once, saying why, when its engine
    // cannot be loaded; the other jobs never load it.
    if (m_target.m_bUseOCR) {
        if (std::string why = mu.ocrProblem(); !why.empty()) return fail(why);
    }
    m_module.registerReaders({&mu});
    m_pageCount = mu.Open(m_target.m_srcFile, m_target.m_userPassword, m_target.m_ownerPassword);
    if (m_pageCount < 0) return abandon(false, OpenFailureReason(m_pageCount, m_target));
    for (int p : m_target.m_vecPages) {
        if (p < 1 || p > m_pageCount)
            return abandon(false, "page " + std::to_string(p) + " does not exist (the file has " +
                                      std::to_string(m_pageCount) + (m_pageCount == 1 ? " page)" : " pages)"));
    }
    afterOpen(mu);
    return true;
}

void ConvertModule::Job::addReaders() {
    // The memory is read once: the readers' count and the pages' limits
    // follow the same figure.
    SReaderDemand demand;
    demand.pages = m_count;
    demand.recognises = m_target.m_bUseOCR;
    demand.pageImages = m_profile.pageImages;
    demand.cores = UsableCpuCount();
    demand.availableBytes = m_module.m_availableMemory();
    int wanted = std::min({std::max(m_target.m_readerCount, 1), kMaxReaders, m_count});
    if (m_target.m_readerCount <= 0) wanted = DefaultReaderCount(demand);
    // A job that asks for more readers than the memory holds gets those
    // it holds.
    wanted = std::min(wanted, MostReadersThatFit(demand));
    if (!m_module.m_moreReaders || m_profile.extractor.bookPictures || WritesDrawingOrderNumbers(m_profile) ||
        m_module.m_muInterface->pagesShareState())
        wanted = 1;
    for (int i = 1; i < wanted && !m_module.m_cancelSeen.load(); ++i) {
        PageReader r;
        r.owned = m_module.m_moreReaders();
        if (!r.owned) break;
        r.mu = r.owned.get();
        r.temp = m_temp + L"reader" + std::to_wstring(i) + L"/";
        std::error_code ec;
        if (!std::filesystem::create_directory(std::filesystem::path(ToUtf8(r.temp)), ec)) break;
        r.mu->SetDataPath(m_module.m_strResourcePath);
        r.mu->SetGetFontCanTakeString(JobCoverageCallback());
        settle(*r.mu);
        r.opensInPool = true;
        m_readers.push_back(std::move(r));
    }
    // Every page of the run has the same limits, however many read it.
    const nsDvEngine::sPageLimits limits =
        PageLimitsFor(demand.availableBytes, m_profile.extractor.textBytesPerGlyph);
    std::vector<IPageExtractor*> all;
    for (PageReader& r : m_readers) {
        r.mu->setPageLimits(limits);
        all.push_back(r.mu);
    }
    m_module.registerReaders(all);
}

bool ConvertModule::Job::startWriter() {
    // Image output needs no writer: the pages' rasters are the output.
    if (!m_profile.pageImages) {
        std::string why;
        m_writer = m_module.m_writers->writerFor(m_target, why);
        if (!m_writer)
            return abandon(false, why.empty() ? std::string("no writer for ") + m_profile.name + " output" : why);
    } else if (PageImageName(m_target.m_imageOption.m_imageFormat, 1).empty()) {
        return abandon(false, "unknown image format " + std::to_string(m_target.m_imageOption.m_imageFormat));
    }

    // The writers and the page-image readers build the output in a work
    // folder beside its name (a single file under its own name inside it);
    // the output is published under its name only when it is whole.
    m_writerJob = m_target;
    {
        std::string why;
        m_workFolder = dvout::WorkFolder::MakeBeside(m_finalDest, why);
        if (m_workFolder.empty())
            return abandon(false, "cannot write " + dvout::EscapeForMessage(m_finalDest) + ": " + why);
    }
    m_outputEntry = dvout::NameOf(m_finalDest);
    const std::string destFile =
        m_profile.outputIsFolder ? m_workFolder.path() : m_workFolder.path() + "/" + m_outputEntry;
    m_writerJob.m_destFile = dvout::WidePath(destFile);
    m_internalNames = {{destFile, m_finalDest}, {m_workFolder.path(), m_finalDest}, {m_workFolder.name(), m_finalDest}};
    m_shownDest = dvout::EscapeForMessage(m_finalDest);
    m_ctx.reset(new JobContext{m_writerJob, m_profile, DetectTablesFlag(m_profile, m_target),
                               int(m_target.m_fileIndex) - 1, m_widthFunc, true, {}});
    // A document the first extractor opened opens again; a reader that
    // cannot is left out rather than failing the job.
    m_ctx->openReader = [this](PageReader& r) {
        if (r.mu->Open(m_target.m_srcFile, m_target.m_userPassword, m_target.m_ownerPassword) != m_pageCount)
            return false;
        afterOpen(*r.mu);
        return true;
    };

    WriterSetup setup;
    setup.options = m_options;
    setup.pageCount = m_count;
    setup.resourcePath = m_module.m_strResourcePath;
    setup.tempPath = m_temp;
    setup.widthFunc = m_widthFunc;
    setup.extractor = m_module.m_muInterface.get();
    errno = 0;
    ResetLastWriteError();
    if (m_writer && !m_writer->init(m_writerJob, setup)) {
        const int e = errno;
        const std::string why = m_writer->error();
        // A writer that says nothing failed before it wrote a byte.
        if (why.empty() && !IsStorageFault(e) && !IsStorageFault(LastWriteError()))
            return abandon(false, std::string("the ") + m_profile.name + " writer could not start");
        return abandon(false, writeFailure(why, e));
    }
    // Pages are kept only where both the type and this job's writer need them.
    m_ctx->writerKeepsPages = !m_writer || m_writer->keepsPages();
    m_noTextCandidate = !m_target.m_bUseOCR && m_profile.noTextCase;
    return true;
}

std::string ConvertModule::Job::writeFailure(const std::string& writerLine, int e) const {
    return WriteFailureLine(NamingTheOutput(writerLine, m_internalNames), e, m_shownDest, dvout::PathBytes(m_temp));
}

bool ConvertModule::Job::writePages() {
    if (m_readers.size() > 1) {
        m_pool = std::make_unique<ReaderPool>(m_module, m_readers, *m_ctx, m_count);
        m_pool->start();
    }
    for (int k = 1; k <= m_count; ++k)
        if (!writePage(k)) return false;
    // Every reader is done before the final write reads the pages they keep.
    if (m_pool) m_pool->stop();
    return true;
}

bool ConvertModule::Job::writePage(int k) {
    const int p = m_target.m_vecPages[size_t(k - 1)];
    const int n = m_count;
    ReadResult read;
    if (m_pool) {
        if (!m_pool->take(k, read)) return abandon(true, {});
    } else {
        read = m_module.readPage(m_readers[0], *m_ctx, k);
    }
    if (read.cancelled) return abandon(true, {});
    if (read.outOfMemory) return abandon(false, "not enough memory to convert this file");
    // An empty page after a failed recognition is no conversion.
    if (read.ocrFailed) {
        // A page drawn without its raster met a temporary folder that could
        // not take the raster: the language data is not to blame.
        if (read.page && read.page->m_strImagePath.empty() && HasBox(*read.page))
            return abandon(false, UnwrittenRasterLine(m_shownDest, p, dvout::PathBytes(m_temp)));
        return abandon(false, "page " + std::to_string(p) + " could not be recognised (OCR failed; is the '" +
                                  m_target.m_ocrLanguage + "' language data installed?)");
    }
    if (read.unreadable) m_unreadable.push_back(p);
    if (read.endedEarly)
        m_endedEarly.push_back(p);
    else if (read.cutShort)
        m_cutShort.push_back(p);
    if (read.showsText) m_noTextCandidate = false;
    if (read.holdsWords) m_wordless = false;
    nsPDFData::CTextPage* page = read.page;

    m_module.fileConvertedInfo(m_target.m_srcFile, emConvertProgress, float(2 * k - 1) / float(2 * n),
                               m_target.m_fileIndex);
    if (m_module.cancelRequested()) return abandon(true, {});

    if (m_profile.pageImages) {
        // An unreadable page has no raster: its image is left out.
        if (!read.unreadable && !keepPageImage(read, *page, k)) return false;
    } else if (m_writer) {
        errno = 0;
        ResetLastWriteError();
        if (!m_writer->writePage(*page, k)) {
            // A writer stops where it is at a cancel: that is no failure.
            if (m_module.cancelRequested()) return abandon(true, {});
            const int e = errno;
            const std::string why = m_writer->error();
            if (why.empty())
                return abandon(false, WriteFailureLine("cannot write " + m_shownDest + " (page " + std::to_string(p) + ")",
                                                       e, m_shownDest, dvout::PathBytes(m_temp)));
            return abandon(false, writeFailure(why, e));
        }
    }
    if (m_pool) m_pool->release(k);

    m_module.fileConvertedInfo(m_target.m_srcFile, emConvertProgress, float(2 * k) / float(2 * n),
                               m_target.m_fileIndex);
    if (m_module.cancelRequested()) return abandon(true, {});
    return true;
}

bool ConvertModule::Job::keepPageImage(const ReadResult& read, nsPDFData::CTextPage& page, int k) {
    std::string why = read.encodeError;
    const bool saved = read.encoded ? why.empty() : m_module.savePageImage(m_writerJob, page, k, why);
    return saved || abandon(false, why);
}

// The line of a job whose readable pages had nothing to write (plain text
// of pages without text) beside the pages it could not read.
std::string ConvertModule::Job::nothingWrittenLine() const {
    const std::string others =
        m_target.m_bUseOCR ? "recognition found no text on the other pages" : "the other pages hold no text";
    return PageList(m_unreadable) + " could not be read and " + others + "; nothing was written";
}

// The line of a job none of whose pages could be read. A page list that
// covers the document says so; a choice of pages names them.
std::string ConvertModule::Job::noPageReadLine() const {
    const std::set<int> chosen(m_target.m_vecPages.begin(), m_target.m_vecPages.end());
    if (long(chosen.size()) == m_pageCount) return "no page of the document could be read; nothing was written";
    return "no chosen page could be read (" + PageList(m_unreadable) + "); nothing was written";
}

bool ConvertModule::Job::finish() {
    // An output of nothing but empty pages would pass for a conversion; the
    // job fails with nothing under its name, as a text job already did.
    if (m_unreadable.size() == size_t(m_count)) return abandon(false, noPageReadLine());
    // The page banners would be all that plain text of a document without
    // a word holds: no more an output than an empty file.
    const bool bannersAlone = m_writer && m_options.pageBanners && m_wordless;
    errno = 0;
    ResetLastWriteError();
    if (bannersAlone) {
        m_writer->abandon();
    } else if (m_writer && !m_writer->finish(m_writerJob)) {
        if (m_module.cancelRequested()) return abandon(true, {});
        const int e = errno;
        return abandon(false, writeFailure(m_writer->error(), e));
    }
    // A text job of a document without text ends done, with no file: the
    // text test found none (the document goes on the no-text list), or the
    // recognition found none (its pages were read as scans already). Every
    // other job must leave its output.
    m_nothingWritten = bannersAlone ||
                       (m_writer && m_writer->wroteNothing() && (m_noTextCandidate || m_target.m_bUseOCR));
    if (m_nothingWritten) {
        m_guard.RemoveNew();  // the empty reserved name is no output
    } else if (!publish()) {
        return false;
    }
    if (m_module.cancelRequested()) return abandon(true, {});
    return true;
}

// The finished output under its name; when another program took the name
// during the run, under the next free name of the naming rule instead, so
// that the work is kept and the result says where it went.
bool ConvertModule::Job::publish() {
    const bool folder = m_profile.outputIsFolder;
    std::string why;
    auto publishAt = [&](const std::string& name) {
        return folder ? m_workFolder.publish(name, why) : m_workFolder.publishEntry(m_outputEntry, name, why);
    };
    auto failed = [&] { return abandon(false, "cannot write " + dvout::EscapeForMessage(m_finalDest) + ": " + why); };
    OutputReservation movedTo;
    bool published = false;
    if (m_guard.NameStillOurs()) {
        published = publishAt(m_finalDest);
        if (!published && errno != EEXIST) return failed();
    }
    if (!published) {
        // The file that took the name is no longer the job's.
        m_guard.Disown();
        std::string reserveWhy;
        movedTo = ReserveDestination(BaseOfDestination(m_finalDest, m_type), OutputExtension(m_type), folder,
                                     reserveWhy);
        if (movedTo.empty()) {
            why = "the name was taken by another file during the run, and " + reserveWhy;
            return failed();
        }
        m_finalDest = movedTo.path();
        m_guard = OutputGuard(m_finalDest);
        if (!publishAt(m_finalDest)) return failed();
    }
    if (!m_guard.Present(folder)) return abandon(false, "cannot write " + dvout::EscapeForMessage(m_finalDest));
    movedTo.keep();
    m_out.outputPath = m_finalDest;
    return true;
}

namespace {

// What pages of a converted file left out, on one line; empty when none.
std::string LeftOutNotice(const std::vector<int>& cutShort, const std::vector<int>& endedEarly) {
    std::string notice;
    if (!cutShort.empty()) {
        const bool one = cutShort.size() == 1;
        notice = PageList(cutShort) + (one ? " holds" : " hold") +
                 " content that could not be drawn (forms or soft masks nested deeper or drawn more often than can"
                 " be followed, a pattern repeated more often than can be drawn, shapes, pictures and shadings"
                 " past what a page may draw or hand its writer, a shading or colour that is damaged, or a picture"
                 " within the content that cannot be read); it was left out and the rest converted";
    }
    if (!endedEarly.empty()) {
        const bool one = endedEarly.size() == 1;
        if (!notice.empty()) notice += "; ";
        notice += PageList(endedEarly) + (one ? " would" : " would each") +
                  " show more text than a page may hold: " + (one ? "it was" : "they were") +
                  " converted as far as that point, and the words after it are missing";
    }
    return notice;
}

}  // namespace

ConvertModule::JobOutcome ConvertModule::Job::done() {
    m_out.notice = LeftOutNotice(m_cutShort, m_endedEarly);
    if (!m_unreadable.empty()) {
        // The readable pages are kept, but the job is no success.
        m_out.result = emConvertFailed;
        m_out.partial = true;
        const bool one = m_unreadable.size() == 1;
        // A page image of an unreadable page would pass for a blank page of
        // the document, so such a page has none; the others keep their numbers.
        const std::string left = m_profile.pageImages ? (one ? "has no image" : "have no image")
                                                      : (one ? "is left empty" : "are left empty");
        m_out.reason = PageList(m_unreadable) + " could not be read and " + left + "; the other pages were converted";
        // Plain text of the other pages had nothing to write: nothing is kept.
        if (m_nothingWritten) {
            m_out.partial = false;
            m_out.reason = nothingWrittenLine();
        }
    } else if (m_noTextCandidate) {
        std::lock_guard<std::mutex> lock(m_module.m_noTextMutex);
        m_module.m_vecNoTextFiles.push_back(m_target.m_srcFile);
    }
    // A recognised document is named as one without text in every type, its
    // output written where the type writes one; the no-text list is for
    // documents not recognised, as its advice is to recognise them.
    m_out.recognisedNoText = m_unreadable.empty() && m_target.m_bUseOCR &&
                             m_profile.ocr.recognition != dvprofile::EOcrRecognition::None &&
                             (m_wordless || m_nothingWritten);
    closeReaders();
    m_out.output = std::move(m_guard);  // a cancel that comes after all still removes it
    return std::move(m_out);
}

ConvertModule::JobOutcome ConvertModule::Convert(const TargetObj& target) {
    Job job(*this, target);
    if (!job.check() || !job.open()) return job.outcome();
    job.addReaders();
    if (!job.startWriter() || !job.writePages() || !job.finish()) return job.outcome();
    return job.done();
}
