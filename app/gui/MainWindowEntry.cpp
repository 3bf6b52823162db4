/*
 * Checks the environment for a display, then builds the Qt application and the app delegate and
 * runs the event loop until the application quits.
 */
#include "app/gui/MainWindowEntry.h"

#include <QApplication>
#include <QIcon>
#include <cstdlib>
#include <iostream>

#include "app/gui/ScrivletAppDelegate.h"
#include "app/gui/StringBridge.h"
#include "platform/Resources.h"

namespace {

// A variable set to an empty string counts as unset, so "DISPLAY=" alone does not pass for a
// display.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool HaveDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

int RunMainWindow(int argc, char** argv) {
    // Qt aborts (and dumps core) without a display; say what to do instead.
    if (!HaveDisplay()) {
        std::cerr << "docuvane: no display for the main window (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM "
                     "are unset); use 'docuvane convert FILE...' to convert without it\n";
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(getProductName());
    QApplication::setWindowIcon(QIcon(QString::fromStdString(dv::ResourcePath("images/docuvane.png"))));
    // Declared after app, so it is destroyed before it, while Qt is still up.
    ScrivletAppDelegate delegate;
    delegate.awakeFromNib();
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
