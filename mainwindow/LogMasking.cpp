#include "mainwindow/LogMasking.h"

#include <algorithm>
#include <vector>

#include "platform/db/CipherKeys.h"
#include "schema/CreateTableParser.h"

namespace LogMasking {

namespace {

using CreateTableParser::Token;

constexpr QLatin1String kMask("*****");
constexpr QLatin1String kQuotedMask("'*****'");

// A stretch of the text and what stands in its place: the mask, in quotes when quoted.
struct Masked {
    int start;
    int end;
    bool quoted = false;
};

// The engine reads a pragma's name from a word, a quoted name or a string literal alike
// (PRAGMA q.'key' = ...).
bool isKeyPragma(const Token& t) {
    if (t.kind != Token::Word && t.kind != Token::Name && t.kind != Token::String) return false;
    for (const char* name : {"key", "rekey", "hexkey", "hexrekey", "textkey", "textrekey"})
        if (t.text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Index of the ";" that ends the statement holding token from, or the token count.
std::size_t statementEnd(const std::vector<Token>& t, std::size_t from) {
    while (from < t.size() && !t[from].isPunct(';')) ++from;
    return from;
}

// The tokens first..last-1 as one quoted mask, or nothing when empty.
void maskTokens(const std::vector<Token>& t, std::size_t first, std::size_t last, std::vector<Masked>& out) {
    if (first < last) out.push_back({t[first].start, t[last - 1].end, true});
}

bool isQuoted(const Token& t) { return t.kind == Token::String || t.kind == Token::Name; }
// Where a quoted token's characters lie in the text, between its quotes (a token or a span).
template <typename T>
int contentStart(const T& t) {
    return t.start + 1;
}
template <typename T>
int contentEnd(const T& t) {
    return t.unclosed ? t.end : t.end - 1;
}

// Every token of first..last-1 that could carry a key, whole: literals, names and words
// (a function's name too: char(...) spells what it is given), punctuation kept.
void maskAll(const std::vector<Token>& t, std::size_t first, std::size_t last, std::vector<Masked>& out) {
    for (std::size_t k = first; k < last; ++k) {
        if (t[k].kind == Token::Punct) continue;
        if (isQuoted(t[k])) out.push_back({contentStart(t[k]), contentEnd(t[k])});
        else out.push_back({t[k].start, t[k].end});
    }
}

// The file name of an ATTACH or VACUUM INTO: tokens first..last-1. A single literal (or
// quoted name) that is a URI keeps all but its key parameters' values, masked from the
// first one on. A name built from parts cannot be read without running it: a key lies after
// its "?", which a part may hold or make (char(63), printf(...)). So the leading string
// literals before any "?" are kept (they are the file's path), and from the first part
// that holds a "?" (after it) or is anything but a string literal on, everything that could
// carry a key is masked, operators kept.
void maskFileName(const QString& text, const std::vector<Token>& t, std::size_t first, std::size_t last,
                  std::vector<Masked>& out) {
    if (first >= last) return;
    if (last - first == 1 && isQuoted(t[first])) {
        const Token& name = t[first];
        const int from = contentStart(name);
        const auto values = CipherKeys::uriKeyValues(QStringView(text).mid(from, contentEnd(name) - from));
        if (!values.empty()) out.push_back({from + int(values.front().first), contentEnd(name)});
        return;
    }
    std::size_t k = first;
    while (k < last && (t[k].kind == Token::Punct || (t[k].kind == Token::String && !t[k].text.contains(u'?')))) ++k;
    if (k == last) return;
    if (t[k].kind == Token::String) {
        const int query = int(text.indexOf(QLatin1Char('?'), contentStart(t[k]))) + 1;
        out.push_back({query, contentEnd(t[k])});
        ++k;
    }
    maskAll(t, k, last, out);
}

// Token k of a statement that ends at end is the word w at parenthesis depth 0; the index
// of the first such from k on, or end.
std::size_t wordAt(const std::vector<Token>& t, std::size_t k, std::size_t end, const char* w) {
    const int found = CreateTableParser::find(t, {QString::fromLatin1(w)}, k);
    return found < 0 || std::size_t(found) >= end ? end : std::size_t(found);
}

void maskPragma(const std::vector<Token>& t, std::size_t& i, std::vector<Masked>& out) {
    std::size_t n = i + 1;
    if (n + 2 < t.size() && t[n + 1].isPunct('.')) n += 2;  // schema.name
    if (n + 1 >= t.size() || !isKeyPragma(t[n])) return;
    const Token& opener = t[n + 1];
    if (!opener.isPunct('=') && !opener.isPunct('(')) return;
    const std::size_t end = statementEnd(t, n + 2);
    std::size_t last = end;
    if (opener.isPunct('(') && last > n + 2 && t[last - 1].isPunct(')')) --last;
    maskTokens(t, n + 2, last, out);
    i = end;
}

// ATTACH [DATABASE] file AS name [KEY key]
void maskAttach(const QString& text, const std::vector<Token>& t, std::size_t& i, std::vector<Masked>& out) {
    const std::size_t end = statementEnd(t, i + 1);
    std::size_t file = i + 1;
    if (file < end && t[file].isWord("DATABASE")) ++file;
    const std::size_t as = wordAt(t, file, end, "AS");
    maskFileName(text, t, file, as, out);
    for (std::size_t k = as; k < end; ++k) {
        if (!t[k].isWord("KEY")) continue;
        maskTokens(t, k + 1, end, out);
        break;
    }
    i = end;
}

// VACUUM [schema] INTO file
void maskVacuum(const QString& text, const std::vector<Token>& t, std::size_t& i, std::vector<Masked>& out) {
    const std::size_t end = statementEnd(t, i + 1);
    const std::size_t into = wordAt(t, i + 1, end, "INTO");
    if (into < end) maskFileName(text, t, into + 1, end, out);
    i = end;
}

// The statement from token i on: masks what its text shows of a key, and answers whether
// it found one; i moves to the statement's end (its ";" or the last token).
bool maskStatement(const QString& text, const std::vector<Token>& t, std::size_t& i, std::vector<Masked>& out) {
    const std::size_t before = out.size();
    const std::size_t end = statementEnd(t, i);
    for (; i < end; ++i) {
        if (t[i].isWord("PRAGMA")) maskPragma(t, i, out);
        else if (t[i].isWord("ATTACH")) maskAttach(text, t, i, out);
        else if (t[i].isWord("VACUUM")) maskVacuum(text, t, i, out);
        if (i >= end) break;
    }
    i = end;
    return out.size() > before;
}

// A statement of the text: where it lies (from its first token to its last, its ";" left
// out), whether a token of it is a word that can bring a key (PRAGMA, ATTACH, VACUUM), and
// its literals (strings, numbers and blobs: a blob's quotes hold its digits) as the
// stretches first..last-1 of the text's literals, when they are kept.
struct Statement {
    int start = -1, end = -1;
    bool named = false;
    bool found = false;  // its text shows a key
    std::size_t first = 0, last = 0;
};

bool namesKeyWord(const QString& text, const CreateTableParser::Span& s) {
    if (s.kind != Token::Word || s.end - s.start != 6) return false;
    const QStringView word = QStringView(text).mid(s.start, 6);
    for (const char* w : {"PRAGMA", "ATTACH", "VACUUM"})
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QString maskKeys(const QString& text, int keyedStatements) {
    // Only a PRAGMA, an ATTACH or a VACUUM shows a key, and only the engine's count masks
    // other statements. One pass over the tokens finds the statements, without a copy of any
    // token's text; only a statement that names one of those words is read token by token (a
    // dump of a hundred thousand inserts after one PRAGMA line costs one pass, and one
    // without the words is kept as it stands). The other statements and their literals are
    // kept only for the engine's count, which may mask any statement's literals.
    const bool keepLiterals = keyedStatements > 0;
    std::vector<Masked> literals;
    std::vector<Statement> statements;
    Statement current;
    CreateTableParser::scan(text, [&](const CreateTableParser::Span& s) {
        if (s.kind == Token::Punct && text[s.start] == u';') {
            current.last = literals.size();
            if (current.start >= 0 && (keepLiterals || current.named)) statements.push_back(current);
            current = Statement();
            current.first = literals.size();
            return;
        }
        if (current.start < 0) current.start = s.start;
        current.end = s.end;
        current.named = current.named || namesKeyWord(text, s);
        if (!keepLiterals) return;
        if (s.kind == Token::String) literals.push_back({contentStart(s), contentEnd(s)});
        else if (s.kind == Token::Number) literals.push_back({s.start, s.end});
    });
    current.last = literals.size();
    if (current.start >= 0 && (keepLiterals || current.named)) statements.push_back(current);

    std::vector<Masked> masked;
    for (Statement& st : statements) {
        if (st.named) {
            // Read on its own: offsets into the statement, moved back into the text.
            const QString one = text.mid(st.start, st.end - st.start);
            const std::vector<Token> t = CreateTableParser::tokenize(one);
            std::vector<Masked> inOne;
            std::size_t i = 0;
            st.found = maskStatement(one, t, i, inOne);
            for (const Masked& m : inOne) masked.push_back({m.start + st.start, m.end + st.start, m.quoted});
        }
        if (st.found) --keyedStatements;
    }
    // The statements in which the text shows no key: the engine's count says how many of
    // them brought one all the same, and which cannot be told.
    if (keyedStatements > 0)
        for (const Statement& st : statements)
            if (!st.found)
                masked.insert(masked.end(), literals.begin() + std::ptrdiff_t(st.first),
                              literals.begin() + std::ptrdiff_t(st.last));
    if (masked.empty()) return text;
    // Stretches in the order of the text, an inner one dropped, the text put together once.
    std::sort(masked.begin(), masked.end(), [](const Masked& a, const Masked& b) { return a.start < b.start; });
    QString out;
    out.reserve(text.size());
    int done = 0;
    for (const Masked& m : masked) {
        if (m.start < done) continue;
        out += QStringView(text).mid(done, m.start - done);
        out += m.quoted ? kQuotedMask : kMask;
        done = m.end;
    }
    out += QStringView(text).mid(done);
    return out;
}

}  // namespace LogMasking
