/*
 * Turns an output type and a source path into a destination name, and can hold that name on disk
 * for one job. Names, extensions and the folder flag come from the type's profile row.
 * UniqueDestination only looks for a free name, while ReserveDestination creates it and returns an
 * OutputReservation that owns both the name and its claim file. The owner calls keep once the
 * output is written; otherwise the destructor gives the empty name back.
 */
#include "OutputNaming.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "Common/OutputFiles.h"

namespace dvjobs {

// A const array is local to its file by default; the extern declaration in the included header is
// what lets other files link to it.
const char* const OCR_LANGUAGE[10] = {"nld", "eng", "fra", "deu", "ita",
                                      "pol", "por", "rus", "spa", "swe"};

// The match is exact and case-sensitive: "eng" passes, "ENG" and "eng+deu" do not.
bool IsOcrLanguage(const std::string& code) {
    for (const char* c : OCR_LANGUAGE)
        if (code == c) return true;
    return false;
}

std::string getOutputFormat(int type) { return dvprofile::ProfileOf(type).name; }

std::string OutputExtension(int type) { return dvprofile::ProfileOf(type).extension; }

bool OutputIsFolder(int type) { return dvprofile::ProfileOf(type).outputIsFolder; }

// The leading slash lets the name be appended to a folder path that has no trailing one. Numbers
// are not padded, so "/10.png" sorts before "/2.png" by name.
std::string PageImageName(int imageFormat, int k) {
    const char* ext = nullptr;
    switch (imageFormat) {
    case kImagePng: ext = ".png"; break;
    case kImageJpeg: ext = ".jpg"; break;
    case kImageGif: ext = ".gif"; break;
    case kImageBmp: ext = ".bmp"; break;
    case kImageTiff: ext = ".tiff"; break;
    default: return {};
    }
    return "/" + std::to_string(k) + ext;
}

namespace {

std::string LastComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only a dot inside the last component counts. "/a.b/file" has its dot at 2 and its name starting
// at 5, so it stays whole; "/x/a.tar.gz" becomes "/x/a.tar".
std::string WithoutExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= nameStart) return path;
    return path.substr(0, dot);
}

// With lstat, a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

// Trailing slashes are dropped, but a lone "/" is kept: "/in/a.pdf" with folder "/out//" gives
// "/out/a".
std::string DestinationBase(const std::string& sourcePath, const std::string& outputFolder) {
    if (outputFolder.empty()) return WithoutExtension(sourcePath);
    std::string folder = outputFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/" + WithoutExtension(LastComponent(sourcePath));
}

// With "a.docx" and "a(1).docx" taken, the result is "a(2).docx". Nothing is created, so another
// process can still take the name. The loop has no limit, so `taken` has to return false at some
// point.
std::string UniqueDestination(const std::string& base, const std::string& ext,
                              const std::function<bool(const std::string&)>& taken) {
    auto isTaken = taken ? taken : std::function<bool(const std::string&)>(Exists);
    std::string candidate = base + ext;
    for (int n = 1; isTaken(candidate); ++n)
        candidate = base + "(" + std::to_string(n) + ")" + ext;
    return candidate;
}

namespace {

// As many "(n)" names as anyone keeps beside one source.
constexpr int kMaxNameNumber = 100000;

}  // namespace

// The members start out empty through their initializers, so the release inside the assignment
// finds nothing to remove.
OutputReservation::OutputReservation(OutputReservation&& other) noexcept { *this = std::move(other); }

