#pragma once
// The text encodings behind RTF's "\fcharset" numbers.

#include "platform/TextEncoding.h"

#include <QString>

namespace RTFCharsets {

// The encoding of a font character set, or a null encoding where the number names none
// that we can convert (DEFAULT 1, SYMBOL 2, Johab, the old Arabic and Hebrew user sets,
// unknown numbers). Callers then decode through the document's code page.
TextEncoding encodingForCharset(qint64 charset);

// The SYMBOL character set: its fonts' bytes are glyph numbers of the font, not letters.
inline constexpr qint64 kSymbolCharset = 2;

// Symbol fonts draw their bullets at private-use code points, U+F020 to U+F0FF mirroring
// the font's glyph numbers (Word writes its list bullets so: "\u61623" is the Symbol font's
// bullet, "\u61607" the Wingdings square). In any other font those are empty boxes. The
// bullet-like ones become the Unicode characters they show, by the font's glyph table
// (Wingdings' for a font whose name holds "Wingdings", else the Symbol font's); 0 for a
// code point that is no such bullet.
char16_t bulletForPrivateUse(char16_t c, QStringView fontName);
// The private-use range of those glyph numbers: no bullet lies outside it.
inline constexpr char16_t kFirstSymbolBullet = 0xF020;
inline constexpr char16_t kLastSymbolBullet = 0xF0FF;

// Every such bullet of text replaced, in place: a text without one is left as it is (and
// not copied).
void replacePrivateUseBullets(QString& text, QStringView fontName);

}  // namespace RTFCharsets
