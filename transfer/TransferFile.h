#pragma once
// Writing an export file safely: the text goes into a temporary file beside the target,
// which replaces the target only when the writer is Done. A failure or a cancel leaves no
// new file, and an existing one byte for byte as it was. A target that is a database the
// program has open is refused before anything is written, and again as the target is
// replaced (OpenDatabases::WriteRefusal, CommitUnlessHeld).

#include <QString>
#include <functional>

#include "transfer/TransferResult.h"

class QIODevice;

namespace TransferFile {

QString unableToCreateMessage();

TransferResult write(const QString& path, const std::function<TransferResult(QIODevice&)>& writer);

}  // namespace TransferFile
