#pragma once
// The report layer's log category, "report": failures that the element layer swallows by
// design (a drawing that stops half-way, a measure that falls back to 0) are written here,
// so that they stay visible to whoever runs with QT_LOGGING_RULES="report.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcReport)

// Logs a swallowed failure of `where` (the exception being handled, if any) to the category
// and to the application object's log (ReportHost), as "Fehler in <where>".
void reportSwallowedFailure(const char* where);
