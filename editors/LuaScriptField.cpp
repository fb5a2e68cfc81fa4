/*
 * Colours Lua source line by line, indents it by its blocks and draws a line-number gutter.
 * tokenize cuts a line into tokens from the lexer state the line above ended in; colorCodeLine
 * turns them into runs and keeps both states in the paragraph's tag, so a long string or comment
 * opened or closed is carried down until the states agree. update starts this for dirty lines, and
 * a timer finishes what lies far below the caret. Indentation reads the same tokens and keeps its
 * level in the tag. Drawing collects line positions that callPostPageDraw turns into the gutter.
 */
#include "editors/LuaScriptField.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTScriptTag.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Text.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <set>

namespace {
// Lexer states carried from line to line: 0 is code, 1 + 2 * level an open long string, 2 + 2 *
// level an open long comment. A comment opened by "--[==[" has level 2 and so state 6; levelOf
// gives (6 - 1) / 2 = 2 by integer division, and 2 as well for the string state 5.
constexpr FTInt kCode = 0;
bool isLongComment(FTInt state) { return state > 0 && state % 2 == 0; }
FTInt levelOf(FTInt state) { return (state - 1) / 2; }

// The level of a long bracket "[", "="*, "[" at i, or -1.
int longBracketLevel(const QString& s, qsizetype i) {
    if (i >= s.size() || s[i] != u'[') return -1;
    qsizetype j = i + 1;
    while (j < s.size() && s[j] == u'=') ++j;
    // For "[==[" j stops at i + 3, which gives level 2; "[[" gives 0. A "[" or "[=" without the
    // second bracket gives -1.
    return (j < s.size() && s[j] == u'[') ? int(j - i - 1) : -1;
}

// The end (one past) of the closing bracket "]", "="*level, "]" from i, or -1.
qsizetype findLongClose(const QString& s, qsizetype i, int level) {
    // The number of equals signs has to match: "]]" does not end what "[==[" opened, "]==]" does.
    const QString close = u']' + QString(level, u'=') + u']';
    const qsizetype at = s.indexOf(close, i);
    return at < 0 ? -1 : at + close.size();
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

LuaScriptField::LuaScriptField(QWidget* parent) : CodeEditField(parent) {
    // Pasted lines lose their leading white space, as the block level sets the margin instead. An
    // empty paste inserts nothing but still counts as handled.
    PasteAction = [this] {
        if (const QString& text = pastedText(); !text.isEmpty()) insertText(text, true);
        return true;
    };
}

// ---- the lexer ----------------------------------------------------------------------------------------

bool LuaScriptField::isLuaKeyword(const QString& word) {
    // Words match by exact case, so "End" is a plain word.
    static const QSet<QString> words{
        QStringLiteral("and"),   QStringLiteral("break"),  QStringLiteral("do"),       QStringLiteral("else"),
        QStringLiteral("elseif"), QStringLiteral("end"),   QStringLiteral("false"),    QStringLiteral("for"),
        QStringLiteral("function"), QStringLiteral("if"),  QStringLiteral("in"),       QStringLiteral("local"),
        QStringLiteral("nil"),   QStringLiteral("not"),    QStringLiteral("or"),       QStringLiteral("repeat"),
        QStringLiteral("return"), QStringLiteral("then"),  QStringLiteral("true"),     QStringLiteral("until"),
        QStringLiteral("while")};
    return words.contains(word);
}

// The tokens tile the line without gaps, and colorCodeLine relies on that: it finds positions by
// adding up token sizes. endState stays kCode unless a long string or comment is still open at the
// end; a quoted string left open ends with its line.
std::vector<LuaScriptField::Token> LuaScriptField::tokenize(const QString& s, FTInt startState, FTInt& endState) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    endState = kCode;
    auto push = [&](qsizetype from, qsizetype to, TokenKind kind) {
        tokens.push_back({s.mid(from, to - from), kind});
    };
    // A long string or comment open from an earlier line.
    if (startState > 0) {
        const TokenKind kind = isLongComment(startState) ? TokenKind::Comment : TokenKind::String;
        const qsizetype end = findLongClose(s, 0, int(levelOf(startState)));
        if (end < 0) {
            // The whole line lies inside the string or comment, so the state passes on unchanged.
            // An empty line makes no token but still hands the state down.
            endState = startState;
            if (n > 0) push(0, n, kind);
            return tokens;
        }
        push(0, end, kind);
        i = end;
    }
    while (i < n) {
        const QChar c = s[i];
        // A long bracket right after the dashes makes a comment that can span lines; its end is
        // searched from behind the opener, i + 6 for "--[==[". Without one, the comment takes the
        // rest of the line and the next line starts as code.
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const int level = longBracketLevel(s, i + 2);
            if (level >= 0) {
                const qsizetype end = findLongClose(s, i + 2 + level + 2, level);
                if (end < 0) {
                    endState = 2 + 2 * level;
                    push(i, n, TokenKind::Comment);
                    return tokens;
                }
                push(i, end, TokenKind::Comment);
                i = end;
                continue;
            }
            push(i, n, TokenKind::Comment);
            return tokens;
        }
        if (c == u'[') {
            const int level = longBracketLevel(s, i);
            if (level >= 0) {
                const qsizetype end = findLongClose(s, i + level + 2, level);
                if (end < 0) {
                    endState = 1 + 2 * level;
                    push(i, n, TokenKind::String);
                    return tokens;
                }
                push(i, end, TokenKind::String);
                i = end;
                continue;
            }
        }
        if (c == u'"' || c == u'\'') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. A backslash at the very end of the line takes j past n, and the min below
            // brings it back.
            qsizetype j = i + 1;
            while (j < n && s[j] != c) j += (s[j] == u'\\') ? 2 : 1;
            j = std::min(n, j + 1);
            push(i, j, TokenKind::String);
            i = j;
            continue;
        }
        // Tested before words: 2x gives the number 2 and the word x, while the digit in x2 stays
        // with its word because the word loop takes it.
        if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            qsizetype j = i;
            bool decimal = false;
            if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
                j = i + 2;
                while (j < n && (isDigit(s[j]) || QStringLiteral("abcdefABCDEF").contains(s[j]))) ++j;
            } else {
                while (j < n && isDigit(s[j])) ++j;
                if (j < n && s[j] == u'.') {
                    decimal = true;
                    ++j;
                    while (j < n && isDigit(s[j])) ++j;
                }
                if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                    // The exponent counts when a digit follows it: 3e+5 is one floating token, but
                    // 3e+ leaves the integer 3, with e and + read afterwards as plain tokens. That
                    // is why k looks ahead and j moves last.
                    qsizetype k = j + 1;
                    if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                    if (k < n && isDigit(s[k])) {
                        decimal = true;
                        j = k;
                        while (j < n && isDigit(s[j])) ++j;
                    }
                }
            }
            push(i, j, decimal ? TokenKind::Floating : TokenKind::Integer);
            i = j;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(s[j])) ++j;
            const QString word = s.mid(i, j - i);
            tokens.push_back({word, isLuaKeyword(word) ? TokenKind::Keyword : TokenKind::Plain});
            i = j;
            continue;
        }
        // One character; a surrogate pair stays whole.
        const qsizetype len = (c.isHighSurrogate() && i + 1 < n) ? 2 : 1;
        push(i, i + len, TokenKind::Plain);
        i += len;
    }
    return tokens;
}

