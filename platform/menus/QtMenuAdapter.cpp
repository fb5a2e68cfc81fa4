/*
 * Builds a tree of Qt menus and actions from the model and then follows the model's change
 * reports. The map from item to node is the shared state: lookups, updates and removals go through
 * it, and an item without an entry is not shown. Commands leave by two ways, a triggered action or
 * a key press caught by the application-wide filter, and both reach the router with a context made
 * of the window and the chain of widgets around the focus. Quitting is static and uses none of
 * this state.
 */
#include "platform/menus/QtMenuAdapter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>

#include "platform/Exceptions.h"
#include "platform/menus/MenuBar.h"
#include "platform/menus/MenuShortcut.h"

QtMenuAdapter::QtMenuAdapter(std::shared_ptr<MenuBar> model, CommandRouter& router, QWidget* window)
    : QObject(window), mModel(std::move(model)), mRouter(router), mWindow(window) {
    if (!mModel) throwNilObject("menu bar");
    if (!window) throwNilObject("window");
    mMenuBar = new QMenuBar(window);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        main->setMenuBar(mMenuBar);
    else if (window->layout())
        window->layout()->setMenuBar(mMenuBar);

    // The items already in the model are mirrored by hand, since the listener added next hears
    // only of later changes.
    for (const auto& menu : mModel->children()) createNode(*menu, mMenuBar, nullptr);
    mListener = mModel->addListener([this](const MenuBar::Change& c) {
        onModelChange(int(c.kind), c.item, c.child, c.position);
    });
    qApp->installEventFilter(this);
}

// The model is shared and may outlive the adapter, while the listener holds a bare this, so it
// must be taken off here.
QtMenuAdapter::~QtMenuAdapter() {
    mModel->removeListener(mListener);
}

QMenuBar* QtMenuAdapter::menuBar() const {
    return mMenuBar;
}

QAction* QtMenuAdapter::actionFor(const MenuItem* item) const {
    const auto it = mNodes.find(item);
    return it == mNodes.end() ? nullptr : it->second.action;
}

QMenu* QtMenuAdapter::menuFor(const MenuItem* item) const {
    const auto it = mNodes.find(item);
    return it == mNodes.end() ? nullptr : it->second.menu;
}

// Lists the controls from the focused widget outward and stops before the window, which has its
// own field. With no focus at all the list stays empty, and once the window is destroyed the
// context is empty too.
CommandRouter::Context QtMenuAdapter::context(QWidget* focus) const {
    CommandRouter::Context context;
    context.window = mWindow;
    if (!mWindow) return context;
    QWidget* w = focus ? focus : mWindow->focusWidget();
    for (; w && w != mWindow; w = w->parentWidget()) context.controls.push_back(w);
    return context;
}

void QtMenuAdapter::runEnablingPass() {
    mRouter.runEnablingPass(*mModel, context());
}

namespace {

// Closes, one at a time, each visible window that closes (a close may show, hide or delete
// others), until one stays open; true when none did.
bool closeEach(const std::function<bool(const QWidget*)>& closes) {
    // Guarded pointers, because a window deleted during a close turns null here instead of
    // matching a new widget that happens to get the same address.
    QList<QPointer<QWidget>> asked;
    for (bool again = true; again;) {
        again = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowType() == Qt::Desktop || w->testAttribute(Qt::WA_DontShowOnScreen) ||
                asked.contains(w) || !closes(w))
                continue;
            asked.push_back(w);
            if (!w->close()) return false;
            again = true;
            // The list being walked was taken before the close and may now name deleted widgets,
            // so the scan starts over with a fresh one. It ends because no window is asked twice.
            break;
        }
    }
    return true;
}

// A dialog over a window belongs to that window: a run's progress window, closed on its
// own, stops the run as its close button does, while the run's window asks what to do.
bool standsOverAWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->parentWidget() && type != Qt::Window;
}

}  // namespace

