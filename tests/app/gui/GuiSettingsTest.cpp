// The settings file is read and written only where that is safe: a regular
// file that reads as settings, through a link too, or nothing yet. A FIFO, a
// device, a folder, a link to nothing or a file that cannot be read as
// settings at its name is left as it is, with one warning, and the window
// runs on with its settings in memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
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

size_t LinesNaming(const std::string& text, const std::string& name) {
    size_t lines = 0;
    for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += name.size()) ++lines;
    return lines;
}

// The same bytes at every run, so that a case never changes under the check.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
    return bytes;
}

// A picture, as another program might keep at that name.
std::string PngFile() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The settings file of `user`, made to hold `bytes`.
fs::path PutSettings(const FreshUser& user, const std::string& bytes) {
    const fs::path file = user.settingsFile();
    fs::create_directories(file.parent_path());
    dvtest::WriteFile(file, bytes);
    return file;
}

// Starts the window, lets `use` act on it and ends it; gives what was said
// on standard error meanwhile.
std::string RunWindow(const FreshUser& user, const std::function<void(StartedApp&)>& use) {
    StderrCapture capture(user.scratch() / "stderr");
    StartedApp app;
    app.start();
    use(app);
    app.window = nullptr;
    app.delegate.reset();
    return capture.stop();
}

// The bytes this process has read and written through system calls so far.
struct IoTotals {
    long long read = 0;
    long long written = 0;
};

IoTotals ProcessIo() {
    IoTotals totals;
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") totals.read = value;
        if (key == "wchar:") totals.written = value;
    }
    return totals;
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
        EXPECT_EQ(LinesNaming(warnings, user.settingsFile().string()), 1u) << warnings;
    }
}

// A regular file that QSettings cannot read as settings would be written
// over by the first-run defaults: its bytes are kept instead, with one
// warning, and the session's settings live in memory. A large one is read
// once, as QSettings must, and not written.
TEST(Settings, AFileThatCannotBeReadAsSettingsIsKeptByteForByte) {
    // Far larger than any settings the window writes, so that a rewrite or a
    // second reading of it stands out from the rest of the start's traffic.
    constexpr size_t kLargeBytes = 50u << 20;
    struct Case {
        const char* name;
        std::string bytes;
        // What the file's mode lets its owner do; a file this process cannot
        // open is left out where it may open anything.
        fs::perms perms = fs::perms::owner_read | fs::perms::owner_write;
    };
    const Case cases[] = {
        {"random bytes", RandomBytes(4096, 1)},
        {"another program's picture", PngFile()},
        {"another program's XML", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>~/.fonts</dir>\n</fontconfig>\n"},
        {"another program's JSON", "{\n  \"window\": {\"width\": 800}\n}\n"},
        // QSettings reads sections when they are asked for: the damage lies
        // in one the window never asks for.
        {"settings with a damaged section", "[General]\nShow%20Adv=false\n\n[Recent]\nnot a key and a value\n"},
        {"a file that cannot be opened", "[General]\nShow%20Adv=false\n", fs::perms::none},
        {"a large file", RandomBytes(kLargeBytes, 2)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        FreshUser user;
        const fs::path file = PutSettings(user, item.bytes);
        fs::permissions(file, item.perms);
        if (const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0 && item.perms == fs::perms::none) {
            close(fd);
            std::fprintf(stderr, "this process may open any file: case left out\n");
            continue;
        } else if (fd >= 0) {
            close(fd);
        }
        const IoTotals before = ProcessIo();
        const std::string warnings = RunWindow(user, [](StartedApp& app) {
            ASSERT_NE(app.window, nullptr);
            UserDefaults& defaults = app.delegate->defaults();
            EXPECT_TRUE(defaults.inMemoryOnly());
            // The first run's settings are there for the session.
            EXPECT_TRUE(defaults.boolForKey(defaults_keys::kShowAdv));
            EXPECT_TRUE(defaults.hasStringForKey(defaults_keys::kCustomizeOutputDir));
            defaults.setString(defaults_keys::kOpenDirectory, QStringLiteral("/somewhere"));
            EXPECT_TRUE(defaults.sync());
            EXPECT_EQ(defaults.stringForKey(defaults_keys::kOpenDirectory), QStringLiteral("/somewhere"));
        });
        const IoTotals after = ProcessIo();
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(fs::is_regular_file(file));
        EXPECT_TRUE(dvtest::ReadFile(file) == item.bytes) << "the file's bytes changed";
        EXPECT_EQ(LinesNaming(warnings, file.string()), 1u) << warnings;
        if (item.bytes.size() == kLargeBytes) {
            EXPECT_LT(after.written - before.written, static_cast<long long>(kLargeBytes));
            EXPECT_LT(after.read - before.read, static_cast<long long>(2 * kLargeBytes));
        }
    }
}

// A file that reads as settings keeps today's ways: an empty one gets the
// first-run defaults (and the first-run help page), an earlier start's
// settings stay and get no help page; both are written, without a warning.
TEST(Settings, AReadableFileKeepsItsSettingsAndGetsTheFirstRunDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
        bool firstRun;
    };
    const Case cases[] = {
        {"an empty file", "", true},
        {"an earlier start's settings",
         "[General]\nCustomizeOutputDir=/kept/out\nIsCustomizeOutputDir=true\nOpen%20Directory=/before\n", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        FreshUser user;
        const fs::path file = PutSettings(user, item.bytes);
        const std::string warnings = RunWindow(user, [&item](StartedApp& app) {
            UserDefaults& defaults = app.delegate->defaults();
            EXPECT_FALSE(defaults.inMemoryOnly());
            EXPECT_EQ(app.opener.opened.size(), item.firstRun ? 1u : 0u);
            if (!item.firstRun) {
                EXPECT_EQ(defaults.stringForKey(defaults_keys::kOpenDirectory), QStringLiteral("/before"));
            }
        });
        EXPECT_EQ(warnings.find("settings file"), std::string::npos) << warnings;
        const std::string written = dvtest::ReadFile(file);
        EXPECT_NE(written.find("Show%20Adv=true"), std::string::npos) << written;
        EXPECT_NE(written.find("CustomizeOutputDir="), std::string::npos) << written;
        if (!item.firstRun) {
            EXPECT_NE(written.find("Open%20Directory=/before"), std::string::npos) << written;
        }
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