// ---- colouring ------------------------------------------------------------------------------------------

FTInt LuaScriptField::startStateOf(FTInt index) {
    // The first line has nothing above it. Further down the answer comes from the tag of the line
    // above, so it is current once that line has been coloured; this is why colouring runs from
    // top to bottom.
    if (index <= 0) return kCode;
    const auto tag = getTag(index - 1);
    return tag ? tag->endState : kCode;
}

// Colours one line and records in its tag the states it started and ended in, which later decide
// whether the next line must be coloured again. For "local x = 5" the plans are the empty run,
// "local" (0, size 5), " x = " (5, size 5) as one plain run, and "5" (10, size 1).
void LuaScriptField::colorCodeLine(FTInt index) {
    const auto d = getDoc();
    const auto paragraph = d ? d->getParagraph(index) : nullptr;
    if (!paragraph) return;
    const QString line = paragraph->getText(false);
    const FTInt start = startStateOf(index);
    FTInt end = kCode;
    const auto tokens = tokenize(line, start, end);
    // The tokens tile the line: plain ones in a row make one run.
    // An empty run leads, as for a line without tokens.
    std::vector<RunPlan> plans{{0, 0, &Source, false}};
    qsizetype at = 0, plainStart = -1;
    const auto addPlain = [&] {
        if (plainStart >= 0 && at > plainStart) plans.push_back({plainStart, at - plainStart, &Source, false});
        plainStart = -1;
    };
    for (const Token& t : tokens) {
        const Color* color = nullptr;
        switch (t.kind) {
        case TokenKind::Keyword: color = &Keywords; break;
        case TokenKind::String: color = &Strings; break;
        case TokenKind::Comment: color = &Comments; break;
        case TokenKind::Floating: color = &Floating; break;
        case TokenKind::Integer: color = &Integers; break;
        case TokenKind::Plain: break;
        }
        if (!color) {
            if (plainStart < 0) plainStart = at;
            at += t.text.size();
            continue;
        }
        addPlain();
        plans.push_back({at, t.text.size(), color, false});
        at += t.text.size();
    }
    addPlain();
    applyRuns(*paragraph, line, plans, Source);
    const auto tag = getTag(index);
    tag->type = findIndentType(line, start);
    tag->endState = end;
    tag->startState = start;
}

