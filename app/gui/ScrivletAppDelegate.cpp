/*
 * Starts the desktop application and connects its menus to the main window. The constructor
 * gathers the services, awakeFromNib creates the window and its menus, and
 * applicationDidFinishLaunching writes missing defaults, fills in the menu texts and shows the
 * window; they have to run in that order, since each uses what the one before made. Menu commands
 * are then forwarded to the window or open a document or stored address. Whether the file commands
 * are enabled is worked out afresh from the window's conversion state and file list.
 */
#include "app/gui/ScrivletAppDelegate.h"

#include "app/gui/AboutWndCtrl.h"
#include "app/gui/EditActions.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "app/gui/Localized.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/StringBridge.h"
#include "platform/Resources.h"

// Opener, measurer and probe fall back to this object's own members when the options leave them
// null; the folder check and the runner are passed on as given. The services hold plain pointers,
// so objects supplied by the caller must outlive their use here.
ScrivletAppDelegate::ScrivletAppDelegate(const AppStartOptions& options) {
    m_services.defaults = &m_defaults;
    m_services.opener = options.opener ? options.opener : &m_desktopOpener;
    m_services.measurer = options.measurer ? options.measurer : &m_coreMeasurer;
    m_services.probe = options.probe ? options.probe : &m_engineProbe;
    m_services.isWritableFolder = options.isWritableFolder;
    m_services.runner = options.runner;
}

// Defined where MainWndCtrl is a complete type, which the unique_ptr holding the window needs to
// delete it.
ScrivletAppDelegate::~ScrivletAppDelegate() = default;

// This document is also the fallback for the tutorial, support and product addresses when none is
// stored.
QString ScrivletAppDelegate::HelpDocumentPath() {
    return QString::fromStdString(dv::ResourcePath("help/Docuvane Help.pdf"));
}

void ScrivletAppDelegate::awakeFromNib() {
    m_mainWndCtrl = std::make_unique<MainWndCtrl>(m_services);
    m_mainWndCtrl->setDelegateObject(this);
    // The menus go into the window's menu bar, so the window must exist by now, and the visibility
    // calls below need the actions this creates.
    buildMenus();
    m_menuItemUpdate->setVisible(true);
    m_menuProductPage->setVisible(true);
    m_menuSeparator->setVisible(false);
    m_menuRate->setVisible(false);
    m_updater.checkForUpdatesInBackground();
}

void ScrivletAppDelegate::applicationDidFinishLaunching() {
    // The output folder key doubles as the mark of a first start: while it is missing, the
    // tutorial opens and the initial settings are written, the key itself among them. Code that
    // stores this key earlier would suppress the whole block.
    if (!m_defaults.hasStringForKey(defaults_keys::kCustomizeOutputDir)) {
        openSetting(defaults_keys::kTutorialURL, QUrl::fromLocalFile(HelpDocumentPath()));
        m_updater.setAutomaticallyChecksForUpdates(true);
        m_defaults.setBool(defaults_keys::kIsCustomizeOutputDir, false);
        m_defaults.setString(defaults_keys::kCustomizeOutputDir, QString(""));
    }
    const QVariant showAdv = m_defaults.objectForKey(defaults_keys::kShowAdv);
    // Only a missing or empty value is replaced; a stored false reads as the text "false" and is
    // kept.
    if (!showAdv.isValid() || showAdv.toString().isEmpty()) m_defaults.setBool(defaults_keys::kShowAdv, true);
    m_defaults.sync();
    // The actions were created with empty texts, so this has to come before the window is shown.
    setMenuTitles();
    m_menuVideoTutorial->setVisible(false);
    showMainWindow();
    m_mainWndCtrl->setWindowTitle(getProductName());
}

