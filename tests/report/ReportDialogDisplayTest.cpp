// The report layer's modal dialog display: the standard buttons' places and captions, the
// Escape key, and Dialog_Show's order of steps, stack of open dialogs, failures and the
// shared record, with every modal run answered through the seam.

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <stdexcept>
#include <vector>

#include "ReportDialogTestSupport.h"
#include "platform/Exceptions.h"
#include "report/controls/ReportTaskDialog.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportHost.h"

using namespace ReportDialogs;

namespace {

// The place and caption a button must have after the layout. The height is not held here because
// the test that uses this expects 24 for each entry.
struct Placed {
    const char* name;
    int left;
    int top;
    int width;
    const char* caption;
};

// A window of the given size holding plain 80 x 24 push buttons of these names.
QWidget* windowWithButtons(QWidget* owner, int width, int height, const std::vector<const char*>& names) {
    // The window belongs to owner and the buttons to the window, so the caller frees them all by
    // destroying owner.
    auto* window = new QWidget(owner);
    window->resize(width, height);
    for (const char* name : names) {
        auto* b = new QPushButton(QStringLiteral("x"), window);
        b->setObjectName(QString::fromLatin1(name));
        // A starting place far from the expected ones, so a button found at its place was moved
        // there by the layout. The width of 80 matters too: the layout turns it into 76.
        b->setGeometry(5, 5, 80, 24);
    }
    return window;
}

// A dialog that records what Dialog_Show had done when it loaded, and answers its Load.
class ProbeDialog : public QDialog, public SelfLoadingDialog {
public:
    // The answer is what Load returns: 0 lets Dialog_Show go on to the modal run, -1 makes it stop
    // after Load. At 427 x 213 a lone OK button belongs at 427 - 18 - 76 = 333, the value the
    // order test looks for.
    explicit ProbeDialog(qint64 answer = 0) : loadAnswer(answer) {
        resize(427, 213);
        ok = new QPushButton(this);
        ok->setObjectName(QStringLiteral("btnOk"));
        ok->setGeometry(0, 0, 80, 24);
        // Sets the shared ModalResult before done() ends the dialog, so the caller of Dialog_Show
        // reads 1 after a press on OK and 0 when the dialog ended another way.
        QObject::connect(ok, &QPushButton::clicked, this, [this] {
            ModalResult = 1;
            done(QDialog::Accepted);
        });
    }
    qint64 Load() override {
        ++loads;
        // Qt returns a null pointer when no override cursor is set; the arrow then stands for
        // "none".
        cursorAtLoad = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        okLeftAtLoad = ok->x();
        visibleAtLoad = isVisible();
        parameterAtLoad = ModalParameter;
        frontAtLoad = Dialog_GetFrontMostWindow();
        // Thrown after the recording, so a failing Load still leaves its count and the state it
        // saw.
        if (throwInLoad) throw NilObjectException(QStringLiteral("in Load"));
        return loadAnswer;
    }
    qint64 loadAnswer;
    bool throwInLoad = false;
    int loads = 0;
    Qt::CursorShape cursorAtLoad = Qt::ArrowCursor;
    // This start value and those of visibleAtLoad and parameterAtLoad differ from what the tests
    // expect, so a Load that never ran cannot pass for one that saw the right state.
    int okLeftAtLoad = -1;
    bool visibleAtLoad = true;
    qint64 parameterAtLoad = -1;
    QWidget* frontAtLoad = nullptr;
    QPushButton* ok = nullptr;
};

class ReportDialogDisplay : public ReportDialogFixture {};

}  // namespace

