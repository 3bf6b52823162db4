/*
 * Looks display texts up by key and swaps a placeholder for the product name; lookup comes first,
 * so placeholders inside table texts are filled too.
 */
#include "app/gui/Localized.h"

#include <string>

#include "app/gui/StringBridge.h"
#include "platform/Localization.h"

QString Localized(const char* key) {
    static const std::string kEmpty;
    return QString::fromStdString(dv::EnglishTable().lookup(key, kEmpty));
}

QString WithProductName(QString text) {
    text.replace(QStringLiteral("xxx"), getProductName());
    return text;
}

QString LocalizedWithProduct(const char* key) { return WithProductName(Localized(key)); }
