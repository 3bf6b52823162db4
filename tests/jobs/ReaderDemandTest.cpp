// What the default reader count is made of, read from given file contents:
// the CPUs of an affinity mask and of a cgroup's CPU quota, and the memory
// the system has left.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "jobs/ReaderPool.h"

namespace {

constexpr long long kLargest = std::numeric_limits<long long>::max();

}  // namespace

TEST(ReaderDemand, CpusOfAnAffinityMask) {
    struct Case {
        const char* name;
        int maskCpus;  // the mask's size in CPUs
        std::vector<int> set;
        int cpus;
    };
    for (const Case& c : {Case{"three of fifteen", CPU_SETSIZE, {0, 1, 2}, 3},
                          Case{"scattered", CPU_SETSIZE, {1, 5, 9, 14}, 4},
                          Case{"none", CPU_SETSIZE, {}, 0},
                          Case{"beyond the fixed set's size", 4096, {0, 2000, 4095}, 3}}) {
        SCOPED_TRACE(c.name);
        const size_t bytes = CPU_ALLOC_SIZE(c.maskCpus);
        std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> mask(CPU_ALLOC(c.maskCpus), [](cpu_set_t* m) { CPU_FREE(m); });
        ASSERT_TRUE(mask);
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
        EXPECT_EQ(dvjobs::CpusOfCpuMax(c.cpuMax), c.cpus);
        EXPECT_EQ(dvjobs::CpusOfCfsQuota(c.cfsQuota, c.cfsPeriod), c.cpus);
    }
}

TEST(ReaderDemand, GroupOfTheProcess) {
    const std::string hybrid = "9:name=systemd:/\n4:memory:/jobs/a\n2:cpu,cpuacct:/user/b\n0::/user/b\n";
    const std::string cpuOnly = "1:cpu:/\n3:cpuacct:/other\n";
    struct Case {
        const char* name;
        std::string text;
        const char* controller;
        const char* path;
    };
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
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    const int cpus = dvjobs::UsableCpuCount();
    EXPECT_GE(cpus, 1);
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
    const std::string head = "MemTotal:       24000000 kB\nMemFree:         6000000 kB\n";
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
