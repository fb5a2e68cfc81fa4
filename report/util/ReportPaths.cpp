/*
 * Turns path texts in Windows form into file items, and takes such texts apart or changes them. A
 * folder text passes through Path_Full, which expands the "%" variables and then normalises the
 * separators, before FolderItem::fromText makes an item of it and missing folders are created. The
 * folders behind the variables come from the system's standard locations or from ReportRun, which
 * also remembers the start file. Deleting a tree and replacing a file work on finished items and
 * report success as a bool.
 */
#include "report/util/ReportPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "platform/Text.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportStrings.h"
#include "report/util/ReportSystem.h"

namespace {

// An inserted value may itself hold a variable, so expansion repeats; the limit ends it for a "%"
// that belongs to no known variable, as in "100%".
constexpr int kMaxVariablePasses = 25;

// Replaces the first occurrence of token (any letter case) by value.
QString replaceFirstIgnoringCase(const QString& text, const QString& token, const QString& value) {
    const int at = Text::indexOfIgnoreCase(text, token);
    if (at < 0) return text;
    return text.left(at) + value + text.mid(at + token.size());
}

// Callers need only test isNone: a path that is missing or names a plain file gives none as well.
FolderItem existingFolderOrNone(const QString& path) {
    const FolderItem item = FolderItem::fromNative(path);
    return item.isFolder() ? item : FolderItem();
}

FolderItem standardFolder(QStandardPaths::StandardLocation where) {
    return existingFolderOrNone(QStandardPaths::writableLocation(where));
}

// A Windows-form path that may have folders created for it: no "." or ".." component, no
// control character.
bool mayCreateFolders(const QString& windowsPath) {
    for (const QChar c : windowsPath)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    // Splits at "\" only, so the text must already have been through Path_ReplaceSeparators.
    for (const QString& component : windowsPath.split(u'\\'))
        if (component == u"." || component == u"..") return false;
    return true;
}

bool isProtectedFromDeletion(const FolderItem& item) {
    const QString path = item.path();
    // The home path is cleaned first because the comparison is plain text, where a trailing slash
    // would make the two differ.
    return path == u"/" || path == QDir::cleanPath(QDir::homePath());
}

}  // namespace

