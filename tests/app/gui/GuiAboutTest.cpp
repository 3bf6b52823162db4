// The About window: its title, product name, icon and the version and
// copyright texts brought up to this release.
#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/AboutWndCtrl.h"
#include "app/gui/Localized.h"

using namespace guitest;

TEST(About, TextsAreBroughtUpToThisRelease) {
    const std::pair<const char*, const char*> versions[] = {
        {"Version 1.0", "Version 1.1"}, {"1.0 (1.0.4)", "1.1 (1.1.4)"}, {"Version 2.3", "Version 2.3"}};
    for (const auto& [described, shown] : versions)
        EXPECT_EQ(AboutVersionText(QString::fromUtf8(described)), QString::fromUtf8(shown)) << described;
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
    EXPECT_TRUE(about->version()->text().contains(QStringLiteral("1.1")));
    EXPECT_FALSE(about->version()->text().contains(QStringLiteral("1.0")));
    EXPECT_TRUE(about->copyright()->text().contains(QStringLiteral("2026")));
    EXPECT_FALSE(about->copyright()->text().contains(QStringLiteral("2025")));
    // A second click shows the same window.
    app.delegate->menuItemAbout()->trigger();
    EXPECT_EQ(app.delegate->aboutWindow(), about);
}
