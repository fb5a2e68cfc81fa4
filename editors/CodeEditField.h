#pragma once
// What the program's code fields share (SQLiteEditField, SimpleEditField, LuaScriptField):
// a FormattedText set up for plain code, plain-text copying and pasting (and an undo
// history that keeps text, or the lines typed over themselves), Select All, soft wrap, the
// page width kept at the widest line while lines do not wrap, and one text accessor with
// LF line ends.
//
// The field handles some of its base's events itself (DefaultParagraphStyle, PasteAction)
// and raises Open and TextChanged to its owner through the base's own members, so owners
// set them as for any control. Colouring fields add a run pool (cache): runs taken out of
// recoloured paragraphs are handed out again, so typing makes no new run objects once the
// pool holds enough. Runs of text replaced by setText are not pooled: they go with the old
// paragraphs, which is cheaper than handing every one out again (cold, and each freeing
// its old text) and keeps no memory of a long text once a short one replaces it.

#include "formattedtext/FormattedText.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CommandRouter;
class FTDocument;
class FTParagraph;
class FTStyleRun;

class CodeEditField : public FormattedText {
public:
    explicit CodeEditField(QWidget* parent = nullptr);
    ~CodeEditField() override;

    // The whole text, paragraphs joined by LF: the text every caller hands on to SQL,
    // files or the database.
    QString text() const;
    // Replaces the whole content by the text, stored as given (only its line ends become
    // the editor's); the undo history is emptied and, unless ReadOnly, the caret ends at
    // the end of the last paragraph. Every paragraph is recoloured.
    void setText(const QString& text) override;
    // Inserts plain text at the caret (the control's insertText), leading white space of
    // every line removed when trim is true; then updates (recolouring).
    virtual void insertText(const QString& text, bool trim);
    using FormattedText::insertText;
    // The field's look follows from its text: the clipboard and the undo history take text.
    bool holdsPlainText() const override { return true; }
    // Pasted rows keep their tabs in their runs: a row of cells costs what its text costs.
    bool keepsTabsInRuns() const override { return true; }
    // RTF and XML enter as plain text.
    void setRTF(const QByteArray& rtf) override;
    void setXML(const QString& xml) override;
    void insertRTF(const QByteArray& rtf) override;
    void insertXML(const QString& xml) override;

    // Lines wrap at the field's width (edit view) or not (single view, horizontal bar).
    // Nothing when wrap is the current setting and force is false; ends any inhibition.
    virtual void setSoftwrap(bool wrap, bool force);
    bool Softwrap = false;
    // Without soft wrap: the page is as wide as the widest line (at least the field). The
    // widest width is kept from one change to the next: a change reads the widths of the
    // lines it touched, and all of them only when the widest line narrowed or went, or
    // lines were laid out that no look saw changed.
    virtual void findWidth();
    FTInt longestWidth = 0;
    // Backspace and Delete raise TextChanged themselves: the page width follows them here.
    void handleBackwardDelete() override;
    void handleForwardDelete() override;
    // Diagnostics for tests: the line widths findWidth read, the whole texts text() made.
    FTInt widthsRead = 0;
    mutable FTInt textsMade = 0;
    // The whole text is empty.
    bool isEmpty() const;
    // A vertical bar of the field's own, for windows whose layout places none: shown only
    // while the text is taller than the field. Call before open().
    void addVerticalScrollbar();
    // The same across, for fields without soft wrap: shown while a line is wider.
    void addHorizontalScrollbar();
    // Edit > Select All: selects everything; true (handled).
    bool EditSelectAll_Action();
    // The base's Edit items with a Select All enabled exactly while the field is not empty.
    void addCodeMenuHandlers(CommandRouter& router);
    // Line ends made CR, leading white space of every line removed, lines joined with CR.
    static QString trimAllLines(const QString& text);

    using FormattedText::update;

    // ---- the colouring mechanism shared by the colouring fields --------------------------
    // A run for the text in the colour (bold as given), from the pool when it can be, in
    // the field's default font and size.
    std::shared_ptr<FTStyleRun> createStyleRun(const QString& text, const Color& color, bool bold = false);
    // One run of a coloured line: characters start..start + size - 1 of the line's text.
    struct RunPlan {
        qsizetype start = 0;
        qsizetype size = 0;
        const Color* color = nullptr;
        bool bold = false;
    };
    // Gives the paragraph (whose text is line) the runs of plans, in order (none: one empty
    // run in the default colour). The runs at either end that already read the same text
    // in the same look stay as they are, measures and lines with them; only those between
    // are replaced, as one change the paragraph's composition can keep the other lines
    // through. Counts the paragraph in coloredParagraphs.
    void applyRuns(FTParagraph& paragraph, const QString& line, const std::vector<RunPlan>& plans,
                   const Color& defaultColor);
    // The same for the paragraph's items first..end - 1, which read the text the count
    // plans tile (without a leading empty one); the other items stay. Counts nothing.
    void applyRunsBetween(FTParagraph& paragraph, const QString& line, const RunPlan* plans, size_t count,
                          size_t first, size_t end);
    // Digits with at most one point (a lone point is none); decimal tells about the point.
    static bool isNumeric(QStringView token, bool& decimal);
    // Diagnostics for tests and the benchmark: paragraphs recoloured since the last reset.
    FTInt coloredParagraphs = 0;
    std::vector<std::shared_ptr<FTStyleRun>> cache;
    // The looks applyRuns compares runs with, by colour, weight, font and size.
    struct LookPattern {
        Color color;
        bool bold = false;
        QString font;
        FTInt size = 0;
        std::shared_ptr<FTStyleRun> run;
    };
    std::vector<LookPattern> lookPatterns;

protected:
    // The set-up of a code field, then the owner's Open.
    void Event_Open() override;
    // Page width first, then the owner's TextChanged.
    void callTextChangedEvent() override;
    // Whether pictures are allowed in the field (the simple field's are).
    virtual bool allowsPictures() const { return false; }
    // Set-up steps of the subclasses, run before the owner's Open.
    virtual void prepareOpen() {}
    // Opening steps after the owner's Open (the Lua gutter).
    virtual void afterOwnerOpen() {}
    // After setSoftwrap switched the view mode, before the display is updated (the Lua
    // field's gutter moves the margin again).
    virtual void afterViewModeChange() {}

private:
    // What findWidth knows of the document it looked at last: its widest line and width, and
    // the count of lines laid out then with how many were waiting for layout (those it read).
    struct KeptWidth {
        std::weak_ptr<FTDocument> document;
        std::weak_ptr<FTParagraph> widest;
        double width = 0;
        FTInt composed = 0;
        FTInt waiting = 0;
    };
    KeptWidth mKeptWidth;
    // Whether the kept width still answers for the document: nothing changed out of sight
    // and the widest line is still there, no narrower.
    bool keptWidthHolds(FTDocument& d);
    double lineWidth(FTParagraph& p);
    // Opening sets the view mode and scale, which the control reports as changes of text: the
    // owner hears of changes only once the field is open, so the buttons that follow the text
    // keep their start states.
    bool mOwnerHearsChanges = false;
};
