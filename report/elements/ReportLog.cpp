/*
 * Turns the exception being handled into a line of type name and message, and reports it twice: to
 * the Qt log and to ReportHost.
 */
#include "report/elements/ReportLog.h"

#include <exception>

#include "platform/Exceptions.h"
#include "report/controls/ReportHost.h"

Q_LOGGING_CATEGORY(lcReport, "report")

void reportSwallowedFailure(const char* where) {
    // Stays empty when no exception is being handled.
    QString what;
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = exceptionTypeName(e) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        } catch (...) {
            what = currentExceptionTypeName();
        }
    }
    qCWarning(lcReport, "Fehler in %s: %s", where, qUtf8Printable(what));
    ReportHost::LogFailure(QString::fromLatin1(where));
}
