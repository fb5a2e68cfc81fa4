#pragma once
// The script editor's field: Lua 5.1 source in one font, coloured as the user types,
// indented by its blocks, with a line-number gutter and an error line.
//
// Colouring follows Lua 5.1's own lexical rules: its 21 keywords (case-sensitive), strings
// in double and single quotes, "--" comments, and long brackets ("[[ ]]", "[==[ ]==]")
// for long strings and "--[[ ]]" long comments, which may span lines. Each paragraph's
// FTScriptTag keeps the lexer state at the line's end (endState: 0 plain code; 1 + 2 x
// level inside a long string; 2 + 2 x level inside a long comment), and the next line
// starts from it; it keeps the state the line was coloured from as well (startState). A
// line's colours hold while that is the state the line before ends in: after a line is
// recoloured, the line after it is recoloured too whenever it was coloured from another
// state (its neighbour's end state changed, or a removed range brought it under another
// line), and so on: typing inside a long comment recolours that one line. The carrying goes
// on before the key returns only as far as the lines that can be shown; the lines after
// them are coloured in steps of the event loop (a zero-time timer). A start held for the
// steps whose line an edit removed is dropped: that edit recoloured the line the removed
// range joined, and the carrying from there finds the lines that still need it. So the
// colours after the steps are those of the whole text coloured anew.
//
// Blocks: `function`, `do`, `then` and `repeat` open, `end` and `until` close, `else` and
// `elseif` close and reopen, counted over a line's keyword tokens outside strings and
// comments. A line's indent type (FTScriptTag::type) is 1 when it opens more than it
// closes, 2 when it first closes and then reopens, 3 when it closes, else 0; its level is
// shown as its left margin (level x Indent inches), so the text carries no indentation the
// field added.

#include "editors/CodeEditField.h"
#include "platform/Color.h"

#include <QString>
#include <memory>
#include <vector>

class QTimer;

class FTScriptTag;

class LuaScriptField : public CodeEditField {
public:
    explicit LuaScriptField(QWidget* parent = nullptr);

    Color Comments{0x7F, 0x00, 0x00};
    Color Error{0xFF, 0x86, 0xA4};
    Color Floating{0x00, 0x65, 0x32};
    Color Integers{0x32, 0x65, 0x98};
    Color Keywords{0x00, 0x00, 0xFF};
    Color LineNumberBackground{0xF0, 0xF0, 0xF0};
    Color LineNumberColor{0x00, 0x00, 0x00};
    Color LineSeparator{0xAA, 0xAA, 0xAA};
    Color Source{0x00, 0x00, 0x00};
    Color Strings{0x65, 0x00, 0xFE};
    double Indent = 0.25;
    bool ShowLineNumbers = false;
    FTInt lineNumberWidth = 0;

    // ---- the lexer -------------------------------------------------------------------------
    enum class TokenKind { Plain, Keyword, String, Comment, Integer, Floating };
    struct Token {
        QString text;
        TokenKind kind = TokenKind::Plain;
    };
    // The tokens of one line, starting in state startState; endState is the state at its end.
    static std::vector<Token> tokenize(const QString& line, FTInt startState, FTInt& endState);
    static bool isLuaKeyword(const QString& word);
    static bool isComment(const QString& token) { return token.startsWith(QLatin1String("--")); }

