#include "app/prefs/ScriptFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"

namespace {

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

}  // namespace

namespace ScriptFolder {

QString Path() {
    const QString folder = Utils::PathToFolderItem(Pref::Get(QStringLiteral("PATH_LUA_SCRIPTS")).toString());
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool Write(const QString& name, const QString& text) {
    const QString folder = Path();
    if (folder.isEmpty() || !isPlainName(name)) return false;
    QSaveFile file(QDir(folder).filePath(name + QStringLiteral(".lua")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
