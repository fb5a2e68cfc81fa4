#pragma once
// The styled-text editor control: a QWidget that owns one document (FTDocument) and its
// undo manager, and raises its events to its owner. It is the document's owner (FTOwner:
// the settings the model reads, the display origin, the focus, the notifications), as a
// headless owner is for printing and the report layer.
//
// The control holds its settings and document, forwards the hooks the inline items call,
// composes and draws the document into its display picture and prints it. Its input and
// view handling is split over FormattedText*.cpp by concern (keys and text input, caret,
// mouse and drag and drop, clipboard, scrolling, view modes, undo, formatting, spelling,
// menus); each delegates the change itself to the document model (FTDocument). A click on
// a hyperlink (never a drag) raises HyperlinkClick with its target: opening it is the
// owner's choice.
//
// See FT.h for the rules every class of the family follows.

#include "formattedtext/FT.h"
#include "formattedtext/FTCompletion.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FTSpellCheckWord.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Color.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDomElement;
class QPrinter;
class QXmlStreamAttributes;
class QScrollBar;
class QRect;
class QMimeData;
class MenuBar;
class CommandRouter;
class FTAutoCompleteWindow;
class QUrl;
class QKeyEvent;
class QInputMethodEvent;
class FTUpdateTimer;
class FTInsertionPointTimer;

class FormattedText : public QWidget, public FTOwner {
    Q_OBJECT
public:
    explicit FormattedText(QWidget* parent = nullptr);
    ~FormattedText() override;

    // ---- document and undo ------------------------------------------------------------
    // Gives the control another document (owners that build their own); the undo history,
    // which speaks of the old one, is emptied.
    void setDoc(std::shared_ptr<FTDocument> document);
    std::shared_ptr<FTUndoManager> getUndoManager() const { return mUndo; }

    // ---- undo and redo (FormattedTextUndo.cpp) ----------------------------------------------
    // The bound of the undo history (FTUndoManager::setStackLimit) the control's manager is
    // made with: set it before the control is constructed through its owner's settings, or
    // change the manager's own bound later (getUndoManager()->setStackLimit).
    FTInt UndoLimit = 128;
    // False while ReadOnly; otherwise whether there is a step to undo (redo).
    bool isUndoActionAvailable() const;
    bool isRedoActionAvailable() const;
    // Undoes (redoes) the most recent step, raises TextChanged and redraws; nothing while
    // ReadOnly.
    void editUndoAction();
    void editRedoAction();
    // Handlers of Edit > Undo and Edit > Redo: the action, and true (handled).
    bool EditUndo_Action();
    bool EditRedo_Action();
    // After an undo or redo changed the content, before the control is composed and drawn
    // (the selection a step leaves may still stand): a colouring field colours the changed
    // lines here, since steps keep its text without the colours.
    virtual void historyStepApplied() {}
    // Records the selection for undo under name right before it is removed ("Delete",
    // "Forward Delete", "Cut", "Clear"); nothing without a selection.
    void saveUndoDelete(const QString& name);
    // Before text typed over the selection goes in: one "Typing" step that keeps the
    // selection (undo brings it back, selected). Answers where the text goes. Over many
    // lines of a code field the selection is removed here already (FTUndoTyping.h).
    std::shared_ptr<FTInsertionOffset> saveTypingOverSelection(const QString& text);

    // ---- input: keys, text input, mouse, clipboard, editing calls --------------------------
    // (FormattedTextKeys.cpp, FormattedTextCaretKeys.cpp, FormattedTextDeletion.cpp,
    // FormattedTextTextInput.cpp, FormattedTextCommands.cpp, FormattedTextMouse.cpp,
    // FormattedTextClipboard.cpp, FormattedTextEditing.cpp)
    // Every input path holds updates off while it runs and gives the previous state back
    // on every exit, also when an owner's handler throws, so the control never freezes.
    // Typed text, deletions and text-input commands leave the redraw to the next update
    // (updateFlag, scrollToCaretFlag); input events from Qt flush it at their end.
    bool DragAndDrop = true;
    // Events of the input paths; an empty slot takes the default (false, nothing).
    std::function<bool(const QString& selector)> DoCommand;
    std::function<void(QString& key)> KeyPress;
    std::function<bool(FTInt x, FTInt y)> MouseDown;
    std::function<void(FTInt x, FTInt y)> MouseUp;
    std::function<void(FTInt x, FTInt y)> MouseMove;
    std::function<void(FTInt x, FTInt y)> MouseDrag;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<bool(FTInt x, FTInt y, FTInt deltaX, FTInt deltaY)> MouseWheel;
    std::function<void(FTInt x, FTInt y)> SingleClick;
    std::function<void(FTInt x, FTInt y)> DoubleClick;
    std::function<void(FTInt x, FTInt y)> TripleClick;
    std::function<void(const QString& link)> HyperlinkClick;
    std::function<bool()> PasteAction;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> Close;
    std::function<bool(const QString& word)> SpellCheckWord;

    // Keys (FormattedTextKeys.cpp): the key engine. True when the key was handled or
    // swallowed; false leaves it to the caller (Control shortcuts).
    virtual bool callKeyDown(const QString& key);
    // The word and paragraph modifier: Control on every platform.
    virtual bool isOptionKeyPressed();
    virtual void handleBackwardDelete();
    virtual void handleForwardDelete();
    virtual void handleOptionDeleteWord(bool forward);

    // Text input (FormattedTextTextInput.cpp). The flat text: paragraphs in order with one
    // separator between two; offsets from 0. A range's Location is read as the flat
    // offset plus 1 by insertInputText and reported so by Event_SelectedRange.
    struct TextRange {
        FTInt Location = 0;
        FTInt Length = 0;
    };
    FTInt flatOffsetOf(const std::shared_ptr<FTInsertionOffset>& position) const;
    std::shared_ptr<FTInsertionOffset> positionAtFlatOffset(FTInt offset) const;
    FTInt callTextLength() const;
    TextRange Event_SelectedRange() const;
    void insertInputText(const QString& text, const TextRange* range);
    // Command selectors ("moveLeft:", "deleteBackward:", ...): the owner's DoCommand first.
    bool Event_DoCommand(const QString& selector);

