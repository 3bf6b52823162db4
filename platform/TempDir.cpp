#include "platform/TempDir.h"

#include "platform/Utf8.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dv {
namespace {

std::string g_path;
std::once_flag g_once;

std::string TryMake(const std::string& base) {
    if (base.empty()) return {};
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
    std::string path = TryMake(env ? env : "");
    if (path.empty()) path = TryMake("/tmp");
    if (path.empty()) return;
    g_path = path;
    std::atexit(RemoveAtExit);
}

}  // namespace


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