// Places run leftwards from the right edge. At 427 x 213 Cancel is at 427 - 18 - 76 = 333 and 213
// - 9 - 24 = 180, and OK at 333 - 6 - 76 = 251. Next keeps a gap of 9 to its right-hand neighbour
// (333 - 9 - 76 = 248) and Previous a gap of 1 to Next (248 - 1 - 76 = 171). Action, User and
// Permissions run rightwards from 18 in steps of 76 + 6: 18, 100, 182.
TEST_F(ReportDialogDisplay, StandardButtonsTakeTheirPlacesAndCaptions) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<const char*> names;
        std::vector<Placed> placed;
    };
    // Cancel reads "Close" where neither OK nor Next stands beside it. Action and User keep the
    // "x" they were made with, while Permissions gets a caption of its own.
    const Case cases[] = {
        {"OK and Cancel", 427, 213, {"btnOk", "btnCancel"},
         {{"btnCancel", 333, 180, 76, "&Cancel"}, {"btnOk", 251, 180, 76, "&OK"}}},
        {"Cancel alone closes", 427, 213, {"btnCancel"}, {{"btnCancel", 333, 180, 76, "&Close"}}},
        {"next without OK", 427, 213, {"btnCancel", "btnNext", "btnPrevious"},
         {{"btnCancel", 333, 180, 76, "&Cancel"}, {"btnNext", 248, 180, 76, "&Next >"},
          {"btnPrevious", 171, 180, 76, "< &Previous"}}},
        {"every role", 600, 300,
         {"btnUser", "btnPermissions", "btnAction", "btnPrevious", "btnNext", "btnOk", "btnCancel", "btnApply"},
         {{"btnApply", 506, 267, 76, "A&pply"}, {"btnCancel", 424, 267, 76, "&Cancel"}, {"btnOk", 342, 267, 76, "&OK"},
          {"btnNext", 257, 267, 76, "&Next >"}, {"btnPrevious", 180, 267, 76, "< &Previous"},
          {"btnAction", 18, 267, 76, "x"}, {"btnUser", 100, 267, 76, "x"},
          {"btnPermissions", 182, 267, 76, "Permission..."}}},
        {"names in any letter case", 427, 213, {"BTNOK", "BtnCancel"},
         {{"BtnCancel", 333, 180, 76, "&Cancel"}, {"BTNOK", 251, 180, 76, "&OK"}}},
    };
    for (const Case& c : cases) {
        // A new owner for each case, destroyed at the end of the pass together with the window and
        // its buttons.
        QWidget owner;
        QWidget* window = windowWithButtons(&owner, c.width, c.height, c.names);
        Dialog_AlignButtons(window);
        for (const Placed& p : c.placed) {
            // findChild compares names with their letter case, so the expected entries repeat the
            // spelling the buttons were given, such as BTNOK.
            auto* b = window->findChild<QPushButton*>(QString::fromLatin1(p.name));
            ASSERT_NE(b, nullptr) << c.what << " " << p.name;
            EXPECT_EQ(b->geometry(), QRect(p.left, p.top, p.width, 24)) << c.what << " " << p.name;
            EXPECT_EQ(b->text(), QString::fromLatin1(p.caption)) << c.what << " " << p.name;
        }
    }
}

