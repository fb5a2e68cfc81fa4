/*
 * Turns SQL text into tokens and reads statement heads, table entries and column constraints from
 * them. scan does the character-level reading and tokenize adds the unquoted texts; readHead,
 * find, closing and parse then work on token indexes alone. parse uses readHead to locate the
 * column list and cuts it into parts, which columnConstraints examines one at a time. Tokens keep
 * offsets into the statement, so Table::text can return the original spelling, provided that
 * source stays the text that was tokenized.
 */
#include "schema/CreateTableParser.h"

#include "platform/Text.h"

namespace CreateTableParser {

bool Token::isWord(const char* w) const {
    // The kind test keeps a quoted name such as "check" from passing as a keyword.
    return kind == Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

namespace {

// SQLite's identifier characters: ASCII letters, digits, "_", "$" and everything from U+0080
// on (so a name never splits inside a surrogate pair).
bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$';
}

// The index after the quoted run that starts at i (the opening quote) and ends at the
// closing quote; a doubled closing quote (but a "]") stands for one and does not close.
// unclosed tells whether the text ended first.
int skipQuoted(const QString& s, int i, QChar close, bool& unclosed) {
    const int n = int(s.size());
    ++i;
    while (i < n) {
        if (s[i] == close) {
            // In 'it''s' the two inner quotes are stepped over together, so the run ends at the
            // last quote.
            if (close != QLatin1Char(']') && i + 1 < n && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    unclosed = true;
    return n;
}

QChar closingQuote(QChar open) { return open == QLatin1Char('[') ? QLatin1Char(']') : open; }

// A quoted token's text: between its quotes, a doubled closing quote as one.
QString unquoted(const QString& s, const Span& span) {
    const QChar close = closingQuote(s[span.start]);
    // An unclosed run has no closing quote to drop. For "a""b" the span is 0..6, so four
    // characters are taken and a""b becomes a"b; for an unclosed "ab the span is 0..3 and both
    // letters are kept.
    QString text = s.mid(span.start + 1, (span.unclosed ? span.end : span.end - 1) - span.start - 1);
    if (close != QLatin1Char(']')) text.replace(QString(2, close), QString(close));
    return text;
}

}  // namespace

void scan(const QString& s, const std::function<void(const Span&)>& each) {
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        // Only ASCII blanks separate tokens; a no-break space (U+00A0) is a name character under
        // isWordChar.
        if (c.unicode() < 0x80 && c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int e = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = e < 0 ? n : e + 2;
            continue;
        }
        Span t;
        t.start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            t.kind = c == QLatin1Char('\'') ? Token::String : Token::Name;
            i = skipQuoted(s, i, closingQuote(c), t.unclosed);
        } else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                   (c == QLatin1Char('.') && i + 1 < n && s[i + 1] >= QLatin1Char('0') && s[i + 1] <= QLatin1Char('9'))) {
            // Tested before words because digits are word characters too; the run takes letters
            // and dots, so 0x1F and 1.5 are each one token.
            t.kind = Token::Number;
            while (i < n && (isWordChar(s[i]) || s[i] == QLatin1Char('.'))) ++i;
        } else if (isWordChar(c)) {
            t.kind = Token::Word;
            while (i < n && isWordChar(s[i])) ++i;
        } else {
            // Punctuation is one character per token, which isPunct relies on; "||" arrives as two
            // tokens.
            t.kind = Token::Punct;
            ++i;
        }
        t.end = i;
        each(t);
    }
}

namespace {

int objectKind(const Token& t) {
    if (t.isWord("TABLE")) return 1;
    if (t.isWord("VIEW")) return 2;
    if (t.isWord("INDEX")) return 3;
    if (t.isWord("TRIGGER")) return 4;
    return 0;
}

bool isName(const Token& t) {
    // An empty name or one whose quote never closes is refused, so readHead reports no object for
    // it.
    return (t.kind == Token::Word || t.kind == Token::Name || t.kind == Token::String) && !t.unclosed &&
           !t.text.isEmpty();
}

}  // namespace

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    scan(s, [&](const Span& span) {
        Token t;
        t.kind = span.kind;
        t.start = span.start;
        t.end = span.end;
        t.unclosed = span.unclosed;
        t.text = span.kind == Token::String || span.kind == Token::Name ? unquoted(s, span)
                                                                         : s.mid(span.start, span.end - span.start);
        out.push_back(std::move(t));
    });
    return out;
}

