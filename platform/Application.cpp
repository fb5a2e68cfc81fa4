/*
 * Takes each exception that escapes an event through one path: handleCurrentException finds a
 * stack for it, route brings it to the application's thread, dispatch rethrows it to learn its
 * type, and callHandler asks the handler. It travels as a std::exception_ptr, which keeps the
 * exception alive after the catch block that caught it has ended, as a queued call needs.
 */
#include "platform/Application.h"

#include "platform/Exceptions.h"
#include "platform/KeyState.h"
#include "platform/ProcessSignals.h"

#include <QThread>

TabloriaApplication::TabloriaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeyStateTracker::instance();   // sees keys from the first event on
    ProcessSignals::turnWriteSignalsIntoErrors();
}

TabloriaApplication* TabloriaApplication::instance() {
    return qobject_cast<TabloriaApplication*>(QCoreApplication::instance());
}

bool TabloriaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleCurrentException();
        // The event counts as not handled, whatever the handler answered.
        return false;
    }
}

bool TabloriaApplication::handleCurrentException() {
    // Only a RuntimeException knows where it was made; for the others, here is the best
    // place left.
    if (!std::current_exception()) return false;
    QStringList catchStack;
    // Rethrown only to learn the type: the empty first catch spares a RuntimeException the
    // capture, since dispatch takes the stack it carries.
    try {
        throw;
    } catch (const RuntimeException&) {
    } catch (...) {
        catchStack = StackTrace::capture().texts();
    }
    return route(std::current_exception(), catchStack);
}

bool TabloriaApplication::route(const std::exception_ptr& error, const QStringList& catchStack) {
    // thread() is the thread the application object lives in. For the queued call the lambda
    // copies error and catchStack, as the references would be gone when it runs.
    if (QThread::currentThread() == thread()) return dispatch(error, catchStack);
    QMetaObject::invokeMethod(
        this, [this, error, catchStack] { dispatch(error, catchStack); }, Qt::QueuedConnection);
    return true;
}

bool TabloriaApplication::dispatch(const std::exception_ptr& error, const QStringList& catchStack) {
    QString typeName;
    QString message;
    QStringList stack = catchStack;
    bool handled = false;
    // The handler runs inside the catch blocks, where the exception object surely lives.
    try {
        // RuntimeException derives from std::exception, so its catch must come first, or its own
        // name, message and stack would be lost.
        std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
        typeName = QString::fromLatin1(e.typeName());
        message = e.message();
        stack = e.stackTrace();
        handled = callHandler(&e, typeName, stack);
    } catch (const std::exception& e) {
        typeName = exceptionTypeName(e);
        message = QString::fromLocal8Bit(e.what());
        handled = callHandler(&e, typeName, stack);
    } catch (...) {
        // A thrown int, for example, has no what(): the handler gets nullptr and the logged
        // message stays empty.
        typeName = currentExceptionTypeName();
        handled = callHandler(nullptr, typeName, stack);
    }
    if (handled) return true;
    qCritical("Unhandled exception %s: %s\n    %s", qPrintable(typeName), qPrintable(message),
              qPrintable(stack.join(QStringLiteral("\n    "))));
    // Without a handler the program goes on; a handler that declines ends it.
    if (UnhandledException) QCoreApplication::exit(1);
    return false;
}

bool TabloriaApplication::callHandler(const std::exception* e, const QString& typeName,
                                      const QStringList& stack) {
    // false also stands for a handler that declined or failed; dispatch tests UnhandledException
    // again to tell these cases apart.
    if (!UnhandledException) return false;
    // Without this catch, the handler's own exception would leave dispatch and, through notify,
    // reach the event loop.
    try {
        return UnhandledException(e, typeName, stack);
    } catch (...) {
        qCritical("The unhandled-exception handler failed with %s",
                  qPrintable(currentExceptionTypeName()));
        return false;
    }
}

#include "moc_Application.cpp"
