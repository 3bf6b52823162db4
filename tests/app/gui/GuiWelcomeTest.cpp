// The welcome panel and its promotional feed: the help line and product
// line, the feed reader's handling of outside input, the banner from the
// cache folder, its link and its close button. Nothing here leaves the
// machine: addresses are local or never fetched.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <filesystem>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/BannerFeed.h"
#include "app/gui/FeedParser.h"
#include "app/gui/TutorialView.h"
#include "app/gui/UserDefaults.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

constexpr double kInchesPerMetre = 39.3701;

// A 600 × 80 PNG that declares 144 dpi; its byte size.
qint64 WriteBanner(const QString& path) {
    QImage picture(600, 80, QImage::Format_ARGB32);
    picture.fill(QColor(30, 120, 200));
    // PNG stores its resolution per metre: 144 * 39.3701 = 5669.29, cut to 5669.
    const int dotsPerMetre = static_cast<int>(144 * kInchesPerMetre);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    EXPECT_TRUE(picture.save(path, "PNG"));
    // Read after the save, so it is the size on disk that callers pass on as imagesizeR, or
    // falsify by one byte.
    return QFileInfo(path).size();
}

// Has the keys that ParseFeed fills in, so a check can hand a finished feed to getAdvComplete
// without any download.
std::map<std::string, QString> Feed(const QString& picture, const QString& link, qint64 size) {
    return {{"PictureR", picture}, {"WebURLR", link}, {"imagesizeR", QString::number(size)}};
}

}  // namespace

// ---- reading the feed ---------------------------------------------------------------------------------

TEST(FeedReading, KeepsTheLastPieceOfEachText) {
    struct Case {
        const char* name;
        const char* xml;
        const char* picture;  // nullptr: not present
        const char* link;
    };
    // Text arrives in pieces and a later piece replaces an earlier one. In the entity case the
    // parser reports the address up to "x=1", then "&", then "y=2", and the last one stays. Text
    // after a closing tag still counts towards the element before it, which is why " three "
    // replaces "one", and the surrounding blanks are trimmed.
    const Case cases[] = {
        {"plain", "<r><PictureR> https://a.example/b.png </PictureR><WebURLR>https://a.example/</WebURLR></r>",
         "https://a.example/b.png", "https://a.example/"},
        {"split by an entity", "<r><WebURLR>https://a.example/?x=1&amp;y=2</WebURLR></r>", nullptr, "y=2"},
        {"later element wins", "<r><WebURLR>one</WebURLR><WebURLR>two</WebURLR></r>", nullptr, "two"},
        {"text after the end", "<r><WebURLR>one</WebURLR> three <Other>x</Other></r>", nullptr, "three"},
        {"other elements ignored", "<r><Other>x</Other></r>", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto info = ParseFeed(QByteArray(c.xml));
        // A feed with neither known element still parses; its result just lacks both keys.
        ASSERT_TRUE(info.has_value()) << c.name;
        auto expect = [&](const char* key, const char* wanted) {
            const auto found = info->find(key);
            if (!wanted) {
                EXPECT_EQ(found, info->end()) << c.name << " " << key;
                // The iterator is the end of the map here and must not be dereferenced below.
                return;
            }
            // A fatal assertion inside a lambda leaves the lambda, not the test, so the other key
            // and the later cases are still checked.
            ASSERT_NE(found, info->end()) << c.name << " " << key;
            EXPECT_EQ(found->second, QString::fromUtf8(wanted)) << c.name << " " << key;
        };
        expect("PictureR", c.picture);
        expect("WebURLR", c.link);
    }
}

TEST(FeedReading, RefusesOversizedBrokenAndExternalInput) {
    QByteArray big("<r><WebURLR>");
    // The text alone fills the limit, so the 26 bytes of tags around it push a well-formed
    // document over.
    big.append(QByteArray(kFeedSizeLimit, 'x'));
    big.append("</WebURLR></r>");
    EXPECT_FALSE(ParseFeed(big).has_value());
    // The end tag of r arrives while WebURLR is still open, so the document is not well formed.
    EXPECT_FALSE(ParseFeed("<r><WebURLR>x</r>").has_value());
    EXPECT_FALSE(ParseFeed(QByteArray()).has_value());
    // Cut inside an entity declaration: refused, and the document libxml2
    // made to hold the declared entities is freed (the sanitizer run sees it).
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseFeed("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"x\"><!ENTITY e SYSTEM \"h]]><r/>")
                     .has_value());
    // The parser's messages are dropped, but the call is still needed: gtest allows one stderr
    // capture at a time, and another starts below.
    testing::internal::GetCapturedStderr();
    // A declared external entity is never read: its file's text cannot appear.
    dvtest::ScratchDir dir;
    const fs::path secret = dir.path() / "secret.txt";
    dvtest::WriteFile(secret, "SECRET-TEXT");
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() +
                            "\">]><r><WebURLR>https://a.example/ &e;</WebURLR></r>";
    testing::internal::CaptureStderr();
    const auto info = ParseFeed(QByteArray::fromStdString(xml));
    testing::internal::GetCapturedStderr();
    // Either outcome passes. A refused feed has no values to look at, while a parsed one must not
    // carry the file's text in any of them.
    if (info) {
        for (const auto& [key, value] : *info) EXPECT_FALSE(value.contains(QStringLiteral("SECRET"))) << key;
    }
}

