/*
 * Records in the constructor what stands at the destination and later compares the path with that
 * record, so the guard has to be built before the writer starts. An empty reservation is known by
 * its device and inode, which tells it from an output renamed over it. Cleanup and the checks on
 * the name all rest on this one record.
 */
#include "jobs/OutputGuard.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace dvjobs {

namespace {

bool IsEmptyFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_empty(path, ec) && !ec;
}

}  // namespace

OutputGuard::OutputGuard(const std::string& destination) : m_path(destination) {
    struct stat ls;
    if (lstat(m_path.c_str(), &ls) == 0 && ls.st_uid == geteuid() &&
        ((S_ISREG(ls.st_mode) && ls.st_size == 0) || (S_ISDIR(ls.st_mode) && IsEmptyFolder(m_path)))) {
        // m_bExisted stays false on this path, so RemoveNew deletes the reservation, or the output
        // that replaced it, like something new.
        m_bReserved = true;
        m_device = static_cast<unsigned long long>(ls.st_dev);
        m_inode = static_cast<unsigned long long>(ls.st_ino);
        return;
    }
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
    // A file that was there before stays, even if the job has rewritten it, because no old content
    // is kept to restore.
    if (!m_bWasDir) return;
    fs::file_status st = fs::symlink_status(m_path, ec);
    if (ec || !fs::is_directory(st)) return;
    // The paths are collected first, because changing a folder while a directory_iterator walks it
    // leaves open which entries it still returns.
    std::vector<fs::path> added;
    for (const auto& entry : fs::directory_iterator(m_path, ec))
        if (!m_entries.count(entry.path().filename().string())) added.push_back(entry.path());
    for (const auto& p : added) fs::remove_all(p, ec);
}

// Compares identity, not content: an output renamed onto the name has another inode and makes this
// false, while writing into the same file does not.
bool OutputGuard::Untouched() const {
    struct stat st;
    return m_bReserved && lstat(m_path.c_str(), &st) == 0 &&
           static_cast<unsigned long long>(st.st_dev) == m_device &&
           static_cast<unsigned long long>(st.st_ino) == m_inode;
}

bool OutputGuard::NameStillOurs() const {
    struct stat st;
    // A missing name is fine only if nothing but a reservation, or nothing at all, stood there
    // before; another lstat error counts as not ours.
    if (lstat(m_path.c_str(), &st) != 0) return errno == ENOENT && !m_bExisted;
    if (!m_bReserved) return m_bExisted;
    if (!Untouched()) return false;
    return S_ISREG(st.st_mode) ? st.st_size == 0 : IsEmptyFolder(m_path);
}

// The type is read without following links, so a symbolic link to a finished file is no output.
bool OutputGuard::Present(bool folderOutput) const {
    if (Untouched()) return false;
    std::error_code ec;
    fs::file_status st = fs::symlink_status(m_path, ec);
    if (ec) return false;
    return folderOutput ? fs::is_directory(st) : fs::is_regular_file(st);
}

}  // namespace dvjobs
