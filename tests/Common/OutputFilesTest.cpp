// Final outputs in a shared folder: work names, publishing without following
// or replacing, the sweep of dead runs' leftovers, names shown on one line.
#include "Common/FileHelper.h"
#include "Common/OutputFiles.h"
#include "Common/StringHelper.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A pid that ran and has been reaped, so no process has it (until the
// kernel hands it out again, which takes a full turn of the pid space).
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string WorkName(pid_t pid, const std::string& tail = "a1B2c3") { return dvout::WorkNamePrefix(pid) + tail; }

std::vector<std::string> Listing(const fs::path& d) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFiles, WorkNamesAreShortHiddenAndCarryThePid) {
    dvtest::ScratchDir dir;
    // A stem at the file system's name limit still leaves room for the work name.
    const std::string dest = (dir / (std::string(250, 's') + ".docx")).string();
    int fd = -1;
    std::string error;
    const std::string work = dvout::MakeWorkFileBeside(dest, fd, error);
    ASSERT_FALSE(work.empty()) << error;
    ::close(fd);
    EXPECT_EQ(dvout::FolderOf(work), dir.path().string());
    EXPECT_EQ(dvout::WorkNameOwner(dvout::NameOf(work)), ::getpid());
    EXPECT_LT(dvout::NameOf(work).size(), 32u);
    const std::string folder = dvout::MakeWorkFolderBeside(dest, error);
    ASSERT_FALSE(folder.empty()) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(dvout::WorkNameOwner(dvout::NameOf(folder)), ::getpid());
}

