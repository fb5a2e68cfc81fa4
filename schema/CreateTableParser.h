#pragma once
// Reads a stored CREATE TABLE statement into its column definitions and table constraints.
//
// The statement is split into tokens that respect SQL's rules: string literals ('...'),
// quoted names ("...", `...`, [...]), comments (-- and /* */) and nested parentheses, so a
// name is only ever found as a whole token and a keyword inside a literal, a quoted name
// or a comment is not a keyword. The parts are the comma-separated entries at the top
// level of the column list; an entry that starts with CONSTRAINT, PRIMARY, UNIQUE, CHECK
// or FOREIGN is a table constraint, any other is a column definition named by its first
// token.
//
// Limits: statements come from database files, so nothing here asserts; a statement that
// is not a CREATE TABLE with a column list (CREATE TABLE ... AS SELECT, a view, a broken
// text) gives no parts. Unclosed quotes and parentheses end at the end of the text.

#include <QString>
#include <QStringList>
#include <vector>

namespace CreateTableParser {

struct Token {
    enum Kind { Word, Name, String, Number, Punct };
    Kind kind = Word;
    QString text;   // Word/Number/Punct: as written; Name: unquoted; String: unquoted
    int start = 0;  // offsets into the statement
    int end = 0;
    bool isWord(const char* w) const;   // an unquoted word, case ignored
    bool isPunct(char c) const { return kind == Punct && text.size() == 1 && text[0] == QLatin1Char(c); }
};

std::vector<Token> tokenize(const QString& sql);

struct Part {
    bool isColumn = false;
    QString name;                 // column name (unquoted); empty for a table constraint
    std::vector<Token> tokens;    // the whole entry
};

struct Table {
    std::vector<Part> parts;
    QString source;               // the statement the offsets refer to
    // The column definition named column (case ignored), or nullptr.
    const Part* column(const QString& column) const;
    // Source text between tokens[from] (inclusive) and tokens[to] (inclusive).
    QString text(const Part& part, std::size_t from, std::size_t to) const;
};

Table parse(const QString& createStatement);

// Index of the first token at or after from that is the word sequence words (case
// ignored, unquoted words only), or -1. Only tokens outside any parentheses count (a
// COLLATE inside a CHECK expression is not the column's collation); `from` must itself
// be outside parentheses.
int find(const std::vector<Token>& tokens, const QStringList& words, std::size_t from = 0);
// Index of the parenthesis closing the one at open, or the last index when unclosed.
std::size_t closing(const std::vector<Token>& tokens, std::size_t open);

}  // namespace CreateTableParser
