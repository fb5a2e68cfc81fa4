// A database open in a window keeps its locks while the program's file choosers list its
// folder. Closing any descriptor of a file drops every POSIX lock the process holds on it,
// so a chooser that opened the database (or its -wal and -shm) to guess a type would let
// another program take the file as its own: it would check the log into the file and
// delete -wal and -shm under the window, whose later rows then went into deleted files.
//
// Here the window holds a WAL database made by the sqlite3 tool; the real choosers of
// File > New, File > Open and the export window open on its folder, list it to the end
// (names, types, icons) and are cancelled, while the tool writes rows of its own. Then the
// window writes again and closes; the tool must find every row of both programs and an
// intact file.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <gtest/gtest.h>

#include "mainwindow/MainWindowHooks.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"
#include "transfer/TransferWindows.h"
#include "transfer/WExport.h"

namespace {

// Runs the calls with the real choosers (QtUiService), then gives the test's back.
class RealChoosers {
public:
    explicit RealChoosers(UiService& test) : mTest(test) { UiService::setInstance(nullptr); }
    ~RealChoosers() { UiService::setInstance(&mTest); }

private:
    UiService& mTest;
};

// Working folder for the choosers' relative names, given back at the end.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path) : mOld(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(mOld); }

private:
    QString mOld;
};

void waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// While open() runs, the first file chooser it shows is listed to the end: every entry of
// its folder with its type and icon, as its view shows them. Then whileOpen runs and the
// chooser is cancelled. Answers the names it listed (empty when no chooser showed).
QStringList listAndCancelChooser(const std::function<void()>& open, const std::function<void()>& whileOpen) {
    QStringList listed;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer.stop();
        if (auto* model = dialog->findChild<QFileSystemModel*>()) {
            const QModelIndex folder = model->index(dialog->directory().absolutePath());
            waitFor([&] { return model->rowCount(folder) > 0; }, 5000);
            // Ask for what the view paints, then give the model's helper thread time to
            // answer with types and icons.
            const auto everyCell = [&] {
                bool typed = true;
                for (int row = 0; row < model->rowCount(folder); ++row) {
                    for (int column = 0; column < model->columnCount(folder); ++column) {
                        const QModelIndex cell = model->index(row, column, folder);
                        model->data(cell, Qt::DisplayRole);
                        model->data(cell, Qt::DecorationRole);
                    }
                    typed = typed && !model->index(row, 2, folder).data().toString().isEmpty();
                }
                return typed;
            };
            waitFor(everyCell, 5000);
            waitFor([] { return false; }, 300);
            for (int row = 0; row < model->rowCount(folder); ++row) listed << model->index(row, 0, folder).data().toString();
        }
        whileOpen();
        dialog->reject();
    });
    timer.start();
    open();
    timer.stop();
    return listed;
}

// Descriptors of this process that name a deleted file.
QStringList deletedFiles() {
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(QLatin1String(" (deleted)"))) out << target;
    }
    return out;
}

}  // namespace

TEST(DatabaseLocks, ChoosersListingTheFolderOfAnOpenWalDatabaseLeaveItsLocksAndEveryRow) {
    MainWindowFixture f;
    const QString folder = f.file(QStringLiteral("locks"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/wal.db");
    SqliteTool::run(path, "PRAGMA journal_mode = WAL; CREATE TABLE r(who TEXT, n INTEGER);");
    WorkingFolder cwd(folder);

    WDatabase* w = f.showFile(path);
    ASSERT_TRUE(w);
    int program = 0, tool = 0;
    const auto programWrites = [&] {
        w->db->SQLExecute(QStringLiteral("INSERT INTO r VALUES ('program', %1);").arg(++program));
        EXPECT_FALSE(w->db->Error()) << w->db->ErrorMessage().toStdString();
    };
    const auto toolWrites = [&] { SqliteTool::run(path, QStringLiteral("INSERT INTO r VALUES ('tool', %1);").arg(++tool)); };
    programWrites();
    ASSERT_TRUE(QFileInfo::exists(path + "-wal"));
    ASSERT_TRUE(QFileInfo::exists(path + "-shm"));

    MainWindowHooks::instance().ShowExport = [](WDatabase& window, const QString& name, const QString& sql,
                                                const SqlParams& params, MainWindowHooks::HeldRows held) {
        WExport::Setup setup{window.db.get(), window.mCurrentEncoding, window.mDatabaseName, name, sql, params, {},
                             std::move(held)};
        TransferWindows::showExport(&window, std::move(setup));
    };

    const auto choose = [&](const char* which, const std::function<void()>& open) {
        SCOPED_TRACE(which);
        QStringList listed;
        {
            RealChoosers real(f.ui);
            listed = listAndCancelChooser(open, toolWrites);
        }
        EXPECT_TRUE(listed.contains("wal.db")) << "the chooser listed the folder: " << listed.join(", ").toStdString();
        programWrites();
        toolWrites();
        EXPECT_EQ(deletedFiles().filter("wal.db"), QStringList()) << "the -wal and -shm are still the files others use";
    };
    choose("File > New", [&] { f.app.CreateDatabaseUI(false); });
    choose("File > Open", [&] { f.app.menuHandlers().FileOpen_Action(); });
    choose("Export", [&] {
        ASSERT_TRUE(w->FileExport_Action());
        auto* exporter = w->findChild<WExport*>();
        ASSERT_TRUE(exporter);
        exporter->ExportButton_Action();
        exporter->CancelButton_Action();
    });
    EXPECT_EQ(MainWindowFixture::windows().size(), 1) << "nothing was created or opened";

    // The program and the tool see each other's rows while both work.
    EXPECT_EQ(SqliteTool::lines(path, "SELECT count(*) FROM r WHERE who = 'program';"),
              QStringList{QString::number(program)});
    f.closeAll();

    QStringList expected;
    for (int i = 1; i <= program; ++i) expected << QStringLiteral("program|%1").arg(i);
    for (int i = 1; i <= tool; ++i) expected << QStringLiteral("tool|%1").arg(i);
    EXPECT_EQ(SqliteTool::lines(path, "SELECT who, n FROM r ORDER BY who, n;"), expected);
    EXPECT_EQ(SqliteTool::lines(path, "PRAGMA integrity_check;"), QStringList{"ok"});
}
