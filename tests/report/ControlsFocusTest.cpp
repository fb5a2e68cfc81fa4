// The focus chain with the report controls in a real window: Tab, Shift+Tab, wrap-around,
// disabled and hidden controls, Enter stops, the OK button pressed by Enter, tab pages, a
// named successor, and the Enter and name helpers.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "platform/KeyState.h"
#include "report/controls/FocusChain.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportControls.h"

namespace {

// A window of three fields A, B, C (tab indexes 0, 1, 2), optionally followed by btnOK and
// CancelButton (3, 4), each button counting its presses.
struct FocusWindow {
    // Parent of all the controls, so it deletes them when the struct ends and the raw pointers
    // below stay valid exactly as long. QWidget cannot be copied, which keeps the struct from
    // being copied too; the button handlers rely on that, since they hold its address.
    QWidget window;
    ReportTextField* a;
    ReportTextField* b;
    ReportTextField* c;
    // Both buttons stay null in a window built without them, so only tests that pass true may use
    // them.
    ReportPushButton* ok = nullptr;
    ReportPushButton* cancel = nullptr;
    int okPressed = 0;
    int cancelPressed = 0;

    explicit FocusWindow(bool buttons) {
        auto* layout = new QVBoxLayout(&window);
        a = field("A", "alpha", 0, layout);
        b = field("B", "beta", 1, layout);
        c = field("C", "gamma", 2, layout);
        if (buttons) {
            ok = button("btnOK", 3, layout);
            cancel = button("btnCancel", 4, layout);
            ok->Action = [this] { ++okPressed; };
            cancel->Action = [this] { ++cancelPressed; };
        }
        window.show();
        window.activateWindow();
        // Key events and focusWidget() need an active window, and activation is asynchronous on
        // most platforms, hence the wait. It is an EXPECT because the ASSERT macros return from
        // the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ReportTextField* field(const char* name, const char* text, int index, QVBoxLayout* layout) {
        auto* f = new ReportTextField(&window);
        f->setObjectName(QLatin1String(name));
        f->setText(QLatin1String(text));
        // The walk follows these indexes and not the order in the layout; here the two agree, so a
        // test changes the order through the index alone.
        ReportControls::SetTabIndex(f, index);
        layout->addWidget(f);
        return f;
    }
    ReportPushButton* button(const char* name, int index, QVBoxLayout* layout) {
        auto* bt = new ReportPushButton(&window);
        // The object name has a function here: Enter looks for the OK button by its name, btnOK.
        bt->setObjectName(QLatin1String(name));
        ReportControls::SetTabIndex(bt, index);
        layout->addWidget(bt);
        return bt;
    }
    void focus(QLineEdit* f) {
        f->setFocus();
        // Lets pending focus events arrive before the test sends a key, so that they cannot
        // disturb the caret or selection afterwards.
        QCoreApplication::processEvents();
    }
};

// Null when no widget of the application has the focus, so a lost focus shows up as a failed
// comparison.
QWidget* focused() { return QApplication::focusWidget(); }

}  // namespace

TEST(ReportFocusChain, TabSelectsTheNextFieldsTextAndShiftTabGoesBack) {
    FocusWindow w(false);
    w.focus(w.a);
    QTest::keyClick(w.a, Qt::Key_Tab);
    EXPECT_EQ(focused(), w.b);
    EXPECT_EQ(w.b->selectedText(), "beta");

    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set;
    // both are given here as a real keyboard would send them.
    QTest::keyClick(w.b, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), w.a);
    EXPECT_EQ(w.a->selectedText(), "alpha");

    w.focus(w.c);
    QTest::keyClick(w.c, Qt::Key_Tab);
    EXPECT_EQ(focused(), w.a) << "Tab in the last field wraps round";
}