namespace ReportPaths {

// Brings "/" and ":" to "\", but leaves texts with "://" alone, since there the slashes belong to
// a URL.
QString Path_ReplaceSeparators(const QString& path) {
    if (path.contains(QLatin1String("://"))) return path;
    QString t = path;
    t.replace(u'/', u'\\');
    if (!t.contains(u':')) return t;
    // The drive form has to be recognised before every colon is replaced; its own colon is then
    // put back. "C:/a:b" becomes "C:\a\b", while "Disk:Folder" becomes "Disk\Folder".
    const bool drive = t.indexOf(QLatin1String(":\\")) == 1 || t.indexOf(QLatin1String("::")) == 1 ||
                       (t.size() == 2 && t[1] == u':');
    t.replace(u':', u'\\');
    if (drive) t[1] = u':';
    return t;
}

QString Path_Trim(const QString& path, bool normalise) {
    if (path.trimmed().isEmpty()) return QString();
    QString t = normalise ? Path_ReplaceSeparators(path) : path;
    // Shorter texts keep their last separator, so "C:\" stays a drive root. At most one separator
    // is removed.
    if (CodePoints::length(t) >= 4) {
        const QChar last = t.back();
        if (last == u'\\' || last == u'/' || last == u':') t.chop(1);
    }
    return t;
}

// Replaces only the first occurrence of the token. When the folder is none the token stays in the
// text, so the result can still contain "%".
QString Path_ReplaceToken(const QString& text, const QString& token, const FolderItem& folder) {
    if (folder.isNone() || !Text::containsIgnoreCase(text, token)) return text;
    QString path = Path_Trim(ReportExtensions::Data_AbsolutePath(folder), false);
    // A drive root gives up its "\", because the text usually goes on with one after the token:
    // "%temp%\x" becomes "C:\x", not "C:\\x".
    if (path.size() == 3 && path.endsWith(QLatin1String(":\\"))) path = path.left(2);
    return replaceFirstIgnoringCase(text, token, path);
}

QString Path_Variable(const QString& text) {
    QString t = text;
    const ReportRun& run = ReportRun::instance();
    // Each pass replaces a token once at most, so a variable that occurs twice needs a second
    // pass.
    for (int pass = 0; pass < kMaxVariablePasses && t.contains(u'%'); ++pass) {
        QString user = ReportSystem::User_Name();
        if (user.isEmpty()) user = QStringLiteral("Benutzer");
        user = TrimFileName(user);
        const FolderItem startFolder = FolderItem_StartExe().parent();
        const FolderItem exeFolder = FolderItem_Exe().parent();
        t = replaceFirstIgnoringCase(t, QStringLiteral("%user%"), user);
        t = replaceFirstIgnoringCase(t, QStringLiteral("%username%"), user);
        t = Path_ReplaceToken(t, QStringLiteral("%eigene dateien%"), FolderItem_Documents());
        t = Path_ReplaceToken(t, QStringLiteral("%dokumente%"), FolderItem_Documents());
        t = Path_ReplaceToken(t, QStringLiteral("%schuldokumente%"), run.schoolDocuments);
        t = Path_ReplaceToken(t, QStringLiteral("%personal%"), FolderItem_Documents());
        t = Path_ReplaceToken(t, QStringLiteral("%desktop%"), FolderItem_Desktop());
        t = Path_ReplaceToken(t, QStringLiteral("%program%"), startFolder);
        t = Path_ReplaceToken(t, QStringLiteral("%programm%"), startFolder);
        t = Path_ReplaceToken(t, QStringLiteral("%anwendung%"), startFolder);
        t = Path_ReplaceToken(t, QStringLiteral("%exe%"), exeFolder);
        t = Path_ReplaceToken(t, QStringLiteral("%vorlagen%"), run.templates);
        t = Path_ReplaceToken(t, QStringLiteral("%anwendungsdaten%"), FolderItem_SharedAppData());
        t = Path_ReplaceToken(t, QStringLiteral("%bilder%"), FolderItem_Pictures());
        t = Path_ReplaceToken(t, QStringLiteral("%temp%"), FolderItem_TempFolder());
    }
    return t;
}

// Variables are expanded first, so that the inserted paths are normalised and trimmed together
// with the rest.
QString Path_Full(const QString& path) {
    const QString t = path.contains(u'%') ? Path_Variable(path) : path;
    return Path_Trim(t, true);
}

// Gives the folder a text names, creating it when it is missing and mayCreateFolders allows its
// path. Something that already exists but is no folder is returned as it is.
FolderItem FolderItem_Path(const QString& folderPath) {
    QString t = Path_Full(folderPath);
    // Path_Trim has taken off the closing separator, except on short texts such as "C:\", hence
    // the test before adding one.
    if (!t.isEmpty() && !t.endsWith(u'\\')) t += u'\\';
    const FolderItem item = FolderItem::fromText(t);
    if (item.isNone()) return FolderItem();   // relative, drive and network forms name nothing here
    if (ReportExtensions::IsFolderOrVolume(item)) return item;
    if (!item.exists()) {
        if (!mayCreateFolders(t)) return FolderItem();
        QDir().mkpath(item.path());
    }
    return item;
}

// Goes through FolderItem_Path, so asking for a file can create its folder; the file itself is not
// created here.
FolderItem FolderItem_File(const QString& folderPath, const QString& fileName) {
    const FolderItem folder = FolderItem_Path(folderPath);
    if (folder.isNone()) return FolderItem();
    return folder.child(fileName);
}

// Tries the whole text first and falls back to folder plus child name. Unlike FolderItem_Path it
// expands no variables and calls for no folder to be created.
FolderItem FolderItem_From(const QString& path) {
    if (path.isEmpty()) return FolderItem();
    const FolderItem whole = FolderItem::fromText(path);
    if (!whole.isNone()) return whole;
    QString folder, name;
    File_SplitPathFilename(path, folder, name);
    if (!folder.isEmpty() && !folder.endsWith(u'\\')) folder += u'\\';
    const FolderItem folderItem = FolderItem::fromText(folder);
    if (name.isEmpty()) return folderItem;
    if (!folderItem.isNone()) return folderItem.child(name);
    return FolderItem::fromText(folder + name);
}

// "C:\a\b.txt" gives "C:\a" and "b.txt"; "C:\a\" is all folder and keeps its last separator;
// "b.txt" is all name. Both results are cleared before path is read, so path must not be the same
// string as either of them.
void File_SplitPathFilename(const QString& path, QString& folder, QString& name) {
    folder.clear();
    name.clear();
    if (path.isEmpty()) return;
    const QString t = Path_ReplaceSeparators(path);
    const qsizetype slash = t.lastIndexOf(u'\\');
    if (slash < 0) {
        name = t;
    } else if (slash == t.size() - 1) {
        folder = t;
    } else {
        folder = t.left(slash);
        name = t.mid(slash + 1);
    }
}

// A text ending in a separator loses only that: "C:\a\" gives "C:\a", where File_SplitPathFilename
// would keep it.
QString Path_OfFile(const QString& path) {
    if (path.isEmpty()) return QString();
    const QString t = Path_ReplaceSeparators(path);
    const qsizetype slash = t.lastIndexOf(u'\\');
    return slash < 0 ? QString() : t.left(slash);
}

// Looks at the last five characters only, so an extension has at most four: "page.html" gives
// "html", while "a.config" gives an empty text.
QString GetFileExtension(const QString& name) {
    const QString tail = CodePoints::right(name, 5);
    const qsizetype dot = tail.lastIndexOf(u'.');
    if (dot < 0) return QString();
    return tail.mid(dot + 1).toLower().trimmed();
}

// The new extension is passed without its dot. A name without a recognised extension gets the new
// one appended, so "a.config" with "pdf" becomes "a.config.pdf".
QString ChangeFileExtension(const QString& name, const QString& extension) {
    if (name.isEmpty()) return QString();
    const QString old = GetFileExtension(name);
    QString t = name;
    if (old.isEmpty()) {
        if (!extension.isEmpty() && !t.endsWith(u'.')) t += u'.';
        return t + extension;
    }
    // The extension's own characters, as the name holds them (before lower-casing).
    const QString tail = CodePoints::right(name, 5);
    // Cuts just behind the dot, including spaces that GetFileExtension trimmed away: "a.txt"
    // becomes "a.", ready for the new extension.
    t.chop(tail.size() - tail.lastIndexOf(u'.') - 1);
    t = ReportStrings::TrimRight(t);
    // With no new extension the dot goes too, so "a.txt" becomes "a".
    if (extension.isEmpty() && t.endsWith(u'.')) t.chop(1);
    return t + extension;
}

// Only tells equal (0) from different (1), so it cannot be used for sorting. Letter case and one
// closing separator are ignored, but "/" and "\" count as different.
qint64 Path_Compare(const QString& a, const QString& b) {
    return Path_Trim(a, false).toLower() == Path_Trim(b, false).toLower() ? 0 : 1;
}

QString TrimFileName(const QString& name) {
    // This has to come before the loop: it turns characters outside Windows-1252 into "?", which
    // the loop then makes "_".
    QString t = ReportStrings::ReplaceUmlauts(name.trimmed(), true);
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\' || u == u'>' || u == u'<' || u == u':') c = u'-';
        else if (u == u';' || u == u'#' || u == u'?' || u == u'*' || u == u'|') c = u'_';
        else if (u < 0x20 || u == 0x7F) c = u'_';
    }
    // A name of leading dots would be hidden, or name the folder itself or its parent.
    for (qsizetype i = 0; i < t.size() && t[i] == u'.'; ++i) t[i] = u'_';
    // An empty name would add no path component, so the result has at least one character.
    return t.isEmpty() ? QStringLiteral("_") : t;
}

