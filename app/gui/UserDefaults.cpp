#include "app/gui/UserDefaults.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What is at the settings file's name that we may not read and write, or
// empty when it holds a regular file (through links) or nothing yet. A FIFO
// would block the read and the write would put a new file in place of a
// device, so neither is touched.
std::string UnusableSettingsFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat own {};
    if (lstat(name.constData(), &own) != 0)
        return errno == ENOENT ? std::string() : "cannot be looked at: " + std::string(std::strerror(errno));
    struct stat target {};
    if (stat(name.constData(), &target) != 0) return "is a link to nothing";
    if (S_ISREG(target.st_mode)) return {};
    if (S_ISFIFO(target.st_mode)) return "is a FIFO";
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) return "is a device";
    if (S_ISSOCK(target.st_mode)) return "is a socket";
    if (S_ISDIR(target.st_mode)) return "is a folder";
    return "is not a regular file";
}

// Why the regular file QSettings just read cannot be ours, or empty when it
// can. QSettings would write the first change over a file it could not
// parse, and its bytes would be gone; its parse of the sections is lazy, so
// every key is asked for before its status is believed.
std::string UnreadableSettings(QSettings& settings) {
    if (settings.status() == QSettings::NoError) settings.allKeys();
    if (settings.status() == QSettings::NoError) return {};
    if (settings.status() == QSettings::AccessError) return "cannot be opened for reading";
    return "cannot be read as settings";
}

}  // namespace

UserDefaults::UserDefaults() : UserDefaults(DefaultFilePath()) {}

UserDefaults::UserDefaults(const QString& filePath) : m_filePath(filePath) {
    std::string unusable = UnusableSettingsFile(filePath);
    if (unusable.empty()) {
        // Through a link, the file it names now: a link put in its place
        // later is not followed.
        const QFileInfo info(filePath);
        const QString bound = info.isSymLink() ? info.canonicalFilePath() : filePath;
        m_settings = std::make_unique<QSettings>(bound, QSettings::IniFormat);
        unusable = UnreadableSettings(*m_settings);
        if (unusable.empty()) return;
        // Nothing was set yet, so dropping it writes nothing.
        m_settings.reset();
    }
    std::fprintf(stderr, "docuvane: the settings file %s %s: left alone, settings are kept for this session only\n",
                 QFile::encodeName(filePath).constData(), unusable.c_str());
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::DefaultFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/docuvane/Docuvane OCR.conf");
}

QVariant UserDefaults::objectForKey(const QString& key) const {
    return m_settings ? m_settings->value(key) : m_memory.value(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    if (m_settings)
        m_settings->setValue(key, value);
    else
        m_memory.insert(key, value);
}

bool UserDefaults::hasStringForKey(const QString& key) const {
    const QVariant value = objectForKey(key);
    // INI files keep no types: every stored scalar reads back as text, and a
    // boolean stored by us reads back as "true"/"false".
    return value.isValid() && value.canConvert<QString>();
}

bool UserDefaults::sync() {
    if (!m_settings) return true;
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
