// The application's last line of defence: unhandled errors open the crash reporter once
// per run, and errors are described by kind.

#include "app/core/App.h"

#include <typeinfo>

#include "app/crash/WCrash.h"
#include "app/util/StackCleaner.h"
#include "platform/Exceptions.h"

namespace {
const QString kEol = QStringLiteral("\n");

template <typename Kind>
bool is(const std::exception* error) {
    return dynamic_cast<const Kind*>(error) != nullptr;
}

// The kinds in the order they are tested: the first one the error is an instance of wins.
struct ErrorKind {
    bool (*matches)(const std::exception*);
    const char* description;
};

const ErrorKind kKinds[] = {
    {is<NilObjectException>, "Nil Object Exception"},
    {is<OutOfBoundsException>, "Out of Bounds"},
    {is<TypeMismatchException>, "Type Mismatch"},
    {is<IllegalCastException>, "llegal Cast"},
    {is<InvalidParentException>, "Invalid Parent"},
    {is<KeychainException>, "Key Chain Exception"},
    {is<KeyNotFoundException>, "Key Not Found Exception"},
    {is<OutOfMemoryException>, "Out Of Memory"},
    {is<RegExException>, "RegEx Exceptio"},
    {is<RegistryAccessErrorException>, "Registry Access Error"},
    {is<ShellNotRunningException>, "Shell Not Running"},
    {is<SpotlightException>, "Spotlight Exception"},
    {is<StackOverflowException>, "Stack Overflow"},
    {is<ThreadAlreadyRunningException>, "Thread Already Running"},
    {is<UnsupportedFormatException>, "Unsupported Format Exception"},
    {is<XMLDomException>, "XML DOM Exception"},
    {is<XMLException>, "XML Exception"},
    {is<XMLReaderException>, "XML Reader Exception"},
};
}  // namespace

QString App::GetErrorDesc(const std::exception* error) {
    for (const ErrorKind& kind : kKinds)
        if (kind.matches(error)) return QLatin1String(kind.description);
    return QStringLiteral("Unknown error");
}

QString App::CrashReportText(const QString& typeName, const QStringList& cleanedStack, const QStringList& rawStack) {
    return QStringLiteral("Error: ") + typeName + kEol + kEol + cleanedStack.join(kEol) + kEol + u'=' + kEol +
           rawStack.join(kEol);
}

bool App::Event_UnhandledException(const std::exception* error, const QString& typeName, const QStringList& stack) {
    if (mCrashHandled) return true;
    mCrashHandled = true;
    // A thrown value that is no std::exception still has a type name worth reporting.
    const bool absent = !error && typeName.isEmpty();
    const QString text = absent ? QString() : CrashReportText(typeName, StackCleaner::CleanCppStack(stack), stack);
    auto* window = new WCrash();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetInfo(text, true);
    window->show();
    mCrashWindow = window;
    return true;
}

WCrash* App::crashWindow() const { return mCrashWindow.data(); }
