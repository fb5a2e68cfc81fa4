#pragma once
// The file types of the application core: the sets of SQLite extension libraries, SQLite
// database files, report files and PDF files. Each set holds one shared FileType per
// accessor, the same object on every call, and All, its types in the order its
// Initialize made them. The accessors answer null before InitFileTypes has run.
//
// Type and creator codes are the classic four-letter codes ("????" matches anything);
// they mean nothing on this platform and are kept as data. Extensions are given with
// their dot, several separated by ";"; an empty list admits any file.
//
// InitFileTypes builds every set: first the four here, then whatever later parts of the
// program have added with addFileTypeInitializer (the report layer's form and PDF types).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct FileType {
    QString name;
    QString extensions;
    QString typeCode;
    QString creatorCode;
    QString mimeType;
    bool imported = true;
    QString conformance;

    // A new shared type; extensions as stored ("*", "*.*" or none stand for any file).
    static std::shared_ptr<FileType> make(const QString& name, const QString& extensions,
                                          const QString& typeCode = QString(), const QString& creatorCode = QString());
    // A filter for the file dialogs: "SQLite (*.sqlite)"; "Any (*)" for any file.
    QString qtFilter() const;
    // Whether the name of a file is of this type (extensions compared ignoring case).
    bool admits(const QString& fileName) const;
};

using FileTypeList = std::vector<std::shared_ptr<FileType>>;

namespace SQLiteExtensionsFileTypes {
void Initialize();
std::shared_ptr<FileType> MacExtension();
std::shared_ptr<FileType> WinExtension();
std::shared_ptr<FileType> LinuxExtension();
const FileTypeList& All();
}  // namespace SQLiteExtensionsFileTypes

namespace SQLite3FileTypes {
void Initialize();
std::shared_ptr<FileType> SQLite();
std::shared_ptr<FileType> SQLite3();
std::shared_ptr<FileType> RsdDatabase();
std::shared_ptr<FileType> DB();
std::shared_ptr<FileType> SDB();
std::shared_ptr<FileType> Any();
const FileTypeList& All();
}  // namespace SQLite3FileTypes

namespace SQLiteReport {
void Initialize();
std::shared_ptr<FileType> SQLiteReport();
const FileTypeList& All();
}  // namespace SQLiteReport

namespace PdfFileTypes {
void Initialize();
std::shared_ptr<FileType> PDF();
const FileTypeList& All();
}  // namespace PdfFileTypes

void InitFileTypes();
// Runs after the sets above, in the order added, on every InitFileTypes.
void addFileTypeInitializer(std::function<void()> initialize);
