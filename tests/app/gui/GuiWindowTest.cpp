// The main window as a user meets it: first and second start, adding,
// unlocking, drops, the page range, removing, the output folder, the menus
// and the navigation bar.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"
#include "app/gui/SkinnedControls.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// The mask strips the file type and keeps the permission bits. The struct starts zeroed, so a path
// that cannot be examined reads as mode 0, which no check expects.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// QSettings cannot be copied, so this has to return a freshly built object directly, which C++17
// constructs in the caller's variable.
QSettings SettingsOf(const FreshUser& user) { return QSettings(Q(user.settingsFile()), QSettings::IniFormat); }

// Copies fixtures into one folder (the panel shows one folder at a time).
fs::path Stage(const FreshUser& user, const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path folder = user.scratch() / "in";
    fs::create_directories(folder);
    for (const auto& [fixture, name] : files) {
        // An empty fixture name asks for a text file under the given name. Called "bad.pdf" it
        // plays a damaged PDF, called "notes.txt" a file of the wrong kind.
        if (fixture.empty()) {
            dvtest::WriteFile(folder / name, "this is not a PDF file\n");
        } else {
            fs::copy_file(GuiFixture(fixture), folder / name, fs::copy_options::overwrite_existing);
        }
    }
    return folder;
}

QFileDialog* OpenPanel(MainWndCtrl* window) { return qobject_cast<QFileDialog*>(OpenSheet(window)); }

void ChooseInPanel(MainWndCtrl* window, const fs::path& folder, const QStringList& names) {
    window->clickAdd();
    QFileDialog* panel = OpenPanel(window);
    // A fatal assertion here ends the helper alone. The calling test goes on, and its own row
    // checks then fail.
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(Q(folder));
    QStringList quoted;
    // Quotes separate the names, so two of them become "three.pdf" "locked.pdf" in the one field.
    for (const QString& name : names) quoted << QStringLiteral("\"%1\"").arg(name);
    // Typed as a user types several names into the panel's name field.
    auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The field is looked up by the object name Qt gives it in its own dialog; a native dialog has
    // no such child.
    ASSERT_NE(nameField, nullptr);
    nameField->setText(quoted.join(QLatin1Char(' ')));
    // accept() is protected in QFileDialog, so it is reached by name through the meta-object.
    QMetaObject::invokeMethod(panel, "accept");
    Settle();
}

std::unique_ptr<QMimeData> Urls(const std::vector<fs::path>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const auto& p : paths) urls << QUrl::fromLocalFile(Q(p));
    data->setUrls(urls);
    return data;
}

// Hands the files straight to the model, without a drag event. A row of -1 means no particular
// row, which appends; otherwise the files go in before that row. The result tells whether the drop
// was accepted.
bool Drop(MainWndCtrl* window, const std::vector<fs::path>& paths, int row) {
    auto data = Urls(paths);
    return window->filesArray()->dropMimeData(data.get(), Qt::CopyAction, row, 0, QModelIndex());
}

QString CellText(MainWndCtrl* window, int row, int column) {
    return window->filesArray()->index(row, column).data().toString();
}

// Keyboard focus needs an active window, so checks that read hasFocus() call this first.
void Activate(MainWndCtrl* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Settle();
}

}  // namespace

// ---- starting --------------------------------------------------------------------------

TEST(WindowStart, FirstStart) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Docuvane OCR"));
    EXPECT_TRUE(w->tutorialView()->isVisible());
    EXPECT_FALSE(w->pdfView()->isVisible());
    EXPECT_TRUE(w->btnAdd()->isEnabled());
    // With an empty list, whatever acts on files is off and adding is the way forward.
    for (QWidget* off : std::initializer_list<QWidget*>{w->btnRemove(), w->btnClear(), w->btnConvert(), w->btnDestType(),
                                                         w->radioAllPages(), w->radioPartPages(), w->tfConvertPages()})
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    EXPECT_TRUE(app.delegate->menuItemAdd()->isEnabled());
    EXPECT_FALSE(app.delegate->menuItemConvert()->isEnabled());
    EXPECT_FALSE(app.delegate->menuItemCancel()->isEnabled());

    ASSERT_TRUE(fs::is_directory(user.outputFolder()));
    // Rests on the umask of 022 set in main: 0777 less 022 gives 0755.
    EXPECT_EQ(ModeOf(user.outputFolder()), 0755u);
    QSettings settings = SettingsOf(user);
    EXPECT_TRUE(settings.value("IsCustomizeOutputDir").toBool());
    EXPECT_EQ(settings.value("CustomizeOutputDir").toString(), Q(user.outputFolder()));
    EXPECT_TRUE(settings.value("Show Adv").toBool());
    // A first start opens the guide, once. Later checks that count opened addresses have to allow
    // for this entry.
    ASSERT_EQ(app.opener.opened.size(), 1u);
    EXPECT_EQ(app.opener.opened[0], QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath()));
    EXPECT_TRUE(app.delegate->updater().automaticallyChecksForUpdates());
    EXPECT_EQ(w->tfOutputFolder()->text(), Q(user.outputFolder()));
}

