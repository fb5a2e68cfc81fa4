#include "rtf/RTFCharsets.h"

namespace RTFCharsets {

namespace {

// Character sets 77 to 89 are the classic Mac OS scripts, in RTF's own order (which is
// not the order of the Mac text-encoding base numbers).
int macBaseOf(qint64 charset) {
    switch (charset) {
        case 77: return 0;    // Roman
        case 78: return 1;    // Japanese
        case 79: return 3;    // Korean
        case 80: return 25;   // Simplified Chinese
        case 81: return 2;    // Traditional Chinese
        case 83: return 5;    // Hebrew
        case 84: return 4;    // Arabic
        case 85: return 6;    // Greek
        case 86: return 35;   // Turkish
        case 87: return 21;   // Thai
        case 88: return 29;   // Central European
        case 89: return 7;    // Cyrillic
        default: break;
    }
    // The rest of the Mac range counts from 77 = base 0.
    return charset >= 90 && charset <= 127 ? int(charset - 77) : -1;
}

int windowsCodePageOf(qint64 charset) {
    switch (charset) {
        case 0: return 1252;    // ANSI
        case 128: return 932;   // Shift JIS
        case 129: return 949;   // Hangul
        case 130: return 1361;  // Johab
        case 134: return 936;   // GB2312
        case 136: return 950;   // Big5
        case 161: return 1253;  // Greek
        case 162: return 1254;  // Turkish
        case 163: return 1258;  // Vietnamese
        case 177: return 1255;  // Hebrew
        case 178: return 1256;  // Arabic
        case 186: return 1257;  // Baltic
        case 204: return 1251;  // Russian
        case 222: return 874;   // Thai
        case 238: return 1250;  // Eastern European
        case 254: return 437;   // PC 437
        case 255: return 850;   // OEM
        default: return 0;
    }
}

bool isWingdings(QStringView fontName) { return fontName.contains(u"wingdings", Qt::CaseInsensitive); }

}  // namespace

char16_t bulletForPrivateUse(char16_t c, QStringView fontName) {
    if (c < kFirstSymbolBullet || c > kLastSymbolBullet) return 0;
    // A windows-1252 bullet byte in a symbol font is a bullet in every font's table.
    if (c == 0xF095) return 0x2022;
    if (isWingdings(fontName)) {
        switch (c) {
            case 0xF06C: return 0x25CF;  // black circle
            case 0xF06E: return 0x25A0;  // black square
            case 0xF071: return 0x2751;  // shadowed white square
            case 0xF075: return 0x25C6;  // black diamond
            case 0xF076: return 0x2756;  // diamond minus white X
            case 0xF0A7: return 0x25AA;  // small black square
            case 0xF0A8: return 0x25FB;  // white medium square
            case 0xF0D8: return 0x27A2;  // arrowhead
            case 0xF0FC: return 0x2714;  // check mark
            default: return 0;
        }
    }
    switch (c) {
        case 0xF02D: return 0x2212;  // minus
        case 0xF0A8: return 0x2666;  // diamond
        case 0xF0AE: return 0x2192;  // arrow
        case 0xF0B7: return 0x2022;  // bullet
        case 0xF0DE: return 0x21D2;  // double arrow
        case 0xF0E0: return 0x25CA;  // lozenge
        default: return 0;
    }
}

void replacePrivateUseBullets(QString& text, QStringView fontName) {
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        // Most text holds no private-use character: one comparison a character tells.
        if (chars[i] < kFirstSymbolBullet || chars[i] > kLastSymbolBullet) continue;
        const char16_t bullet = bulletForPrivateUse(chars[i], fontName);
        if (!bullet) continue;
        text[i] = QChar(bullet);  // a text shared with another is copied here, once
        chars = reinterpret_cast<const char16_t*>(text.constData());
    }
}

TextEncoding encodingForCharset(qint64 charset) {
    if (const int base = macBaseOf(charset); base >= 0) return TextEncoding::fromMacEncodingBase(base);
    if (const int cp = windowsCodePageOf(charset); cp > 0) return TextEncoding::fromWindowsCodePage(cp);
    return TextEncoding();
}

}  // namespace RTFCharsets
