#pragma once
// The SQL keywords of the program: the engine's own list (SQLITE3::Keywords), installed
// once at start through the application's InitKeywords hook.
//
// State: a set of the lower-cased words (what lookups use) and an array of them in the
// engine's order. The array is handed out itself, not a copy: the editor control's
// setAutoCompleteOptions sorts the list it is given in place, so once the first SQL editor
// has installed it the shared array is sorted. Lookups do not depend on that order.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace SQLiteReservedKeywords {
// Builds the list from the engine's keywords. A second call replaces the set and appends
// the words to the array again (the program calls it once).
void Init();
// The same over a given list of words (one keyword each, kept exactly as given but
// lower-cased; empty entries are skipped).
void Init(const QStringList& words);
// True when the whole word, letter case ignored, is a keyword. Calling it before Init is a
// programming error and throws NilObjectException.
bool IsReservedKeyword(const QString& word);
bool IsReservedKeyword(QStringView word);
// Whether Init has run.
bool IsInitialized();
// The module's own array of lower-case keywords.
QStringList& ReservedKeywordsArray();
}  // namespace SQLiteReservedKeywords
