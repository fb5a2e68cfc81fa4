#include "report/document/ReportOutcome.h"

#include "platform/Exceptions.h"

ReportOutcome ReportOutcome::failedBy(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const RuntimeException& e) {
        return failed(e.message().isEmpty() ? QString::fromLatin1(e.typeName()) : e.message());
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return failed(QStringLiteral("An unknown failure ended the work."));
}
