#include "platform/TempDir.h"

#include "platform/Utf8.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <vector>

namespace dv {
namespace {

std::string g_path;
std::string g_problem;
std::once_flag g_once;

constexpr std::string_view kFolderPrefix = "docuvane-";
// mkdtemp's random tail.
constexpr size_t kRandomTail = 6;

// The folder, or empty with errno telling why. The pid in the name lets a
// later run tell the folder of a process that has died.
std::string TryMake(const std::string& base) {
    std::string tmpl = base;
    while (tmpl.size() > 1 && tmpl.back() == '/') tmpl.pop_back();
    tmpl += "/" + std::string(kFolderPrefix) + std::to_string(::getpid()) + "-" + std::string(kRandomTail, 'X');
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

// Removes the private folders of this user's processes that no longer run,
// which a kill or a crash left in the base.
void SweepDeadFolders(const std::string& base) {
    DIR* d = ::opendir(base.c_str());
    if (!d) return;
    std::vector<std::string> dead;
    while (struct dirent* e = ::readdir(d)) {
        const pid_t owner = PrivateFolderOwner(e->d_name);
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) dead.emplace_back(e->d_name);
    }
    ::closedir(d);
    for (const std::string& name : dead) {
        const std::string path = base + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);  // never follows a link inside
    }
}

void MakeOnce() {
    const char* env = std::getenv("TMPDIR");
    // Without any folder the writers' fixed work names would land at the
    // file system root or the working folder, so the jobs fail instead.
    std::string path = MakePrivateFolder({env ? env : "", "/tmp"}, g_problem);
    if (path.empty()) return;
    g_path = path;
    SweepDeadFolders(path.substr(0, path.find_last_of('/')));
    std::atexit(RemoveAtExit);
}

}  // namespace

pid_t PrivateFolderOwner(std::string_view name) {
    if (name.substr(0, kFolderPrefix.size()) != kFolderPrefix) return 0;
    name.remove_prefix(kFolderPrefix.size());
    long long pid = 0;
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || pid <= 0 || pid > 0x7fffffff) return 0;
    const size_t digits = static_cast<size_t>(ptr - name.data());
    if (name.size() != digits + 1 + kRandomTail || name[digits] != '-') return 0;
    for (char c : name.substr(digits + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    return static_cast<pid_t>(pid);
}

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