bool LuaScriptField::colouredFromItsStart(FTInt index) {
    const auto tag = getTag(index);
    // False when the line above now ends in another state than this line was coloured from. A
    // missing paragraph counts as coloured, so the loops that carry colouring on stop there.
    return !tag || tag->startState == startStateOf(index);
}

// Colours the dirty lines and carries each change down. Typing "--[[" on a line ends it in state
// 2; the next line, coloured from state 0, no longer fits and is coloured too, and so on until a
// line's recorded start matches again.
void LuaScriptField::composeDirtyParagraphs() {
    const auto d = getDoc();
    if (!d) return;
    const auto dirty = d->getDirtyIndexes();
    // Ascending order is needed: a line takes its start state from the line above, and done can
    // then skip lines the carrying has already coloured.
    const std::set<FTInt> pending(dirty.begin(), dirty.end());
    // The lines that can be shown once the caret is in view; past them the lines coloured
    // from another state are carried on by the later steps.
    const FTInt shownTo = lastLineShownWithCaret();
    FTInt done = -1;
    for (const FTInt index : pending) {
        if (index <= done) continue;
        FTInt i = index;
        // The next line is coloured too, and laid out again, while it was coloured from
        // another state than the one this line now ends in: a changed end state, or a
        // removed range that brought it under another line.
        colorCodeLine(i);
        while (i + 1 < d->getParagraphCount() && !colouredFromItsStart(i + 1)) {
            ++i;
            if (!pending.count(i)) {
                if (i > shownTo) {
                    deferColouringFrom(i);
                    break;
                }
                // This line was not dirty itself; the mark gets its new runs laid out.
                d->setDirtyParagraph(i);
            }
            colorCodeLine(i);
        }
        done = i;
    }
}

