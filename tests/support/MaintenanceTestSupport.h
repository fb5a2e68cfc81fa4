#pragma once
// The maintenance commands' world for one test: a main window's world (MainWindowFixture)
// with the windows' hooks wired by the program's own wiring, a folder of its own for
// the databases, and helpers that read databases back: through the sqlite3 tools (sqlite3,
// sqldiff) for plain files, through the layer for keyed ones.

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

#include "app/util/TemporaryFiles.h"
#include "maintenance/Encryption.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/MaintenanceHooks.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/KeyState.h"
#include "tests/support/MainWindowTestSupport.h"

// A main window that records which schema sections it was asked to rebuild.
class RecordingWindow : public WDatabase {
public:
    using WDatabase::WDatabase;
    void StructModifiedCallback(int kind) override {
        rebuilt << kind;
        WDatabase::StructModifiedCallback(kind);
    }
    QList<int> rebuilt;
};

class MaintenanceFixture : public MainWindowFixture {
public:
    MaintenanceFixture() {
        Wiring::WireWindows();
        QDir().mkpath(dir());
        KeyStateTracker::instance();  // watching keys before any test presses one
    }
    ~MaintenanceFixture() {
        KeyStateTracker::instance().releaseAll();
        Encryption::Seams::instance() = Encryption::Seams{};
        MaintenanceHooks::instance() = MaintenanceHooks{};
    }

    // The folder of the test's databases, and a path in it.
    QString dir() const { return home.root() + QStringLiteral("/work"); }
    QString path(const QString& name) const { return dir() + u'/' + name; }
    // Every file in the folder, hidden ones included.
    QStringList files() const {
        return QDir(dir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // A recording main window on a connection, shown (so it has opened).
    RecordingWindow* showRecording(std::unique_ptr<Database> db, const QString& key = QString(), bool hex = false,
                                   const QString& details = QString()) {
        auto* w = new RecordingWindow(std::move(db), key, hex, details, true);
        w->SystemBeep = [] {};
        w->show();
        return w;
    }
    RecordingWindow* showPlain(const QString& file) {
        auto db = std::make_unique<SQLite3Database>(file);
        EXPECT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
        return showRecording(std::move(db));
    }

    // Escape held down (the key-state tracker's view) until released.
    static void pressEscape() {
        QWidget target;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
    }

    // Escape pressed and released at once, before any long work looks at the keys.
    static void tapEscape() {
        QWidget target;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
        QCoreApplication::sendEvent(&target, &release);
    }

    // ---- a second program killed in the middle ------------------------------------------
    // Runs this test program again on the one test that filter names, with env added to its
    // environment and a temporary folder of its own in ours (its HOME goes there), waits
    // until the child prints marker, a blank and its HOME on a line (where it stops for
    // good), and kills it there with SIGKILL. Answers the child's HOME; empty, with a
    // failure recorded, when the child never said it.
    QString killedChild(const QString& filter, const QList<QPair<QString, QString>>& env, const QByteArray& marker) {
        const QString temp = path(QStringLiteral("child%1").arg(++mChildren));
        QDir().mkpath(temp);
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : env) all.insert(name, value);
        all.insert(QStringLiteral("TMPDIR"), temp);
        QProcess child;
        child.setProcessEnvironment(all);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
        const QByteArray head = marker + ' ';
        QByteArray said;
        const auto childHome = [&said, &head]() -> QByteArray {
            const qsizetype at = said.indexOf(head);
            const qsizetype end = at < 0 ? -1 : said.indexOf('\n', at);
            return end < 0 ? QByteArray() : said.mid(at + head.size(), end - at - head.size());
        };
        if (child.waitForStarted(30000))
            while (childHome().isEmpty() && child.waitForReadyRead(60000)) said += child.readAllStandardOutput();
        child.kill();
        child.waitForFinished(30000);
        EXPECT_FALSE(childHome().isEmpty()) << said.toStdString();
        return QString::fromUtf8(childHome());
    }
    // What the next start of the program sweeps (App::InitTabloria), with the per-user folder
    // of the program whose HOME is given.
    static void sweepAtStartOf(const QString& programHome) {
        const QByteArray saved = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(programHome));
        Utils::RemoveNotedStaleTemporaries();
        qputenv("HOME", saved);
    }
    // What such a child prints where it stops, then it waits to be killed.
    void stopForGood(const QByteArray& marker) const {
        std::fputs((marker + ' ' + home.home().toUtf8() + '\n').constData(), stdout);
        std::fflush(stdout);
        for (;;) QThread::sleep(1);
    }

