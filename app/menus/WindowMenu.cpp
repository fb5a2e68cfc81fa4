/*
 * Keeps the Window menu in step with the open main windows. A window's first show raises the count
 * and appends an entry; an accepted close, or deletion while open, lowers the count but leaves the
 * entry in place. Each entry compares its stored serial with its window's when the menu bar is
 * enabled, and removes itself when they no longer match. Code that reads the menu in between must
 * therefore skip outdated entries.
 */
#include "app/menus/WindowMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>

#include "app/menus/AppMenuAccessors.h"
#include "app/menus/AppMenuBar.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"

namespace {

int& openCount() {
    static int count = 0;
    return count;
}

// The entries of a Window menu, in menu order.
std::vector<std::shared_ptr<WindowMenuItem>> entriesOf(const MenuItem* windowMenu) {
    std::vector<std::shared_ptr<WindowMenuItem>> entries;
    if (!windowMenu) return entries;
    // The result is a separate list of shared pointers, so an entry can close itself while a
    // caller loops, without upsetting the loop or being destroyed under it. Other items of the
    // menu are passed over.
    for (const auto& child : windowMenu->children())
        if (auto entry = std::dynamic_pointer_cast<WindowMenuItem>(child)) entries.push_back(std::move(entry));
    return entries;
}

// Every enabling of the menu bar updates the entries (their EnableMenu event).
void enableEntries(MenuBar& bar) {
    const auto menu = bar.lookup(u"WindowMenu");
    for (const auto& entry : entriesOf(menu.get())) entry->Event_EnableMenu();
}

void registerEntryEnablerOnce() {
    // The static's initialiser runs once per process, so opening many windows still registers one
    // enabler.
    static const bool done = [] {
        AppCommandRouter().addApplicationEnabler(enableEntries);
        return true;
    }();
    (void)done;
}

}  // namespace

// ---- WindowMenuWindow ---------------------------------------------------------------------

WindowMenuWindow::WindowMenuWindow(QWidget* parent) : QMainWindow(parent) {
    CommandRouter& router = AppCommandRouter();
    router.addWindowHandler(this, QStringLiteral("WindowMinimize"), [this] { return WindowMinimize_Action(); });
    router.addWindowHandler(this, QStringLiteral("WindowZoom"), [this] { return WindowZoom_Action(); });
    router.addWindowEnabler(this, [this](MenuBar& bar) { Event_EnableMenuItems(bar); });
}

WindowMenuWindow::~WindowMenuWindow() {
    // A window deleted without closing still leaves the count.
    if (mCountedOpen) WindowMenuManager::Remove(this);
}

bool WindowMenuWindow::WindowMinimize_Action() {
    WindowMenuManager::Minimize(this);
    return true;
}

bool WindowMenuWindow::WindowZoom_Action() {
    WindowMenuManager::Zoom(this);
    return true;
}

void WindowMenuWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events also come when a window is restored or shown again after hiding; the flag keeps
    // those from counting it twice.
    if (!mCountedOpen) Event_Open();
}

void WindowMenuWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A subclass or the base may refuse the close; the window then stays counted.
    if (event->isAccepted() && mCountedOpen) Event_Close();
}

void WindowMenuWindow::Event_Open() {
    mCountedOpen = true;
    // The serial must rise before Add, because the new entry copies it. Add must come before the
    // count is tested, so that 1 means this is the only open window.
    ++mOpenSerial;
    WindowMenuManager::Add(this);
    if (WindowMenuManager::Count() == 1) centreOnFirstScreen();
    Open();
}

void WindowMenuWindow::Event_Close() {
    // Cleared first, so the destructor does not uncount the window a second time.
    mCountedOpen = false;
    WindowMenuManager::Remove(this);
    Close();
}

void WindowMenuWindow::Event_EnableMenuItems(MenuBar& bar) {
    for (const char16_t* name : {u"WindowMinimize", u"WindowZoom"})
        if (const auto item = bar.lookup(name)) item->setEnabled(true);
    EnableMenuItems(bar);
}

void WindowMenuWindow::centreOnFirstScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return;
    const QRect screen = screens.first()->geometry();
    // On a 1920 by 1080 screen, a 1000 by 700 window gets top (1080 - 700) / 2 = 190 and left
    // (1920 - 1000) / 2 = 460, then the screen's own origin is added.
    const int top = (screen.height() - height()) / 2;
    const int left = (screen.width() - width()) / 2;
    setGeometry(screen.x() + left, screen.y() + top, width(), height());
}

// ---- WindowMenuItem -----------------------------------------------------------------------

WindowMenuItem::WindowMenuItem(WindowMenuWindow* window)
    : MenuItem(QStringLiteral("WindowMenuItem")), mWindow(window), mOpenSerial(window ? window->openSerial() : 0) {
    if (window) setCaption(CaptionOf(window->windowTitle()));
    Action = [this] { return Event_Action(); };
}

std::shared_ptr<WindowMenuItem> WindowMenuItem::Constructor(WindowMenuWindow* window, MenuItem& windowMenu) {
    auto entry = std::make_shared<WindowMenuItem>(window);
    windowMenu.append(entry);
    return entry;
}

bool WindowMenuItem::isCurrent() const {
    // A window closed and reopened has serial 2, so its first entry, made with 1, is no longer
    // current.
    return mWindow && mWindow->isCountedOpen() && mWindow->openSerial() == mOpenSerial;
}

bool WindowMenuItem::Event_Action() {
    const QPointer<WindowMenuWindow> w = mWindow;
    // The entry can outlast its window until the next enabling. A window that is closed but not
    // deleted is shown again, which counts as a new opening with a new entry.
    if (!w) return true;
    if (w->isMinimized()) w->showNormal();
    else w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void WindowMenuItem::Event_EnableMenu() {
    if (!isCurrent()) {
        close();
        return;
    }
    setCaption(CaptionOf(mWindow->windowTitle()));
    setEnabled(true);
    setChecked(QApplication::activeWindow() == mWindow.data());
}

// ---- WindowMenuManager --------------------------------------------------------------------

namespace WindowMenuManager {

void Add(WindowMenuWindow* window) {
    registerEntryEnablerOnce();
    WindowMenuItem::Constructor(window, *AppMenu::WindowMenu());
    ++openCount();
}

void Remove(WindowMenuWindow*) {
    // The entry is left for the next enabling to remove; the test keeps the count from going below
    // zero.
    if (openCount() > 0) --openCount();
}

int Count() { return openCount(); }

void Minimize(QWidget* window) {
    if (window) window->showMinimized();
}

void Zoom(QWidget* window) {
    if (window) window->showMaximized();
}

QList<QWidget*> Windows() {
    QList<QWidget*> windows;
    // Entries of closed windows may still be in the menu, hence the filter.
    for (const auto& entry : entriesOf(AppMenu::WindowMenu().get()))
        if (entry->isCurrent()) windows.append(entry->window());
    return windows;
}

}  // namespace WindowMenuManager
