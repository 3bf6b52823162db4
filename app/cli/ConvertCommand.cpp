#include "app/cli/ConvertCommand.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "app/cli/ProgressBar.h"
#include "extraction/MuInterface/MuInterface.h"
#include "extraction/engine/EngineMessages.h"
#include "extraction/MuInterface/OpenResult.h"
#include "extraction/ocr/OcrModule.h"
#include "extraction/ocr/OcrPass.h"
#include "jobs/ConvertModule.h"
#include "jobs/JobPlatform.h"
#include "jobs/OutputNaming.h"
#include "jobs/PageRange.h"
#include "platform/Resources.h"
#include "platform/TempDir.h"

namespace fs = std::filesystem;

namespace dvcli {

namespace {

// The first signal that ended the run; 0 while none has.
std::atomic<int> g_signal{0};

extern "C" void OnInterrupt(int sig) {
    int none = 0;
    g_signal.compare_exchange_strong(none, sig);
}

bool Interrupted() { return g_signal.load() != 0; }

// A run ended by a signal exits as a shell reports a process the signal
// killed (128 + its number), so that whoever sent SIGTERM can tell its end
// from a Ctrl-C. A closed terminal counts as a Ctrl-C.
constexpr int kSignalExitBase = 128;
int InterruptedExit() {
    const int sig = g_signal.load();
    return kSignalExitBase + (sig == SIGTERM ? SIGTERM : SIGINT);
}

// Collects the runner's notices for the thread that waits on them.
class CliListener : public dvjobs::IConvertListener {
public:
    void notifyConvertState(const dvjobs::ConvertState& state) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (state.type == ConvertModule::emConvertProgress) {
            m_progress = state.value;
        } else if (!m_haveResult && !state.fileName.empty()) {
            m_result = state;
            m_haveResult = true;
        } else if (state.type == ConvertModule::emConvertCanceled && !m_haveResult) {
            // The runner was idle when the cancel came: the job had ended.
            m_idleCancel = true;
        }
        m_cond.notify_all();
    }

    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_haveResult = false;
        m_idleCancel = false;
        m_progress = 0.0f;
    }

    // Waits up to `ms` for the result; true once it is there.
    bool waitResult(int ms, dvjobs::ConvertState& result, float& progress) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_haveResult; });
        progress = m_progress;
        if (m_haveResult) result = m_result;
        return m_haveResult;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_haveResult = false;
    bool m_idleCancel = false;
    float m_progress = 0.0f;
    dvjobs::ConvertState m_result;
};

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

struct SOpened {
    long count = 0;           // the page count, or the engine's result code
    std::string userPassword; // the one the job opens with
};

// Opens the file with the passwords given. The owner password opens a file
// as well as the user one, so a mistyped user password does not lock out
// someone who gave the right owner password: that pair is tried again with
// the owner password alone, and the job then goes without the user one.
SOpened OpenWithPasswords(dvjobs::IPageExtractor& probe, const std::string& src, const ConvertOptions& o) {
    SOpened opened{probe.Open(FromUtf8(src), o.password, o.ownerPassword), o.password};
    probe.Close();
    if (opened.count == CMuInterface::emOpenBadPassword && !o.password.empty() && !o.ownerPassword.empty()) {
        const long retry = probe.Open(FromUtf8(src), std::string(), o.ownerPassword);
        probe.Close();
        if (retry >= 0) opened = SOpened{retry, std::string()};
    }
    return opened;
}

std::string OpenProblem(long code, const ConvertOptions& o) {
    const dvopen::EOpenResult result = dvopen::OpenResultOf(code, o.passwordGiven || o.ownerPasswordGiven);
    std::string line = dvopen::OpenResultMessage(result);
    if (result == dvopen::EOpenResult::NeedsPassword) line += " (give it with --password or --owner-password)";
    return line;
}

