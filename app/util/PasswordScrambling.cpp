/*
 * Scrambles a text by XOR with a repeating key and carries the result as Base64 text. Both
 * directions go through EncryptDecrypt, and without a key argument it asks ScrambleKey at each
 * call, so a text comes back only under the preference it was written with.
 */
#include "app/util/PasswordScrambling.h"

#include <string>

#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"

namespace Utils {

QString DefaultScrambleKey() { return QStringLiteral("K7Q2M9XR4TB8WZ1NP5HD3JV6LC0FY"); }

namespace {

// Letters and digits of ASCII only: a mix with them keeps every code point valid.
bool isUsableKey(const QString& key) {
    if (key.isEmpty()) return false;
    for (const QChar c : key)
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber()) return false;
    return true;
}

}  // namespace

QString ScrambleKey() {
    const QString key = Pref::Get(QStringLiteral("PASSWORD_SCRAMBLE_KEY")).toString();
    return isUsableKey(key) ? key : DefaultScrambleKey();
}

QString EncryptDecrypt(const QString& text, const QString& key) {
    if (text.isEmpty() || !isUsableKey(key)) return text;
    const std::u32string keyCodes = key.toStdU32String();
    // UTF-32 makes a surrogate pair one element, so it takes one key character and is never mixed
    // by halves.
    std::u32string codes = text.toStdU32String();
    // With the key "AB", "abc" meets A, B, A.
    for (std::size_t j = 0; j < codes.size(); ++j) codes[j] ^= keyCodes[j % keyCodes.size()];
    return QString::fromStdU32String(codes);
}

QString EncryptDecrypt(const QString& text) { return EncryptDecrypt(text, ScrambleKey()); }

QString SimpleCrypt(const QString& password) { return Base64Lines(EncryptDecrypt(password).toUtf8()); }

QString SimpleDecrypt(const QString& scrambled) {
    return EncryptDecrypt(QString::fromUtf8(QByteArray::fromBase64(scrambled.toLatin1())));
}

}  // namespace Utils
