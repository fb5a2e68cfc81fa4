// Command selectors and the Qt input events. The widget is the text-input canvas: keys that
// edit or move become selectors ("moveLeft:", "deleteBackward:", ...), offered to the
// owner's DoCommand first; other keys with text go to callKeyDown; input-method text goes
// to the text-input handlers. The standard shortcuts that no menu took run the Edit
// commands.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTAutoCompleteWindow.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRect>
#include <QSet>
#include <QStringList>

using namespace FTInput;

namespace {
// Fills the caller's set the first time it comes in empty and hands back that same set. Later
// calls skip the loop, so a key press costs a hash lookup, not a rebuild. The result refers to the
// store passed in, which must therefore outlive the call.
const QSet<QString>& set(std::initializer_list<const char*> names, QSet<QString>& store) {
    if (store.isEmpty())
        for (const char* n : names) store.insert(QString::fromLatin1(n));
    return store;
}
// Each use expands to its own lambda and so owns its own static set, built when that test is first
// reached. The list must be constant: names that varied from call to call would be ignored after
// the first.
#define SELECTORS(...)                                   \
    [] () -> const QSet<QString>& {                      \
        static QSet<QString> s;                          \
        return set({__VA_ARGS__}, s);                    \
    }()
}  // namespace

// A true from the owner's callback ends the matter: the built-in command doesn't run. A false, or
// no callback, falls through to runInputCommand, whose result tells the key handler whether the
// key was used.
bool FormattedText::Event_DoCommand(const QString& selector) {
    if (DoCommand && DoCommand(selector)) return true;
    return runInputCommand(selector);
}

// Runs one selector by comparing it with the groups below; the first match wins. False means that
// no group knows the selector. Some groups do nothing on purpose and still count as handled, so
// their keys go no further.
bool FormattedText::runInputCommand(const QString& s) {
    // During a mouse press the command is swallowed: reporting it as handled keeps the key from
    // being passed on, and neither text nor caret changes under the drag.
    if (inMouseDownEvent) return true;
    FTDocument& d = requireDocument();
    setVisibleCursorState(false);
    UpdateHold hold(*this);
    repairCaret(d);
    bool handled = true;
    // Plain, word and selecting moves share one handler that takes no argument, so the difference
    // between the selectors is not passed on from here.
    if (SELECTORS("moveLeft:", "moveWordLeft:", "moveLeftAndModifySelection:").contains(s)) {
        handleLeftArrowKey();
        callSelectionChangedEvent();
    } else if (SELECTORS("moveRight:", "moveWordRight:", "moveRightAndModifySelection:").contains(s)) {
        handleRightArrowKey();
        callSelectionChangedEvent();
    } else if (SELECTORS("moveDown:", "moveToEndOfLine:", "moveToEndOfParagraph:", "moveToRightEndOfLine:",
                         "moveForward:", "moveDownAndModifySelection:", "moveToEndOfLineAndModifySelection:",
                         "moveToEndOfParagraphAndModifySelection:", "moveToRightEndOfLineAndModifySelection:")
                   .contains(s)) {
        handleDownArrowKey();
        callSelectionChangedEvent();
    } else if (SELECTORS("moveUp:", "moveToBeginningOfLine:", "moveToLeftEndOfLine:", "moveToBeginningOfDocument:",
                         "moveToBeginningOfParagraph:", "moveBackward:", "moveUpAndModifySelection:",
                         "moveToBeginningOfLineAndModifySelection:", "moveToLeftEndOfLineAndModifySelection:",
                         "moveToBeginningOfParagraphAndModifySelection:")
                   .contains(s)) {
        handleUpArrowKey();
        callSelectionChangedEvent();
    } else if (SELECTORS("deleteBackward:", "deleteWordBackward:").contains(s)) {
        deleteInputBackward();
    } else if (SELECTORS("deleteForward:", "deleteWordForward:").contains(s)) {
        handleForwardDelete();
    } else if (s == QLatin1String("moveWordRightAndModifySelection:")) {
        handleRightArrowKey();
        callSelectionChangedEvent();
    } else if (s == QLatin1String("moveWordLeftAndModifySelection:")) {
        handleLeftArrowKey();
        callSelectionChangedEvent();
    } else if (SELECTORS("deleteToEndOfLine:", "deleteToEndOfParagraph:", "deleteToBeginningOfLine:",
                         "deleteToBeginningOfParagraph:", "yank:", "rbToggleOverwriteMode")
                   .contains(s)) {
    } else if (SELECTORS("insertNewline:", "insertNewlineIgnoringFieldEditor:").contains(s)) {
        // Return takes the same route as typed characters, as a carriage return, and not a
        // separate insertion path.
        callKeyDown(QStringLiteral("\r"));
    } else if (SELECTORS("insertTab:", "insertTabIgnoringFieldEditor:").contains(s)) {
        // With AutoComplete on, Tab belongs to completion and no tab character is inserted here.
        if (AutoComplete) handleAutoCompleteKey();
        else insertInputText(QStringLiteral("\t"), nullptr);
    } else if (SELECTORS("scrollPageDown:", "pageDown:", "pageDownAndModifySelection:").contains(s)) {
        // The paging handlers are given the update state from before the hold, as they move the
        // view themselves.
        handlePageDown(hold.prior);
    } else if (SELECTORS("scrollPageUp:", "pageUp:", "pageUpAndModifySelection:").contains(s)) {
        handlePageUp(hold.prior);
    } else if (SELECTORS("scrollToBeginningOfDocument:", "moveToBeginningOfDocumentAndModifySelection:").contains(s)) {
        // The earlier update state is put back before the handler runs and not after it, so a
        // display that was allowed to redraw can do so while the handler scrolls.
        setInhibitUpdates(hold.prior);
        handleHomeKey();
    } else if (SELECTORS("scrollToEndOfDocument:", "moveToEndOfDocument:", "moveToEndOfDocumentAndModifySelection:")
                   .contains(s)) {
        setInhibitUpdates(hold.prior);
        handleEndKey();
    } else if (SELECTORS("moveToStartOfLineOrText:", "moveToEndOfLineOrText:").contains(s)) {
        // The argument picks the edge: true for the end, false for the start.
        handleLineEdgeKey(s == QLatin1String("moveToEndOfLineOrText:"));
        callSelectionChangedEvent();
    } else if (s == QLatin1String("cancelOperation:")) {
    } else {
        handled = false;
    }
    if (!handled) return false;
    d.blinkCaret(true);
    hold.giveBack();
    // Set directly and not through update(), which would also set mDrawEverythingPending. Left
    // this way, the timer's updateDraw can try drawChanged and repaint only the touched
    // paragraphs.
    updateFlag = true;
    // Commands that scroll the view leave the caret where it may be out of sight; asking for it to
    // be brought into view would undo the scroll. The assignment also clears a request still
    // waiting from an earlier key.
    scrollToCaretFlag = !SELECTORS("scrollPageDown:", "pageDown:", "pageDownAndModifySelection:", "scrollPageUp:",
                                   "pageUp:", "pageUpAndModifySelection:", "scrollToEndOfDocument:",
                                   "scrollToBeginningOfDocument:", "moveToEndOfDocumentAndModifySelection:",
                                   "moveToBeginningOfDocumentAndModifySelection:")
                            .contains(s);
    wakeUpdateTimer();
    return true;
}

