/*
 * Turns one field's bytes into text: value tries the chosen encoding, falls back to guess and then
 * to Latin-1, and applies the filter last.
 */
#include "transfer/ImportValues.h"

#include <QList>

namespace {
bool isWideName(const QString& name) {
    static const QStringList wide = {QStringLiteral("UTF-16"),   QStringLiteral("UTF-16BE"),
                                     QStringLiteral("UTF-16LE"), QStringLiteral("UTF-32"),
                                     QStringLiteral("UTF-32BE"), QStringLiteral("UTF-32LE")};
    return wide.contains(name.toUpper());
}
}  // namespace

ImportValues::ImportValues(TextEncoding chosen, std::optional<TransferFilter> filter)
    : mChosen(chosen), mFilter(std::move(filter)), mUtf8(chosen == TextEncoding::utf8()) {}

TextEncoding ImportValues::guess(const QByteArray& bytes) {
    for (const TextEncoding& encoding : TextEncoding::all()) {
        // UTF-16 accepts almost any even number of bytes, so tried early it would claim text in a
        // single-byte encoding: the two bytes of ab are one valid UTF-16 character.
        if (encoding.isNull() || isWideName(encoding.ianaName())) continue;
        if (encoding.isValidText(bytes)) return encoding;
    }
    for (const char* name : {"UTF-16", "UTF-16BE", "UTF-16LE", "UTF-32BE", "UTF-32LE"}) {
        const TextEncoding encoding = TextEncoding::fromName(QString::fromLatin1(name));
        if (!encoding.isNull() && encoding.isValidText(bytes)) return encoding;
    }
    return TextEncoding();
}

QString ImportValues::value(const QByteArray& bytes) const {
    QString text;
    // A null chosen encoding and bytes invalid in the chosen one both lead to the guess, made
    // afresh for each field, so two fields of one file can be read differently.
    if (mUtf8 ? TextEncoding::isValidUtf8(bytes) : (!mChosen.isNull() && mChosen.isValidText(bytes))) {
        text = mUtf8 ? QString::fromUtf8(bytes) : mChosen.toUnicode(bytes);
    } else {
        const TextEncoding guessed = guess(bytes);
        text = guessed.isNull() ? QString::fromLatin1(bytes) : guessed.toUnicode(bytes);
    }
    return mFilter ? mFilter->apply(text) : text;
}