TEST_F(ReportDialogDisplay, ButtonSizesAndFontsFollowTheirKind) {
    QWidget window;
    window.resize(427, 213);
    auto* plain = new QPushButton(&window);
    plain->setObjectName(QStringLiteral("btnOk"));
    plain->setGeometry(0, 0, 80, 20);
    auto* own = new ReportPushButton(&window);
    own->setObjectName(QStringLiteral("btnCancel"));
    own->setGeometry(0, 0, 90, 20);
    // Taken before the layout, to show afterwards that the layer's own button kept its font while
    // the plain one was given Tahoma 11.
    const QFont ownFont = own->font();
    auto* extra = new QPushButton(&window);
    extra->setObjectName(QStringLiteral("btnAction"));
    extra->setGeometry(0, 0, 100, 30);
    Dialog_AlignButtons(&window);

    EXPECT_EQ(plain->size(), QSize(76, 24)) << "a plain button 20 high becomes 24 high and 80 wide becomes 76";
    EXPECT_EQ(plain->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(plain->font().pointSize(), 11);
    EXPECT_EQ(own->size(), QSize(90, 20)) << "the layer's own button keeps its height, and a width other than 80";
    EXPECT_EQ(own->font(), ownFont);
    // Each place is worked out from the button's final size: left 427 - 18 - 90 = 319, top 213 - 9
    // - 20 = 184. The three buttons differ in height but share a bottom edge 9 above the window's:
    // 184 + 20, 180 + 24 and 174 + 30 are all 204.
    EXPECT_EQ(own->geometry(), QRect(427 - 18 - 90, 213 - 9 - 20, 90, 20));
    EXPECT_EQ(plain->geometry(), QRect(427 - 18 - 90 - 6 - 76, 213 - 9 - 24, 76, 24));
    EXPECT_EQ(extra->geometry(), QRect(18, 213 - 9 - 30, 100, 30));
}

TEST_F(ReportDialogDisplay, OnlyPushButtonsTakeRolesAndTheLastOfANameWins) {
    QWidget window;
    window.resize(427, 213);
    // Named like the OK button but for letter case, which the layout ignores, so only its type
    // keeps it out of the role. Taken for OK, it would be moved, and Cancel would not read
    // "Close".
    auto* notAButton = new QLineEdit(&window);
    notAButton->setObjectName(QStringLiteral("btnok"));
    notAButton->setGeometry(1, 2, 80, 24);
    auto* first = new QPushButton(QStringLiteral("a"), &window);
    first->setObjectName(QStringLiteral("btnCancel"));
    first->setGeometry(1, 2, 80, 24);
    // Two children of one name: the later one takes the role, and the earlier keeps its place, its
    // width of 80 and its text.
    auto* second = new QPushButton(QStringLiteral("b"), &window);
    second->setObjectName(QStringLiteral("btnCancel"));
    second->setGeometry(1, 2, 80, 24);
    Dialog_AlignButtons(&window);

    EXPECT_EQ(notAButton->geometry(), QRect(1, 2, 80, 24));
    EXPECT_EQ(first->geometry(), QRect(1, 2, 80, 24));
    EXPECT_EQ(first->text(), QStringLiteral("a"));
    EXPECT_EQ(second->geometry(), QRect(333, 180, 76, 24));
    EXPECT_EQ(second->text(), QStringLiteral("&Close")) << "a field named btnok confirms nothing";
}

TEST_F(ReportDialogDisplay, EscapePressesTheCancelButtonAndNothingElse) {
    QDialog dialog;
    dialog.resize(427, 213);
    auto* cancel = new QPushButton(&dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* field = new QLineEdit(&dialog);
    int presses = 0;
    // Counts clicked signals, so the test sees real presses of the button and not merely that the
    // dialog closed.
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++presses; });
    Dialog_AlignButtons(&dialog);
    Dialog_AlignButtons(&dialog);   // laid out twice, still one press per key

    // The key goes to the field, not to the dialog, to show that Escape works wherever the focus
    // is inside the window.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(presses, 1) << "Escape in a field reaches the window's cancel button";
    QTest::keyClick(&dialog, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(presses, 1);
    cancel->setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(presses, 1) << "a disabled cancel button is not pressed";
}

TEST_F(ReportDialogDisplay, ShowPreparesLoadsAndRunsInThatOrder) {
    ProbeDialog dialog;
    // Set here so that its absence after the run shows that Dialog_Show took it away.
    dialog.setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    // A left-over result from an earlier dialog; it must be gone by the time this one runs.
    ModalResult = 5;
    QWidget* frontWhileRunning = nullptr;
    // The lambda is the modal run: what it sees lies between Load and the return of Dialog_Show.
    // Its click on OK then sets ModalResult to 1.
    showWith<ProbeDialog>(dialog, [&](ProbeDialog& d) {
        frontWhileRunning = Dialog_GetFrontMostWindow();
        EXPECT_EQ(ModalResult, 0) << "reset before the dialog runs";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor ends before the run";
        d.ok->click();
    });
    EXPECT_EQ(dialog.loads, 1);
    EXPECT_EQ(dialog.cursorAtLoad, Qt::WaitCursor);
    EXPECT_EQ(dialog.okLeftAtLoad, 333) << "buttons are laid out before Load";
    EXPECT_FALSE(dialog.visibleAtLoad);
    EXPECT_EQ(dialog.frontAtLoad, nullptr) << "the dialog joins the stack only to run";
    EXPECT_EQ(frontWhileRunning, &dialog);
    EXPECT_EQ(Dialog_GetFrontMostWindow(), nullptr);
    EXPECT_EQ(ModalResult, 1);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    ASSERT_EQ(mUi.askedOf(QStringLiteral("dialog")).size(), 1u);

    // No press is arranged for this run, so ModalResult stays at the 0 it was reset to, although
    // the dialog before it left 1. The 42 must be in ModalParameter before Load reads it.
    ProbeDialog second;
    Dialog_Show(&second, 42, nullptr);
    EXPECT_EQ(second.parameterAtLoad, 42);
    EXPECT_EQ(ModalParameter, 42);
    EXPECT_EQ(ModalResult, 0) << "closed without one of its buttons";
}

TEST_F(ReportDialogDisplay, NoDialogOrARefusedLoadShowsNothing) {
    // Any value but 0 will do: it shows that the result is reset even when there is no dialog to
    // show.
    ModalResult = 3;
    Dialog_Show(nullptr, 0, nullptr);
    EXPECT_EQ(ModalResult, 0);

    ProbeDialog refusing(-1);
    // Made visible first, so the check below proves that a refused Load hides the dialog and not
    // just that it was never shown.
    refusing.show();
    ModalResult = 3;
    Dialog_Show(&refusing, 0, nullptr);
    EXPECT_EQ(refusing.loads, 1);
    EXPECT_FALSE(refusing.isVisible());
    EXPECT_EQ(ModalResult, 0);
    EXPECT_TRUE(mUi.asked.empty()) << "never run";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Dialog_GetFrontMostWindow(), nullptr);
}