// Makes the output folder when it is missing and checks that files can be
// created in it.
bool PrepareOutputFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        error = "cannot create the output folder " + dir + ": " + (ec ? ec.message() : std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "the output folder " + dir + " is not a folder";
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write to the output folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

ConvertTargetObj MakeJob(const ConvertOptions& o, const std::string& src, const std::string& dest,
                         const std::vector<int>& pages, unsigned index) {
    ConvertTargetObj job;
    job.m_srcFile = FromUtf8(src);
    job.m_userPassword = o.password;
    job.m_ownerPassword = o.ownerPassword;
    const dvprofile::SOutputProfile& profile = dvprofile::ProfileOf(o.type);
    job.m_destType = o.type;
    if (profile.bookTitle) job.m_title = FromUtf8(WithoutExtension(LastComponent(dest)));
    job.m_imageOption.m_dpi = -1;
    switch (profile.options) {
    case dvprofile::EOptionSheet::PageImages: job.m_imageOption = o.image; break;
    case dvprofile::EOptionSheet::Word: job.m_wordOption = nsPDFData::emFlowLayout; break;
    case dvprofile::EOptionSheet::Text: job.m_bShowPageNumber = o.showPageNumber; break;
    case dvprofile::EOptionSheet::Sheet: job.m_excelOption = o.excel; break;
    case dvprofile::EOptionSheet::Pages: job.m_bPagesUseTextbox = o.pagesUseTextbox; break;
    case dvprofile::EOptionSheet::Numbers: job.m_numbersOption = o.numbers; break;
    case dvprofile::EOptionSheet::Book: job.m_epubOption = o.epub; break;
    case dvprofile::EOptionSheet::None: break;
    }
    // The name keeps its bytes all the way to the writer, UTF-8 or not.
    job.m_destFile = dvout::WidePath(dest);
    job.m_destDir = dvout::WidePath(ParentOf(dest));
    job.m_vecPages = pages;
    job.m_fileIndex = index;
    job.m_bUseOCR = profile.ocr.applies && !o.ocrLanguage.empty();
    job.m_ocrLanguage = job.m_bUseOCR ? o.ocrLanguage : std::string();
    job.m_bAutoDetectTable = o.autoDetectTables;
    job.m_readerCount = o.readers;
    return job;
}

// The line of a file that was converted: where its output went, and that
// it holds no text. A file that was recognised is not sent back to
// recognition: the advice to recognise is for the others, at the run's end.
std::string ResultLine(const std::string& shownSrc, const std::string& dest, const dvjobs::ConvertState& result) {
    const char* noText = result.recognisedNoText ? "recognition found no text" : "no text found";
    // Plain text of a document without text: nothing to write.
    if (result.output.empty()) return shownSrc + " -> nothing written (" + noText + ")";
    std::vector<std::string> remarks;
    if (result.output != dest)
        remarks.push_back(dvout::EscapeForMessage(dest) + " was taken by another file during the run");
    if (result.recognisedNoText) remarks.push_back(noText);
    std::string line = shownSrc + " -> " + dvout::EscapeForMessage(result.output);
    for (size_t i = 0; i < remarks.size(); ++i) line += (i ? "; " : " (") + remarks[i];
    return remarks.empty() ? line : line + ")";
}

// The closing line of a run over several files.
std::string SummaryLine(int converted, int failed, int withoutText) {
    std::string line = std::to_string(converted) + " converted, " + std::to_string(failed) + " failed";
    if (withoutText > 0) line += ", " + std::to_string(withoutText) + " without text";
    return line;
}

}  // namespace

std::string ResourceProblem(const SResourceNeeds& needs) {
    // A type whose writers read nothing there runs without the folder.
    if (needs.entry.empty() && needs.ocrLanguage.empty()) return {};
    const std::string folder = dv::ResourcesDir();
    const char* env = std::getenv("DOCUVANE_RESOURCES");
    const std::string source = env && *env ? "named by DOCUVANE_RESOURCES" : "DOCUVANE_RESOURCES is not set";
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return "the resource folder " + folder + " (" + source +
               ") cannot be found; set DOCUVANE_RESOURCES to the folder of Docuvane's resources";
    // Every job would otherwise fail on the missing part in its own words.
    std::vector<std::string> entries;
    if (!needs.entry.empty()) entries.push_back(needs.entry);
    if (!needs.ocrLanguage.empty()) entries.push_back("tessdata");
    for (const std::string& entry : entries) {
        if (!fs::exists(fs::path(folder) / entry, ec))
            return "the resource folder " + folder + " (" + source + ") has no " + entry +
                   "; set DOCUVANE_RESOURCES to the folder of Docuvane's resources";
    }
    // The engine would otherwise fail the first page with its own advice
    // about a variable this program does not read.
    if (!needs.ocrLanguage.empty()) {
        const std::string data = "tessdata/" + needs.ocrLanguage + ".traineddata";
        if (!fs::exists(fs::path(folder) / data, ec))
            return "the resource folder " + folder + " (" + source + ") has no " + data + " for --ocr " +
                   needs.ocrLanguage + "; set DOCUVANE_RESOURCES to the folder of Docuvane's resources";
        // Recognition runs in a module beside the program, needed by --ocr alone.
        if (std::string problem = nsDvOcr::OcrModuleProblem(); !problem.empty()) return problem;
    }
    return {};
}

