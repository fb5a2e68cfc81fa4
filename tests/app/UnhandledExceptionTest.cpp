// Unhandled errors: the first of a run opens the crash reporter with its description and
// the program goes on; later ones are swallowed. Errors described by kind.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <stdexcept>

#include "app/crash/WCrash.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "tests/app/AppTestSupport.h"

// A widget whose mouse handler fails, as a faulty event handler would. Outside the
// anonymous namespace, so its frames carry names.
class Thrower : public QWidget {
public:
    // Chooses which exception the handler throws, and lets the test see that a second click
    // arrived although its error was swallowed.
    int presses = 0;

protected:
    // Throws straight out of Qt's event delivery, so the test covers the whole way from a real
    // click to the installed handler, not just a direct call of it.
    void mousePressEvent(QMouseEvent*) override {
        ++presses;
        if (presses == 1) throw NilObjectException("the grid's record set");
        throw OutOfBoundsException("row 7");
    }
};

namespace {

// The application's handler routed to the fixture's App, as the start-up routes it.
struct UnhandledTest : ::testing::Test {
    // gtest builds a new fixture object for each test, so each one starts with its own App and can
    // have a "first" error again.
    AppFixture f;
    // Initialised when the fixture is constructed, before SetUp replaces the handler, so it holds
    // the one to put back.
    TabloriaApplication::UnhandledExceptionHandler saved = TabloriaApplication::instance()->UnhandledException;

    void SetUp() override {
        // The lambda captures this fixture, so it must not stay installed once the fixture is
        // gone; TearDown puts the saved handler back for that reason.
        TabloriaApplication::instance()->UnhandledException = [this](const std::exception* e, const QString& type,
                                                                      const QStringList& stack) {
            return f.app.Event_UnhandledException(e, type, stack);
        };
    }
    void TearDown() override {
        TabloriaApplication::instance()->UnhandledException = saved;
        for (WCrash* w : crashWindows()) {
            // Closing a crash window calls QuitApplication, which would end the test program
            // itself, so it is made to do nothing before close().
            w->QuitApplication = [] {};
            w->close();
        }
        // No event loop runs here to carry out deferred deletions. Sending them by hand destroys
        // the closed windows now, before the App in the fixture goes and before the next test
        // counts windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QList<WCrash*> crashWindows() {
        QList<WCrash*> out;
        // Only visible windows count: a closed crash window remains a top-level widget until its
        // deferred deletion is delivered.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = dynamic_cast<WCrash*>(w); c && c->isVisible()) out << c;
        return out;
    }
};

}  // namespace

TEST_F(UnhandledTest, TheFirstErrorInAnEventHandlerOpensTheCrashWindowAndTheProgramGoesOn) {
    Thrower thrower;
    thrower.show();
    // The click is delivered synchronously, so the error has been thrown and handled when this
    // call returns.
    QTest::mouseClick(&thrower, Qt::LeftButton);

    ASSERT_EQ(crashWindows().size(), 1);
    WCrash* window = f.app.crashWindow();
    ASSERT_EQ(window, crashWindows().value(0));
    // Replaced at once, so that a later failing assertion or a close cannot end the test run.
    window->QuitApplication = [] {};
    EXPECT_TRUE(window->mIsCrash);
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(f.app.crashHandled());

    const QString text = window->InfoField->toPlainText();
    // The window's text starts with a header and version block, so the report is searched for and
    // cut out from where it begins.
    const qsizetype at = text.indexOf("Error: NilObjectException\n\n");
    ASSERT_GE(at, 0) << text.toStdString();
    const QString report = text.mid(at);
    // The cleaned stack ends at the line break before "=" and the raw stack starts after the line
    // break behind it: three characters, hence the + 3 below.
    const qsizetype separator = report.indexOf("\n=\n");
    ASSERT_GT(separator, 0);
    // The cleaned stack names the handler as a declaration; the raw one as C++ has it.
    const QString cleaned = report.left(separator);
    const QString raw = report.mid(separator + 3);
    EXPECT_TRUE(cleaned.contains("mousePressEvent(")) << cleaned.toStdString();
    EXPECT_TRUE(cleaned.contains("Sub ") || cleaned.contains("Function ")) << cleaned.toStdString();
    EXPECT_TRUE(raw.contains("Thrower::mousePressEvent(QMouseEvent*)")) << raw.toStdString();
    // The frames are joined by line breaks with none after the last.
    EXPECT_FALSE(raw.endsWith("\n"));

    // The program goes on: events still arrive, and the second error is swallowed.
    QTest::mouseClick(&thrower, Qt::LeftButton);
    EXPECT_EQ(thrower.presses, 2);
    EXPECT_EQ(crashWindows().size(), 1);
    EXPECT_EQ(f.app.crashWindow(), window);
}