TEST_F(ReportDialogDisplay, NestedDialogsLieOnTheStackWhileTheyRun) {
    ProbeDialog outer, inner;
    std::vector<QWidget*> seen;
    // The answers are used in the order queued: this one runs outer, and the Dialog_Show inside it
    // takes the next one for inner. The front-most window is thus noted as outer, inner, outer
    // again once inner has left the stack, and null after both.
    mUi.dialogAnswers.push_back([&](QDialog*) {
        seen.push_back(Dialog_GetFrontMostWindow());
        Dialog_Show(&inner, 0, nullptr);
        seen.push_back(Dialog_GetFrontMostWindow());
        return 0;
    });
    mUi.dialogAnswers.push_back([&](QDialog*) {
        seen.push_back(Dialog_GetFrontMostWindow());
        return 0;
    });
    Dialog_Show(&outer, 0, nullptr);
    seen.push_back(Dialog_GetFrontMostWindow());
    EXPECT_EQ(seen, (std::vector<QWidget*>{&outer, &inner, &outer, nullptr}));
    EXPECT_EQ(inner.frontAtLoad, &outer) << "a dialog opened from a dialog loads while its opener is on top";
}

TEST_F(ReportDialogDisplay, TheTaskDialogIsOwnedByTheFrontMostDialog) {
    ProbeDialog dialog;
    QWidget* owner = nullptr;
    // The box is shown from within the dialog's run. Afterwards the dialog must still be the
    // front-most window, and exactly one message must have been asked.
    mUi.dialogAnswers.push_back([&](QDialog*) {
        ReportTaskDialog box;
        box.Buttons_Icon_Set = 5;
        box.MainInstruction = QStringLiteral("Hinweis");
        box.Show();
        owner = Dialog_GetFrontMostWindow();
        return 0;
    });
    Dialog_Show(&dialog, 0, nullptr);
    EXPECT_EQ(owner, &dialog);
    EXPECT_EQ(mUi.askedOf(QStringLiteral("message")).size(), 1u);
}

