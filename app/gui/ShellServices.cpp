/*
 * Passes the shell's requests to the desktop's URL opener, the PDF core's text measurer and the
 * file system's permission check, converting Qt strings first.
 */
#include "app/gui/ShellServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <unistd.h>

#include "app/gui/StringBridge.h"
#include "platform/TextMetrics.h"

bool DesktopOpener::openURL(const QUrl& url) {
    if (url.isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

QSizeF CoreTextMeasurer::getTextSize(const QString& fontName, float size, bool bold, bool italic,
                                     const QString& text) {
    std::string font, utf8;
    NSStringToSTLString(fontName, font);
    NSStringToSTLString(text, utf8);
    const PDFCreator::CTextSize measured =
        PDFCreator::getInstance()->getTextSize(font, size, bold, italic, utf8);
    return QSizeF(measured.width, measured.height);
}

bool IsWritableFolder(const QString& folder) {
    const QByteArray path = folder.toUtf8();
    // Creating an entry in a directory needs search as well as write permission, so both are asked
    // for.
    return QFileInfo(folder).isDir() && ::access(path.constData(), W_OK | X_OK) == 0;
}