// Deletes the children first, then the item itself. The first failure stops it, also when a
// protected folder lies deeper in the tree, and what was deleted up to then stays deleted.
bool FolderItem_DeleteAll(const FolderItem& item) {
    if (item.isNone() || !item.exists() || isProtectedFromDeletion(item)) return false;
    // A link to a folder is not entered; only the link itself is deleted below.
    if (item.isFolder() && !item.isSymLink()) {
        const QStringList children = QDir(item.path()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (qsizetype i = children.size() - 1; i >= 0; --i) {
            const FolderItem child = item.child(children[i]);
            if (child.isNone() || !child.exists()) continue;
            if (!FolderItem_DeleteAll(child)) return false;
        }
        // Catches entries the loop skipped, such as a link whose target is gone, and ones added
        // meanwhile.
        if (!QDir(item.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) return false;
    }
    ReportExtensions::Delete_TryFiveTimes(item);
    // Success is judged by the item being gone, not by what the delete call reports.
    return !item.exists();
}

FolderItem FolderItem_Desktop() { return standardFolder(QStandardPaths::DesktopLocation); }
FolderItem FolderItem_Documents() { return standardFolder(QStandardPaths::DocumentsLocation); }
FolderItem FolderItem_TempFolder() { return existingFolderOrNone(QDir::tempPath()); }
FolderItem FolderItem_Pictures() { return standardFolder(QStandardPaths::PicturesLocation); }

FolderItem FolderItem_SharedAppData() {
    // The data folders every user reads; the first is the user's own, so it is skipped.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (qsizetype i = 1; i < all.size(); ++i)
        if (const FolderItem f = existingFolderOrNone(all[i]); !f.isNone()) return f;
    return FolderItem();
}

FolderItem FolderItem_Exe() {
    // Qt knows the program's path only once the application object exists.
    if (!QCoreApplication::instance()) return FolderItem();
    return FolderItem::fromNative(QCoreApplication::applicationFilePath());
}

FolderItem FolderItem_StartExe() {
    ReportRun& run = ReportRun::instance();
    // A none result is not kept, so a call made before the application object exists does no
    // lasting harm; the next call looks again.
    if (run.startExe.isNone()) run.startExe = FolderItem_Exe();
    return run.startExe;
}

}  // namespace ReportPaths

namespace ReportFileReplace {

bool AuthReplaceFile(const FolderItem& source, const FolderItem& target) {
    if (source.isNone() || target.isNone() || !source.exists()) return false;
    // rename(2) puts the source in the target's place in one step: the old target stays
    // whole until then, and stays as it was when the move fails.
    std::error_code error;
    // The overload with an error code reports failure without throwing. A rename does not copy, so
    // source and target must lie on the same file system.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(source.path()).toStdString()),
                            std::filesystem::path(QFile::encodeName(target.path()).toStdString()), error);
    return !error && target.exists();
}

}  // namespace ReportFileReplace
