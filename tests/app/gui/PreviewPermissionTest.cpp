// The preview's edit permission: which edits bring up the notice that table
// areas do not steer a spreadsheet made from text, and what its buttons do to
// the file, the settings and files added later.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <filesystem>

#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/Localized.h"
#include "app/gui/PDFFileInfo.h"
#include "app/gui/UserDefaults.h"
#include "jobs/OutputNaming.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// Cells from borders (table areas count) and from text (they do not).
constexpr int kFromBorders = 1;
constexpr int kFromText = 2;

// Each call opens the user's settings file anew. QSettings cannot be copied, so the object has to
// be constructed directly in the return statement.
QSettings SettingsOf(const FreshUser& user) { return QSettings(Q(user.settingsFile()), QSettings::IniFormat); }

// One spreadsheet file made from text, selected in a started window.
PDFFileInfo* AddSpreadsheetFromText(const FreshUser& user, MainWndCtrl* window) {
    const fs::path folder = user.scratch() / "in";
    fs::create_directories(folder);
    // Works on a scratch copy, so the shared fixture stays untouched, and overwriting lets the
    // helper run again in the same folder.
    fs::copy_file(GuiFixture("one_page.pdf"), folder / "sheet.pdf", fs::copy_options::overwrite_existing);
    QList<QUrl> urls{QUrl::fromLocalFile(Q(folder / "sheet.pdf"))};
    QMimeData data;
    data.setUrls(urls);
    // The file enters through the list's drop handling, as a dragged file would. A refused drop
    // yields null, which callers must check before using the result.
    if (!window->filesArray()->dropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex())) return nullptr;
    Settle();
    window->selectRow(0);
    Settle();
    PDFFileInfo* file = window->selectedFileInfo();
    if (!file) return nullptr;
    file->setDestType(dvjobs::kTypeXlsx);
    // The window is told about the new type explicitly, after it has been set on the file.
    window->setEnableBtnOption(file->destType());
    return file;
}

TEST(PreviewPermission, EditsAreAllowedAfterSetUp) {
    // Declared before the application, so it is destroyed after it. The other tests rely on the
    // same order.
    FreshUser user;
    StartedApp app;
    app.start();
    EXPECT_TRUE(app.window->pdfView()->canModifyTableGrid());
    EXPECT_TRUE(app.window->pdfView()->showModifyTipsEnabled());
}

TEST(PreviewPermission, OkSwitchesTheFileToBordersAndRemembersIt) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    PDFFileInfo* file = AddSpreadsheetFromText(user, w);
    ASSERT_NE(file, nullptr);
    // The helper sets only the output type, so this also pins detection from text as the starting
    // value for a fresh user.
    ASSERT_EQ(file->excelOption().m_detectMethod, kFromText);
    EXPECT_FALSE(w->pdfView()->canModifyTableGrid());
    // Attached after the set-up, so that only signals caused by the button are counted.
    QSignalSpy sheetReload(w, &MainWndCtrl::excelOptionChanged);

    // The call returns with the notice still open, which is why the alert can be looked up and
    // answered afterwards.
    w->pdfView()->directTest();
    QMessageBox* alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), Localized("csNotice"));
    EXPECT_EQ(alert->informativeText(), Localized("csCannotModifyTableGrid"));
    EXPECT_EQ(alert->buttons().size(), 2);
    PressAlertButton(alert, Localized("OK"));

    EXPECT_EQ(file->excelOption().m_detectMethod, kFromBorders);
    // An assertion that stops the test, because the next line reads the first recorded signal and
    // needs one to exist.
    ASSERT_EQ(sheetReload.count(), 1);
    EXPECT_EQ(sheetReload.front().front().value<nsPDFData::ExcelConvertOption>().m_detectMethod, kFromBorders);
    EXPECT_TRUE(w->pdfView()->canModifyTableGrid());
    EXPECT_EQ(SettingsOf(user).value(defaults_keys::kDetectMethod).toInt(), kFromBorders);
    // A separate defaults object reads the same settings file, and a file entry built on it must
    // start with borders. This shows that the choice reaches files added later, not just the
    // selected one.
    const UserDefaults reread(Q(user.settingsFile()));
    const PDFFileInfo later(&reread, nullptr);
    EXPECT_EQ(later.excelOption().m_detectMethod, kFromBorders);
}

TEST(PreviewPermission, CancelChangesNothing) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    PDFFileInfo* file = AddSpreadsheetFromText(user, w);
    ASSERT_NE(file, nullptr);
    w->pdfView()->directTest();
    QMessageBox* alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    PressAlertButton(alert, Localized("Cancel"));
    EXPECT_EQ(file->excelOption().m_detectMethod, kFromText);
    EXPECT_FALSE(w->pdfView()->canModifyTableGrid());
    // Checks that the key is absent rather than its value, so even writing back the unchanged
    // method would fail.
    EXPECT_FALSE(SettingsOf(user).contains(defaults_keys::kDetectMethod));
}

TEST(PreviewPermission, ModifyCheckAlertsOnlyWithTheTipsSwitchOff) {
    struct TipsCase {
        const char* name;
        // When false, nothing is written and switchValue is ignored.
        bool storeSwitch;
        bool switchValue;
        bool alertShown;
    };
    // A missing switch must act like one that is on: modifyCheck stays silent unless false was
    // stored.
    const TipsCase cases[] = {
        {"switch never stored", false, false, false},
        {"switch on", true, true, false},
        {"switch off", true, false, true},
    };
    for (const TipsCase& item : cases) {
        SCOPED_TRACE(item.name);
        FreshUser user;
        if (item.storeSwitch) {
            QSettings settings = SettingsOf(user);
            settings.setValue(QString::fromLatin1(dvpreview::kShowModifyTipsKey), item.switchValue);
            // Written out before the application starts, so the stored switch is in the file at
            // start-up.
            settings.sync();
        }
        StartedApp app;
        app.start();
        MainWndCtrl* w = app.window;
        ASSERT_NE(AddSpreadsheetFromText(user, w), nullptr);
        w->pdfView()->modifyCheck();
        QMessageBox* alert = OpenAlert(w);
        EXPECT_EQ(alert != nullptr, item.alertShown);
        // Cancel closes the notice and leaves the file on text detection, so the direct test below
        // still meets a forbidden edit and cannot pick up this alert by mistake.
        if (alert) PressAlertButton(alert, Localized("Cancel"));
        // The direct test alerts whatever the switch says.
        w->pdfView()->directTest();
        alert = OpenAlert(w);
        EXPECT_NE(alert, nullptr);
        if (alert) PressAlertButton(alert, Localized("Cancel"));
    }
}

}  // namespace
