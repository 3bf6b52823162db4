#pragma once
// Shared helpers of the window checks: a fresh user per check, replaceable
// services that count what the window asks of them, and a started window.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/MainWndCtrl.h"
#include "app/gui/ScrivletAppDelegate.h"
#include "app/gui/ShellServices.h"
#include "support/TestSupport.h"

namespace guitest {

// HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME in fresh folders for one check.
class FreshUser {
public:
    FreshUser();
    std::filesystem::path home() const { return m_dir.path() / "home"; }
    std::filesystem::path config() const { return m_dir.path() / "config"; }
    std::filesystem::path scratch() const { return m_dir.path() / "scratch"; }
    std::filesystem::path outputFolder() const { return home() / "Documents" / "Docuvane OCR"; }
    std::filesystem::path settingsFile() const { return config() / "docuvane" / "Docuvane OCR.conf"; }

private:
    dvtest::ScratchDir m_dir;
};

class RecordingOpener : public IWorkspaceOpener {
public:
    bool openURL(const QUrl& url) override {
        opened.push_back(url);
        return !url.isEmpty();
    }
    std::vector<QUrl> opened;
};

// The real engine, with its calls counted.
class CountingProbe : public IPasswordProbe {
public:
    int TryPassword(const std::wstring& path, const std::string& p1, const std::string& p2) override {
        ++calls;
        return m_engine.TryPassword(path, p1, p2);
    }
    int calls = 0;

private:
    EngineProbe m_engine;
};

// Every character is 6 pt wide and 13 pt high, in every font.
class FixedMeasurer : public IUiTextMeasurer {
public:
    static constexpr double kCharWidth = 6.0;
    QSizeF getTextSize(const QString&, float, bool, bool, const QString& text) override {
        return QSizeF(kCharWidth * static_cast<double>(text.size()), 13.0);
    }
};

// A started application with the replaced services.
struct StartedApp {
    RecordingOpener opener;
    CountingProbe probe;
    FixedMeasurer measurer;
    // The job runner; null: the window's own real one.
    IConvertRunner* runner = nullptr;
    std::unique_ptr<ScrivletAppDelegate> delegate;
    MainWndCtrl* window = nullptr;

    // With `writable` empty the real writability test applies.
    void start(std::function<bool(const QString&)> writable = {});
    ~StartedApp();
};

// Lets queued follow-ups run.
void Settle();
// The sheet the window shows now, after letting queued work run; null when none.
QDialog* OpenSheet(MainWndCtrl* window);
QMessageBox* OpenAlert(MainWndCtrl* window);
// Presses the alert's button with that text and lets the follow-ups run.
void PressAlertButton(QMessageBox* alert, const QString& text);

std::filesystem::path GuiFixture(const std::string& name);
QString Q(const std::filesystem::path& path);

}  // namespace guitest
