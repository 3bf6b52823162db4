#include "platform/FontIndexCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nsPlatform::CFaceRecord;
using nsPlatform::CFontIndexSources;
using nsPlatform::LoadFontIndex;
using nsPlatform::SaveFontIndex;

namespace {

// A variable set for one check and put back after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Names that a line-based reader would split, and an empty one.
std::vector<CFaceRecord> SomeFaces() {
    CFaceRecord a;
    a.file = "/usr/share/fonts/a b/Face:1.ttf";
    a.families = {"Family One", "Famille\nUne"};
    a.fullNames = {"Family One Bold", "12:34"};
    a.postScriptName = "FamilyOne-Bold";
    a.weight = 200;
    CFaceRecord b;
    b.file = "/usr/share/fonts/b.ttc";
    b.index = 3;
    b.slant = 100;
    b.width = 75;
    return {a, b};
}

// A configuration file, a font folder and a user's file not made yet, as
// the sources of a list read three seconds after they were made: a source
// changed that near the reading stops the copy from being kept.
struct Fixture {
    dvtest::ScratchDir dir;
    fs::path conf = dir.path() / "fonts.conf";
    fs::path fonts = dir.path() / "fonts";
    fs::path user = dir.path() / "user.conf";
    fs::path cache = dir.path() / "cache" / "docuvane" / "fonts" / "index";
    CFontIndexSources sources;

