#pragma once
// ReportFileDialogs: the report layer's save dialog, asked through the UiService seam.

#include <QString>

#include "report/util/FolderItem.h"

class QWidget;

namespace ReportFileDialogs {

// The file the user chose, or none when cancelled. With an extension given and a chosen
// name that has none, the same name with the extension added, in the chosen folder.
FolderItem ChooseSaveFile(const FolderItem& initialFolder, const QString& suggestedName, const QString& fileTypes,
                        const QString& title, const QString& extension, QWidget* owner);

}  // namespace ReportFileDialogs