bool QtMenuAdapter::quitApplication() {
    // As QApplication::closeAllWindows, but the dialogs over a window close after it: the
    // modal one in the way first, then every window of its own, and then what stood over
    // them and is still up.
    bool allClosed = true;
    for (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible();) {
        allClosed = modal->close();
        QWidget* next = QApplication::activeModalWidget();
        // A dialog that accepted the close but is still the active modal one would otherwise be
        // asked for ever.
        if (!allClosed || next == modal) break;
        modal = next;
    }
    // The second round runs only when the first met no refusal. Its own result is not needed, as
    // the scan below looks at what is still visible.
    if (allClosed && closeEach([](const QWidget* w) { return !standsOverAWindow(w); }))
        closeEach([](const QWidget*) { return true; });
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) return true;
    // Reached only with nothing but popups and tool tips visible. The result is true on both
    // paths, so it does not tell a caller whether the quit went through.
    QCoreApplication::quit();
    return true;
}

// ---- mirroring ------------------------------------------------------------------------------

QWidget* QtMenuAdapter::containerFor(const MenuItem* parent) const {
    // The model is the root item and has no node of its own; the bar stands in for it.
    if (parent == mModel.get()) return mMenuBar;
    return menuFor(parent);
}

bool QtMenuAdapter::showsAsMenu(const MenuItem& item) const {
    return !item.isSeparator() && (item.parent() == mModel.get() || item.isSubmenu());
}

// Makes the node of an item and then, depth first, those of its children. A null before appends
// the action, which is what the recursion uses to keep the children in model order.
void QtMenuAdapter::createNode(MenuItem& item, QWidget* container, QAction* before) {
    Node node;
    if (showsAsMenu(item)) {
        node.menu = new QMenu(container);
        node.action = node.menu->menuAction();
        node.submenu = true;
        // Only menus directly on the bar run the pass. It covers the whole model, so a submenu
        // opened from one of them needs no pass of its own.
        if (item.parent() == mModel.get()) QObject::connect(node.menu, &QMenu::aboutToShow, this, [this] { runEnablingPass(); });
    } else {
        node.action = new QAction(container);
        node.action->setSeparator(item.isSeparator());
        // Display only: a menu action's widget shortcut never matches while its menu is
        // closed; the event filter runs shortcuts after the enabling pass.
        node.action->setShortcutContext(Qt::WidgetShortcut);
        // The connection must not keep a removed item alive; triggered() does nothing when the
        // item is gone.
        std::weak_ptr<MenuItem> weak = item.weak_from_this();
        QObject::connect(node.action, &QAction::triggered, this, [this, weak] { triggered(weak); });
    }
    updateAction(item, node);
    mNodes[&item] = node;
    container->insertAction(before, node.action);
    if (node.menu)
        for (const auto& c : item.children()) createNode(*c, node.menu, nullptr);
}

void QtMenuAdapter::updateAction(const MenuItem& item, Node& node) {
    QAction* a = node.action;
    if (!item.isSeparator()) a->setText(item.caption());
    if (!node.submenu && !item.isSeparator()) {
        // A text that does not parse clears the action's shortcut, so no outdated one stays on
        // display.
        const std::optional<QKeyCombination> key = MenuShortcut::parse(item.shortcut());
        a->setShortcut(key ? QKeySequence(*key) : QKeySequence());
        // Checkable only while checked, so an unchecked command shows no empty box. Pressing a
        // checked one makes Qt clear the mark, which triggered() puts back from the model.
        a->setCheckable(item.isChecked());
        a->setChecked(item.isChecked());
    }
    switch (item.role()) {
    case MenuItem::Role::Quit: a->setMenuRole(QAction::QuitRole); break;
    case MenuItem::Role::Preferences: a->setMenuRole(QAction::PreferencesRole); break;
    case MenuItem::Role::About: a->setMenuRole(QAction::AboutRole); break;
    // Set explicitly because Qt's default role lets macOS move an item to the application menu on
    // the strength of its text.
    case MenuItem::Role::None: a->setMenuRole(QAction::NoRole); break;
    }
    a->setEnabled(item.isEnabled());
    a->setVisible(item.isVisible());
}