Head readHead(const std::vector<Token>& t) {
    // Stays at its defaults until the whole head has been read, so each early return below yields
    // None and kind 0.
    Head head;
    std::size_t i = 0;
    // Gives nullptr past the end, which makes word() false there and lets the steps below run off
    // a short statement without a size check.
    auto at = [&](std::size_t k) -> const Token* { return k < t.size() ? &t[k] : nullptr; };
    auto word = [&](const char* w) { return at(i) && at(i)->isWord(w); };
    Head::Verb verb = Head::None;
    if (word("CREATE")) verb = Head::Create;
    else if (word("DROP")) verb = Head::Drop;
    else return head;
    ++i;
    if (verb == Head::Create)
        while (word("TEMP") || word("TEMPORARY") || word("UNIQUE") || word("VIRTUAL")) ++i;
    const int kind = at(i) ? objectKind(*at(i)) : 0;
    if (kind == 0) return head;
    ++i;
    // Once IF is seen, the rest of the phrase must follow: NOT EXISTS for CREATE, EXISTS for DROP.
    if (word("IF")) {
        ++i;
        if (verb == Head::Create) {
            if (!word("NOT")) return head;
            ++i;
        }
        if (!word("EXISTS")) return head;
        ++i;
    }
    if (!at(i) || !isName(*at(i))) return head;
    QString schema, name = at(i)->text;
    ++i;
    // The first name is taken as the object's until a dot shows it was the schema: main.t first
    // gives name = main, then schema = main and name = t.
    if (at(i) && at(i)->isPunct('.')) {
        if (!at(i + 1) || !isName(*at(i + 1))) return head;
        schema = name;
        name = at(i + 1)->text;
        i += 2;
    }
    head.verb = verb;
    head.kind = kind;
    head.schema = schema;
    head.name = name;
    head.next = i;
    return head;
}

Head readHead(const QString& sql) { return readHead(tokenize(sql)); }

std::size_t closing(const std::vector<Token>& tokens, std::size_t open) {
    int depth = 0;
    // open must be the index of a "(". For the tokens ( a ( b ) ) and open 0, depth runs 1, 2, 1,
    // 0 and the result is 5.
    for (std::size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].isPunct('(')) ++depth;
        else if (tokens[i].isPunct(')') && --depth == 0) return i;
    }
    return tokens.empty() ? 0 : tokens.size() - 1;
}

int find(const std::vector<Token>& tokens, const QStringList& words, std::size_t from) {
    if (words.isEmpty()) return -1;
    int depth = 0;
    // Written as a sum because the sizes are unsigned: subtracting a longer word list from a short
    // token list would wrap around.
    for (std::size_t i = from; i + std::size_t(words.size()) <= tokens.size(); ++i) {
        if (tokens[i].isPunct('(')) ++depth;
        else if (tokens[i].isPunct(')')) --depth;
        // The depth is updated first, so an opening parenthesis is already inside, while a closing
        // one returns to depth 0 and then fails the word test as punctuation.
        if (depth != 0) continue;
        bool all = true;
        for (qsizetype w = 0; w < words.size() && all; ++w) {
            const Token& t = tokens[i + std::size_t(w)];
            all = t.kind == Token::Word && Text::equalsIgnoreCase(t.text, words[w]);
        }
        if (all) return int(i);
    }
    return -1;
}

Table parse(const QString& statement) {
    Table table;
    table.source = statement;
    const std::vector<Token> tokens = tokenize(statement);
    // CREATE [TEMP] [VIRTUAL] TABLE [IF NOT EXISTS] name ( ... ): the first "(" opens the list.
    const Head head = readHead(tokens);
    if (head.verb != Head::Create || head.kind != 1) return table;
    std::size_t open = head.next;
    // Words between the name and the list are passed over, so for CREATE VIRTUAL TABLE t USING
    // m(a, b) the module's arguments become the parts.
    while (open < tokens.size() && !tokens[open].isPunct('(')) {
        if (tokens[open].isWord("AS")) return table;  // CREATE TABLE ... AS SELECT
        ++open;
    }
    if (open >= tokens.size()) return table;
    const std::size_t close = closing(tokens, open);
    Part current;
    int depth = 0;
    auto finish = [&]() {
        // A stray comma leaves an empty entry, which is dropped; this also guarantees the front()
        // below and at least one token in each part.
        if (current.tokens.empty()) return;
        const Token& first = current.tokens.front();
        // Only an unquoted keyword starts a table constraint; an entry beginning with "check" in
        // quotes defines a column of that name.
        const bool constraint = first.kind == Token::Word &&
            (first.isWord("CONSTRAINT") || first.isWord("PRIMARY") || first.isWord("UNIQUE") ||
             first.isWord("CHECK") || first.isWord("FOREIGN"));
        current.isColumn = !constraint;
        if (current.isColumn) current.name = first.text;
        table.parts.push_back(std::move(current));
        current = Part();
    };
    for (std::size_t i = open + 1; i < close; ++i) {
        const Token& t = tokens[i];
        if (t.isPunct('(')) ++depth;
        else if (t.isPunct(')')) --depth;
        // Commas inside parentheses stay in their entry, so DECIMAL(10, 2) does not split a
        // column.
        if (depth == 0 && t.isPunct(',')) {
            finish();
            continue;
        }
        current.tokens.push_back(t);
    }
    // The last entry has no comma after it to finish it.
    finish();
    return table;
}

