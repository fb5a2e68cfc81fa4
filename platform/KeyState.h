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
// Whose a press is: runs of two windows nest on the one thread (a run lets events through,
// and another window starts its own), so a run's watch is made for its window, the owner,
// and counts only the presses given to it. A press goes to the owner of the window it was
// pressed in: that window, or for a dialog, a menu or a tool window the window it stands
// over (and so up); a press in a window of its own no watch is made for (one that runs
// nothing) goes to the innermost owner, the one whose first live watch was made last; a
// press in a dialog or menu over such a window, or over none, goes to no owner: it answers
// that dialog (a key prompt's Cancel, a menu closed). A watch without an owner counts every
// press, and a key held since before any watch had an owner counts as down for every watch.
//
// UI thread only: key events and the filter live there.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <vector>

class QWidget;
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
    // Grows whenever a press of the key goes to owner (see the header comment).
    quint64 pressSerial(int key, const QWidget* owner) const;
    // The key is down now, and its press went to owner or to no owner.
    bool isKeyDownFor(int key, const QWidget* owner) const;
    // The owner a press delivered to watched goes to (a dialog or menu that takes it as its
    // own answer is no owner's); null while no watch has an owner.
    QWidget* ownerOfPress(QObject* watched) const;

    // Forgets every held key and modifier (as when the application deactivates).
    void releaseAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class KeyPressWatch;
    // The owners of live watches, in the order their first live watch was made.
    struct Owner {
        QPointer<QWidget> window;
        const QWidget* identity = nullptr;  // kept for the watches of a window that has gone
        int watches = 0;
        QHash<int, quint64> serials;
    };
    void addWatch(QWidget* owner);
    void removeWatch(const QWidget* owner);

    explicit KeyStateTracker(QObject* parent);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers, QObject* watched);
    // Counts as released every held key whose press went to window.
    void forgetKeysPressedIn(const QWindow* window);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

    QSet<int> mDown;
    // The windows each held key's press went to (the window system's and the taker's).
    QHash<int, QList<QPointer<QWindow>>> mPressedIn;
    QHash<int, quint64> mPressSerials;
    Qt::KeyboardModifiers mModifiers;
    std::vector<Owner> mOwners;
    QHash<int, const QWidget*> mDownFor;  // each held key: the owner its press went to
};

// Watches one key from its construction on, every press or only an owner's; see the header
// comment.
class KeyPressWatch {
public:
    explicit KeyPressWatch(int key = Qt::Key_Escape, QWidget* owner = nullptr);
    ~KeyPressWatch();
    KeyPressWatch(const KeyPressWatch&) = delete;
    KeyPressWatch& operator=(const KeyPressWatch&) = delete;
    // Pressed since construction, or down now; reads the state without running events.
    bool pressed() const;
    // Runs pending events, then answers pressed().
    bool poll() const;
    // Runs pending events, answers pressed() and then watches from now on.
    bool take();
    // Watches from now on, without running events.
    void restart();

private:
    quint64 serial() const;

    int mKey;
    const QWidget* mOwner;
    QPointer<KeyStateTracker> mTracker;
    quint64 mStartSerial;
};
