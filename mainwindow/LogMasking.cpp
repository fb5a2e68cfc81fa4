#include "mainwindow/LogMasking.h"

#include <utility>
#include <vector>

#include "schema/CreateTableParser.h"

namespace LogMasking {

namespace {

using CreateTableParser::Token;

bool isKeyPragma(const Token& t) {
    if (t.kind != Token::Word && t.kind != Token::Name) return false;
    for (const char* name : {"key", "rekey", "hexkey", "hexrekey"})
        if (t.text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Index of the ";" that ends the statement holding token from, or the token count.
std::size_t statementEnd(const std::vector<Token>& t, std::size_t from) {
    while (from < t.size() && !t[from].isPunct(';')) ++from;
    return from;
}

// The character range of tokens first..last-1, or none when empty.
void addRange(const std::vector<Token>& t, std::size_t first, std::size_t last,
              std::vector<std::pair<int, int>>& ranges) {
    if (first < last) ranges.emplace_back(t[first].start, t[last - 1].end);
}

}  // namespace

QString maskKeys(const QString& text) {
    const std::vector<Token> t = CreateTableParser::tokenize(text);
    std::vector<std::pair<int, int>> ranges;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].isWord("PRAGMA")) {
            std::size_t n = i + 1;
            if (n + 2 < t.size() && t[n + 1].isPunct('.')) n += 2;  // schema.name
            if (n + 1 >= t.size() || !isKeyPragma(t[n])) continue;
            const Token& opener = t[n + 1];
            if (!opener.isPunct('=') && !opener.isPunct('(')) continue;
            const std::size_t end = statementEnd(t, n + 2);
            std::size_t last = end;
            if (opener.isPunct('(') && last > n + 2 && t[last - 1].isPunct(')')) --last;
            addRange(t, n + 2, last, ranges);
            i = end;
        } else if (t[i].isWord("ATTACH")) {
            const std::size_t end = statementEnd(t, i + 1);
            for (std::size_t k = i + 1; k < end; ++k) {
                if (!t[k].isWord("KEY")) continue;
                addRange(t, k + 1, end, ranges);
                break;
            }
            i = end;
        }
    }
    QString masked = text;
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r)
        masked.replace(r->first, r->second - r->first, QStringLiteral("'*****'"));
    return masked;
}

}  // namespace LogMasking
