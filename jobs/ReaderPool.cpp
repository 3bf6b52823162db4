#include "jobs/ReaderPool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace dvjobs {

namespace {

constexpr long long kLargest = std::numeric_limits<long long>::max();

std::string_view Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The line of `text` that starts at `at` (without its end), moving `at` to
// the next; false past the last.
bool NextLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

// A whole decimal field of at least 0; kLargest when it is too large for the
// type; -1 when it is no such number.
long long CountField(std::string_view field) {
    if (field.empty()) return -1;
    long long value = -1;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (end != field.data() + field.size()) return -1;
    if (ec == std::errc::result_out_of_range) return field.front() == '-' ? -1 : kLargest;
    if (ec != std::errc() || value < 0) return -1;
    return value;
}

// CPUs for a quota of `quota` microseconds in every `period`, rounded up; 0
// when either is no positive number.
int CpusOfQuota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    const long long cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return int(std::min<long long>(cpus, std::numeric_limits<int>::max()));
}

std::string SmallFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folders of a group and of every group above it, up to the hierarchy's
// root: a quota set on a parent (a container's, say) holds for its children.
// Where the process's group path is not visible under the root (a container
// whose view starts at its own group), the folders that do not exist are
// simply not read.
void ForGroupAndParents(const std::string& root, std::string path, const std::function<void(const std::string&)>& visit) {
    while (true) {
        visit(root + path);
        if (path.empty() || path == "/") return;
        path.erase(path.find_last_of('/'));
    }
}

// The lowest quota of the process's groups, in CPUs; 0 when none is set.
int QuotaCpus() {
    const std::string self = SmallFile("/proc/self/cgroup");
    int lowest = 0;
    auto consider = [&](int cpus) {
        if (cpus > 0 && (lowest == 0 || cpus < lowest)) lowest = cpus;
    };
    const std::string_view unified = CgroupPathOf(self, "");
    // The unified hierarchy is the root itself, or beside the v1 ones where
    // both are mounted.
    if (!unified.empty()) {
        for (const char* root : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"})
            ForGroupAndParents(root, std::string(unified),
                               [&](const std::string& folder) { consider(CpusOfCpuMax(SmallFile(folder + "/cpu.max"))); });
    }
    const std::string_view v1 = CgroupPathOf(self, "cpu");
    if (!v1.empty()) {
        for (const char* root : {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpu"})
            ForGroupAndParents(root, std::string(v1), [&](const std::string& folder) {
                consider(CpusOfCfsQuota(SmallFile(folder + "/cpu.cfs_quota_us"),
                                        SmallFile(folder + "/cpu.cfs_period_us")));
            });
    }
    return lowest;
}

// The CPUs of the calling thread's affinity mask; 0 when it cannot be read.
int AffinityCpus() {
    // The kernel refuses a mask smaller than its own; the mask grows until it
    // fits, up to more CPUs than any machine the program runs on has.
    constexpr int kMostCpus = 1 << 16;
    for (int cpus = CPU_SETSIZE; cpus <= kMostCpus; cpus *= 2) {
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> mask(CPU_ALLOC(cpus), [](cpu_set_t* m) { CPU_FREE(m); });
        if (!mask) return 0;
        CPU_ZERO_S(bytes, mask.get());
        if (::sched_getaffinity(0, bytes, mask.get()) == 0) return CpusInAffinityMask(mask.get(), bytes);
        if (errno != EINVAL) return 0;
    }
    return 0;
}

}  // namespace

long long AvailableMemoryBytesOf(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemAvailable:";
    size_t at = 0;
    std::string_view line;
    while (NextLine(meminfo, at, line)) {
        if (line.rfind(kKey, 0) != 0) continue;
        const std::string_view rest = Trimmed(line.substr(kKey.size()));
        const size_t space = rest.find_first_of(" \t");
        if (space == std::string_view::npos || Trimmed(rest.substr(space)) != "kB") return -1;
        const long long kib = CountField(rest.substr(0, space));
        if (kib < 0) return -1;
        constexpr long long kBytesPerKib = 1024;
        return kib > kLargest / kBytesPerKib ? kLargest : kib * kBytesPerKib;
    }
    return -1;
}

long long AvailableMemoryBytes() { return AvailableMemoryBytesOf(SmallFile("/proc/meminfo")); }

int CpusInAffinityMask(const cpu_set_t* mask, size_t bytes) { return mask ? CPU_COUNT_S(bytes, mask) : 0; }

int CpusOfCpuMax(std::string_view contents) {
    contents = Trimmed(contents);
    const size_t space = contents.find(' ');
    if (space == std::string_view::npos) return 0;
    const std::string_view quota = contents.substr(0, space);
    if (quota == "max") return 0;
    return CpusOfQuota(CountField(quota), CountField(Trimmed(contents.substr(space + 1))));
}

int CpusOfCfsQuota(std::string_view quota, std::string_view period) {
    return CpusOfQuota(CountField(Trimmed(quota)), CountField(Trimmed(period)));
}

std::string_view CgroupPathOf(std::string_view procSelfCgroup, std::string_view controller) {
    size_t at = 0;
    std::string_view line;
    while (NextLine(procSelfCgroup, at, line)) {
        // hierarchy-id:controller-list:path; the path may hold ':' itself.
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view list = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (path.empty() || path.front() != '/') continue;
        if (controller.empty()) {
            if (line.substr(0, first) == "0" && list.empty()) return path;
            continue;
        }
        for (size_t from = 0; from <= list.size();) {
            size_t comma = list.find(',', from);
            if (comma == std::string_view::npos) comma = list.size();
            if (list.substr(from, comma - from) == controller) return path;
            from = comma + 1;
        }
    }
    return {};
}

int UsableCpuCount() {
    int cpus = AffinityCpus();
    if (cpus <= 0) cpus = int(std::thread::hardware_concurrency());
    const int quota = QuotaCpus();
    if (quota > 0) cpus = cpus > 0 ? std::min(cpus, quota) : quota;
    return std::max(cpus, 1);
}

int PagesAheadOfWriter(int readers) { return std::max(readers, 1) * kPagesAheadPerReader; }

int DefaultReaderCount(const SReaderDemand& demand) {
    long long wanted = std::max(demand.cores, 1);
    if (!demand.recognises && !demand.pageImages)
        wanted = std::min<long long>(wanted, (demand.pages + kTextPagesPerReader - 1) / kTextPagesPerReader);
    if (demand.recognises && demand.availableBytes >= 0)
        wanted = std::min(wanted, demand.availableBytes / kOcrMemoryShareDivisor / kOcrReaderBytes);
    wanted = std::min<long long>({wanted, kMaxReaders, demand.pages});
    return int(std::max<long long>(wanted, 1));
}

}  // namespace dvjobs
