#include "platform/TempDir.h"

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


std::wstring PathToWide(const std::string& s) {
    std::wstring out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int need = b < 0x80 ? 0 : (b >= 0xC2 && b <= 0xDF) ? 1 : (b >= 0xE0 && b <= 0xEF) ? 2 : (b >= 0xF0 && b <= 0xF4) ? 3 : -1;
        if (need < 0) { out.push_back(L'\uFFFD'); ++i; continue; }
        char32_t c = need == 0 ? b : need == 1 ? (b & 0x1F) : need == 2 ? (b & 0x0F) : (b & 0x07);
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        bool overlong = (need == 2 && c < 0x800) || (need == 3 && c < 0x10000);
        if (!ok || overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(L'\uFFFD');
            i = ok ? j : (j > i + 1 ? j : i + 1);
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i = j;
    }
    return out;
}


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
