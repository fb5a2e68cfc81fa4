#pragma once
// The application object: a QApplication whose notify catches every exception that
// escapes an event handler, a timer or a queued call, so that no exception ever unwinds
// into the event loop.
//
// Each caught exception goes to the event UnhandledException (one std::function, set by
// the program's application object) with:
// - the exception (nullptr for a type that is not a std::exception),
// - its type name: the program's own name for a RuntimeException ("NilObjectException"),
//   the demangled C++ name otherwise ("std::runtime_error", "int"),
// - a call stack: where a RuntimeException was made; for other types, where it was caught.
// The handler answers whether it handled the exception. Not handled means what it means
// for an uncaught exception: the error is logged and the application quits with exit code
// 1 (QCoreApplication::exit, which ends a running exec()). Without a handler the error
// is logged and the program goes on. An exception thrown by the handler itself is logged
// and counts as not handled.
//
// The handler always runs on the UI thread: an exception caught on another thread (an
// object living in a worker's event loop) is handed over with a queued call; that
// thread's event is dropped and its loop goes on.
//
// The application also installs the key-state tracker (KeyState.h) when it is made, and
// turns the signals of a failed write into errors of the write (ProcessSignals.h).

#include <QApplication>
#include <QStringList>
#include <exception>
#include <functional>

class TabloriaApplication : public QApplication {
    Q_OBJECT
public:
    using UnhandledExceptionHandler =
        std::function<bool(const std::exception* e, const QString& typeName, const QStringList& stack)>;

    TabloriaApplication(int& argc, char** argv);

    // The running application, or nullptr when it is not a TabloriaApplication.
    static TabloriaApplication* instance();

    // The unhandled-exception event; set it on the UI thread.
    UnhandledExceptionHandler UnhandledException;

    bool notify(QObject* receiver, QEvent* event) override;

    // Routes the exception of the enclosing catch block as notify does (for code that runs
    // outside any event, such as start-up). Call only inside a catch block. Returns
    // whether the handler handled it (always true on a thread other than the UI thread,
    // where the answer comes later).
    bool handleCurrentException();

private:
    bool route(const std::exception_ptr& error, const QStringList& catchStack);
    bool dispatch(const std::exception_ptr& error, const QStringList& catchStack);
    bool callHandler(const std::exception* e, const QString& typeName, const QStringList& stack);
};
