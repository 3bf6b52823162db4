// The settings file is read and written only where that is safe: a regular
// file, through a link too, or nothing yet. A FIFO, a device, a folder or a
// link to nothing at its name is left as it is, with one warning, and the
// window runs on with its settings in memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "GuiTestSupport.h"
#include "app/gui/UserDefaults.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// Standard error of this process, taken into a file while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const fs::path& file) : m_file(file) {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    std::string stop() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        return dvtest::ReadFile(m_file);
    }
    ~StderrCapture() { stop(); }

private:
    fs::path m_file;
    int m_saved = -1;
};

// Opens the FIFO for writing whenever someone waits to read it, and closes it
// at once: a reader that blocked on it gets an empty file instead of hanging
// the check.
class FifoUnblocker {
public:
    explicit FifoUnblocker(fs::path fifo) : m_fifo(std::move(fifo)), m_thread([this] { run(); }) {}
    ~FifoUnblocker() {
        m_stop = true;
        m_thread.join();
    }
    bool someoneRead() const { return m_opened; }

private:
    void run() {
        while (!m_stop) {
            const int fd = open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    fs::path m_fifo;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

struct Held {
    mode_t type;
    dev_t device;
};

Held What(const fs::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {0, 0};
    return {static_cast<mode_t>(st.st_mode & S_IFMT), st.st_rdev};
}

}  // namespace

TEST(Settings, ANameThatHoldsNoRegularFileIsLeftAlone) {
    struct Case {
        const char* name;
        // Makes what the link at the settings name points to; false when
        // this machine does not let the check make it.
        bool (*make)(const fs::path& target);
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& t) { return mkfifo(t.c_str(), 0600) == 0; }},
        // A device node of its own, like /dev/null, so nothing of the
        // machine's is at stake; making one needs the right to.
        {"a device", [](const fs::path& t) { return mknod(t.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
        {"a folder", [](const fs::path& t) { return fs::create_directory(t); }},
        {"nothing", [](const fs::path&) { return true; }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        FreshUser user;
        const fs::path target = user.scratch() / "target";
        if (!item.make(target)) {
            std::fprintf(stderr, "cannot make %s here: case left out\n", item.name);
            continue;
        }
        const Held before = What(target);
        fs::create_directories(user.settingsFile().parent_path());
        fs::create_symlink(target, user.settingsFile());
        std::string warnings;
        {
            FifoUnblocker unblocker(before.type == S_IFIFO ? target : user.scratch() / "no-fifo");
            StderrCapture capture(user.scratch() / "stderr");
            StartedApp app;
            app.start();
            ASSERT_NE(app.window, nullptr);
            EXPECT_TRUE(app.window->isVisible());
            UserDefaults& defaults = app.delegate->defaults();
            EXPECT_TRUE(defaults.inMemoryOnly());
            // The first run's settings were made and are there for the session.
            EXPECT_TRUE(defaults.boolForKey(defaults_keys::kShowAdv));
            defaults.setString(defaults_keys::kOpenDirectory, QStringLiteral("/somewhere"));
            EXPECT_TRUE(defaults.sync());
            EXPECT_EQ(defaults.stringForKey(defaults_keys::kOpenDirectory), QStringLiteral("/somewhere"));
            EXPECT_FALSE(unblocker.someoneRead());
            app.window = nullptr;
            app.delegate.reset();
            warnings = capture.stop();
        }
        EXPECT_TRUE(fs::is_symlink(user.settingsFile()));
        EXPECT_EQ(fs::read_symlink(user.settingsFile()), target);
        const Held after = What(target);
        EXPECT_EQ(after.type, before.type);
        EXPECT_EQ(after.device, before.device);
        const std::string name = user.settingsFile().string();
        size_t lines = 0;
        for (size_t at = 0; (at = warnings.find(name, at)) != std::string::npos; at += name.size()) ++lines;
        EXPECT_EQ(lines, 1u) << warnings;
    }
}

// A link to a regular file is written through: the file it names gets the
// settings, and the link stays. No file yet: one is made. Neither warns.
TEST(Settings, ARegularFileIsWrittenThroughItsLink) {
    for (bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "no file yet");
        FreshUser user;
        const fs::path kept = user.scratch() / "kept" / "settings.ini";
        fs::create_directories(kept.parent_path());
        fs::create_directories(user.settingsFile().parent_path());
        if (linked) {
            dvtest::WriteFile(kept, "[General]\nOpen%20Directory=/before\n");
            fs::create_symlink(kept, user.settingsFile());
        }
        StderrCapture capture(user.scratch() / "stderr");
        {
            StartedApp app;
            app.start();
            UserDefaults& defaults = app.delegate->defaults();
            EXPECT_FALSE(defaults.inMemoryOnly());
            if (linked) {
                EXPECT_EQ(defaults.stringForKey(defaults_keys::kOpenDirectory), QStringLiteral("/before"));
            }
            defaults.setString(defaults_keys::kOpenDirectory, QStringLiteral("/after"));
            EXPECT_TRUE(defaults.sync());
            app.window = nullptr;
            app.delegate.reset();
        }
        const std::string warnings = capture.stop();
        EXPECT_EQ(warnings.find("settings file"), std::string::npos) << warnings;
        const fs::path written = linked ? kept : user.settingsFile();
        EXPECT_EQ(fs::is_symlink(user.settingsFile()), linked);
        EXPECT_TRUE(fs::is_regular_file(written));
        EXPECT_NE(dvtest::ReadFile(written).find("/after"), std::string::npos);
    }
}
