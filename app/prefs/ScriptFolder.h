#pragma once
// The scripts folder as the preferences name it (PATH_LUA_SCRIPTS): where the example
// scripts go at the first start. Scripts are UTF-8 text files named name + ".lua".
//
// Write replaces a file of that name through a temporary file beside it, so a failed
// write leaves the old script whole.
//
// Names: a script's name is its file name without ".lua". A name is refused when it is
// empty, holds a separator ("/" or "\\"), ".." or a NUL character, or starts with "."
// (IsValidName); every operation refuses such a name, and FilePath checks besides that the
// resolved file lies in the scripts folder itself, so no name reaches outside it: a
// symbolic link in the folder counts by its target, and one that leads outside (or
// nowhere) is refused by Load, Write, Exists and Delete alike. A name whose file ends in
// ".LUA" (any case) names that file.
//
// Written scripts are readable and writable by the user alone (0600).

#include <QString>
#include <QStringList>

namespace ScriptFolder {
// The scripts folder's path, or empty when the preference names no usable folder.
QString Path();
bool IsValidName(const QString& name);
// The path of name's file in the scripts folder; empty for a refused name, a file outside
// the folder, or without a folder.
QString FilePath(const QString& name);
// False when the folder cannot be resolved, the name is refused, or writing fails.
bool Write(const QString& name, const QString& text);
// The script's text read as UTF-8 (a byte-order mark is dropped); empty when the name is
// refused or the file cannot be read.
QString Load(const QString& name);
bool Exists(const QString& name);
// Removes the script's file; false when there was none or it could not be removed.
bool Delete(const QString& name);
// The scripts of the folder: every file (not folder) whose name ends in ".lua" in any
// case, without those four characters, sorted by name. Empty without a folder.
QStringList Names();
}  // namespace ScriptFolder
