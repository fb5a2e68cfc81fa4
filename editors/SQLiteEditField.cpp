#include "editors/SQLiteEditField.h"

#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"

SQLiteEditField::SQLiteEditField(QWidget* parent) : CodeEditField(parent) {
    // The SQL panel's paste inserts the clipboard's text as it stands.
}

const QRegularExpression& SQLiteEditField::syntaxRegEx() {
    // Unicode properties: accented names stay one word token.
    static const QRegularExpression pattern(
        QStringLiteral("--.*?($)|/\\*.*\\*/|\".*?(\"|$)|'.*?('|$)|((\\.\\d+)|(\\d+(\\.\\d*)?))|[#|\\w]+|.+?"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

namespace {
// \w as the expression reads it with Unicode properties: letters, marks, digits and the
// connector punctuation (the underscore among them).
bool isWordChar(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Punctuation_Connector: return true;
    default: return false;
    }
}
bool isDigitChar(char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; }
}  // namespace

void SQLiteEditField::tokenSpans(const QString& s, std::vector<TokenSpan>& tokens) {
    tokens.clear();
    const qsizetype n = s.size();
    // The code point at i and its length in QChars.
    auto at = [&](qsizetype i, int& len) -> char32_t {
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            len = 2;
            return QChar::surrogateToUcs4(s[i], s[i + 1]);
        }
        len = 1;
        return s[i].unicode();
    };
    auto digitAt = [&](qsizetype i) {
        if (i >= n) return false;
        int len = 0;
        return isDigitChar(at(i, len));
    };
    auto skipDigits = [&](qsizetype i) {
        int len = 0;
        while (i < n && isDigitChar(at(i, len))) i += len;
        return i;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        qsizetype end = -1;
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            end = n;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.lastIndexOf(QLatin1String("*/"));
            if (close >= i + 2) end = close + 2;
        }
        if (end < 0 && (c == u'"' || c == u'\'')) {
            const qsizetype close = s.indexOf(c, i + 1);
            end = close < 0 ? n : close + 1;
        }
        if (end < 0 && c == u'.' && digitAt(i + 1)) end = skipDigits(i + 1);
        if (end < 0 && digitAt(i)) {
            end = skipDigits(i);
            if (end < n && s[end] == u'.') end = skipDigits(end + 1);
        }
        if (end < 0) {
            int len = 0;
            qsizetype j = i;
            for (;;) {
                if (j >= n) break;
                const char32_t cp = at(j, len);
                if (cp != U'#' && cp != U'|' && !isWordChar(cp)) break;
                j += len;
            }
            if (j > i) end = j;
        }
        if (end < 0) {
            int len = 0;
            at(i, len);
            end = i + len;
        }
        tokens.push_back({i, end - i});
        i = end;
    }
}

QStringList SQLiteEditField::tokenize(const QString& s) {
    std::vector<TokenSpan> spans;
    tokenSpans(s, spans);
    QStringList tokens;
    tokens.reserve(qsizetype(spans.size()));
    for (const TokenSpan& t : spans) tokens << s.mid(t.start, t.size);
    return tokens;
}

void SQLiteEditField::prepareOpen() {
    if (!SQLiteReservedKeywords::IsInitialized()) SQLiteReservedKeywords::Init();
}

bool SQLiteEditField::isComment(QStringView token) {
    return token.startsWith(QLatin1String("--")) || token.startsWith(QLatin1String("/*"));
}

bool SQLiteEditField::isString(QStringView token, bool& singleQuoted) {
    singleQuoted = token.startsWith(u'\'');
    return singleQuoted || token.startsWith(u'"');
}

void SQLiteEditField::colorCodeLine(FTInt index) {
    if (DisableSyntaxHighlight) return;
    const auto d = getDoc();
    const auto paragraph = d ? d->getParagraph(index) : nullptr;
    if (!paragraph) return;
    const QString line = paragraph->getText(false);
    // The tokens tile the line, so plain tokens in a row are one stretch of it: one run
    // takes that stretch whole.
    tokenSpans(line, spans);
    runSpecs.clear();
    // An empty run leads, as for a line without tokens.
    runSpecs.push_back({0, 0, &ColorDefault, false});
    qsizetype plainStart = -1, plainEnd = -1;
    const auto addPlain = [&] {
        if (plainStart < 0) return;
        runSpecs.push_back({plainStart, plainEnd - plainStart, &ColorDefault, false});
        plainStart = -1;
    };
    for (const TokenSpan& span : spans) {
        const QStringView token = QStringView(line).mid(span.start, span.size);
        bool single = false, decimal = false;
        const Color* color = nullptr;
        // Every keyword starts with a letter: other tokens skip the lookup.
        if (token == u"*")
            color = &ColorStar;
        else if (token[0].isLetter() && SQLiteReservedKeywords::IsReservedKeyword(token))
            color = &ColorKeywords;
        else if (isString(token, single))
            color = single ? &ColorStringsSingleQuoted : &ColorStrings;
        else if (isComment(token))
            color = &ColorComments;
        else if (isNumeric(token, decimal))
            color = &ColorNumbers;
        if (!color) {
            if (plainStart < 0) plainStart = span.start;
            plainEnd = span.start + span.size;
            continue;
        }
        addPlain();
        runSpecs.push_back({span.start, span.size, color, false});
    }
    addPlain();
    applyRuns(*paragraph, line, runSpecs, ColorDefault);
}

void SQLiteEditField::composeDirtyParagraphs() {
    const auto d = getDoc();
    if (!d) return;
    for (const FTInt index : d->getDirtyIndexes()) colorCodeLine(index);
}

void SQLiteEditField::update(bool compose, bool redraw) {
    const auto d = getDoc();
    if (compose && d && isOpen() && !inhibitUpdates && !d->isSelected()) composeDirtyParagraphs();
    CodeEditField::update(compose, redraw);
}

void SQLiteEditField::historyStepApplied() {
    if (isOpen() && !inhibitUpdates) composeDirtyParagraphs();
}
