#pragma once
// The application: starts the main window in a fixed order (controller,
// update check, first-run defaults, menu titles, window shown), builds the
// menu bar and keeps its File items in step with the window.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "app/gui/EditActions.h"
#include "app/gui/ShellServices.h"
#include "app/gui/UserDefaults.h"

class QAction;
class QMenu;
class QMenuBar;
class MainWndCtrl;
class AboutWndCtrl;

// What the application is started with; any null service is replaced by the
// real one.
struct AppStartOptions {
    IWorkspaceOpener* opener = nullptr;
    IUiTextMeasurer* measurer = nullptr;
    IPasswordProbe* probe = nullptr;
    std::function<bool(const QString& folder)> isWritableFolder;
    // The job runner; null: the window's own real one.
    IConvertRunner* runner = nullptr;
};

class ScrivletAppDelegate : public QObject {
    Q_OBJECT
public:
    explicit ScrivletAppDelegate(const AppStartOptions& options = {});
    ~ScrivletAppDelegate() override;

    // Creates the controller and the menus; starts the update check.
    void awakeFromNib();
    // First-run defaults, menu titles, the window shown and titled.
    void applicationDidFinishLaunching();
    void showMainWindow();

    void clickMenuAddFiles();
    void clickMenuStartConvert();
    void clickMenuCancelConvert();
    void clickMenuItemUpdate() {}
    void clickMenuItemUserGuide();
    void clickMenuItemSupport();
    void clickMenuItemProduct();
    void clickMenuItemRate();
    void clickMenuVideoTutorial();
    void clickMenuVideoChannel();

    void changeConvertingState(bool converting);
    void changeFileLoadState(bool loaded);
    void setEnableControl(bool enable);

    MainWndCtrl* mainWindow() const { return m_mainWndCtrl.get(); }
    UserDefaults& defaults() { return m_defaults; }
    const UpdateChecker& updater() const { return m_updater; }
    QAction* menuItemAdd() const { return m_menuItemAdd; }
    QAction* menuItemConvert() const { return m_menuItemConvert; }
    QAction* menuItemCancel() const { return m_menuItemCancel; }
    QAction* menuItemAbout() const { return m_menuItemAbout; }
    // Shows the About window, made on first use and kept.
    void clickMenuItemAbout();
    AboutWndCtrl* aboutWindow() const { return m_aboutWndCtrl; }
    QAction* menuItemQuit() const { return m_menuItemQuit; }
    QAction* menuItemHide() const { return m_menuItemHide; }
    QMenu* menuFile() const { return m_menuItemFile; }
    QMenu* menuHelp() const { return m_menuItemHelp; }
    // The bundled help document and its file address.
    static QString HelpDocumentPath();

    QMenu* menuEdit() const { return m_menuItemEdit; }
    QAction* menuItemCut() const { return m_menuItemCut; }
    QAction* menuItemCopy() const { return m_menuItemCopy; }
    QAction* menuItemPaste() const { return m_menuItemPaste; }
    QAction* menuItemDelete() const { return m_menuItemDelete; }
    QAction* menuItemSelectAll() const { return m_menuItemSelectAll; }
    // Enables each Edit item that can act on the focused field now.
    void validateEditItems();

private:
    void buildMenus();
    void buildEditMenu(QMenuBar* bar);
    void setMenuTitles();
    void openSetting(const QString& key, const QUrl& fallback);

    UserDefaults m_defaults;
    DesktopOpener m_desktopOpener;
    CoreTextMeasurer m_coreMeasurer;
    EngineProbe m_engineProbe;
    UpdateChecker m_updater;
    ShellServices m_services;
    std::unique_ptr<MainWndCtrl> m_mainWndCtrl;
    bool m_windowLoaded = false;

    QMenu* m_menuApp = nullptr;
    QAction* m_menuItemAbout = nullptr;
    AboutWndCtrl* m_aboutWndCtrl = nullptr;  // owned by the main window
    QAction* m_menuItemUpdate = nullptr;
    QAction* m_menuItemHide = nullptr;
    QAction* m_menuItemQuit = nullptr;
    QMenu* m_menuItemFile = nullptr;
    QAction* m_menuItemAdd = nullptr;
    QAction* m_menuItemConvert = nullptr;
    QAction* m_menuItemCancel = nullptr;
    QMenu* m_menuItemEdit = nullptr;
    QAction* m_menuItemCut = nullptr;
    QAction* m_menuItemCopy = nullptr;
    QAction* m_menuItemPaste = nullptr;
    QAction* m_menuItemDelete = nullptr;
    QAction* m_menuItemSelectAll = nullptr;
    struct EditItem {
        QAction* item;
        EEditAction action;
    };
    std::vector<EditItem> m_editItems;
    QMenu* m_menuItemWindow = nullptr;
    QAction* m_menuItemMini = nullptr;
    QAction* m_menuItemZoom = nullptr;
    QAction* m_menuItemBringAllToFront = nullptr;
    QMenu* m_menuItemHelp = nullptr;
    QAction* m_menuItemUserGuide = nullptr;
    QAction* m_menuItemSupport = nullptr;
    QAction* m_menuProductPage = nullptr;
    QAction* m_menuVideoTutorial = nullptr;
    QAction* m_menuItemVideoChannel = nullptr;
    QAction* m_menuSeparator = nullptr;
    QAction* m_menuRate = nullptr;
};