// Loading happens on the first call only, while centring, showing and raising are repeated on
// each. The centre is that of the available area, which leaves out task bars and docks; without a
// primary screen the position stays as it is.
void ScrivletAppDelegate::showMainWindow() {
    MainWndCtrl* window = m_mainWndCtrl.get();
    if (!m_windowLoaded) {
        // Set before the call, so that a nested showMainWindow during loading would not load the
        // window a second time.
        m_windowLoaded = true;
        window->windowDidLoad();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// Creates the menus and actions with their shortcuts and handlers, but leaves the texts to
// setMenuTitles, apart from the first menu, which gets the product name here. The menu bar owns
// the menus and they own their actions, so the member pointers are valid only as long as the
// window lives.
void ScrivletAppDelegate::buildMenus() {
    MainWndCtrl* window = m_mainWndCtrl.get();
    QMenuBar* bar = window->menuBar();
    m_menuApp = bar->addMenu(getProductName());
    m_menuItemAbout = m_menuApp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuItemAbout);
    m_menuItemUpdate = m_menuApp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuItemUpdate);
    m_menuApp->addSeparator();
    m_menuItemHide = m_menuApp->addAction(QString(), window, &QWidget::showMinimized);
    m_menuApp->addSeparator();
    // Quitting during a run closes the window at once and ends the process at
    // the job's end notice, so the runner can remove what it left unfinished.
    m_menuItemQuit = m_menuApp->addAction(QString(), this, [this] {
        if (m_mainWndCtrl) m_mainWndCtrl->quitWhenIdle();
        else QCoreApplication::quit();
    });
    m_menuItemQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    m_menuItemFile = bar->addMenu(QString());
    m_menuItemAdd = m_menuItemFile->addAction(QString(), this, &ScrivletAppDelegate::clickMenuAddFiles);
    m_menuItemAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_menuItemConvert = m_menuItemFile->addAction(QString(), this, &ScrivletAppDelegate::clickMenuStartConvert);
    m_menuItemConvert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_menuItemCancel = m_menuItemFile->addAction(QString(), this, &ScrivletAppDelegate::clickMenuCancelConvert);
    m_menuItemCancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));

    buildEditMenu(bar);

    m_menuItemWindow = bar->addMenu(QString());
    m_menuItemMini = m_menuItemWindow->addAction(QString(), window, &QWidget::showMinimized);
    m_menuItemMini->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_menuItemZoom = m_menuItemWindow->addAction(QString(), window, [window] {
        if (window->isMaximized()) window->showNormal();
        else window->showMaximized();
    });
    m_menuItemWindow->addSeparator();
    m_menuItemBringAllToFront = m_menuItemWindow->addAction(QString(), window, [window] {
        // Raising alone does not bring back a minimized window, so it is restored first.
        window->showNormal();
        window->raise();
        window->activateWindow();
    });

    m_menuItemHelp = bar->addMenu(QString());
    m_menuItemUserGuide = m_menuItemHelp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuItemUserGuide);
    m_menuItemUserGuide->setShortcut(QKeySequence::HelpContents);
    m_menuItemSupport = m_menuItemHelp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuItemSupport);
    m_menuProductPage = m_menuItemHelp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuItemProduct);
    m_menuVideoTutorial = m_menuItemHelp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuVideoTutorial);
    m_menuItemVideoChannel =
        m_menuItemHelp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuVideoChannel);
    m_menuSeparator = m_menuItemHelp->addSeparator();
    m_menuRate = m_menuItemHelp->addAction(QString(), this, &ScrivletAppDelegate::clickMenuItemRate);
    // Sets the starting state once Add, Convert and Cancel exist. This runs before windowDidLoad,
    // so the window must already be able to answer isConverting and isFileListEmpty.
    changeFileLoadState(false);
}

void ScrivletAppDelegate::buildEditMenu(QMenuBar* bar) {
    // The items act on the focused field, and are offered only where they
    // can do something there, as the desktop's own Edit menu is.
    m_menuItemEdit = bar->addMenu(QString());
    // Creates one item and records it with its action in m_editItems, the list used to enable and
    // disable the items. An item added without this helper would miss that. The focused widget is
    // looked up when the item is triggered, not when the menu is built.
    auto add = [this](EEditAction action, QKeySequence keys) {
        QAction* item = m_menuItemEdit->addAction(
            QString(), this, [action] { ApplyEditAction(QApplication::focusWidget(), action); });
        item->setShortcut(keys);
        m_editItems.push_back({item, action});
        return item;
    };
    m_menuItemCut = add(EEditAction::Cut, QKeySequence::Cut);
    m_menuItemCopy = add(EEditAction::Copy, QKeySequence::Copy);
    m_menuItemPaste = add(EEditAction::Paste, QKeySequence::Paste);
    // The empty sequence gives Delete no shortcut, so pressing the key is left to the widget that
    // has the focus.
    m_menuItemDelete = add(EEditAction::Delete, QKeySequence());
    m_menuItemSelectAll = add(EEditAction::SelectAll, QKeySequence::SelectAll);
    // The focus can change at any time, so the items are checked just before the menu opens.
    connect(m_menuItemEdit, &QMenu::aboutToShow, this, &ScrivletAppDelegate::validateEditItems);
    // Closed, the items keep their shortcuts for whatever has the focus next.
    connect(m_menuItemEdit, &QMenu::aboutToHide, this, [this] {
        for (const EditItem& edit : m_editItems) edit.item->setEnabled(true);
    });
}

// All items are judged against the same focused widget. That pointer is null when nothing has the
// focus and is passed on unchanged, to EditActionApplies here and to ApplyEditAction when an item
// is triggered.
void ScrivletAppDelegate::validateEditItems() {
    QWidget* focus = QApplication::focusWidget();
    for (const EditItem& edit : m_editItems) edit.item->setEnabled(EditActionApplies(focus, edit.action));
}

