/*
 * Writes output under temporary names in the destination's own folder and moves it to the final
 * name when it is complete. A WorkFolder is made by MakeBeside, filled, and then published whole
 * or entry by entry; what is left is removed by discard(). An empty file or folder of the same
 * user at the destination counts as a reservation that publishing may replace, while
 * PublishTextFile replaces whatever file is there. Work names carry the pid namespace and pid of
 * their maker, which lets SweepStaleWork remove those whose process has ended. The last part
 * converts path bytes to wide strings and back, and escapes names for messages.
 */
#include "Common/OutputFiles.h"

#include "platform/Utf8.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace dvout {
namespace {

// mkstemp's and mkdtemp's random tail.
constexpr size_t kRandomTail = 6;
// More than any claim we write: a device, an inode and one file name.
constexpr size_t kMaxClaimBytes = 4096;

// The work name lies in the destination's folder because rename cannot cross file systems. The X
// characters must stay last: mkostemp and mkdtemp replace them.
std::string WorkTemplate(const std::string& destination) {
    return FolderOf(destination) + "/" + WorkNamePrefix(::getpid()) + std::string(kRandomTail, 'X');
}

// The identity of this process's pid namespace; 0 where the system does not
// show it.
unsigned long long PidNamespace() {
    struct stat st;
    // stat follows the link to the namespace itself, so the inode number identifies the namespace.
    // A pid means something only together with it.
    return ::stat("/proc/self/ns/pid", &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

// Reads one decimal number ended by '-' at the front of `name`.
bool TakeNumber(std::string_view& name, unsigned long long& value) {
    // from_chars accepts no blank or sign and reports overflow. From "12-34-ab" it takes 12 and
    // leaves "34-ab"; a number that runs to the end without '-' fails, and `name` then stays as it
    // was.
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc() || ptr == name.data() + name.size() || *ptr != '-') return false;
    name.remove_prefix(static_cast<size_t>(ptr - name.data()) + 1);
    return true;
}

// mkostemp and mkdtemp write the chosen name into their argument, so they need a writable copy
// with its terminating zero.
std::vector<char> Buffer(const std::string& s) {
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back('\0');
    return buf;
}

mode_t ProcessUmask() {
    // umask() can only be read by setting it, which races with other
    // threads creating files; the kernel shows it here instead.
    mode_t mask = 022;
    // The 022 set above stands when the file cannot be read or has no such line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            // Skips the six characters of "Umask:"; strtoul passes over the blank that follows and
            // reads the digits as octal.
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    }
    return mask;
}

// rename without replacing; false with errno set. File systems without the
// flag get link + unlink for files, which fails on an existing name too.
bool RenameNoReplace(const std::string& from, const std::string& to, bool folder) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Just these two errors mean that the flag is not supported. Any other, EEXIST above all, is
    // the real answer and goes to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A folder cannot be hard-linked, and a plain rename would replace an empty one, so the name
    // is looked up first. EEXIST is set by hand to give PublishFolder the same answer as the flag
    // would.
    if (folder) {
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool IsEmptyFolder(const std::string& path) {
    DIR* d = ::opendir(path.c_str());
    // A folder that cannot be opened counts as not empty, so PublishFolder leaves it in place.
    if (!d) return false;
    bool empty = true;
    while (struct dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(d);
    return empty;
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but
// belongs to another user, so its work must stay.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the empty reservation a dead job's claim names, when it is still
// the very file or folder the claim recorded.
void RemoveClaimedReservation(const std::string& folder, const std::string& claimPath) {
    std::ifstream in(claimPath, std::ios::binary);
    std::string text(kMaxClaimBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // The newline ends a complete claim as ClaimText writes it. A claim cut short, or longer than
    // the buffer, lacks it here and is ignored.
    if (text.empty() || text.back() != '\n') return;
    text.pop_back();
    unsigned long long device = 0, inode = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    auto r1 = std::from_chars(p, end, device);
    if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ' ') return;
    auto r2 = std::from_chars(r1.ptr + 1, end, inode);
    if (r2.ec != std::errc() || r2.ptr == end || *r2.ptr != ' ') return;
    const std::string name(r2.ptr + 1, end);
    // The name must be a single entry of `folder`; a slash or ".." would lead the removal
    // elsewhere.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return;
    // A file made later under the same name normally has another inode, and then it is not the
    // reservation that was claimed.
    if (static_cast<unsigned long long>(st.st_dev) != device || static_cast<unsigned long long>(st.st_ino) != inode)
        return;
    if (S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(path.c_str());
    else if (S_ISDIR(st.st_mode))
        ::rmdir(path.c_str());  // only succeeds when empty
}

}  // namespace

// write may take fewer bytes than offered: of 10 bytes it may take 4, and the loop goes on with
// the other 6. A call interrupted by a signal is repeated. On false, errno holds the reason and
// part of the bytes may already be written; empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;  // a write that takes nothing and says nothing: the device took no more
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// "d/a" gives "d", "a" gives "." and "/a" gives "/", so the result is never empty and a name can
// be joined to it with a slash.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MakeWorkFileBeside(const std::string& destination, int& fd, std::string& error) {
    std::vector<char> buf = Buffer(WorkTemplate(destination));
    // The file is created and opened in one step, under a name that did not exist, and O_CLOEXEC
    // keeps the descriptor out of programs started meanwhile. On success the caller owns both the
    // descriptor and the file; an empty result means failure, with the reason in `error`.
    fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return {};
    }
    return std::string(buf.data());
}

std::string MakeWorkFolderBeside(const std::string& destination, std::string& error) {
    std::vector<char> buf = Buffer(WorkTemplate(destination));
    if (!::mkdtemp(buf.data())) {
        error = std::strerror(errno);
        return {};
    }
    return std::string(buf.data());
}

// With a umask of 022 this gives 0644.
mode_t NewFileMode() { return 0666 & ~ProcessUmask(); }

std::string WorkNamePrefix(pid_t pid) {
    return std::string(kWorkPrefix) + std::to_string(PidNamespace()) + "-" + std::to_string(pid) + "-";
}

// Reads back what WorkNamePrefix wrote, followed by the random tail. 0 means that the name is not
// a work name of this pid namespace, and SweepStaleWork then leaves it alone.
pid_t WorkNameOwner(std::string_view name) {
    if (name.substr(0, kWorkPrefix.size()) != kWorkPrefix) return 0;
    name.remove_prefix(kWorkPrefix.size());
    unsigned long long ns = 0, pid = 0;
    if (!TakeNumber(name, ns) || ns != PidNamespace()) return 0;
    // kill with pid 0 would address the caller's own process group, and a value above the limit
    // does not fit a 32-bit signed pid_t.
    if (!TakeNumber(name, pid) || pid == 0 || pid > 0x7fffffff) return 0;
    // libzip stages an archive as "<name>.XXXXXX" beside it, so a run killed
    // while zipping leaves that name too.
    const bool staged = name.size() == 2 * kRandomTail + 1 && name[kRandomTail] == '.';
    // What remains must be 6 characters, or 6 + 1 + 6 = 13 with the dot at index 6. The loop below
    // then requires letters or digits everywhere else.
    if (name.size() != kRandomTail && !staged) return 0;
    for (size_t i = 0; i < name.size(); ++i)
        if (!(staged && i == kRandomTail) && !std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
    return static_cast<pid_t>(pid);
}

bool PublishFolder(const std::string& work, const std::string& destination, std::string& error) {
    // mkdtemp makes the folder for its owner alone. The mode is widened before the rename, so the
    // folder appears under its final name with its final rights.
    if (::chmod(work.c_str(), 0777 & ~ProcessUmask()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (RenameNoReplace(work, destination, true)) return true;
    // Only a taken name leads on to the check for a reservation; every other error ends the
    // attempt.
    if (errno != EEXIST) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::lstat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        IsEmptyFolder(destination)) {
        // rename replaces a folder only while it is empty, so whatever
        // another process puts into the reservation meanwhile stays.
        if (::rename(work.c_str(), destination.c_str()) == 0) return true;
        error = std::strerror(errno);
        return false;
    }
    error = "the name was taken by another file during the run";
    errno = EEXIST;
    return false;
}

namespace {

// Callers fill `st` without following links, so a symbolic link at the name is not taken for a
// reservation even when it points to an empty file.
bool IsReservationFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_size == 0 && st.st_uid == ::geteuid();
}

// Moves `entry` of the folder `dirFd` onto `destination`, where the empty
// reservation is. Exchanging the two names is one atomic step: whatever held
// the name comes back into the folder, where it can be looked at; when it is
// not the reservation, the exchange is undone and the other file keeps its
// name. A rename after a look would replace a file put there between the two.
bool ReplaceReservation(int dirFd, const std::string& entry, const std::string& destination, std::string& error) {
    if (::renameat2(dirFd, entry.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0) {
        struct stat back;
        // After the exchange, `entry` names what held the destination before; that is what gets
        // checked and, if it is the reservation, deleted.
        if (::fstatat(dirFd, entry.c_str(), &back, AT_SYMLINK_NOFOLLOW) == 0 && IsReservationFile(back)) {
            ::unlinkat(dirFd, entry.c_str(), 0);
            return true;
        }
        ::renameat2(dirFd, entry.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE);
        error = "the name was taken by another file during the run";
        errno = EEXIST;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        error = std::strerror(errno);
        return false;
    }
    // A file system without the exchange: look, then replace.
    struct stat st;
    if (::lstat(destination.c_str(), &st) == 0 && IsReservationFile(st)) {
        if (::renameat(dirFd, entry.c_str(), AT_FDCWD, destination.c_str()) == 0) return true;
        error = std::strerror(errno);
        return false;
    }
    error = "the name was taken by another file during the run";
    errno = EEXIST;
    return false;
}

}  // namespace

bool WorkFolder::publishEntry(const std::string& entry, const std::string& destination, std::string& error) {
    if (m_fd < 0) {
        error = "no work folder";
        return false;
    }
    // `entry` is resolved against the open descriptor, so this works even if the work folder has
    // been renamed since. A free destination is taken directly; an existing one goes to
    // ReplaceReservation.
    if (::renameat2(m_fd, entry.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return ReplaceReservation(m_fd, entry, destination, error);
    if (errno != EINVAL && errno != ENOSYS) {
        error = std::strerror(errno);
        return false;
    }
    // Without the flag, link fails on an existing name as the flag would.
    if (::linkat(m_fd, entry.c_str(), AT_FDCWD, destination.c_str(), 0) == 0) {
        ::unlinkat(m_fd, entry.c_str(), 0);
        return true;
    }
    if (errno == EEXIST) return ReplaceReservation(m_fd, entry, destination, error);
    error = std::strerror(errno);
    return false;
}

// The assignment begins with discard(), so m_fd must already be negative in the new object, or a
// descriptor it does not own would be used and closed.
WorkFolder::WorkFolder(WorkFolder&& other) noexcept { *this = std::move(other); }

WorkFolder& WorkFolder::operator=(WorkFolder&& other) noexcept {
    if (this != &other) {
        // The folder held so far is removed before the other one is taken over. The source is left
        // with -1 and empty names, so its destructor removes nothing.
        discard();
        m_name = std::exchange(other.m_name, {});
        m_access = std::exchange(other.m_access, {});
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

WorkFolder::~WorkFolder() { discard(); }

WorkFolder WorkFolder::MakeBeside(const std::string& destination, std::string& error) {
    WorkFolder w;
    const std::string name = MakeWorkFolderBeside(destination, error);
    if (name.empty()) return w;
    // O_DIRECTORY and O_NOFOLLOW make the open fail if a file or a link has taken the name since
    // mkdtemp.
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat byName, byFd;
    // Device and inode together identify a folder, so this proves that the name and the descriptor
    // mean the same one before either is kept.
    if (fd < 0 || ::fstat(fd, &byFd) != 0 || ::lstat(name.c_str(), &byName) != 0 || byName.st_dev != byFd.st_dev ||
        byName.st_ino != byFd.st_ino) {
        error = fd < 0 ? std::strerror(errno) : "the work folder was replaced as it was made";
        if (fd >= 0) ::close(fd);
        ::rmdir(name.c_str());
        return w;
    }
    w.m_name = name;
    w.m_fd = fd;
    // A path through the descriptor keeps leading to this folder when its name changes. It is
    // tried first, because /proc may not be mounted; the plain name is used then.
    const std::string viaFd = "/proc/self/fd/" + std::to_string(fd);
    struct stat st;
    const bool usable = ::stat(viaFd.c_str(), &st) == 0 && st.st_dev == byFd.st_dev && st.st_ino == byFd.st_ino;
    w.m_access = usable ? viaFd : name;
    return w;
}

bool WorkFolder::publish(const std::string& destination, std::string& error) {
    struct stat byName, byFd;
    // PublishFolder renames by name, so the name must still lead to the folder held open;
    // otherwise a foreign folder would be published.
    if (m_fd < 0 || ::fstat(m_fd, &byFd) != 0 || ::lstat(m_name.c_str(), &byName) != 0 ||
        byName.st_dev != byFd.st_dev || byName.st_ino != byFd.st_ino) {
        error = "the work folder was moved or replaced during the run";
        return false;
    }
    if (!PublishFolder(m_name, destination, error)) return false;
    // Dropping the descriptor and the names keeps the later discard() from emptying the folder
    // just published. After a failure they are kept, and the work can still be discarded.
    close();
    m_name.clear();
    m_access.clear();
    return true;
}

void WorkFolder::discard() {
    if (m_fd >= 0) {
        // What was written goes through the descriptor, so it is this
        // folder's content wherever the folder now is; the name goes only
        // while it still is this folder.
        std::vector<std::string> names;
        // closedir closes the descriptor it was given, so it gets a duplicate; m_fd is still
        // needed for the removals and the comparison below.
        if (DIR* d = ::fdopendir(::dup(m_fd))) {
            while (struct dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
            ::closedir(d);
        }
        // The names were collected first, so no entry is removed while the folder is being read.
        for (const std::string& n : names)
            if (::unlinkat(m_fd, n.c_str(), 0) != 0 && errno == EISDIR) {
                // Linux answers EISDIR when unlinkat meets a folder, which then needs a recursive
                // removal. Errors go into `ec` and are ignored, as this also runs from the
                // destructor.
                std::error_code ec;
                fs::remove_all(m_access + "/" + n, ec);
            }
        struct stat byName, byFd;
        if (::fstat(m_fd, &byFd) == 0 && ::lstat(m_name.c_str(), &byName) == 0 && byName.st_dev == byFd.st_dev &&
            byName.st_ino == byFd.st_ino)
            ::rmdir(m_name.c_str());
    }
    // Comes after the comparison above, which needs the descriptor open.
    close();
    m_name.clear();
    m_access.clear();
}

void WorkFolder::close() {
    if (m_fd >= 0) ::close(m_fd);
    // Marks the folder as no longer held, so a second call does nothing.
    m_fd = -1;
}

bool PublishTextFile(const std::string& destination, const std::string& utf8, std::string& error) {
    int fd = -1;
    const std::string work = MakeWorkFileBeside(destination, fd, error);
    if (work.empty()) return false;
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    // The length 3 leaves out the terminating zero of the array. Each further step runs only if
    // those before it succeeded.
    bool ok = WriteAll(fd, std::string_view(kBom, 3)) && WriteAll(fd, utf8);
    ok = ok && ::fchmod(fd, 0666 & ~ProcessUmask()) == 0;
    // The data reach the device before the rename, so that after a crash the final name does not
    // stand for content that was never stored.
    ok = ok && ::fsync(fd) == 0;
    // Saved at once, because the close and unlink that follow may overwrite errno.
    int why = ok ? 0 : errno;
    // close can report a write error that came late, so its failure also prevents the rename; an
    // earlier error keeps its own reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && ::rename(work.c_str(), destination.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(work.c_str());
        error = std::strerror(why ? why : EIO);
    }
    return ok;
}

int SweepStaleWork(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    std::vector<std::string> stale;
    while (struct dirent* e = ::readdir(d)) {
        const pid_t owner = WorkNameOwner(e->d_name);
        // Owner 0 marks names that are not work names. The work of this very process stays as
        // well, since its pid is running.
        if (owner != 0 && !ProcessRuns(owner)) stale.emplace_back(e->d_name);
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string path = folder + "/" + name;
        struct stat st;
        // lstat looks at the entry itself, not at a link's target, and entries of other users are
        // left alone.
        if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
        std::error_code ec;
        if (S_ISREG(st.st_mode)) {
            // The claim must be read before its file is unlinked, because it alone says which
            // reservation belonged to the dead job. The removed reservation is not counted.
            RemoveClaimedReservation(folder, path);
            if (::unlink(path.c_str()) == 0) ++removed;
        } else if (S_ISDIR(st.st_mode)) {
            if (fs::remove_all(path, ec) > 0 && !ec) ++removed;  // never follows links inside
        }
    }
    return removed;
}

// Device 5, inode 12 and "a b" give "5 12 a b" and a newline. The name comes last, so blanks in it
// need no escaping when RemoveClaimedReservation reads it back.
std::string ClaimText(dev_t device, ino_t inode, const std::string& name) {
    return std::to_string(static_cast<unsigned long long>(device)) + " " +
           std::to_string(static_cast<unsigned long long>(inode)) + " " + name + "\n";
}

namespace {

// The length of the well-formed UTF-8 sequence at s[i] (no overlongs,
// surrogates or values past U+10FFFF) and its code point; 0 when none.
size_t SequenceAt(std::string_view s, size_t i, unsigned long& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // The lead byte sets the length: E2 gives 3 and C3 gives 2. Continuation bytes 80 to BF give
    // 0, as do C0 and C1, which could only begin overlong forms.
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > s.size()) return 0;
    // Keeps the payload bits of the lead byte, then each further byte adds six. E2 82 AC: 2, then
    // 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
    cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast holds the smallest value that needs each length: E0 80 80 decodes to 0, below 0x800,
    // and is refused as overlong.
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Where the stray bytes of a path travel in a wide string.
constexpr unsigned long kByteEscapeBase = 0xDC00;
// A byte below 0x80 is a sequence of its own, so only 0x80 to 0xFF need escaping, as 0xDC80 to
// 0xDCFF.
constexpr unsigned long kFirstEscapedByte = 0x80;

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
    unsigned long cp = 0;
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = SequenceAt(bytes, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::wstring WidePath(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    unsigned long cp = 0;
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = SequenceAt(bytes, i, cp);
        if (len == 0) {
            // A stray FF becomes 0xDCFF. SequenceAt refuses encoded surrogates, so a value in this
            // range can only be an escape, and PathBytes can turn it back into the same byte. Only
            // one byte is skipped, and the next may begin a valid sequence.
            out.push_back(static_cast<wchar_t>(kByteEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(cp));
            i += len;
        }
    }
    return out;
}

std::string PathBytes(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) {
        const unsigned long c = static_cast<unsigned long>(w);
        if (c >= kByteEscapeBase + kFirstEscapedByte && c <= kByteEscapeBase + 0xFF)
            out.push_back(static_cast<char>(c - kByteEscapeBase));
        else
            dv::AppendUtf8(out, c);
    }
    return out;
}

std::string EscapeForMessage(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(name.size());
    auto hexByte = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    size_t i = 0;
    while (i < name.size()) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The backslash is doubled so that a name holding a backslash and an n reads differently
        // from one holding a line break.
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            hexByte(c);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // A well-formed sequence goes through whole; C1 controls do not.
            unsigned long cp = 0;
            const size_t len = SequenceAt(name, i, cp);
            // U+0085 is encoded as C2 85 and refused here: C2 is written as \xc2, and 85, now a
            // stray continuation byte, follows as \x85.
            if (len > 0 && !(cp >= 0x80 && cp <= 0x9F)) {
                out.append(name.substr(i, len));
                i += len;
            } else {
                hexByte(c);
                ++i;
            }
        }
    }
    return out;
}

}  // namespace dvout
