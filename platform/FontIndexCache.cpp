#include "platform/FontIndexCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string_view>

namespace nsPlatform {

namespace {

// Names the format; a copy of another format is not read.
constexpr std::string_view kHead = "docuvane font index 1\n";
// Far past the list of any installed set (a face takes about 200 bytes), and
// small enough to read whole at every start.
constexpr off_t kMaxIndexBytes = 16 << 20;
// Some filesystems keep times to the second or two; a source changed this
// near the reading may have changed after it, so the list is not kept.
constexpr long long kClockSlackNs = 2'000'000'000LL;
// Folders made for the copy: the user's alone, as the XDG rules ask.
constexpr mode_t kFolderMode = 0700;

// The environment that steers where fontconfig reads, and so what it lists.
constexpr const char* kSteeringVariables[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                              "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME"};

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

std::string Variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool IsAbsolute(const std::string& p) { return !p.empty() && p.front() == '/'; }

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

// A path's state as far as a change of it matters: what it is and when it
// last changed, following links as fontconfig does.
std::string StateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_dev) + "," + std::to_string(st.st_ino) + "," + std::to_string(st.st_mode) + "," +
           std::to_string(st.st_size) + "," + std::to_string(Nanoseconds(st.st_mtim)) + "," +
           std::to_string(Nanoseconds(st.st_ctim));
}

bool ChangedSince(const std::string& path, long long since) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return Nanoseconds(st.st_mtim) >= since || Nanoseconds(st.st_ctim) >= since;
}

std::string EnvironmentStamp() {
    std::string stamp = std::to_string(FcGetVersion());
    for (const char* name : kSteeringVariables) {
        stamp += '\n';
        stamp += name;
        stamp += std::getenv(name) ? "=" + Variable(name) : std::string(" unset");
    }
    return stamp;
}

// The places a user's own configuration goes, whether or not it is there
// yet: the standard configuration reads them when they appear.
std::vector<std::string> UserConfigurationPlaces() {
    std::vector<std::string> places = {"/etc/fonts/local.conf"};
    const std::string home = Variable("HOME");
    std::string config = Variable("XDG_CONFIG_HOME");
    if (!IsAbsolute(config) && IsAbsolute(home)) config = home + "/.config";
    if (IsAbsolute(config)) {
        places.push_back(config + "/fontconfig");
        places.push_back(config + "/fontconfig/fonts.conf");
        places.push_back(config + "/fontconfig/conf.d");
    }
    if (IsAbsolute(home)) {
        places.push_back(home + "/.fonts.conf");
        places.push_back(home + "/.fonts.conf.d");
    }
    return places;
}

void AddAll(FcStrList* list, std::vector<std::string>& into) {
    if (!list) return;
    while (FcChar8* s = FcStrListNext(list)) into.emplace_back(reinterpret_cast<const char*>(s));
    FcStrListDone(list);
}

CFontIndexSources SourcesOf(FcConfig* config, long long readAt) {
    std::vector<std::string> files;
    AddAll(FcConfigGetConfigFiles(config), files);
    std::vector<std::string> paths = files;
    for (const std::string& f : files) paths.push_back(Parent(f));
    AddAll(FcConfigGetConfigDirs(config), paths);
    AddAll(FcConfigGetFontDirs(config), paths);
    AddAll(FcConfigGetCacheDirs(config), paths);
    for (std::string& p : UserConfigurationPlaces()) paths.push_back(std::move(p));
    std::set<std::string> seen;
    CFontIndexSources sources;
    sources.readAt = readAt;
    for (std::string& p : paths)
        if (seen.insert(p).second) sources.paths.push_back(std::move(p));
    return sources;
}

std::vector<std::string> Strings(FcPattern* p, const char* object) {
    std::vector<std::string> v;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(p, object, i, &s) == FcResultMatch; ++i)
        v.emplace_back(reinterpret_cast<const char*>(s));
    return v;
}