TEST_F(ReportDialogDisplay, FailuresRestoreTheCursorAndLeaveTheStackClean) {
    // Load throws while the wait cursor is set and before the dialog joins the stack: the
    // exception must reach the caller, with the cursor restored and no run started.
    ProbeDialog failingLoad;
    failingLoad.throwInLoad = true;
    EXPECT_THROW(Dialog_Show(&failingLoad, 0, nullptr), NilObjectException);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(mUi.asked.empty()) << "not shown after a failed Load";
    EXPECT_EQ(Dialog_GetFrontMostWindow(), nullptr);

    ProbeDialog failingRun;
    // The return type is spelled out because the body only throws; without it the lambda would
    // return void.
    mUi.dialogAnswers.push_back([](QDialog*) -> int { throw std::runtime_error("in the run"); });
    EXPECT_THROW(Dialog_Show(&failingRun, 0, nullptr), std::runtime_error);
    EXPECT_EQ(Dialog_GetFrontMostWindow(), nullptr) << "taken off the stack before the failure passes on";
}

namespace {

// An application object that lends its window and keeps the log, as a host may provide.
class HostApp : public ReportHost {
public:
    // Borrowed, not owned: the window must outlive its use by the host. Both window calls return
    // it, null included.
    QWidget* window = nullptr;
    QStringList log;
    QWidget* ActiveWindow() override { return window; }
    QWidget* AppWindow() override { return window; }
    void Log(const QString& message, bool) override { log << message; }
};

// Registers the host for a block and clears it on leaving, even when a failed assertion or an
// exception ends the test early. It sets null and not the host before it, so scopes of this kind
// do not nest.
struct HostAppScope {
    explicit HostAppScope(ReportHost* app) { ReportHost::setApp(app); }
    ~HostAppScope() { ReportHost::setApp(nullptr); }
};

}  // namespace

TEST_F(ReportDialogDisplay, ADialogIsCentredOnItsParentAndNeverAboveTheOrigin) {
    struct Case {
        QRect parent;
        QSize dialog;
        QPoint expected;
    };
    // The dialog is placed at the parent's corner plus half the difference in size. First case:
    // 100 + (801 - 400) / 2 = 300.5 gives 300, and 200 + (600 - 301) / 2 = 349.5 gives 349. Second
    // case: 10 + (100 - 427) / 2 = -153.5 and 10 + (50 - 213) / 2 = -71.5 both become 0.
    const Case cases[] = {
        {QRect(100, 200, 801, 600), QSize(400, 301), QPoint(300, 349)},   // truncated toward zero
        {QRect(10, 10, 100, 50), QSize(427, 213), QPoint(0, 0)},          // negative places become 0
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.setGeometry(c.parent);
        ProbeDialog dialog;
        dialog.resize(c.dialog);
        Dialog_Show(&dialog, 0, &parent);
        EXPECT_EQ(dialog.pos(), c.expected) << c.parent.x();
        // With a parent the dialog blocks that window only; without parent or host it is
        // application modal, as the order test checks.
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    }

    // A host application object lends its active window as the parent and logs the dialog.
    HostApp host;
    QWidget hostWindow;
    // Sized for a round result with the probe's 427 x 213: (1027 - 427) / 2 = 300 and (813 - 213)
    // / 2 = 300.
    hostWindow.setGeometry(0, 0, 1027, 813);
    host.window = &hostWindow;
    // Declared after host and hostWindow, so it is destroyed before them and the registered host
    // never points to a dead object.
    HostAppScope scope(&host);
    ProbeDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Probe"));
    Dialog_Show(&dialog, 0, nullptr);
    EXPECT_EQ(dialog.pos(), QPoint(300, 300));
    EXPECT_EQ(host.log, QStringList{QStringLiteral("Dialog: Probe")});
}
