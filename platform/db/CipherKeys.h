#pragma once
// The bytes handed to SQLCipher for a key as the user gave it.
//
// The program has one engine, SQLCipher (AES-256). The legacy cipher choices "aes128",
// "aes256" and "rc4" of plain SQLite connections survive as prefixes of the key bytes:
//
//     legacyKeyBytes("aes256", "secret", text)  = "aes256:" + UTF-8 of "secret"
//     legacyKeyBytes("rc4", "0A0B", hex)        = "rc4:" + the bytes 0x0A 0x0B
//     legacyKeyBytes("", "secret", text)        = UTF-8 of "secret"
//
// The same choice always gives the same bytes, so a file created with a choice opens
// again with it and with no other. Cipher names are matched without regard to case; any
// other name is refused. Files encrypted by other programs' AES-128, AES-256 or RC4
// schemes cannot be read: what survives is the choice, not the old cipher.
//
// SQLCipher connections take the key without a prefix: a text key as its UTF-8 bytes; a
// hex key of 64 digits (a 256-bit key) or 96 digits (key and salt) as SQLCipher's raw key,
// which skips key derivation exactly as other SQLCipher tools read raw keys; a hex key of
// any other length as its decoded bytes.
//
// Invalid hex (odd length, a non-hex digit) is refused; so is an empty key.
//
// Copies of a key are wiped before their memory goes back (wipe); a text shared with
// another holder is only let go, since that holder still reads it.
//
// A file name may carry a key too: the engine reads a name that begins with "file:" as a
// URI, and SQLCipher keys the file it opens or attaches with the value of its query
// parameter "hexkey", "key" or "textkey" ("file:/a/b.db?mode=rw&key=secret"). The
// parameters are read as the engine reads them: the query starts at the first "?" and ends
// at "#", parameters part at "&", a name ends at "=", "%HH" stands for a byte, and "%00"
// ends the name it is in. Letter case is ignored here, where the engine heeds it: a name
// that might be a key counts as one.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

struct DatabaseKey {
    QString key;             // as typed
    bool hex = false;        // key holds hexadecimal digits
    QString cipher;          // "aes128", "aes256", "rc4" or empty (plain connections only)
    bool isEmpty() const { return key.isEmpty(); }
};

namespace CipherKeys {
// Decoded hex digits (blanks not allowed); nullopt when s is not hex of even length.
std::optional<QByteArray> decodeHex(const QString& s);
// True for "aes128", "aes256", "rc4" in any case, and for the empty text.
bool isLegacyCipher(const QString& cipher);
// Key bytes of a plain SQLite connection; nullopt (with why) for a bad key or cipher.
std::optional<QByteArray> legacyKeyBytes(const DatabaseKey& key, QString* why = nullptr);
// Key bytes of an SQLCipher connection (the cipher field is not used).
std::optional<QByteArray> sqlcipherKeyBytes(const DatabaseKey& key, QString* why = nullptr);
// Where the values of the key parameters of a URI file name lie in it: [start, end) offsets
// into name, the value as written (its "%HH" undecoded); none when name is no URI or
// names no key. A parameter named without "=" has an empty value at the name's end.
std::vector<std::pair<qsizetype, qsizetype>> uriKeyValues(QStringView name);
// The label a window's title gives an SQLCipher file: "SQLCipher 4" for compatibility level 4.
// A level of 0 (the engine's default) is the engine's own level, 4.
QString sqlcipherLabel(int level);
bool uriHoldsKey(QStringView name);
// The engine would take name's key from its "textkey" parameter, which it cannot use (it
// takes the key's length as -1, and fails "out of memory" after creating the file).
bool uriKeyIsText(QStringView name);
// What refuses such a name.
QString textKeyRefusal();
// name holds a key parameter (key=, hexkey=, textkey= in any case) that the engine will not
// take: name is no URI to it ("FILE:a.db?KEY=x", "a.db?key=x": it makes a plain file named
// with the key), a parameter is named in another case ("file:a.db?KEY=x": a plain file), or
// the URI's path itself holds one ("file:a.db%3Fkey=x"). What refuses such a name.
bool uriKeyUnread(QStringView name);
QString unreadKeyRefusal();
// A file's path (as the engine names the file) holds a query with a key parameter in any case,
// and a URI parameter named as a key in another case than the engine reads: for the VFS.
bool fileNameHoldsKey(QStringView path);
bool keyParameterUnread(const QString& parameter);
// A name the engine reads as a URI (it begins with "file:" in lower case), read as the engine
// reads it: the file's path, after an empty or "localhost" authority ("file:/a.db",
// "file:///a.db", "file://localhost/a.db") up to the query or "#", and the query's
// parameters in order, each name and value "%HH" decoded as bytes ("%00" ends the part it is
// in; a parameter without a name is skipped). None for a name that is no URI to the engine,
// or one it refuses (another authority).
struct UriParts {
    QByteArray path;
    std::vector<std::pair<QByteArray, QByteArray>> parameters;
};
std::optional<UriParts> readUri(QStringView name);
// text with the key values of every URI in it (from a "file:" on) as "*****": an engine
// message names the file it could not open as it was given.
QString maskUriKeys(const QString& text);
// A typed file name with the value of every key parameter as "*****", whether it is a URI or
// a path with a query (where the engine would not take the key, but the user typed one).
QString maskFileNameKeys(const QString& name);
// Overwrites the bytes or characters when this is their only holder, then empties them.
void wipe(QByteArray& bytes);
void wipe(QString& text);
void wipe(DatabaseKey& key);
}  // namespace CipherKeys
