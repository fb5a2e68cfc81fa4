#include "app/util/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace Utils {

namespace {

const QString kMark = QStringLiteral(".tabloria-tmp-");

// Whether process pid still runs (or cannot be told: then it counts as running).
bool running(qint64 pid) {
    if (pid <= 0) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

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
        why = f.errorString();
        if (!QFileInfo::exists(path)) break;  // not a clash of names: the folder refuses
    }
    return QString();
}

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
    const QStringList names = dir.entryList({u'.' + target + kMark + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        qint64 pid = 0;
        if (!IsTemporaryOf(name, target, &pid) || running(pid)) continue;
        const QFileInfo found(dir.filePath(name));
        if (found.isSymLink() || found.ownerId() != ::getuid()) continue;  // not ours to take
        if (QFile::remove(found.filePath())) ++removed;
    }
    return removed;
}

}  // namespace Utils
