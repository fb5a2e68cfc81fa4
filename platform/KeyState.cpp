#include "platform/KeyState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QPointer<KeyStateTracker>& trackerSlot() {
    static QPointer<KeyStateTracker> tracker;
    return tracker;
}

// The modifier that a modifier key itself stands for, or none.
Qt::KeyboardModifier modifierOfKey(int key) {
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

// The window an event to watched goes to: a window itself, or a widget's top-level window
// (none for a widget never shown).
QWindow* windowOf(QObject* watched) {
    if (watched->isWindowType()) return static_cast<QWindow*>(watched);
    if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window()->windowHandle();
    return nullptr;
}

// The top-level widget an event to watched goes to: a widget's window, or the widget whose
// window watched is.
QWidget* topWidgetOf(QObject* watched) {
    if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window();
    if (!watched->isWindowType() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == watched) return top;
    return nullptr;
}

bool isWindowOfItsOwn(const QWidget* top) {
    const Qt::WindowType type = top->windowType();
    return type == Qt::Window || type == Qt::Desktop;
}

bool isDeactivation(const QEvent* event) {
    if (event->type() == QEvent::ApplicationDeactivate) return true;
    if (event->type() != QEvent::ApplicationStateChange) return false;
    return static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() !=
           Qt::ApplicationActive;
}

}  // namespace

KeyStateTracker::KeyStateTracker(QObject* parent) : QObject(parent) {}

KeyStateTracker& KeyStateTracker::instance() {
    if (!QCoreApplication::instance()) {
        static KeyStateTracker idle(nullptr);   // no application, no key events: all up
        return idle;
    }
    QPointer<KeyStateTracker>& slot = trackerSlot();
    if (!slot) {
        // Owned by the application, so it goes with it; a later application gets a new one.
        slot = new KeyStateTracker(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(slot);
    }
    return *slot;
}

void KeyStateTracker::releaseAll() {
    mDown.clear();
    mPressedIn.clear();
    mDownFor.clear();
    mModifiers = Qt::NoModifier;
}

void KeyStateTracker::forgetKeysPressedIn(const QWindow* window) {
    if (!window) return;
    for (auto it = mPressedIn.begin(); it != mPressedIn.end();) {
        if (it.value().contains(window)) {
            mDown.remove(it.key());
            mDownFor.remove(it.key());
            it = mPressedIn.erase(it);
        } else {
            ++it;
        }
    }
}

void KeyStateTracker::addWatch(QWidget* owner) {
    if (!owner) return;
    for (Owner& o : mOwners)
        if (o.identity == owner) {
            ++o.watches;
            return;
        }
    Owner o;
    o.window = owner;
    o.identity = owner;
    o.watches = 1;
    mOwners.push_back(std::move(o));
}

void KeyStateTracker::removeWatch(const QWidget* owner) {
    if (!owner) return;
    for (auto it = mOwners.begin(); it != mOwners.end(); ++it)
        if (it->identity == owner) {
            if (--it->watches == 0) mOwners.erase(it);
            return;
        }
}

quint64 KeyStateTracker::pressSerial(int key, const QWidget* owner) const {
    for (const Owner& o : mOwners)
        if (o.identity == owner) return o.serials.value(key, 0);
    return 0;
}

bool KeyStateTracker::isKeyDownFor(int key, const QWidget* owner) const {
    if (!isKeyDown(key)) return false;
    const QWidget* to = mDownFor.value(key, nullptr);
    return !to || to == owner;
}

QWidget* KeyStateTracker::ownerOfPress(QObject* watched) const {
    if (mOwners.empty()) return nullptr;
    QWidget* const pressedIn = watched ? topWidgetOf(watched) : nullptr;
    for (QWidget* level = pressedIn; level;) {
        for (auto it = mOwners.rbegin(); it != mOwners.rend(); ++it)
            if (it->window == level) return level;
        // A dialog, a menu or a tool window belongs to the window it stands over; a window of
        // its own (a main window, a script window) ends the climb.
        if (isWindowOfItsOwn(level)) break;
        QWidget* over = level->parentWidget();
        level = over ? over->window() : nullptr;
    }
    // A dialog or menu over a window that runs nothing takes the key as its own answer (a
    // key prompt's Cancel, a menu closed): the press is its, no run's.
    if (pressedIn && !isWindowOfItsOwn(pressedIn)) return pressedIn;
    for (auto it = mOwners.rbegin(); it != mOwners.rend(); ++it)
        if (it->window) return it->window;
    return nullptr;
}

void KeyStateTracker::keyPressed(int key, Qt::KeyboardModifiers modifiers, QObject* watched) {
    mDown.insert(key);
    if (QWindow* window = windowOf(watched)) {
        QList<QPointer<QWindow>>& in = mPressedIn[key];
        if (!in.contains(window)) in.append(window);
    }
    ++mPressSerials[key];
    const QWidget* owner = ownerOfPress(watched);
    mDownFor.insert(key, owner);
    for (Owner& o : mOwners)
        if (o.identity == owner) ++o.serials[key];
    // A modifier key's own press may carry the state before it (X11 does so).
    mModifiers = modifiers | modifierOfKey(key);
}

void KeyStateTracker::keyReleased(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    if (autoRepeat) return;   // the key is still held; X11 repeats as release/press pairs
    mDown.remove(key);
    mPressedIn.remove(key);
    mDownFor.remove(key);
    mModifiers = modifiers & ~Qt::KeyboardModifiers(modifierOfKey(key));
}

bool KeyStateTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {   // a key taken by a shortcut arrives only as this
        const auto* key = static_cast<const QKeyEvent*>(event);
        keyPressed(key->key(), key->modifiers(), watched);
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        keyReleased(key->key(), key->modifiers(), key->isAutoRepeat());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Events from the window system carry the true modifier state; events that
        // widgets make up and send themselves may not.
        if (event->spontaneous()) mModifiers = static_cast<const QInputEvent*>(event)->modifiers();
        break;
    case QEvent::WindowBlocked:
        // Qt drops every key event to a window under a modal one: the release of the key
        // that asked the question among them.
        forgetKeysPressedIn(windowOf(watched));
        break;
    case QEvent::Hide:
        // The window system sends a release to the window the key was pressed in (or that
        // grabbed the keyboard: a menu); once that window is gone, it has nowhere to go.
        if (watched->isWindowType()) forgetKeysPressedIn(static_cast<const QWindow*>(watched));
        break;
    default:
        if (isDeactivation(event)) releaseAll();
        break;
    }
    return QObject::eventFilter(watched, event);
}

KeyPressWatch::KeyPressWatch(int key, QWidget* owner)
    : mKey(key), mOwner(owner), mTracker(&KeyStateTracker::instance()) {
    mTracker->addWatch(owner);
    mStartSerial = serial();
}

KeyPressWatch::~KeyPressWatch() {
    if (mTracker) mTracker->removeWatch(mOwner);
}

quint64 KeyPressWatch::serial() const {
    if (!mTracker) return 0;
    return mOwner ? mTracker->pressSerial(mKey, mOwner) : mTracker->pressSerial(mKey);
}

bool KeyPressWatch::pressed() const {
    if (!mTracker) return false;
    const bool down = mOwner ? mTracker->isKeyDownFor(mKey, mOwner) : mTracker->isKeyDown(mKey);
    return serial() != mStartSerial || down;
}

bool KeyPressWatch::poll() const {
    QCoreApplication::processEvents();
    return pressed();
}

bool KeyPressWatch::take() {
    const bool answer = poll();
    restart();
    return answer;
}

void KeyPressWatch::restart() { mStartSerial = serial(); }

#include "moc_KeyState.cpp"