    // Public editing calls (FormattedTextEditing.cpp). The plain calls record no undo step
    // (the history is emptied outside a recorded action) and ignore ReadOnly.
    void insertText(const QString& text);
    void insertTextWithUndo(const QString& text);
    // count tabs at the caret; nothing for a count below 1.
    void insertTab(FTInt count);
    // A copy of the picture goes in at the caret; nothing for a null picture.
    void insertPicture(const QImage& image);
    void deleteSelected();
    void deleteAll();
    void selectAll();
    void deselectAll();
    void selectSegment(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end);
    void selectSegment(FTInt startParagraph, FTInt startOffset, FTInt endParagraph, FTInt endOffset);
    void setInsertionPoint(const std::shared_ptr<FTInsertionOffset>& position, bool recompute);
    void setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset, bool recompute);
    void setInsertionPoint(FTInt paragraph, FTInt offset, bool recompute);
    // insertPicture recorded as one "Paste" step; nothing while ReadOnly.
    void insertPictureWithUndo(const QImage& image);
    // The item replaces the selection (no undo step).
    void insertObject(const std::shared_ptr<FTObject>& object);
    // insertObject recorded as one step under undoName; also while ReadOnly.
    void insertCustomObject(const std::shared_ptr<FTCustom>& object, const QString& undoName);
    // A page break replaces the selection, recorded as one "Page Break" step.
    void insertPageBreak();
    FTInt getWordCount() const;
    void setReadOnly(bool readOnly);
    // The first occurrence of text (case as given) that ends within start..end (null: the
    // document's start and end); false, with both found positions null, for none. An empty
    // text or range answers false at once.
    bool search(const QString& text, std::shared_ptr<FTInsertionOffset> start, std::shared_ptr<FTInsertionOffset> end,
                std::shared_ptr<FTInsertionOffset>& foundStart, std::shared_ptr<FTInsertionOffset>& foundEnd);
    // Every occurrence within the range replaced, never looking inside a replacement; one
    // undo step ("Replace All"); no TextChanged. An empty find text returns at once.
    void replaceAll(const QString& find, const QString& replacement, std::shared_ptr<FTInsertionOffset> start,
                    std::shared_ptr<FTInsertionOffset> end);

    // Clipboard (FormattedTextClipboard.cpp). Copy writes kXmlMime, kRtfMime and text with
    // LF line ends; paste reads them in that order (application/rtf too), then file URLs,
    // text, the text of HTML and pictures, and records one "Paste" step. PasteAction true:
    // the owner pasted.
    static const QString kXmlMime;
    static const QString kRtfMime;
    void editCopyAction();
    void editCutAction();
    void editClearAction();
    void editPasteAction();
    bool isPasteActionAvailable() const;
    bool EditCopy_Action() { return editCopyAction(), true; }
    bool EditCut_Action() { return editCutAction(), true; }
    bool EditPaste_Action() { return editPasteAction(), true; }
    bool EditClear_Action() { return editClearAction(), true; }
    // Inserts the richest form of data at the caret without recording (the callers do).
    void insertMimeData(const QMimeData& data);
    // While PasteAction runs in a control that holds plain text: the text the paste takes,
    // read from the clipboard once (another program's clipboard is sent anew on every
    // read) and judged; empty otherwise.
    const QString& pastedText() const { return mPastedText; }
    // What one paste, drop or file puts into the control at most (FormattedTextLimits.cpp):
    // kMaxInsertCharacters characters of text, kMaxInsertBytes bytes of RTF or of the
    // control's XML, kMaxInsertParagraphs paragraphs, kMaxInsertTabs tabs and table cells
    // (a spreadsheet's 50,000 rows of ten cells go in). Past any of them a message through
    // UiService under title, and false: nothing goes in. The form measured is the one
    // insertMimeData would take (a plain-text control takes the text alone); files and
    // pictures are bounded where they are read. HTML is held to them by the text it makes.
    static constexpr qsizetype kMaxInsertCharacters = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxInsertBytes = 32 * 1024 * 1024;
    static constexpr qsizetype kMaxInsertParagraphs = 100000;
    static constexpr qsizetype kMaxInsertTabs = 500000;
    // HTML with more tags than this, or whose elements nest deeper than kMaxHtmlDepth, is
    // refused before Qt's reader builds it (some 200 MB and 1.5 s at the tag limit).
    static constexpr qsizetype kMaxHtmlTags = 500000;
    static constexpr int kMaxHtmlDepth = 256;
    // Which tabs of a text become tab items in a control, the ones kMaxInsertTabs bounds: a
    // tab item and the run after it cost some 450 bytes, a tab kept in its run as a character
    // costs what a letter costs, so a field that keeps tabs so holds 600,000 of them in
    // tab-separated rows as it holds blanks.
    // - EveryTab: every tab (the rich control);
    // - OnLongLines: the tabs of a line that makes a paragraph longer than
    //   FTParagraph::kTabsInRunsUpTo characters (a field that keeps tabs in runs: every code
    //   field, so every field of the program's windows; a colouring field takes a long line's
    //   tabs into its runs too, and is held to the same bound all the same).
    enum class TabItems { EveryTab, OnLongLines };
    TabItems tabItems() const;
    // The same limits without a control, for what a file or a database puts into a document
    // (a note, a saved query, a value, a form's styled text) and for controls that hold no
    // document: why the text, the bytes, the RTF or the plain text of data cannot go in whole
    // (the explanation the refusals give: "It holds more than 100,000 lines."), empty when
    // it can. The texts of RTF and HTML and the plain text of data are taken as plainTextOf
    // takes them; they are empty after a refusal. Tabs count as the field they go into makes
    // items of them (tabs); joined is the length of the paragraph the text goes into, taken
    // as joining every line of it (an insertion splits that paragraph, so this can only
    // count more tabs than become items, never fewer).
    static QString whyTextExceedsLimits(QStringView text, TabItems tabs = TabItems::EveryTab, qsizetype joined = 0);
    static QString whyBytesExceedLimits(qint64 bytes);
    static QString whyRtfExceedsLimits(const QByteArray& rtf);
    static QString plainTextWithinLimits(const QMimeData& data, QString& text);
    // The same for a field that makes tab items of tabs as given (plainTextOf).
    static QString plainTextWithinLimitsFor(const QMimeData& data, QString& text, TabItems tabs, qsizetype joined);
    // The message of a text from a file or a database that no document takes: "<what> was
    // not opened." (what: "The note “Ideas”") over why, under title, through UiService.
    static void refuseOpening(QWidget* parent, const QString& title, const QString& what, const QString& why);
    // setText of a text from a file or a database, held to the limits: past them the control
    // is emptied, refuseOpening says so, and the answer is false.
    bool setTextWithinLimits(const QString& text, const QString& what, const QString& title);
    // Runs insert as one recorded "Paste" step under the wait cursor; nothing while
    // ReadOnly. TextChanged afterwards.
    void recordInsertion(const std::function<void()>& insert);
    // The step itself: insert run as one recorded step named undoName, covering what it
    // replaced and what it put in; no cursor, ReadOnly test or TextChanged.
    void recordNamedInsertion(const QString& undoName, const std::function<void()>& insert);

    // Drag and drop (FormattedTextDragDrop.cpp). kOriginMime marks the control's own drags
    // with a token of this process; a drop is a move only when Qt's drag source is this
    // control and the token matches. Positions are never read from drag data.
    static const QString kOriginMime;
    std::function<bool(const QMimeData& data)> DropObject;
    // A drag entered (the answer is handed back as the control's own) or left the control.
    std::function<bool(const QMimeData& data, Qt::DropAction action)> DragEnter;
    std::function<void()> DragExit;
    // A dropped file the control did not insert itself, with the drop position.
    std::function<void(const QString& path, const std::shared_ptr<FTInsertionOffset>& position)> DropFolderItem;
    // The picture just before pictureEnd moved to drop ("Move"), left in resize mode.
    void handleMovePicture(const std::shared_ptr<FTInsertionOffset>& pictureEnd,
                           const std::shared_ptr<FTInsertionOffset>& drop);
    // The paragraph and offset just after the picture the last picture drag of this
    // control carried; cleared when the drag ends.
    std::shared_ptr<FTInsertionOffset> draggedPictureEnd;
    // The selection's drag data; test true keeps it in the answer instead of running the
    // platform drag (tests never enter QDrag::exec). Null without a selection or while
    // DragAndDrop is false.
    std::unique_ptr<QMimeData> handleContentDrag(FTInt x, FTInt y, bool test);
    // Drags the mouse starts are kept in testDragItem instead while set (tests).
    bool useTestDragItems = false;
    std::unique_ptr<QMimeData> testDragItem;
    // A drop at x, y: the own selection moved ("Move"), else the richest form inserted
    // ("Drop"). False when nothing was taken (ReadOnly, no position under the point).
    bool callDropObject(const QMimeData& data, const QObject* source, FTInt x, FTInt y);
    void handleMoveContent(const std::shared_ptr<FTInsertionOffset>& selStart,
                           const std::shared_ptr<FTInsertionOffset>& selEnd,
                           const std::shared_ptr<FTInsertionOffset>& drop);

    // Edit menu (FormattedTextMenus.cpp), on the window's menu bar: false takes the six Edit
    // items over (their own enabling saved and switched off), true gives it back.
    void setEditMenuAutoEnable(MenuBar& bar, bool on);
    // Registers the control with a window's command router: while it has the focus it
    // answers Edit > Undo, Redo, Cut, Copy, Paste, Delete and (with selectAll) Select All,
    // each enabled only while its action is possible, and names the undo and redo steps
    // (callEnableMenuItems). The registration ends with the control.
    void addEditMenuHandlers(CommandRouter& router, bool selectAll = true);
    // Enables Cut, Copy, Paste, Delete, Undo and Redo as they are possible and names the
    // next undo and redo steps; then raises EnableMenuItems. Never disables.
    void callEnableMenuItems(MenuBar& bar);
    std::function<void()> EnableMenuItems;

    // Auto-complete (FormattedTextAutoComplete.cpp, the completion itself in FTCompletion).
    // The word list is sorted in place without regard to case. Tab completes a single
    // option, offers several in the pop-up or types a tab; completions and the tab are
    // recorded for undo. The owner's AutoCompleteOptions may answer prefix and options
    // itself (true).
    std::function<bool(const std::shared_ptr<FTInsertionPoint>& caret, QString& prefix, QStringList& options)>
        AutoCompleteOptions;
    void setAutoCompleteOptions(QStringList& options);
    // The word characters (pattern) and extra characters (the first of extra) before the
    // caret; empty when that word is longer than FTCompletion::kMaxPrefix.
    QString getAutoCompletePrefix(const QString& wordPattern, const QString& extra) const;
    // The first index whose start equals prefix (case ignored) in a sorted list; -1 for none.
    static FTInt prefixBinarySearch(const QStringList& list, const QString& prefix);
    void getAutoCompleteOptions(QString& prefix, QStringList& options) override;
    // Opens the pop-up for the word before the caret; it shows at the caret's next drawing.
    void showAutoComplete(const QString& prefix, const QStringList& options);
    // Closes the pop-up: Escape, a click, the focus leaving the field, the caret leaving the
    // word, undo and redo. Only showAutoComplete opens it again.
    void hideAutoComplete();
    // The options follow the word before the caret; none left, or the caret out of the
    // word the pop-up was opened for: closed.
    void updateAutoComplete();
    // Places the pop-up beside the caret drawn at x, y; shows it the first time after
    // showAutoComplete.
    void positionAutoCompleteWindow(FTInt x, FTInt y) override;
    // Whether the pop-up is open, and the pop-up (null while closed).
    bool isAutoCompleteOpen() const { return mCompletion.isOpen(); }
    FTAutoCompleteWindow* autoCompleteWindow() const { return mCompletion.window(); }

    // Mouse (FormattedTextMouse.cpp); coordinates are the control's, doubled when isDoubleDensity.
    // A press returns false when the owner's MouseDown took it.
    bool callMouseDown(FTInt x, FTInt y);
    void callMouseUp(FTInt x, FTInt y);
    void callMouseDrag(FTInt x, FTInt y);
    bool callMouseWheel(FTInt x, FTInt y, FTInt deltaX, FTInt deltaY);
    // Pointer and picture resizing (FormattedTextPointer.cpp). The pointer follows the
    // point while the control has the focus: the arrow over the bars, a handle's pointer
    // while a picture is resized, the pointing hand over a link, the I-beam elsewhere.
    void setMousePointer(FTInt x, FTInt y);
    // The picture the press hit (not while ReadOnly).
    std::shared_ptr<FTPicture> targetResizePicture;

    // After an input event: the deferred redraw, when one is pending.
    void flushInput();

    // Held state of the input paths (read by the display and the mouse).
    std::optional<TextRange> incompleteText;
    bool inMouseDownEvent = false;

    // ---- formats (FormattedTextFormats.cpp) ----------------------------------------------
    // Replace the whole content by plain text or by a document in the XML format: the undo
    // history is emptied, the display refitted, TextChanged raised, and the control drawn
    // again in full once updates are no longer held off. Updates are held off meanwhile and
    // given back as they were on every path; an error (an XML text that cannot be read)
    // reaches the caller after the document has been left with one empty paragraph, and
    // raises no TextChanged. Code fields replace them with their own forms.
    virtual void setText(const QString& text);
    virtual void setXML(const QString& text);
    // Inserts XML at the caret (NUL characters removed first), replacing the selection;
    // TextChanged, then composed and drawn. No undo record: outside a recorded action the
    // undo history is emptied. A text that cannot be read throws and leaves the content,
    // the selection and the history as they were.
    virtual void insertXML(const QString& text);
    // Appends another owner's whole document, then composes and draws. No undo record.
    void appendFT(FTOwner* other);
    // A copy of this control's document for another owner (FTDocument::clone).
    std::shared_ptr<FTDocument> clone(FTOwner* control) const;

    // ---- RTF (FormattedTextRtf.cpp) ----------------------------------------------------------
    // Replaces the whole content by RTF text (7-bit bytes): the undo history is emptied,
    // the RTF page size and margins taken, the display refitted, TextChanged raised and the
    // control drawn again in full once updates are no longer held off. Updates are held off
    // meanwhile and given back as they were on every path; a text that cannot be read
    // reaches the caller after the document has been left with one empty paragraph, and
    // raises no TextChanged. Code fields replace it with their own form.
    virtual void setRTF(const QByteArray& rtf);
    // Inserts RTF at the caret (NUL bytes removed first), replacing the selection; the page
    // size and margins stay. TextChanged, then composed and drawn. No undo record: outside
    // a recorded action the undo history is emptied. A text that cannot be read throws
    // and leaves the content, the selection and the history as they were.
    virtual void insertRTF(const QByteArray& rtf);
    // insertRTF recorded as one "Paste" step, under the wait cursor (given back on every
    // path); TextChanged a second time afterwards. Nothing while ReadOnly.
    void insertRTFWithUndo(const QByteArray& rtf);

    // ---- opening (FormattedTextOpen.cpp) ------------------------------------------------------
    // Opens the control once, after its owner has set its properties and handlers, also
    // when it is never shown: the display picture, the scroll bars (GetHorizontalScrollbar,
    // GetVerticalScrollbar), the view mode from the page properties (checkDisplayMode), the
    // document emptied to one paragraph with the default tab stops, the caret and update
    // timers (stopped), the undo history fresh at the owner's UndoLimit, the document laid
    // out, Open raised, the first drawing. Redraws and bar values are held back meanwhile
    // and given back as they were. Later calls do nothing.
    void open();
    bool isOpen() const { return mOpened; }
    // Tears the control down once (also run by the destructor): the document's timers
    // stop, Close is raised, the document and the undo history are released, the caret
    // and update timers go; afterwards getDoc() is null. Nothing for a control without a
    // document.
    void Event_Close();
    // The owner's document for the control, asked once while it opens; null: the
    // control's own.
    std::function<std::shared_ptr<FTDocument>()> NewDocument;
    // Whether the owner handles the event of that name (letter case ignored); false for a
    // name that is no event of the control.
    virtual bool IsEventImplemented(const QString& name) const;

    // ---- settings ---------------------------------------------------------------------
    double DefaultTabStop() const { return mDefaultTabStop; }
    // 0 or less stores 0.5; the document's default stops are rebuilt with the spacing.
    void setDefaultTabStop(double inches);

    // ---- display surface and redraw cycle (FormattedTextDisplay.cpp) ------------------------
    // The off-screen picture the document draws into; paint copies it to (1, 1) inside the
    // border. Its logical size is the control's less the border and the visible bars (at
    // least 1 x 1); it carries the widget's device pixel ratio, so a high-density screen
    // gets a sharper picture of the same size (isDoubleDensity stays false). Replaced, never resized.
    QImage displayPicture;
    bool DrawControlBorder = true;
    Color BorderColor{160, 160, 160};
    // The display position of the previous draw; a difference counts as a move. The start
    // value makes the first draw a move.
    FTInt lastXDisplayPosition = -100000;
    FTInt lastYDisplayPosition = -100000;
    // A deferred redraw is pending (set by update() and typing, consumed by updateDraw).
    bool updateFlag = false;
    // The index of the last paragraph at the previous update(compose, redraw): a change
    // re-paginates.
    FTInt lastParagraphCount = -1;
    std::unique_ptr<FTUpdateTimer> updateTimer;
    // Diagnostics (microseconds): reported by getOptimizationData.
    FTInt keyStrokesTotal = 0;
    double keyTimeTotal = 0;
    FTInt updateCallsTotal = 0;
    double updateTimeTotal = 0;

    // A blink repaints the caret's rectangle alone: the drawing keeps that rectangle's
    // pixels with the caret shown and hidden (FTOwner::caretOverlay), and a blink puts the
    // state's pixels back (blinkInPlace). Empty rect: the last drawing kept none, and a
    // blink draws everything.
    QRect caretRect;

    // A deferred drawing (typing, a caret move) redraws only the paragraphs composed since
    // the last drawing and the caret's old and new paragraphs, when nothing else that the
    // drawing shows changed: the view, the drawing options and the selection stay as the
    // last drawing left them, and nothing was selected then or now (drawChanged).
    struct DrawnView {
        const void* document = nullptr;
        FTInt x = 0, y = 0, alignment = 0, width = 0, height = 0, paragraphs = 0, mode = 0;
        double scale = 0.0, displayScale = 0.0;
        bool focus = false, readOnly = false, showInvisibles = false, showPilcrows = false, autoComplete = false;
        bool selected = true, resizing = false;
        std::uint32_t background = 0, invisibles = 0, caret = 0, page = 0;
        std::uint32_t links[4] = {};
        QString font;
        FTInt fontSize = 0;
        bool operator==(const DrawnView&) const = default;
    };

    void adjustDisplayPicture();
    // Draws the document into the display picture at the display position.
    void draw();
    void drawBackground();
    // The frame and the square between the two bars, on the control's paint graphics.
    void drawBorder(QPainter& g);
    // A drawing context on the display picture, or null while it has no size.
    std::unique_ptr<FTGraphics> getDisplay();
    const QImage& getDisplayPicture() const { return displayPicture; }
    // The display picture's logical size.
    FTInt getDisplayWidth() const override;
    FTInt getDisplayHeight() const override;
    double displayPixelRatio() const override;
    FTInt getDisplayAlignment() const { return DisplayAlignment; }
    // Asks for a deferred redraw (unless updates are held back).
    void update();
    // Composes what is dirty and recomputes the bars' ranges (compose), draws (redraw), and
    // always asks Qt to repaint. Nothing while updates are held back or before the control
    // is initialised. Code fields recolour the dirty paragraphs first.
    virtual void update(bool compose, bool redraw);
    // The update timer's work: the pending redraw and scroll to the caret.
    void updateDraw();
    // Wakes the update timer for work just asked for (it sleeps while there is none).
    void wakeUpdateTimer();
    // Whether the update timer has work: a redraw, a blink or a scroll to the caret waits.
    bool hasPendingDraw() const { return updateFlag || mCaretBlinkPending || scrollToCaretFlag; }
    // Everything recomposed and redrawn.
    void updateFull();
    // Every page re-paginated.
    void updatePages(bool compose, bool redraw);
    // The visible paragraphs, widened by pages in page view, recomposed.
    void updatePartial(FTInt pagesBefore, FTInt pagesAfter);
    void Refresh(bool eraseBackground = false);
    // Lays the control out again after a change of size, density or view mode.
    void resize();
    using QWidget::resize;
    // Sizes the control so that its display picture is width x height (owners and tests).
    void resizeDisplay(int width, int height);
    QString getOptimizationData() const;
    void clearKeyStrokeTiming();
    // Events: after the control painted (its paint graphics); around the document's drawing
    // into the display picture.
    std::function<void(FTGraphics& g)> Paint;
    std::function<void(FTGraphics& g)> PreDisplayDraw;
    std::function<void(FTGraphics& g)> PostDisplayDraw;

    // ---- view modes, scale and page geometry (FormattedTextView.cpp) ------------------------
    // Mode, scale, setScale and GetResolution are the owner's (FTOwner). The page
    // properties are the start values checkDisplayMode hands to the document.
    FTInt DisplayAlignment = 0;  // 0 left, 1 centre, 2 right
    double PageWidth = 8.5;
    double PageHeight = 11.0;
    double LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    double EditViewMargin = 0.06;
    double EditViewPrintMargin = 0.0;
    void setPageViewMode();
    void setNormalViewMode();
    void setEditViewMode(double margin);
    void setEditViewMode(double left, double right, double top, double bottom);
    void setSingleViewMode(double margin);
    void setSingleViewMode(double left, double right, double top, double bottom);
    void checkDisplayMode();
    double getScaledValue(double length) const { return length * mScale; }
    // The document's margins and page size, with undo ("Margins", "Page Size").
    void setMargins(double left, double right, double top, double bottom);
    void setPageSize(double width, double height);
    void setDisplayAlignment(FTInt alignment);
    FTInt calculateDisplayAlignmentOffset(FTInt alignment) const;
    void changeMarginGuides(bool show);
    // The picture being resized gets its natural size back, with undo ("Image Resize").
    void resetImageSize();

    // ---- display coordinates (FormattedTextCoordinates.cpp) -----------------------------------
    // Display: pixels of the display picture. Absolute: from the top of the whole document.
    // Page: a page index and a place on it. Window: the parent's coordinates (the control's
    // position plus a display position).
    FTInt convertDisplayToAbsoluteCoordinates(FTInt y) const;
    void convertPageToDisplayCoordinates(FTInt page, FTInt pageX, FTInt pageY, FTInt& x, FTInt& y) const;
    // Clips a rectangle in window coordinates to the text area (less visible bars).
    void constrainToDisplay(FTInt& left, FTInt& top, FTInt& width, FTInt& height) const;
    // The first page holding the picture and the picture's top-left as last drawn there.
    using FTOwner::findPictureCoordinates;
    bool findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, std::shared_ptr<FTPage>& page,
                                FTInt& x, FTInt& y) const;
    // The rectangle the selection covers, in window coordinates: the selected text's box,
    // the picture being resized, or the control's own rectangle without a selection (and
    // when no selected line reports a box).
    void findSelectionRectangle(FTInt& left, FTInt& top, FTInt& width, FTInt& height) const;

    // ---- scroll bars and scrolling (FormattedTextScrolling.cpp) -------------------------------
    // The bars the owner hands over (GetHorizontalScrollbar, GetVerticalScrollbar) when the
    // control opens; their values are the view's position.
    QPointer<FTScrollbar> hScrollbar;
    QPointer<FTScrollbar> vScrollbar;
    bool HScrollbarAutoHide = false;
    bool VScrollbarAutoHide = false;
    // While set, new bar values do not move the view (the control's opening).
    bool inhibitScroll = false;
    // A deferred request to bring the caret into view at the next updateDraw.
    bool scrollToCaretFlag = false;
    std::function<FTScrollbar*()> GetHorizontalScrollbar;
    // The bar asked for at open: the owner's GetHorizontalScrollbar (FTEditField: none).
    virtual FTScrollbar* Event_GetHorizontalScrollbar() { return GetHorizontalScrollbar ? GetHorizontalScrollbar() : nullptr; }
    std::function<FTScrollbar*()> GetVerticalScrollbar;
    // The view moved: vertical and horizontal display positions.
    std::function<void(FTInt vertical, FTInt horizontal)> ScrollChanged;
    void openScrollbars();
    void adjustScrollbars();
    void adjustScrollbarParameters();
    void showHorizontalScrollbar(bool visible);
    void showVerticalScrollbar(bool visible);
    FTScrollbar* getVScrollbar() const { return vScrollbar.data(); }
    // A bound bar that shows whenever the control shows (not hidden by the control).
    bool isBarShown(const FTScrollbar* bar) const { return bar && bar->isVisibleTo(this); }
    // A bar's new value becomes the display position and the display is redrawn.
    void hScroll(FTInt value);
    void vScroll(FTInt value);
    // Sets a bar's value, clamped to its range; nothing without a bar.
    void hScrollTo(FTInt value);
    void vScrollTo(FTInt value);
    // Each bar given moves by step x its delta (the wheel: 4 pixels a unit).
    void mouseWheelScroll(QScrollBar* first, QScrollBar* second, FTInt firstDelta, FTInt secondDelta, FTInt step);
    // Brings the caret into view with a margin of 30 pixels x display scale; composes
    // first when the caret has no laid-out line yet.
    void scrollToCaret();
    // Follows the pointer outside the display while dragging (display coordinates).
    void scrollToMouse(FTInt x, FTInt y);
    void scrollToSelection();
    // The model's scroll request (moving to a page).
    void scrollToVerticalPosition(FTInt position) override;

    // ---- caret blink and pointer (FormattedTextCaret.cpp) -------------------------------------
    std::unique_ptr<FTInsertionPointTimer> insertionPointTimer;
    // Whether the control considers the mouse pointer shown (hidden while typing).
    bool cursorVisible = true;
    // A mouse drag is in progress (the input layer sets it): the caret does not blink.
    bool inMouseDrag = false;
    void blinkCaret(bool show);
    void setVisibleCursorState(bool visible);
    // Focus: the caret and update timers run only while the control has the focus.
    void callGotFocus();
    void callLostFocus();

    // ---- printing (FormattedTextPrinting.cpp) ----------------------------------------------
    // Prints pages firstPage..lastPage (from 1) in page view on the printer's printable
    // area: firstPage below 0 takes the range chosen on the printer, lastPage below 0 runs
    // to the last page. Edit and single view print with EditViewPrintMargin on all sides.
    // A copy of the document is laid out once for the printer (FTHeadlessOwner), so the
    // view mode, margins, page size and the view's layout are as they were afterwards,
    // whatever happens; updates are held back meanwhile. Pictures are refitted first. False
    // when no painter could be opened on the printer.
    bool print(QPrinter& printer, FTInt firstPage = -1, FTInt lastPage = -1);
    // Inches added to each margin while printing.
    void setPrintMarginOffsets(double left, double right, double top, double bottom);

    // ---- hooks the inline items call ----------------------------------------------------
    // Contextual menu: a picture or custom object under the click may fill it.
    bool callConstructContextualMenu(MenuItem* base, FTInt x, FTInt y);
    bool callContextualMenuAction(MenuItem* hitItem);
    void callObjectDoubleClick(const std::shared_ptr<FTObject>& item) override;
    QString callXmlEncodeTag(const FTBase& object) override;
    void callXmlDecodeTag(const QString& text, FTBase& object) override;
    std::shared_ptr<FTObject> callXmlObjectCreate(const QDomElement& element) override;
    std::shared_ptr<FTObject> callXmlObjectCreate(const QXmlStreamAttributes& attributes) override;
    void callUnrecognizedXmlObject(const QDomElement& element) override;
    void callUnrecognizedXmlObject(const QXmlStreamAttributes& attributes) override;
    void callSelectionChangedEvent() override;
    // Reports a caret move (once the control is initialised) and lets live spell checking
    // look at the two places.
    void callInsertionPointChangedEvent(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                                        const std::shared_ptr<FTInsertionOffset>& newPosition) override;
    // The owner's misspelled words of a paragraph's text; none without a handler.
    std::vector<FTSpellCheckWord> callSpellCheckParagraphEvent(const QString& text) override;
    // Offers an inserted picture to the owner; true when the owner has dealt with its size.
    bool checkPicture(const std::shared_ptr<FTPicture>& picture) override;
    void checkSpelling(bool inBackground);
    void clearMisspelledIndicators();
    // Reads text aloud through SpeechOutput; silent while the owner provides none.
    void speakText(const QString& text, bool interrupt) override;
    // The changed notification: compose and draw again.
    void documentChanged() override { update(true, true); }
    bool setPointerShape(Qt::CursorShape shape) override;

    // Set once the control has its document in use; caret moves are reported from then on.
    bool initialized = true;

    // ---- styles and the typing style (FormattedTextStyles.cpp) -----------------------------
    // The owner's answer to DefaultParagraphStyle; null without a handler.
    std::shared_ptr<FTParagraphStyle> callDefaultParagraphStyle() override;
    // Code fields keep the page width in step before the owner hears of it.
    virtual void callTextChangedEvent();
    // The typing style: what the next typed text takes while nothing is selected and the
    // caret is in no word. Null when there is none (typed text continues the run before
    // the caret). Made as a snapshot of a style run, never shared with one.
    std::shared_ptr<FTCharacterStyle> getCurrentStyleBinding() const override { return styleBinding; }
    // Null clears it; a style run replaces it by a snapshot of the run; any other item
    // leaves it as it is.
    void setStyleBinding(const FTBase* item);
    // From the object at the selection's start, when that is a style run.
    void setSelectStyleBinding();
    // The typing style (made from the run at the caret when missing) and the run at the
    // caret (a new empty run offered to the caret's paragraph when there is none).
    void findInsertionReferences(std::shared_ptr<FTCharacterStyle>& style,
                                 std::shared_ptr<FTStyleRun>& run);
    std::shared_ptr<FTCharacterStyle> styleBinding;

    // ---- character formatting (FormattedTextFormatting.cpp) --------------------------------
    // Each acts on the selection, else on the word around the caret, else on the typing
    // style; a change of text is recorded for undo under its name. Nothing happens while
    // ReadOnly. TextChanged is raised when the text, its attributes or the typing style
    // changed. The toggles set the attribute throughout unless the whole range has it.
    void changeBoldStyle();
    void changeItalicStyle();
    void changeUnderlineStyle();
    void changeStrikeThrough();
    void changeSuperscript();
    void changeSubscript();
    void changePlainStyle();
    void changeFont(const QString& name);
    // Sizes above 1000 are taken as 1000; 0 or less stands for the default size.
    void changeSize(FTInt size);
    void makeFontBigger();
    void makeFontSmaller();
    void changeTextColor(const Color& color);
    void changeBackgroundColor(const Color& color);
    void changeBackgroundColor();
    void changeMark(const Color& color);
    void changeMark();
    // Opacity in per cent of transparency; the typing style has neither it nor a shadow.
    void changeOpacity(double opacity);
    void changeShadow(bool hasShadow, const Color& shadowColor, double shadowOffset,
                      double shadowBlur, double shadowOpacity, double shadowAngle);
    // The named character style of that number (0: the runs' saved look back).
    void changeCharacterStyle(FTInt number);
    // Letter case of the selection or the word at the caret (no typing style).
    void changeToLowerCase();
    void changeToUpperCase();
    void changeToTitleCase();
    // Links the selection, else re-targets the link around the caret.
    void changeHyperLink(const QString& link, bool newWindow);
    // Recolours or removes the link around the caret (never the selection). States in the
    // order normal, rollover, visited, disabled; true underlines.
    void changeHyperLinkColor(const Color& normal, const Color& rollover, const Color& visited,
                              const Color& disabled, bool ulNormal, bool ulRollover,
                              bool ulVisited, bool ulDisabled);
    void removeHyperLink();

    // ---- paragraph formatting (FormattedTextParagraphs.cpp) --------------------------------
    // The paragraphs of the selection, else the caret's paragraph; recorded for undo as a
    // paragraph change. Nothing happens while ReadOnly.
    void changeLeftAlignment();
    void changeCenterAlignment();
    void changeRightAlignment();
    void changeLineSpacing(double spacing);
    void changeParagraphBackgroundColor();
    void changeParagraphBackgroundColor(const Color& color);
    // Indent and margins in inches; nothing happens for values isValidParagraphMargins
    // rejects. The index form stops at the first index outside the document.
    void changeParagraphMargins(const std::shared_ptr<FTParagraph>& paragraph, double firstIndent,
                                double leftMargin, double rightMargin, double beforeSpace,
                                double afterSpace);
    void changeParagraphMargins(FTInt firstParagraph, FTInt lastParagraph, double firstIndent,
                                double leftMargin, double rightMargin, double beforeSpace,
                                double afterSpace);
    // Whether the text would still start left of where it ends, the first line too, and
    // the first line not left of the page.
    bool isValidParagraphMargins(double leftMargin, double rightMargin, double firstIndent) const;
    void setParagraphStyle(FTInt styleId);

    // ---- selection queries (FormattedTextFormatting.cpp) -----------------------------------
    // The document's answers; a control without a document throws NilObjectException.
    bool selectionBold(bool mixedAnswer) const;
    bool selectionItalic(bool mixedAnswer) const;
    bool selectionUnderline(bool mixedAnswer) const;
    bool selectionStrikethrough(bool mixedAnswer) const;
    bool selectionSuperscript(bool mixedAnswer) const;
    bool selectionSubscript(bool mixedAnswer) const;
    bool selectionMarked(bool mixedAnswer) const;
    // The common value of the selection, or the attribute's zero where it differs.
    FTInt selectionAlignment() const;
    QString selectionFontName() const;
    FTInt selectionFontSize() const;
    double selectionLineSpacing() const;
    double selectionOpacity() const;
    Color selectionFontColor(bool& allSame) const;
    Color selectionBackgroundColor(bool& allSame) const;
    bool selectionHasBackgroundColor(bool& allSame) const;
    bool selectionShadow(Color& shadowColor, double& blur, double& offset, double& angle,
                         double& opacity, bool mixedAnswer) const;
    QString selectionHyperLink(bool& newWindow) const;
    bool selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                 bool& ulNormal, bool& ulRollover, bool& ulVisited,
                                 bool& ulDisabled) const;

    // ---- events to the owner ----------------------------------------------------------
    std::function<bool(MenuItem* base, FTInt x, FTInt y)> ConstructContextualMenu;
    std::function<bool(MenuItem* hitItem)> ContextualMenuAction;
    std::function<void(const std::shared_ptr<FTObject>& item)> ObjectDoubleClick;
    // The XML format's hooks: the owner's tag text for an object (written Base64 as "tg"),
    // the decoded bytes of a "tg" read back with its object, an item for an element the
    // editor does not know (null for none), and an element nobody made an item of.
    std::function<QString(const FTBase& object)> XmlEncodeTag;
    std::function<void(const QByteArray& data, FTBase& object)> XmlDecodeTag;
    std::function<std::shared_ptr<FTObject>(const QDomElement& element)> XmlObjectCreate;
    std::function<std::shared_ptr<FTObject>(const QXmlStreamAttributes& attributes)> XmlObjectCreateFromAttributeList;
    std::function<void(const QDomElement& element)> UnrecognizedXmlObject;
    std::function<void(const QXmlStreamAttributes& attributes)> UnrecognizedXmlObjectFromAttributeList;
    std::function<void()> SelectionChanged;
    std::function<void(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                       const std::shared_ptr<FTInsertionOffset>& newPosition)>
        InsertionPointChanged;
    std::function<std::vector<FTSpellCheckWord>(const QString& text)> SpellCheckParagraph;
    std::function<bool(const std::shared_ptr<FTPicture>& picture)> InsertImage;
    // The platform's text-to-speech, when the owner provides one.
    std::function<void(const QString& text, bool interrupt)> SpeechOutput;
    // The default paragraph style of a new document (null: built from the defaults). The
    // control's first document is made with the control, before a handler can be set: an
    // owner that answers it rebuilds that document's default with callDefaultParagraphStyle
    // and FTDocument::setDefaultParagraphStyle before the first paragraph is added.
    std::function<std::shared_ptr<FTParagraphStyle>()> DefaultParagraphStyle;
    // The text or its formatting changed through a command.
    std::function<void(FormattedText& sender)> TextChanged;
    // Raised once at the end of open().
    std::function<void()> Open;
    // Layout events: before every line is drawn, when a page is appended (the handler may
    // supply the page), and around the content of every page drawn or printed.
    std::function<void(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                       FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                       FTInt rightEdge, FTInt alignment, bool printing, double scale)>
        DrawLine;
    std::function<std::shared_ptr<FTPage>()> NewPage;
    std::function<void(FTGraphics& g, FTPage& page, bool printing, double scale)> PrePageDraw;
    std::function<void(FTGraphics& g, FTPage& page, bool printing, double scale)> PostPageDraw;

    void callDrawLine(FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                      FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge,
                      FTInt rightEdge, FTInt alignment, bool printing, double scale) override;
    std::shared_ptr<FTPage> callNewPage() override;
    void callPrePageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) override;
    void callPostPageDraw(FTGraphics& g, FTPage& page, bool printing, double scale) override;

