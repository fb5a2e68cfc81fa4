#pragma once
// The Window menu's list of main windows and the count of open main windows.
//
// WindowMenuWindow is the base of every main database window. Its Open (the first show,
// and the first show after each close) adds an entry to the Window menu and counts the
// window; the first window of a count that rises to 1 is centred on the first screen. Its
// Close (an accepted close) uncounts it at once, before the subclass's Close runs, so a
// close handler that asks WindowMenuManager::Count sees the window gone. Its enabling step
// enables Minimize and Zoom, which act on the window in front.
//
// WindowMenuItem is one entry. It observes its window (a QPointer: a deleted window is
// never touched) and remembers which opening of the window it stands for. At each enabling
// of the menu bar an entry whose window has closed (or was deleted, or has opened again
// with another entry) takes itself out of the menu; the others take the window's current
// title, are enabled, and are checked exactly when their window is the active window.
// Choosing an entry brings its window to the front.
//
// WindowMenuManager keeps only the count (windows whose Open has run and whose Close has
// not); the Window menu owns the entries. Everything runs on the event-loop thread, on
// the application's menu bar (AppMenuBar::instance) and router (AppCommandRouter).

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "platform/menus/MenuItem.h"

class MenuBar;

class WindowMenuWindow : public QMainWindow {
public:
    explicit WindowMenuWindow(QWidget* parent = nullptr);
    ~WindowMenuWindow() override;

    // Between Open and Close.
    bool isCountedOpen() const { return mCountedOpen; }
    // Grows with every Open: tells the openings of one window apart.
    quint64 openSerial() const { return mOpenSerial; }

    // Menu handlers of the items "WindowMinimize" and "WindowZoom", bound for this window.
    bool WindowMinimize_Action();
    bool WindowZoom_Action();

protected:
    // The class's own events, raised to the subclass after the base has done its part.
    virtual void Open() {}
    virtual void Close() {}
    virtual void EnableMenuItems(MenuBar&) {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems(MenuBar& bar);
    void centreOnFirstScreen();

    bool mCountedOpen = false;
    quint64 mOpenSerial = 0;
};

class WindowMenuItem : public MenuItem {
public:
    // Makes the entry of window (caption: its title) and appends it to windowMenu.
    static std::shared_ptr<WindowMenuItem> Constructor(WindowMenuWindow* window, MenuItem& windowMenu);
    explicit WindowMenuItem(WindowMenuWindow* window);

    WindowMenuWindow* window() const { return mWindow; }
    // True while the entry's window is open in the opening it was made for.
    bool isCurrent() const;

    bool Event_Action();
    void Event_EnableMenu();

private:
    QPointer<WindowMenuWindow> mWindow;
    quint64 mOpenSerial;
};

namespace WindowMenuManager {
void Add(WindowMenuWindow* window);
void Remove(WindowMenuWindow* window);
int Count();
void Minimize(QWidget* window);
void Zoom(QWidget* window);
// The windows of the Window menu's current entries, in menu order (the main windows the
// application's commands act on).
QList<QWidget*> Windows();
}  // namespace WindowMenuManager