void QtMenuAdapter::onModelChange(int kind, MenuItem* item, MenuItem* child, int position) {
    if (!mMenuBar) return;
    switch (MenuBar::Change::Kind(kind)) {
    case MenuBar::Change::Kind::Properties: {
        const auto it = mNodes.find(item);
        if (it == mNodes.end() || !item->parent()) return;
        // A plain action cannot become a menu or the reverse, so a change of kind, such as a
        // command turning into a submenu, takes the node down and builds it again at the same
        // place.
        if (showsAsMenu(*item) != it->second.submenu || item->isSeparator() != it->second.action->isSeparator()) {
            MenuItem& parent = *item->parent();
            const int pos = parent.indexOf(item);
            removeNode(parent, *item);
            insertNode(parent, *item, pos);
        } else {
            updateAction(*item, it->second);
        }
        break;
    }
    case MenuBar::Change::Kind::ChildInserted: insertNode(*item, *child, position); break;
    case MenuBar::Change::Kind::ChildRemoved: removeNode(*item, *child); break;
    }
}

// Expects the model to hold the child at position already. With children A, B, C and B inserted at
// 1, the action of C at index 2 is the one to insert before; a child in last place finds no
// follower and is appended.
void QtMenuAdapter::insertNode(MenuItem& parent, MenuItem& child, int position) {
    if (mNodes.count(&child)) return;  // built with its parent already
    QWidget* container = containerFor(&parent);
    // A parent shown as a plain action has no menu to insert into; its children are built along
    // with it if it is rebuilt as a menu.
    if (!container) return;
    QAction* before = nullptr;
    if (position + 1 < parent.count()) before = actionFor(parent.children()[size_t(position + 1)].get());
    createNode(child, container, before);
}

void QtMenuAdapter::removeNode(MenuItem& parent, MenuItem& child) {
    const auto it = mNodes.find(&child);
    if (it == mNodes.end()) return;
    // A copy, because the next step erases the map entry that the iterator points to.
    const Node node = it->second;
    forgetSubtree(child);
    if (QWidget* container = containerFor(&parent)) container->removeAction(node.action);
    // Later, because the removal may come from inside the menu's own signal.
    if (node.menu)
        node.menu->deleteLater();
    else
        node.action->deleteLater();
}

// The map is keyed by address, so an entry left behind could be taken for that of a later item
// allocated at the same place. The Qt objects below a removed menu are its children and go with
// it.
void QtMenuAdapter::forgetSubtree(MenuItem& item) {
    mNodes.erase(&item);
    for (const auto& c : item.children()) forgetSubtree(*c);
}

// ---- commands -------------------------------------------------------------------------------

void QtMenuAdapter::triggered(const std::weak_ptr<MenuItem>& weak) {
    const std::shared_ptr<MenuItem> item = weak.lock();
    if (!item) return;
    // Qt toggled the check mark of a checkable action; the model owns it.
    if (QAction* a = actionFor(item.get())) a->setChecked(item->isChecked());
    mRouter.dispatch(*item, context());
}

bool QtMenuAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        // The remembered event is only an address, which a later press may reuse, so a release
        // forgets it.
        mKeyEvent = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !mWindow) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != mWindow) return false;
    // Qt offers an ignored key press to each parent in turn: decide once per press.
    if (event == mKeyEvent && mKeyReceiver && !mKeyReceiver->isWindow() && mKeyReceiver->parentWidget() == w) {
        mKeyReceiver = w;
        return false;
    }
    mKeyEvent = event;
    mKeyReceiver = w;
    if (!handleKeyPress(w, static_cast<QKeyEvent*>(event))) return false;
    // An eaten press is offered to no parent, so there is nothing left to recognise.
    mKeyEvent = nullptr;
    return true;
}

bool QtMenuAdapter::handleKeyPress(QWidget* receiver, QKeyEvent* event) {
    const int key = event->key();
    // A modifier pressed on its own is no shortcut and is not worth a look through the model.
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift ||
        key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return false;
    // The receiver of the key serves as the focus here, not the window's own focus widget.
    const QKeyCombination combination(event->modifiers(), Qt::Key(key));
    return mRouter.dispatchShortcut(*mModel, combination, context(receiver));
}
