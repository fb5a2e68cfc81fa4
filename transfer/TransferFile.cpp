#include "transfer/TransferFile.h"

#include <QSaveFile>

namespace TransferFile {

QString unableToCreateMessage() { return QStringLiteral("Unable to create output file."); }

TransferResult write(const QString& path, const std::function<TransferResult(QIODevice&)>& writer) {
    QSaveFile file(path);
    // The writers hand over large blocks: no second buffer in between.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return TransferResult::failed(unableToCreateMessage());
    TransferResult result = writer(file);
    if (!result.done()) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) return TransferResult::failed(unableToCreateMessage() + u' ' + file.errorString());
    return result;
}

}  // namespace TransferFile
