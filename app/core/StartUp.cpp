#include "app/core/StartUp.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <memory>

#include "app/core/App.h"
#include "app/core/FileTypes.h"
#include "app/menus/AppMenuBar.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "editors/SQLiteReservedKeywords.h"
#include "platform/Application.h"
#include "platform/Fonts.h"

namespace {

std::unique_ptr<App>& appHolder() {
    static std::unique_ptr<App> app;
    return app;
}

// The files named on the command line, as absolute paths.
QStringList documentsOf(QStringList arguments) {
    QStringList files;
    if (!arguments.isEmpty()) arguments.removeFirst();
    for (const QString& a : arguments) files << QFileInfo(a).absoluteFilePath();
    return files;
}

// The events of a start, run inside the event loop.
void raiseStartEvents(const QStringList& documents) {
    App& app = App::instance();
    app.Event_Open();
    if (!Pref::IsOpen()) return;  // the preferences failed: the program is ending
    if (documents.isEmpty()) app.Event_NewDocument();
    for (const QString& file : documents) app.Event_OpenDocument(file);
    app.ensureVisibleWindow();
}

}  // namespace

namespace StartUp {
QString ShortVersion() { return Utils::AppVersion(); }
// the maker's name as the About text shows it
QString LongVersion() { return ShortVersion() + QStringLiteral(" \u00A9 2024 Orvane. All rights reserved."); }
QString ShortBuildDate() { return QLocale::system().toString(BuildDate().date(), QLocale::ShortFormat); }
}  // namespace StartUp

QDateTime BuildDate(const App&) { return BuildDate(); }

QDateTime BuildDate() { return QDateTime(StartUp::BuiltOn(), QTime(0, 0), Qt::LocalTime); }

void NewAppInstance() {
    auto app = std::make_unique<App>();
    // The SQL keywords are the engine's own list.
    app->InitKeywords = [] { SQLiteReservedKeywords::Init(); };
    Utils::CurrentVersion() = Utils::BuiltVersion();
    QCoreApplication::setApplicationVersion(StartUp::ShortVersion());
    AppMenuBar::instance();
    App::Register(app.get());
    if (auto* qtApp = TabloriaApplication::instance()) {
        qtApp->UnhandledException = [](const std::exception* e, const QString& typeName, const QStringList& stack) {
            return App::instance().Event_UnhandledException(e, typeName, stack);
        };
        QObject::connect(qtApp, &QCoreApplication::aboutToQuit, app.get(), [] { App::instance().Event_Close(); });
    }
    appHolder() = std::move(app);
}

void EarlyStartup() {
    // High-density screens are Qt's own from the start, and the engines are linked in:
    // neither needs a step here.
    InitFileTypes();
    NewAppInstance();
    AddApplicationMenuHandlers(AppCommandRouter(), App::instance().menuHandlers());
}

int RunApplication(const QStringList& documents) {
    auto* qtApp = TabloriaApplication::instance();
    try {
        EarlyStartup();
    } catch (...) {
        if (qtApp) qtApp->handleCurrentException();
        return 1;
    }
    QTimer::singleShot(0, qtApp, [documents] { raiseStartEvents(documents); });
    return QCoreApplication::exec();
}

int StartProgram(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("Tabloria"));
    TabloriaApplication qtApp(argc, argv);
    Fonts::registerSubstitutions();
    // The program ends when its last main window closes (WDatabase) or through Quit, never
    // on its own: not with the last window, nor when a Qt-internal event-loop lock goes.
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setQuitLockEnabled(false);

    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("TABLORIA_QUIT_AFTER_MS", &ok);
    if (ok) QTimer::singleShot(quitAfter, &qtApp, &QApplication::quit);

    const int code = RunApplication(documentsOf(QCoreApplication::arguments()));
    appHolder().reset();  // the application object goes before Qt's
    return code;
}