TEST(WindowStart, SecondStartKeepsWhatTheUserHas) {
    FreshUser user;
    { StartedApp first; first.start(); }
    // A mode the application would not choose itself, so a later start that made the folder again
    // or reset its mode would be noticed.
    chmod(user.outputFolder().c_str(), 0700);
    {
        // The scope ends before the next start, so the changed value is written out by then.
        QSettings settings = SettingsOf(user);
        settings.setValue("Show Adv", false);
    }
    {
        StartedApp second;
        second.start();
        // No guide this time: the stored output folder marks the user as known.
        EXPECT_TRUE(second.opener.opened.empty());
        EXPECT_FALSE(second.delegate->updater().automaticallyChecksForUpdates());
        EXPECT_EQ(ModeOf(user.outputFolder()), 0700u);
        EXPECT_FALSE(SettingsOf(user).value("Show Adv").toBool());
    }
    // An empty stored folder is as if none were stored, but it is a string,
    // so it is no first run.
    fs::remove_all(user.outputFolder());
    {
        QSettings settings = SettingsOf(user);
        settings.setValue("CustomizeOutputDir", QString(""));
        // Both settings are spoilt and the folder is gone, so the third start has to restore all
        // three.
        settings.setValue("IsCustomizeOutputDir", false);
    }
    StartedApp third;
    third.start();
    // The folder is made again, yet the guide stays closed, so restoring it is not taken for a
    // first run.
    EXPECT_TRUE(third.opener.opened.empty());
    EXPECT_TRUE(fs::is_directory(user.outputFolder()));
    QSettings settings = SettingsOf(user);
    EXPECT_EQ(settings.value("CustomizeOutputDir").toString(), Q(user.outputFolder()));
    EXPECT_TRUE(settings.value("IsCustomizeOutputDir").toBool());
}

// ---- adding -------------------------------------------------------------------------------

TEST(WindowAdding, ThroughThePanel) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    // One file that opens, one that needs a password and one that is no PDF at all, so a single
    // choice goes through all three outcomes.
    const fs::path in = Stage(user, {{"three_pages.pdf", "three.pdf"}, {"protected.pdf", "locked.pdf"}, {"", "bad.pdf"}});
    ChooseInPanel(w, in, {"three.pdf", "locked.pdf", "bad.pdf"});
    // The damaged file gets no row; the locked one does, since it can still be unlocked.
    ASSERT_EQ(w->filesArray()->rowCount(), 2);
    EXPECT_EQ(CellText(w, 0, 1), QStringLiteral("three.pdf"));
    EXPECT_EQ(CellText(w, 0, 2), QStringLiteral("3"));
    // A locked file shows one page until its password is known. The unlocking checks below see the
    // same fixture change to 3.
    EXPECT_EQ(CellText(w, 1, 2), QStringLiteral("1"));
    EXPECT_FALSE(w->filesArray()->index(0, 0).data(CycleTextFieldCell::kLockRole).toBool());
    EXPECT_TRUE(w->filesArray()->index(1, 0).data(CycleTextFieldCell::kLockRole).toBool());
    EXPECT_EQ(w->filesArray()->index(0, 1).data(FileListModel::kSizeRole).toString(), QStringLiteral("4 KB"));
    // The last good file is selected and shown: locked, so the overlay.
    EXPECT_EQ(w->selectedRows(), std::vector<int>{1});
    EXPECT_TRUE(w->inputPasswordView()->isVisible());
    EXPECT_FALSE(w->pdfView()->isVisible());
    QMessageBox* alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->objectName(), QStringLiteral("DamagedFiles"));
    EXPECT_EQ(alert->text(), Localized("DamagedFiles"));
    // The path of the damaged file is listed after an indent of four blanks.
    EXPECT_EQ(alert->informativeText(), QStringLiteral("    ") + Q(in / "bad.pdf"));
    PressAlertButton(alert, Localized("OK"));
    // Closing the alert leaves no sheet behind, so one alert covers the whole choice.
    EXPECT_EQ(OpenSheet(w), nullptr);
    EXPECT_EQ(SettingsOf(user).value("Open Directory").toString(), Q(in));

    // Selecting the open file shows its first page.
    w->selectRow(0);
    Settle();
    EXPECT_TRUE(w->pdfView()->isVisible());
    EXPECT_FALSE(w->pdfView()->shownImage().isNull());
    // The total comes from the file now selected, not from the one added last.
    EXPECT_EQ(w->tfTotalPage()->text(), QStringLiteral("/ 3"));

    // The next panel starts where the last add chose its first file, or at
    // home once that folder is gone.
    w->clickAdd();
    QFileDialog* panel = OpenPanel(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->directory().absolutePath(), Q(in));
    EXPECT_FALSE(app.delegate->menuItemAdd()->isEnabled());  // off while a sheet is open
    EXPECT_FALSE(app.delegate->menuItemConvert()->isEnabled());
    EXPECT_FALSE(app.delegate->menuItemCancel()->isEnabled());
    panel->reject();
    Settle();
    EXPECT_TRUE(app.delegate->menuItemAdd()->isEnabled());
    EXPECT_TRUE(app.delegate->menuItemConvert()->isEnabled());
    // Cancel stays off with and without a sheet, because no conversion is running.
    EXPECT_FALSE(app.delegate->menuItemCancel()->isEnabled());
    // Removes the remembered folder, so the next panel has to fall back.
    fs::remove_all(in);
    w->clickAdd();
    panel = OpenPanel(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->directory().absolutePath(), Q(user.home()));
    panel->reject();
    Settle();
}