    Fixture() {
        dvtest::WriteFile(conf, "<fontconfig/>");
        fs::create_directories(fonts);
        sources.paths = {conf.string(), fonts.string(), user.string()};
        sources.readAt = NowNs() + 3'000'000'000LL;
    }
    bool Save(const std::vector<CFaceRecord>& faces) { return SaveFontIndex(cache.string(), sources, faces); }
};

TEST(FontIndexCache, TheCopyGivesBackWhatWasKept) {
    Fixture f;
    ASSERT_TRUE(f.Save(SomeFaces()));
    std::vector<CFaceRecord> read;
    ASSERT_TRUE(LoadFontIndex(f.cache.string(), read));
    EXPECT_EQ(read, SomeFaces());
    // Only this user may read or replace it.
    EXPECT_EQ(fs::status(f.cache).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(f.cache.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(FontIndexCache, AChangedSourceOrEnvironmentMakesTheCopyStale) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    };
    const std::vector<Case> cases = {
        {"configuration rewritten", [](Fixture& f) { dvtest::WriteFile(f.conf, "<fontconfig></fontconfig>"); }},
        {"configuration touched", [](Fixture& f) { fs::last_write_time(f.conf, fs::file_time_type::clock::now()); }},
        {"configuration removed", [](Fixture& f) { fs::remove(f.conf); }},
        {"font added to its folder", [](Fixture& f) { dvtest::WriteFile(f.fonts / "new.ttf", "x"); }},
        {"user's configuration made", [](Fixture& f) { dvtest::WriteFile(f.user, "<fontconfig/>"); }},
        {"fontconfig pointed elsewhere", [](Fixture&) { ::setenv("FONTCONFIG_FILE", "/elsewhere.conf", 1); }},
        {"another home", [](Fixture&) { ::setenv("HOME", "/elsewhere", 1); }},
    };
    for (const Case& c : cases) {
        ScopedVariable file("FONTCONFIG_FILE", "/etc/fonts/fonts.conf");
        ScopedVariable home("HOME", "/root-of-this-check");
        Fixture f;
        ASSERT_TRUE(f.Save(SomeFaces())) << c.name;
        std::vector<CFaceRecord> read;
        ASSERT_TRUE(LoadFontIndex(f.cache.string(), read)) << c.name;
        c.change(f);
        read.clear();
        EXPECT_FALSE(LoadFontIndex(f.cache.string(), read)) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
    }
}

TEST(FontIndexCache, ADamagedCopyIsNotRead) {
    Fixture f;
    ASSERT_TRUE(f.Save(SomeFaces()));
    const std::string whole = dvtest::ReadFile(f.cache);
    std::vector<CFaceRecord> read;
    // Every cut short, and every byte changed to one that breaks a field.
    for (size_t n = 0; n < whole.size(); ++n) {
        dvtest::WriteFile(f.cache, whole.substr(0, n));
        EXPECT_FALSE(LoadFontIndex(f.cache.string(), read)) << "cut at " << n;
    }
    for (size_t i = 0; i < whole.size(); ++i) {
        std::string changed = whole;
        changed[i] = changed[i] == ':' ? '9' : ':';
        dvtest::WriteFile(f.cache, changed);
        // A changed byte inside a name still reads as a copy; the reader
        // must only never read past the file or take a wrong length.
        LoadFontIndex(f.cache.string(), read);
    }
    dvtest::WriteFile(f.cache, whole + "1:x\n");
    EXPECT_FALSE(LoadFontIndex(f.cache.string(), read)) << "more after the end";
    // A link in its place is not followed.
    const fs::path elsewhere = f.dir.path() / "elsewhere";
    dvtest::WriteFile(elsewhere, whole);
    fs::remove(f.cache);
    fs::create_symlink(elsewhere, f.cache);
    EXPECT_FALSE(LoadFontIndex(f.cache.string(), read)) << "link";
    EXPECT_FALSE(LoadFontIndex("", read));
    // Nor is a copy in a folder others may write to.
    fs::remove(f.cache);
    dvtest::WriteFile(f.cache, whole);
    ASSERT_TRUE(LoadFontIndex(f.cache.string(), read));
    fs::permissions(f.cache.parent_path(), fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(LoadFontIndex(f.cache.string(), read)) << "open folder";
    EXPECT_FALSE(LoadFontIndex((f.dir.path() / "none").string(), read));
}

TEST(FontIndexCache, AListThatMayBeOutOfDateOrAnOpenFolderIsNotKept) {
    {
        // A source changed after the list was read.
        Fixture f;
        f.sources.readAt = NowNs() - 10'000'000'000LL;
        EXPECT_FALSE(f.Save(SomeFaces()));
        EXPECT_FALSE(fs::exists(f.cache));
    }
    {
        // A folder others may write to: someone else could put a copy there.
        Fixture f;
        fs::create_directories(f.cache.parent_path());
        fs::permissions(f.cache.parent_path(), fs::perms::group_write, fs::perm_options::add);
        EXPECT_FALSE(f.Save(SomeFaces()));
        EXPECT_FALSE(fs::exists(f.cache));
    }
    {
        Fixture f;
        EXPECT_FALSE(SaveFontIndex("relative/index", f.sources, SomeFaces()));
    }
}

TEST(FontIndexCache, FontconfigsListComesBackWholeFromTheCopy) {
    dvtest::ScratchDir dir;
    // A user of its own, so that no other check's fontconfig caches change
    // beside the reading.
    ScopedVariable home("HOME", dir.path().string());
    ScopedVariable config("XDG_CONFIG_HOME", (dir.path() / "config").string());
    ScopedVariable data("XDG_DATA_HOME", (dir.path() / "data").string());
    ScopedVariable cache("XDG_CACHE_HOME", (dir.path() / "cache").string());
    CFontIndexSources sources;
    const std::vector<CFaceRecord> listed = nsPlatform::ListInstalledFaces(&sources);
    ASSERT_FALSE(listed.empty());
    // What the list was read from includes what fontconfig itself checks.
    auto has = [&](const std::string& p) {
        return std::find(sources.paths.begin(), sources.paths.end(), p) != sources.paths.end();
    };
    EXPECT_TRUE(has("/etc/fonts/fonts.conf"));
    EXPECT_TRUE(has("/usr/share/fonts"));
    EXPECT_TRUE(has("/etc/fonts/local.conf"));
    const std::string file = (dir.path() / "cache" / "docuvane" / "fonts" / "index").string();
    ASSERT_TRUE(SaveFontIndex(file, sources, listed));
    std::vector<CFaceRecord> read;
    ASSERT_TRUE(LoadFontIndex(file, read));
    EXPECT_EQ(read, listed);
}

TEST(FontIndexCache, TheCopyLivesInTheUsersCacheFolder) {
    {
        ScopedVariable cache("XDG_CACHE_HOME", "/x/cache");
        EXPECT_EQ(nsPlatform::FontIndexCacheFile(), "/x/cache/docuvane/fonts/index");
    }
    {
        ScopedVariable cache("XDG_CACHE_HOME", "relative");
        ScopedVariable home("HOME", "/home/u");
        EXPECT_EQ(nsPlatform::FontIndexCacheFile(), "/home/u/.cache/docuvane/fonts/index");
    }
    {
        ScopedVariable cache("XDG_CACHE_HOME", "");
        ScopedVariable home("HOME", "");
        EXPECT_EQ(nsPlatform::FontIndexCacheFile(), "");
    }
}

}  // namespace
