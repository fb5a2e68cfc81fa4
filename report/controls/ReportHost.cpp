/*
 * Holds the program-wide pointer to the application object and drops failures silently while none
 * is set.
 */
#include "report/controls/ReportHost.h"

namespace {
ReportHost* gReportApp = nullptr;
}

ReportHost* ReportHost::App() { return gReportApp; }

void ReportHost::setApp(ReportHost* app) { gReportApp = app; }

void ReportHost::LogFailure(const QString& where) {
    if (ReportHost* app = App()) app->Log(QStringLiteral("Fehler in ") + where, false);
}
