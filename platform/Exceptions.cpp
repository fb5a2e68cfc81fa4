#include "platform/Exceptions.h"

#include <QtGlobal>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString exceptionTypeName(const std::exception& e) {
    if (auto* r = dynamic_cast<const RuntimeException*>(&e)) return QString::fromLatin1(r->typeName());
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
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
    return false;
}
}  // namespace tb_detail
