#pragma once
// ReportPaths: the report layer's path library. Path texts in settings and form files keep
// their Windows forms ("\", "/" or ":" separating, path variables such as "%temp%"); the
// text functions work on those forms, and FolderItem::fromText is the one way from a text
// to a file item (drive and network forms name nothing on this system).
//
// Safety: folders are created only for absolute paths without "." or ".." components and
// without control characters; a tree is deleted without following symbolic links, and
// never "/" or the home folder; a user name inserted by "%user%" goes through
// TrimFileName, so it cannot add path components.

#include <QString>

#include "report/util/FolderItem.h"

namespace ReportPaths {

QString Path_ReplaceSeparators(const QString& path);
QString Path_Trim(const QString& path, bool normalise);
QString Path_ReplaceToken(const QString& text, const QString& token, const FolderItem& folder);
QString Path_Variable(const QString& text);
QString Path_Full(const QString& path);

FolderItem FolderItem_Path(const QString& folderPath);
FolderItem FolderItem_File(const QString& folderPath, const QString& fileName);
FolderItem FolderItem_From(const QString& path);

void File_SplitPathFilename(const QString& path, QString& folder, QString& name);
QString Path_OfFile(const QString& path);
QString GetFileExtension(const QString& name);
QString ChangeFileExtension(const QString& name, const QString& extension);
qint64 Path_Compare(const QString& a, const QString& b);
QString TrimFileName(const QString& name);

bool FolderItem_DeleteAll(const FolderItem& item);

FolderItem FolderItem_Desktop();
FolderItem FolderItem_Documents();
FolderItem FolderItem_TempFolder();
FolderItem FolderItem_Pictures();
FolderItem FolderItem_SharedAppData();
FolderItem FolderItem_Exe();
// The start file: on this system the program itself (no installation has start files).
FolderItem FolderItem_StartExe();

}  // namespace ReportPaths

namespace ReportFileReplace {
// Moves source over target (renamed over it, never deleted first); false when either is
// none, the source is missing, or the move failed (the target then stays as it was).
bool AuthReplaceFile(const FolderItem& source, const FolderItem& target);
}  // namespace ReportFileReplace