// Calls the handler directly instead of through a widget, which leaves the test in control of the
// error, the type and the stack.
TEST_F(UnhandledTest, LaterErrorsAreIgnoredAlsoAfterTheCrashWindowClosed) {
    const NilObjectException first("a");
    EXPECT_TRUE(f.app.Event_UnhandledException(&first, "NilObjectException", {}));
    WCrash* window = f.app.crashWindow();
    ASSERT_TRUE(window);
    int ended = 0;
    // Counts the calls instead of quitting. The lambda refers to a local variable, which is sound
    // because the window is closed and deleted within this test.
    window->QuitApplication = [&ended] { ++ended; };
    window->close();
    EXPECT_EQ(ended, 1);  // closing the crash window ends the program
    // close() only schedules the deletion. Once it is delivered, crashWindow() gives null, so the
    // calls below show that it is not the window's existence that marks the first error as taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.app.crashWindow(), nullptr);

    const std::runtime_error second("b");
    // True means handled, so the program goes on even though nothing is shown for this error or
    // for the call without one.
    EXPECT_TRUE(f.app.Event_UnhandledException(&second, "std::runtime_error", {"x()"}));
    EXPECT_TRUE(f.app.Event_UnhandledException(nullptr, QString(), {}));
    EXPECT_TRUE(crashWindows().isEmpty());
}

// With neither an exception nor a type there is no "Error:" part, and the text stops at the empty
// line after the version block.
TEST_F(UnhandledTest, WithoutAnErrorTheWindowHoldsOnlyItsHeaderAndVersionBlock) {
    EXPECT_TRUE(f.app.Event_UnhandledException(nullptr, QString(), {}));
    ASSERT_TRUE(f.app.crashWindow());
    EXPECT_TRUE(f.app.crashWindow()->InfoField->toPlainText().endsWith("FT Version: 3.1.8\n\n"));
}

// A thrown int has no std::exception to point at, so the handler gets null and only the type's
// name. The frame "f()" appears in the raw stack but not in the cleaned one. That leaves three
// line breaks in a row: two after the type and one before "=".
TEST_F(UnhandledTest, AThrownValueThatIsNoExceptionIsReportedByItsType) {
    EXPECT_TRUE(f.app.Event_UnhandledException(nullptr, "int", {"f()"}));
    ASSERT_TRUE(f.app.crashWindow());
    EXPECT_TRUE(f.app.crashWindow()->InfoField->toPlainText().endsWith("Error: int\n\n\n=\nf()"));
}

// The cleaned and raw stacks are each joined by line breaks around "\n=\n". An empty list adds
// nothing, but the separator stays, so the report can still be split when both stacks are empty.
TEST(CrashReportText, TypeEmptyLineCleanedStackSeparatorRawStack) {
    const struct {
        QStringList cleaned, raw;
        QString expected;
    } cases[] = {
        {{"A", "B"}, {"a", "b"}, "Error: NilObjectException\n\nA\nB\n=\na\nb"},
        {{}, {"a", "b"}, "Error: NilObjectException\n\n\n=\na\nb"},
        {{}, {}, "Error: NilObjectException\n\n\n=\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(App::CrashReportText("NilObjectException", c.cleaned, c.raw), c.expected);
    // The seven lines are the type, an empty line, A, B, "=", a and b.
    EXPECT_EQ(App::CrashReportText("NilObjectException", {"A", "B"}, {"a", "b"}).split("\n").size(), 7);
}

// The objects are held through a std::exception pointer, so the kind has to be found from the
// dynamic type. Kinds without a text of their own, and a null pointer, give "Unknown error".
TEST(GetErrorDesc, EachKindHasItsTextAndSubclassesTakeTheirKinds) {
    const struct {
        std::shared_ptr<std::exception> error;
        const char* text;
    } cases[] = {
        {std::make_shared<NilObjectException>(), "Nil Object Exception"},
        {std::make_shared<OutOfBoundsException>(), "Out of Bounds"},
        {std::make_shared<TypeMismatchException>(), "Type Mismatch"},
        {std::make_shared<IllegalCastException>(), "llegal Cast"},
        {std::make_shared<InvalidParentException>(), "Invalid Parent"},
        {std::make_shared<KeychainException>(), "Key Chain Exception"},
        {std::make_shared<KeyNotFoundException>(), "Key Not Found Exception"},
        {std::make_shared<OutOfMemoryException>(), "Out Of Memory"},
        {std::make_shared<RegExException>(), "RegEx Exceptio"},
        {std::make_shared<RegExSearchPatternException>(), "RegEx Exceptio"},
        {std::make_shared<RegistryAccessErrorException>(), "Registry Access Error"},
        {std::make_shared<ShellNotRunningException>(), "Shell Not Running"},
        {std::make_shared<SpotlightException>(), "Spotlight Exception"},
        {std::make_shared<StackOverflowException>(), "Stack Overflow"},
        {std::make_shared<ThreadAlreadyRunningException>(), "Thread Already Running"},
        {std::make_shared<UnsupportedFormatException>(), "Unsupported Format Exception"},
        {std::make_shared<XMLDomException>(), "XML DOM Exception"},
        {std::make_shared<XMLException>(), "XML Exception"},
        {std::make_shared<XMLReaderException>(), "XML Reader Exception"},
        {std::make_shared<RuntimeException>(), "Unknown error"},
        {std::make_shared<InvalidArgumentException>(), "Unknown error"},
        {std::make_shared<std::runtime_error>("x"), "Unknown error"},
        {nullptr, "Unknown error"},
    };
    for (const auto& c : cases) EXPECT_EQ(App::GetErrorDesc(c.error.get()), c.text);
    // A subclass shares its parent's description but keeps its own type name, so a report can
    // still tell the two apart.
    EXPECT_STREQ(RegExSearchPatternException().typeName(), "RegExSearchPatternException");
}
