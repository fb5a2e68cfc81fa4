/*
 * Keeps one global application pointer, not owned here; LogFailure does nothing while it is null.
 */
#include "report/controls/infApp.h"

namespace {
infApp* gReportApp = nullptr;
}

infApp* infApp::App() { return gReportApp; }

void infApp::setApp(infApp* app) { gReportApp = app; }

void infApp::LogFailure(const QString& where) {
    if (infApp* app = App()) app->Log(QStringLiteral("Fehler in ") + where, false);
}
