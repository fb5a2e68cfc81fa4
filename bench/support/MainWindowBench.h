#pragma once
// A main window over a database file for the benchmarks of its panels: a private HOME, the
// application object with its menu bar, and the window (800 x 600, offscreen) on the file.
// The file is made first by the benchmark (make), since the window opens it at once; a file
// with a key opens with it, as File > Open does after its key prompt. The hooks are the
// program's own, so the window opens and closes as it does for users.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "mainwindow/WDatabase.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/SQLite3Database.h"
#include "wiring/Wiring.h"

struct MainWindowBench {
    QTemporaryDir dir;
    QString file;
    std::shared_ptr<AppMenuBar> bar;
    std::unique_ptr<App> app;
    WDatabase* window = nullptr;
    std::map<std::string, double> best;  // seconds, the best run of each figure

    MainWindowBench(const QString& fileName, const std::function<void(const QString&)>& make,
                    const DatabaseKey& key = {}) {
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        file = dir.filePath(fileName);
        make(file);
        Wiring::WireProgram();
        bar = AppMenuBar::create();
        app = std::make_unique<App>(bar);
        App::Register(app.get());
        app->InitTabloria();
        std::unique_ptr<SQLiteConnection> db;
        if (key.isEmpty()) db = std::make_unique<SQLite3Database>(file);
        else db = std::make_unique<SQLite3CipherDatabase>(file);
        db->SetEncryptionKey(key);
        if (!db->Connect()) qFatal("connect: %s", qPrintable(db->ErrorMessage()));
        window = new WDatabase(std::move(db), key.key, key.hex,
                               key.isEmpty() ? QString() : CipherKeys::sqlcipherLabel(0), true);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }
    ~MainWindowBench() {
        if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        App::Register(nullptr);
    }
    // Keeps the best (lowest) time of a figure.
    void keep(const std::string& name, double seconds) {
        auto it = best.find(name);
        if (it == best.end() || seconds < it->second) best[name] = seconds;
    }
    // Fills db's file with t(id INTEGER PRIMARY KEY, note TEXT, price REAL) of rows rows, each
    // note 16 random hex digits: a table whose order by note no index gives.
    static void fillNotes(SQLiteConnection& db, long long rows) {
        db.SQLExecute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                     "CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT, price REAL);"
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                     " INSERT INTO t SELECT i, hex(randomblob(8)), (abs(random()) % 10000000) / 100.0"
                                     " FROM n;")
                          .arg(rows));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
    }
    // Runs the event loop until done answers true; the seconds it took. A wait past
    // limitSeconds (a move that never shows) ends the run.
    static double runUntil(const std::function<bool()>& done, double limitSeconds = 1200) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > limitSeconds * 1000) qFatal("the page did not get there");
            QApplication::processEvents();
        }
        return t.nsecsElapsed() / 1e9;
    }
    // Paints the grid's visible rows, as the screen would.
    static void paint(InfiniteListBox* grid) {
        QImage img(grid->CanvasListBox->size(), QImage::Format_RGB32);
        grid->CanvasListBox->render(&img);
        benchmark::DoNotOptimize(img.bits());
    }

    MainWindowBench(const MainWindowBench&) = delete;
    MainWindowBench& operator=(const MainWindowBench&) = delete;
};
