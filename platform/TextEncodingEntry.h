#pragma once
// The row type of the encoding table; private to TextEncoding*.cpp.

#include "platform/TextEncoding.h"

namespace text_encoding_detail {

enum class Kind {
    Plain,         // converted by iconv as named
    Stateful,      // the same, but with shift states (ISO-2022-JP) that an error must not reset
    DetectUtf16,   // "UTF-16": byte order from a BOM, little endian without one
    DetectUtf32,   // "UTF-32": the same with 4-byte units
};

struct Entry {
    int code;                // stable code (see TextEncoding.h)
    const char* ianaName;    // internet name shown in the Encoding menus
    const char* displayName;
    const char* iconvName;   // glibc's name; unused for the Detect kinds
    int windowsCodePage;     // 0 when Windows has none
    int macBase;             // classic Mac OS text-encoding base number, -1 when none
    int unitSize;            // bytes per code unit: 1, 2 or 4 (how far an invalid unit skips)
    Kind kind;
    const char* aliases;     // further names, separated by blanks
    const char* codePages;   // further Windows code page numbers meaning this encoding
};

// The table, in menu order.
const Entry* entries();
int entryCount();

// The two ways between a TextEncoding and its row.
struct Access {
    static TextEncoding make(const Entry* e) { return TextEncoding(e); }
    static const Entry* entry(TextEncoding e) { return e.mEntry; }
};

}  // namespace text_encoding_detail
