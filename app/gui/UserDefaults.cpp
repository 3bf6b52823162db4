#include "app/gui/UserDefaults.h"

#include <QDir>

UserDefaults::UserDefaults() : UserDefaults(DefaultFilePath()) {}

UserDefaults::UserDefaults(const QString& filePath) : m_settings(filePath, QSettings::IniFormat) {}

QString UserDefaults::DefaultFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/docuvane/Docuvane OCR.conf");
}

bool UserDefaults::hasStringForKey(const QString& key) const {
    const QVariant value = m_settings.value(key);
    // INI files keep no types: every stored scalar reads back as text, and a
    // boolean stored by us reads back as "true"/"false".
    return value.isValid() && value.canConvert<QString>();
}

bool UserDefaults::sync() {
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