std::string CheckInputFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return "no such file";
        return std::string("cannot read the file: ") + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) return "is a folder, not a PDF file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::string("cannot read the file: ") + std::strerror(errno);
    close(fd);
    return {};
}

dvjobs::OutputReservation PrepareDestination(const std::string& source, const std::string& outDir, int type,
                                             std::string& error) {
    const std::string base = dvjobs::DestinationBase(source, outDir);
    dvjobs::OutputReservation r =
        dvjobs::ReserveDestination(base, dvjobs::OutputExtension(type), dvjobs::OutputIsFolder(type), error);
    if (r.empty() && dvprofile::ProfileOf(type).pageImages)
        error = "cannot create the image folder " + dvout::EscapeForMessage(base) + ": " + error;
    return r;
}

namespace {

// The engine opens files by UTF-8 names: a source whose name is not UTF-8
// is handed over as a link in the private temporary folder, which no other
// user can change. Removed when the job is done.
class SourceAlias {
public:
    explicit SourceAlias(const std::string& src) : m_path(src) {
        if (dvout::IsWellFormedUtf8(src)) return;
        std::string target = src;
        if (target.front() != '/') {
            std::error_code ec;
            target = (fs::current_path(ec) / src).string();
        }
        const std::string alias = dv::MakeTempFile("source-", ".pdf");
        if (alias.empty() || unlink(alias.c_str()) != 0 || symlink(target.c_str(), alias.c_str()) != 0) return;
        m_alias = alias;
        m_path = alias;
    }
    ~SourceAlias() {
        if (!m_alias.empty()) unlink(m_alias.c_str());
    }
    SourceAlias(const SourceAlias&) = delete;
    SourceAlias& operator=(const SourceAlias&) = delete;
    // The name to hand to the engine.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_alias;
};

}  // namespace

