/*
 * Writes, copies and removes files and folders for the document writers. The writing helpers share
 * one path: OpenForWrite, then dvout::WriteAll, then CloseChecked, and a write counts as done only
 * when the close succeeds too. Reasons for failure go into a per-thread value that later successes
 * do not clear, so a caller resets it before a job and reads it after a failure.
 */
#include "Common/FileHelper.h"

#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Per thread, as errno is: each job runs on one thread.
thread_local int t_lastWriteError = 0;

// Paths keep their bytes, UTF-8 or not.
std::string Narrow(const std::wstring& path) { return dvout::PathBytes(path); }

// Opens for writing; `append` keeps what is there, otherwise the file is emptied.
int OpenForWrite(const std::string& path, bool append) {
    if (path.empty()) return -1;
    // A link at the name is refused, never followed.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
    int fd;
    // A signal can interrupt the open before it takes effect, so that case is tried again.
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The system may report a delayed write error only at close, so the result matters. A failed close
// is not repeated, since the descriptor may already be released and reused.
bool CloseChecked(int fd) { return ::close(fd) == 0; }

bool WriteFileBytes(const std::wstring& path, const char* data, size_t length, bool append = false) {
    int fd = OpenForWrite(Narrow(path), append);
    if (fd < 0) {
        NoteWriteError(errno);
        return false;
    }
    bool ok = dvout::WriteAll(fd, std::string_view(data, length));
    // Noted before the close, which can change errno.
    if (!ok) NoteWriteError(errno);
    // The close comes first in the condition, so the descriptor is released after a failed write
    // too; its error is noted only when the write went well, which keeps the first reason.
    if (!CloseChecked(fd) && ok) {
        NoteWriteError(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

// Zero is ignored, so only ResetLastWriteError clears a noted reason.
void NoteWriteError(int error) {
    if (error != 0) t_lastWriteError = error;
}
int LastWriteError() { return t_lastWriteError; }
void ResetLastWriteError() { t_lastWriteError = 0; }

bool fileFromString(const std::wstring& path, const std::wstring& text) {
    // Returns before the open, so a file already at the path keeps its content.
    if (text.empty()) return false;
    std::string bytes;
    WideStringToMultiBytesString(text, bytes);
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

bool fileFromString(const std::wstring& path, const char* bytes, unsigned long length) {
    // Null is accepted together with length 0, which makes an empty file.
    if (!bytes && length > 0) return false;
    return WriteFileBytes(path, bytes, length);
}

bool htmlFileFromString(const std::wstring& path, const std::string& bytes) {
    if (bytes.empty()) return false;
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

// With first = 1 and end = 3, parts[1] and parts[2] are written. A failed part ends the loop, and
// what was written before it stays in the file.
bool htmlFileFromStrings(const std::wstring& path, std::vector<std::string> parts, int first, int end) {
    if (parts.empty()) return false;
    int fd = OpenForWrite(Narrow(path), false);
    if (fd < 0) return false;
    bool ok = true;
    // Compared as unsigned numbers: a negative first is a huge index and
    // writes nothing.
    for (size_t i = static_cast<unsigned int>(first); ok && i < static_cast<unsigned int>(end) && i < parts.size(); ++i)
        ok = dvout::WriteAll(fd, parts[i]);
    if (!ok) NoteWriteError(errno);
    if (!CloseChecked(fd) && ok) {
        NoteWriteError(errno);
        ok = false;
    }
    return ok;
}

bool csvfileFromString(const std::wstring& path, const std::wstring& text) {
    if (path.empty()) return false;
    std::string bytes;
    WideStringToMultiBytesString(text, bytes);
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

// Unlike the other writers this one opens for append, so earlier content stays and each call adds
// its own mark; an empty text still adds those three bytes.
bool textfileFromString(const std::wstring& path, const std::wstring& text) {
    std::string bytes = "\xEF\xBB\xBF";
    std::string body;
    WideStringToMultiBytesString(text, body);
    bytes += body;
    return WriteFileBytes(path, bytes.data(), bytes.size(), true);
}

bool fileExist(std::wstring path) {
    if (path.empty()) return false;
    struct stat st;
    // lstat looks at the link itself, so a link whose target is gone still counts as existing.
    return ::lstat(Narrow(path).c_str(), &st) == 0;
}

bool deleteFile(const std::wstring& path) {
    std::string p = Narrow(path);
    if (p.empty()) return true;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return true;  // nothing there
    if (S_ISDIR(st.st_mode)) return false;           // folders are not ours to remove here
    // ENOENT means that something else removed the file after the lstat, which is the wanted
    // outcome.
    return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

void deletePathDir(const std::wstring& path) {
    std::string p = Narrow(path);
    if (p.empty()) return;
    std::error_code ec;
    // With the error code passed in, file system errors do not throw; the code is dropped, so the
    // caller is not told of a failure.
    fs::remove_all(fs::path(p), ec);
}

bool copyFile(const std::wstring& source, const std::wstring& destination) {
    std::string src = Narrow(source);
    std::string dst = Narrow(destination);
    if (src.empty() || dst.empty()) return false;

    int in;
    do {
        in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    } while (in < 0 && errno == EINTR);
    if (in < 0) return false;
    struct stat sst;
    // Asks the open descriptor rather than the path, so the check and the reads concern the same
    // file.
    if (::fstat(in, &sst) != 0 || !S_ISREG(sst.st_mode)) {
        ::close(in);
        return false;
    }

    struct stat dstat;
    // stat follows links, so a destination that is a link to the source is recognised as the same
    // file.
    if (::stat(dst.c_str(), &dstat) == 0) {
        if (S_ISDIR(dstat.st_mode)) {
            dst = (fs::path(dst) / fs::path(src).filename()).string();
            // With nothing at the new name, dstat still describes the folder; inode 0 marks that
            // there is nothing to compare.
            if (::stat(dst.c_str(), &dstat) != 0) dstat.st_ino = 0;
        }
        // Copying a file onto itself would empty it before it is read.
        if (dstat.st_ino != 0 && dstat.st_dev == sst.st_dev && dstat.st_ino == sst.st_ino) {
            ::close(in);
            return true;
        }
    }

    int out = OpenForWrite(dst, false);
    if (out < 0) {
        NoteWriteError(errno);
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Read errors are not noted, as LastWriteError speaks of writes only.
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!dvout::WriteAll(out, std::string_view(buf, static_cast<size_t>(n)))) {
            NoteWriteError(errno);
            ok = false;
            break;
        }
    }
    ::close(in);
    if (!CloseChecked(out) && ok) {
        NoteWriteError(errno);
        ok = false;
    }
    // Opening the destination has already emptied any earlier file there, so a failed copy does
    // not bring the old content back.
    if (!ok) ::unlink(dst.c_str());  // a half copy is worse than none
    return ok;
}

bool CreatePathDir(const std::wstring& path) {
    std::string p = Narrow(path);
    if (p.empty()) return false;
    if (::mkdir(p.c_str(), 0777) == 0) return true;
    if (errno != EEXIST) NoteWriteError(errno);
    struct stat st;
    // errno is tested before stat can overwrite it. A plain file at the name gives false, while a
    // link to a folder counts as a folder.
    return errno == EEXIST && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void deleteDS_StoreFiles(std::wstring folder) {
    static const wchar_t* const kPlaces[] = {
        L"/.DS_Store",       L"/_rels/.DS_Store",       L"/docProps/.DS_Store", L"/word/.DS_Store",
        L"/word/_rels/.DS_Store", L"/word/media/.DS_Store", L"/word/theme/.DS_Store",
    };
    // deleteFile takes a missing file as success, so places the package lacks need no check.
    for (const wchar_t* place : kPlaces) deleteFile(folder + place);
}
