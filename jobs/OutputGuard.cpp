#include "jobs/OutputGuard.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace dvjobs {

OutputGuard::OutputGuard(const std::string& destination) : m_path(destination) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(m_path, ec);
    m_bExisted = !ec && fs::exists(st);
    m_bWasDir = m_bExisted && fs::is_directory(st);
    if (m_bWasDir) {
        for (const auto& entry : fs::directory_iterator(m_path, ec))
            m_entries.insert(entry.path().filename().string());
    }
}

void OutputGuard::RemoveNew() {
    if (m_path.empty()) return;
    std::error_code ec;
    if (!m_bExisted) {
        fs::remove_all(m_path, ec);  // does not follow symbolic links
        return;
    }
    if (!m_bWasDir) return;
    fs::file_status st = fs::symlink_status(m_path, ec);
    if (ec || !fs::is_directory(st)) return;
    std::vector<fs::path> added;
    for (const auto& entry : fs::directory_iterator(m_path, ec))
        if (!m_entries.count(entry.path().filename().string())) added.push_back(entry.path());
    for (const auto& p : added) fs::remove_all(p, ec);
}

bool OutputGuard::Present(bool folderOutput) const {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(m_path, ec);
    if (ec) return false;
    return folderOutput ? fs::is_directory(st) : fs::is_regular_file(st);
}

}  // namespace dvjobs