TEST(OutputFiles, OnlyExactWorkNamesHaveAnOwner) {
    // The namespace part of this process's names, e.g. ".dvtmp-4026531836-".
    const std::string prefix = dvout::WorkNamePrefix(1);
    const std::string ns = prefix.substr(0, prefix.size() - 2);
    struct Case {
        std::string name;
        pid_t owner;
    };
    const Case cases[] = {
        {ns + "123-abcDEF", 123},
        {ns + "1-000000", 1},
        {ns + "123-abcDEF.Zz9yX8", 123},  // libzip's staging name beside a work file
        {ns + "123-abcDEF.Zz9yX", 0},
        {ns + "123-abcDEF-Zz9yX8", 0},
        {ns + "123-abcDE", 0},
        {ns + "123-abcDEFG", 0},
        {ns + "-1-abcdef", 0},
        {ns + "0-abcdef", 0},
        {ns + "12x-abcdef", 0},
        {ns + "123_abcdef", 0},
        {ns + "123-abc/ef", 0},
        {ns + "99999999999-abcdef", 0},
        {".dvtmp-123-abcdef", 0},  // no namespace
        {".dvtmp-1" + ns.substr(7) + "123-abcdef", 0},  // another namespace
        {ns.substr(1) + "123-abcdef", 0},
        {".report.docx.abcdef", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(dvout::WorkNameOwner(c.name), c.owner) << c.name;
}

TEST(OutputFiles, FolderIsPublishedOnlyOverNothingOrAnEmptyReservation) {
    dvtest::ScratchDir dir;
    std::string error;
    auto work = [&] {
        std::string w = dvout::MakeWorkFolderBeside((dir / "x").string(), error);
        dvtest::WriteFile(fs::path(w) / "1.csv", "a,b\n");
        return w;
    };
    // Nothing at the name.
    EXPECT_TRUE(dvout::PublishFolder(work(), (dir / "free").string(), error)) << error;
    EXPECT_EQ(dvtest::ReadFile(dir / "free" / "1.csv"), "a,b\n");
    EXPECT_EQ(fs::status(dir / "free").permissions() & fs::perms::owner_all, fs::perms::owner_all);
    // The empty folder reserved for the job.
    fs::create_directory(dir / "reserved");
    EXPECT_TRUE(dvout::PublishFolder(work(), (dir / "reserved").string(), error)) << error;
    EXPECT_TRUE(fs::exists(dir / "reserved" / "1.csv"));
    // A folder with someone's files, a link to a folder, a file: kept as they are.
    fs::create_directory(dir / "full");
    dvtest::WriteFile(dir / "full" / "theirs.txt", "theirs");
    fs::create_directory(dir / "victim");
    fs::create_directory_symlink(dir / "victim", dir / "link");
    dvtest::WriteFile(dir / "file", "file");
    for (const char* name : {"full", "link", "file"}) {
        const std::string w = work();
        EXPECT_FALSE(dvout::PublishFolder(w, (dir / name).string(), error)) << name;
        EXPECT_FALSE(error.empty());
        fs::remove_all(w);
    }
    EXPECT_EQ(Listing(dir / "full"), std::vector<std::string>{"theirs.txt"});
    EXPECT_TRUE(fs::is_empty(dir / "victim"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(dvtest::ReadFile(dir / "file"), "file");
}

TEST(OutputFiles, TextIsPublishedWholeAndALinkAtTheNameIsNotFollowed) {
    dvtest::ScratchDir dir;
    std::string error;
    // Over the empty reserved file.
    dvtest::WriteFile(dir / "a.txt", "");
    ASSERT_TRUE(dvout::PublishTextFile((dir / "a.txt").string(), "h\xC3\xA9", error)) << error;
    EXPECT_EQ(dvtest::ReadFile(dir / "a.txt"), "\xEF\xBB\xBFh\xC3\xA9");
    // A link planted at the name: replaced by the text, its target untouched.
    dvtest::WriteFile(dir / "bashrc", "12 bytes....");
    fs::create_symlink(dir / "bashrc", dir / "b.txt");
    ASSERT_TRUE(dvout::PublishTextFile((dir / "b.txt").string(), "text", error)) << error;
    EXPECT_EQ(dvtest::ReadFile(dir / "bashrc"), "12 bytes....");
    EXPECT_FALSE(fs::is_symlink(dir / "b.txt"));
    EXPECT_EQ(dvtest::ReadFile(dir / "b.txt"), "\xEF\xBB\xBFtext");
    // A folder that cannot take the work file: false, the reason, no file.
    EXPECT_FALSE(dvout::PublishTextFile((dir / "missing" / "c.txt").string(), "x", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"a.txt", "b.txt", "bashrc"}));
}

TEST(OutputFiles, PlainWritesRefuseALinkAtTheName) {
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "target", "keep");
    fs::create_symlink(dir / "target", dir / "1.csv");
    EXPECT_FALSE(csvfileFromString(FromUtf8((dir / "1.csv").string()), L"a,b"));
    EXPECT_EQ(dvtest::ReadFile(dir / "target"), "keep");
}

TEST(OutputFiles, SweepRemovesOnlyDeadRunsLeftovers) {
    dvtest::ScratchDir dir;
    const pid_t dead = DeadPid();
    // A dead job's zip work file, work folder and claimed empty reservation.
    dvtest::WriteFile(dir / WorkName(dead, "zzzzz1"), "");
    fs::create_directory(dir / WorkName(dead, "zzzzz2"));
    dvtest::WriteFile(dir / WorkName(dead, "zzzzz2") / "7.csv", "x");
    dvtest::WriteFile(dir / "report.docx", "");
    struct stat st;
    ASSERT_EQ(::lstat((dir / "report.docx").c_str(), &st), 0);
    dvtest::WriteFile(dir / WorkName(dead, "zzzzz3"), dvout::ClaimText(st.st_dev, st.st_ino, "report.docx"));
    // A claim whose name now holds someone's written file, and one naming a
    // replaced file: neither file goes.
    dvtest::WriteFile(dir / "written.docx", "content");
    ASSERT_EQ(::lstat((dir / "written.docx").c_str(), &st), 0);
    dvtest::WriteFile(dir / WorkName(dead, "zzzzz4"), dvout::ClaimText(st.st_dev, st.st_ino, "written.docx"));
    // The claim of other.docx names another file's inode (written.docx's): a
    // made-up number could be the inode the new file really gets.
    dvtest::WriteFile(dir / "other.docx", "");
    dvtest::WriteFile(dir / WorkName(dead, "zzzzz5"), dvout::ClaimText(st.st_dev, st.st_ino, "other.docx"));
    // A claim that tries to leave the folder.
    dvtest::WriteFile(dir / WorkName(dead, "zzzzz6"), dvout::ClaimText(st.st_dev, st.st_ino, "../escape"));
    // Leftovers of a running process (this one) and names that are not ours.
    dvtest::WriteFile(dir / WorkName(::getpid()), "");
    dvtest::WriteFile(dir / ".report.docx.AbC123", "");
    dvtest::WriteFile(dir / ".dvtmp-notapid-abcdef", "");

    EXPECT_EQ(dvout::SweepStaleWork(dir.path().string()), 6);
    std::vector<std::string> kept{".dvtmp-notapid-abcdef", WorkName(::getpid()), ".report.docx.AbC123", "other.docx",
                                  "written.docx"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Listing(dir.path()), kept);
    EXPECT_EQ(dvout::SweepStaleWork((dir / "missing").string()), 0);
}

TEST(OutputFiles, NamesAreShownOnOneLine) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"two\nlines.pdf", "two\\nlines.pdf"},
        {"tab\there\r", "tab\\there\\r"},
        {"\x1b[31mred\x1b[0m.pdf", "\\x1b[31mred\\x1b[0m.pdf"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
        {"latin1 caf\xE9.pdf", "latin1 caf\\xe9.pdf"},
        {"cut \xE4\xB8", "cut \\xe4\\xb8"},
        {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
        {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
        {"c1 \xC2\x9B" "31m", "c1 \\xc2\\x9b31m"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(dvout::EscapeForMessage(c.name), c.shown) << c.shown;
}

}  // namespace

namespace {

TEST(OutputFiles, PathsKeepTheirBytesThroughWideStrings) {
    const std::string names[] = {
        "/out/report.docx",        "/out/caf\xE9.pdf",           "/sortie-\xE0/caf\xE9",
        "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", "cut \xE4\xB8", "\xED\xA0\x80 surrogate bytes",
        "\xC0\xAF overlong",        "\xFF\xFE",                   std::string("nul\0x", 5),
    };
    for (const std::string& name : names) {
        EXPECT_EQ(dvout::PathBytes(dvout::WidePath(name)), name) << dvout::EscapeForMessage(name);
        EXPECT_EQ(dvout::IsWellFormedUtf8(name), FromUtf8(name) == dvout::WidePath(name))
            << dvout::EscapeForMessage(name);
    }
    // Well-formed names read as the codec reads them, both ways.
    EXPECT_EQ(dvout::WidePath("\xC3\xA9t\xC3\xA9"), L"\u00e9t\u00e9");
    EXPECT_EQ(dvout::PathBytes(L"\u00e9t\u00e9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(dvout::WidePath("caf\xE9"), std::wstring(L"caf") + wchar_t(0xDCE9));
    // Other non-scalar values still become U+FFFD.
    EXPECT_EQ(dvout::PathBytes(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_FALSE(dvout::IsWellFormedUtf8("caf\xE9"));
    EXPECT_TRUE(dvout::IsWellFormedUtf8(""));
}

TEST(OutputFiles, LatinOneNamesAreWrittenUnderTheirOwnBytes) {
    dvtest::ScratchDir dir;
    const std::string folder = (dir / "sortie-\xE0").string();
    ASSERT_TRUE(CreatePathDir(dvout::WidePath(folder)));
    EXPECT_TRUE(fileFromString(dvout::WidePath(folder + "/caf\xE9.xml"), L"<a/>"));
    EXPECT_EQ(dvtest::ReadFile(fs::path(folder) / "caf\xE9.xml"), "<a/>");
    std::string error;
    EXPECT_TRUE(dvout::PublishTextFile(folder + "/caf\xE9.txt", "x", error)) << error;
    EXPECT_TRUE(fs::exists(fs::path(folder) / "caf\xE9.txt"));
}

}  // namespace

namespace {

TEST(OutputFiles, WorkFolderIsWrittenThroughItsDescriptorWhateverTheNameBecomes) {
    dvtest::ScratchDir dir;
    std::string error;
    // Undisturbed: written, published, nothing left beside.
    {
        dvout::WorkFolder w = dvout::WorkFolder::MakeBeside((dir / "report").string(), error);
        ASSERT_FALSE(w.empty()) << error;
        EXPECT_TRUE(csvfileFromString(dvout::WidePath(w.path() + "/Page1.csv"), L"a,b"));
        ASSERT_TRUE(w.publish((dir / "report").string(), error)) << error;
    }
    EXPECT_EQ(dvtest::ReadFile(dir / "report" / "Page1.csv"), "a,b");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"report"});

    // Another user moves the hidden folder away and links its name to a
    // folder of theirs: nothing is written through the link, nothing is
    // published, and the moved folder is emptied.
    fs::create_directory(dir / "victim");
    dvout::WorkFolder w = dvout::WorkFolder::MakeBeside((dir / "other").string(), error);
    ASSERT_FALSE(w.empty()) << error;
    const std::string hidden = w.name();
    fs::rename(hidden, dir / "moved");
    fs::create_directory_symlink(dir / "victim", hidden);
    EXPECT_TRUE(csvfileFromString(dvout::WidePath(w.path() + "/Page1.csv"), L"x"));
    EXPECT_TRUE(fs::is_empty(dir / "victim"));
    EXPECT_FALSE(w.publish((dir / "other").string(), error));
    EXPECT_FALSE(fs::exists(dir / "other"));
    EXPECT_EQ(dvtest::ReadFile(dir / "moved" / "Page1.csv"), "x");
    w.discard();
    EXPECT_TRUE(fs::is_empty(dir / "moved"));
    EXPECT_TRUE(fs::is_empty(dir / "victim"));
    EXPECT_TRUE(fs::is_symlink(hidden));  // theirs, left alone
}

}  // namespace