FTInt LuaScriptField::lastLineShownWithCaret() {
    const auto d = getDoc();
    const auto caret = d ? d->getInsertionOffset() : nullptr;
    if (!caret) return 0;
    // Every paragraph is a line at least, of the default font's height at least: no more
    // paragraphs than that fit below the caret's.
    const FTInt line =
        std::max<FTInt>(FTUtilities::getStringHeight(DefaultFont(), double(DefaultFontSize()), getScale()), 1);
    // An upper bound, not the exact last line: with the caret in paragraph 40, a display height of
    // 600 and a line height of 15, it is 40 + 40 + 1 = 81. The height is at least 1, so the
    // division cannot be by zero.
    return caret->paragraph + getDisplayHeight() / line + 1;
}

void LuaScriptField::deferColouringFrom(FTInt index) {
    if (const auto p = getDoc()->getParagraph(index)) mColourFrom.push_back(p);
    // The timer is made on first need and owned by the field. Single shot with interval 0, it
    // fires once the event loop has handled what is waiting, so input gets its turn between steps;
    // several deferrals before that lead to one step.
    if (!mColourSteps) {
        mColourSteps = new QTimer(this);
        mColourSteps->setSingleShot(true);
        mColourSteps->setInterval(0);
        QObject::connect(mColourSteps, &QTimer::timeout, this, [this] { colourStep(); });
    }
    mColourSteps->start();
}

// Colours up to kColourStepLines of the deferred lines and returns true while some are left, in
// which case the timer is started for the next step. On a field that is not open the deferred
// lines are dropped.
bool LuaScriptField::colourStep() {
    const auto d = getDoc();
    if (!d || !isOpen()) {
        mColourFrom.clear();
        return false;
    }
    // Where the lines left to colour begin now: edits since may have moved them, and a line
    // that went took its place with it (its text joined a line that edit coloured).
    std::vector<FTInt> starts;
    for (const auto& held : mColourFrom)
        if (const auto p = held.lock(); p && d->getParagraph(p->getAbsoluteIndex()) == p)
            starts.push_back(p->getAbsoluteIndex());
    mColourFrom.clear();
    // Sorted, so that reached, the last line coloured, is enough to tell whether a later start was
    // already passed.
    std::sort(starts.begin(), starts.end());
    const FTInt count = d->getParagraphCount();
    FTInt budget = kColourStepLines, reached = -1;
    std::vector<FTInt> left;
    for (const FTInt start : starts) {
        // A start the carrying passed through is done with it.
        if (start <= reached || start >= count) continue;
        if (budget == 0) {
            left.push_back(start);
            continue;
        }
        // From the start on, lines while the next was coloured from another state.
        for (FTInt i = start;; ++i) {
            colorCodeLine(i);
            d->setDirtyParagraph(i);
            --budget;
            reached = i;
            if (i + 1 >= count || colouredFromItsStart(i + 1)) break;
            if (budget == 0) {
                // The next line still shows colours from an outdated state, so the following step
                // begins there.
                left.push_back(i + 1);
                break;
            }
        }
    }
    for (const FTInt index : left) mColourFrom.push_back(d->getParagraph(index));
    // The lines coloured are laid out and, where shown, drawn; the field's own update would
    // colour them again.
    CodeEditField::update(true, true);
    if (!mColourFrom.empty() && mColourSteps) mColourSteps->start();
    return !mColourFrom.empty();
}

bool LuaScriptField::hasColouringLeft() const { return !mColourFrom.empty(); }

// Does the deferred colouring at once. Steps that leave lines start the timer again, so it is
// stopped at the end; otherwise one more step would fire with nothing to do.
void LuaScriptField::finishColouring() {
    while (colourStep()) {
    }
    if (mColourSteps) mColourSteps->stop();
}

void LuaScriptField::historyStepApplied() {
    // Colours the dirty lines but does not lay out or redraw; that is left to the caller.
    if (isOpen() && !inhibitUpdates) composeDirtyParagraphs();
}

void LuaScriptField::update(bool compose, bool redraw) {
    const auto d = getDoc();
    // Colouring comes before the base's update, so that the layout measures the final runs. It is
    // skipped while text is selected, while updates are inhibited and before the field is open;
    // the base's update runs regardless.
    if (compose && d && isOpen() && !inhibitUpdates && !d->isSelected()) composeDirtyParagraphs();
    CodeEditField::update(compose, redraw);
}