int RunConvert(const std::vector<std::string>& args, dvjobs::IConvertDelegate* delegate) {
    ConvertOptions o;
    std::string error;
    bool help = false;
    if (!ParseConvertArgs(args, o, error, help) || (!help && !o.version && !CheckTypeBuilt(o, error))) {
        std::cerr << "docuvane convert: " << error << "; " << kConvertHelpHint << "\n";
        return 2;
    }
    if (help) {
        std::cout << ConvertUsage();
        return 0;
    }
    if (o.version) {
        std::cout << ProductVersionLine() << "\n";
        return 0;
    }
    for (const std::string& line : o.warnings) std::cerr << "warning: " << line << "\n";
    // Reading fontconfig's configuration is most of a short job's start: it
    // goes on while the resources, the output folder and the first document
    // are checked.
    dvjobs::BuildFontIndexAhead();
    nsDvEngine::ShowEngineMessages(o.verbose);
    SResourceNeeds needs;
    needs.entry = dvprofile::ProfileOf(o.type).resources;
    if (dvprofile::ProfileOf(o.type).ocr.applies) needs.ocrLanguage = o.ocrLanguage;
    if (std::string problem = ResourceProblem(needs); !problem.empty()) {
        std::cerr << "docuvane: " << problem << "\n";
        return 1;
    }

    std::string outDir = o.outDir.empty() ? DefaultOutputFolder() : o.outDir;
    if (!PrepareOutputFolder(outDir, error)) {
        std::cerr << "docuvane convert: " << error << "\n";
        return 1;
    }
    // What killed runs left behind: their work files and empty reserved names.
    dvout::SweepStaleWork(outDir);

    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed terminal ends the run as a Ctrl-C does: nothing half-written.
    sigaction(SIGHUP, &sa, nullptr);
    // A reader that went away (`| head -1`) costs the messages, not the run.
    std::signal(SIGPIPE, SIG_IGN);

    CliListener listener;
    ConvertModule module;
    module.initModule(dvjobs::JobResourceFolder(), delegate, &listener);
    ProgressBar bar(!o.quiet && isatty(STDERR_FILENO));
    auto probe = dvjobs::MakeMuExtractor();

    int failures = 0;
    int converted = 0;
    // Files whose recognition found no text: without text too, though not on
    // the module's no-text list, whose advice is to recognise.
    int recognisedWithoutText = 0;
    // A Ctrl-C that came after the last file was whole stopped nothing: the
    // run then ends as its files did.
    bool interruptedAFile = false;
    unsigned index = 0;
    for (const std::string& src : o.files) {
        ++index;
        // A name can hold a newline or a terminal's escape sequence.
        const std::string shownSrc = dvout::EscapeForMessage(src);
        auto failLine = [&](const std::string& why) {
            bar.clear();
            std::cerr << shownSrc << ": " << why << "\n";
            ++failures;
        };
        if (Interrupted()) {
            failLine("not converted (interrupted)");
            interruptedAFile = true;
            continue;
        }
        if (std::string why = CheckInputFile(src); !why.empty()) {
            failLine(why);
            continue;
        }
        // Open once here, so that a wrong password or a page list that does
        // not fit is reported before any output is made.
        const SourceAlias engineSource(src);
        const SOpened opened = OpenWithPasswords(*probe, engineSource.path(), o);
        const long count = opened.count;
        if (count < 0) {
            failLine(OpenProblem(count, o));
            continue;
        }
        std::vector<int> pages;
        if (!ParseOrderedPageList(o.pages, int(count), pages)) {
            failLine("--pages " + o.pages + " does not fit a document of " + std::to_string(count) +
                     (count == 1 ? " page" : " pages") +
                     " (use e.g. 1-3,5; pages from 1, each once, ranges ascending)");
            continue;
        }
        if (pages.empty()) {
            failLine("the document has no pages");
            continue;
        }
        dvjobs::OutputReservation reserved = PrepareDestination(src, outDir, o.type, error);
        const std::string dest = reserved.path();
        if (dest.empty()) {
            failLine(error);
            continue;
        }

        listener.reset();
        ConvertTargetObj job = MakeJob(o, engineSource.path(), dest, pages, index);
        job.m_userPassword = opened.userPassword;
        module.pushTargets({job});
        dvjobs::ConvertState result;
        float progress = 0.0f;
        bool cancelSent = false;
        while (!listener.waitResult(100, result, progress)) {
            bar.show(progress, LastComponent(src));
            if (Interrupted() && !cancelSent) {
                module.cancelConvert();
                cancelSent = true;
            }
        }
        bar.clear();
        // What a converted file left out, on the line that names it.
        if (!result.notice.empty()) std::cerr << "warning: " << shownSrc << ": " << result.notice << "\n";
        if (result.type == ConvertModule::emConvertSucceed) {
            ++converted;
            reserved.keep();
            if (result.recognisedNoText) ++recognisedWithoutText;
            std::cout << ResultLine(shownSrc, dest, result) << "\n" << std::flush;
        } else {
            if (result.type == ConvertModule::emConvertCanceled) interruptedAFile = true;
            failLine(result.type == ConvertModule::emConvertCanceled
                         ? std::string("cancelled; nothing was written")
                         : (result.reason.empty() ? std::string("failed") : result.reason));
        }
    }
    module.shutdown();
    // The OCR engine is process-wide; end it while the program still runs,
    // so that its caches are released before the library's own teardown.
    nsDvOcr::CTessBaseAPI::ReleaseInstance();
    int withoutText = recognisedWithoutText;
    for (const auto& f : module.noTextFiles()) {
        std::cerr << dvout::EscapeForMessage(ToUtf8(f)) << ": no text found; it may be a scanned document (try --ocr LANG)\n";
        ++withoutText;
    }
    if (o.files.size() > 1) {
        // A file without text did convert, but the user has more to do with it.
        std::cerr << SummaryLine(std::max(converted - withoutText, 0), failures, withoutText) << "\n";
    }
    if (interruptedAFile) return InterruptedExit();
    return failures ? 1 : 0;
}

}  // namespace dvcli