TEST(ReportFocusChain, DisabledControlsAreSkippedAndTheStartMayTakeTheFocusAgain) {
    {
        FocusWindow w(false);
        w.b->setEnabled(false);
        w.c->setEnabled(false);
        w.focus(w.a);
        // Placing the caret drops any selection. The focus is on A before and after, so the text
        // left unselected is the only sign that the step did not enter A again.
        w.a->setCursorPosition(2);
        ReportExtensions::SetNextFocus(w.a, false, true, false);
        EXPECT_EQ(focused(), w.a);
        EXPECT_EQ(w.a->selectedText(), "") << "A at the top with nothing after it: nothing changes";
    }
    {
        FocusWindow w(false);
        w.a->setEnabled(false);
        w.b->setEnabled(false);
        w.focus(w.c);
        // The same trick with the opposite result: the focus stays on C either way, and only the
        // selected text shows that the walk came round and entered C anew.
        w.c->setCursorPosition(1);
        QTest::keyClick(w.c, Qt::Key_Tab);
        EXPECT_EQ(focused(), w.c);
        EXPECT_EQ(w.c->selectedText(), "gamma") << "the wrap-around reaches C itself and selects its text";
    }
    {
        FocusWindow w(false);
        w.b->hide();
        w.focus(w.a);
        QTest::keyClick(w.a, Qt::Key_Tab);
        EXPECT_EQ(focused(), w.c);
    }
}

TEST(ReportFocusChain, EnterStopsOnlyWhereEnterStopIsSetAndLeavesTheCaretAtTheEnd) {
    FocusWindow w(false);
    w.b->EnterStop = false;
    w.focus(w.a);
    // From A, Enter passes B, whose EnterStop is off, and lands on C. There the caret stands at 5,
    // the length of "gamma", with nothing selected, whereas Tab selects the whole text of the
    // field it enters.
    QTest::keyClick(w.a, Qt::Key_Return);
    EXPECT_EQ(focused(), w.c);
    EXPECT_EQ(w.c->selectedText(), "");
    EXPECT_EQ(w.c->cursorPosition(), 5);
    w.focus(w.a);
    QTest::keyClick(w.a, Qt::Key_Tab);
    EXPECT_EQ(focused(), w.b) << "Tab ignores EnterStop";
}

