// The window's pictures and help document, as tools/gen/make_gui_resources.py
// draws and writes them.
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/ScrivletAppDelegate.h"
#include "app/gui/SkinnedControls.h"

using namespace guitest;

TEST(Resources, EverySkinHasItsThreePicturesOfOneSize) {
    const QString folder = QString::fromUtf8(std::getenv("DOCUVANE_RESOURCES"));
    for (const char* name : {"Add", "Remove", "open", "browse", "Convert", "Cancel", "output-option", "prev", "next",
                             "zoom-in", "zoom-out", "ocr",
                             // the preview's tools
                             "draw-table", "draw-image", "add-horiline", "add-vertline", "delete-line", "remove-frame",
                             "show-table", "merge-cells", "split-cells", "rotate-left", "rotate-right", "help"}) {
        const QImage normal = BundleImage(folder, QString::fromUtf8(name) + QStringLiteral("-normal"));
        const QImage down = BundleImage(folder, QString::fromUtf8(name) + QStringLiteral("-down"));
        const QImage disable = BundleImage(folder, QString::fromUtf8(name) + QStringLiteral("-disable"));
        ASSERT_FALSE(normal.isNull()) << name;
        EXPECT_EQ(down.size(), normal.size()) << name;
        EXPECT_EQ(disable.size(), normal.size()) << name;
        CycleButton button;
        skinButton(folder, QString::fromUtf8(name), &button);
        EXPECT_EQ(button.size(), normal.size()) << name;
    }
    for (const char* name : {"back-left", "lock", "docuvane", "cursor-disappearing", "tips-image-areas",
                             "tips-table-areas"})
        EXPECT_FALSE(BundleImage(folder, QString::fromUtf8(name)).isNull()) << name;
    CycleButton missing;
    skinButton(folder, QStringLiteral("no-such-skin"), &missing);
    EXPECT_EQ(missing.size(), QSize(0, 0));
}

TEST(Resources, HelpDocumentOpensWithItsHeadings) {
    const std::string path = ScrivletAppDelegate::HelpDocumentPath().toStdString();
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(dvtest::Installed("pdftotext"));
    std::string text;
    ASSERT_EQ(dvtest::RunCommand("pdftotext '" + path + "' -", &text), 0);
    for (const char* heading : {"Docuvane OCR Help", "Adding files", "Protected files", "Pages, output type and folder"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
}
