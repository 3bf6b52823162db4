// The Edit menu on the window's fields, clicked as a person clicks it: the
// menu opened from the menu bar, the item picked from the open menu.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <cstdlib>
#include <filesystem>

#include "GuiTestSupport.h"
#include "app/gui/EditActions.h"
#include "app/gui/Localized.h"
#include "app/gui/SkinnedControls.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// The text a check leaves on the clipboard to see whether an item changed it.
const QString kUntouched = QStringLiteral("untouched");

void Activate(MainWndCtrl* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Settle();
}

// Opens Edit from the menu bar; the open menu, or null.
QMenu* OpenEditMenu(StartedApp& app) {
    QMenuBar* bar = app.window->menuBar();
    QMenu* edit = app.delegate->menuEdit();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
    Settle();
    return edit->isVisible() ? edit : nullptr;
}

// Clicks the item in the open Edit menu; false when it is not enabled there.
bool ClickEditItem(StartedApp& app, QAction* item) {
    QMenu* edit = OpenEditMenu(app);
    if (!edit) return false;
    if (!item->isEnabled()) {
        edit->hide();
        Settle();
        return false;
    }
    // DV_SHOTS=DIR keeps a picture of the screen with the menu open, to look at.
    if (const char* shots = std::getenv("DV_SHOTS"))
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/edit-menu-" + item->text() + ".png");
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(item).center());
    Settle();
    return true;
}

struct FieldCase {
    const char* name;
    QAction* (ScrivletAppDelegate::*item)() const;
    QString textAfter;
    QString clipboardAfter;
};

}  // namespace

// In the page-range field with "1-3,5" and "3" selected, each item does what
// the desktop's fields do.
TEST(EditMenu, EveryItemActsOnTheSelectionOfATextField) {
    const FieldCase cases[] = {
        {"cut", &ScrivletAppDelegate::menuItemCut, QStringLiteral("1-,5"), QStringLiteral("3")},
        {"copy", &ScrivletAppDelegate::menuItemCopy, QStringLiteral("1-3,5"), QStringLiteral("3")},
        {"paste", &ScrivletAppDelegate::menuItemPaste, QStringLiteral("1-untouched,5"), kUntouched},
        {"delete", &ScrivletAppDelegate::menuItemDelete, QStringLiteral("1-,5"), kUntouched},
        {"select all", &ScrivletAppDelegate::menuItemSelectAll, QStringLiteral("1-3,5"), kUntouched},
    };
    for (const FieldCase& item : cases) {
        SCOPED_TRACE(item.name);
        FreshUser user;
        StartedApp app;
        app.start();
        MainWndCtrl* w = app.window;
        w->addFiles({Q(GuiFixture("five_pages.pdf"))}, -1);
        Settle();
        Activate(w);
        QLineEdit* field = w->tfConvertPages();
        ASSERT_TRUE(field->isEnabled());
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("1-3,5"));
        field->setSelection(2, 1);
        QApplication::clipboard()->setText(kUntouched);
        ASSERT_EQ(QApplication::focusWidget(), field);
        ASSERT_TRUE(ClickEditItem(app, (app.delegate.get()->*item.item)()));
        EXPECT_EQ(field->text().toStdString(), item.textAfter.toStdString());
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), item.clipboardAfter.toStdString());
        if (item.item == &ScrivletAppDelegate::menuItemSelectAll) {
            EXPECT_EQ(field->selectedText(), field->text());
        }
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