// ---- text in ----------------------------------------------------------------------------------------------

void LuaScriptField::setText(const QString& text) {
    mColourFrom.clear();  // every line is coloured anew
    // While updates are inhibited, update colours nothing, so the base's setText and the margins
    // set by reindentAll come first and one updateFull follows. The earlier setting is restored on
    // an exception too, or the field would stay frozen.
    const bool previous = setInhibitUpdates(true);
    try {
        CodeEditField::setText(text);
        reindentAll();
    } catch (...) {
        setInhibitUpdates(previous);
        throw;
    }
    setInhibitUpdates(previous);
    updateFull();
}

void LuaScriptField::insertText(const QString& text, bool trim) {
    if (!trim) return CodeEditField::insertText(text, false);
    // Lines that start inside a long string or comment keep their white space.
    static const QRegularExpression leading(QStringLiteral("^\\s+"));
    FTInt state = kCode;
    if (const auto d = getDoc())
        if (const auto caret = d->getInsertionOffset()) {
            const auto p = d->getParagraph(caret->paragraph);
            // Reads the caret's line up to the caret for the state the inserted text begins in;
            // the tokens themselves are not needed.
            if (p) tokenize(p->getText(false).left(caret->offset), startStateOf(caret->paragraph), state);
        }
    QStringList lines = Text::toEditorLineEndings(text).split(u'\r');
    for (QString& line : lines) {
        // When "s = [[" is followed by "  a", the second line starts in state 1 and keeps its two
        // spaces, since they belong to the string. Outside of that they are removed.
        if (state == kCode) line.remove(leading);
        FTInt end = kCode;
        tokenize(line, state, end);
        state = end;
    }
    // Passed on with trim false: the base's own trimming would strip the lines inside long strings
    // as well.
    CodeEditField::insertText(lines.join(u'\r'), false);
}

// Takes the text out and puts it back, so that the runs are built anew in the new default font.
// The caret or selection is read before the text is deleted and fits afterwards because the text
// is the same.
void LuaScriptField::changeFontAll(const QString& name) {
    const auto d = getDoc();
    if (!d) return;
    setDefaultFont(name.trimmed());
    std::shared_ptr<FTInsertionOffset> start, end;
    const bool selected = d->isSelected();
    if (selected) d->getSelectionRange(start, end);
    else start = d->getInsertionOffset();
    d->setDefaultParagraphStyle(callDefaultParagraphStyle());
    const QString all = d->getText();
    mColourFrom.clear();  // every line is coloured anew
    const bool previous = setInhibitUpdates(true);
    d->deleteAll();
    cache.clear();  // pooled runs carry the old font
    d->setText(all);
    for (FTInt i = 0; i < d->getParagraphCount(); ++i) d->setDirtyParagraph(i);
    // Called directly, because update skips colouring while updates are inhibited.
    composeDirtyParagraphs();
    reindentAll();
    setInhibitUpdates(previous);
    if (selected) d->selectSegment(start, end);
    else if (start) setInsertionPoint(start, true);
    // Forced, although the setting is unchanged: the gutter's width is measured in the default
    // font.
    showLineNumbers(ShowLineNumbers, true);
    updateFull();
}

void LuaScriptField::changeFontSizeAll(FTInt size) {
    setDefaultFontSize(size);
    changeFontAll(DefaultFont());
}

// ---- blocks and indentation ---------------------------------------------------------------------------

