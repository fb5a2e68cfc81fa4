#include "report/document/ReportOutcome.h"

#include <new>
#include <stdexcept>

#include "platform/Exceptions.h"

namespace {

const QString& noMemoryText() {
    static const QString text = QStringLiteral("There was not enough memory to finish the work.");
    return text;
}

const QString& internalErrorText() {
    static const QString text = QStringLiteral("An internal error ended the work.");
    return text;
}

// A failure that came without words of its own: what kind of trouble it was, said plainly.
QString wordsForKind(const RuntimeException& e) {
    if (dynamic_cast<const OutOfMemoryException*>(&e)) return noMemoryText();
    if (dynamic_cast<const IOException*>(&e)) return QStringLiteral("A file could not be read or written.");
    return internalErrorText();
}

}  // namespace

ReportOutcome ReportOutcome::failedBy(const std::exception_ptr& failure) {
    // The program's failures carry a message for the user. Others are named by the library
    // after its own functions and classes ("std::bad_alloc", "vector::_M_range_check"), which
    // says nothing to a user: only a runtime error raised with words keeps them.
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const RuntimeException& e) {
        return failed(e.message().isEmpty() ? wordsForKind(e) : e.message());
    } catch (const std::bad_alloc&) {
        return failed(noMemoryText());
    } catch (const std::runtime_error& e) {
        return failed(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return failed(internalErrorText());
}
