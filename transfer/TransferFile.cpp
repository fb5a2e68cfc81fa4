#include "transfer/TransferFile.h"

#include <QSaveFile>

#include "platform/db/OpenDatabases.h"

namespace TransferFile {

QString unableToCreateMessage() { return QStringLiteral("Unable to create output file."); }

TransferResult write(const QString& path, const std::function<TransferResult(QIODevice&)>& writer) {
    // Written over, a database open here would be gone (through a link or another name too).
    if (const QString refusal = OpenDatabases::WriteRefusal(path); !refusal.isEmpty())
        return TransferResult::failed(refusal);
    QSaveFile file(path);
    // The writers hand over large blocks: no second buffer in between.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return TransferResult::failed(unableToCreateMessage());
    TransferResult result = writer(file);
    if (!result.done()) {
        file.cancelWriting();
        return result;
    }
    // Asked again as the file is replaced: a long export may let other work run meanwhile.
    if (QString refusal; !OpenDatabases::CommitUnlessHeld(file, &refusal))
        return TransferResult::failed(!refusal.isEmpty() ? refusal : unableToCreateMessage() + u' ' + file.errorString());
    return result;
}

}  // namespace TransferFile