protected:
    // ---- input: keys, text input, mouse, clipboard, editing calls --------------------------
    // True for a key to swallow: control characters but tab and return; characters above
    // 127 while a function, Clear or Help key is held.
    virtual bool filterKeys(const QString& key);
    virtual bool isArrowKeyPressed();
    // Caret keys (FormattedTextCaretKeys.cpp); they read the held modifiers themselves.
    virtual bool handleArrowKeys();
    virtual void handleLeftArrowKey();
    virtual void handleRightArrowKey();
    virtual void handleUpArrowKey();
    virtual void handleDownArrowKey();
    virtual void handleShiftOptionLeftArrowKey();
    virtual void handleShiftOptionRightArrowKey();
    virtual void handleShiftOptionUpArrowKey();
    virtual void handleShiftOptionDownArrowKey();
    virtual void handleHomeKey();
    virtual void handleEndKey();
    // Home and End as this platform's editors have them: the caret to the start or end of
    // its line, with Control to the start or end of the text, with Shift extending the
    // selection there. end: End, else Home.
    virtual void handleLineEdgeKey(bool end);
    virtual bool handlePageKeys(bool prior);
    virtual void handlePageUp(bool inhibit);
    virtual void handlePageDown(bool inhibit);
    // Deletion (FormattedTextDeletion.cpp): Backspace (8) and Delete (127).
    virtual bool handleDeleteKeys(const QString& key);
    // A dropped local file: a picture, a "txt" or "rtf" file goes in at drop (true); any
    // other file, or one that cannot be read or is over 16 MiB, is left to the owner.
    virtual bool handleFolderDrop(const QString& path, const std::shared_ptr<FTInsertionOffset>& drop);
    virtual void handleAutoCompleteKey();

    // The end of open(): raises Open. A subclass that handles its base's Open itself
    // (FTEditField) overrides it.
    virtual void Event_Open();
    // setScale with notify: the document follows and the view is updated in full.
    void scaleChanged() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Input from Qt (FormattedTextCommands.cpp): keys become selectors or go to callKeyDown;
    // input-method text goes to the text-input handlers.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // The standard Copy, Cut, Paste and Select All keys no menu took.
    bool editShortcut(QKeyEvent* event);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The command templates of the formatting commands (FormattedTextFormatting.cpp).
    using RangeChange = std::function<void(const std::shared_ptr<FTInsertionOffset>& start,
                                           const std::shared_ptr<FTInsertionOffset>& end)>;
    using TypingChange = std::function<void(FTCharacterStyle& typingStyle)>;
    void applyCharacterCommand(const QString& undoName, const RangeChange& change,
                               const TypingChange& typing, bool raiseTextChanged = true);
    // A toggle: the opposite of the query's answer (mixed answer false) over the range.
    using FlagQuery = bool (FormattedText::*)(bool mixedAnswer) const;
    using FlagCommand = void (FTDocument::*)(const std::shared_ptr<FTInsertionOffset>& start,
                                             const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void applyToggle(const QString& undoName, FlagQuery query, FlagCommand command,
                     const TypingChange& typing);
    void applyHyperLinkCommand(const QString& undoName, bool useSelection, const RangeChange& change);
    void applyParagraphCommand(const QString& undoName, const std::function<void(FTDocument&)>& change,
                               bool full = false);
    FTDocument& requireDocument() const;
    FTUndoManager& requireUndo() const;
    // setText and setXML: the document replaced with updates held off, then redrawn.
    void replaceContent(const std::function<void(FTDocument&)>& replace);
    // Lays a display that has been sized out again (new content in edit view).
    void refitDisplay();
    bool mOpened = false;
    // The pointer shown before typing hid it.
    QCursor mCursorBeforeTyping;
    // What a paste into a control that holds plain text takes (pastedText).
    QString mPastedText;
    // True when why is empty; otherwise the refusal of an insertion past a limit
    // (FormattedTextLimits.cpp), its message under title, then false.
    bool acceptsUnless(const QString& why, const QString& title);

    std::shared_ptr<FTUndoManager> mUndo;
    double mDefaultTabStop = 0.5;
    FTCompletion mCompletion{*this};

    // ---- input: keys, text input, mouse, clipboard, editing calls --------------------------
    FTInt mObjectCountId = 0;
    // The picture in resize mode at the press.
    std::shared_ptr<FTPicture> mCurrentResizePicture;
    // The custom object the press hit.
    std::shared_ptr<FTCustom> mTargetCustomObject;
    // Set by the first resize step of a press: the caret then and the size before it.
    std::shared_ptr<FTInsertionOffset> mImageResizeOffset;
    FTInt mImageResizeWidthOld = -1, mImageResizeHeightOld = -1, mImageResizeWidthNew = -1, mImageResizeHeightNew = -1;
    FTInt mClickCount = 0;
    qint64 mMouseDownStartTime = -1;
    qint64 mAbsoluteMouseDownTime = 0;
    // 0 none, 2 word, 3 paragraph: the unit a drag extends by.
    FTInt mAnchorType = 0;
    std::shared_ptr<FTInsertionOffset> mAnchorLeft, mAnchorRight, mAnchorOffset, mLastEndPosition;
    std::shared_ptr<FTInsertionOffset> mLastClickOffset, mCurrentInsertionOffset;
    FTInt mLastInsertion = -1;
    // The press landed in the selection it kept: a drag moves the content.
    bool mPressInSelection = false;
    FTInt mMouseDownX = 0, mMouseDownY = 0, mMouseDragX = 0, mMouseDragY = 0;
    bool mInDragAndDrop = false;

    // ---- settings ---------------------------------------------------------------------
    FTUtilities::AutoEnableData mEditMenuAutoEnableState;

    // ---- display surface and redraw cycle (FormattedTextDisplay.cpp) ------------------------
    // The last drawing showed no caret (it stood outside the display): a blink changes no
    // pixel while the caret stays where it was.
    bool mCaretOffDisplay = false;
    // A blink waits for the update tick, drawn in place.
    bool mCaretBlinkPending = false;
    // What the last drawing showed (valid once a drawing made it) and where the caret was.
    DrawnView mDrawnView;
    bool mDrawnViewValid = false;
    FTInt mDrawnCaretParagraph = -1;
    // Set by updateDraw for the drawing it asks for: that one may draw only what changed.
    bool mDrawChangedOnly = false;
    // A deferred request that came through update(): the whole display is drawn.
    bool mDrawEverythingPending = false;
    // Drawings of the display (whole or in part) since the control was made.
    FTInt mDrawingCount = 0;

    // ---- hooks the inline items call ----------------------------------------------------
    std::shared_ptr<FTPicture> mContextualMenuTarget;
    // The caret as it was when the contextual menu was built; put back before the owner
    // handles the chosen entry.
    std::shared_ptr<FTInsertionOffset> mContextualInsertionOffset;

    // ---- input: keys, text input, mouse, clipboard, editing calls --------------------------
    // The arrow keys: direction -1 (Left, Up) or 1 (Right, Down); vertical for Up and Down.
    void handleArrowKey(int direction, bool vertical);
    void callInsertTextEvent(const QString& text, const TextRange* range);
    void callSetIncompleteText(const QString& text, const TextRange* range);
    void callDiscardIncompleteText();
    // The caret's rectangle, one line high; the range is shortened to its line's end.
    bool Event_RectForRange(TextRange& range, QRect& rect);
    void deleteInputText(const TextRange& range);
    void deleteInputBackward();
    bool runInputCommand(const QString& selector);
    // The selection's forms for the clipboard and drags; null without a selection.
    QMimeData* mimeDataOfSelection() const;
    void copySelected();
    bool isCopyActionAvailable() const;
    bool isCutActionAvailable() const;
    bool isClearActionAvailable() const;
    // The plain text of data, with editor line ends: its text, else the text of its RTF,
    // else of its HTML; empty when it holds none of them. A field that takes only text
    // pastes this, so a clipboard another program filled with RTF or HTML alone pastes too.
    // Judged against the paste limits as it is taken (FormattedTextLimits.cpp): past them
    // false after a message under title, text empty.
    bool plainTextOf(const QMimeData& data, const QString& title, QString& text);
    // The text of an HTML fragment as plain text, with editor line ends; pictures and
    // other embedded objects leave nothing.
    static QString textOfHtml(const QString& html);
    // A local regular file of at most 16 MiB: a picture, a text file (RTF when it starts
    // so) or else its name; anything else is reported through UiService, nothing inserted.
    void insertFileReference(const QUrl& url);
    // A local regular file of at most 16 MiB; otherwise false after a message through
    // UiService under title.
    bool checkInsertableFile(const QString& path, const QString& title);
    void refuseFile(const QString& title, const QString& why);
    static QString textOfRtfWithinLimits(const QByteArray& rtf, QString& text);
    static QString textOfHtmlWithinLimits(const QString& html, QString& text, TabItems tabs = TabItems::EveryTab,
                                          qsizetype joined = 0);
    // The most characters the paragraph an insertion goes into holds besides it: the
    // caret's paragraph (a drop's place), or where a selection goes first the head of its
    // first paragraph and the tail of its last joined, whichever is longer.
    qsizetype insertionParagraphLength() const;
    bool acceptsInsertion(const QMimeData& data, const QString& title);
    bool acceptsInsertion(const QString& text, const QString& title);
    bool acceptsRtfInsertion(const QByteArray& rtf, const QString& title);
    // The text of RTF (of HTML) as a control that holds plain text takes it, judged: false
    // after the message past a limit, text empty.
    bool textOfRtfFor(const QByteArray& rtf, const QString& title, QString& text);
    bool textOfHtmlFor(const QString& html, const QString& title, QString& text);
    static QByteArray dragToken();
    // Drags the picture in resize mode out of the control (its source image, XML, RTF and
    // the origin mark); the drag data is kept in testDragItem while useTestDragItems.
    void handlePictureDrag(FTInt x, FTInt y);
    // Runs Qt's drag of data from the press point (copy only while ReadOnly).
    void execDrag(std::unique_ptr<QMimeData> data, FTInt x, FTInt y);
    bool acceptsDrop(const QMimeData& data) const;
    // At open: drops are taken only when the control is neither read-only nor without
    // DragAndDrop then.
    void setUpAcceptDrops();
    void callMouseMove(FTInt x, FTInt y);
    void callMouseEnter();
    void callMouseExit();
    // 5, 7 and 8 give the picture in resize mode that handle's pointer; others nothing.
    void setHandleCursor(FTInt handle);
    // Null: the standard pointer.
    void setMouseCursor(std::optional<Qt::CursorShape> shape);
    // False when the press grabbed a handle of the picture in resize mode (a resize
    // starts); true for an ordinary press.
    bool handlePictureResize(FTInt x, FTInt y);
    // One drag step with a handle held: the picture follows the pointer.
    void resizePictureStep(FTInt x, FTInt y);
    void handleMouseDown(FTInt x, FTInt y);
    // Presses on one document position within getTripleClickTime of the series' first
    // press count up to three.
    void handleClickCount();
    void handleClicks(FTInt x, FTInt y);
    bool handleSingleClick(FTInt x, FTInt y);
    void handleDoubleClick(FTInt x, FTInt y);
    void handleTripleClick(FTInt x, FTInt y);
    // Twice the system double-click time, in ticks (sixtieths of a second).
    FTInt getTripleClickTime() const;
    bool selectWordFromInsertionPoint();
    std::shared_ptr<FTInsertionOffset> findAnchorPosition(FTInt type, const std::shared_ptr<FTInsertionOffset>& position,
                                                          bool forward) const;
    void mouseDragSelection(FTInt x, FTInt y);
    void mouseShiftDragSelection(FTInt x, FTInt y);
    void callHyperlinkClick(const QString& link);
    // Live spell check (FormattedTextSpelling.cpp, FTSpellMarks), with SpellCheckWhileTyping:
    // when the caret leaves a word, the word before and the word after the place it left
    // are asked of the owner's SpellCheckWord (true: misspelled) and marked or cleared.
    void checkSpellingLive(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                           const std::shared_ptr<FTInsertionOffset>& newPosition);

    // ---- display surface and redraw cycle (FormattedTextDisplay.cpp) ------------------------
    // Whether the next drawing may keep the caret's pixels: the plain display (not page
    // view, not zoomed out, one pixel per point), with no hook drawing over the document
    // afterwards.
    bool canDrawCaretApart() const;
    // After a drawing at x: where the kept rectangle lies in the display.
    void placeCaret(FTInt x);
    // A pending blink: the state's pixels put back, only their rectangle repainted. Draws
    // everything when the caret moved since the drawing.
    void blinkInPlace();
    // Whether the caret stands where the last drawing put it (the kept rectangle's place).
    bool caretAtDrawnPlace() const;
    // Whether a blink now needs nothing but the kept pixels: the caret stands where the
    // last drawing put it, and that kept its rectangle whole or showed no caret.
    bool caretStillAsDrawn() const;
    DrawnView currentView() const;
    // Draws what changed since the last drawing and asks Qt to repaint those rows; false
    // when that cannot be told, and the whole display needs drawing.
    bool drawChanged();
    // After a drawing at x: the caret's kept pixels placed, or the caret noted as off the
    // display; what the drawing showed recorded.
    void finishDrawing(FTInt x);
    void drawCorner(QPainter& g);

    // ---- scroll bars and scrolling (FormattedTextScrolling.cpp) -------------------------------
    // In edit view, an auto-hidden vertical bar that the text will surely need (more lines
    // than the display holds) is shown before the text is laid out: shown after, it would
    // narrow the view and have every line wrapped again.
    void showVerticalScrollbarAhead();
};
