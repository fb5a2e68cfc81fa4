#include "editors/SQLiteEditField.h"

#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"

#include <typeinfo>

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

qsizetype SQLiteEditField::tokenEnd(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    // The code point at i and its length in QChars.
    auto at = [&](qsizetype k, int& len) -> char32_t {
        if (s[k].isHighSurrogate() && k + 1 < n && s[k + 1].isLowSurrogate()) {
            len = 2;
            return QChar::surrogateToUcs4(s[k], s[k + 1]);
        }
        len = 1;
        return s[k].unicode();
    };
    auto digitAt = [&](qsizetype k) {
        if (k >= n) return false;
        int len = 0;
        return isDigitChar(at(k, len));
    };
    auto skipDigits = [&](qsizetype k) {
        int len = 0;
        while (k < n && isDigitChar(at(k, len))) k += len;
        return k;
    };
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
    return end;
}

void SQLiteEditField::tokenSpans(const QString& s, std::vector<TokenSpan>& tokens) {
    tokens.clear();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype end = tokenEnd(s, i);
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

const Color* SQLiteEditField::colorOf(QStringView token) const {
    bool single = false, decimal = false;
    // Every keyword starts with a letter: other tokens skip the lookup.
    if (token == u"*") return &ColorStar;
    if (token[0].isLetter() && SQLiteReservedKeywords::IsReservedKeyword(token)) return &ColorKeywords;
    if (isString(token, single)) return single ? &ColorStringsSingleQuoted : &ColorStrings;
    if (isComment(token)) return &ColorComments;
    if (isNumeric(token, decimal)) return &ColorNumbers;
    return nullptr;
}

void SQLiteEditField::addTokenRun(qsizetype start, qsizetype size, const Color* color) {
    // The tokens tile the line, so plain tokens in a row are one stretch of it: one run
    // takes that stretch whole.
    if (!color) {
        if (!mRunPlans.empty()) {
            RunPlan& last = mRunPlans.back();
            if (last.color == &ColorDefault && last.size > 0 && last.start + last.size == start) {
                last.size += size;
                return;
            }
        }
        color = &ColorDefault;
    }
    mRunPlans.push_back({start, size, color, false});
}

void SQLiteEditField::colorCodeLine(FTInt index) {
    if (DisableSyntaxHighlight) return;
    const auto d = getDoc();
    const auto paragraph = d ? d->getParagraph(index) : nullptr;
    if (!paragraph) return;
    const QString line = paragraph->getText(false);
    if (!colorChangedTokens(*paragraph, line)) {
        tokenSpans(line, mSpans);
        mRunPlans.clear();
        // An empty run leads, as for a line without tokens.
        mRunPlans.push_back({0, 0, &ColorDefault, false});
        for (const TokenSpan& span : mSpans)
            addTokenRun(span.start, span.size, colorOf(QStringView(line).mid(span.start, span.size)));
        applyRuns(*paragraph, line, mRunPlans, ColorDefault);
    }
    paragraph->markChangesSeen();
}

bool SQLiteEditField::colorChangedTokens(FTParagraph& paragraph, const QString& line) {
    const qsizetype n = line.size();
    FTInt head = -1, tail = -1;
    paragraph.changesSinceSeen(head, tail);
    // Characters and QChars must coincide (no surrogate pair, no item but runs reading
    // otherwise), so that positions of the paragraph index the line.
    if (head <= 0 || tail < 0 || n < kColorChangesFrom || paragraph.getLength() != n || head + tail > n) return false;
    paragraph.updatePositions(false);
    // The run holding the last character before the change: its start is a token's, and
    // that token and all before it ended on characters that did not change.
    FTInt first = -1, offset = -1;
    paragraph.findRunItem(head, first, offset);
    if (first <= 0 || typeid(*paragraph.items[size_t(first)]) != typeid(FTStyleRun)) return false;
    if (paragraph.items[size_t(first - 1)]->getLength() == 0) return false;
    const qsizetype from = paragraph.items[size_t(first)]->getStartPosition() - 1;
    // A block comment ends at the line's last "*/", which the change may have moved.
    if (QStringView(line).left(from).contains(QLatin1String("/*"))) return false;
    const qsizetype tailStart = n - tail;
    mRunPlans.clear();
    FTInt end = paragraph.getItemCount();
    for (qsizetype i = from; i < n;) {
        const qsizetype next = tokenEnd(line, i);
        addTokenRun(i, next - i, colorOf(QStringView(line).mid(i, next - i)));
        i = next;
        // A run that begins past the first unchanged character of the end begins here: it
        // stands as it was coloured (the run of the change may begin on that character, a
        // character taken from its front), so the tokens from here on are those it was
        // coloured from.
        if (i <= tailStart || i >= n) continue;
        FTInt k = -1, o = -1;
        paragraph.findRunItem(FTInt(i) + 1, k, o);
        if (k > first && o == 1) {
            end = k;
            break;
        }
    }
    ++coloredParagraphs;
    applyRunsBetween(paragraph, line, mRunPlans.data(), mRunPlans.size(), size_t(first), size_t(end));
    return true;
}

void SQLiteEditField::composeDirtyParagraphs() {
    const auto d = getDoc();
    if (!d) return;
    for (const FTInt index : d->getDirtyIndexes()) {
        // A line unchanged since it was coloured (put back whole by undo or redo) shows its
        // colours still: a line's colours follow from its own text alone. (Any change to a
        // line that holds characters leaves fewer of them unchanged at one end at least; an
        // empty line costs nothing to colour.)
        if (const auto p = d->getParagraph(index)) {
            FTInt head = -1, tail = -1;
            p->changesSinceSeen(head, tail);
            if (head > 0 && head == p->getLength() && tail == head) continue;
        }
        colorCodeLine(index);
    }
}

void SQLiteEditField::update(bool compose, bool redraw) {
    const auto d = getDoc();
    if (compose && d && isOpen() && !inhibitUpdates && !d->isSelected()) composeDirtyParagraphs();
    CodeEditField::update(compose, redraw);
}

void SQLiteEditField::historyStepApplied() {
    if (isOpen() && !inhibitUpdates) composeDirtyParagraphs();
}
