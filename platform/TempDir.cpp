#include "platform/TempDir.h"

#include "platform/Utf8.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dv {
namespace {

std::string g_path;
std::string g_problem;
std::once_flag g_once;

// The folder, or empty with errno telling why.
std::string TryMake(const std::string& base) {
    std::string tmpl = base;
    while (tmpl.size() > 1 && tmpl.back() == '/') tmpl.pop_back();
    tmpl += "/docuvane-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

void RemoveAtExit() {
    if (g_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(g_path, ec);
}

void MakeOnce() {
    const char* env = std::getenv("TMPDIR");
    // Without any folder the writers' fixed work names would land at the
    // file system root or the working folder, so the jobs fail instead.
    std::string path = MakePrivateFolder({env ? env : "", "/tmp"}, g_problem);
    if (path.empty()) return;
    g_path = path;
    std::atexit(RemoveAtExit);
}

}  // namespace

std::string MakePrivateFolder(const std::vector<std::string>& bases, std::string& problem) {
    std::string tried;
    for (const std::string& base : bases) {
        if (base.empty()) continue;
        std::string path = TryMake(base);
        if (!path.empty()) {
            problem.clear();
            return path;
        }
        const int why = errno;
        if (!tried.empty()) tried += "; ";
        tried += base + ": " + std::strerror(why);
    }
    problem = "no temporary folder (" + (tried.empty() ? std::string("none given") : tried) + ")";
    return {};
}

const std::string& TempDirProblem() {
    std::call_once(g_once, MakeOnce);
    return g_problem;
}


std::wstring PathToWide(const std::string& s) { return WideFromUtf8(s); }


const std::string& TempDirPath() {
    std::call_once(g_once, MakeOnce);
    return g_path;
}

std::wstring TempDirPathW() { return PathToWide(TempDirPath()); }

std::string MakeTempFile(const std::string& prefix, const std::string& suffix) {
    const std::string& dir = TempDirPath();
    if (dir.empty() || prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos) return {};
    std::string tmpl = dir + "/" + prefix + "XXXXXX" + suffix;
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // mkstemps opens with O_CREAT | O_EXCL and mode 0600.
    int fd = ::mkstemps(buf.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return {};
    ::close(fd);
    return std::string(buf.data());
}

std::string MakeTempSubdir(const std::string& prefix) {
    const std::string& dir = TempDirPath();
    if (dir.empty() || prefix.find('/') != std::string::npos) return {};
    std::string tmpl = dir + "/" + prefix + "XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

}  // namespace dv
