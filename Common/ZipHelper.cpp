// writeZipFile: packs a package folder into a zip archive with libzip.
#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;     // relative, "/"-separated; folders end with "/"
    std::string path;     // on disk
    bool folder = false;
    time_t mtime = 0;
};

// Lists a folder depth first: each folder's own entry ahead of its content,
// names sorted so that the archive does not depend on the directory order.
bool Collect(const fs::path& dir, const std::string& prefix, bool top, std::vector<Entry>& out) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return false;
    std::vector<fs::directory_entry> children;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        children.push_back(*it);
    }
    std::sort(children.begin(), children.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().string() < b.path().filename().string();
              });
    for (const auto& child : children) {
        std::string leaf = child.path().filename().string();
        // Dot files at the top of a package are the file browser's, not ours.
        if (top && !leaf.empty() && leaf[0] == '.') continue;
        struct stat lst;
        if (::lstat(child.path().c_str(), &lst) != 0) return false;
        struct stat st = lst;
        if (S_ISLNK(lst.st_mode) && ::stat(child.path().c_str(), &st) != 0) continue;  // dangling link
        Entry e;
        e.path = child.path().string();
        e.mtime = st.st_mtime;
        if (S_ISDIR(st.st_mode)) {
            if (S_ISLNK(lst.st_mode)) continue;  // never walk out of the package
            e.name = prefix + leaf + "/";
            e.folder = true;
            out.push_back(e);
            if (!Collect(child.path(), e.name, false, out)) return false;
        } else if (S_ISREG(st.st_mode)) {
            e.name = prefix + leaf;
            out.push_back(e);
        }
    }
    return true;
}


bool WriteEmptyArchive(const std::string& path) {
    // End of central directory record of an archive with no entries.
    static const unsigned char eocd[22] = {0x50, 0x4b, 0x05, 0x06};
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::write(fd, eocd, sizeof eocd) == static_cast<ssize_t>(sizeof eocd);
    return (::close(fd) == 0) && ok;
}

bool SyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether Deflate at level 6 makes the file smaller. libzip keeps deflated
// data even when it came out larger (JPEG pictures do), so the choice is
// made here, by a dry run that keeps only the count.
//
// The dry run ends as soon as the rest of the file can no longer bring the
// count up to the file's size, which for text comes after a small part of
// it (libzip deflates the whole file again at the close). Deflate holds
// back at most one block of symbols and its window; whatever it has not yet
// written out it writes in blocks of no more than the fixed codes' longest
// (9 bits) a byte plus a few bytes each, a block holding one byte a symbol
// at least.
constexpr int kDryRunMemLevel = 8;
constexpr unsigned long long kBlockSymbols = (1ULL << (kDryRunMemLevel + 6)) - 1;  // the symbol buffer
constexpr unsigned long long kLongestMatch = 258;
constexpr unsigned long long kWindowBytes = 2ULL * 32768;  // the window and its lookahead
constexpr unsigned long long kHeldBack = (kBlockSymbols + 1) * kLongestMatch + kWindowBytes;
constexpr unsigned long long kBlockOverhead = 4;  // header, end code, byte alignment, stored lengths
constexpr unsigned long long kStreamEnd = 3;      // the bits still in the bit buffer, the last padding

// The most bytes Deflate can still write for `unwritten` bytes of input.
unsigned long long MostStillWritten(unsigned long long unwritten) {
    return unwritten + unwritten / 8 + kBlockOverhead * (unwritten / kBlockSymbols + 2) + kStreamEnd + 1;
}

