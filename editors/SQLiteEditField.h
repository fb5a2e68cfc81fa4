#pragma once
// The SQL field of every window that shows or edits SQL: a code field that colours SQL as
// the user types.
//
// Colouring: each paragraph (one line) is cut into tokens by one expression of seven
// alternatives tried in order (a "--" comment to the line's end, a "/* */" comment on one
// line, a double- or single-quoted string to its quote or the line's end, a number, a word
// of letters, digits, "_", "#" and "|", any other character); the tokens tile the line.
// Tokens are classed (a lone "*", an engine keyword, a string, a comment, a number) and
// get their class colour; runs of plain tokens join into one default-coloured run. Every
// coloured line starts with an empty default run. Nothing is carried from one line to the
// next. Only paragraphs the document lists as dirty are recoloured, in update, before the
// layout, and only while nothing is selected.

#include "editors/CodeEditField.h"
#include "platform/Color.h"

#include <QRegularExpression>
#include <QStringView>
#include <vector>

class SQLiteEditField : public CodeEditField {
public:
    explicit SQLiteEditField(QWidget* parent = nullptr);

    Color ColorComments{0x7F, 0x00, 0x00};
    Color ColorDefault{0x00, 0x00, 0x00};
    Color ColorKeywords{0x00, 0x00, 0xFF};
    Color ColorNumbers{0x32, 0x65, 0x98};
    Color ColorStar{0xFF, 0x00, 0x00};
    Color ColorStrings{0x65, 0x00, 0xFE};
    Color ColorStringsSingleQuoted{0xD7, 0x00, 0xFE};
    // True: no line is ever coloured (the main window's preference DISABLE_SQL_SYNTAX).
    bool DisableSyntaxHighlight = false;

    // The token pattern, as one expression of the seven alternatives (compiled on first
    // use). The field cuts lines with a hand-written scanner that gives the same tokens at
    // a fraction of the cost (tokenize; the tests hold the two against each other).
    static const QRegularExpression& syntaxRegEx();
    static QStringList tokenize(const QString& line);
    // The scanner itself: the tokens as stretches of the line (QChar start and size), in
    // order, into tokens (emptied first). Colouring reads them without copying them.
    struct TokenSpan {
        qsizetype start;
        qsizetype size;
    };
    static void tokenSpans(const QString& line, std::vector<TokenSpan>& tokens);
    // The end (one past) of the token that starts at QChar index i of the line. A token's
    // end depends on the characters from its start to one past its end, and on nothing
    // before it; only a block comment looks further (to the line's last "*/").
    static qsizetype tokenEnd(const QString& line, qsizetype i);

    virtual void colorCodeLine(FTInt index);
    virtual void composeDirtyParagraphs();
    static bool isComment(QStringView token);
    static bool isString(QStringView token, bool& singleQuoted);
    void update(bool compose, bool redraw) override;
    // Undo and redo leave the lines they put back uncoloured, often selected: coloured here.
    void historyStepApplied() override;
    using CodeEditField::update;
    // The colouring's runs take the tabs of a line as characters: so does pasted text.
    bool takesTabsIntoRuns() const override { return !DisableSyntaxHighlight; }

protected:
    // A field opened where the start-up did not load the keywords (a tool, a test of a
    // window) loads them itself instead of failing on its first line.
    void prepareOpen() override;

private:
    // The colour of a token; null for plain text.
    const Color* colorOf(QStringView token) const;
    // Appends the token's run to runPlans: plain tokens in a row make one run.
    void addTokenRun(qsizetype start, qsizetype size, const Color* color);
    // Colours only the tokens around what changed since the paragraph was last coloured
    // (FTParagraph::changesSinceSeen): from the start of the run holding the last character
    // before the change, until a token ends where a run of the unchanged end begins (the
    // tokens from there on are those found before, a token depending only on what follows
    // its start). False, colouring nothing, where the change is not known or a block
    // comment before it could reach into it.
    bool colorChangedTokens(FTParagraph& paragraph, const QString& line);
    // Lines from this length are coloured around their changes (shorter ones whole).
    static constexpr qsizetype kColorChangesFrom = 2048;
    std::vector<TokenSpan> mSpans;  // colorCodeLine's tokens, kept to spare an allocation a line
    std::vector<RunPlan> mRunPlans;  // and its runs
};
