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

}  // namespace

TextEncoding encodingForCharset(qint64 charset) {
    if (const int base = macBaseOf(charset); base >= 0) return TextEncoding::fromMacEncodingBase(base);
    if (const int cp = windowsCodePageOf(charset); cp > 0) return TextEncoding::fromWindowsCodePage(cp);
    return TextEncoding();
}

}  // namespace RTFCharsets