// The list above is this file's own; a unity batch must not carry it into the next file.
#undef SELECTORS

namespace {
// The selector of an editing or moving key; empty for keys that type or are left alone.
QString selectorFor(const QKeyEvent& e) {
    const bool shift = e.modifiers() & Qt::ShiftModifier;
    switch (e.key()) {
    case Qt::Key_Left: return shift ? QStringLiteral("moveLeftAndModifySelection:") : QStringLiteral("moveLeft:");
    case Qt::Key_Right: return shift ? QStringLiteral("moveRightAndModifySelection:") : QStringLiteral("moveRight:");
    case Qt::Key_Up: return shift ? QStringLiteral("moveUpAndModifySelection:") : QStringLiteral("moveUp:");
    case Qt::Key_Down: return shift ? QStringLiteral("moveDownAndModifySelection:") : QStringLiteral("moveDown:");
    // Home and End move the caret to the line's start and end, with Control to the text's,
    // as every editor on this platform does; the handler reads Shift and Control itself.
    case Qt::Key_Home: return QStringLiteral("moveToStartOfLineOrText:");
    case Qt::Key_End: return QStringLiteral("moveToEndOfLineOrText:");
    case Qt::Key_PageUp: return QStringLiteral("scrollPageUp:");
    case Qt::Key_PageDown: return QStringLiteral("scrollPageDown:");
    case Qt::Key_Backspace: return QStringLiteral("deleteBackward:");
    case Qt::Key_Delete: return QStringLiteral("deleteForward:");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("insertNewline:");
    case Qt::Key_Tab: return (e.modifiers() & Qt::ControlModifier) ? QString() : QStringLiteral("insertTab:");
    // runInputCommand has an empty branch for this selector, so Escape is accepted and doesn't
    // reach the parent widget, even when the owner declines it.
    case Qt::Key_Escape: return QStringLiteral("cancelOperation:");
    default: return QString();
    }
}
}  // namespace