bool RecordOf(FcPattern* p, CFaceRecord& r) {
    FcBool outline = FcTrue;
    if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return false;
    r.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(p, FC_INDEX, 0, &r.index);
    r.families = Strings(p, FC_FAMILY);
    r.fullNames = Strings(p, FC_FULLNAME);
    std::vector<std::string> ps = Strings(p, FC_POSTSCRIPT_NAME);
    if (!ps.empty()) r.postScriptName = ps.front();
    double d = 0;
    if (FcPatternGetInteger(p, FC_WEIGHT, 0, &r.weight) != FcResultMatch &&
        FcPatternGetDouble(p, FC_WEIGHT, 0, &d) == FcResultMatch) {
        r.weight = static_cast<int>(d);
    }
    FcPatternGetInteger(p, FC_SLANT, 0, &r.slant);
    if (FcPatternGetInteger(p, FC_WIDTH, 0, &r.width) != FcResultMatch &&
        FcPatternGetDouble(p, FC_WIDTH, 0, &d) == FcResultMatch) {
        r.width = static_cast<int>(d);
    }
    return true;
}

// The copy's fields: each one its length, a colon, its bytes and a newline,
// so that names may hold any byte.
void Put(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += '\n';
}

void PutInt(std::string& out, long long v) { Put(out, std::to_string(v)); }

class CReader {
public:
    explicit CReader(std::string_view data) : m_data(data) {}

    bool Get(std::string& field) {
        size_t len = 0;
        size_t i = m_pos;
        while (i < m_data.size() && m_data[i] >= '0' && m_data[i] <= '9' && i - m_pos < 9)
            len = len * 10 + size_t(m_data[i++] - '0');
        if (i == m_pos || i >= m_data.size() || m_data[i] != ':') return false;
        ++i;
        if (m_data.size() - i < len + 1 || m_data[i + len] != '\n') return false;
        field.assign(m_data.substr(i, len));
        m_pos = i + len + 1;
        return true;
    }

    bool GetInt(long long& v, long long most) {
        std::string s;
        if (!Get(s) || s.empty() || s.size() > 18) return false;
        size_t k = s[0] == '-' ? 1 : 0;
        if (k == s.size()) return false;
        long long n = 0;
        for (; k < s.size(); ++k) {
            if (s[k] < '0' || s[k] > '9') return false;
            n = n * 10 + (s[k] - '0');
        }
        v = s[0] == '-' ? -n : n;
        return v >= -most && v <= most;
    }

    bool GetInt(int& v) {
        long long n = 0;
        if (!GetInt(n, 1LL << 30)) return false;
        v = static_cast<int>(n);
        return true;
    }

    bool GetStrings(std::vector<std::string>& v) {
        long long n = 0;
        if (!GetInt(n, Left()) || n < 0) return false;
        v.resize(size_t(n));
        for (std::string& s : v)
            if (!Get(s)) return false;
        return true;
    }

    // No count can be larger than the fields left, each at least 3 bytes.
    long long Left() const { return static_cast<long long>((m_data.size() - m_pos) / 3); }
    bool AtEnd() const { return m_pos == m_data.size(); }

private:
    std::string_view m_data;
    size_t m_pos = 0;
};

bool ReadFace(CReader& in, CFaceRecord& r) {
    return in.Get(r.file) && in.GetInt(r.index) && in.GetStrings(r.families) && in.GetStrings(r.fullNames) &&
           in.Get(r.postScriptName) && in.GetInt(r.weight) && in.GetInt(r.slant) && in.GetInt(r.width);
}

bool ReadWhole(const std::string& file, std::string& data) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size <= kMaxIndexBytes;
    if (ok) {
        data.resize(size_t(st.st_size));
        size_t got = 0;
        while (ok && got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else got += size_t(n);
        }
    }
    ::close(fd);
    return ok;
}

// The folder is a folder (not a link to one), is this user's and no one
// else may write to it: only then is a file in it trusted or made.
bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool MakePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(folder);
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

