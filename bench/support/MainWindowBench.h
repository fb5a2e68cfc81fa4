#pragma once
// A main window over a database file for the benchmarks of its panels: a private HOME, the
// application object with its menu bar, and the window (800 x 600, offscreen) on the file.
// The file is made first by the benchmark (make), since the window opens it at once.

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "mainwindow/WDatabase.h"
#include "platform/db/SQLite3Database.h"

struct MainWindowBench {
    QTemporaryDir dir;
    QString file;
    std::shared_ptr<AppMenuBar> bar;
    std::unique_ptr<App> app;
    WDatabase* window = nullptr;

    MainWindowBench(const QString& fileName, const std::function<void(const QString&)>& make) {
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        file = dir.filePath(fileName);
        make(file);
        bar = AppMenuBar::create();
        app = std::make_unique<App>(bar);
        App::Register(app.get());
        app->InitTabloria();
        auto db = std::make_unique<SQLite3Database>(file);
        if (!db->Connect()) qFatal("connect: %s", qPrintable(db->ErrorMessage()));
        window = new WDatabase(std::move(db), QString(), false, QString(), true);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }
    ~MainWindowBench() {
        if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        App::Register(nullptr);
    }
    MainWindowBench(const MainWindowBench&) = delete;
    MainWindowBench& operator=(const MainWindowBench&) = delete;
};
