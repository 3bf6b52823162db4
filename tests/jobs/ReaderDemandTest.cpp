// What the default reader count is made of, read from given file contents:
// the CPUs of an affinity mask and of a cgroup's CPU quota, and the memory
// the system has left and the room the process's memory groups leave.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jobs/ReaderPool.h"

namespace {

// Checks the figures behind the default number of readers: CPUs from the affinity mask and the
// cgroup quota, memory from MemAvailable and the limits of the process's groups. The parsers take
// file text and the group walks take a SystemFileReader, so made-up systems can be tested; one
// test asks about the real process. The results that mean "unknown" differ: for memory it is -1,
// because 0 is a real answer (no room left), while for a quota it is 0. DefaultReaderCount finally
// turns pages, cores and memory into a count.
constexpr long long kLargest = std::numeric_limits<long long>::max();
// The long long type carries over into products such as 20 * 1024 * kMiB, about 21 billion, which
// a 32-bit int cannot hold.
constexpr long long kMiB = 1LL << 20;

// The files of a made-up system, by path; a file not given cannot be read.
dvjobs::SystemFileReader FilesOf(const std::map<std::string, std::string>& files) {
    // The map is captured by copy because callers pass temporaries and the reader is used after
    // they are gone. An unreadable file gives the same empty string as an empty one, so the
    // parsers must treat both alike.
    return [files](const std::string& path) {
        const auto it = files.find(path);
        return it == files.end() ? std::string() : it->second;
    };
}

std::string Bytes(long long n) { return std::to_string(n) + "\n"; }

}  // namespace

TEST(ReaderDemand, CpusOfAnAffinityMask) {
    struct Case {
        const char* name;
        // A size of 4096 goes past CPU_SETSIZE, so the mask cannot be a plain cpu_set_t and the
        // count has to follow the byte size passed with it.
        int maskCpus;  // the mask's size in CPUs
        std::vector<int> set;
        int cpus;
    };
    for (const Case& c : {Case{"three of fifteen", CPU_SETSIZE, {0, 1, 2}, 3},
                          Case{"scattered", CPU_SETSIZE, {1, 5, 9, 14}, 4},
                          Case{"none", CPU_SETSIZE, {}, 0},
                          Case{"beyond the fixed set's size", 4096, {0, 2000, 4095}, 3}}) {
        SCOPED_TRACE(c.name);
        // The _S macros and CpusInAffinityMask take the size in bytes and not in CPUs.
        const size_t bytes = CPU_ALLOC_SIZE(c.maskCpus);
        // CPU_FREE is a macro and cannot serve as the deleter itself, hence the small lambda
        // around it.
        std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> mask(CPU_ALLOC(c.maskCpus), [](cpu_set_t* m) { CPU_FREE(m); });
        ASSERT_TRUE(mask);
        // CPU_ALLOC does not clear its memory, so without this step stray bits would be counted as
        // CPUs.
        CPU_ZERO_S(bytes, mask.get());
        for (int cpu : c.set) CPU_SET_S(size_t(cpu), bytes, mask.get());
        EXPECT_EQ(dvjobs::CpusInAffinityMask(mask.get(), bytes), c.cpus);
    }
}