TEST(FeedReading, CacheNamesArePlainFileNames) {
    // The name becomes a file in the cache folder, so both kinds of slash, the two directory
    // names, a leading dot and an empty name are refused. "b..png" stays plain because its dots
    // neither start the name nor make up the whole of it.
    const std::pair<const char*, bool> names[] = {{"banner.png", true}, {"", false},       {".", false},
                                                  {"..", false},        {".hidden", false}, {"a/b", false},
                                                  {"a\\b", false},      {"b..png", true}};
    for (const auto& [name, plain] : names) EXPECT_EQ(IsPlainFileName(QString::fromUtf8(name)), plain) << name;
}

// ---- the feed's address ----------------------------------------------------------------------------------

TEST(FeedAddress, OnlyHttpsIsFetched) {
    // No row uses https, so each expects 0 requests; the empty address stands for a feed that is
    // not set up.
    const std::pair<const char*, int> addresses[] = {
        {"", 0}, {"http://127.0.0.1:9/feed.xml", 0}, {"file:///etc/passwd", 0}, {"ftp://127.0.0.1/f", 0}};
    for (const auto& [address, requests] : addresses) {
        // A new user for each address, made before the defaults, so that one round's settings do
        // not reach the next.
        FreshUser user;
        UserDefaults defaults;
        // The address has to be stored before start(), which is the call that decides whether to
        // fetch.
        defaults.setString(defaults_keys::kFeedURL, QString::fromUtf8(address));
        TutorialView panel(nullptr, {}, QString());
        BannerFeed feed(&panel, &defaults);
        feed.start();
        Settle();
        EXPECT_EQ(feed.requestCount(), requests) << address;
    }
}

// ---- the banner ------------------------------------------------------------------------------------------------

