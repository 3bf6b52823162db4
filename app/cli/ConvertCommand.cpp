#include "app/cli/ConvertCommand.h"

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

#include "Common/StringHelper.h"
#include "app/cli/ProgressBar.h"
#include "extraction/ocr/OcrPass.h"
#include "jobs/ConvertModule.h"
#include "jobs/JobPlatform.h"
#include "jobs/OutputNaming.h"
#include "jobs/PageRange.h"

namespace fs = std::filesystem;

namespace dvcli {

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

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

std::string OpenProblem(long code, const ConvertOptions& o) {
    if (code == -4) {
        if (o.password.empty() && o.ownerPassword.empty())
            return "the file is protected by a password; give it with --password or --owner-password";
        return "the password is wrong";
    }
    if (code == -1) return "the PDF engine could not start";
    return "not a PDF file, or damaged beyond repair";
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
    job.m_destType = o.type;
    if (o.type == dvjobs::kTypeEpub) job.m_title = FromUtf8(WithoutExtension(LastComponent(dest)));
    job.m_imageOption.m_dpi = -1;
    switch (o.type) {
    case dvjobs::kTypeImage: job.m_imageOption = o.image; break;
    case dvjobs::kTypeDocx: case dvjobs::kTypeRtf: case dvjobs::kTypeDoc: job.m_wordOption = 1; break;
    case dvjobs::kTypeTxt: job.m_bShowPageNumber = o.showPageNumber; break;
    case dvjobs::kTypeXlsx: case dvjobs::kTypeCsv: job.m_excelOption = o.excel; break;
    case dvjobs::kTypePages: job.m_bPagesUseTextbox = o.pagesUseTextbox; break;
    case dvjobs::kTypeNumbers: job.m_numbersOption = o.numbers; break;
    case dvjobs::kTypeEpub: job.m_epubOption = o.epub; break;
    default: break;
    }
    job.m_destFile = FromUtf8(dest);
    job.m_destDir = FromUtf8(ParentOf(dest));
    job.m_vecPages = pages;
    job.m_fileIndex = index;
    bool ocrAllowed = o.type != dvjobs::kTypeImage && o.type != dvjobs::kTypePages &&
                      o.type != dvjobs::kTypeNumbers && o.type != dvjobs::kTypeKeynote;
    job.m_bUseOCR = ocrAllowed && !o.ocrLanguage.empty();
    job.m_ocrLanguage = job.m_bUseOCR ? o.ocrLanguage : std::string();
    job.m_bAutoDetectTable = o.autoDetectTables;
    return job;
}

}  // namespace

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

std::string PrepareDestination(const std::string& source, const std::string& outDir, int type,
                               std::string& error) {
    std::string base = dvjobs::DestinationBase(source, outDir);
    if (type == dvjobs::kTypeImage) {
        std::string made = dvjobs::CreateUniqueFolder(base, &error);
        if (made.empty()) error = "cannot create the image folder " + base + ": " + error;
        return made;
    }
    return dvjobs::UniqueDestination(base, dvjobs::OutputExtension(type));
}

int RunConvert(const std::vector<std::string>& args, dvjobs::IConvertDelegate* delegate) {
    ConvertOptions o;
    std::string error;
    bool help = false;
    if (!ParseConvertArgs(args, o, error, help)) {
        std::cerr << "docuvane convert: " << error << "\n";
        return 2;
    }
    if (help) {
        std::cout << kConvertUsage;
        return 0;
    }
    if (!o.ocrLanguage.empty() && (o.type == dvjobs::kTypeImage || o.type == dvjobs::kTypePages ||
                                   o.type == dvjobs::kTypeNumbers || o.type == dvjobs::kTypeKeynote))
        std::cerr << "docuvane convert: --ocr does not apply to " << o.typeName << " output; it is ignored\n";

    std::string outDir = o.outDir.empty() ? DefaultOutputFolder() : o.outDir;
    if (!PrepareOutputFolder(outDir, error)) {
        std::cerr << "docuvane convert: " << error << "\n";
        return 1;
    }

    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    CliListener listener;
    ConvertModule module;
    module.initModule(dvjobs::JobResourceFolder(), delegate, &listener);
    ProgressBar bar(!o.quiet && isatty(STDERR_FILENO));
    auto probe = dvjobs::MakeMuExtractor();

    int failures = 0;
    unsigned index = 0;
    for (const std::string& src : o.files) {
        ++index;
        auto failLine = [&](const std::string& why) {
            bar.clear();
            std::cerr << "docuvane: " << src << ": " << why << "\n";
            ++failures;
        };
        if (g_interrupted.load()) {
            failLine("not converted (interrupted)");
            continue;
        }
        if (std::string why = CheckInputFile(src); !why.empty()) {
            failLine(why);
            continue;
        }
        // Open once here, so that a wrong password or a page list that does
        // not fit is reported before any output is made.
        long count = probe->Open(FromUtf8(src), o.password, o.ownerPassword);
        probe->Close();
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
        std::string dest = PrepareDestination(src, outDir, o.type, error);
        if (dest.empty()) {
            failLine(error);
            continue;
        }

        listener.reset();
        module.pushTargets({MakeJob(o, src, dest, pages, index)});
        dvjobs::ConvertState result;
        float progress = 0.0f;
        bool cancelSent = false;
        while (!listener.waitResult(100, result, progress)) {
            bar.show(progress, LastComponent(src));
            if (g_interrupted.load() && !cancelSent) {
                module.cancelConvert();
                cancelSent = true;
            }
        }
        bar.clear();
        if (result.type == ConvertModule::emConvertSucceed) {
            std::error_code ec;
            if (fs::exists(dest, ec))
                std::cout << src << " -> " << dest << "\n" << std::flush;
            else  // plain text of a document without text: nothing to write
                std::cout << src << " -> nothing written (no text found)\n" << std::flush;
        } else {
            if (o.type == dvjobs::kTypeImage) {
                std::error_code ec;
                fs::remove(dest, ec);  // only when empty: the folder is ours
            }
            failLine(result.type == ConvertModule::emConvertCanceled
                         ? std::string("cancelled; nothing was written")
                         : (result.reason.empty() ? std::string("failed") : result.reason));
        }
    }
    module.shutdown();
    // The OCR engine is process-wide; end it while the program still runs,
    // so that its caches are released before the library's own teardown.
    nsDvOcr::CTessBaseAPI::ReleaseInstance();
    for (const auto& f : module.noTextFiles())
        std::cerr << "docuvane: " << ToUtf8(f) << ": no text found; it may be a scanned document (try --ocr LANG)\n";
    if (g_interrupted.load()) return 130;
    return failures ? 1 : 0;
}

}  // namespace dvcli
