#include "platform/db/ExtensionFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/OpenDatabases.h"

#include <dlfcn.h>

namespace ExtensionFile {

namespace {

// The name the loader tries when file does not load as written.
QString secondName(const QString& file) { return file + QStringLiteral(".so"); }

QString shown(const QString& file) { return QDir::toNativeSeparators(file); }

// Why file is no library the loader could load, from what it is.
QString reasonOf(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return QStringLiteral("there is no such file.");
    if (info.isDir()) return QStringLiteral("it is a folder, not a library.");
    QFile library(file);
    if (!library.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be read (%1).").arg(library.errorString());
    if (library.read(4) != QByteArray("\x7f" "ELF", 4))
        return QStringLiteral("it is not a shared library, and an SQLite extension must be one.");
    return QStringLiteral("it is a shared library that this system cannot load.");
}

}  // namespace

QString Refusal(const QString& file) {
    if (OpenDatabases::Holds(file))
        return shown(file) + QStringLiteral(": it is a database open in this program, not an extension.");
    const QString second = secondName(file);
    if (QFileInfo::exists(second))
        return shown(file) + QStringLiteral(": not loaded, because %1 beside it would be loaded in its place if it "
                                            "failed.")
                                 .arg(QFileInfo(second).fileName());
    return QString();
}

bool Pin(const QByteArray& file) {
    // The flags of the engine's loader (the system VFS's xDlOpen), and never unloaded. The
    // handle itself is let go: the mapping stays.
    void* handle = ::dlopen(file.constData(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle) return false;
    ::dlclose(handle);
    return true;
}

QString FailureMessage(const QString& file, const QString& loaderMessage) {
    // The loader's last try was the second name: what it said is of a file nobody chose.
    if (!loaderMessage.startsWith(secondName(file) + u':')) return loaderMessage;
    if (OpenDatabases::Holds(file)) return Refusal(file);
    return shown(file) + QStringLiteral(": ") + reasonOf(file);
}

}  // namespace ExtensionFile
