#pragma once
// Keys never reach a main window's log or its history of run texts: before a text is logged
// or kept, the key of every
//     PRAGMA [schema.]key | rekey | hexkey | hexrekey | textkey | textrekey = value   (or ( value ))
//     ATTACH [DATABASE] file AS name KEY value
// is replaced by '*****'. The value is everything after "=" (or inside the parentheses)
// and after KEY up to the end of its statement (the next ";" or the end of the text), so a
// value of any form (string, blob, name, number, expression, unclosed quote) is covered.
// The file of an ATTACH or a VACUUM ... INTO may be a URI that carries a key
// ('file:/a/b.db?mode=ro&key=secret', CipherKeys.h): inside it, everything from the first
// key parameter's value on becomes ***** ('file:/a/b.db?mode=ro&key=*****'). A file name
// built from parts ('file:b.db?' || 'key=x', 'file:b.db' || char(63) || 'key=x',
// printf(...)) keeps its leading string literals up to a "?" and is masked from there on,
// each part in turn. The pragma's name may be a word, a quoted name or a string literal
// (PRAGMA q.'key' = ...), as the engine reads it. Statements are read with the schema
// model's tokenizer: words inside string literals, quoted names and comments never count.
//
// keyedStatements is how many statements of text the engine found bringing a key (the
// connection's authorizer names the pragma and the attached file whatever their spelling):
// while the text shows fewer, every statement in which it shows none has its literals
// (strings, numbers, blobs) masked whole.

#include <QString>
#include <algorithm>

namespace LogMasking {
QString maskKeys(const QString& text, int keyedStatements = 0);

// keyedStatements when what the engine found is unknown: every statement counts.
constexpr int kEveryStatement = 1 << 20;
// The statements a connection found bringing a key while its count went from before to now.
inline int keyedSince(long long before, long long now) {
    return int(std::clamp<long long>(now - before, 0, kEveryStatement));
}
}  // namespace LogMasking
