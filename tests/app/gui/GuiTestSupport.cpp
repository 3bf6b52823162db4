/*
 * Gives the window checks a private environment, a running application and small helpers to drive
 * its sheets. FreshUser has to exist before StartedApp::start, so that the application finds the
 * redirected home and config folders. The helpers run the event loop through Settle before they
 * look at or leave a sheet, so work queued by a click is done when a check reads the result.
 */
#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <cstdlib>
#include <gtest/gtest.h>

namespace guitest {

FreshUser::FreshUser() {
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(config());
    std::filesystem::create_directories(scratch());
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_dir.path() / "cache").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
}

// The options point at this object's own opener, probe and measurer. They are declared before the
// delegate and so are destroyed after it.
void StartedApp::start(std::function<bool(const QString&)> writable) {
    AppStartOptions options;
    options.opener = &opener;
    options.probe = &probe;
    options.measurer = &measurer;
    options.isWritableFolder = std::move(writable);
    options.runner = runner;
    delegate = std::make_unique<ScrivletAppDelegate>(options);
    delegate->awakeFromNib();
    delegate->applicationDidFinishLaunching();
    window = delegate->mainWindow();
    Settle();
}

StartedApp::~StartedApp() {
    // Close whatever sheet is still open before the window goes.
    for (int i = 0; i < 4; ++i) {
        QDialog* sheet = window ? window->currentSheet() : nullptr;
        if (!sheet) break;
        sheet->reject();
        Settle();
    }
}

void Settle() {
    // Several rounds, because handling one event may post another. Work that needs longer than
    // five rounds is not waited for.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QDialog* OpenSheet(MainWndCtrl* window) {
    Settle();
    QDialog* sheet = window->currentSheet();
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

QMessageBox* OpenAlert(MainWndCtrl* window) { return qobject_cast<QMessageBox*>(OpenSheet(window)); }

void PressAlertButton(QMessageBox* alert, const QString& text) {
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == text) {
            button->click();
            Settle();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

std::filesystem::path GuiFixture(const std::string& name) { return dvtest::Fixture("gui/" + name); }

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace guitest
