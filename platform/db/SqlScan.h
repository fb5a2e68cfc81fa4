#pragma once
// Scanning the front of SQL text without the engine: blanks and comments, and the first
// keyword. Comments are "--" to the line's end and "/*" to "*/" (an unclosed one runs to
// the end).

#include <QByteArray>

namespace SqlScan {

// Past blanks and comments, and semicolons when asked; stops at end.
inline const char* skipBlanks(const char* p, const char* end, bool semicolons = false) {
    while (p < end) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || (semicolons && *p == ';')) {
            ++p;
        } else if (p + 1 < end && p[0] == '-' && p[1] == '-') {
            while (p < end && *p != '\n') ++p;
        } else if (p + 1 < end && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/')) ++p;
            p = p + 1 < end ? p + 2 : end;
        } else {
            break;
        }
    }
    return p;
}

// The letters of the first word past blanks and comments, as written (empty when the
// text starts with anything else).
inline QByteArray firstWord(const char* p, const char* end) {
    p = skipBlanks(p, end);
    const char* word = p;
    while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
    return QByteArray(word, p - word);
}

}  // namespace SqlScan
