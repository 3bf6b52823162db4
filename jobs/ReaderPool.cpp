#include "jobs/ReaderPool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <span>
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

// Where each hierarchy may be mounted: the unified one is the root itself,
// or beside the v1 ones where both are mounted; v1's CPU controller is
// mounted alone or with cpuacct.
constexpr const char* kUnifiedRoots[] = {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"};
constexpr const char* kCpuRoots[] = {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpu"};
constexpr const char* kMemoryRoots[] = {"/sys/fs/cgroup/memory"};

// The folders of the process's group in the hierarchy of `controller` (the
// unified one for an empty controller) and of every group above it, up to
// the hierarchy's root, under each of `roots`: a limit set on a parent (a
// container's, say) holds for its children. Where the process's group path
// is not visible under the root (a container whose view starts at its own
// group), the folders that do not exist are simply not read.
void ForGroupAndParents(std::string_view procSelfCgroup, std::string_view controller,
                        std::span<const char* const> roots, const std::function<void(const std::string&)>& visit) {
    const std::string_view group = CgroupPathOf(procSelfCgroup, controller);
    if (group.empty()) return;
    for (const char* root : roots) {
        std::string path(group);
        while (true) {
            visit(root + path);
            if (path.empty() || path == "/") break;
            path.erase(path.find_last_of('/'));
        }
    }
}

// The lower of two memory figures, where a negative one is unknown.
long long LowerKnown(long long a, long long b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// The figure of `key` in the text of a memory.stat ("key value" lines); -1
// when it is missing or no number.
long long StatField(std::string_view stat, std::string_view key) {
    size_t at = 0;
    std::string_view line;
    while (NextLine(stat, at, line)) {
        if (line.size() > key.size() && line.rfind(key, 0) == 0 && line[key.size()] == ' ')
            return CountField(Trimmed(line.substr(key.size())));
    }
    return -1;
}

// The kernel's memory counters hold no more pages than fit the largest value
// of the type in bytes, and it shows "no limit" as that many pages; a page
// is 4 KiB on x86 and at most 64 KiB elsewhere, so any limit within this of
// the largest value is none.
constexpr long long kLargestPageBytes = 1LL << 20;
constexpr long long kNoLimitFrom = kLargest - kLargestPageBytes;

// The room under `limitText` with `usedText` in use. The use counts the
// group's page cache: its inactive part (`cacheKey` of `stat`) is what the
// kernel reclaims first when the group nears its limit, long before it
// kills, so it counts as room; without that a group that has read or
// written a few large files would seem full and the job would get one
// reader. The active part stays counted as used: it is mostly the files
// being read now and the programs' own code, which the kernel takes back
// only by making them slow.
long long RoomUnder(std::string_view limitText, std::string_view usedText, std::string_view stat,
                    std::string_view cacheKey) {
    const long long limit = CountField(Trimmed(limitText));
    if (limit < 0 || limit >= kNoLimitFrom) return -1;
    long long used = CountField(Trimmed(usedText));
    if (used < 0) return limit;
    used -= std::clamp(StatField(stat, cacheKey), 0LL, used);
    return std::max(limit - used, 0LL);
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

long long AvailableMemoryBytes() {
    return MemoryRoomOf(SmallFile("/proc/meminfo"), SmallFile("/proc/self/cgroup"), &SmallFile);
}

long long RoomOfMemoryMax(std::string_view max, std::string_view current, std::string_view stat) {
    return RoomUnder(max, current, stat, "inactive_file");
}

long long RoomOfMemoryLimit(std::string_view limit, std::string_view usage, std::string_view stat) {
    return RoomUnder(limit, usage, stat, "total_inactive_file");
}

long long GroupMemoryRoomOf(std::string_view procSelfCgroup, const SystemFileReader& read) {
    long long lowest = -1;
    ForGroupAndParents(procSelfCgroup, "", kUnifiedRoots, [&](const std::string& folder) {
        lowest = LowerKnown(lowest, RoomOfMemoryMax(read(folder + "/memory.max"), read(folder + "/memory.current"),
                                                    read(folder + "/memory.stat")));
    });
    ForGroupAndParents(procSelfCgroup, "memory", kMemoryRoots, [&](const std::string& folder) {
        lowest = LowerKnown(lowest, RoomOfMemoryLimit(read(folder + "/memory.limit_in_bytes"),
                                                      read(folder + "/memory.usage_in_bytes"),
                                                      read(folder + "/memory.stat")));
    });
    return lowest;
}

long long MemoryRoomOf(std::string_view meminfo, std::string_view procSelfCgroup, const SystemFileReader& read) {
    return LowerKnown(AvailableMemoryBytesOf(meminfo), GroupMemoryRoomOf(procSelfCgroup, read));
}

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

int QuotaCpusOf(std::string_view procSelfCgroup, const SystemFileReader& read) {
    int lowest = 0;
    auto consider = [&](int cpus) {
        if (cpus > 0 && (lowest == 0 || cpus < lowest)) lowest = cpus;
    };
    ForGroupAndParents(procSelfCgroup, "", kUnifiedRoots,
                       [&](const std::string& folder) { consider(CpusOfCpuMax(read(folder + "/cpu.max"))); });
    ForGroupAndParents(procSelfCgroup, "cpu", kCpuRoots, [&](const std::string& folder) {
        consider(CpusOfCfsQuota(read(folder + "/cpu.cfs_quota_us"), read(folder + "/cpu.cfs_period_us")));
    });
    return lowest;
}

int UsableCpuCount() {
    int cpus = AffinityCpus();
    if (cpus <= 0) cpus = int(std::thread::hardware_concurrency());
    const int quota = QuotaCpusOf(SmallFile("/proc/self/cgroup"), &SmallFile);
    if (quota > 0) cpus = cpus > 0 ? std::min(cpus, quota) : quota;
    return std::max(cpus, 1);
}

int ReadersThatFit(long long availableBytes) {
    if (availableBytes < 0) return kMaxReaders;
    return int(std::clamp<long long>(availableBytes / kReaderPageRoomBytes, 1, kMaxReaders));
}

nsDvEngine::sPageLimits PageLimitsFor(long long availableBytes, long textBytesPerGlyph) {
    nsDvEngine::sPageLimits limits;
    if (availableBytes < 0 || availableBytes >= kReaderPageRoomBytes) return limits;
    // What costs memory shrinks with the room beyond the part every page
    // takes, in whole steps, so that runs in one container, whose room
    // differs by the little the system holds at their start, read their
    // pages alike; the content streams and the calls cost time, the same in
    // any room.
    const long long growing = kReaderPageRoomBytes - kReaderFixedBytes;
    const long long beyond = std::max(availableBytes - kReaderFixedBytes, 0LL);
    const long long steps = std::clamp<long long>(beyond * kLeastLimitsShareDivisor / growing, 1,
                                                  kLeastLimitsShareDivisor);
    auto shrink = [steps](auto full) {
        return decltype(full)((long long)full * steps / kLeastLimitsShareDivisor);
    };
    limits.drawingBytes = shrink(limits.drawingBytes);
    limits.pageBytes = shrink(limits.pageBytes);
    const long long textRoom = growing * steps / kLeastLimitsShareDivisor;
    limits.glyphs = long(std::min<long long>(shrink(limits.glyphs), textRoom / std::max(textBytesPerGlyph, 1L)));
    limits.shapes = shrink(limits.shapes);
    limits.writtenShapes = shrink(limits.writtenShapes);
    limits.shapePoints = shrink(limits.shapePoints);
    return limits;
}

int PagesAheadOfWriter(int readers) { return std::max(readers, 1) * kPagesAheadPerReader; }

int MostReadersThatFit(const SReaderDemand& demand) {
    if (!demand.recognises) return ReadersThatFit(demand.availableBytes);
    if (demand.availableBytes < 0) return kMaxReaders;
    return int(std::clamp<long long>(demand.availableBytes / kOcrMemoryShareDivisor / kOcrReaderBytes, 1, kMaxReaders));
}

int DefaultReaderCount(const SReaderDemand& demand) {
    long long wanted = std::max(demand.cores, 1);
    if (!demand.recognises && !demand.pageImages)
        wanted = std::min<long long>(wanted, (demand.pages + kTextPagesPerReader - 1) / kTextPagesPerReader);
    wanted = std::min<long long>({wanted, MostReadersThatFit(demand), kMaxReaders, demand.pages});
    return int(std::max<long long>(wanted, 1));
}

}  // namespace dvjobs
