#pragma once
// The outside services the window reaches through small seams, so that the
// checks can replace the browser, the font measurer and the PDF engine.
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>

#include "extraction/MuInterface/MuInterface.h"

class IConvertRunner;
class UserDefaults;

// Opens addresses and files with the desktop's default application.
class IWorkspaceOpener {
public:
    virtual ~IWorkspaceOpener() = default;
    // An empty address opens nothing and answers false.
    virtual bool openURL(const QUrl& url) = 0;
};

// The desktop's own opener.
class DesktopOpener : public IWorkspaceOpener {
public:
    bool openURL(const QUrl& url) override;
};

// Measures user-interface texts, in points.
class IUiTextMeasurer {
public:
    virtual ~IUiTextMeasurer() = default;
    // (0, 0) when the font or the asked face cannot be made.
    virtual QSizeF getTextSize(const QString& fontName, float size, bool bold, bool italic,
                               const QString& text) = 0;
};

// The core's measurer (PDFCreator over fontconfig and the alias table).
class CoreTextMeasurer : public IUiTextMeasurer {
public:
    QSizeF getTextSize(const QString& fontName, float size, bool bold, bool italic,
                       const QString& text) override;
};

// Tests whether a file opens and with which password.
class IPasswordProbe {
public:
    virtual ~IPasswordProbe() = default;
    // The engine's answer: the page count, or -4 (password needed or
    // refused), -5 (not a PDF), -1 (no engine).
    virtual int TryPassword(const std::wstring& path, const std::string& password1,
                            const std::string& password2) = 0;
};

// The window's own engine instance, kept for the whole run.
class EngineProbe : public IPasswordProbe {
public:
    int TryPassword(const std::wstring& path, const std::string& password1,
                    const std::string& password2) override {
        return m_muInterface.TryPassword(path, password1, password2);
    }

private:
    CMuInterface m_muInterface;
};

// Updates come from the package manager, so the checks do nothing; the
// switch is kept so the first-run step can be observed.
class UpdateChecker {
public:
    void checkForUpdatesInBackground() {}
    void setAutomaticallyChecksForUpdates(bool on) { m_automaticChecks = on; }
    bool automaticallyChecksForUpdates() const { return m_automaticChecks; }

private:
    bool m_automaticChecks = false;
};

// Everything the shell borrows; owned by whoever starts the window.
struct ShellServices {
    UserDefaults* defaults = nullptr;
    IWorkspaceOpener* opener = nullptr;
    IUiTextMeasurer* measurer = nullptr;
    IPasswordProbe* probe = nullptr;
    // Whether a chosen output folder takes new files; empty: IsWritableFolder.
    std::function<bool(const QString& folder)> isWritableFolder;
    // The job runner; null: the window's own real one.
    IConvertRunner* runner = nullptr;
};

// True when the current user may create files in the folder.
bool IsWritableFolder(const QString& folder);