bool FormattedText::event(QEvent* e) {
    // Tab and Backtab are the control's keys, not a focus move.
    if (e->type() == QEvent::KeyPress) {
        // QWidget::event would use a plain Tab to move the focus before keyPressEvent saw it,
        // hence the direct call. With Control held, the key takes the usual way.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void FormattedText::keyPressEvent(QKeyEvent* e) {
    // The base class ignores the event, which lets the parent widget have the key.
    if (!mDoc) return QWidget::keyPressEvent(e);
    // While the completion pop-up is open its keys (Escape, Up, Down, Tab, Return, typing)
    // are its own, also when the field kept the keyboard.
    if (isAutoCompleteOpen() && autoCompleteWindow() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        autoCompleteWindow()->handleKey(e->key(), e->text())) {
        e->accept();
        return;
    }
    bool handled = false;
    // The order of these tests matters. Shortcuts come before text because a Control combination
    // can carry a control character as its text, which would otherwise be typed.
    if (e->matches(QKeySequence::Undo)) {
        editUndoAction();
        handled = true;
    } else if (e->matches(QKeySequence::Redo)) {
        editRedoAction();
        handled = true;
    } else if (editShortcut(e)) {
        handled = true;
    } else if (const QString selector = selectorFor(*e); !selector.isEmpty()) {
        // Each selector selectorFor returns has a branch in runInputCommand, so these keys end up
        // accepted whether or not DoCommand takes them.
        handled = Event_DoCommand(selector);
    } else if (!e->text().isEmpty()) {
        handled = callKeyDown(e->text());
    }
    flushInput();
    if (handled) e->accept();
    else QWidget::keyPressEvent(e);
}

void FormattedText::inputMethodEvent(QInputMethodEvent* e) {
    if (!mDoc) return;
    // Committed text is inserted. An event with neither commit nor preedit text while a
    // composition is open means it was cancelled, so the unfinished text is discarded. With no
    // composition open, such an empty event changes nothing.
    if (!e->commitString().isEmpty() || (incompleteText && e->preeditString().isEmpty())) {
        if (e->commitString().isEmpty()) callDiscardIncompleteText();
        else callInsertTextEvent(e->commitString(), nullptr);
    }
    // One event may carry both strings. The commit must go in first, so that the new composition
    // starts after it: commit "ab" with preedit "c" inserts "ab", then shows "c" as unfinished.
    if (!e->preeditString().isEmpty()) callSetIncompleteText(e->preeditString(), nullptr);
    flushInput();
    e->accept();
}

QVariant FormattedText::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (!mDoc) return QWidget::inputMethodQuery(query);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: {
        TextRange range = Event_SelectedRange();
        range.Location -= 1;
        QRect r;
        // The query is const but the range lookup is not, hence the cast. The right edge is moved
        // out by one so that a bare caret of width 0 becomes 1 wide and doesn't count as an empty
        // rectangle.
        if (const_cast<FormattedText*>(this)->Event_RectForRange(range, r)) return r.adjusted(0, 0, 1, 0);
        return QRect();
    }
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        // With a selection, s is its start and serves as the anchor, while the cursor position
        // comes from the insertion offset. Without one, both are the caret, so the two queries
        // give the same number.
        std::shared_ptr<FTInsertionOffset> s, e;
        if (mDoc->isSelected()) mDoc->getSelectionRange(s, e);
        else s = e = mDoc->getInsertionOffset();
        // Positions within the caret's paragraph, which is the surrounding text.
        return int((query == Qt::ImCursorPosition ? mDoc->getInsertionOffset() : s)->offset);
    }
    case Qt::ImSurroundingText: {
        // The cursor and anchor offsets reported above are read by the input method as places in
        // this string, so the text and the way offsets are counted must change together.
        const auto p = mDoc->getInsertionPoint()->getCurrentParagraph();
        return p ? p->getText(true) : QString();
    }
    case Qt::ImCurrentSelection: {
        if (!mDoc->isSelected()) return QString();
        std::shared_ptr<FTInsertionOffset> s, e;
        mDoc->getSelectionRange(s, e);
        return mDoc->getText(s, e);
    }
    case Qt::ImFont: return font();
    default: return QWidget::inputMethodQuery(query);
    }
}
