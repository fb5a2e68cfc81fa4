#pragma once
// Keyboard polling: "is this key down now" and "was it pressed since I started".
//
// One KeyStateTracker per application watches every key event through an event filter
// on the application object (TabloriaApplication installs it at start; instance() installs
// it on first use otherwise). It keeps:
// - the set of keys held down (Qt::Key values; a key is down from its press until its
//   release, auto-repeat releases ignored),
// - the current modifiers, taken from every input event and corrected for presses and
//   releases of the modifier keys themselves,
// - a press serial per key that grows on every press (auto-repeats included). It may grow
//   by more than one per press, so compare serials, never count with them.
// When the application stops being active, every key counts as released and the modifiers
// are cleared: the release of a key held while switching away never reaches us.
// A key counts as released too when a window its press went to is blocked by a modal one
// or hides: a question, menu or window that takes the release never leaves the key held
// (Qt drops key events to a blocked window; the window system's release of a key pressed
// in a window or menu that closed has no window to go to). Its press still counts for a
// watch made before it, and a key truly still held comes back with its next auto-repeat.
//
// Long loops on the UI thread watch for Escape like this:
//     KeyPressWatch escape;                   // Qt::Key_Escape by default
//     for (...) { doSomeWork(); if (escape.poll()) break; }
// poll() runs pending events (so key events arrive) and answers whether the key was
// pressed since the watch was made or is down now. A window asked again and again (a
// progress window's "stop now?") takes each answer with take(), which watches afresh from
// then on: a press that came and went between two looks is still seen, once.
//
// UI thread only: key events and the filter live there.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWindow;

class KeyStateTracker : public QObject {
    Q_OBJECT
public:
    // The application's tracker, created and installed on qApp on first use.
    static KeyStateTracker& instance();

    bool isKeyDown(int key) const { return mDown.contains(key); }
    bool isEscapeDown() const { return isKeyDown(Qt::Key_Escape); }
    Qt::KeyboardModifiers modifiers() const { return mModifiers; }
    bool isShiftDown() const { return mModifiers & Qt::ShiftModifier; }
    bool isControlDown() const { return mModifiers & Qt::ControlModifier; }
    bool isAltDown() const { return mModifiers & Qt::AltModifier; }
    bool isMetaDown() const { return mModifiers & Qt::MetaModifier; }
    // The shortcut modifier: Control on Linux (Qt maps the Mac's Command key to it too).
    bool isCommandDown() const { return isControlDown(); }

    // Grows whenever the key is pressed; see the header comment.
    quint64 pressSerial(int key) const { return mPressSerials.value(key, 0); }

    // Forgets every held key and modifier (as when the application deactivates).
    void releaseAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyStateTracker(QObject* parent);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers, QWindow* window);
    // Counts as released every held key whose press went to window.
    void forgetKeysPressedIn(const QWindow* window);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

    QSet<int> mDown;
    // The windows each held key's press went to (the window system's and the taker's).
    QHash<int, QList<QPointer<QWindow>>> mPressedIn;
    QHash<int, quint64> mPressSerials;
    Qt::KeyboardModifiers mModifiers;
};

// Watches one key from its construction on; see the header comment.
class KeyPressWatch {
public:
    explicit KeyPressWatch(int key = Qt::Key_Escape);
    // Pressed since construction, or down now; reads the state without running events.
    bool pressed() const;
    // Runs pending events, then answers pressed().
    bool poll() const;
    // Runs pending events, answers pressed() and then watches from now on.
    bool take();

private:
    int mKey;
    quint64 mStartSerial;
};
