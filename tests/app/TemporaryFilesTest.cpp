// Temporaries built beside a target: their names, their mode, and which of them the
// cleaning of a target takes away (those of processes that no longer run) and which it
// leaves (a running process's, another target's, the user's own files).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "app/util/TemporaryFiles.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The id of a process that has ended.
qint64 deadProcess() {
    QProcess p;
    p.start(QStringLiteral("true"), {});
    if (!p.waitForStarted(10000)) return 0;
    const qint64 pid = p.processId();
    return p.waitForFinished(10000) ? pid : 0;
}

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

}  // namespace

TEST(TemporaryFiles, NamesSayWhatTheyAreAndNewOnesAreTheOwnersAlone) {
    TestSupport::TempDir dir;
    const QString target = dir.file("my %1 data.db");
    QString why;
    const QString made = Utils::CreateTemporaryBeside(target, why);
    ASSERT_FALSE(made.isEmpty()) << why.toStdString();
    const QString name = QFileInfo(made).fileName();
    const QString ours = QString::number(QCoreApplication::applicationPid());
    EXPECT_TRUE(name.startsWith(".my %1 data.db.tabloria-tmp-" + ours + '-')) << name.toStdString();
    qint64 pid = 0;
    EXPECT_TRUE(Utils::IsTemporaryOf(name, "my %1 data.db", &pid));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(QFileInfo(made).size(), 0);
    // The owner's, group's and others' bits (Qt's "user" bits repeat the owner's for us).
    const auto modes = QFile::permissions(made) & QFileDevice::Permissions(0x7077);
    EXPECT_EQ(modes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_NE(Utils::TemporaryBeside(target), made);
}

TEST(TemporaryFiles, TheCleaningTakesOnlyStaleTemporariesOfItsTarget) {
    TestSupport::TempDir dir;
    const qint64 dead = deadProcess();
    ASSERT_GT(dead, 0);
    const QString hex = QStringLiteral("0123456789abcdef");
    const QString stale = QStringLiteral(".d.db.tabloria-tmp-%1-%2").arg(dead).arg(hex);
    const struct {
        QString name;
        bool goes;
    } cases[] = {
        {stale, true},
        {stale + "-journal", true},
        {stale + "-wal", true},
        {QStringLiteral(".d.db.tabloria-tmp-%1-%2").arg(QCoreApplication::applicationPid()).arg(hex), false},  // ours
        {QStringLiteral(".d.db.tabloria-tmp-1-%1").arg(hex), false},  // a running process's
        {QStringLiteral(".other.db.tabloria-tmp-%1-%2").arg(dead).arg(hex), false},
        {QStringLiteral(".d.db.tabloria-tmp-%1-0123").arg(dead), false},
        {stale + ".old-journal", false},
        {".d.db.backup", false},
        {".d.db.AbC123", false},
        {"d.db-journal", false},
        {"d.db", false},
    };
    for (const auto& c : cases) touch(dir.file(c.name));
    EXPECT_EQ(Utils::RemoveStaleTemporaries(dir.file("d.db")), 3);
    for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(dir.file(c.name)), !c.goes) << c.name.toStdString();
    EXPECT_EQ(Utils::RemoveStaleTemporaries(QString()), 0);
}

// The sweep of a folder takes the stale temporaries of every target in it, and only those.
TEST(TemporaryFiles, TheSweepOfAFolderTakesTheStaleTemporariesOfEveryTarget) {
    TestSupport::TempDir dir;
    const qint64 dead = deadProcess();
    ASSERT_GT(dead, 0);
    const QString hex = QStringLiteral("0123456789abcdef");
    const struct {
        QString name;
        bool goes;
    } cases[] = {
        {QStringLiteral(".d.db.tabloria-tmp-%1-%2").arg(dead).arg(hex), true},
        {QStringLiteral(".dump.sqlite.tabloria-tmp-%1-%2").arg(dead).arg(hex), true},
        {QStringLiteral(".dump.sqlite.tabloria-tmp-%1-%2-journal").arg(dead).arg(hex), true},
        {QStringLiteral(".my .tabloria-tmp- file.tabloria-tmp-%1-%2").arg(dead).arg(hex), true},
        {QStringLiteral(".d.db.tabloria-tmp-%1-%2").arg(QCoreApplication::applicationPid()).arg(hex), false},
        {QStringLiteral(".d.db.tabloria-tmp-1-%1").arg(hex), false},
        {QStringLiteral("d.db.tabloria-tmp-%1-%2").arg(dead).arg(hex), false},  // not hidden: not ours
        {QStringLiteral(".d.db.tabloria-tmp-%1-0123").arg(dead), false},
        {"dump.sqlite", false},
        {"dump.sqlite-journal", false},
    };
    for (const auto& c : cases) touch(dir.file(c.name));
    EXPECT_EQ(Utils::RemoveStaleTemporariesIn(dir.path()), 4);
    for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(dir.file(c.name)), !c.goes) << c.name.toStdString();
    EXPECT_EQ(Utils::RemoveStaleTemporariesIn(QString()), 0);
}

// Temporaries built in folders of the user's choice are listed in the per-user folder
// while they are built; the start cleans the folders of the listed ones and keeps on the
// list only those still there.
TEST(TemporaryFiles, TheStartCleansTheFoldersOfNotedTemporaries) {
    FreshHome home;
    TestSupport::TempDir a, b;
    const qint64 dead = deadProcess();
    ASSERT_GT(dead, 0);
    const QString stale = a.file(QStringLiteral(".x.db.tabloria-tmp-%1-0123456789abcdef").arg(dead));
    const QString staleJournal = stale + "-journal";
    const QString living = b.file(QStringLiteral(".y.db.tabloria-tmp-%1-0123456789abcdef")
                                      .arg(QCoreApplication::applicationPid()));
    for (const QString& path : {stale, staleJournal, living}) touch(path);
    Utils::NoteTemporary(stale);
    Utils::NoteTemporary(living);
    Utils::NoteTemporary(living);  // once on the list
    const QString list = QDir(home.home()).filePath(".local/share/Tabloria/Temporaries");
    ASSERT_TRUE(QFileInfo::exists(list));
    EXPECT_EQ(QFile::permissions(list) & QFileDevice::Permissions(0x7077), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    EXPECT_EQ(Utils::RemoveNotedStaleTemporaries(), 2);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(staleJournal));
    EXPECT_TRUE(QFileInfo::exists(living));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QFileInfo(living).absoluteFilePath().toUtf8() + '\n');
    f.close();

    Utils::ForgetTemporary(living);
    EXPECT_FALSE(QFileInfo::exists(list));
    EXPECT_EQ(Utils::RemoveNotedStaleTemporaries(), 0);
}
