#pragma once
// Run-time errors of the program. Checked accessors throw these instead of running into
// undefined behaviour; an exception that escapes an event handler reaches the application's
// unhandled-exception handler (see Application.h) rather than ending the process.
//
// TB_CHECK(cond) is the one macro for internal invariants: it evaluates to cond, and a
// false condition is logged with its place so that release builds recover and go on:
//     if (!TB_CHECK(index < count)) return;

#include <QString>
#include <exception>
#include <string>

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = QString(), int errorNumber = 0)
        : mMessage(std::move(message)), mErrorNumber(errorNumber), mWhat(mMessage.toStdString()) {}
    const char* what() const noexcept override { return mWhat.c_str(); }
    const QString& message() const { return mMessage; }
    int errorNumber() const { return mErrorNumber; }
    // The framework's type name shown in crash reports ("NilObjectException").
    virtual const char* typeName() const { return "RuntimeException"; }

private:
    QString mMessage;
    int mErrorNumber;
    std::string mWhat;
};

#define TB_DECLARE_EXCEPTION(Name)                                               \
    class Name : public RuntimeException {                                       \
    public:                                                                      \
        using RuntimeException::RuntimeException;                                \
        const char* typeName() const override { return #Name; }                  \
    };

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

// Name of any exception as crash reports show it: the program's own type names, else
// the demangled C++ type.
QString exceptionTypeName(const std::exception& e);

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