TEST(FeedBanner, CachedCopyShowsCentredAtTheBottom) {
    FreshUser user;
    StartedApp app;
    app.start();
    TutorialView* panel = app.window->tutorialView();
    BannerFeed* feed = app.window->bannerFeed();
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->requestCount(), 0);  // no "Feed URL"
    const QString folder = BannerCacheFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Qt's permission flags go by hex digit, 0x0070 for the group and 0x0007 for others, so this
    // mask is hexadecimal and not the octal 077 of chmod.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);  // nobody else may read it
    // The copy counts as cached because its name is the last part of the picture address below and
    // its size equals the one the feed states.
    const qint64 size = WriteBanner(folder + QStringLiteral("/banner.png"));
    feed->getAdvComplete(Feed(QStringLiteral("https://127.0.0.1:1/banner.png"),
                              QStringLiteral("https://example.org/offer"), size));
    Settle();
    EXPECT_EQ(feed->requestCount(), 0);  // the copy is used
    AdvImageView* banner = panel->advImageView();
    ASSERT_TRUE(banner->isVisible());
    // The widget takes the picture's pixel size; the declared 144 dpi does not scale it down.
    EXPECT_EQ(banner->size(), QSize(600, 80));
    EXPECT_EQ(banner->x(), (panel->width() - 600) / 2);
    EXPECT_EQ(banner->y() + banner->height(), panel->height());
    QPushButton* close = panel->advCloseButton();
    EXPECT_TRUE(close->isVisible());
    // The right edge of a QRect is x + width - 1, so 599 is the last column of the 600 pixel wide
    // banner.
    EXPECT_EQ(close->geometry().topRight(), QPoint(599, 0));
    EXPECT_EQ(banner->cursor().shape(), Qt::PointingHandCursor);
    // DV_SRC must be set in the environment, since the path is built straight from it. The picture
    // is left under build/shots.
    const QString shots = QString::fromStdString((fs::path(std::getenv("DV_SRC")) / "build/shots").string());
    QDir().mkpath(shots);
    EXPECT_TRUE(panel->grab().save(shots + QStringLiteral("/welcome-banner.png")));

    // A click opens the link; the close button hides it and remembers.
    QTest::mouseClick(banner, Qt::LeftButton);
    ASSERT_FALSE(app.opener.opened.empty());
    // The list may already hold the guide opened on a first start, so the last entry is compared
    // and not the first.
    EXPECT_EQ(app.opener.opened.back(), QUrl(QStringLiteral("https://example.org/offer")));
    close->click();
    Settle();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(QSettings(Q(user.settingsFile()), QSettings::IniFormat).value(QStringLiteral("Show Adv")).toBool());
    // A missing key would also read as false above, so this shows that the value was really
    // written.
    EXPECT_TRUE(QSettings(Q(user.settingsFile()), QSettings::IniFormat).contains(QStringLiteral("Show Adv")));
}

TEST(FeedBanner, ShowAdvOffShowsNothingButKeepsTheLink) {
    FreshUser user;
    StartedApp app;
    app.start();
    app.delegate->defaults().setBool(defaults_keys::kShowAdv, false);
    // A matching copy is in place, so it is the setting that keeps the banner hidden and not the
    // lack of a picture.
    const qint64 size = WriteBanner(BannerCacheFolder() + QStringLiteral("/banner.png"));
    BannerFeed* feed = app.window->bannerFeed();
    feed->getAdvComplete(Feed(QStringLiteral("https://127.0.0.1:1/banner.png"),
                              QStringLiteral("https://example.org/offer"), size));
    Settle();
    EXPECT_FALSE(app.window->tutorialView()->advImageView()->isVisible());
    // The link is handed to the panel even though the picture is not shown.
    EXPECT_EQ(app.window->tutorialView()->advURL(), QStringLiteral("https://example.org/offer"));
    EXPECT_EQ(feed->requestCount(), 0);
}

TEST(FeedBanner, WrongSizeDropsTheCopyAndUnsafeNamesWriteNothing) {
    FreshUser user;
    StartedApp app;
    app.start();
    const QString folder = BannerCacheFolder();
    const qint64 size = WriteBanner(folder + QStringLiteral("/banner.png"));
    BannerFeed* feed = app.window->bannerFeed();
    // A copy of another size is deleted and fetched again (here from a
    // local port nobody listens on, so nothing arrives).
    feed->getAdvComplete(Feed(QStringLiteral("https://127.0.0.1:1/banner.png"),
                              QStringLiteral("https://example.org/"), size + 1));
    Settle();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/banner.png")));
    EXPECT_FALSE(app.window->tutorialView()->advImageView()->isVisible());
    // The single request is the new fetch that follows the deletion.
    EXPECT_EQ(feed->requestCount(), 1);
    const int before = feed->requestCount();
    const fs::path cacheParent = fs::path(folder.toStdString()).parent_path();
    // Lists from the parent of the cache folder downwards, so a name such as ".." that climbs one
    // level would show up as well.
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(cacheParent)) names.push_back(entry.path());
        return names;
    };
    const auto beforeNames = listing();
    // The first three fail on the file name, with %2e%2e being ".." in percent encoding. The last
    // two have a plain name but are not https. No banner.png is left in the cache from the step
    // before, so none of them can fall back on a copy.
    for (const char* picture : {"https://127.0.0.1:1/a/..", "https://127.0.0.1:1/.hidden",
                                "https://127.0.0.1:1/%2e%2e", "http://127.0.0.1:1/banner.png",
                                "file:///tmp/banner.png"}) {
        feed->getAdvComplete(Feed(QString::fromUtf8(picture), QStringLiteral("https://example.org/"), size));
        Settle();
        EXPECT_FALSE(app.window->tutorialView()->advImageView()->isVisible()) << picture;
    }
    // An unchanged count shows that each address was refused before a request was made.
    EXPECT_EQ(feed->requestCount(), before);
    EXPECT_EQ(listing(), beforeNames);
}

