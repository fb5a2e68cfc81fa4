// Tabloria: a desktop manager for SQLite databases.

#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("Tabloria"));
    TabloriaApplication app(argc, argv);
    Fonts::registerSubstitutions();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tabloria"));
    window.resize(900, 600);
    window.show();

    // Lets the smoke test start the program headless and see it quit cleanly.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("TABLORIA_QUIT_AFTER_MS", &ok);
    if (ok) QTimer::singleShot(quitAfter, &app, &QApplication::quit);

    return app.exec();
}
