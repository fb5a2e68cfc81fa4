#pragma once
// RTF lexer: cuts RTF bytes into tokens that hold no text of their own.
//
// The lexer owns one copy of the bytes. A token is a kind and three byte ranges into that
// copy (name, value, span); a consumer makes a QByteArray or QString of a range only when
// it needs one (GetData, GetText, view). Scanning allocates nothing.
//
// Token shapes (the lexer knows nothing of RTF meaning beyond them):
//   ControlWord    "\" + 1..32 letters (a-z or A-Z: word processors write words such as
//                  "\trftsWidth3", which the format's lower case alone would cut apart) +
//                  optional parameter ("-" and digits, any count) + at most one delimiter
//                  space. For "\bin" the value is the N data bytes.
//   ControlSymbol  "\" + one byte that is neither a letter nor an apostrophe.
//   GroupOpen "{", GroupClose "}".
//   Text           a run of bytes up to CR, LF, "\", "{", "}" or the end (NUL, tab and
//                  bytes 0x80-0xFF are text).
//   HexCharacter   "\'" + two hexadecimal digits; value covers the digits.
//   End            what NextToken leaves when it returns false.
//   Error          a malformed hex escape, a "\bin" whose count is negative, too large or
//                  runs past the end, or a backslash as the last byte.
// CR and LF between tokens are skipped; span covers them and everything the call consumed.
//
// Invariants: 0 <= mOffset <= mSize after every call. mOffset only grows, except through
// Rewind (to the start of a token this lexer produced) and Seek (called by the readers).
// A "\bin" Error token never moves the offset back: the bytes after it are read as
// ordinary RTF.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class RTFLexer {
public:
    enum TokenKind : qint64 {
        ControlWord = 0,
        ControlSymbol = 1,
        GroupOpen = 2,
        GroupClose = 3,
        Text = 4,
        HexCharacter = 5,
        End = 6,
        Error = 7,
    };

    // A byte range of the lexer's buffer; (0, 0) for a field the token kind does not use.
    struct StringRef {
        qint64 start = 0;
        qint64 length = 0;
    };

    struct Token {
        qint64 kind = End;
        StringRef name;   // control word or symbol with its backslash
        StringRef value;  // parameter, bin data, text run, hex digits, or offending bytes
        StringRef span;   // every byte the NextToken call consumed
    };

    explicit RTFLexer(const QByteArray& rtf);

    // Reads the next token into token. False at the end of the buffer (kind End) and for a
    // backslash that is the last byte (kind Error).
    bool NextToken(Token& token);
    // The bytes of a range, as they are.
    QByteArray GetData(const StringRef& ref) const;
    // The bytes of a range as Latin-1 text (names and parameters are ASCII).
    QString GetText(const StringRef& ref) const;
    // A view of the bytes of a range, valid while the lexer lives.
    QByteArrayView view(const StringRef& ref) const;
    // Moves back to the start of token's span, so the next NextToken reads it again.
    // A span outside the buffer throws RuntimeException and moves nothing.
    void Rewind(const Token& token);

    // Moves to a byte offset (clamped to the buffer): the readers jump past a group they
    // have already scanned, or into the rest of a text run whose start was consumed.
    void Seek(qint64 offset);

    qint64 offset() const { return mOffset; }
    qint64 size() const { return mSize; }

private:
    void ProcessControlWord(Token& token);
    void ProcessCharsetValue(Token& token);
    void ProcessBinaryData(Token& token);
    void ProcessText(Token& token);

    QByteArray mBufferObject;
    const char* mBuffer = nullptr;
    qint64 mOffset = 0;
    qint64 mSize = 0;
};
