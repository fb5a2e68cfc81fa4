#pragma once
// The preview's default target files: named after the report title, cleaned as
// ReportPaths::TrimFileName cleans a name (no "/", "\", ":" or leading dots survive, so a title
// can never name a file outside the folder), and kept in the user's Documents folder.

#include <QString>

#include "report/util/FolderItem.h"

namespace PreviewFiles {

// The PDF's name: the title with its blanks as "_", cleaned, then ".pdf".
QString pdfFileName(const QString& title);
// The form file's name: the title with its first ":" as "_", cleaned, then "." and the form
// file extension.
QString textFileName(const QString& title);
// The file of that name in the user's Documents folder; none when there is no such folder.
FolderItem inDocuments(const QString& name);

}  // namespace PreviewFiles
