// The About window: its title, product name, icon and the version and
// copyright texts brought up to this release.
#include <QAction>
#include <QLabel>
#include <filesystem>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/AboutWndCtrl.h"
#include "app/cli/CliOptions.h"
#include "app/gui/Localized.h"

using namespace guitest;
namespace fs = std::filesystem;

TEST(About, TextsAreBroughtUpToThisRelease) {
    // The release the window's description was drawn for becomes the program's own.
    const QString v = QString::fromStdString(dvcli::ProductVersion());
    const std::pair<const char*, QString> versions[] = {
        {"Version 1.0", "Version " + v}, {"1.0 (1.0.4)", v + " (" + v + ".4)"}, {"Version 2.3", "Version 2.3"}};
    for (const auto& [described, shown] : versions)
        EXPECT_EQ(AboutVersionText(QString::fromUtf8(described)), shown) << described;
    const std::pair<const char*, const char*> copyrights[] = {
        {"© 2025 Quibrix", "© 2026 Quibrix"}, {"2025–2025", "2026–2026"}, {"© 2024", "© 2024"}};
    for (const auto& [described, shown] : copyrights)
        EXPECT_EQ(AboutCopyrightText(QString::fromUtf8(described)), QString::fromUtf8(shown)) << described;
}

TEST(About, TheMenuItemOpensTheWindow) {
    FreshUser user;
    StartedApp app;
    app.start();
    app.delegate->menuItemAbout()->trigger();
    Settle();
    AboutWndCtrl* about = app.delegate->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    QString title = Localized("AboutProduct");
    EXPECT_EQ(about->windowTitle(), title.replace(QStringLiteral("xxx"), QStringLiteral("Docuvane OCR")));
    EXPECT_EQ(about->productName()->text(), QStringLiteral("Docuvane OCR"));
    EXPECT_FALSE(about->image().isNull());
    // The version `docuvane --version` prints, read from the program itself.
    std::string printed;
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "docuvane";
    ASSERT_EQ(dvtest::RunCommand("'" + program.string() + "' --version", &printed), 0);
    const std::string line = printed.substr(0, printed.find('\n'));
    const std::string version = line.substr(line.rfind(' ') + 1);
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(about->version()->text().toStdString(), "Version " + version);
    EXPECT_TRUE(about->copyright()->text().contains(QStringLiteral("2026")));
    EXPECT_FALSE(about->copyright()->text().contains(QStringLiteral("2025")));
    // A second click shows the same window.
    app.delegate->menuItemAbout()->trigger();
    EXPECT_EQ(app.delegate->aboutWindow(), about);
}
