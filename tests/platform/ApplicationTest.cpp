/*
 * Throws exceptions from event handlers, timers, queued calls and a worker thread, and checks that
 * each reaches the application's UnhandledException hook on the UI thread with its type name and
 * stack. The fixture's hook copies what it is given into a report and answers with a flag: true
 * lets the program go on, false ends the running event loop. A test throws, lets events run and
 * then reads the report. The application object outlives the tests, so the hook is taken off after
 * each one. The last test captures a stack trace directly, without the application.
 */
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

// Outside the anonymous namespace so that its methods have exported names in stacks.
class ThrowingWidget : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override;
};

// Out of line, so that the method has a symbol of its own.
void ThrowingWidget::mousePressEvent(QMouseEvent*) {
    // Counted before the throw, so the count shows that a press arrived even though the handler
    // doesn't finish.
    ++presses;
    throwNilObject("The grid's data source");
}

namespace {

// Runs the calling thread's events between looks at the condition, so what it waits for may itself
// be a queued call on this thread. The condition is tested before the clock; false means that more
// than timeoutMs passed without it.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

struct Report {
    int count = 0;
    // False for a thrown value that isn't a std::exception, such as an int; what then stays empty.
    bool hadException = false;
    QString typeName;
    QString what;
    QStringList stack;
    bool onUiThread = false;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        mApp = TabloriaApplication::instance();
        ASSERT_NE(mApp, nullptr);
        // The hook holds this fixture's address, which is why TearDown must take it off: an
        // exception in a later test would otherwise call into a destroyed object.
        mApp->UnhandledException = [this](const std::exception* e, const QString& typeName,
                                         const QStringList& stack) {
            ++mReport.count;
            mReport.hadException = e != nullptr;
            mReport.typeName = typeName;
            // The text is copied during the call, and the pointer is tested first because it is
            // null for values like 42.
            mReport.what = e ? QString::fromUtf8(e->what()) : QString();
            mReport.stack = stack;
            mReport.onUiThread = QThread::currentThread() == qApp->thread();
            return mHandled;
        };
    }
    void TearDown() override { mApp->UnhandledException = nullptr; }

    TabloriaApplication* mApp = nullptr;
    Report mReport;
    // The hook's answer. A test sets it to false to decline the exception.
    bool mHandled = true;
};

TEST_F(ApplicationTest, ExceptionInAnEventHandlerReachesTheHandlerAndTheProgramGoesOn) {
    ThrowingWidget widget;
    widget.resize(80, 40);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    // The click is delivered before mouseClick returns, so the report can be read without running
    // the event loop.
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(mReport.count, 1);
    EXPECT_EQ(mReport.typeName, QStringLiteral("NilObjectException"));
    EXPECT_EQ(mReport.what, QStringLiteral("The grid's data source is nil"));
    EXPECT_TRUE(mReport.onUiThread);
    // The stack is where the exception was made: the handler method first.
    ASSERT_FALSE(mReport.stack.isEmpty());
    EXPECT_TRUE(mReport.stack.join(u'\n').contains(QStringLiteral("ThrowingWidget::mousePressEvent")))
        << mReport.stack.join(u'\n').toStdString();
    // The capturing function leaves itself out, so the trace begins with code that tells the
    // reader something.
    EXPECT_FALSE(mReport.stack.first().contains(QStringLiteral("StackTrace::capture")));

    // A second click shows that the widget still gets events after its handler threw.
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(widget.presses, 2);
    EXPECT_EQ(mReport.count, 2);
}

