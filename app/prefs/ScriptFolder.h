#pragma once
// The scripts folder as the preferences name it (PATH_LUA_SCRIPTS): where the example
// scripts go at the first start. Scripts are UTF-8 text files named name + ".lua".
//
// Write replaces a file of that name through a temporary file beside it, so a failed
// write leaves the old script whole. A name that would leave the folder (one holding "/"
// or a NUL character, ".", "..") or an empty one is refused.

#include <QString>
#include <QStringList>

namespace ScriptFolder {
// The scripts folder's path, or empty when the preference names no usable folder.
QString Path();
// False when the folder cannot be resolved, the name is refused, or writing fails.
bool Write(const QString& name, const QString& text);
// The scripts of the folder: every file (not folder) whose name ends in ".lua" in any
// case, without those four characters, sorted by name. Empty without a folder.
QStringList Names();
}  // namespace ScriptFolder
