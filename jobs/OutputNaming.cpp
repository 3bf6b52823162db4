#include "OutputNaming.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace dvjobs {

const char* const OCR_LANGUAGE[10] = {"nld", "eng", "fra", "deu", "ita",
                                      "pol", "por", "rus", "spa", "swe"};

bool IsOcrLanguage(const std::string& code) {
    for (const char* c : OCR_LANGUAGE)
        if (code == c) return true;
    return false;
}

std::string getOutputFormat(int type) { return dvprofile::ProfileOf(type).name; }

std::string OutputExtension(int type) { return dvprofile::ProfileOf(type).extension; }

bool OutputIsFolder(int type) { return dvprofile::ProfileOf(type).outputIsFolder; }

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

std::string WithoutExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= nameStart) return path;
    return path.substr(0, dot);
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string DestinationBase(const std::string& sourcePath, const std::string& outputFolder) {
    if (outputFolder.empty()) return WithoutExtension(sourcePath);
    std::string folder = outputFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/" + WithoutExtension(LastComponent(sourcePath));
}

std::string UniqueDestination(const std::string& base, const std::string& ext,
                              const std::function<bool(const std::string&)>& taken) {
    auto isTaken = taken ? taken : std::function<bool(const std::string&)>(Exists);
    std::string candidate = base + ext;
    for (int n = 1; isTaken(candidate); ++n)
        candidate = base + "(" + std::to_string(n) + ")" + ext;
    return candidate;
}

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