TEST_F(ApplicationTest, TimersAndQueuedCallsAreRoutedWithTheirTypeNames) {
    struct Row {
        std::function<void()> thrower;
        const char* typeName;
        bool isStdException;
    };
    const Row rows[] = {
        {[] { throw std::runtime_error("timer"); }, "std::runtime_error", true},
        {[] { throw OutOfBoundsException(QStringLiteral("row 7")); }, "OutOfBoundsException", true},
        {[] { throw 42; }, "int", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typeName);
        // Starts the count again, so that waiting for 1 means this throw and not the one before.
        mReport = Report();
        QTimer::singleShot(0, mApp, r.thrower);
        ASSERT_TRUE(waitUntil([&] { return mReport.count == 1; }));
        EXPECT_EQ(mReport.typeName, QString::fromLatin1(r.typeName));
        EXPECT_EQ(mReport.hadException, r.isStdException);
        EXPECT_FALSE(mReport.stack.isEmpty());

        mReport = Report();
        // The same throw by a second route, a queued call in place of a timer; both must end in
        // the same report.
        QMetaObject::invokeMethod(mApp, r.thrower, Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([&] { return mReport.count == 1; }));
        EXPECT_EQ(mReport.typeName, QString::fromLatin1(r.typeName));
    }
    // The event loop still runs.
    bool ran = false;
    QTimer::singleShot(0, mApp, [&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

TEST_F(ApplicationTest, ExceptionOnAWorkerThreadReachesTheHandlerOnTheUiThread) {
    QThread worker;
    worker.start();
    QObject onWorker;
    // Queued calls run on the thread the receiver belongs to, so the object has to be moved before
    // the first call is sent.
    onWorker.moveToThread(&worker);
    QMetaObject::invokeMethod(
        &onWorker, [] { throw TypeMismatchException(QStringLiteral("worker")); }, Qt::QueuedConnection);
    // The wait runs this thread's events, which lets a report from the worker be handled here.
    EXPECT_TRUE(waitUntil([&] { return mReport.count == 1; }));
    EXPECT_EQ(mReport.typeName, QStringLiteral("TypeMismatchException"));
    EXPECT_TRUE(mReport.onUiThread);
    // The worker's loop goes on.
    std::atomic<bool> ran{false};
    QMetaObject::invokeMethod(&onWorker, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    // An object can be moved away only from the thread it belongs to, so the worker does it. The
    // blocking call returns once that is done, and the object can then be destroyed on this
    // thread.
    QMetaObject::invokeMethod(
        &onWorker, [&] { onWorker.moveToThread(qApp->thread()); }, Qt::BlockingQueuedConnection);
    // The thread must have ended before its QThread is destroyed, which for a running one would
    // abort the program.
    worker.quit();
    worker.wait();
}

TEST_F(ApplicationTest, DeclinedExceptionEndsTheRunningEventLoop) {
    mHandled = false;
    QTimer::singleShot(0, mApp, [] { throw std::logic_error("declined"); });
    QTimer safety;   // ends the loop anyway should the exception not
    safety.setSingleShot(true);
    // 99 differs from the 1 expected below, so a loop ended by this timer fails the test and
    // doesn't hang it.
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 1);
    EXPECT_EQ(mReport.count, 1);
}

TEST_F(ApplicationTest, HandlerThatThrowsCountsAsDeclinedAndIsContained) {
    // Replaces the fixture's hook. The return type is written out because the body has no return
    // to deduce it from.
    mApp->UnhandledException = [this](const std::exception*, const QString&, const QStringList&) -> bool {
        ++mReport.count;
        throw std::runtime_error("handler");
    };
    QWidget target;
    bool delivered = false;
    QMetaObject::invokeMethod(&target, [] { throw 1.5; }, Qt::QueuedConnection);
    // Queued behind the throwing call and handled in the same round of events: its delivery shows
    // that neither the exception nor the one from the hook broke off the round.
    QMetaObject::invokeMethod(&target, [&] { delivered = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(mReport.count, 1);
    EXPECT_TRUE(delivered);
    // The declined exception asked the loop to end while none ran: the ask would end every
    // dialog a later test of this program runs at once. A loop run here takes it.
    QTimer::singleShot(0, mApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(ApplicationTest, HandleCurrentExceptionServesCodeOutsideEvents) {
    try {
        throw KeyNotFoundException(QStringLiteral("missing"));
    } catch (...) {
        // Called within the catch block, where there is a current exception to pass to the hook.
        EXPECT_TRUE(mApp->handleCurrentException());
    }
    EXPECT_EQ(mReport.typeName, QStringLiteral("KeyNotFoundException"));
    EXPECT_FALSE(mApp->handleCurrentException());   // outside a catch block: nothing to do
    EXPECT_EQ(mReport.count, 1);
}

}  // namespace

// Outside the anonymous namespace, so that the test body's name is exported.
TEST(StackTraceTest, CapturesTheCallerAndReadsNames) {
    const StackTrace trace = StackTrace::capture();
    ASSERT_FALSE(trace.isEmpty());
    // The raw form has one text for each captured frame.
    EXPECT_EQ(trace.rawTexts().size(), qsizetype(trace.frames().size()));
    const QStringList texts = trace.texts();
    ASSERT_FALSE(texts.isEmpty());
    // GoogleTest makes a class of the suite's and the test's name and runs the body as its
    // TestBody, so this is the caller's name and has to come first.
    EXPECT_TRUE(texts.first().contains(QStringLiteral("StackTraceTest_CapturesTheCallerAndReadsNames_Test::TestBody")))
        << texts.join(u'\n').toStdString();
    // A trace that was not captured has no frames and gives an empty list.
    EXPECT_EQ(StackTrace().texts(), QStringList());
}
