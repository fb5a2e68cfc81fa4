#pragma once
// Scrambling of a server password that a favourite's description carries (field 4), so it
// does not stand readable in the text. It is an obfuscation, not a cipher: anyone with the
// program can undo it. New favourites do not store passwords at all; this reads the
// descriptions that do.
//
// EncryptDecrypt mixes character j (from 1, counted in code points) with key character
// ((j - 1) mod keyLength) + 1 by XOR of their codes; it is its own inverse. The key is
// upper-case letters and digits, so an ASCII password stays 7-bit, and any code point
// stays a valid one (XOR touches only the low seven bits). SimpleCrypt takes the UTF-8
// bytes of the mix into Base64 lines of 76 characters ("\n" between lines); SimpleDecrypt
// skips the line breaks and reverses both steps.
//
// The key is the preference PASSWORD_SCRAMBLE_KEY while the preferences are open and hold
// one of ASCII letters and digits, and otherwise the built-in DefaultScrambleKey (a key of
// other characters is not used: EncryptDecrypt then returns the text unchanged). It must not change between versions
// that share a preferences file.

#include <QString>

namespace Utils {

// The built-in key: 29 characters of A-Z and 0-9.
QString DefaultScrambleKey();
// The key in force (see above).
QString ScrambleKey();

QString EncryptDecrypt(const QString& text, const QString& key);
QString EncryptDecrypt(const QString& text);
QString SimpleCrypt(const QString& password);
QString SimpleDecrypt(const QString& scrambled);

}  // namespace Utils
