#include "app/prefs/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder path, created when missing; empty when it is not a folder afterwards. The
// program's own folders are the user's alone (0700); parents that are missing too are
// made as the system makes folders.
QString madeFolder(const QString& path) {
    if (!QFileInfo(path).isDir()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QFileInfo(path).isDir() ? path : QString();
}

QString childOf(const QString& folder, const QString& name) {
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QString userFolderChild(const char* name) {
    const QString base = Folders::UserData();
    return base.isEmpty() ? QString() : madeFolder(childOf(base, QLatin1String(name)));
}

QString programFolder() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

}  // namespace

namespace Folders {

QString UserData() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return QString();
    return madeFolder(childOf(data, QStringLiteral("Tabloria")));
}

QString Preferences() { return childOf(UserData(), QStringLiteral("Tabloria4.pref")); }

QString SQLiteExtensions() { return userFolderChild("Extensions"); }

QString LuaScripts() { return userFolderChild("Scripts"); }

QString Analyzer() { return childOf(programFolder(), QStringLiteral("Data")); }

QString Docs() { return childOf(Analyzer(), QStringLiteral("Tabloria.pdf")); }

QString Help() { return childOf(programFolder(), QStringLiteral("Help")); }

}  // namespace Folders