TEST(ReportFocusChain, EnterReachingCancelPressesOkOnceAndTabOnlyFocusesButtons) {
    {
        FocusWindow w(true);
        w.ok->setEnabled(true);
        // Enter in C: the next control is btnOK, which is pressed.
        w.focus(w.c);
        QTest::keyClick(w.c, Qt::Key_Return);
        EXPECT_EQ(w.okPressed, 1);
        EXPECT_EQ(focused(), w.ok);
    }
    {
        FocusWindow w(true);
        // btnOK hidden from the order: Enter reaches CancelButton, and btnOK is pressed in its place.
        w.ok->setProperty("tabIndex", 9);
        // With btnOK at 9 and btnCancel at 4, the first control after C (index 2) is btnCancel.
        // The press and the focus both go to btnOK all the same, and btnCancel counts nothing.
        w.focus(w.c);
        QTest::keyClick(w.c, Qt::Key_Return);
        EXPECT_EQ(w.okPressed, 1);
        EXPECT_EQ(w.cancelPressed, 0);
        EXPECT_EQ(focused(), w.ok);
    }
    {
        FocusWindow w(true);
        w.focus(w.c);
        // Tab takes the same path as Enter did above but only moves the focus, so both counters
        // stay at 0 while it passes from C to btnOK and on to btnCancel.
        QTest::keyClick(w.c, Qt::Key_Tab);
        EXPECT_EQ(focused(), w.ok);
        EXPECT_EQ(w.okPressed, 0);
        QTest::keyClick(w.ok, Qt::Key_Tab);
        EXPECT_EQ(focused(), w.cancel);
        EXPECT_EQ(w.cancelPressed, 0);
    }
    {
        FocusWindow w(true);
        w.focus(w.a);
        // A is three places before btnOK, so the press cannot come from walking to the next
        // control. The focus stays in A, unlike after a plain Enter.
        QTest::keyClick(w.a, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(w.okPressed, 1) << "Control+Enter presses btnOK from any field";
        EXPECT_EQ(focused(), w.a);
    }
}

TEST(ReportFocusChain, TheWalkTurnsTheTabPageAndSkipsWhatNeverTakesTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new ReportTextField(&window);
    ReportControls::SetTabIndex(first, 0);
    layout->addWidget(first);
    auto* label = new ReportLabel(QStringLiteral("label"), &window);
    ReportControls::SetTabIndex(label, 1);
    layout->addWidget(label);
    auto* tool = new ReportToolButton(&window);
    ReportControls::SetTabIndex(tool, 2);
    layout->addWidget(tool);
    auto* tabs = new QTabWidget(&window);
    ReportControls::SetTabIndex(tabs, 3);
    layout->addWidget(tabs);
    // The pages start without a parent; addTab() takes them over, so they go with the tab widget
    // and the window.
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    tabs->addTab(page1, QStringLiteral("one"));
    tabs->addTab(page2, QStringLiteral("two"));
    auto* onPage2 = new ReportTextField(page2);
    onPage2->setText(QStringLiteral("second page"));
    // Indexes start afresh on a page: this 0 does not clash with the 0 of the first field, because
    // the focus key puts the page ahead of the index.
    ReportControls::SetTabIndex(onPage2, 0);
    auto* radio = new ReportRadioButton(QStringLiteral("off"), &window);
    ReportControls::SetTabIndex(radio, 4);
    layout->addWidget(radio);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(ReportExtensions::FocusKey(first), "00000000");
    // The key reads in groups of two, two and four digits: 00, then 02 for the second page counted
    // from 1, then 0000 for the tab index.
    EXPECT_EQ(ReportExtensions::FocusKey(onPage2), "00020000") << "parent tab widget on no page, own page 2";
    EXPECT_EQ(tabs->currentIndex(), 0);
    first->setFocus();
    // A widget on a page that is not showing cannot hold the focus, so the walk has to turn to the
    // second page, currentIndex 1, before the field there can take it.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(tabs->currentIndex(), 1) << "the label, the tool button and the tab widget are passed over";
    EXPECT_EQ(focused(), onPage2);
    EXPECT_EQ(onPage2->selectedText(), "second page");
    QTest::keyClick(onPage2, Qt::Key_Tab);
    EXPECT_EQ(focused(), first) << "an unchecked radio button is passed over";
}

TEST(ReportFocusChain, FocusKeysOfGroupBoxesOnATabPage) {
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    tabs->addTab(page1, QStringLiteral("one"));
    tabs->addTab(page2, QStringLiteral("two"));
    auto* box1 = new QGroupBox(page2);
    auto* box2 = new QGroupBox(page2);
    auto* x = new ReportTextField(box1);
    auto* y = new ReportTextField(box2);
    ReportControls::SetTabIndex(x, 3);
    ReportControls::SetTabIndex(y, 3);
    // Both page groups are 02 here: the group box is the parent and itself sits on page 2, and so
    // does the field within it. The last four digits are the index 3. The box leaves no trace in
    // the key, so fields with equal indexes in two boxes of one page tie.
    EXPECT_EQ(ReportExtensions::FocusKey(x), "02020003");
    EXPECT_EQ(ReportExtensions::FocusKey(y), ReportExtensions::FocusKey(x));
}

TEST(ReportFocusChain, ASuccessorIsTriedFirstUnlessItRefuses) {
    FocusWindow w(false);
    // C comes two places after A, so arriving there and not on B shows that the named successor
    // goes before the window's order.
    w.a->OnGetNextFocusControl = [&w]() -> QWidget* { return w.c; };
    w.focus(w.a);
    QTest::keyClick(w.a, Qt::Key_Tab);
    EXPECT_EQ(focused(), w.c);
    // The handler still names C. Being disabled, C cannot take the focus, and the walk goes on
    // from A as if no successor had been named.
    w.c->setEnabled(false);
    w.focus(w.a);
    QTest::keyClick(w.a, Qt::Key_Tab);
    EXPECT_EQ(focused(), w.b) << "a disabled successor is refused and the window's order goes on";
}

TEST(ReportFocusChain, EnterKeysAndControlNames) {
    QWidget window;
    auto* next = new ReportPushButton(&window);
    next->setObjectName(QStringLiteral("btnNext"));
    // Names match whatever their letter case, and a null window is answered with null.
    EXPECT_EQ(ReportControls::FindControl(&window, QStringLiteral("BTNNEXT")), next);
    EXPECT_EQ(ReportControls::FindControl(nullptr, QStringLiteral("btnNext")), nullptr);

    struct Case {
        int code;
        bool control;
        bool enter;
    };
    // Code 13 counts as Enter with or without Control. Code 3 counts only without Control, since
    // Control+C gives the same code as Enter on the keypad, and 10 only with Control, being the
    // code of Control+Enter. Tab, 9, is not Enter.
    const Case cases[] = {{13, false, true}, {3, false, true}, {3, true, false}, {10, true, true},
                          {10, false, false}, {9, false, false}, {13, true, true}};
    QWidget target;
    for (const Case& c : cases) {
        // The key state follows the input events the application sees.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, c.control ? Qt::ControlModifier : Qt::NoModifier);
        // The code alone cannot settle 3 and 10, so the check also reads the tracked key state.
        // This event sets it: its modifiers matter here, not its key.
        QApplication::sendEvent(&target, &press);
        EXPECT_EQ(ReportControls::KeyDown_IsEnter(nullptr, QString(QChar(c.code))), c.enter)
            << "code " << c.code << " control " << c.control;
    }
    // The tracker is one shared instance and the last case leaves Control down, so it is released
    // here to keep it from reaching later tests.
    KeyStateTracker::instance().releaseAll();
}

TEST(ReportFocusChain, KeyTextsOfQtKeys) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    // Some keys share a code: Tab and Shift+Tab both give 9, so the direction has to come from the
    // Shift state, and keypad Enter and Control+C both give 3.
    const Case cases[] = {{Qt::Key_Tab, Qt::NoModifier, 9},          {Qt::Key_Backtab, Qt::ShiftModifier, 9},
                          {Qt::Key_Return, Qt::NoModifier, 13},      {Qt::Key_Enter, Qt::KeypadModifier, 3},
                          {Qt::Key_Return, Qt::ControlModifier, 10}, {Qt::Key_Up, Qt::NoModifier, 30},
                          {Qt::Key_Down, Qt::NoModifier, 31},        {Qt::Key_Home, Qt::NoModifier, 1},
                          {Qt::Key_PageUp, Qt::NoModifier, 11},      {Qt::Key_Delete, Qt::NoModifier, 127},
                          {Qt::Key_C, Qt::ControlModifier, 3}};
    for (const Case& c : cases) {
        // No text is passed to the event, so the code can only come from the key and its
        // modifiers. The letter below carries its own text, which is returned as it is.
        QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers);
        const QString text = ReportControls::KeyText(&e);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.at(0).unicode(), c.code) << c.key;
    }
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"));
    EXPECT_EQ(ReportControls::KeyText(&letter), "B");
}

