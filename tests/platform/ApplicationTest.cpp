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
    ++presses;
    throwNilObject("The grid's data source");
}

namespace {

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
    bool hadException = false;
    QString typeName;
    QString what;
    QStringList stack;
    bool onUiThread = false;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = TabloriaApplication::instance();
        ASSERT_NE(app, nullptr);
        app->UnhandledException = [this](const std::exception* e, const QString& typeName,
                                         const QStringList& stack) {
            ++report.count;
            report.hadException = e != nullptr;
            report.typeName = typeName;
            report.what = e ? QString::fromUtf8(e->what()) : QString();
            report.stack = stack;
            report.onUiThread = QThread::currentThread() == qApp->thread();
            return handled;
        };
    }
    void TearDown() override { app->UnhandledException = nullptr; }

    TabloriaApplication* app = nullptr;
    Report report;
    bool handled = true;
};

TEST_F(ApplicationTest, ExceptionInAnEventHandlerReachesTheHandlerAndTheProgramGoesOn) {
    ThrowingWidget widget;
    widget.resize(80, 40);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(report.count, 1);
    EXPECT_EQ(report.typeName, QStringLiteral("NilObjectException"));
    EXPECT_EQ(report.what, QStringLiteral("The grid's data source is nil"));
    EXPECT_TRUE(report.onUiThread);
    // The stack is where the exception was made: the handler method first.
    ASSERT_FALSE(report.stack.isEmpty());
    EXPECT_TRUE(report.stack.join(u'\n').contains(QStringLiteral("ThrowingWidget::mousePressEvent")))
        << report.stack.join(u'\n').toStdString();
    EXPECT_FALSE(report.stack.first().contains(QStringLiteral("StackTrace::capture")));

    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(widget.presses, 2);
    EXPECT_EQ(report.count, 2);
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
        report = Report();
        QTimer::singleShot(0, app, r.thrower);
        ASSERT_TRUE(waitUntil([&] { return report.count == 1; }));
        EXPECT_EQ(report.typeName, QString::fromLatin1(r.typeName));
        EXPECT_EQ(report.hadException, r.isStdException);
        EXPECT_FALSE(report.stack.isEmpty());

        report = Report();
        QMetaObject::invokeMethod(app, r.thrower, Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([&] { return report.count == 1; }));
        EXPECT_EQ(report.typeName, QString::fromLatin1(r.typeName));
    }
    // The event loop still runs.
    bool ran = false;
    QTimer::singleShot(0, app, [&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran; }));
}

TEST_F(ApplicationTest, ExceptionOnAWorkerThreadReachesTheHandlerOnTheUiThread) {
    QThread worker;
    worker.start();
    QObject onWorker;
    onWorker.moveToThread(&worker);
    QMetaObject::invokeMethod(
        &onWorker, [] { throw TypeMismatchException(QStringLiteral("worker")); }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return report.count == 1; }));
    EXPECT_EQ(report.typeName, QStringLiteral("TypeMismatchException"));
    EXPECT_TRUE(report.onUiThread);
    // The worker's loop goes on.
    std::atomic<bool> ran{false};
    QMetaObject::invokeMethod(&onWorker, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    QMetaObject::invokeMethod(
        &onWorker, [&] { onWorker.moveToThread(qApp->thread()); }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
}

TEST_F(ApplicationTest, DeclinedExceptionEndsTheRunningEventLoop) {
    handled = false;
    QTimer::singleShot(0, app, [] { throw std::logic_error("declined"); });
    QTimer safety;   // ends the loop anyway should the exception not
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 1);
    EXPECT_EQ(report.count, 1);
}

TEST_F(ApplicationTest, HandlerThatThrowsCountsAsDeclinedAndIsContained) {
    app->UnhandledException = [this](const std::exception*, const QString&, const QStringList&) -> bool {
        ++report.count;
        throw std::runtime_error("handler");
    };
    QWidget target;
    bool delivered = false;
    QMetaObject::invokeMethod(&target, [] { throw 1.5; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&target, [&] { delivered = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(report.count, 1);
    EXPECT_TRUE(delivered);
}

TEST_F(ApplicationTest, HandleCurrentExceptionServesCodeOutsideEvents) {
    try {
        throw KeyNotFoundException(QStringLiteral("missing"));
    } catch (...) {
        EXPECT_TRUE(app->handleCurrentException());
    }
    EXPECT_EQ(report.typeName, QStringLiteral("KeyNotFoundException"));
    EXPECT_FALSE(app->handleCurrentException());   // outside a catch block: nothing to do
    EXPECT_EQ(report.count, 1);
}

}  // namespace

// Outside the anonymous namespace, so that the test body's name is exported.
TEST(StackTraceTest, CapturesTheCallerAndReadsNames) {
    const StackTrace trace = StackTrace::capture();
    ASSERT_FALSE(trace.isEmpty());
    EXPECT_EQ(trace.rawTexts().size(), qsizetype(trace.frames().size()));
    const QStringList texts = trace.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().contains(QStringLiteral("StackTraceTest_CapturesTheCallerAndReadsNames_Test::TestBody")))
        << texts.join(u'\n').toStdString();
    EXPECT_EQ(StackTrace().texts(), QStringList());
}
