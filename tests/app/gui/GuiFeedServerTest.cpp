// The feed over a real TLS connection to a local server that this check
// starts with a certificate it makes itself and trusts in this process only.
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <filesystem>
#include <sstream>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/BannerFeed.h"
#include "app/gui/TutorialView.h"
#include "app/gui/UserDefaults.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// Serves banner feeds over HTTPS from a scratch folder and checks, for four feeds, whether the
// panel shows the picture and which requests reached the server. FeedServer makes the certificate,
// adds it to the process's default TLS configuration and starts the Python server, so it has to be
// ready before a BannerFeed connects. Each case points the feed address at one file, runs the feed
// until it signals its end and then reads the part of the request log that is new.
constexpr int kServerWaitMs = 20000;
constexpr double kInchesPerMetre = 39.3701;

class FeedServer {
public:
    FeedServer() {
        const fs::path dir = m_dir.path();
        fs::create_directories(dir / "www");
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout '" + (dir / "key.pem").string() +
                                 "' -out '" + (dir / "cert.pem").string() + "' > /dev/null 2>&1";
        m_ready = std::system(make.c_str()) == 0;
        if (!m_ready) return;
        // The certificate is self-signed, so it serves as its own authority. It is added to a copy
        // of the default configuration, which is then put back as the default for connections made
        // later in this process.
        const auto certificates = QSslCertificate::fromPath(Q(dir / "cert.pem"));
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificates(certificates);
        QSslConfiguration::setDefaultConfiguration(trusted);
        const fs::path script = fs::path(std::getenv("DV_SRC")) / "tests/app/gui/feed_server.py";
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {Q(script), Q(dir / "www"), Q(dir / "cert.pem"), Q(dir / "key.pem"), Q(dir / "log")});
        // The server's first output line is its port, so having something to read also means that
        // it has started. A line that is not a number gives port 0, which the check on m_port
        // turns into not ready.
        m_ready = m_process.waitForReadyRead(kServerWaitMs);
        if (m_ready) m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt();
        m_ready = m_ready && m_port > 0;
    }
    ~FeedServer() {
        // Killing and then waiting makes sure the server is gone before m_dir, the folder it
        // serves from and logs to, is destroyed.
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
    QString url(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(path); }
    fs::path www() const { return m_dir.path() / "www"; }
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::istringstream text(dvtest::ReadFile(m_dir.path() / "log"));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

private:
    dvtest::ScratchDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_ready = false;
};

qint64 WriteBanner(const fs::path& path) {
    QImage picture(600, 80, QImage::Format_ARGB32);
    picture.fill(QColor(200, 90, 40));
    // 144 * 39.3701 is 5669.29, cut to 5669 dots per metre, the unit in which QImage keeps its
    // resolution.
    const int dotsPerMetre = static_cast<int>(144 * kInchesPerMetre);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    EXPECT_TRUE(picture.save(Q(path), "PNG"));
    return static_cast<qint64>(fs::file_size(path));
}

// Runs one start of the feed against the server; true when it finished.
bool RunFeed(BannerFeed& feed) {
    // The spy has to be connected before start(), or a signal sent during that call would be
    // missed.
    QSignalSpy done(&feed, &BannerFeed::finished);
    feed.start();
    // wait() only reports a signal that arrives while it waits. If the feed finished inside
    // start(), wait() times out and the spy's list still holds the signal.
    return done.wait(kServerWaitMs) || !done.isEmpty();
}

}  // namespace

TEST(FeedServer, BannerArrivesOverHttpsAndBadFeedsShowNothing) {
    FeedServer server;
    ASSERT_TRUE(server.ready()) << "the feed server did not start: openssl or python3 missing (tools/setup installs them)";
    const qint64 size = WriteBanner(server.www() / "banner.png");
    auto feedText = [&](qint64 declared, const std::string& extra) {
        return "<?xml version=\"1.0\"?>" + extra + "<feed><PictureR>" + server.url("banner.png").toStdString() +
               "</PictureR><WebURLR>https://example.org/offer</WebURLR><imagesizeR>" + std::to_string(declared) +
               "</imagesizeR></feed>";
    };
    dvtest::WriteFile(server.www() / "good.xml", feedText(size, ""));
    // Declares seven bytes more than the picture has. The case expects the picture to be
    // requested, then neither shown nor kept.
    dvtest::WriteFile(server.www() / "wrong.xml", feedText(size + 7, ""));
    // The comment adds 71680 bytes to a feed that is otherwise correct. The case expects no
    // request for the picture.
    dvtest::WriteFile(server.www() / "big.xml", feedText(size, "<!--" + std::string(70 * 1024, 'x') + "-->"));
    // If the external entity were resolved, /entity.txt would turn up in the log as a second
    // request and the comparison would fail.
    dvtest::WriteFile(server.www() / "entity.xml",
                      "<?xml version=\"1.0\"?><!DOCTYPE feed [<!ENTITY e SYSTEM \"" +
                          server.url("entity.txt").toStdString() + "\">]><feed><WebURLR>&e;</WebURLR></feed>");

    struct Case {
        const char* feed;
        bool shown;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"wrong.xml", false, {"/wrong.xml", "/banner.png"}},
        {"big.xml", false, {"/big.xml"}},
        {"entity.xml", false, {"/entity.xml"}},
        {"good.xml", true, {"/good.xml", "/banner.png"}},
    };
    // The log keeps growing over all the cases, so this counts the lines that earlier cases have
    // accounted for.
    size_t seen = 0;
    for (const Case& c : cases) {
        FreshUser user;
        UserDefaults defaults;
        defaults.setString(defaults_keys::kFeedURL, server.url(QString::fromLatin1(c.feed)));
        TutorialView panel(nullptr, {}, QString());
        panel.resize(800, 500);
        testing::internal::CaptureStderr();
        BannerFeed feed(&panel, &defaults);
        EXPECT_TRUE(RunFeed(feed)) << c.feed;
        testing::internal::GetCapturedStderr();
        // The test does not show the panel, and a child of an unshown window does not count as
        // visible. isHidden() tells whether the view itself is hidden.
        EXPECT_EQ(!panel.advImageView()->isHidden(), c.shown) << c.feed;
        const auto requests = server.requests();
        EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<long>(seen), requests.end()), c.requests)
            << c.feed;
        seen = requests.size();
        const QString copy = BannerCacheFolder() + QStringLiteral("/banner.png");
        EXPECT_EQ(QFileInfo::exists(copy), c.shown) << c.feed;
        if (c.shown) {
            // At 144 dots per inch the picture would measure 300 by 40 points; the view is
            // expected to take its pixel size instead.
            EXPECT_EQ(panel.advImageView()->size(), QSize(600, 80));
            EXPECT_EQ(panel.advURL(), QStringLiteral("https://example.org/offer"));
        }
    }
}
