#pragma once
// How the import reads the bytes of one field. The parser hands over bytes without an
// encoding; the chosen encoding reads them when they are valid in it, and otherwise the
// guess tries every encoding of the platform's table in its order, leaving out the UTF-16
// and UTF-32 ones, then UTF-16, UTF-16BE, UTF-16LE, UTF-32BE and UTF-32LE; bytes no
// encoding accepts are read one character a byte (Latin-1), so none is lost. The filter,
// when there is one, then runs once.

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/TextEncoding.h"
#include "transfer/TransferFilter.h"

class ImportValues {
public:
    ImportValues(TextEncoding chosen, std::optional<TransferFilter> filter);

    QString value(const QByteArray& bytes) const;
    // The encoding the guess picks for bytes (null when none accepts them).
    static TextEncoding guess(const QByteArray& bytes);

    // Whether value() is the bytes read as UTF-8 (UTF-8 chosen and no filter), so a
    // caller may hand valid UTF-8 bytes on unread.
    bool passesUtf8() const { return mUtf8 && !mFilter; }
    const std::optional<TransferFilter>& filter() const { return mFilter; }

private:
    TextEncoding mChosen;
    std::optional<TransferFilter> mFilter;
    bool mUtf8 = false;
};
