#include "app/prefs/ScriptFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"

namespace ScriptFolder {

namespace {

// The file that path really is lies in folder itself: the folder holding it, and for a
// symbolic link the link's target, resolved to the end. A link whose target is missing
// is refused too, since writing through it would make that target.
bool insideFolder(const QString& path, const QString& folder) {
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty()) return false;
    const QFileInfo info(path);
    if (QFileInfo(info.absolutePath()).canonicalFilePath() != realFolder) return false;
    if (!info.isSymLink()) return true;
    const QString target = info.canonicalFilePath();  // empty for a dangling link
    return !target.isEmpty() && QFileInfo(target).absolutePath() == realFolder;
}

}  // namespace

bool IsValidName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(QLatin1String("..")) &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

QString FilePath(const QString& name) {
    const QString folder = Path();
    if (folder.isEmpty() || !IsValidName(name)) return QString();
    const QDir dir(folder);
    QString path = dir.filePath(name + QStringLiteral(".lua"));
    // A script listed from "name.LUA" (any case of the ending) is that file.
    if (!QFileInfo(path).isFile()) {
        const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& entry : entries)
            if (entry.fileName().size() == name.size() + 4 && entry.fileName().startsWith(name) &&
                entry.fileName().endsWith(QLatin1String(".lua"), Qt::CaseInsensitive)) {
                path = entry.filePath();
                break;
            }
    }
    return insideFolder(path, folder) ? path : QString();
}

QString Load(const QString& name) {
    const QString path = FilePath(name);
    if (path.isEmpty()) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

bool Exists(const QString& name) {
    const QString path = FilePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString Path() {
    const QString folder = Utils::PathToFolderItem(Pref::Get(QStringLiteral("PATH_LUA_SCRIPTS")).toString());
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool Write(const QString& name, const QString& text) {
    const QString path = FilePath(name);
    if (path.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Scripts live among the user's own files: readable by the user alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool Delete(const QString& name) {
    const QString path = FilePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

QStringList Names() {
    QStringList names;
    const QString folder = Path();
    if (folder.isEmpty()) return names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.size() > 4 && name.endsWith(QLatin1String(".lua"), Qt::CaseInsensitive)) names << name.chopped(4);
    }
    return names;
}

}  // namespace ScriptFolder
