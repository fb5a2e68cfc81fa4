/*
 * Captures call stacks, turns them into readable text, names exception types and provides the
 * throwing helpers. Constructing a RuntimeException stores bare return addresses through
 * StackTrace::capture; symbol lookup waits until texts is called, which takes the lines of
 * rawTexts, shortens each with readableFrame and drops the constructors at the top. Type names and
 * symbols share demangle.
 */
#include "platform/Exceptions.h"

#include <QFileInfo>
#include <QtGlobal>
#include <cxxabi.h>
#include <cstdlib>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace {

constexpr int kMaxFrames = 64;

QString demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it. A name it can't
    // decode, such as a plain C function's, is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

// "path/module(symbol+0x1f) [0xaddr]" -> the demangled symbol, or "module+0xoffset".
QString readableFrame(const QString& raw) {
    const qsizetype open = raw.indexOf(u'(');
    const qsizetype close = raw.indexOf(u')', open + 1);
    if (open < 0 || close < 0) return raw;
    const QString module = QFileInfo(raw.left(open)).fileName();
    const QString inside = raw.mid(open + 1, close - open - 1);
    const qsizetype plus = inside.indexOf(u'+');
    const QString symbol = plus < 0 ? inside : inside.left(plus);
    if (!symbol.isEmpty()) return demangle(symbol.toLatin1().constData());
    // With no symbol, "/opt/app(+0x1f)" gives "app+0x1f"; empty parentheses give the module name
    // alone.
    return module + (plus < 0 ? QString() : inside.mid(plus));
}

// "A::B::B(int)" and "NilObjectException::NilObjectException(...)" are constructors.
bool isConstructor(const QString& function) {
    // Without a parenthesis indexOf gives -1 and left returns the whole text, so "app+0x1f" yields
    // a single part and is no constructor.
    const QString name = function.left(function.indexOf(u'('));
    const QStringList parts = name.split(QStringLiteral("::"));
    return parts.size() >= 2 && parts.at(parts.size() - 1) == parts.at(parts.size() - 2);
}

}  // namespace

// Inlining would remove this function's own frame, and the frame skipped below would then be the
// caller's. The one extra slot makes up for that skipped frame.
__attribute__((noinline)) StackTrace StackTrace::capture() {
    void* frames[kMaxFrames + 1];
    const int count = backtrace(frames, kMaxFrames + 1);
    StackTrace trace;
    if (count > 1) trace.mFrames.assign(frames + 1, frames + count);
    return trace;
}

QStringList StackTrace::rawTexts() const {
    QStringList texts;
    if (mFrames.empty()) return texts;
    // Each frame is a return address, which lies after its call and, after a call that
    // never returns, past the end of the calling function: name the byte before it.
    std::vector<void*> calls;
    calls.reserve(mFrames.size());
    for (void* frame : mFrames) calls.push_back(static_cast<char*>(frame) - 1);
    // The C library returns the pointer array and its strings as one block, so a single free
    // releases both, after the texts have been copied.
    std::unique_ptr<char*, void (*)(void*)> symbols(
        backtrace_symbols(calls.data(), int(calls.size())), std::free);
    if (!symbols) return texts;
    for (size_t i = 0; i < mFrames.size(); ++i) texts.append(QString::fromLocal8Bit(symbols.get()[i]));
    return texts;
}

QStringList StackTrace::texts() const {
    QStringList texts;
    for (const QString& raw : rawTexts()) {
        const QString text = readableFrame(raw);
        // Skipping stops at the first frame kept, so a constructor further out in the call chain
        // still shows.
        if (texts.isEmpty() && isConstructor(text)) continue;
        texts.append(text);
    }
    return texts;
}

// The parameter is moved from first, so the what() text is built from mMessage; this relies on
// mMessage being declared before mWhat.
RuntimeException::RuntimeException(QString message, int errorNumber)
    : mMessage(std::move(message)),
      mErrorNumber(errorNumber),
      mWhat(mMessage.toStdString()),
      mStack(StackTrace::capture()) {}

QString exceptionTypeName(const std::exception& e) {
    if (auto* r = dynamic_cast<const RuntimeException*>(&e)) return QString::fromLatin1(r->typeName());
    return demangle(typeid(e).name());
}

QString currentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? demangle(type->name()) : QString();
}

void throwOutOfBounds(long long index, long long count) {
    throw OutOfBoundsException(
        QStringLiteral("Index %1 is out of bounds (count %2)").arg(index).arg(count));
}

void throwNilObject(const char* what) {
    throw NilObjectException(QStringLiteral("%1 is nil").arg(QString::fromLatin1(what)));
}

namespace tb_detail {
bool reportFailedCheck(const char* expr, const char* file, int line) {
    qWarning("Check failed: %s (%s:%d)", expr, file, line);
    // Returning false becomes the value of TB_CHECK, which lets the caller take its recovery
    // branch.
    return false;
}
}  // namespace tb_detail
