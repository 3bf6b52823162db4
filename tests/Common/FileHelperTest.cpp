/*
 * Runs the file writers, the copy, create and delete helpers and the last-write-error record
 * against a real file system. Up to the final test, each one takes its own ScratchDir, passes
 * paths to the helpers as wide strings and then looks at the disk, mostly through std::filesystem
 * or dvtest::ReadFile, so that a helper's return value is not the sole evidence. Failing writes
 * are provoked with absent folders and with /dev/full. The final test also depends on call order:
 * the error record is reset before each write and read after it.
 */
#include "Common/FileHelper.h"
#include "Common/StringHelper.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// On POSIX p.string() hands back the path's bytes unchanged, so they have to be valid UTF-8 for
// FromUtf8 to name the same file.
std::wstring W(const fs::path& p) { return FromUtf8(p.string()); }

TEST(FileWrite, FileFromStringWritesUtf8WithoutMark) {
    dvtest::ScratchDir dir;
    // U+00E9 becomes C3 A9 and U+4E2D becomes E4 B8 AD. Comparing the whole content also catches a
    // byte order mark in front.
    EXPECT_TRUE(fileFromString(W(dir / "a.xml"), std::wstring(L"<a>\u00e9\u4e2d</a>")));
    EXPECT_EQ(dvtest::ReadFile(dir / "a.xml"), "<a>\xC3\xA9\xE4\xB8\xAD</a>");
    // Replacing a longer file leaves nothing of the old content.
    EXPECT_TRUE(fileFromString(W(dir / "a.xml"), std::wstring(L"x")));
    EXPECT_EQ(dvtest::ReadFile(dir / "a.xml"), "x");
}

TEST(FileWrite, EmptyTextAndEmptyBytes) {
    dvtest::ScratchDir dir;
    // Empty input is not treated alike by the writers. Wide text and HTML refuse it and create no
    // file, while CSV text and the byte overload with length 0 succeed and leave a file of 0
    // bytes.
    EXPECT_FALSE(fileFromString(W(dir / "none.xml"), std::wstring()));
    EXPECT_FALSE(fs::exists(dir / "none.xml"));
    EXPECT_TRUE(csvfileFromString(W(dir / "empty.csv"), std::wstring()));
    EXPECT_TRUE(fs::exists(dir / "empty.csv"));
    EXPECT_EQ(fs::file_size(dir / "empty.csv"), 0u);
    EXPECT_FALSE(csvfileFromString(L"", L"a,b"));
    EXPECT_TRUE(fileFromString(W(dir / "zero.jpg"), "", 0));
    EXPECT_EQ(fs::file_size(dir / "zero.jpg"), 0u);
    EXPECT_FALSE(htmlFileFromString(W(dir / "none.html"), std::string()));
    EXPECT_FALSE(fs::exists(dir / "none.html"));
}

TEST(FileWrite, BytesUnchanged) {
    dvtest::ScratchDir dir;
    // The length 6 is needed because the third byte is zero: built from the bare literal, the
    // string would end after FF D8.
    std::string bytes("\xFF\xD8\x00\x01\xFF\xD9", 6);
    EXPECT_TRUE(fileFromString(W(dir / "p.jpg"), bytes.data(), bytes.size()));
    EXPECT_EQ(dvtest::ReadFile(dir / "p.jpg"), bytes);
    EXPECT_TRUE(htmlFileFromString(W(dir / "p.html"), std::string("<p>\xC3\xA9</p>")));
    EXPECT_EQ(dvtest::ReadFile(dir / "p.html"), "<p>\xC3\xA9</p>");
}

TEST(FileWrite, TextFileAppendsMarkAndText) {
    dvtest::ScratchDir dir;
    EXPECT_TRUE(textfileFromString(W(dir / "t.txt"), L"h\u00e9"));
    EXPECT_EQ(dvtest::ReadFile(dir / "t.txt"), "\xEF\xBB\xBFh\xC3\xA9");
    // Unlike fileFromString, empty text is accepted here and the file holds just the three mark
    // bytes.
    EXPECT_TRUE(textfileFromString(W(dir / "e.txt"), L""));
    EXPECT_EQ(dvtest::ReadFile(dir / "e.txt"), "\xEF\xBB\xBF");
}

