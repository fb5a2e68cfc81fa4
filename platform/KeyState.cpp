#include "platform/KeyState.h"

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
    mModifiers = Qt::NoModifier;
}

void KeyStateTracker::forgetKeysPressedIn(const QWindow* window) {
    if (!window) return;
    for (auto it = mPressedIn.begin(); it != mPressedIn.end();) {
        if (it.value().contains(window)) {
            mDown.remove(it.key());
            it = mPressedIn.erase(it);
        } else {
            ++it;
        }
    }
}

void KeyStateTracker::keyPressed(int key, Qt::KeyboardModifiers modifiers, QWindow* window) {
    mDown.insert(key);
    if (window) {
        QList<QPointer<QWindow>>& in = mPressedIn[key];
        if (!in.contains(window)) in.append(window);
    }
    ++mPressSerials[key];
    // A modifier key's own press may carry the state before it (X11 does so).
    mModifiers = modifiers | modifierOfKey(key);
}

void KeyStateTracker::keyReleased(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    if (autoRepeat) return;   // the key is still held; X11 repeats as release/press pairs
    mDown.remove(key);
    mPressedIn.remove(key);
    mModifiers = modifiers & ~Qt::KeyboardModifiers(modifierOfKey(key));
}

bool KeyStateTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {   // a key taken by a shortcut arrives only as this
        const auto* key = static_cast<const QKeyEvent*>(event);
        keyPressed(key->key(), key->modifiers(), windowOf(watched));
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

KeyPressWatch::KeyPressWatch(int key)
    : mKey(key), mStartSerial(KeyStateTracker::instance().pressSerial(key)) {}

bool KeyPressWatch::pressed() const {
    const KeyStateTracker& tracker = KeyStateTracker::instance();
    return tracker.pressSerial(mKey) != mStartSerial || tracker.isKeyDown(mKey);
}

bool KeyPressWatch::poll() const {
    QCoreApplication::processEvents();
    return pressed();
}

bool KeyPressWatch::take() {
    const bool answer = poll();
    mStartSerial = KeyStateTracker::instance().pressSerial(mKey);
    return answer;
}

#include "moc_KeyState.cpp"