FTInt LuaScriptField::findIndentType(const QString& line, FTInt startState) {
    // Tells how a line changes the block level: 0 not at all, 1 opens, 2 closes and opens again, 3
    // closes. depth is the running balance and lowest its deepest point below the start. "if a
    // then b() end" goes to 1 and back, giving 0; "elseif b then" goes to -1 and back to 0, giving
    // 2; "end" stays at -1, giving 3. "if", "for" and "while" are not counted, as their "then" or
    // "do" is.
    FTInt end = kCode;
    FTInt depth = 0, lowest = 0;
    for (const Token& t : tokenize(line, startState, end)) {
        if (t.kind != TokenKind::Keyword) continue;
        if (t.text == QLatin1String("function") || t.text == QLatin1String("do") ||
            t.text == QLatin1String("then") || t.text == QLatin1String("repeat"))
            ++depth;
        else if (t.text == QLatin1String("end") || t.text == QLatin1String("until") ||
                 t.text == QLatin1String("elseif"))
            lowest = std::min(lowest, --depth);
        else if (t.text == QLatin1String("else")) {
            // depth itself stays. A lone "else" gives lowest -1 with depth 0, so 2; in "if a then
            // b() else c() end" it only touches 0 and the line stays type 0.
            lowest = std::min(lowest, depth - 1);  // closes the branch before, opens its own
        }
    }
    if (lowest < 0) return depth > lowest ? 2 : 3;
    return depth > 0 ? 1 : 0;
}

// Returns the paragraph's own record, making one when there is none; null when the paragraph does
// not exist. Do not ask again for the same index while still holding the result: the second holder
// makes use_count exceed 1, the paragraph gets a fresh copy, and writes through the first pointer
// no longer reach it.
std::shared_ptr<FTScriptTag> LuaScriptField::getTag(FTInt index) {
    const auto d = getDoc();
    const auto paragraph = (d && index >= 0) ? d->getParagraph(index) : nullptr;
    if (!paragraph) return nullptr;
    auto* held = paragraph->tag.get<std::shared_ptr<FTScriptTag>>();
    if (!held || !*held) {
        paragraph->tag = std::make_shared<FTScriptTag>();
        held = paragraph->tag.get<std::shared_ptr<FTScriptTag>>();
    } else if (held->use_count() > 1) {
        // A split paragraph copies its tag: each line keeps its own record.
        *held = std::make_shared<FTScriptTag>(**held);
    }
    return *held;
}

void LuaScriptField::applyLevel(FTParagraph& paragraph, FTScriptTag& tag, FTInt level) {
    tag.level = level;
    const double margin = std::max<FTInt>(level, 0) * Indent;
    // Paragraphs whose margin already fits are not marked dirty, so reindenting a whole script
    // lays out again just the lines that moved.
    if (paragraph.getLeftMargin() != margin) {
        paragraph.setLeftMargin(margin);
        paragraph.makeDirty();
        if (const auto d = getDoc()) d->setDirtyParagraph(paragraph.getAbsoluteIndex());
    }
}

bool LuaScriptField::callKeyDown(const QString& key) {
    const auto d = getDoc();
    // The line is remembered before the base handles the key, because the key may move the caret
    // or join lines.
    const FTInt before = (d && d->getInsertionOffset()) ? d->getInsertionOffset()->paragraph : -1;
    const bool handled = CodeEditField::callKeyDown(key);
    if (!d || before < 0) return handled;
    if (key != QStringLiteral("\r")) {
        if (before >= d->getParagraphCount()) return handled;
        const auto paragraph = d->getParagraph(before);
        const auto tag = getTag(before);
        tag->type = findIndentType(paragraph->getText(false), startStateOf(before));
        // The level follows from the line above, so further keys on a closing line leave
        // it where it settled (a closer never drifts below its opener).
        const FTInt above = before == 0 ? 0 : std::max<FTInt>(getTag(before - 1)->nextLineLevel(), 0);
        // With a next-line level of 2 above, a line that has just become "end" settles at 1, and
        // typing on in it gives 1 again. On the first line the result is held at 0.
        const FTInt candidate = std::max<FTInt>((tag->type == 2 || tag->type == 3) ? above - 1 : above, 0);
        applyLevel(*paragraph, *tag, candidate);
    } else {
        const FTInt now = d->getInsertionOffset()->paragraph;
        const auto paragraph = d->getParagraph(now);
        if (!paragraph || now == 0) return handled;
        // Return splits a line, and the new one must not keep an error mark from the line it came
        // from.
        paragraph->setBackgroundColor();
        const auto previousTag = getTag(now - 1);
        // The line above may have lost its tail to the new line, so its type is found again before
        // its next-line level is used.
        previousTag->type = findIndentType(d->getParagraph(now - 1)->getText(false), startStateOf(now - 1));
        const auto tag = getTag(now);
        const FTInt level = previousTag->nextLineLevel();
        applyLevel(*paragraph, *tag, level);
        tag->level = level;
    }
    update(true, true);
    return handled;
}

