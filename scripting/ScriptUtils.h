#pragma once
// ScriptUtils: the script store as the script editor uses it. The files live in the scripts
// folder (ScriptFolder: names checked, writes through a temporary file and a rename); this
// adds the editor's completion words, read once per run from the "lua_keywords.txt"
// resource: one word a line, lines split at LF, empty lines and lines starting "//"
// skipped, words lower-cased.

#include <QStringList>

namespace ScriptUtils {
QStringList ReservedKeywordsArray();
// The parsing of a keyword text, as ReservedKeywordsArray applies it.
QStringList ParseKeywords(const QByteArray& text);
}  // namespace ScriptUtils