TEST(FeedBanner, OnlyWebAddressesAreOpened) {
    FreshUser user;
    RecordingOpener opener;
    TutorialServices services;
    services.opener = &opener;
    TutorialView panel(nullptr, services, QString());
    // A link may be http as well as https, which is wider than the rule for the feed and its
    // picture.
    const std::pair<const char*, bool> links[] = {{"https://example.org/", true}, {"http://example.org/", true},
                                                  {"file:///etc/passwd", false},  {"javascript:alert(1)", false},
                                                  {"", false}};
    for (const auto& [link, opens] : links) {
        const size_t before = opener.opened.size();
        panel.setAdvURL(QString::fromUtf8(link));
        panel.clickedAdv();
        // The recording opener notes each URL it is given, even an empty one, so an unchanged
        // count means that the panel itself held the link back.
        EXPECT_EQ(opener.opened.size(), before + (opens ? 1 : 0)) << link;
    }
}

// ---- the panel's texts --------------------------------------------------------------------------------------------

TEST(WelcomePanel, HelpLineAndProductLine) {
    FreshUser user;
    TutorialView panel(nullptr, {}, QString());
    panel.resize(600, 500);
    panel.show();
    Settle();
    EXPECT_EQ(panel.productName()->text(), QStringLiteral("Quibrix Docuvane OCR"));
    // The "@" divides the line into two labels and is not shown itself.
    panel.setHelpLinkText(QStringLiteral("Read the guide@ in the Help menu"));
    QLabel* left = panel.helpLeft();
    QLabel* right = panel.helpRight();
    EXPECT_EQ(left->text(), QStringLiteral("Read the guide"));
    EXPECT_EQ(right->text(), QStringLiteral(" in the Help menu"));
    EXPECT_FALSE(left->isHidden());
    // The labels touch; the gap the reader sees is the blank that begins the right half.
    EXPECT_EQ(right->x(), left->x() + left->width());
    const int width = panel.helpLine()->width();
    // The two labels are centred as one block, with whole-pixel division.
    EXPECT_EQ(left->x(), (width - left->width() - right->width()) / 2);
    panel.setHelpLinkText(QStringLiteral("No halves here"));
    // Without an "@" the whole text goes to the right label. The left one is hidden and no longer
    // counts in the centring.
    EXPECT_TRUE(left->isHidden());
    EXPECT_EQ(right->text(), QStringLiteral("No halves here"));
    EXPECT_EQ(right->x(), (width - right->width()) / 2);
    // The rule along the left edge.
    const QImage picture = panel.grab().toImage();
    // Column 0, halfway down, falls on the rule. The next pixel, near the top in the middle, must
    // be plain background.
    EXPECT_EQ(QColor(picture.pixel(0, picture.height() / 2)).red(), 197);
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, 2)), QColor(Qt::white));
}

TEST(WelcomePanel, SupportLinksFollowTheLinkSettings) {
    FreshUser user;
    {
        // Written and synced in a scope of its own, so the setting is stored before the
        // application starts and reads it.
        UserDefaults defaults;
        defaults.setString(defaults_keys::kProductURL, QStringLiteral("https://example.org/more"));
        defaults.sync();
    }
    StartedApp app;
    app.start();
    TutorialView* panel = app.window->tutorialView();
    // The two support entries both lead to the local help document; the third one follows the
    // stored product address.
    const std::pair<QWidget*, QUrl> links[] = {
        {panel->supportLink(), QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath())},
        {panel->supportAddress(), QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath())},
        {panel->checkOtherLink(), QUrl(QStringLiteral("https://example.org/more"))},
    };
    for (const auto& [link, address] : links) {
        const size_t before = app.opener.opened.size();
        QTest::mouseClick(link, Qt::LeftButton);
        // Fatal, because the comparison below reads the last entry and would otherwise judge an
        // older one.
        ASSERT_EQ(app.opener.opened.size(), before + 1) << address.toString().toStdString();
        EXPECT_EQ(app.opener.opened.back(), address);
    }
}