OutputReservation& OutputReservation::operator=(OutputReservation&& other) noexcept {
    if (this != &other) {
        // Gives up the name held so far before taking the other's. The exchanges below empty the
        // source, so its destructor removes nothing.
        release(false);
        m_path = std::exchange(other.m_path, {});
        m_claim = std::exchange(other.m_claim, {});
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

OutputReservation::~OutputReservation() { release(false); }

void OutputReservation::keep() { release(true); }

// Deletes the name only if it is still the same inode, owned by this user and empty, which spares
// an output renamed over it. The claim goes in either case. Clearing both paths makes a second
// call do nothing, as when the destructor follows keep.
void OutputReservation::release(bool keepName) {
    if (!keepName && !m_path.empty()) {
        struct stat st;
        if (lstat(m_path.c_str(), &st) == 0 && static_cast<unsigned long long>(st.st_dev) == m_device &&
            static_cast<unsigned long long>(st.st_ino) == m_inode && st.st_uid == geteuid()) {
            if (S_ISREG(st.st_mode) && st.st_size == 0)
                unlink(m_path.c_str());
            else if (S_ISDIR(st.st_mode))
                rmdir(m_path.c_str());  // only while it is empty
        }
    }
    if (!m_claim.empty()) unlink(m_claim.c_str());
    m_path.clear();
    m_claim.clear();
}

OutputReservation ReserveDestination(const std::string& base, const std::string& ext, bool folder,
                                     std::string& error) {
    OutputReservation r;
    int claimFd = -1;
    // The claim comes first, so that no moment exists in which a killed
    // process leaves an empty name nobody can tell from a user's file.
    const std::string claim = dvout::MakeWorkFileBeside(base + ext, claimFd, error);
    if (claim.empty()) {
        error = "cannot reserve a name beside " + dvout::EscapeForMessage(base + ext) + ": " + error;
        return r;
    }
    // Handing the claim to r now means that an error return below still gets it deleted, when the
    // returned object is destroyed.
    r.m_claim = claim;
    for (int n = 0; n < kMaxNameNumber; ++n) {
        const std::string candidate = n == 0 ? base + ext : base + "(" + std::to_string(n) + ")" + ext;
        int made;
        if (folder) {
            made = mkdir(candidate.c_str(), 0777);
        } else {
            // O_CREAT with O_EXCL tests and creates in one step and fails on an existing name,
            // even a dangling link, so two processes cannot both get it.
            const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            made = fd < 0 ? -1 : 0;
            if (fd >= 0) close(fd);
        }
        if (made != 0) {
            // errno is still that of mkdir or open, as close runs only after a success. Only a
            // taken name moves on to the next number; a missing folder or a denied permission
            // would fail for each number alike.
            if (errno == EEXIST) continue;
            error = "cannot create " + dvout::EscapeForMessage(candidate) + ": " + std::strerror(errno);
            close(claimFd);
            return r;
        }
        struct stat st;
        if (lstat(candidate.c_str(), &st) != 0) {
            error = "cannot create " + dvout::EscapeForMessage(candidate) + ": " + std::strerror(errno);
            close(claimFd);
            return r;
        }
        const std::string text = dvout::ClaimText(st.st_dev, st.st_ino, dvout::NameOf(candidate));
        // A claim that could not be written only means a killed job's empty
        // name stays; the reservation itself holds.
        if (write(claimFd, text.data(), text.size()) < 0) {}
        close(claimFd);
        r.m_path = candidate;
        // release compares these two numbers to recognise the reservation.
        r.m_device = static_cast<unsigned long long>(st.st_dev);
        r.m_inode = static_cast<unsigned long long>(st.st_ino);
        return r;
    }
    // Reached only when the plain name and "(1)" to "(99999)" are all taken.
    close(claimFd);
    error = "no free name for " + dvout::EscapeForMessage(base + ext);
    return r;
}

// mkdir both tests and creates, so two callers with the base "runner" get "runner" and
// "runner(1)". It makes one level only: the parent has to exist, or the first try ends with an
// error.
std::string CreateUniqueFolder(const std::string& base, std::string* error) {
    for (int n = 0; n < 100000; ++n) {
        std::string candidate = n == 0 ? base : base + "(" + std::to_string(n) + ")";
        if (mkdir(candidate.c_str(), 0777) == 0) return candidate;
        if (errno != EEXIST) {
            if (error) *error = std::strerror(errno);
            return {};
        }
    }
    if (error) *error = "no free folder name";
    return {};
}

}  // namespace dvjobs
