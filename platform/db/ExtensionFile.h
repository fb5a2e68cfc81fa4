#pragma once
// The file a caller hands the engine as an extension library, looked at before and after
// the engine's loader runs. The loader tries a file that does not load as written a second
// time under its name with ".so" after it, and then reports that second name's failure: a
// file of that name beside the chosen one would load in its place, and the message would
// name a file nobody chose ("x.csv.so: cannot open shared object file"). So a file with
// such a neighbour is refused, and a failure is told of the chosen file, with its reason.
//
// The file is looked at by name and by its first four bytes (a shared library of this
// system begins with the ELF magic); a database file the process holds is never opened
// (OpenDatabases.h) and is refused.

#include <QString>

namespace ExtensionFile {
// Empty when file may be handed to the loader; otherwise why not, naming the file.
QString Refusal(const QString& file);
// The loader's message of a failed load of file, told of file itself: "<file>: <reason>".
// A message of the loader's own about file (its entry point, say) stays as it is.
QString FailureMessage(const QString& file, const QString& loaderMessage);
}  // namespace ExtensionFile
