/*
 * Builds a start path from folder and suggested name, asks the user for a file through UiService,
 * and completes the chosen name with the extension where it has none.
 */
#include "report/util/ReportFileDialogs.h"

#include <QWidget>

#include "platform/UiService.h"
#include "report/util/ReportPaths.h"

namespace ReportFileDialogs {

FolderItem ChooseSaveFile(const FolderItem& initialFolder, const QString& suggestedName, const QString& fileTypes,
                        const QString& title, const QString& extension, QWidget* owner) {
    // An owner that is missing or not visible is replaced by no parent.
    QWidget* parent = owner && owner->isVisible() ? owner : nullptr;
    QString start = suggestedName;
    // Where the folder yields no item for the suggested name, the dialog starts at the folder
    // itself; without a folder it gets the bare name.
    if (!initialFolder.isNone()) start = initialFolder.child(suggestedName).isNone() ? initialFolder.path()
                                                                                  : initialFolder.child(suggestedName).path();
    const QString chosen = UiService::instance().chooseSaveFile(parent, title, start, fileTypes);
    const FolderItem item = FolderItem::fromNative(chosen);
    if (item.isNone()) return FolderItem();
    if (extension.isEmpty() || !ReportPaths::GetFileExtension(item.name()).isEmpty()) return item;
    // The folder comes from the chosen item, as the user may have left initialFolder.
    return item.parent().child(ReportPaths::ChangeFileExtension(item.name(), extension));
}

}  // namespace ReportFileDialogs