TEST(FileWrite, HtmlFromStringsRanges) {
    dvtest::ScratchDir dir;
    std::vector<std::string> parts;
    for (int i = 0; i < 100; ++i) parts.push_back(std::to_string(i) + ",");
    std::string expect;
    for (int i = 50; i < 100; ++i) expect += std::to_string(i) + ",";
    // The range includes first and excludes end. An end past the list is cut to its size, so
    // 50..120 yields parts 50 to 99. Empty, reversed and negative-start ranges succeed with no
    // output; -1 is not moved up to 0, or the parts 0 to 9 would appear.
    struct Case { int first, end; std::string out; bool ok; } cases[] = {
        {50, 120, expect, true}, {0, 3, "0,1,2,", true}, {5, 5, "", true}, {7, 2, "", true}, {-1, 10, "", true},
    };
    for (const auto& c : cases) {
        // All cases write the same h.html, so an expected empty result also proves that the text
        // of the case before was cleared.
        EXPECT_EQ(htmlFileFromStrings(W(dir / "h.html"), parts, c.first, c.end), c.ok);
        EXPECT_EQ(dvtest::ReadFile(dir / "h.html"), c.out) << c.first << ".." << c.end;
    }
    // An empty list fails and creates nothing, whereas an empty range over a filled list succeeds.
    EXPECT_FALSE(htmlFileFromStrings(W(dir / "none.html"), {}, 0, 1));
    EXPECT_FALSE(fs::exists(dir / "none.html"));
}

TEST(FileWrite, UnwritablePlacesFail) {
    dvtest::ScratchDir dir;
    // Neither "no" nor "such" exists, so this also pins that the writers do not create parent
    // folders.
    std::wstring missing = W(dir / "no" / "such" / "f.xml");
    EXPECT_FALSE(fileFromString(missing, std::wstring(L"x")));
    EXPECT_FALSE(fileFromString(missing, "x", 1));
    EXPECT_FALSE(csvfileFromString(missing, L"x"));
    EXPECT_FALSE(textfileFromString(missing, L"x"));
    EXPECT_FALSE(htmlFileFromStrings(missing, {"x"}, 0, 1));
    // /dev/full accepts the open and refuses every byte.
    if (fs::exists("/dev/full")) {
        // Buffered output may report the error only at flush or close, so a writer that checked
        // nothing but the open would return true here.
        EXPECT_FALSE(fileFromString(L"/dev/full", std::wstring(L"x")));
        EXPECT_FALSE(htmlFileFromStrings(L"/dev/full", {"a", "b"}, 0, 2));
    }
}

TEST(Files, ExistDeleteCreate) {
    dvtest::ScratchDir dir;
    EXPECT_FALSE(fileExist(L""));
    EXPECT_FALSE(fileExist(W(dir / "x")));
    EXPECT_TRUE(deleteFile(W(dir / "x")));  // missing: no error
    // Nothing is returned to the test here; the call just has to come back quietly for a missing
    // path.
    deletePathDir(W(dir / "nothing"));
    EXPECT_FALSE(CreatePathDir(W(dir / "a" / "b")));  // parent missing
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_TRUE(CreatePathDir(W(dir / "a")));
    EXPECT_TRUE(CreatePathDir(W(dir / "a")));  // already there
    EXPECT_TRUE(fileExist(W(dir / "a")));
    EXPECT_FALSE(deleteFile(W(dir / "a")));  // folders are not removed by deleteFile
    EXPECT_TRUE(fs::is_directory(dir / "a"));
    dvtest::WriteFile(dir / "a" / "f", "1");
    // An assertion that stops the test, since the next write needs this folder. The nested file
    // then makes the delete go down more than one level.
    ASSERT_TRUE(CreatePathDir(W(dir / "a" / "sub")));
    dvtest::WriteFile(dir / "a" / "sub" / "g", "2");
    deletePathDir(W(dir / "a"));
    EXPECT_FALSE(fs::exists(dir / "a"));
    dvtest::WriteFile(dir / "plain", "1");
    // A plain file is removed as well, so callers need not know which kind of entry the path
    // names.
    deletePathDir(W(dir / "plain"));
    EXPECT_FALSE(fs::exists(dir / "plain"));
}

TEST(Files, DeletePathDirDoesNotFollowLinks) {
    dvtest::ScratchDir dir;
    fs::create_directory(dir / "keep");
    dvtest::WriteFile(dir / "keep" / "precious", "1");
    fs::create_directory(dir / "pkg");
    // The link sits inside the folder being deleted. A recursive delete that went through it would
    // empty "keep"; only the link itself may go.
    fs::create_directory_symlink(dir / "keep", dir / "pkg" / "link");
    deletePathDir(W(dir / "pkg"));
    EXPECT_FALSE(fs::exists(dir / "pkg"));
    EXPECT_TRUE(fs::exists(dir / "keep" / "precious"));
}

