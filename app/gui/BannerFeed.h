#pragma once
// The promotional feed: fetched once per start when the "Feed URL" setting
// names an https address, read safely, and turned into a banner picture kept
// in the per-user cache folder. Errors go to standard error, never to the user.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

class QNetworkReply;
class TutorialView;
class UserDefaults;

// Caps on what the feed may make us download.
inline constexpr qint64 kBannerPictureLimit = 4 * 1024 * 1024;

// True for a name that may be used as a file in the cache folder: not empty,
// not "." or "..", no "/" or "\", no leading ".".
bool IsPlainFileName(const QString& name);

// $XDG_CACHE_HOME/docuvane (else ~/.cache/docuvane), made with mode 0700;
// empty when it cannot be made.
QString BannerCacheFolder();

class BannerFeed : public QObject {
    Q_OBJECT
public:
    BannerFeed(TutorialView* panel, UserDefaults* defaults);

    // Fetches the feed named by the "Feed URL" setting; any address that is
    // not https fetches nothing.
    void start();
    // Applies a read feed (the step after the parse).
    void getAdvComplete(const std::map<std::string, QString>& info);
    int requestCount() const { return m_requests; }

signals:
    // The feed or the picture has been handled (shown, refused or failed).
    void finished();

private:
    // Downloads an https address up to `limit` bytes, then calls `done`.
    void fetch(const QUrl& url, qint64 limit, void (BannerFeed::*done)(const QByteArray&));
    void connectionDidFinished(const QByteArray& data);
    void pictureDidFinish(const QByteArray& data);

    QPointer<TutorialView> m_panel;
    UserDefaults* m_defaults = nullptr;
    QNetworkAccessManager m_network;
    QString m_imageName;
    qint64 m_imageSize = 0;
    int m_requests = 0;
};
