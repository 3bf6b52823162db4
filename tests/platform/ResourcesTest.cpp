/*
 * Checks how dv::ResourcesDir picks its folder: the DOCUVANE_RESOURCES value if it is not empty,
 * else a resources folder near the running binary or the one in the source tree. The tests change
 * the process-wide environment, so each creates an EnvGuard first.
 */
#include "platform/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets or clears DOCUVANE_RESOURCES for one test and puts it back after.
class EnvGuard {
public:
    EnvGuard() {
        // Copied because a later setenv may invalidate the pointer from getenv. An unset variable
        // leaves m_old empty, so the destructor unsets it again.
        if (const char* v = std::getenv("DOCUVANE_RESOURCES")) m_old = v;
    }
    ~EnvGuard() {
        if (m_old) ::setenv("DOCUVANE_RESOURCES", m_old->c_str(), 1);
        else ::unsetenv("DOCUVANE_RESOURCES");
    }
private:
    std::optional<std::string> m_old;
};

TEST(Resources, EnvironmentWins) {
    EnvGuard guard;
    ::setenv("DOCUVANE_RESOURCES", "/opt/dv/res/", 1);
    EXPECT_EQ(dv::ResourcesDir(), "/opt/dv/res");
    EXPECT_EQ(dv::ResourcePath("XlsxRes"), "/opt/dv/res/XlsxRes");
    EXPECT_EQ(dv::ResourcePathW("tessdata"), L"/opt/dv/res/tessdata");
}

TEST(Resources, WithoutEnvironmentBesideBinaryOrSourceTree) {
    EnvGuard guard;
    ::unsetenv("DOCUVANE_RESOURCES");
    std::string dir = dv::ResourcesDir();
    fs::path bindir = fs::read_symlink("/proc/self/exe").parent_path();
    std::error_code ec;
    // The folder next to the binary's own directory is tried before one inside it. equivalent
    // compares the folders themselves, so differently spelled paths pass.
    if (fs::is_directory(bindir.parent_path() / "resources"))
        EXPECT_TRUE(fs::equivalent(dir, bindir.parent_path() / "resources", ec));
    else if (fs::is_directory(bindir / "resources"))
        EXPECT_TRUE(fs::equivalent(dir, bindir / "resources", ec));
    else
        EXPECT_EQ(dir, DV_SOURCE_RESOURCES);
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
}

TEST(Resources, EmptyEnvironmentIsIgnored) {
    EnvGuard guard;
    ::setenv("DOCUVANE_RESOURCES", "", 1);
    EXPECT_FALSE(dv::ResourcesDir().empty());
    EXPECT_NE(dv::ResourcesDir(), "");
}

}  // namespace
