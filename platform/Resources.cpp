/*
 * Looks the resources folder up afresh on each call, with the joined and wide forms built on that
 * one lookup, so nothing is cached between calls.
 */
#include "platform/Resources.h"

#include "platform/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace dv {
namespace {

bool IsDir(const fs::path& p) {
    // With an error code passed, a missing path gives false instead of throwing.
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// A lone "/" stays, so the root never becomes empty: "/a//" gives "/a".
std::string Trimmed(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string ResourcesDir() {
    // An empty value counts as unset; any other is taken without checking that the folder exists.
    if (const char* env = std::getenv("DOCUVANE_RESOURCES"); env && *env) return Trimmed(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        fs::path bindir = exe.parent_path();
        // The last one is where `cmake --install` puts them: <prefix>/bin and
        // <prefix>/share/docuvane/resources.
        for (const fs::path& candidate : {bindir.parent_path() / "resources", bindir / "resources",
                                          bindir.parent_path() / "share" / "docuvane" / "resources"}) {
            if (IsDir(candidate)) return fs::weakly_canonical(candidate, ec).string();
        }
    }
#ifdef DV_SOURCE_RESOURCES
    return Trimmed(DV_SOURCE_RESOURCES);
#else
    // Relative, so it depends on the working folder.
    return "resources";
#endif
}

std::string ResourcePath(const std::string& relative) { return ResourcesDir() + "/" + relative; }

std::wstring ResourcesDirW() { return PathToWide(ResourcesDir()); }

std::wstring ResourcePathW(const std::string& relative) { return PathToWide(ResourcePath(relative)); }

}  // namespace dv
