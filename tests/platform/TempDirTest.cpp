#include "platform/TempDir.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const std::string& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

TEST(TempDir, PrivateFolderMadeOnce) {
    const std::string& a = dv::TempDirPath();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(&a, &dv::TempDirPath());
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_EQ(ModeOf(a), 0700u);
    EXPECT_EQ(dv::TempDirPathW(), std::wstring(a.begin(), a.end()));
}

TEST(TempDir, FilesAndFoldersAreUniqueAndPrivate) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::string f = dv::MakeTempFile("page", ".tmp");
        ASSERT_FALSE(f.empty());
        EXPECT_TRUE(seen.insert(f).second);
        EXPECT_EQ(fs::path(f).parent_path().string(), dv::TempDirPath());
        EXPECT_EQ(fs::path(f).extension().string(), ".tmp");
        EXPECT_EQ(fs::file_size(f), 0u);
        EXPECT_EQ(ModeOf(f), 0600u);
    }
    std::string d1 = dv::MakeTempSubdir("TempCreateDir");
    std::string d2 = dv::MakeTempSubdir("TempCreateDir");
    ASSERT_FALSE(d1.empty());
    EXPECT_NE(d1, d2);
    EXPECT_TRUE(fs::is_directory(d1));
    EXPECT_EQ(ModeOf(d1), 0700u);
    // A name part may not walk out of the private folder.
    EXPECT_EQ(dv::MakeTempFile("../x"), "");
    EXPECT_EQ(dv::MakeTempSubdir("a/b"), "");
}

// Runs this test binary again as a fresh process (the private folder is made
// once per process) with only the helper test below, TMPDIR set as given.
// Returns the exit status and the folder the child reported.
int RunChild(const std::string& tmpdir, const fs::path& report) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        ::setenv("DV_TEMPDIR_REPORT", report.c_str(), 1);
        ::unsetenv("GTEST_OUTPUT");
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) ::dup2(devnull, 1);
        ::execl("/proc/self/exe", "test_platform", "--gtest_filter=TempDirChild.*", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The child's side: fills its private folder like a writer would and exits.
TEST(TempDirChild, FillAndExit) {
    const char* report = std::getenv("DV_TEMPDIR_REPORT");
    if (!report) GTEST_SKIP() << "only run as a child of the TempDir tests";
    std::string dir = dv::TempDirPath();
    ASSERT_FALSE(dir.empty());
    ASSERT_FALSE(dv::MakeTempFile("x").empty());
    fs::create_directories(fs::path(dir) / "QuibrixPDFTempDir" / "word");
    dvtest::WriteFile(fs::path(dir) / "QuibrixPDFTempDir" / "word" / "document.xml", "<w/>");
    dvtest::WriteFile(report, dir);
}

// The folder follows $TMPDIR and is gone with everything in it once the
// process exits normally.
TEST(TempDir, UnderTmpdirAndRemovedAtExit) {
    dvtest::ScratchDir scratch;
    fs::path report = scratch / "path.txt";
    ASSERT_EQ(RunChild(scratch.path().string(), report), 0);
    std::string dir = dvtest::ReadFile(report);
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(fs::path(dir).parent_path(), scratch.path());
    EXPECT_FALSE(fs::exists(dir));
}

// The folders a killed process left are removed by the next process that
// makes one; those of running processes, of others' names and plain files
// with the pattern stay.
TEST(TempDir, FoldersOfDeadProcessesAreRemovedByTheNextRun) {
    dvtest::ScratchDir scratch;
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    int status = 0;
    ::waitpid(dead, &status, 0);
    const std::string deadName = "docuvane-" + std::to_string(dead) + "-AbC123";
    const std::string liveName = "docuvane-" + std::to_string(::getpid()) + "-AbC123";
    fs::create_directories(scratch / deadName / "QuibrixPDFTempDir");
    dvtest::WriteFile(scratch / deadName / "QuibrixPDFTempDir" / "page.tmp", "x");
    fs::create_directory(scratch / liveName);
    fs::create_directory(scratch / "docuvane-AbC123");  // an older name without a pid
    dvtest::WriteFile(scratch / ("docuvane-" + std::to_string(dead) + "-XyZ789"), "a file");
    ASSERT_EQ(RunChild(scratch.path().string(), scratch / "path.txt"), 0);
    EXPECT_FALSE(fs::exists(scratch / deadName));
    EXPECT_TRUE(fs::exists(scratch / liveName));
    EXPECT_TRUE(fs::exists(scratch / "docuvane-AbC123"));
    EXPECT_TRUE(fs::exists(scratch / ("docuvane-" + std::to_string(dead) + "-XyZ789")));
}

TEST(TempDir, PrivateFolderNamesCarryTheirOwner) {
    EXPECT_EQ(dv::PrivateFolderOwner(fs::path(dv::TempDirPath()).filename().string()), ::getpid());
    EXPECT_EQ(dv::PrivateFolderOwner("docuvane-42-abcdef"), 42);
    for (const char* other : {"docuvane-abcdef", "docuvane-42-abcde", "docuvane-42-abcdefg", "docuvane--42-abcdef",
                              "docuvane-42_abcdef", "docuvane-42-ab.def", "dvtmp-42-abcdef"})
        EXPECT_EQ(dv::PrivateFolderOwner(other), 0) << other;
}

TEST(TempDir, FallsBackToTmpWhenTmpdirIsUnusable) {
    dvtest::ScratchDir scratch;
    fs::path report = scratch / "path.txt";
    ASSERT_EQ(RunChild("/nonexistent/dv", report), 0);
    std::string dir = dvtest::ReadFile(report);
    EXPECT_EQ(fs::path(dir).parent_path(), "/tmp");
    EXPECT_FALSE(fs::exists(dir));
}

// Each place that cannot take the folder is named with the system's reason,
// so a user can tell a missing TMPDIR from a read-only /tmp.
TEST(TempDir, NoUsablePlaceGivesTheReasonOfEach) {
    dvtest::ScratchDir scratch;
    const std::string file = (scratch / "plain-file").string();
    dvtest::WriteFile(file, "x");
    struct Case {
        std::vector<std::string> bases;
        std::string problem;
    };
    const Case cases[] = {
        {{"/nonexistent/dv"}, "no temporary folder (/nonexistent/dv: No such file or directory)"},
        {{"", file}, "no temporary folder (" + file + ": Not a directory)"},
        {{"/nonexistent/dv", file},
         "no temporary folder (/nonexistent/dv: No such file or directory; " + file + ": Not a directory)"},
        {{""}, "no temporary folder (none given)"},
    };
    for (const Case& c : cases) {
        std::string problem = "stale";
        EXPECT_EQ(dv::MakePrivateFolder(c.bases, problem), "");
        EXPECT_EQ(problem, c.problem);
    }
    // The first usable place wins and clears an earlier problem.
    std::string problem = "stale";
    const std::string made = dv::MakePrivateFolder({"/nonexistent/dv", scratch.path().string()}, problem);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(fs::path(made).parent_path(), scratch.path());
    EXPECT_EQ(ModeOf(made), 0700u);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(dv::TempDirProblem(), "");
}

TEST(TempDir, PathToWide) {
    EXPECT_EQ(dv::PathToWide("/tmp/\xC3\xA9t\xC3\xA9"), L"/tmp/\u00e9t\u00e9");
    EXPECT_EQ(dv::PathToWide("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(dv::PathToWide("\xE2\x82"), L"\uFFFD");
}

}  // namespace
