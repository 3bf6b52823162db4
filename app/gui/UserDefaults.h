#pragma once
// The user's settings: an INI file under $XDG_CONFIG_HOME (else ~/.config),
// read and written through QSettings with the window's key names.
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class UserDefaults {
public:
    // The settings file of the current user; the folder is read from the
    // environment now, so a test that points it elsewhere gets a fresh file.
    UserDefaults();
    // The file is read and written only when its name holds a regular file
    // (through links, as people keep settings in a linked folder) that
    // QSettings can read, or nothing yet. Anything else (a device, a FIFO, a
    // folder, a link to nothing, a file QSettings cannot open or parse) is
    // left alone with one warning on standard error, and the settings live
    // in memory for the session.
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const { return m_filePath; }
    // True when the file's name held something that is not left to us.
    bool inMemoryOnly() const { return !m_settings; }

    // The stored value; an invalid variant when the key is missing.
    QVariant objectForKey(const QString& key) const;
    bool hasStringForKey(const QString& key) const;
    QString stringForKey(const QString& key) const { return objectForKey(key).toString(); }
    bool boolForKey(const QString& key) const { return objectForKey(key).toBool(); }
    int integerForKey(const QString& key) const { return objectForKey(key).toInt(); }

    void setString(const QString& key, const QString& value) { setValue(key, value); }
    void setBool(const QString& key, bool value) { setValue(key, value); }
    void setInteger(const QString& key, int value) { setValue(key, value); }

    // Writes to disk; false when the file could not be written. Settings
    // kept in memory only are not written, and that is no failure: it was
    // said once already.
    bool sync();

    static QString DefaultFilePath();

private:
    void setValue(const QString& key, const QVariant& value);

    QString m_filePath;
    // Null while the settings live in memory only.
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_memory;
};

// Key names shared by the window, its first run and its checks.
namespace defaults_keys {
inline const QString kCustomizeOutputDir = QStringLiteral("CustomizeOutputDir");
inline const QString kIsCustomizeOutputDir = QStringLiteral("IsCustomizeOutputDir");
inline const QString kShowAdv = QStringLiteral("Show Adv");
// The promotional feed's address; empty (no feed) unless the user sets one.
inline const QString kFeedURL = QStringLiteral("Feed URL");
inline const QString kOpenDirectory = QStringLiteral("Open Directory");
inline const QString kDetectMethod = QStringLiteral("Detect Method");
// The outside addresses of the Help menu; the product has no web site of
// its own here, so the pages default to the bundled help document.
inline const QString kTutorialURL = QStringLiteral("TutorialURL");
inline const QString kSupportURL = QStringLiteral("SupportURL");
inline const QString kProductURL = QStringLiteral("ProductURL");
inline const QString kVideoChannelURL = QStringLiteral("VideoChannelURL");
inline const QString kStoreReviewURL = QStringLiteral("StoreReviewURL");
// The help pages that "Learn More" opens: converting scanned PDFs, and OCR
// accuracy. Both default to the bundled help document.
inline const QString kScannedPdfHelpURL = QStringLiteral("ScannedPDFHelpURL");
inline const QString kOcrAccuracyHelpURL = QStringLiteral("OCRAccuracyHelpURL");
// The area-drawing tips: marking image areas, converting tables and the
// tutorial video; they default to the bundled help document too.
inline const QString kImageAreaHelpURL = QStringLiteral("ImageAreaHelpURL");
inline const QString kTableAreaHelpURL = QStringLiteral("TableAreaHelpURL");
inline const QString kAreaVideoURL = QStringLiteral("AreaVideoURL");
}  // namespace defaults_keys