TEST(WindowAdding, ThroughADrop) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    // The same fixtures under different names, so the rows can be told apart. "X.PDF" shows that
    // the case of the extension does not matter.
    const fs::path in = Stage(user, {{"three_pages.pdf", "a.pdf"}, {"three_pages.pdf", "b.pdf"}, {"one_page.pdf", "c.pdf"},
                                     {"one_page.pdf", "d.pdf"}, {"five_pages.pdf", "e.pdf"}, {"one_page.pdf", "X.PDF"},
                                     {"", "notes.txt"}, {"protected.pdf", "p.pdf"}, {"", "bad.pdf"}});
    EXPECT_TRUE(Drop(w, {in / "a.pdf", in / "b.pdf", in / "c.pdf"}, -1));
    ASSERT_EQ(w->filesArray()->rowCount(), 3);
    // Row 2 is where c.pdf stands, so the three new files go in front of it and c.pdf moves from
    // the third place to the sixth.
    EXPECT_TRUE(Drop(w, {in / "d.pdf", in / "e.pdf", in / "X.PDF"}, 2));
    ASSERT_EQ(w->filesArray()->rowCount(), 6);
    const char* order[] = {"a.pdf", "b.pdf", "d.pdf", "e.pdf", "X.PDF", "c.pdf"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(CellText(w, row, 1), QString::fromUtf8(order[row]));
        // The first column is the position counted from 1, so the rows behind an insertion are
        // renumbered too.
        EXPECT_EQ(CellText(w, row, 0), QString::number(row + 1));
    }
    // A folder and a file without the PDF extension are turned down as a whole: the drop reports
    // false, adds no row and raises no alert.
    EXPECT_FALSE(Drop(w, {in}, -1));
    EXPECT_FALSE(Drop(w, {in / "notes.txt"}, -1));
    EXPECT_EQ(w->filesArray()->rowCount(), 6);
    EXPECT_EQ(OpenSheet(w), nullptr);

    // "bad.pdf" passes by its extension and fails when it is opened, so the drop is accepted and
    // the alert follows. The locked file is still added, taking the count from 6 to 7.
    EXPECT_TRUE(Drop(w, {in / "p.pdf", in / "bad.pdf"}, -1));
    EXPECT_EQ(w->filesArray()->rowCount(), 7);
    QMessageBox* alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("    ") + Q(in / "bad.pdf"));
    PressAlertButton(alert, Localized("OK"));
}

// ---- unlocking --------------------------------------------------------------------------------

