#pragma once
// Reads the head of a CREATE or DROP statement (what it makes or removes, and its name), and
// a stored CREATE TABLE statement into its column definitions and table constraints. Every
// reader of statement texts in the schema model and the SQL helpers goes through the one
// tokenizer here.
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
#include <functional>
#include <vector>

namespace CreateTableParser {

struct Token {
    enum Kind { Word, Name, String, Number, Punct };
    Kind kind = Word;
    QString text;   // Word/Number/Punct: as written; Name: unquoted; String: unquoted
    int start = 0;  // offsets into the statement
    int end = 0;
    bool unclosed = false;  // a quote the text ended in
    bool isWord(const char* w) const;   // an unquoted word, case ignored
    bool isPunct(char c) const { return kind == Punct && text.size() == 1 && text[0] == QLatin1Char(c); }
};

std::vector<Token> tokenize(const QString& sql);

// A token's kind and place, without its text (sql.mid(start, end - start) is the token as
// written, quotes included).
struct Span {
    Token::Kind kind = Token::Word;
    int start = 0;
    int end = 0;
    bool unclosed = false;
};
// Calls each with every token of sql in order, as tokenize reads them, copying no text: for
// a reader of a long text (a script of many thousand statements) that looks at few tokens.
void scan(const QString& sql, const std::function<void(const Span&)>& each);

// The head of a statement that makes or removes a schema object:
//     CREATE [TEMP|TEMPORARY] [UNIQUE] [VIRTUAL] TABLE|VIEW|INDEX|TRIGGER [IF NOT EXISTS] [schema.]name
//     DROP TABLE|VIEW|INDEX|TRIGGER [IF EXISTS] [schema.]name
// kind is the schema tree's tag of the object (1 table, 2 view, 3 index, 4 trigger) and
// name its name without quotes; both stay empty (0) unless the whole head is there, so a
// word inside a name, a literal or a later clause never counts. next is the index of the
// token after the name.
struct Head {
    enum Verb { None, Create, Drop };
    Verb verb = None;
    int kind = 0;
    QString schema;
    QString name;
    std::size_t next = 0;
};
Head readHead(const std::vector<Token>& tokens);
Head readHead(const QString& sql);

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

// One constraint of a column definition, with what a rebuild must write back around it:
// the CONSTRAINT name before it, a key's ASC/DESC and an ON CONFLICT clause (key, NOT
// NULL, UNIQUE, NULL), each as written. Constraints inside parentheses (a CHECK
// expression, a DEFAULT expression) are not constraints of the column.
struct ColumnConstraint {
    enum Kind { PrimaryKey, NotNull, Null, Unique, Check, Default, Collate, References, Generated };
    Kind kind = Null;
    QString name;      // "CONSTRAINT x", or empty
    QString order;     // "ASC" / "DESC", or empty
    QString conflict;  // "ON CONFLICT x", or empty
};
std::vector<ColumnConstraint> columnConstraints(const Table& table, const Part& column);

// Index of the first token at or after from that is the word sequence words (case
// ignored, unquoted words only), or -1. Only tokens outside any parentheses count (a
// COLLATE inside a CHECK expression is not the column's collation); `from` must itself
// be outside parentheses.
int find(const std::vector<Token>& tokens, const QStringList& words, std::size_t from = 0);
// Index of the parenthesis closing the one at open, or the last index when unclosed.
std::size_t closing(const std::vector<Token>& tokens, std::size_t open);

}  // namespace CreateTableParser
