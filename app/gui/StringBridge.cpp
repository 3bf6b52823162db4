#include "app/gui/StringBridge.h"

#include <vector>

#include "Common/StringHelper.h"
#include "platform/Utf8.h"

namespace {

bool AllScalarValues(const std::wstring& text) {
    for (wchar_t c : text)
        if (!dv::IsScalarValue(static_cast<unsigned long>(c))) return false;
    return true;
}

// Qt's own UTF-8 form, cut at the first NUL as a C string would be.
std::string Utf8UpToNul(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData());
}

}  // namespace

QString wstring_to_nsstring(const std::wstring& text) {
    // The core's codec replaces what it cannot encode; the window shows
    // nothing rather than a text with replacement marks in a path.
    if (!AllScalarValues(text)) return QString();
    std::string utf8;
    if (!wstring_to_utf8string(text, utf8)) return QString();
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString wstring_to_string_to_nsstring(const std::wstring& text) {
    const std::wstring upToNul(text.c_str());
    if (!AllScalarValues(upToNul)) return QString();
    const int needed = WideCharToMultiBytes(upToNul.c_str(), nullptr, 0);
    if (needed <= 1) return QString();
    std::vector<char> buffer(static_cast<size_t>(needed), '\0');
    if (WideCharToMultiBytes(upToNul.c_str(), buffer.data(), needed) != 0) return QString();
    return QString::fromUtf8(buffer.data(), needed - 1);
}

void NSStringToSTLString(const QString& text, std::string& out) { out = Utf8UpToNul(text); }

void NSStringToSTLString(const QString& text, std::wstring& out) {
    const std::string utf8 = Utf8UpToNul(text);
    MultiBytesToWideChar(utf8.c_str(), out, static_cast<int>(text.size()));
}

QString getProductName() { return QStringLiteral("Docuvane OCR"); }
