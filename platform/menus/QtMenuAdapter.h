#pragma once
// Shows a MenuBar model on one window as a QMenuBar of QMenus and QActions.
//
// The adapter mirrors the model as it changes (from the bar's change reports): each
// menu and submenu is a QMenu, each command a QAction, each separator a separator action.
// Several windows may show one model, each through its own adapter.
//
// Enabling: the pass runs when a menu of the bar is about to show, with the window and
// its focused control as context, so what the menu shows is current.
//
// Shortcuts: Qt matches an action's shortcut only while the action is enabled, but here
// the enabling pass must run before a shortcut is matched. So the actions carry their
// shortcuts for display only (Qt::WidgetShortcut on a menu action never matches while the
// menu is closed), and an event filter on the application takes each key press aimed at
// a widget of this window: when the key types the shortcut of a visible command the
// router runs the pass, then the command if it is enabled, and eats the key; a command
// that the pass left disabled is dropped and the key goes on to its widget, so a focused
// line edit still gets its own Ctrl+C. A key press is offered once even though Qt hands it
// to the parents of a widget that ignores it.

#include <QObject>
#include <QPointer>
#include <memory>
#include <unordered_map>

#include "platform/menus/CommandRouter.h"

class MenuBar;
class MenuItem;
class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

class QtMenuAdapter : public QObject {
public:
    // Builds the bar for window (its child) and shows it: as the menu bar of a
    // QMainWindow, or at the top of the window's layout.
    QtMenuAdapter(std::shared_ptr<MenuBar> model, CommandRouter& router, QWidget* window);
    ~QtMenuAdapter() override;

    QMenuBar* menuBar() const;
    const std::shared_ptr<MenuBar>& model() const { return mModel; }
    // The action of an item (the menu action for menus and submenus), or null.
    QAction* actionFor(const MenuItem* item) const;
    // The QMenu of a menu or submenu, or null.
    QMenu* menuFor(const MenuItem* item) const;

    // The router context of this window with focus on the given widget (the window's own
    // focus widget when null).
    CommandRouter::Context context(QWidget* focus = nullptr) const;
    void runEnablingPass();

    // The platform's quit, the default action of the Quit item: closes every window (each
    // may refuse) and ends the event loop once none is left open.
    static bool quitApplication();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Node {
        QAction* action = nullptr;
        QMenu* menu = nullptr;
        bool submenu = false;
    };

    void onModelChange(int kind, MenuItem* item, MenuItem* child, int position);
    void insertNode(MenuItem& parent, MenuItem& child, int position);
    void removeNode(MenuItem& parent, MenuItem& child);
    void forgetSubtree(MenuItem& item);
    void createNode(MenuItem& item, QWidget* container, QAction* before);
    void updateAction(const MenuItem& item, Node& node);
    QWidget* containerFor(const MenuItem* parent) const;
    // Menus of the bar and submenus are QMenus; the rest plain actions.
    bool showsAsMenu(const MenuItem& item) const;
    void triggered(const std::weak_ptr<MenuItem>& item);
    bool handleKeyPress(QWidget* receiver, QKeyEvent* event);

    std::shared_ptr<MenuBar> mModel;
    CommandRouter& mRouter;
    QPointer<QWidget> mWindow;
    QPointer<QMenuBar> mMenuBar;
    int mListener = 0;
    std::unordered_map<const MenuItem*, Node> mNodes;
    // The key press being offered to a widget and its parents, and the widget reached.
    const QEvent* mKeyEvent = nullptr;
    QPointer<QWidget> mKeyReceiver;
};