// Needs the actions from buildMenus. It changes texts only, so calling it again leaves shortcuts,
// visibility and enabled states as they are.
void ScrivletAppDelegate::setMenuTitles() {
    m_menuItemAbout->setText(LocalizedWithProduct("AboutProduct"));
    m_menuItemUpdate->setText(Localized("menu.update"));
    m_menuItemHide->setText(LocalizedWithProduct("menu.hide"));
    m_menuItemQuit->setText(LocalizedWithProduct("menu.quit"));
    m_menuItemFile->setTitle(Localized("menu.file"));
    m_menuItemAdd->setText(Localized("menu.addfiles"));
    m_menuItemConvert->setText(Localized("menu.startconversion"));
    m_menuItemCancel->setText(Localized("menu.cancelConversion"));
    m_menuItemEdit->setTitle(Localized("menu.edit"));
    m_menuItemCut->setText(Localized("menu.cut"));
    m_menuItemCopy->setText(Localized("menu.copy"));
    m_menuItemPaste->setText(Localized("menu.paste"));
    m_menuItemDelete->setText(Localized("menu.delete"));
    m_menuItemSelectAll->setText(Localized("menu.selectall"));
    m_menuItemWindow->setTitle(Localized("menu.window"));
    m_menuItemMini->setText(Localized("menu.minimize"));
    m_menuItemZoom->setText(Localized("menu.zoom"));
    m_menuItemBringAllToFront->setText(Localized("menu.bringalltofront"));
    m_menuItemHelp->setTitle(Localized("menu.help"));
    m_menuItemUserGuide->setText(Localized("menu.userguide"));
    m_menuItemSupport->setText(Localized("menu.support"));
    m_menuProductPage->setText(Localized("menu.visitproductpage"));
    m_menuVideoTutorial->setText(Localized("menu.videotutorial"));
    m_menuItemVideoChannel->setText(Localized("menu.visitchannel"));
    m_menuRate->setText(LocalizedWithProduct("menu.rate"));
}

void ScrivletAppDelegate::openSetting(const QString& key, const QUrl& fallback) {
    const QVariant stored = m_defaults.objectForKey(key);
    // A stored value takes precedence even when it is empty: the URL is then empty too and nothing
    // opens, not even the fallback. Callers that pass an empty fallback get no action until an
    // address is stored.
    const QUrl url = stored.isValid() ? QUrl(stored.toString()) : fallback;
    if (!url.isEmpty()) m_services.opener->openURL(url);
}

void ScrivletAppDelegate::clickMenuAddFiles() { m_mainWndCtrl->clickAdd(); }
void ScrivletAppDelegate::clickMenuItemAbout() {
    // The About window is made on first use and shown again afterwards. It takes its resource
    // folder from the main window, which must therefore exist.
    if (!m_aboutWndCtrl)
        m_aboutWndCtrl = new AboutWndCtrl(m_mainWndCtrl->resourceFolder(), m_mainWndCtrl.get());
    m_aboutWndCtrl->show();
    m_aboutWndCtrl->raise();
}

// Start and Cancel both end in the same clickConvert. What separates them is
// changeConvertingState, which never enables both at once.
void ScrivletAppDelegate::clickMenuStartConvert() { m_mainWndCtrl->clickConvert(); }
void ScrivletAppDelegate::clickMenuCancelConvert() { m_mainWndCtrl->clickConvert(); }

// Opens the local document directly; unlike support and product page, no stored address can
// replace it.
void ScrivletAppDelegate::clickMenuItemUserGuide() {
    m_services.opener->openURL(QUrl::fromLocalFile(HelpDocumentPath()));
}

void ScrivletAppDelegate::clickMenuItemSupport() {
    openSetting(defaults_keys::kSupportURL, QUrl::fromLocalFile(HelpDocumentPath()));
}

void ScrivletAppDelegate::clickMenuItemProduct() {
    openSetting(defaults_keys::kProductURL, QUrl::fromLocalFile(HelpDocumentPath()));
}

void ScrivletAppDelegate::clickMenuItemRate() { openSetting(defaults_keys::kStoreReviewURL, QUrl()); }
void ScrivletAppDelegate::clickMenuVideoTutorial() {}
void ScrivletAppDelegate::clickMenuVideoChannel() { openSetting(defaults_keys::kVideoChannelURL, QUrl()); }

// An idle window with an empty list leaves only Add enabled, files in the list enable Convert as
// well, and a running conversion leaves only Cancel. The test of m_menuItemAdd stands for all
// three items, which buildMenus creates together, and makes a call before that do nothing.
void ScrivletAppDelegate::changeConvertingState(bool converting) {
    if (!m_menuItemAdd) return;
    m_menuItemAdd->setEnabled(!converting);
    m_menuItemConvert->setEnabled(!converting && m_mainWndCtrl && !m_mainWndCtrl->isFileListEmpty());
    m_menuItemCancel->setEnabled(converting);
}

// The argument is ignored and the state is read from the window instead. Since Convert depends on
// the list being empty or not, the call belongs after the list has changed.
void ScrivletAppDelegate::changeFileLoadState(bool) {
    changeConvertingState(m_mainWndCtrl && m_mainWndCtrl->isConverting());
}

// Enabling does not switch everything on but restores what the window's current state allows.
// Disabling turns off all three items, including Cancel during a run.
void ScrivletAppDelegate::setEnableControl(bool enable) {
    if (enable) {
        changeConvertingState(m_mainWndCtrl && m_mainWndCtrl->isConverting());
        return;
    }
    if (!m_menuItemAdd) return;
    m_menuItemAdd->setEnabled(false);
    m_menuItemConvert->setEnabled(false);
    m_menuItemCancel->setEnabled(false);
}