TEST(Files, CopyFile) {
    dvtest::ScratchDir dir;
    dvtest::WriteFile(dir / "src.xml", "template");
    // The old content is 26 bytes and the new one 8, so a copy that did not truncate would leave a
    // tail.
    dvtest::WriteFile(dir / "dst.xml", "old content that is longer");
    EXPECT_TRUE(copyFile(W(dir / "src.xml"), W(dir / "dst.xml")));
    EXPECT_EQ(dvtest::ReadFile(dir / "dst.xml"), "template");
    // Into a folder under the source's own name.
    fs::create_directory(dir / "into");
    EXPECT_TRUE(copyFile(W(dir / "src.xml"), W(dir / "into")));
    EXPECT_EQ(dvtest::ReadFile(dir / "into" / "src.xml"), "template");
    // A missing source copies nothing and leaves the target as it was.
    EXPECT_FALSE(copyFile(W(dir / "missing"), W(dir / "dst.xml")));
    EXPECT_EQ(dvtest::ReadFile(dir / "dst.xml"), "template");
    // A file copied onto itself keeps its content.
    EXPECT_TRUE(copyFile(W(dir / "src.xml"), W(dir / "src.xml")));
    // Opening the target with truncation before reading the source would leave this file empty.
    EXPECT_EQ(dvtest::ReadFile(dir / "src.xml"), "template");
    // A destination folder that does not exist gives no file.
    EXPECT_FALSE(copyFile(W(dir / "src.xml"), W(dir / "nope" / "x.xml")));
}

TEST(Files, OddNamesAreOrdinary) {
    dvtest::ScratchDir dir;
    // Brackets, quotes, spaces, $HOME and * mean something to a shell or a glob, so these names
    // fail if a helper passes the path through either one.
    for (std::wstring name : {L"[Content_Types].xml", L"q\"uote $HOME *.x", L"\u00e9t\u00e9 \u4e2d.xml"}) {
        std::wstring p = W(dir.path()) + L"/" + name;
        EXPECT_TRUE(fileFromString(p, std::wstring(L"x")));
        EXPECT_TRUE(fileExist(p));
        EXPECT_TRUE(copyFile(p, p + L".copy"));
        EXPECT_TRUE(fileExist(p + L".copy"));
        EXPECT_TRUE(deleteFile(p));
        EXPECT_FALSE(fileExist(p));
    }
    // Checks the name on disk as UTF-8 bytes, independently of the wide conversion. The copy is
    // still there because the loop deletes only p.
    EXPECT_TRUE(fs::exists(dir / "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD.xml.copy"));
}

TEST(Files, DsStoreRemovedAtTheSevenPlaces) {
    dvtest::ScratchDir dir;
    // The empty string stands for the scratch folder itself.
    const char* places[] = {"", "_rels", "docProps", "word", "word/_rels", "word/media", "word/theme"};
    for (const char* p : places) {
        fs::create_directories(dir / p);
        dvtest::WriteFile(dir / p / ".DS_Store", "x");
    }
    // The control case: a folder outside the list keeps its file, so the clean-up must not walk
    // the whole tree.
    fs::create_directories(dir / "other");
    dvtest::WriteFile(dir / "other" / ".DS_Store", "x");
    deleteDS_StoreFiles(W(dir.path()));
    for (const char* p : places) EXPECT_FALSE(fs::exists(dir / p / ".DS_Store")) << p;
    EXPECT_TRUE(fs::exists(dir / "other" / ".DS_Store"));
}

}  // namespace

TEST(FileHelper, LastWriteErrorKeepsTheCauseOfAFailedWrite) {
    // /dev/full takes the open and refuses every byte with ENOSPC.
    struct Case {
        const char* name;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"text", [] { return fileFromString(L"/dev/full", std::wstring(L"x")); }},
        {"bytes", [] { return fileFromString(L"/dev/full", "xyz", 3); }},
        {"csv", [] { return csvfileFromString(L"/dev/full", L"a,b"); }},
        {"html parts", [] { return htmlFileFromStrings(L"/dev/full", {"<p>", "x"}, 0, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a reset for each case, ENOSPC left by the previous writer would satisfy the
        // check even if this one recorded nothing.
        ResetLastWriteError();
        EXPECT_FALSE(c.write());
        errno = 0;  // a clean-up after the failure would overwrite errno
        EXPECT_EQ(LastWriteError(), ENOSPC);
    }
    ResetLastWriteError();
    EXPECT_EQ(LastWriteError(), 0);
    // A write that works leaves no cause behind.
    const std::string path = testing::TempDir() + "/last_write_ok.txt";
    EXPECT_TRUE(fileFromString(std::wstring(path.begin(), path.end()), std::wstring(L"ok")));
    EXPECT_EQ(LastWriteError(), 0);
}