std::vector<ColumnConstraint> columnConstraints(const Table& table, const Part& column) {
    std::vector<ColumnConstraint> out;
    const auto& t = column.tokens;
    const std::size_t n = t.size();
    const auto word = [&](std::size_t i, const char* w) { return i < n && t[i].isWord(w); };
    QString name;
    int depth = 0;
    // Token 0 is the column's name; the type's words are none of the words below.
    for (std::size_t i = 1; i < n; ++i) {
        if (t[i].isPunct('(')) ++depth;
        else if (t[i].isPunct(')')) --depth;
        if (depth != 0 || t[i].kind != Token::Word) continue;
        if (t[i].isWord("CONSTRAINT") && i + 1 < n) {
            // The name is held until the next constraint takes it. Skipping its token keeps a
            // constraint whose name is itself a keyword from being read as one.
            name = table.text(column, i, i + 1);
            ++i;
            continue;
        }
        // NULL and DEFAULT also stand inside "DEFAULT NULL" and "ON DELETE SET NULL|DEFAULT".
        const bool afterValueWord = word(i - 1, "DEFAULT") || word(i - 1, "SET") || word(i - 1, "NOT");
        ColumnConstraint c;
        if (t[i].isWord("PRIMARY") && word(i + 1, "KEY")) c.kind = ColumnConstraint::PrimaryKey;
        else if (t[i].isWord("NOT") && word(i + 1, "NULL")) c.kind = ColumnConstraint::NotNull;
        else if (t[i].isWord("NULL") && !afterValueWord) c.kind = ColumnConstraint::Null;
        else if (t[i].isWord("UNIQUE")) c.kind = ColumnConstraint::Unique;
        else if (t[i].isWord("CHECK")) c.kind = ColumnConstraint::Check;
        else if (t[i].isWord("DEFAULT") && !word(i - 1, "SET")) c.kind = ColumnConstraint::Default;
        else if (t[i].isWord("COLLATE")) c.kind = ColumnConstraint::Collate;
        else if (t[i].isWord("REFERENCES")) c.kind = ColumnConstraint::References;
        else if (t[i].isWord("GENERATED") || t[i].isWord("AS")) c.kind = ColumnConstraint::Generated;
        else continue;
        c.name = name;
        name.clear();
        // next is the first token after the keywords. In id INTEGER PRIMARY KEY DESC ON CONFLICT
        // REPLACE, i = 2 gives next = 4; DESC moves it to 5, and tokens 5 to 7 become the conflict
        // clause.
        std::size_t next = c.kind == ColumnConstraint::PrimaryKey || c.kind == ColumnConstraint::NotNull ? i + 2 : i + 1;
        if (c.kind == ColumnConstraint::PrimaryKey && (word(next, "ASC") || word(next, "DESC")))
            c.order = t[next++].text;
        const bool conflictClause = c.kind == ColumnConstraint::PrimaryKey || c.kind == ColumnConstraint::NotNull ||
                                    c.kind == ColumnConstraint::Null || c.kind == ColumnConstraint::Unique;
        if (conflictClause && word(next, "ON") && word(next + 1, "CONFLICT") && next + 2 < n)
            c.conflict = table.text(column, next, next + 2);
        out.push_back(c);
        // The loop's own increment then lands on next. The conflict clause is read again there,
        // but its words match no constraint.
        i = next - 1;
    }
    return out;
}

const Part* Table::column(const QString& column) const {
    // The pointer refers into parts, so it holds only while this Table lives and parts is
    // unchanged. Of two columns with the same name the first is found.
    for (const Part& p : parts)
        if (p.isColumn && Text::equalsIgnoreCase(p.name, column)) return &p;
    return nullptr;
}

QString Table::text(const Part& part, std::size_t from, std::size_t to) const {
    // Indexes that are reversed or past the part's end give an empty string.
    if (from > to || to >= part.tokens.size()) return QString();
    const int a = part.tokens[from].start, b = part.tokens[to].end;
    // Cutting from the source keeps the quotes, spacing and comments between the two tokens as
    // written.
    return source.mid(a, b - a);
}

}  // namespace CreateTableParser