std::vector<CFaceRecord> ListInstalledFaces(CFontIndexSources* sources) {
    const long long readAt = NowNs();
    std::vector<CFaceRecord> faces;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, FC_WEIGHT,
                                            FC_SLANT, FC_WIDTH, FC_OUTLINE, nullptr);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            CFaceRecord r;
            if (RecordOf(set->fonts[i], r)) faces.push_back(std::move(r));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (sources) *sources = SourcesOf(config, readAt);
    FcConfigDestroy(config);
    // A stable order, so that equal candidates always resolve alike.
    std::sort(faces.begin(), faces.end(), [](const CFaceRecord& a, const CFaceRecord& b) {
        return a.file != b.file ? a.file < b.file : a.index < b.index;
    });
    return faces;
}

std::string FontIndexCacheFile() {
    std::string base = Variable("XDG_CACHE_HOME");
    if (!IsAbsolute(base)) {
        const std::string home = Variable("HOME");
        if (!IsAbsolute(home)) return {};
        base = home + "/.cache";
    }
    return base + "/docuvane/fonts/index";
}

bool LoadFontIndex(const std::string& file, std::vector<CFaceRecord>& faces) {
    std::string data;
    if (file.empty() || !IsPrivateFolder(Parent(file)) || !ReadWhole(file, data) ||
        data.compare(0, kHead.size(), kHead) != 0)
        return false;
    CReader in(std::string_view(data).substr(kHead.size()));
    std::string environment;
    if (!in.Get(environment) || environment != EnvironmentStamp()) return false;
    long long count = 0;
    if (!in.GetInt(count, in.Left()) || count < 0) return false;
    for (long long i = 0; i < count; ++i) {
        std::string path, state;
        if (!in.Get(path) || !in.Get(state) || StateOf(path) != state) return false;
    }
    if (!in.GetInt(count, in.Left()) || count < 0) return false;
    std::vector<CFaceRecord> read(static_cast<size_t>(count));
    for (CFaceRecord& r : read)
        if (!ReadFace(in, r)) return false;
    std::string end;
    if (!in.Get(end) || end != "end" || !in.AtEnd()) return false;
    faces = std::move(read);
    return true;
}

bool SaveFontIndex(const std::string& file, const CFontIndexSources& sources, const std::vector<CFaceRecord>& faces) {
    if (!IsAbsolute(file) || sources.paths.empty()) return false;
    for (const std::string& p : sources.paths)
        if (ChangedSince(p, sources.readAt - kClockSlackNs)) return false;
    // The folders up to the file's own; only the last must be private, as
    // the ones above may be shared (a cache home on a shared disk).
    const std::string folder = Parent(file);
    const std::string above = Parent(folder);
    if (::mkdir(Parent(above).c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (!MakePrivateFolder(above) || !MakePrivateFolder(folder)) return false;

    std::string out(kHead);
    Put(out, EnvironmentStamp());
    PutInt(out, static_cast<long long>(sources.paths.size()));
    for (const std::string& p : sources.paths) {
        Put(out, p);
        Put(out, StateOf(p));
    }
    PutInt(out, static_cast<long long>(faces.size()));
    for (const CFaceRecord& r : faces) {
        Put(out, r.file);
        PutInt(out, r.index);
        PutInt(out, static_cast<long long>(r.families.size()));
        for (const std::string& s : r.families) Put(out, s);
        PutInt(out, static_cast<long long>(r.fullNames.size()));
        for (const std::string& s : r.fullNames) Put(out, s);
        Put(out, r.postScriptName);
        PutInt(out, r.weight);
        PutInt(out, r.slant);
        PutInt(out, r.width);
    }
    Put(out, "end");
    if (out.size() > size_t(kMaxIndexBytes)) return false;

    // Written whole under a work name and renamed, so that a run reading at
    // the same time sees the old copy or the new one, never a part.
    std::string work = file + ".XXXXXX";
    const int fd = ::mkostemp(work.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, out);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(work.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(work.c_str());
    return ok;
}

}  // namespace nsPlatform
