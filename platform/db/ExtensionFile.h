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
//
// A library stays mapped for the life of the process once the loader may run it. The
// engine unloads a library whose entry point failed, and every library of a connection as
// the connection closes, while what its entry point set up may still point into it: hooks,
// a VFS (the process's, serving every file opened later), a thread, a buffer handed to the
// engine, a function it registers later. The engine takes back what it can name after a
// failed load (engine.c); nothing else is ever left pointing into nothing. A library rebuilt
// on disk is read anew only by the next run of the program.

#include <QString>

namespace ExtensionFile {
// Empty when file may be handed to the loader; otherwise why not, naming the file.
QString Refusal(const QString& file);
// Maps file, as the loader will, for good (RTLD_NODELETE): the loader's own mapping of it is
// then this one, and its unloading leaves it. False when it does not map (the loader will
// fail on it too).
bool Pin(const QByteArray& file);
// The loader's message of a failed load of file, told of file itself: "<file>: <reason>".
// A message of the loader's own about file (its entry point, say) stays as it is.
QString FailureMessage(const QString& file, const QString& loaderMessage);
}  // namespace ExtensionFile