TEST(WindowUnlocking, InTheOverlay) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"protected.pdf", "locked.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "locked.pdf"}, -1));
    // Needed for the focus check after the wrong password.
    Activate(w);
    CycleInputPasswordView* overlay = w->inputPasswordView();
    ASSERT_TRUE(overlay->isVisible());
    QLineEdit* field = overlay->passwordField();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
    EXPECT_TRUE(overlay->invalidLine()->isVisible());
    // The cursor stays in the field, so the user can type again at once.
    EXPECT_TRUE(field->hasFocus());
    // Remembered because an empty entry must be settled without asking the engine.
    const int calls = app.probe.calls;
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(app.probe.calls, calls);
    // The empty entry also takes away the message left by the wrong password.
    EXPECT_FALSE(overlay->invalidLine()->isVisible());
    QTest::keyClicks(field, QStringLiteral("u"));
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
    // Unlocking changes the existing row in place: its page count goes from 1 to 3 and its lock
    // mark disappears.
    PDFFileInfo* file = w->filesArray()->at(0);
    EXPECT_EQ(file->pageCount(), 3);
    EXPECT_EQ(file->userPassword(), QStringLiteral("u"));
    EXPECT_EQ(CellText(w, 0, 2), QStringLiteral("3"));
    EXPECT_FALSE(w->filesArray()->index(0, 0).data(CycleTextFieldCell::kLockRole).toBool());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(w->pdfView()->isVisible());
    EXPECT_FALSE(w->pdfView()->shownImage().isNull());
}

TEST(WindowUnlocking, InTheSheetWithTheOwnerPassword) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"three_pages.pdf", "open.pdf"}, {"protected.pdf", "locked.pdf"}});
    // The locked file is dropped first, so the open one ends up selected and the click below lands
    // on a row that was not.
    ASSERT_TRUE(Drop(w, {in / "locked.pdf", in / "open.pdf"}, -1));
    // Covers the whole exchange, so a password written to stderr at any step below would be found
    // at the end.
    testing::internal::CaptureStderr();
    QTableView* list = w->tableView();
    // Five pixels in from the left is inside the first column, the one that carries the lock mark.
    // Clicking there brings up the sheet and selects the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->rowViewportPosition(0) + 5));
    QDialog* sheet = OpenSheet(w);
    ASSERT_EQ(sheet, w->passwordSheet());
    EXPECT_FALSE(app.delegate->menuItemAdd()->isEnabled());
    EXPECT_EQ(w->selectedRows(), std::vector<int>{0});
    w->clickInputPasswordOK();  // empty: the label, the sheet stays
    EXPECT_TRUE(w->passwordSheetInvalid()->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    // A wrong password leaves the sheet open for another try, as the empty one did.
    w->passwordSheetField()->setText(QStringLiteral("wrong"));
    w->clickInputPasswordOK();
    EXPECT_TRUE(sheet->isVisible());
    w->passwordSheetField()->setText(QStringLiteral("o"));
    w->clickInputPasswordOK();
    Settle();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(app.delegate->menuItemAdd()->isEnabled());
    PDFFileInfo* file = w->filesArray()->at(0);
    EXPECT_EQ(file->pageCount(), 3);
    // The field keeps whichever password opened the file, here the owner's.
    EXPECT_EQ(file->userPassword(), QStringLiteral("o"));
    EXPECT_TRUE(w->pdfView()->isVisible());

    // Passwords stay in memory.
    QSettings settings = SettingsOf(user);
    for (const QString& key : settings.allKeys()) {
        const QString value = settings.value(key).toString();
        // Compared as a whole value, since a single letter would turn up inside almost any
        // setting.
        EXPECT_NE(value, QStringLiteral("o")) << key.toStdString();
        EXPECT_NE(value, QStringLiteral("wrong")) << key.toStdString();
    }
    // The raw file is searched as well, which also finds the word inside a key or a longer value.
    EXPECT_EQ(dvtest::ReadFile(user.settingsFile()).find("wrong"), std::string::npos);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stderrText.find("wrong"), std::string::npos) << stderrText;
}