// A quota is rounded up (half a CPU still runs a reader); no quota, or a
// file that is no quota, gives 0: the affinity alone counts.
TEST(ReaderDemand, CpusOfACgroupQuota) {
    struct Case {
        const char* name;
        const char* cpuMax;     // cgroup v2 cpu.max
        const char* cfsQuota;   // cgroup v1 cpu.cfs_quota_us
        const char* cfsPeriod;  // cgroup v1 cpu.cfs_period_us
        int cpus;
    };
    // A quota is the running time allowed per period: 150000 / 100000 is 1.5 and gives 2, 450000 /
    // 1000000 is 0.45 and gives 1. Text after a number spoils the whole figure, so "100000x"
    // counts as no quota. A quota too large to hold is still a quota and gives the largest int,
    // not 0.
    for (const Case& c : {Case{"no quota", "max 100000\n", "-1\n", "100000\n", 0},
                          Case{"two CPUs", "200000 100000\n", "200000\n", "100000\n", 2},
                          Case{"one and a half", "150000 100000\n", "150000", "100000", 2},
                          Case{"a tenth", "10000 100000\n", "10000\n", "100000\n", 1},
                          Case{"a longer period", "450000 1000000", "450000", "1000000", 1},
                          Case{"empty (no such file)", "", "", "", 0},
                          Case{"garbage", "lots of CPUs\n", "many\n", "100000\n", 0},
                          Case{"quota without a period", "150000\n", "150000\n", "\n", 0},
                          Case{"zero period", "150000 0\n", "150000\n", "0\n", 0},
                          Case{"negative quota", "-5 100000\n", "-5\n", "100000\n", 0},
                          Case{"trailing garbage", "150000 100000x\n", "150000x\n", "100000\n", 0},
                          Case{"a quota too large to hold", "999999999999999999999999 1\n", "999999999999999999999999",
                               "1", std::numeric_limits<int>::max()}}) {
        SCOPED_TRACE(c.name);
        // Each case runs through both versions: v2 keeps quota and period on one line, v1 in two
        // files, and the answers must agree.
        EXPECT_EQ(dvjobs::CpusOfCpuMax(c.cpuMax), c.cpus);
        EXPECT_EQ(dvjobs::CpusOfCfsQuota(c.cfsQuota, c.cfsPeriod), c.cpus);
    }
}

TEST(ReaderDemand, GroupOfTheProcess) {
    // Each line reads id, controllers, path. In this mixed set-up the v1 controllers have lines of
    // their own, and the v2 group is the line with id 0 and no controller.
    const std::string hybrid = "9:name=systemd:/\n4:memory:/jobs/a\n2:cpu,cpuacct:/user/b\n0::/user/b\n";
    const std::string cpuOnly = "1:cpu:/\n3:cpuacct:/other\n";
    struct Case {
        const char* name;
        std::string text;
        const char* controller;
        const char* path;
    };
    // An empty controller asks for the v2 line. "/" means the process is in the root group, while
    // an empty result means there is no such line, so the two must stay apart. Only the first two
    // colons separate fields, which leaves the path "/a:b" whole, and "cpu" is found inside the
    // list "cpu,cpuacct".
    for (const Case& c : {Case{"unified", "0::/user.slice/run-1.scope\n", "", "/user.slice/run-1.scope"},
                          Case{"unified root", "0::/\n", "", "/"},
                          Case{"v1 beside v2", hybrid, "cpu", "/user/b"},
                          Case{"v2 beside v1", hybrid, "", "/user/b"},
                          Case{"cpuacct is not cpu", cpuOnly, "cpu", "/"},
                          Case{"no v2 line", cpuOnly, "", ""},
                          Case{"no cpu line", "4:memory:/a\n", "cpu", ""},
                          Case{"a path with colons", "0::/a:b\n", "", "/a:b"},
                          Case{"garbage", "no groups here", "", ""},
                          Case{"empty", "", "cpu", ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dvjobs::CgroupPathOf(c.text, c.controller), c.path);
    }
}

// The count for this process is a real count: the affinity of the calling
// thread bounds it.
TEST(ReaderDemand, UsableCpusAreNoMoreThanTheAffinity) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // Process id 0 stands for the calling thread. If the call failed, the mask would stay empty
    // and the upper bound below would be 0, so the test stops here.
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    const int cpus = dvjobs::UsableCpuCount();
    EXPECT_GE(cpus, 1);
    // The bound is not an equality, because a CPU quota on the machine running the test can lower
    // the count further.
    EXPECT_LE(cpus, CPU_COUNT(&mask));
}