// The nearest line above index at level 0, where the enclosing outermost block starts; the first
// line when there is none.
FTInt LuaScriptField::findIndentStart(FTInt index) {
    for (FTInt i = index - 1; i >= 0; --i)
        if (getTag(i)->level == 0) return i;
    return 0;
}

// Places one line and moves level on for the next. From level 0, "if a then" stands at 0 and
// raises it to 1, the body stands at 1, "else" at 0 without changing it, and "end" lowers it to 0
// and stands there.
void LuaScriptField::setLineLevel(FTScriptTag& tag, FTParagraph& paragraph, FTInt& level) {
    switch (tag.type) {
    case 1:
        applyLevel(paragraph, tag, level);
        ++level;
        break;
    case 3:
        level = std::max<FTInt>(level - 1, 0);
        applyLevel(paragraph, tag, level);
        break;
    case 2: applyLevel(paragraph, tag, std::max<FTInt>(level - 1, 0)); break;
    default: applyLevel(paragraph, tag, level); break;
    }
}

void LuaScriptField::reindentAll() {
    const auto d = getDoc();
    if (!d) return;
    FTInt level = 0;
    // The state is followed here rather than read from the tags, because setText calls this while
    // colouring is held back and the tags may be out of date.
    FTInt state = kCode;
    for (FTInt i = 0; i < d->getParagraphCount(); ++i) {
        const auto paragraph = d->getParagraph(i);
        const auto tag = getTag(i);
        const QString line = paragraph->getText(false);
        tag->type = findIndentType(line, state);
        FTInt end = kCode;
        tokenize(line, state, end);
        state = end;
        setLineLevel(*tag, *paragraph, level);
    }
}

// ---- error codes, gutter, error line -------------------------------------------------------------------

QString LuaScriptField::lookupErrorCode(FTInt code) {
    switch (code) {
    case 1: return QStringLiteral("The script yielded outside a coroutine.");
    case 2: return QStringLiteral("Runtime error.");
    case 3: return QStringLiteral("Syntax error.");
    case 4: return QStringLiteral("Not enough memory.");
    case 5: return QStringLiteral("Error while running the error handler.");
    default: return QStringLiteral("Unknown error code.");
    }
}

