/*
 * Makes temporary files beside their targets, renames them into place and clears away those whose
 * process has ended. CreateTemporaryBeside claims a name from TemporaryBeside, and ReplaceWith
 * moves such a file over its target. The process id inside the name lets the removing functions
 * tell leftovers from files in use. NoteTemporary and ForgetTemporary keep a list of paths in the
 * user-data folder, from which RemoveNotedStaleTemporaries learns which folders to sweep.
 */
#include "app/util/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include "app/prefs/Folders.h"

namespace Utils {

namespace {

// The pattern in RemoveStaleTemporariesIn spells this mark out again, so the two must change
// together.
const QString kMark = QStringLiteral(".tabloria-tmp-");

// Whether process pid still runs (or cannot be told: then it counts as running).
bool running(qint64 pid) {
    // kill treats 0 and negative numbers as process groups. An id too long for toLongLong also
    // arrives as 0, and its file is kept.
    if (pid <= 0) return true;
    // Signal 0 delivers nothing and only checks the process. Failing with EPERM still means that
    // it exists; ESRCH alone says it is gone.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// Removes name in dir when it is a stale temporary of ours: its process gone, a plain file
// of the user running the program (no link).
bool removeWhenStale(const QDir& dir, const QString& name, qint64 pid) {
    if (running(pid)) return false;
    const QFileInfo found(dir.filePath(name));
    if (found.isSymLink() || found.ownerId() != ::getuid()) return false;  // not ours to take
    return QFile::remove(found.filePath());
}

// The list of temporaries in flight.
QString notesFile() {
    // Without a user-data folder the name is empty, and the functions that use the list do
    // nothing.
    const QString folder = Folders::UserData();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Temporaries"));
}

QStringList readNotes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList paths;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) paths << QString::fromUtf8(line);
    return paths;
}

void writeNotes(const QString& file, const QStringList& paths) {
    if (paths.isEmpty()) {
        QFile::remove(file);
        return;
    }
    // QSaveFile replaces the old list only at commit, so an interrupted write leaves the old one
    // whole.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(paths.join(u'\n').toUtf8() + '\n');
    f.commit();
}

}  // namespace

// For "/d/a.db" in process 42 the result looks like "/d/.a.db.tabloria-tmp-42-" and 16 hex digits.
// Being in the same folder lets ReplaceWith rename without crossing file systems. Nothing is
// created here, so the name is not yet reserved.
QString TemporaryBeside(const QString& file) {
    const QFileInfo info(file);
    for (;;) {
        // Joined, not formatted: the file's own name may hold a "%1".
        const QString random =
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QString name =
            u'.' + info.fileName() + kMark + QString::number(QCoreApplication::applicationPid()) + u'-' + random;
        const QString path = info.dir().filePath(name);
        if (!QFileInfo::exists(path)) return path;
    }
}

QString CreateTemporaryBeside(const QString& file, QString& why) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = TemporaryBeside(file);
        QFile f(path);
        // NewOnly: made here and now, never an existing file someone put in the way.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return path;
        // An existing path means that the name was taken in the meantime, and the next round draws
        // another one.
        why = f.errorString();
        if (!QFileInfo::exists(path)) break;  // not a clash of names: the folder refuses
    }
    return QString();
}

bool ReplaceWith(const QString& temporary, const QString& target, QString& why) {
    const QByteArray from = QFile::encodeName(temporary), to = QFile::encodeName(target);
    mode_t mode = 0;
    if (struct stat st{}; ::stat(to.constData(), &st) == 0) {
        // The rename brings the temporary's own mode along, which is owner-only from its creation,
        // so the target's permission bits are copied first. The mask leaves out set-user-id,
        // set-group-id and sticky.
        mode = st.st_mode & 0777;
    } else {
        // umask can be read only by setting it, hence the second call to put it back. A mask of
        // 022 gives a new target 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The mode is set before the rename, so the target never appears with the narrow one. If
    // either call fails, errno is that call's and the temporary stays where it is.
    if (::chmod(from.constData(), mode) != 0 || std::rename(from.constData(), to.constData()) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// The target's name is compared as plain text, so pattern characters in it have no effect; only
// the tail goes through the expression. pid is written only on a match.
bool IsTemporaryOf(const QString& name, const QString& target, qint64* pid) {
    static const QRegularExpression tail(QStringLiteral("^(\\d+)-[0-9a-f]{16}(-journal|-wal|-shm)?$"));
    const QString head = u'.' + target + kMark;
    if (!name.startsWith(head)) return false;
    const QRegularExpressionMatch m = tail.match(QStringView(name).mid(head.size()));
    if (!m.hasMatch()) return false;
    if (pid) *pid = m.captured(1).toLongLong();
    return true;
}

int RemoveStaleTemporaries(const QString& file) {
    const QFileInfo info(file);
    const QString target = info.fileName();
    if (target.isEmpty()) return 0;
    const QDir dir = info.dir();
    int removed = 0;
    // The names begin with a dot, so QDir::Hidden is needed to list them. The wildcard only
    // narrows the listing; IsTemporaryOf decides.
    const QStringList names = dir.entryList({u'.' + target + kMark + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        qint64 pid = 0;
        if (IsTemporaryOf(name, target, &pid) && removeWhenStale(dir, name, pid)) ++removed;
    }
    return removed;
}

int RemoveStaleTemporariesIn(const QString& folder) {
    if (folder.isEmpty()) return 0;
    // The greedy group takes everything up to the last mark, so a target whose own name holds the
    // mark is still split correctly.
    static const QRegularExpression any(QStringLiteral("^\\.(.+)\\.tabloria-tmp-\\d+-[0-9a-f]{16}(-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList({QStringLiteral(".*") + kMark + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = any.match(name);
        qint64 pid = 0;
        if (m.hasMatch() && IsTemporaryOf(name, m.captured(1), &pid) && removeWhenStale(dir, name, pid)) ++removed;
    }
    return removed;
}

void NoteTemporary(const QString& path) {
    const QString file = notesFile();
    if (file.isEmpty()) return;
    QStringList paths = readNotes(file);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Paths are kept absolute and once each, so ForgetTemporary finds them from any current
    // directory.
    if (!paths.contains(absolute)) writeNotes(file, paths << absolute);
}

void ForgetTemporary(const QString& path) {
    const QString file = notesFile();
    if (file.isEmpty()) return;
    QStringList paths = readNotes(file);
    if (paths.removeAll(QFileInfo(path).absoluteFilePath()) > 0) writeNotes(file, paths);
}

int RemoveNotedStaleTemporaries() {
    const QString file = notesFile();
    if (file.isEmpty()) return 0;
    const QStringList paths = readNotes(file);
    if (paths.isEmpty()) return 0;
    int removed = 0;
    QStringList folders;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder)) folders << folder;
    }
    // Each folder is swept once and as a whole, so stale temporaries that were never noted go too.
    for (const QString& folder : std::as_const(folders)) removed += RemoveStaleTemporariesIn(folder);
    // Files still there, such as those of a running process, stay on the list for a later call.
    QStringList left;
    for (const QString& path : paths)
        if (QFileInfo::exists(path)) left << path;
    if (left != paths) writeNotes(file, left);
    return removed;
}

}  // namespace Utils
