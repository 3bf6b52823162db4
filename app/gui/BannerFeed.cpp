/*
 * Fetches a promotional feed over https, then the picture it names, and hands the link and the
 * picture to the panel. Control runs start(), fetch(), connectionDidFinished(), getAdvComplete()
 * and, unless a kept copy of the announced size exists, fetch() again with pictureDidFinish(). A
 * path that stops early, for a refusal or an error, still emits finished(). The picture's name and
 * size wait in m_imageName and m_imageSize while it downloads, so one feed must be done before the
 * next is started.
 */
#include "app/gui/BannerFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "app/gui/FeedParser.h"
#include "app/gui/TutorialView.h"
#include "app/gui/UserDefaults.h"

namespace {

// Only the cache folder's owner may read the pictures kept there.
constexpr mode_t kCacheFolderMode = 0700;

void LogError(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

bool IsHttps(const QUrl& url) { return url.isValid() && url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty(); }

}  // namespace

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    return !name.startsWith(QLatin1Char('.'));
}

QString BannerCacheFolder() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored as if it were unset.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
    const QString folder = base + QStringLiteral("/docuvane");
    // mkdir() below makes a single level, so the parents have to exist first.
    QDir().mkpath(base);
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), kCacheFolderMode) != 0 && errno != EEXIST) return {};
    struct stat st {};
    // lstat() does not follow links, so a symbolic link standing at this path is refused even when
    // it leads to a folder.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return folder;
}

BannerFeed::BannerFeed(TutorialView* panel, UserDefaults* defaults) : m_panel(panel), m_defaults(defaults) {}

void BannerFeed::start() {
    // Without defaults the address is empty and fails the https check. finished() is then emitted
    // before start() returns, so connect to it first.
    const QUrl url(m_defaults ? m_defaults->stringForKey(defaults_keys::kFeedURL) : QString(), QUrl::StrictMode);
    if (!IsHttps(url)) {
        emit finished();
        return;
    }
    fetch(url, kFeedSizeLimit, &BannerFeed::connectionDidFinished);
}

void BannerFeed::fetch(const QUrl& url, qint64 limit, void (BannerFeed::*done)(const QByteArray&)) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect may not leave https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    ++m_requests;
    QNetworkReply* reply = m_network.get(request);
    // Both handlers outlive this call and work on the same bytes and flag, hence the shared
    // pointers.
    auto buffer = std::make_shared<QByteArray>();
    auto over = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, this, [reply, buffer, over, limit] {
        buffer->append(reply->readAll());
        if (buffer->size() > limit) {
            *over = true;
            // abort() makes the reply emit finished(), so the flag has to be set before it for the
            // handler below to see it.
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, buffer, over, limit, done] {
        // The reply is the sender of the running signal, so it is deleted later, from the event
        // loop.
        reply->deleteLater();
        if (*over) {
            LogError(QStringLiteral("feed: %1 is larger than %2 bytes").arg(reply->url().toString()).arg(limit));
            emit finished();
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            LogError(reply->errorString());
            emit finished();
            return;
        }
        // Bytes may have arrived since the last readyRead, so the limit is checked once more after
        // them.
        buffer->append(reply->readAll());
        if (buffer->size() > limit) {
            emit finished();
            return;
        }
        (this->*done)(*buffer);
    });
}

void BannerFeed::connectionDidFinished(const QByteArray& data) {
    const auto info = ParseFeed(data);
    if (!info) {
        emit finished();
        return;
    }
    getAdvComplete(*info);
}

void BannerFeed::getAdvComplete(const std::map<std::string, QString>& info) {
    auto text = [&info](const char* key) {
        const auto found = info.find(key);
        return found == info.end() ? QString() : found->second;
    };
    const QString picture = text("PictureR");
    const QString link = text("WebURLR");
    // Text that is not a number becomes 0, which the size check below refuses.
    const qint64 size = text("imagesizeR").toLongLong();
    if (picture.isEmpty() || link.isEmpty() || !m_panel) {
        emit finished();
        return;
    }
    // The link is set before the picture is checked, so it stays when the picture is refused.
    m_panel->setAdvURL(link);
    const QUrl pictureUrl(picture, QUrl::StrictMode);
    const QString name = pictureUrl.fileName(QUrl::FullyDecoded);
    const QString folder = BannerCacheFolder();
    if (!IsHttps(pictureUrl) || !IsPlainFileName(name) || folder.isEmpty() || size <= 0 ||
        size > kBannerPictureLimit) {
        emit finished();
        return;
    }
    const QString copy = folder + QLatin1Char('/') + name;
    const QFileInfo existing(copy);
    if (existing.exists() && existing.isFile() && !existing.isSymLink() && existing.size() == size) {
        // An invalid value, as when there are no defaults, counts as yes.
        const QVariant shown = m_defaults ? m_defaults->objectForKey(defaults_keys::kShowAdv) : QVariant();
        if (!shown.isValid() || shown.toBool()) m_panel->setAdvImage(QImage(copy));
        emit finished();
        return;
    }
    // exists() is false for a link whose target is gone, so links are asked about separately.
    if (existing.exists() || existing.isSymLink()) QFile::remove(copy);
    m_imageName = name;
    m_imageSize = size;
    // The announced size is the limit: a longer reply is cut off in fetch(), a shorter one is
    // refused in pictureDidFinish().
    fetch(pictureUrl, size, &BannerFeed::pictureDidFinish);
}

void BannerFeed::pictureDidFinish(const QByteArray& data) {
    const QString folder = BannerCacheFolder();
    if (data.size() != m_imageSize || folder.isEmpty() || !m_panel) {
        emit finished();
        return;
    }
    // QSaveFile writes to a temporary file and renames it on commit(), so a half-written picture
    // never takes the final name.
    QSaveFile file(folder + QLatin1Char('/') + m_imageName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        LogError(QStringLiteral("feed: cannot keep %1").arg(m_imageName));
        emit finished();
        return;
    }
    const QImage image = QImage::fromData(data);
    if (!image.isNull()) m_panel->setAdvImage(image);
    emit finished();
}
