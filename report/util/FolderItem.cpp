/*
 * Answers questions about one absolute path held as text. Name, parent and child are worked out
 * from the text alone, while exists, isFolder and isSymLink ask the file system on each call, so
 * their answers can change.
 */
#include "report/util/FolderItem.h"

#include <QFileInfo>

#include "app/util/GeneralHelpers.h"

FolderItem FolderItem::fromText(const QString& text) {
    return FolderItem(Utils::PathToFolderItem(text, Utils::PathForm::Windows));
}

FolderItem FolderItem::fromNative(const QString& path) {
    return FolderItem(Utils::PathToFolderItem(path, Utils::PathForm::Native));
}

QString FolderItem::name() const {
    if (isNone()) return QString();
    return mPath.mid(mPath.lastIndexOf(u'/') + 1);
}

FolderItem FolderItem::parent() const {
    if (isNone() || mPath == u"/") return FolderItem();
    const qsizetype slash = mPath.lastIndexOf(u'/');
    // A slash at 0 means the parent is the root: "/a" gives "/", "/a/b" gives "/a".
    return FolderItem(slash <= 0 ? QStringLiteral("/") : mPath.left(slash));
}

FolderItem FolderItem::child(const QString& name) const {
    if (isNone() || name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return FolderItem();
    return FolderItem(mPath.endsWith(u'/') ? mPath + name : mPath + u'/' + name);
}

bool FolderItem::exists() const {
    if (isNone()) return false;
    const QFileInfo info(mPath);
    // QFileInfo::exists follows links, so a dangling one needs the second test.
    return info.exists() || info.isSymLink();
}

bool FolderItem::isFolder() const { return !isNone() && QFileInfo(mPath).isDir(); }

bool FolderItem::isSymLink() const { return !isNone() && QFileInfo(mPath).isSymLink(); }