// The menu offers what applies: nothing to cut or delete without a
// selection, nothing to paste without text on the clipboard, only copying
// and selecting in a read-only field, and no copy of a password.
TEST(EditMenu, ItemsAreOfferedWhereTheyApply) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    Activate(w);
    ScrivletAppDelegate* d = app.delegate.get();
    auto offered = [&] {
        std::vector<bool> on;
        QMenu* edit = OpenEditMenu(app);
        if (!edit) return on;
        for (QAction* item : {d->menuItemCut(), d->menuItemCopy(), d->menuItemPaste(), d->menuItemDelete(),
                              d->menuItemSelectAll()})
            on.push_back(item->isEnabled());
        edit->hide();
        Settle();
        return on;
    };

    QLineEdit* folder = w->tfOutputFolder();
    ASSERT_TRUE(folder->isReadOnly());
    folder->setFocus();
    folder->selectAll();
    QApplication::clipboard()->setText(kUntouched);
    EXPECT_EQ(offered(), (std::vector<bool>{false, true, false, false, true})) << "read-only, selected";
    const QString path = folder->text();
    for (QAction* item : {d->menuItemCut(), d->menuItemPaste(), d->menuItemDelete()}) {
        item->trigger();
        EXPECT_EQ(folder->text(), path) << item->text().toStdString();
    }

    QLineEdit* page = w->tfCurrentPage();
    page->setFocus();
    page->setText(QStringLiteral("2"));
    page->deselect();
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, true, false, true})) << "writable, no selection";
    QApplication::clipboard()->clear();
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, false, false, true})) << "empty clipboard";
    // Delete with no selection leaves the text as it is.
    d->menuItemDelete()->trigger();
    EXPECT_EQ(page->text(), QStringLiteral("2"));

    // A field that hides its text gives none of it away.
    QLineEdit secret(w);
    secret.setEchoMode(QLineEdit::Password);
    secret.setText(QStringLiteral("hunter2"));
    secret.show();
    secret.setFocus();
    secret.selectAll();
    QApplication::clipboard()->setText(kUntouched);
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, true, true, true})) << "password";
    d->menuItemCopy()->trigger();
    d->menuItemCut()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), kUntouched);

    // No field has the focus: nothing is offered.
    secret.clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, false, false, false})) << "no field";
    // Closed, the items keep their shortcuts.
    EXPECT_TRUE(d->menuItemCopy()->isEnabled());
}

// Number boxes and text boxes take the items through their own fields.
TEST(EditMenu, NumberAndTextBoxesTakeTheItems) {
    QWidget holder;
    QSpinBox number(&holder);
    number.setRange(0, 999);
    number.setValue(123);
    QPlainTextEdit text(&holder);
    text.setPlainText(QStringLiteral("alpha beta"));
    EXPECT_TRUE(ApplyEditAction(&number, EEditAction::SelectAll));
    EXPECT_TRUE(ApplyEditAction(&number, EEditAction::Delete));
    EXPECT_TRUE(number.findChild<QLineEdit*>()->text().isEmpty());
    QTextCursor cursor = text.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    text.setTextCursor(cursor);
    EXPECT_TRUE(EditActionApplies(&text, EEditAction::Delete));
    EXPECT_TRUE(ApplyEditAction(&text, EEditAction::Delete));
    EXPECT_EQ(text.toPlainText(), QStringLiteral("beta"));
    QWidget plain;
    EXPECT_FALSE(ApplyEditAction(&plain, EEditAction::Copy));
    EXPECT_FALSE(ApplyEditAction(nullptr, EEditAction::Copy));
}

namespace {

// Every item's text of a menu and its submenus.
void ItemTexts(const QMenu& menu, QStringList& texts) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        if (action->isVisible()) texts << action->text();
        if (action->menu()) ItemTexts(*action->menu(), texts);
    }
}

}  // namespace

// The application-menu items the window leaves out, and the one that does
// nothing, are named in the README's list of what the system does not do.
TEST(WindowMenus, ItemsLeftOutAreNamedInTheReadme) {
    FreshUser user;
    StartedApp app;
    app.start();
    QStringList shown;
    for (QAction* top : app.window->menuBar()->actions())
        if (top->menu()) ItemTexts(*top->menu(), shown);
    const std::string readme = dvtest::ReadFile(dvtest::FixturesDir() / ".." / ".." / "README.md");
    const size_t section = readme.find("## What the system does not do");
    ASSERT_NE(section, std::string::npos);
    const std::string list = readme.substr(section, readme.find("\n## ", section + 1) - section);
    struct Row {
        const char* key;
        bool inMenu;
    };
    for (const Row& row : {Row{"menu.hideothers", false}, Row{"menu.showall", false}, Row{"menu.update", true}}) {
        SCOPED_TRACE(row.key);
        const QString text = Localized(row.key);
        EXPECT_EQ(shown.contains(text), row.inMenu);
        EXPECT_NE(list.find("**" + text.toStdString() + "**"), std::string::npos);
    }
}