    // ---- colouring -------------------------------------------------------------------------
    // Recolours one paragraph from the state the line before ends in; stores in its tag the
    // state it started from, the state it ends in and its indent type.
    virtual void colorCodeLine(FTInt index);
    // Colours the lines waiting for layout, and after each the lines that follow while one
    // was coloured from another state than the line before it now ends in: at once as far
    // as the lines that can be shown with the caret, beyond them in steps of the window's
    // event loop (colourStep), so a long comment opened or closed at the top of a long
    // script answers as fast as any key.
    virtual void composeDirtyParagraphs();
    // One step: at most kColourStepLines lines from where the carrying stopped (each start
    // an edit left, in order, a start already passed through dropped), laid out and drawn.
    // Answers whether lines are left for another step, which is then queued.
    bool colourStep();
    static constexpr FTInt kColourStepLines = 1000;
    // Whether lines wait for a step; finishColouring runs the steps left at once.
    bool hasColouringLeft() const;
    void finishColouring();
    void update(bool compose, bool redraw) override;
    // Undo and redo leave the lines they put back uncoloured, often selected: coloured here.
    void historyStepApplied() override;
    using CodeEditField::update;
    // The colouring's runs take the tabs of a line as characters: so does pasted text.
    bool takesTabsIntoRuns() const override { return true; }

    // ---- text in -----------------------------------------------------------------------------
    // The text as given, its lines indented by their blocks.
    void setText(const QString& text) override;
    // Pasted and inserted text loses the leading white space of its lines (trim), except
    // inside long strings and long comments, whose content is data.
    void insertText(const QString& text, bool trim) override;
    using CodeEditField::insertText;
    // The whole text in another font (size) as the default; the caret or selection stays.
    void changeFontAll(const QString& name);
    void changeFontSizeAll(FTInt size);

    // ---- blocks and indentation ------------------------------------------------------------------
    // The indent type (0 to 3) of a line that starts in state startState.
    static FTInt findIndentType(const QString& line, FTInt startState = 0);
    // The paragraph's tag, made (level -1, type -1) when it has none; null for no paragraph.
    std::shared_ptr<FTScriptTag> getTag(FTInt index);
    // Every key goes to the control; then the line that held the caret is re-indented, or
    // after Return the new line takes the level after the line above.
    bool callKeyDown(const QString& key) override;
    // Re-indenting a run of lines from a line at level 0 (not called by the field itself).
    FTInt findIndentStart(FTInt index);
    void setLineLevel(FTScriptTag& tag, FTParagraph& paragraph, FTInt& level);
    // Re-indents the whole script from its blocks (after setText).
    void reindentAll();

    // ---- error codes, gutter, error line ------------------------------------------------------------
    // The name of a Lua status code (LUA_YIELD to LUA_ERRERR), else "Unknown error code.".
    static QString lookupErrorCode(FTInt code);
    // Shows or hides the gutter ("888888" wide plus 10 pixels) and moves the left margin.
    void showLineNumbers(bool show, bool force);
    // Moves the error mark to the paragraph (from 0); an index outside only clears it.
    void showErrorLine(FTInt index);
    // The line number (from 1) in one of Lua's messages ("[string "..."]:N: ..."), else 0.
    static FTInt errorLineOf(const QString& message);

    void callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                      FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                      FTInt rightEdge, FTInt alignment, bool printing, double scale) override;
    void callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) override;

    struct LineNumber {
        FTInt number = 0;
        bool firstLine = false;
        FTInt y = 0;
        double left = 0;  // where the text area starts (the line's x less its indentation)
    };
    std::vector<LineNumber> lineNumberCache;

protected:
    void afterOwnerOpen() override { showLineNumbers(ShowLineNumbers, true); }
    void afterViewModeChange() override { showLineNumbers(ShowLineNumbers, true); }

private:
    void applyLevel(FTParagraph& paragraph, FTScriptTag& tag, FTInt level);
    FTInt startStateOf(FTInt index);
    // Whether the line's colours were made from the state the line before ends in now.
    bool colouredFromItsStart(FTInt index);
    // The last paragraph that can be shown while the caret's is (an upper bound).
    FTInt lastLineShownWithCaret();
    void deferColouringFrom(FTInt index);
    // The first line of each stretch still to colour, held by its paragraph so that edits
    // before it do not move it; the timer that runs the next step.
    std::vector<std::weak_ptr<FTParagraph>> mColourFrom;
    QTimer* mColourSteps = nullptr;
};
