#pragma once
// The start-up chain: from the process entry to the running event loop.
//
//   StartProgram    the Qt application object, fonts, then RunApplication; afterwards
//                   the application object goes (before Qt's), and the exit code is
//                   returned
//   RunApplication  EarlyStartup; then, inside the event loop, App's Open event and either
//                   OpenDocument for each file named on the command line or NewDocument
//   EarlyStartup    file types, the application object with its version data and menu
//                   bar, the application's menu handlers
//
// An exception in EarlyStartup stops the chain: it is routed to the application's
// unhandled-exception handling and the event loop does not start (exit code 1).
// Exceptions in event handlers later reach App::Event_UnhandledException.
//
// TABLORIA_QUIT_AFTER_MS (environment): quit after that many milliseconds, so a test can
// start the program headless and see it end.

#include <QDateTime>
#include <QString>
#include <QStringList>

class App;

namespace StartUp {
QString ShortVersion();  // "4.9.2"
QString LongVersion();   // the short version and the maker's notice
// The build date in the system's short date form, as reports and the news request carry it.
QString ShortBuildDate();
// The day the program was built, on the building machine's clock (written by the build into
// a generated file, cmake/BuildDate.cmake).
QDate BuiltOn();
}  // namespace StartUp

// The day of the build (StartUp::BuiltOn) at midnight on the local clock. A new object on
// every call.
QDateTime BuildDate(const App& app);
QDateTime BuildDate();

void EarlyStartup();
void NewAppInstance();
// Runs the start-up and the event loop with the files to open at start; the exit code.
int RunApplication(const QStringList& documents);
// The process entry.
int StartProgram(int argc, char** argv);