    // ---- outside tools ------------------------------------------------------------------
    // Runs a program with arguments (no shell); its standard output, or nullopt when it could
    // not run or failed.
    static std::optional<QByteArray> run(const QString& program, const QStringList& args,
                                         const QByteArray& input = QByteArray()) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted(10000)) return std::nullopt;
        if (!input.isEmpty()) p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }
    // What sqldiff finds between two plain files: empty when they hold the same tables and rows.
    static QString sqldiff(const QString& a, const QString& b) {
        const auto out = run(QStringLiteral("sqldiff"), {a, b});
        return out ? QString::fromUtf8(*out) : QStringLiteral("<sqldiff failed>");
    }
    static bool sqlite3(const QString& file, const QByteArray& script) {
        return run(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file}, script).has_value();
    }

    // ---- reading through the layer ----------------------------------------------------
    static std::unique_ptr<SQLiteConnection> open(const QString& file, const DatabaseKey& key, bool sqlcipher,
                                                  int compatibility = 0) {
        std::unique_ptr<SQLiteConnection> db;
        if (sqlcipher) {
            auto c = std::make_unique<SQLite3CipherDatabase>(file);
            c->SetCipherCompatibility(compatibility);
            db = std::move(c);
        } else {
            db = std::make_unique<SQLite3Database>(file);
        }
        db->SetEncryptionKey(key);
        if (!db->Connect()) return nullptr;
        const auto rs = db->SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        return rs ? std::move(db) : nullptr;
    }
    // The schema (type, name, SQL of every object) and every table's rows as quote() shows
    // them, in a fixed order; "<unreadable>" when the file does not open so.
    static QString contents(const QString& file, const DatabaseKey& key = {}, bool sqlcipher = false,
                            int compatibility = 0) {
        const auto db = open(file, key, sqlcipher, compatibility);
        if (!db) return QStringLiteral("<unreadable>");
        QStringList out;
        QStringList tables;
        const auto schema = db->SQLSelect(
            QStringLiteral("SELECT type, name, sql, rootpage > 0 FROM sqlite_master ORDER BY type, name;"));
        for (; schema && !schema->AfterLastRow(); schema->MoveNext()) {
            out << schema->IdxField(1).StringValue() + u' ' + schema->IdxField(2).StringValue() + u' ' +
                       schema->IdxField(3).StringValue();
            if (schema->IdxField(1).StringValue() == QLatin1String("table") && schema->IdxField(4).IntegerValue())
                tables << schema->IdxField(2).StringValue();
        }
        for (const QString& table : std::as_const(tables)) {
            const QString q = SqlQuote::identifier(table);
            const auto rows = db->SQLSelect(QStringLiteral("SELECT * FROM %1 ORDER BY rowid;").arg(q));
            if (!rows) {
                out << table + QStringLiteral(": ") + db->ErrorMessage();
                continue;
            }
            for (; !rows->AfterLastRow(); rows->MoveNext()) {
                QStringList fields;
                for (int c = 1; c <= rows->ColumnCount(); ++c) {
                    const DatabaseField f = rows->IdxField(c);
                    fields << (f.IsNull() ? QStringLiteral("NULL") : QString::number(rows->ColumnType(c - 1)) + u':' +
                                                                          QString::fromLatin1(f.NativeValue().toHex()));
                }
                out << table + QStringLiteral(": ") + fields.join(u',');
            }
        }
        return out.join(u'\n');
    }
    static QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private:
    int mChildren = 0;
};
