#pragma once
// Run-time errors of the program. Checked accessors throw these instead of running into
// undefined behaviour; an exception that escapes an event handler reaches the application's
// unhandled-exception handler (see Application.h) rather than ending the process.
//
// A RuntimeException records the call stack where it is made (return addresses only, a
// few microseconds); the frame texts are built when a crash report asks for them. Frame
// names need the executable's symbols in its dynamic table (linked with --export-dynamic);
// without them a frame reads "module+0xoffset".
//
// TB_CHECK(cond) is the one macro for internal invariants: it evaluates to cond, and a
// false condition is logged with its place so that release builds recover and go on:
//     if (!TB_CHECK(index < count)) return;

#include <QString>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

// A call stack: return addresses, innermost first.
class StackTrace {
public:
    StackTrace() = default;
    // The stack of the caller (this function's own frame left out), at most 64 frames.
    static StackTrace capture();

    const std::vector<void*>& frames() const { return mFrames; }
    bool isEmpty() const { return mFrames.empty(); }
    // One text per frame as the C library describes it: "module(symbol+0x1f) [0x...]".
    QStringList rawTexts() const;
    // One readable text per frame: the demangled function ("Grid::mousePressEvent(QMouseEvent*)")
    // or "module+0xoffset"; leading constructor frames (the exception being built) are left out.
    QStringList texts() const;

private:
    std::vector<void*> mFrames;
};

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = QString(), int errorNumber = 0);
    const char* what() const noexcept override { return mWhat.c_str(); }
    const QString& message() const { return mMessage; }
    int errorNumber() const { return mErrorNumber; }
    // The framework's type name shown in crash reports ("NilObjectException").
    virtual const char* typeName() const { return "RuntimeException"; }
    // Where the exception was made.
    const StackTrace& stack() const { return mStack; }
    const std::vector<void*>& stackFrames() const { return mStack.frames(); }
    QStringList stackTrace() const { return mStack.texts(); }

private:
    QString mMessage;
    int mErrorNumber;
    std::string mWhat;
    StackTrace mStack;
};

#define TB_DECLARE_EXCEPTION_OF(Name, Base)                                      \
    class Name : public Base {                                                   \
    public:                                                                      \
        using Base::Base;                                                        \
        const char* typeName() const override { return #Name; }                  \
    };
#define TB_DECLARE_EXCEPTION(Name) TB_DECLARE_EXCEPTION_OF(Name, RuntimeException)

TB_DECLARE_EXCEPTION(NilObjectException)
TB_DECLARE_EXCEPTION(OutOfBoundsException)
TB_DECLARE_EXCEPTION(TypeMismatchException)
TB_DECLARE_EXCEPTION(InvalidArgumentException)
TB_DECLARE_EXCEPTION(UnsupportedOperationException)
TB_DECLARE_EXCEPTION(UnsupportedFormatException)
TB_DECLARE_EXCEPTION(KeyNotFoundException)
TB_DECLARE_EXCEPTION(IOException)
TB_DECLARE_EXCEPTION(OutOfMemoryException)
TB_DECLARE_EXCEPTION(StackOverflowException)
TB_DECLARE_EXCEPTION(DatabaseException)
// The framework's further kinds that crash reports name (App::GetErrorDesc).
TB_DECLARE_EXCEPTION(IllegalCastException)
TB_DECLARE_EXCEPTION(InvalidParentException)
TB_DECLARE_EXCEPTION(KeychainException)
TB_DECLARE_EXCEPTION(RegExException)
TB_DECLARE_EXCEPTION_OF(RegExSearchPatternException, RegExException)
TB_DECLARE_EXCEPTION(RegistryAccessErrorException)
TB_DECLARE_EXCEPTION(ShellNotRunningException)
TB_DECLARE_EXCEPTION(SpotlightException)
TB_DECLARE_EXCEPTION(ThreadAlreadyRunningException)
TB_DECLARE_EXCEPTION(XMLDomException)
TB_DECLARE_EXCEPTION(XMLException)
TB_DECLARE_EXCEPTION(XMLReaderException)

// Name of any exception as crash reports show it: the program's own type names, else
// the demangled C++ type.
QString exceptionTypeName(const std::exception& e);
// Inside a catch block: the demangled type of the exception being handled, whatever it
// is ("int" for throw 42); the empty text outside one.
QString currentExceptionTypeName();

// Throwing helpers for checked accessors.
[[noreturn]] void throwOutOfBounds(long long index, long long count);
[[noreturn]] void throwNilObject(const char* what);

template <typename T>
T& checkedDeref(T* p, const char* what = "object") {
    if (!p) throwNilObject(what);
    return *p;
}

namespace tb_detail {
bool reportFailedCheck(const char* expr, const char* file, int line);
}

#define TB_CHECK(cond) \
    (static_cast<bool>(cond) ? true : ::tb_detail::reportFailedCheck(#cond, __FILE__, __LINE__))