bool DeflatesSmaller(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // let the real pass report the failure
    struct stat st;
    const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
    const unsigned long long size = sized ? static_cast<unsigned long long>(st.st_size) : 0;
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, kDryRunMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        ::close(fd);
        return true;
    }
    std::vector<unsigned char> in(64 * 1024), out(64 * 1024);
    unsigned long long original = 0, packed = 0;
    bool done = false, surelySmaller = false;
    while (!done) {
        // The archive is given up at a cancel; the guess no longer matters.
        if (nsCommon::WorkCancelled()) break;
        ssize_t n = ::read(fd, in.data(), in.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        original += static_cast<unsigned long long>(n);
        int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        int rc;
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            rc = deflate(&zs, flush);
            packed += out.size() - zs.avail_out;
        } while (rc == Z_OK && (zs.avail_out == 0 || flush == Z_FINISH));
        done = (n == 0);
        const unsigned long long taken = zs.total_in;
        if (!done && sized && taken <= size &&
            packed + MostStillWritten(size - taken + std::min(taken, kHeldBack)) < size) {
            surelySmaller = true;
            break;
        }
    }
    deflateEnd(&zs);
    ::close(fd);
    return surelySmaller || packed < original;
}

// Asked by libzip while it compresses and copies at the close: a large
// document takes it seconds, and a cancel is not to wait for them.
int CancelWanted(zip_t*, void*) { return nsCommon::WorkCancelled() ? 1 : 0; }

bool BuildArchive(const std::string& archive, const std::vector<Entry>& entries) {
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    if (zip_register_cancel_callback_with_state(za, CancelWanted, nullptr, nullptr) != 0) {
        zip_discard(za);
        return false;
    }
    for (const Entry& e : entries) {
        if (nsCommon::WorkCancelled()) {
            zip_discard(za);
            return false;
        }
        zip_int64_t idx;
        if (e.folder) {
            idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = zip_source_file(za, e.path.c_str(), 0, -1);
            if (!src) {
                zip_discard(za);
                return false;
            }
            idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (idx < 0) zip_source_free(src);
        }
        if (idx < 0) {
            zip_discard(za);
            return false;
        }
        bool stored = (e.name == "mimetype") || (!e.folder && !DeflatesSmaller(e.path));
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     stored ? 0 : 6) != 0 ||
            zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), e.mtime, 0) != 0) {
            zip_discard(za);
            return false;
        }
    }
    if (zip_close(za) != 0) {
        // The caller's line names the system's reason (a full disk): keep
        // it past the clean-up.
        zip_error_t* ze = zip_get_error(za);
        const int e = zip_error_system_type(ze) == ZIP_ET_SYS ? zip_error_code_system(ze) : 0;
        zip_discard(za);
        if (e) errno = e;
        return false;
    }
    return true;
}

}  // namespace

bool writeZipFile(const std::wstring& folder, const std::wstring& output, const std::wstring& /*unused*/) {
    const std::string src = dvout::PathBytes(folder);
    const std::string dst = dvout::PathBytes(output);
    if (src.empty() || dst.empty()) return false;

    struct stat st;
    if (::stat(src.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (::stat(dst.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;

    std::vector<Entry> entries;
    if (!Collect(fs::path(src), "", true, entries)) return false;
    // "mimetype" must be the first entry of the archive (EPUB's rule).
    auto mt = std::find_if(entries.begin(), entries.end(),
                           [](const Entry& e) { return !e.folder && e.name == "mimetype"; });
    if (mt != entries.end()) std::rotate(entries.begin(), mt, mt + 1);

    // Build beside the destination, then rename: the destination is never
    // half written, and an old archive there never lends its entries.
    // The work name is short whatever the destination's length, so a stem
    // near the file system's name limit still converts.
    int fd = -1;
    std::string why;
    const std::string tmp = dvout::MakeWorkFileBeside(dst, fd, why);
    if (tmp.empty()) {
        NoteWriteError(errno);  // strerror, which made `why`, leaves errno as it was
        return false;
    }
    ::close(fd);

    bool ok = entries.empty() ? WriteEmptyArchive(tmp) : BuildArchive(tmp, entries);
    ok = ok && ::chmod(tmp.c_str(), dvout::NewFileMode()) == 0;
    ok = ok && SyncFile(tmp);
    ok = ok && ::rename(tmp.c_str(), dst.c_str()) == 0;
    if (!ok) {
        const int e = errno;
        NoteWriteError(e);
        ::unlink(tmp.c_str());
        errno = e;
    }
    return ok;
}
