#pragma once
// Keys never reach a main window's log: before a text is logged, the key of every
//     PRAGMA [schema.]key | rekey | hexkey | hexrekey = value   (or ( value ))
//     ATTACH [DATABASE] file AS name KEY value
// is replaced by '*****'. The value is everything after "=" (or inside the parentheses)
// and after KEY up to the end of its statement (the next ";" or the end of the text), so a
// value of any form (string, blob, name, number, expression, unclosed quote) is covered.
// Statements are read with the schema model's tokenizer: words inside string literals,
// quoted names and comments never count.

#include <QString>

namespace LogMasking {
QString maskKeys(const QString& text);
}  // namespace LogMasking
