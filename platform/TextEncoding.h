#pragma once
// Text encodings: a fixed table of named encodings, converted with iconv.
//
// Every encoding has a stable integer code that callers keep in menu tags and settings.
// The code is the encoding's Windows code page identifier wherever Windows has one
// (UTF-8 65001, windows-1252 1252, Shift_JIS 932, macintosh 10000, ...), so the numbers
// are well known and never need a mapping table of their own. Where Windows has none the
// code is our own and is marked so in the table (TextEncodingTable.cpp):
//     65010  UTF-16 with byte-order detection     65012  UTF-32 with byte-order detection
//     28600, 28601, 28604, 28606  ISO-8859-10, -11, -14, -16 (the 2859x pattern continued)
// Codes are never reused or renumbered; new encodings get new codes.
//
// The table's order is the order of the Encoding menus and of encoding guesses (the first
// encoding that accepts some bytes wins): Unicode first, then the common Western ones,
// then by region.
//
// Conversion rules:
// - Decoding (toUnicode): every byte sequence that is not valid in the encoding becomes
//   one U+FFFD REPLACEMENT CHARACTER per offending code unit (one byte; two in UTF-16,
//   four in UTF-32); a truncated sequence at the end becomes one U+FFFD. *ok is false
//   when anything was replaced. A byte-order mark is an ordinary character (U+FEFF)
//   except in the byte-order-detecting "UTF-16" and "UTF-32", which consume it; use
//   detectBom to find and skip one otherwise.
// - Encoding (fromUnicode): a character that the encoding cannot represent, and a lone
//   surrogate, becomes "?" (written in the encoding, so stateful encodings stay well
//   formed) and *ok is false.
// - "UTF-16" and "UTF-32" decode with the byte order of a leading BOM and little endian
//   without one (as web browsers read the label "utf-16"); they encode as a little-endian
//   BOM followed by little-endian text.
// - A null TextEncoding (no encoding) converts nothing: empty result, *ok false.
// - Empty input converts to empty output with *ok true.
//
// Thread safety: every function may be called from any thread. Each thread keeps its own
// iconv descriptors (opened on first use, closed when the thread ends); no iconv state is
// shared between threads.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace text_encoding_detail {
struct Entry;
struct Access;
}

class TextEncoding {
public:
    // Well-known codes, for callers that name an encoding in code.
    enum Code : int {
        Utf8 = 65001,
        Utf16 = 65010,
        Utf16LE = 1200,
        Utf16BE = 1201,
        Utf32 = 65012,
        Utf32LE = 12000,
        Utf32BE = 12001,
        UsAscii = 20127,
        Latin1 = 28591,
        Windows1252 = 1252,
        MacRoman = 10000,
        DosLatinUS = 437,
        DosLatin1 = 850,
        ShiftJis = 932,
    };

    TextEncoding() = default;   // no encoding

    // Every encoding of the table, in menu order.
    static const QList<TextEncoding>& all();
    // The encoding with that code, or a null encoding.
    static TextEncoding fromCode(int code);
    // Lookup by IANA name or a common alias ("latin1", "cp1252", "sjis", "utf8"), ignoring
    // case and the separators "-", "_", " " and ".". Names of the forms cpNNN, windows-NNN,
    // ibmNNN and msNNN also find the encoding of Windows code page NNN.
    static TextEncoding fromName(QStringView name);
    // The encoding for a Windows code page number (RTF's \ansicpg), or a null encoding.
    static TextEncoding fromWindowsCodePage(int codePage);
    // The encoding for a classic Mac OS text-encoding base number (0 Roman, 7 Cyrillic,
    // 29 Central European, ...), or a null encoding where iconv has no such converter.
    static TextEncoding fromMacEncodingBase(int base);
    static TextEncoding utf8() { return fromCode(Utf8); }

    // The encoding named by a byte-order mark at the start of bytes (UTF-8, UTF-16LE/BE,
    // UTF-32LE/BE), with the mark's length in *bomLength (0 and a null encoding if none).
    static TextEncoding detectBom(const QByteArray& bytes, int* bomLength = nullptr);
    // True when bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing
    // above U+10FFFF, no truncated sequence.
    static bool isValidUtf8(const QByteArray& bytes);
    // The length of UTF-8 bytes without a last character whose bytes are not all there (as
    // far as its first byte tells): the whole length when none is cut. Text cut there and
    // decoded part by part reads as the whole does.
    static qsizetype wholeUtf8Length(QByteArrayView bytes);

    bool isNull() const { return mEntry == nullptr; }
    int code() const;                 // 0 for the null encoding
    QString ianaName() const;         // the internet name ("UTF-8", "windows-1252")
    QString displayName() const;      // for menus ("Western (Windows Latin 1)")
    int windowsCodePage() const;      // 0 when Windows has none

    QString toUnicode(QByteArrayView bytes, bool* ok = nullptr) const;
    QByteArray fromUnicode(QStringView text, bool* ok = nullptr) const;
    // True when bytes decode without any replacement (the import's validity test).
    bool isValidText(const QByteArray& bytes) const;

    friend bool operator==(TextEncoding a, TextEncoding b) { return a.mEntry == b.mEntry; }

private:
    friend struct text_encoding_detail::Access;
    explicit TextEncoding(const text_encoding_detail::Entry* entry) : mEntry(entry) {}
    const text_encoding_detail::Entry* mEntry = nullptr;
};