TEST(WindowList, ConvertedRowLinksToItsOutput) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"three_pages.pdf", "a.pdf"}, {"one_page.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "a.pdf", in / "b.pdf"}, -1));
    PDFFileInfo* file = w->filesArray()->at(0);
    // The path and the state are set by hand in place of a conversion. The output file need not
    // exist, because the opener merely records what it is asked to open.
    file->setDestFilePathName(Q(user.outputFolder() / "a.docx"));
    file->setStateIndex(6);
    // The row object was changed behind the model's back, so the model has to be told to show it.
    w->filesArray()->refresh();
    EXPECT_TRUE(w->filesArray()->index(0, 3).data(Qt::FontRole).value<QFont>().underline());
    // The hand needs both a converted row and the output column. The two moves that follow break
    // one condition each: another column first, then a row that was not converted.
    w->mouseOnItem(0, 3);
    EXPECT_EQ(w->tableView()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    w->mouseOnItem(0, 1);
    EXPECT_EQ(w->tableView()->viewport()->cursor().shape(), Qt::ArrowCursor);
    w->mouseOnItem(1, 3);
    EXPECT_EQ(w->tableView()->viewport()->cursor().shape(), Qt::ArrowCursor);
    QTableView* list = w->tableView();
    const int x = list->columnViewportPosition(3) + 5;
    // The guide from the first start is already in the list, so the checks compare against this
    // count.
    const size_t before = app.opener.opened.size();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, list->rowViewportPosition(1) + 5));
    EXPECT_EQ(app.opener.opened.size(), before);  // not converted
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, list->rowViewportPosition(0) + 5));
    ASSERT_EQ(app.opener.opened.size(), before + 1);
    EXPECT_EQ(app.opener.opened.back(), QUrl::fromLocalFile(Q(user.outputFolder() / "a.docx")));
}

// ---- page range -----------------------------------------------------------------------------------

TEST(WindowPageRange, InvalidRangeHoldsTheSelection) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"three_pages.pdf", "a.pdf"}, {"five_pages.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "a.pdf", in / "b.pdf"}, -1));
    Activate(w);
    ASSERT_EQ(w->selectedRows(), std::vector<int>{1});
    w->tfConvertPages()->setFocus();
    // Both pages exist in the five-page b.pdf, so it is their falling order that makes the range
    // invalid.
    QTest::keyClicks(w->tfConvertPages(), QStringLiteral("3,2"));
    // Typing in the field is enough to switch from all pages to a part.
    EXPECT_TRUE(w->radioPartPages()->isChecked());
    EXPECT_TRUE(w->pageRangeMarkerVisible());
    QTableView* list = w->tableView();
    // Lies inside the name column of the first row. The same point serves for both clicks, the one
    // that is refused and the later one that succeeds.
    const QPoint row0(list->columnViewportPosition(1) + 5, list->rowViewportPosition(0) + 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row0);
    QMessageBox* alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->objectName(), QStringLiteral("InvalidPageRange"));
    // The click raised the alert and did not move the selection, so the bad range still belongs to
    // the file on screen.
    EXPECT_EQ(w->selectedRows(), std::vector<int>{1});
    PressAlertButton(alert, Localized("Cancel"));
    EXPECT_EQ(OpenSheet(w), nullptr);  // no second alert
    EXPECT_TRUE(w->tfConvertPages()->hasFocus());
    // Cancel goes back to editing: the text stays as typed, and the file keeps it too.
    EXPECT_EQ(w->filesArray()->at(1)->convertRealPages(), QStringLiteral("3,2"));

    // Ends the edit without a click elsewhere; the range is still invalid, so the same alert
    // returns.
    w->endEditPageRange();
    alert = OpenAlert(w);
    ASSERT_NE(alert, nullptr);
    PressAlertButton(alert, Localized("OK"));
    // OK gives up the range: the file goes back to all pages and the marker, the radio buttons and
    // the field follow.
    EXPECT_EQ(w->filesArray()->at(1)->convertRealPages(), QStringLiteral("All"));
    EXPECT_FALSE(w->pageRangeMarkerVisible());
    EXPECT_TRUE(w->radioAllPages()->isChecked());
    EXPECT_TRUE(w->tfConvertPages()->text().isEmpty());

    // The click that was refused before now goes through, as no invalid range holds it back.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row0);
    Settle();
    EXPECT_EQ(w->selectedRows(), std::vector<int>{0});
    w->tableView()->selectAll();
    Settle();
    // A range belongs to one file, so its controls are off while several are selected and come
    // back with a single selection.
    EXPECT_FALSE(w->tfConvertPages()->isEnabled());
    EXPECT_FALSE(w->radioPartPages()->isEnabled());
    w->selectRow(1);
    Settle();
    EXPECT_TRUE(w->tfConvertPages()->isEnabled());
}

// ---- removing ------------------------------------------------------------------------------------------

