#pragma once
// A file or folder by absolute path, which may not exist yet; or none.
//
// Paths are held cleaned, with "/" separators. A FolderItem is made from a text in one
// place only, fromText, which reads the report layer's path texts (see
// Utils::PathToFolderItem, PathForm::Windows): relative, drive and network forms name
// nothing here.

#include <QString>

class FolderItem {
public:
    FolderItem() = default;   // none
    // The item of an absolute path text ("\" separates too), or none.
    static FolderItem fromText(const QString& text);
    // The item of an absolute native path (a chooser's answer, the program's own file).
    static FolderItem fromNative(const QString& path);

    bool isNone() const { return mPath.isEmpty(); }
    explicit operator bool() const { return !isNone(); }
    // The absolute path; empty for none.
    const QString& path() const { return mPath; }
    // The last component of the path ("" for none and for "/").
    QString name() const;
    // The folder holding the item; none for none and for "/".
    FolderItem parent() const;
    // The entry of that name inside this item; none for none, an empty name, ".", ".." or a
    // name holding "/".
    FolderItem child(const QString& name) const;

    bool exists() const;        // a symbolic link counts as existing, even when dangling
    bool isFolder() const;      // an existing folder (a link to one included)
    bool isSymLink() const;

    friend bool operator==(const FolderItem& a, const FolderItem& b) { return a.mPath == b.mPath; }

private:
    explicit FolderItem(QString path) : mPath(std::move(path)) {}
    QString mPath;
};