TEST(ReportFocusChain, EnterAndTabInTextControls) {
    struct Case {
        const char* buttons;   // names of the window's push buttons
        bool memo;             // the key goes to a memo box (else a one-line field)
        bool acceptsTabs;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The expected result of KeyDown_TextEdit: true when it used the key up, false when the
        // control is to treat it as usual.
        bool handled;
        const char* pressed;   // the button pressed, or "" for none
        const char* focus;     // the field focused afterwards
    };
    // Control+Enter presses btnOK, failing that btnNext, and with neither button moves on to the
    // second field. In the memo a plain Enter is left for the line break, and Tab is left alone
    // only when the memo accepts tabs; otherwise it moves the focus.
    const Case cases[] = {
        {"btnOK,btnNext", false, false, Qt::Key_Return, Qt::ControlModifier, true, "btnOK", "first"},
        {"btnNext", false, false, Qt::Key_Return, Qt::ControlModifier, true, "btnNext", "first"},
        {"", false, false, Qt::Key_Return, Qt::ControlModifier, true, "", "second"},
        {"btnOK", true, false, Qt::Key_Return, Qt::ControlModifier, true, "btnOK", "first"},
        {"", true, false, Qt::Key_Return, Qt::NoModifier, false, "", "first"},
        {"", true, true, Qt::Key_Tab, Qt::NoModifier, false, "", "first"},
        {"", true, false, Qt::Key_Tab, Qt::NoModifier, true, "", "second"},
        {"", false, false, Qt::Key_X, Qt::NoModifier, false, "", "first"},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* first = nullptr;
        if (c.memo) {
            auto* memo = new ReportMemoField(&window);
            // Qt's property says the reverse of the case's field: when Tab changes the focus, the
            // memo does not take tab characters, hence the negation.
            memo->setTabChangesFocus(!c.acceptsTabs);
            first = memo;
        } else {
            first = new ReportTextField(&window);
        }
        first->setObjectName(QStringLiteral("first"));
        auto* second = new ReportTextField(&window);
        second->setObjectName(QStringLiteral("second"));
        ReportControls::SetTabIndex(second, 1);
        layout->addWidget(first);
        layout->addWidget(second);
        QString pressed;
        // Skipping empty parts matters for the rows with "": without it they would get one button
        // with an empty name.
        for (const QString& name : QString::fromLatin1(c.buttons).split(u',', Qt::SkipEmptyParts)) {
            auto* b = new ReportPushButton(&window);
            b->setObjectName(name);
            // Index 9 keeps the buttons behind the second field at 1, so a walk from the first
            // field meets that field before any button.
            ReportControls::SetTabIndex(b, 9);
            // The name is copied into the handler because the loop's reference is gone by the time
            // the button is pressed.
            b->Action = [&pressed, name] { pressed = name; };
            layout->addWidget(b);
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        // The key state as the key event leaves it.
        QKeyEvent state(QEvent::KeyPress, Qt::Key_Shift, c.modifiers);
        QApplication::sendEvent(&window, &state);
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QString key = ReportControls::KeyText(&press);
        // The key is handed over as a variable that the call may alter, so its text is kept for
        // comparison.
        const QString before = key;
        EXPECT_EQ(ReportControls::KeyDown_TextEdit(first, key), c.handled) << c.buttons << " " << c.key;
        EXPECT_EQ(pressed, QLatin1String(c.pressed)) << c.buttons << " " << c.key;
        EXPECT_EQ(focused()->objectName(), QLatin1String(c.focus)) << c.buttons << " " << c.key;
        if (!c.handled) {
            EXPECT_EQ(key, before) << "a key left alone keeps its text";
        }
        KeyStateTracker::instance().releaseAll();
    }
}

TEST(ReportFocusChain, InitControlGivesTheDefaultFontOnlyToItsKinds) {
    ReportCheckBox box;
    QLabel label;
    const QFont boxFont = box.font();
    const QFont labelFont = label.font();
    // Nothing is shown in this test, so no opening step has touched the fonts and a change can
    // only come from InitControl. The check box keeps its font here, although showing one gives it
    // Tahoma.
    ReportControls::InitControl(&box);
    ReportControls::InitControl(&label);
    EXPECT_EQ(box.font(), boxFont);
    EXPECT_EQ(label.font(), labelFont);
    ReportTextField field;
    ReportControls::InitControl(&field);
    EXPECT_EQ(field.font().family(), "Tahoma");
}