TEST(WindowRemoving, LastFileReturnsToTheEmptyState) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"three_pages.pdf", "a.pdf"}, {"one_page.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "a.pdf", in / "b.pdf"}, -1));
    w->selectRow(0);
    w->clickRemove();
    ASSERT_EQ(w->filesArray()->rowCount(), 1);
    // b.pdf moves up, is renumbered from 2 to 1 and becomes the selected row, so a second removal
    // needs no new selection.
    EXPECT_EQ(CellText(w, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(w->selectedRows(), std::vector<int>{0});
    // The preview has moved on as well: b.pdf has one page where a.pdf had three.
    EXPECT_EQ(w->tfTotalPage()->text(), QStringLiteral("/ 1"));
    w->clickRemove();
    EXPECT_EQ(w->filesArray()->rowCount(), 0);
    EXPECT_TRUE(w->tutorialView()->isVisible());
    // The preview must let go of its document once the file behind it has left the list.
    EXPECT_EQ(w->pdfView()->document(), nullptr);
    EXPECT_FALSE(w->btnRemove()->isEnabled());
    EXPECT_FALSE(app.delegate->menuItemConvert()->isEnabled());
    // Filled again, so that clearing is tried on a list with more than one file.
    ASSERT_TRUE(Drop(w, {in / "a.pdf", in / "b.pdf"}, -1));
    w->clickClear();
    EXPECT_EQ(w->filesArray()->rowCount(), 0);
    EXPECT_TRUE(w->tutorialView()->isVisible());
}

// ---- output type -------------------------------------------------------------------------------------------

TEST(WindowOutputType, PopupSetsTheSelectedOrEveryFile) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    ASSERT_EQ(w->btnDestType()->count(), 12);
    EXPECT_EQ(w->btnDestType()->itemText(0), QStringLiteral("Word Document (.docx)"));
    EXPECT_EQ(w->btnDestType()->itemText(11), QStringLiteral("Image"));
    // The type number is not the position in the popup: the popup ends at index 11, yet this title
    // gives 13. The lines below show that an unknown title falls back to 1 and that 13 leads back
    // to ".key".
    EXPECT_EQ(MainWndCtrl::getFileType(QStringLiteral("iWork Keynote (.key)")), 13);
    EXPECT_EQ(MainWndCtrl::getFileType(QStringLiteral("nothing")), 1);
    EXPECT_EQ(MainWndCtrl::getOutputFormat(4), QString(""));
    EXPECT_EQ(MainWndCtrl::getOutputFormat(13), QStringLiteral(".key"));
    const fs::path in = Stage(user, {{"three_pages.pdf", "a.pdf"}, {"one_page.pdf", "b.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "a.pdf", in / "b.pdf"}, -1));
    // The drop left the last file selected, so the first has to be chosen before its type is
    // changed.
    w->selectRow(0);
    Settle();
    w->btnDestType()->setCurrentIndex(3);
    // Setting the index from code does not count as the user picking an entry, so the handler is
    // called directly.
    w->clickBtnDestType();
    EXPECT_EQ(CellText(w, 0, 3), QStringLiteral("xlsx"));
    // With the apply-to-all box unchecked, the file that is not selected keeps its type.
    EXPECT_EQ(CellText(w, 1, 3), QStringLiteral("docx"));
    EXPECT_FALSE(w->btnOutputOption()->isHidden());
    w->btnApplyToAll()->setChecked(true);
    w->btnDestType()->setCurrentIndex(11);
    w->clickBtnDestType();
    // The first row is still the selected one, so this change can have reached the second through
    // the box alone.
    EXPECT_EQ(CellText(w, 1, 3), QStringLiteral("image"));
    EXPECT_FALSE(w->btnOption()->isEnabled());
    w->selectRow(1);
    Settle();
    // Selecting a file brings its own type back into the popup.
    EXPECT_EQ(w->btnDestType()->currentText(), QStringLiteral("Image"));
}

// ---- output folder --------------------------------------------------------------------------------------------

TEST(WindowOutputFolder, BrowseRefusedFolderAndOpen) {
    FreshUser user;
    const fs::path chosen = user.scratch() / "chosen";
    const fs::path denied = user.scratch() / "denied";
    fs::create_directories(chosen);
    fs::create_directories(denied);
    StartedApp app;
    // The refusal comes from this function and not from the folder's mode, so it holds for any
    // user running the checks. It refers to "denied", which is therefore declared before the
    // application.
    app.start([&](const QString& folder) { return folder != Q(denied); });
    MainWndCtrl* w = app.window;

    w->clickBrowse();
    auto* chooser = qobject_cast<QFileDialog*>(OpenSheet(w));
    ASSERT_NE(chooser, nullptr);
    chooser->setDirectory(Q(chosen));
    QMetaObject::invokeMethod(chooser, "accept");
    Settle();
    EXPECT_EQ(w->outputFolderPath(), Q(chosen));
    // The choice is stored at once, not when the window closes.
    EXPECT_EQ(SettingsOf(user).value("CustomizeOutputDir").toString(), Q(chosen));

    w->clickBrowse();
    chooser = qobject_cast<QFileDialog*>(OpenSheet(w));
    ASSERT_NE(chooser, nullptr);
    // The folder exists and can be picked in the panel; it is turned down after the panel is
    // accepted.
    chooser->setDirectory(Q(denied));
    QMetaObject::invokeMethod(chooser, "accept");
    QMessageBox* notice = OpenAlert(w);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), Localized("csNotice"));
    EXPECT_EQ(notice->informativeText(), Localized("tipCannotWrite"));
    PressAlertButton(notice, Localized("OK"));
    chooser = qobject_cast<QFileDialog*>(OpenSheet(w));
    ASSERT_NE(chooser, nullptr);  // the chooser again
    chooser->reject();
    Settle();
    // A refused folder followed by a cancelled chooser leaves the earlier choice in force.
    EXPECT_EQ(w->outputFolderPath(), Q(chosen));

    w->clickOpen();
    // Two entries: the guide from the first start and the folder opened here.
    ASSERT_EQ(app.opener.opened.size(), 2u);
    EXPECT_EQ(app.opener.opened.back(), QUrl::fromLocalFile(Q(chosen)));
    // The folder disappears while it is still the chosen one, so opening has to test for it each
    // time.
    fs::remove_all(chosen);
    w->clickOpen();
    QMessageBox* error = OpenAlert(w);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), Localized("Error"));
    EXPECT_EQ(error->informativeText(), Localized("Folder Not Exist"));
    // The missing folder is reported in the alert and never reaches the opener.
    EXPECT_EQ(app.opener.opened.size(), 2u);
    PressAlertButton(error, Localized("OK"));
}