// For a message starting [string "x"]:12: this gives 12, and 0 when it does not start that way.
// Lua counts lines from 1, while showErrorLine takes an index from 0.
FTInt LuaScriptField::errorLineOf(const QString& message) {
    static const QRegularExpression where(QStringLiteral("^\\[string \".*?\"\\]:(\\d+):"));
    const auto m = where.match(message);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

void LuaScriptField::showLineNumbers(bool show, bool force) {
    if (!force && show == ShowLineNumbers) return;
    ShowLineNumbers = show;
    lineNumberWidth = 0;
    if (show) {
        QImage scratch(1, 1, QImage::Format_ARGB32);
        FTGraphics g(scratch);
        g.setTextFont(DefaultFont());
        g.setTextSize(DefaultFontSize());
        // Room for six digits plus 10 for the space around them.
        lineNumberWidth = FTInt(g.stringWidth(QStringLiteral("888888")) + 10);
    }
    if (const auto d = getDoc()) {
        d->setLeftMargin(lineNumberWidth / d->getResolution() + EditViewMargin);
        // Printed pages carry the gutter too: their text starts right of it.
        d->setPrintMarginOffsets(lineNumberWidth / 72.0, 0, 0, 0);
        d->markAllParagraphsDirty();
        findWidth();
    }
    // No composing is asked for, as the gutter changes neither the text nor its colours.
    update(false, true);
}

void LuaScriptField::showErrorLine(FTInt index) {
    const auto d = getDoc();
    if (!d) return;
    for (FTInt i = 0; i < d->getParagraphCount(); ++i) {
        const auto p = d->getParagraph(i);
        // One line is marked at a time, so the search ends at the first found. An index outside
        // the text, such as -1, just removes the mark.
        if (p->getBackgroundColor() == Error) {
            p->setBackgroundColor();
            p->makeDirty();
            d->setDirtyParagraph(i);
            break;
        }
    }
    if (index >= 0 && index < d->getParagraphCount()) {
        const auto p = d->getParagraph(index);
        p->setBackgroundColor(Error);
        p->makeDirty();
        d->setDirtyParagraph(index);
    }
    update(true, true);
}

void LuaScriptField::callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                                  FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                                  FTInt rightEdge, FTInt alignment, bool printing, double scale) {
    if (ShowLineNumbers && proxy) {
        LineNumber record;
        const double s = printing ? scale : 1.0;
        record.left = x;
        if (const auto paragraph = proxy->getParent()) {
            record.number = paragraph->getAbsoluteIndex() + 1;
            // Takes the indentation, in inches, off again: at a margin of 0.5 on screen that is
            // 36, so left is the same for lines of different levels.
            record.left = x - paragraph->getLeftMargin() * 72.0 * s;
        }
        record.firstLine = line.isFirstLineOfParagraph();
        // On paper the page is laid out at the printer's scale.
        const double ascent = line.getAscent(1.0) * (printing ? scale : isDoubleDensity() ? 2.0 : 1.0);
        record.y = FTInt(y + ascent);
        lineNumberCache.push_back(record);
    }
    CodeEditField::callDrawLine(proxy, line, g, drawSpaceBefore, firstIndent, page, x, y, leftEdge, rightEdge,
                                alignment, printing, scale);
}

void LuaScriptField::callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) {
    if (ShowLineNumbers) {
        const double s = printing ? scale : 1.0;
        const double width = lineNumberWidth * s;
        // On screen the gutter is the view's left edge; on paper it stands just left of the
        // text, wherever the printer's margins put that.
        double edge = width;
        if (printing && !lineNumberCache.empty()) {
            edge = lineNumberCache.front().left;
            // The smallest left edge on the page sets the gutter's place, and the view margin is
            // then taken off to leave that gap before the text.
            for (const LineNumber& record : lineNumberCache) edge = std::min(edge, record.left);
            edge -= EditViewMargin * 72.0 * s;
        }
        g.setForeColor(LineNumberBackground);
        g.fillRect(edge - width, 0, width, g.height());
        g.setForeColor(LineSeparator);
        g.drawLine(edge, 0, edge, g.height());
        g.setForeColor(LineNumberColor);
        g.setTextFont(DefaultFont());
        g.setTextSize(DefaultFontSize() * (printing ? scale : isDoubleDensity() ? 2.0 : 1.0));
        g.setBold(false);
        g.setItalic(false);
        const double right = edge - 5 * s;
        for (const LineNumber& record : lineNumberCache) {
            // Lines a paragraph wraps onto show a point instead of repeating its number.
            const QString text = record.firstLine ? QString::number(record.number) : QStringLiteral(".");
            g.drawString(text, FTInt(right - g.stringWidth(text)), record.y);
        }
    }
    // Emptied after each page, or the next drawing would paint this page's numbers again.
    lineNumberCache.clear();
    CodeEditField::callPostPageDraw(g, page, printing, scale);
}
