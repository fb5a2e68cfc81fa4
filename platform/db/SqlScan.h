#pragma once
// Scanning SQL text without the engine: blanks and comments, the first keyword, and whether
// a keyword appears outside literals. Comments are "--" to the line's end and "/*" to "*/"
// (an unclosed one runs to the end).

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

// Whether word (upper case letters) stands as a word of its own, in any case, outside
// comments, string literals and quoted names ('...', "...", `...`, [...]).
inline bool containsWord(const char* p, const char* end, const QByteArray& word) {
    const auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
               (static_cast<unsigned char>(c) & 0x80);
    };
    while ((p = skipBlanks(p, end)) < end) {
        const char c = *p;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            for (++p; p < end && *p != close; ++p) {}
            p = p < end ? p + 1 : end;  // a doubled quote reads as two quoted runs
        } else if (isWordChar(c)) {
            const char* start = p;
            while (p < end && isWordChar(*p)) ++p;
            if (QByteArray(start, p - start).toUpper() == word) return true;
        } else {
            ++p;
        }
    }
    return false;
}

}  // namespace SqlScan