// ---- menus --------------------------------------------------------------------------------------------------------

TEST(WindowMenus, TitlesComeFromTheirKeys) {
    FreshUser user;
    StartedApp app;
    app.start();
    EXPECT_EQ(app.delegate->menuFile()->title(), Localized("menu.file"));
    EXPECT_EQ(app.delegate->menuHelp()->title(), Localized("menu.help"));
    EXPECT_EQ(app.delegate->menuItemAdd()->text(), Localized("menu.addfiles"));
    EXPECT_EQ(app.delegate->menuItemConvert()->text(), Localized("menu.startconversion"));
    EXPECT_EQ(app.delegate->menuItemCancel()->text(), Localized("menu.cancelConversion"));
    EXPECT_EQ(app.delegate->menuItemAbout()->text(), QStringLiteral("About Docuvane OCR"));
    EXPECT_EQ(app.delegate->menuItemQuit()->text(), QStringLiteral("Quit Docuvane OCR"));
    EXPECT_EQ(app.delegate->menuItemHide()->text(), QStringLiteral("Hide Docuvane OCR"));
    // Each "xxx" in a text is replaced, not just the first.
    EXPECT_EQ(WithProductName(QStringLiteral("xxx, about xxx")), QStringLiteral("Docuvane OCR, about Docuvane OCR"));
    EXPECT_EQ(app.delegate->menuItemAdd()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(app.delegate->menuItemConvert()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(app.delegate->menuItemQuit()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    app.delegate->clickMenuItemUserGuide();
    EXPECT_EQ(app.opener.opened.back(), QUrl::fromLocalFile(ScrivletAppDelegate::HelpDocumentPath()));
    const size_t before = app.opener.opened.size();
    app.delegate->clickMenuVideoChannel();
    app.delegate->clickMenuVideoTutorial();
    EXPECT_EQ(app.opener.opened.size(), before);
}

// ---- navigation bar -------------------------------------------------------------------------------------------------

TEST(WindowNavigation, CentredUnderThePreview) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"three_pages.pdf", "a.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "a.pdf"}, -1));
    // A large window and a smaller one, so the positions must follow the preview's width and
    // cannot be fixed.
    for (QSize size : {QSize(1200, 800), QSize(951, 677)}) {
        w->resize(size);
        // The resize is laid out by the event loop, so the geometry is read after it has run.
        Settle();
        const QRect P = w->pdfView()->geometry(), L = w->tfLabelPage()->geometry(), T = w->tfTotalPage()->geometry();
        const QRect F = w->tfCurrentPage()->geometry();
        // Measured from the left edge of the page label to the right edge of the total, with the
        // current-page field between them.
        const double span = T.x() + T.width() - L.x();
        // The group is centred under the preview. With a preview 800 wide at x 0 and a span of
        // 100, the label starts at (800 - 100) * 0.5 + 0 = 350. The half pixel of tolerance allows
        // for rounding to whole positions.
        EXPECT_NEAR(L.x(), (P.width() - span) * 0.5 + P.x(), 0.5) << size.width();
        EXPECT_LT(L.x(), F.x());
        EXPECT_LT(F.x(), T.x());
        // The page buttons keep a fixed distance from the label on the left, and the zoom buttons
        // from the total on the right, so both pairs move with the centred group.
        EXPECT_EQ(w->btnPrevPage()->x(), L.x() - 86);
        EXPECT_EQ(w->btnNextPage()->x(), L.x() - 42);
        EXPECT_EQ(w->btnZoomIn()->x(), T.x() + 40);
        EXPECT_EQ(w->btnZoomOut()->x(), T.x() + 84);
        for (QWidget* b : std::initializer_list<QWidget*>{w->btnPrevPage(), w->btnNextPage()}) EXPECT_EQ(b->y(), L.y() + 8);
        for (QWidget* b : std::initializer_list<QWidget*>{w->btnZoomIn(), w->btnZoomOut()}) EXPECT_EQ(b->y(), T.y() + 8);
        // Laying out again at the same size must move nothing. Positions worked out from the
        // previous ones would drift with each call.
        const QRect before = w->btnZoomOut()->geometry();
        w->pdfviewResized();
        EXPECT_EQ(w->btnZoomOut()->geometry(), before);
        EXPECT_EQ(w->tfLabelPage()->geometry(), L);
    }
}

TEST(WindowNavigation, PagesAndZoom) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    const fs::path in = Stage(user, {{"three_pages.pdf", "a.pdf"}});
    ASSERT_TRUE(Drop(w, {in / "a.pdf"}, -1));
    EXPECT_FALSE(w->btnPrevPage()->isEnabled());
    EXPECT_TRUE(w->btnNextPage()->isEnabled());
    w->gotoNextPage();
    // The preview counts pages from 0, the field from 1.
    EXPECT_EQ(w->pdfView()->currentPageIndex(), 1);
    EXPECT_EQ(w->tfCurrentPage()->text(), QStringLiteral("2"));
    // The file has pages 1 to 3, so these fall below, below, outside numbers and above. Each time
    // the field returns to "2" and the preview stays where it is.
    for (const char* typed : {"0", "-1", "abc", "4"}) {
        w->tfCurrentPage()->setText(QString::fromUtf8(typed));
        w->gotoPage();
        EXPECT_EQ(w->tfCurrentPage()->text(), QStringLiteral("2")) << typed;
        EXPECT_EQ(w->pdfView()->currentPageIndex(), 1) << typed;
    }
    w->tfCurrentPage()->setText(QStringLiteral("3"));
    w->gotoPage();
    EXPECT_EQ(w->pdfView()->currentPageIndex(), 2);
    // Index 2 is the last of three pages, so there is nothing further to go to.
    EXPECT_FALSE(w->btnNextPage()->isEnabled());
    EXPECT_TRUE(w->btnPrevPage()->isEnabled());
    // Two steps, from index 2 back to 0, where the button must switch off.
    w->gotoPrevPage();
    w->gotoPrevPage();
    EXPECT_FALSE(w->btnPrevPage()->isEnabled());
    // The picture is rendered for the current zoom, so its pixel width shows whether zooming in
    // took effect.
    const QSize small = w->pdfView()->shownImage().size();
    w->zoomIn();
    EXPECT_GT(w->pdfView()->shownImage().width(), small.width());
    while (w->pdfView()->canZoomIn()) w->zoomIn();
    // The loop above ran until the preview reported its limit, and the button has to agree with
    // it.
    EXPECT_FALSE(w->btnZoomIn()->isEnabled());
    EXPECT_TRUE(w->btnZoomOut()->isEnabled());
}