// MemAvailable is in kB; a figure whose bytes do not fit the type saturates
// instead of overflowing (the sanitizer build reports an overflow).
TEST(ReaderDemand, AvailableMemoryOfAMeminfo) {
    struct Case {
        const char* name;
        std::string meminfo;
        long long bytes;
    };
    // These lines come before the wanted one, so the figure has to be found by its name; in the
    // "missing" case MemFree must not stand in for it.
    const std::string head = "MemTotal:       24000000 kB\nMemFree:         6000000 kB\n";
    // 9007199254740992 is 2^53, and times 1024 it makes 2^63, one more than the type holds, so it
    // saturates. One kB less gives 2^63 - 1024, which fits and must come out exact. A figure of 0
    // is a real reading, while a wrong unit or a negative number gives -1.
    for (const Case& c : {Case{"ordinary", head + "MemAvailable:   15000000 kB\n", 15000000LL * 1024},
                          Case{"zero", head + "MemAvailable:          0 kB\n", 0},
                          Case{"2^53 kB", head + "MemAvailable: 9007199254740992 kB\n", kLargest},
                          Case{"just past the bytes that fit", "MemAvailable: 9007199254740992 kB", kLargest},
                          Case{"largest that fits", "MemAvailable: 9007199254740991 kB\n", 9007199254740991LL * 1024},
                          Case{"more digits than the type holds", "MemAvailable: 99999999999999999999999999 kB\n",
                               kLargest},
                          Case{"negative", "MemAvailable: -4 kB\n", -1},
                          Case{"another unit", "MemAvailable: 4 MB\n", -1},
                          Case{"no unit", "MemAvailable: 4\n", -1},
                          Case{"garbage", "MemAvailable: lots kB\n", -1},
                          Case{"missing", head, -1},
                          Case{"empty", "", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dvjobs::AvailableMemoryBytesOf(c.meminfo), c.bytes);
    }
}

// The same rooms from v2's and v1's files. The inactive page cache counts
// as room (the kernel reclaims it before it kills); the active cache, much
// larger in every stat here, does not. v1's figure is the one of the group
// and its children (total_), as its use is.
TEST(ReaderDemand, RoomUnderAMemoryLimit) {
    struct Case {
        const char* name;
        std::string max;    // v2 memory.max
        std::string limit;  // v1 memory.limit_in_bytes
        std::string used;   // v2 memory.current, v1 memory.usage_in_bytes
        // Null leaves the line out of the stat altogether, unlike "0", which writes it with a zero
        // figure.
        const char* inactiveCache;  // the stat's figure; null: not in the stat
        long long room;
    };
    const std::string l260 = Bytes(260 * kMiB);
    // This is 2^63 - 4096, the figure v1 shows when no limit is set; v2 writes the word "max"
    // instead.
    const std::string v1NoLimit = "9223372036854771712\n";
    const std::string tooLarge = "99999999999999999999999\n";
    // A limit about 2 MiB below the largest value is still a limit, so only figures closer to the
    // top may be taken for none.
    const long long justBelowNone = kLargest - 2 * kMiB;
    // The room is the limit less the use that is not inactive cache: 260 - (200 - 150) = 210 MiB.
    // Neither end may run over: a cache larger than the use gives the full 260, and a use past the
    // limit gives 0. An unreadable use counts as nothing used, an unreadable cache figure as no
    // cache, and an unreadable limit as no limit. A use too large to hold is different from an
    // unreadable one and leaves no room.
    for (const Case& c : {Case{"no limit", "max\n", v1NoLimit, Bytes(6000 * kMiB), "0", -1},
                          Case{"a limit with little used", l260, l260, Bytes(10 * kMiB), "0", 250 * kMiB},
                          Case{"inactive cache is room", l260, l260, Bytes(200 * kMiB), "157286400", 210 * kMiB},
                          Case{"no cache figure", l260, l260, Bytes(200 * kMiB), nullptr, 60 * kMiB},
                          Case{"the limit reached", l260, l260, l260, "0", 0},
                          Case{"use past the limit", l260, l260, Bytes(300 * kMiB), "0", 0},
                          Case{"past the limit but for cache", l260, l260, Bytes(300 * kMiB), "104857600", 60 * kMiB},
                          Case{"more cache than use", l260, l260, Bytes(10 * kMiB), "524288000", 260 * kMiB},
                          Case{"no trailing newline", "272629760", "272629760", "10485760", "0", 250 * kMiB},
                          Case{"a use that cannot be read", l260, l260, "lots\n", "0", 260 * kMiB},
                          Case{"an empty use", l260, l260, "", "0", 260 * kMiB},
                          Case{"a garbage cache figure", l260, l260, Bytes(200 * kMiB), "some", 60 * kMiB},
                          Case{"a garbage limit", "260M\n", "260M\n", Bytes(10 * kMiB), "0", -1},
                          Case{"a negative limit", "-1\n", "-1\n", Bytes(10 * kMiB), "0", -1},
                          Case{"empty (no such files)", "", "", "", nullptr, -1},
                          Case{"a limit too large to hold", tooLarge, tooLarge, Bytes(10 * kMiB), "0", -1},
                          Case{"just below no limit", Bytes(justBelowNone), Bytes(justBelowNone), Bytes(10 * kMiB),
                               "0", justBelowNone - 10 * kMiB},
                          Case{"a use too large to hold", l260, l260, tooLarge, "0", 0},
                          Case{"a cache too large to hold", l260, l260, Bytes(200 * kMiB), "99999999999999999999999",
                               260 * kMiB}}) {
        SCOPED_TRACE(c.name);
        // The other lines are decoys. Taking active_file, 1000 MiB here, for the cache would
        // change the room, and in v1 the plain inactive_file differs from the total_ figure that
        // has to be read, so names must match as a whole.
        std::string v2Stat = "anon 1000\nfile 5000\nactive_file 1048576000\ninactive_anon 3000\n";
        std::string v1Stat = "cache 5000\nrss 1000\ninactive_file 4096\nactive_file 1048576000\n"
                             "total_cache 5000\ntotal_active_file 1048576000\n";
        if (c.inactiveCache) {
            v2Stat += std::string("inactive_file ") + c.inactiveCache + "\n";
            v1Stat += std::string("total_inactive_file ") + c.inactiveCache + "\n";
        }
        // Another line follows the figure, so it must be read up to the end of its own line and
        // not to the end of the text.
        v2Stat += "slab 200\n";
        v1Stat += "total_unevictable 0\n";
        EXPECT_EQ(dvjobs::RoomOfMemoryMax(c.max, c.used, v2Stat), c.room);
        EXPECT_EQ(dvjobs::RoomOfMemoryLimit(c.limit, c.used, v1Stat), c.room);
    }
}

// The room is the lowest of the process's group and every group above it,
// in each hierarchy where it is mounted, and what the run may use is no
// more than that nor than MemAvailable.
TEST(ReaderDemand, RoomOfTheProcessGroups) {
    const std::string v1Root = "/sys/fs/cgroup/memory";
    const std::string v1Self = "4:memory:/slot/job\n1:cpu:/\n0::/\n";
    const std::string v2Self = "0::/slot/job\n";
    // 20971520 kB are 20 GiB and the 102400 kB below are 100 MiB, so the first lies above every
    // group's room here and the second below the job's 250 MiB.
    const std::string meminfo20G = "MemTotal: 24000000 kB\nMemAvailable: 20971520 kB\n";
    const std::string meminfo100M = "MemAvailable: 102400 kB\n";
    // The inactive cache is zero in both helpers, so a group's room is simply its limit less its
    // use.
    auto v1Group = [](const std::string& folder, long long limit, long long used) {
        return std::map<std::string, std::string>{{folder + "/memory.limit_in_bytes", Bytes(limit)},
                                                  {folder + "/memory.usage_in_bytes", Bytes(used)},
                                                  {folder + "/memory.stat", "total_inactive_file 0\n"}};
    };
    // The limit is passed as text because v2 may hold the word "max" in place of a number.
    auto v2Group = [](const std::string& folder, const std::string& max, long long current) {
        return std::map<std::string, std::string>{{folder + "/memory.max", max},
                                                  {folder + "/memory.current", Bytes(current)},
                                                  {folder + "/memory.stat", "inactive_file 0\n"}};
    };
    auto both = [](std::map<std::string, std::string> a, const std::map<std::string, std::string>& b) {
        // insert keeps the entry already in the first map when a path occurs in both, so these
        // cases join groups from different folders.
        a.insert(b.begin(), b.end());
        return a;
    };
    const auto v1NoLimitRoot = v1Group(v1Root, 9223372036854771712LL, 6000 * kMiB);
    const auto v1Job = v1Group(v1Root + "/slot/job", 260 * kMiB, 10 * kMiB);
    struct Case {
        const char* name;
        std::string self;  // /proc/self/cgroup
        std::map<std::string, std::string> files;
        std::string meminfo;
        // This is the room by the groups alone, and the next field takes MemAvailable into account
        // as well. In both, -1 means unknown: it must be skipped when the lowest figure is sought,
        // or it would win every time.
        long long groupRoom;
        long long room;
    };
    // With 250 MiB left in the job's group and 200 - 150 = 50 in its parent, the answer is 50. A
    // group without files is passed over, so a view that shows the job's own group at the mount
    // point still ends at its limit there. A v1 line never leads to v2's files: the 10 MiB limit
    // in the case of the hierarchy not mounted is ignored, and only MemAvailable counts.
    for (const Case& c :
         {Case{"v1: the job's limit", v1Self, both(v1NoLimitRoot, v1Job), meminfo20G, 250 * kMiB, 250 * kMiB},
          Case{"v1: a parent's lower limit", v1Self,
               both(both(v1NoLimitRoot, v1Job), v1Group(v1Root + "/slot", 200 * kMiB, 150 * kMiB)), meminfo20G,
               50 * kMiB, 50 * kMiB},
          Case{"v1: a parent past its limit", v1Self,
               both(v1Job, v1Group(v1Root + "/slot", 200 * kMiB, 300 * kMiB)), meminfo20G, 0, 0},
          Case{"v1: a view that starts at the job's group", v1Self, v1Group(v1Root, 260 * kMiB, 10 * kMiB),
               meminfo20G, 250 * kMiB, 250 * kMiB},
          Case{"v1: no limit anywhere", v1Self, v1NoLimitRoot, meminfo20G, -1, 20 * 1024 * kMiB},
          Case{"v2 at the root", v2Self,
               both(v2Group("/sys/fs/cgroup/slot/job", "max\n", 5 * kMiB),
                    v2Group("/sys/fs/cgroup/slot", Bytes(260 * kMiB), 60 * kMiB)),
               meminfo20G, 200 * kMiB, 200 * kMiB},
          Case{"v2 beside v1", "4:memory:/\n0::/slot/job\n",
               v2Group("/sys/fs/cgroup/unified/slot/job", Bytes(260 * kMiB), 60 * kMiB), meminfo20G, 200 * kMiB,
               200 * kMiB},
          Case{"v2's lower than v1's", "4:memory:/slot/job\n0::/slot/job\n",
               both(v1Job, v2Group("/sys/fs/cgroup/unified/slot/job", Bytes(160 * kMiB), 60 * kMiB)), meminfo20G,
               100 * kMiB, 100 * kMiB},
          Case{"MemAvailable lower than the group's", v1Self, v1Job, meminfo100M, 250 * kMiB, 100 * kMiB},
          Case{"MemAvailable unknown", v1Self, v1Job, "", 250 * kMiB, 250 * kMiB},
          Case{"a group in a hierarchy not mounted", "4:memory:/slot/job\n",
               v2Group("/sys/fs/cgroup/slot/job", Bytes(10 * kMiB), 0), meminfo100M, -1, 100 * kMiB},
          Case{"no groups", "", v1Job, meminfo100M, -1, 100 * kMiB},
          Case{"nothing known", "", {}, "", -1, -1}}) {
        SCOPED_TRACE(c.name);
        const dvjobs::SystemFileReader read = FilesOf(c.files);
        EXPECT_EQ(dvjobs::GroupMemoryRoomOf(c.self, read), c.groupRoom);
        EXPECT_EQ(dvjobs::MemoryRoomOf(c.meminfo, c.self, read), c.room);
    }
}

// A scan job in a slot of 260 MB and three CPUs on a machine with 20 GB
// free: the readers are sized by the slot, not by the machine.
TEST(ReaderDemand, AMemorySlotBoundsTheRecognisingReaders) {
    const std::string self = "4:memory:/slot\n0::/\n";
    // No memory.stat is given, so the whole use counts and the slot leaves 260 - 4 = 256 MiB.
    const dvjobs::SystemFileReader read = FilesOf({{"/sys/fs/cgroup/memory/slot/memory.limit_in_bytes", Bytes(260 * kMiB)},
                                                   {"/sys/fs/cgroup/memory/slot/memory.usage_in_bytes", Bytes(4 * kMiB)}});
    dvjobs::SReaderDemand demand;
    // Twenty pages are more than the three cores, so the number of pages is not what limits the
    // count here.
    demand.pages = 20;
    demand.recognises = true;
    demand.cores = 3;
    demand.availableBytes = dvjobs::MemoryRoomOf("MemAvailable: 20971520 kB\n", self, read);
    EXPECT_EQ(dvjobs::DefaultReaderCount(demand), 1);
    // This text names no memory group, so the slot's files are not consulted and the full 20 GiB
    // count. The cores are then the limit, which gives 3 and shows that memory alone held the
    // count at 1 before.
    demand.availableBytes = dvjobs::MemoryRoomOf("MemAvailable: 20971520 kB\n", "0::/\n", read);
    EXPECT_EQ(dvjobs::DefaultReaderCount(demand), 3);
    // A slot already past its limit leaves no room, and the job still reads.
    const dvjobs::SystemFileReader full = FilesOf({{"/sys/fs/cgroup/memory/slot/memory.limit_in_bytes", Bytes(260 * kMiB)},
                                                   {"/sys/fs/cgroup/memory/slot/memory.usage_in_bytes", Bytes(270 * kMiB)}});
    demand.availableBytes = dvjobs::MemoryRoomOf("MemAvailable: 20971520 kB\n", self, full);
    // The room must be 0 and not -1, since -1 would read as an unknown amount and not as a full
    // slot.
    EXPECT_EQ(demand.availableBytes, 0);
    EXPECT_EQ(dvjobs::DefaultReaderCount(demand), 1);
}

// The CPU quota is found by the same walk: the lowest of the group and the
// groups above it, in either hierarchy and any mount of v1's controller.
TEST(ReaderDemand, QuotaOfTheProcessGroups) {
    struct Case {
        const char* name;
        std::string self;
        std::map<std::string, std::string> files;
        int cpus;
    };
    // The job's own -1 sets no quota, so its parent decides: 250000 / 100000 is 2.5 and is rounded
    // up to 3.
    const std::map<std::string, std::string> v1 = {
        {"/sys/fs/cgroup/cpu,cpuacct/slot/job/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/slot/job/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/slot/cpu.cfs_quota_us", "250000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/slot/cpu.cfs_period_us", "100000\n"}};
    // The controller may be mounted as "cpu" or together with cpuacct as "cpu,cpuacct", and both
    // folders have to be tried. In the case mounted alone there is nothing under /slot, so the
    // quota at the mount point applies: 200000 / 100000 = 2.
    for (const Case& c :
         {Case{"v1: a parent's quota", "2:cpu,cpuacct:/slot/job\n", v1, 3},
          Case{"v1 mounted alone", "1:cpu:/slot\n",
               {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "200000\n"},
                {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
               2},
          Case{"v2 beside v1, lower", "2:cpu,cpuacct:/slot/job\n0::/slot/job\n",
               [&] {
                   // The copy keeps the shared map unchanged for the other cases. The v2 quota
                   // added to it is 100000 / 100000 = 1, lower than the 3 from v1, so it wins.
                   auto files = v1;
                   files["/sys/fs/cgroup/unified/slot/cpu.max"] = "100000 100000\n";
                   return files;
               }(),
               1},
          Case{"v2 at the root", "0::/a/b\n", {{"/sys/fs/cgroup/a/cpu.max", "400000 100000\n"}}, 4},
          Case{"no quota", "0::/a/b\n", {{"/sys/fs/cgroup/a/cpu.max", "max 100000\n"}}, 0},
          Case{"no groups", "", v1, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dvjobs::QuotaCpusOf(c.self, FilesOf(c.files)), c.cpus);
    }
}
