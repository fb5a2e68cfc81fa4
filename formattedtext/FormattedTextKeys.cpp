// The key engine: one key's text either runs as a command (caret, page, deletion and
// auto-complete keys, keys aimed at a selected picture) or is typed with undo. Updates are
// held off for the whole key; the next update redraws (updateFlag, scrollToCaretFlag).

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <array>

using namespace FTInput;

void FTInput::repairCaret(FTDocument& d) {
    const auto para = d.getInsertionPoint()->getCurrentParagraph();
    if (para && para->getLength() < d.getInsertionOffset()->offset)
        d.setInsertionPoint(para, para->getLength(), false);
}

namespace {
// F1 to F16, keypad Clear and Help (Insert): a character above 127 that arrives while one
// of them is held is swallowed.
bool functionKeyHeld() {
    for (int k = Qt::Key_F1; k <= Qt::Key_F16; ++k)
        if (keyHeld(k)) return true;
    return keyHeld(Qt::Key_Clear) || keyHeld(Qt::Key_Help) || keyHeld(Qt::Key_Insert);
}

char32_t firstCode(const QString& key) { return key.isEmpty() ? 0 : key.toUcs4().value(0); }

// Enter on the numeric keypad is down: Qt names it Key_Enter.
bool keypadEnterHeld() { return keyHeld(Qt::Key_Enter); }
}  // namespace

bool FormattedText::filterKeys(const QString& key) {
    const char32_t c = firstCode(key);
    if (c >= 32 && c <= 127) return false;
    if (c == 13 || c == 9) return false;
    if (c < 32) return true;
    return functionKeyHeld();
}

bool FormattedText::isArrowKeyPressed() {
    for (int k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up})
        if (keyHeld(k)) return true;
    return false;
}

bool FormattedText::isOptionKeyPressed() { return controlHeld(); }

bool FormattedText::callKeyDown(const QString& received) {
    if (inMouseDownEvent) return true;
    FTDocument& d = requireDocument();
    setVisibleCursorState(false);
    UpdateHold hold(*this);
    repairCaret(d);
    QString key = received;
    const char32_t code = firstCode(key);

    if (!isArrowKeyPressed() && controlHeld() && !altHeld() && code != 8 && code != 127) return false;

    const auto finish = [&] {
        d.blinkCaret(true);
        hold.giveBack();
        updateFlag = true;
        scrollToCaretFlag = true;
        wakeUpdateTimer();
        return true;
    };
    if (AutoComplete && key == QStringLiteral("\t")) {
        handleAutoCompleteKey();
        return finish();
    }
    if (handleArrowKeys()) {
        callSelectionChangedEvent();
        return finish();
    }
    if (handlePageKeys(hold.prior)) {
        hold.forget();
        return true;
    }
    if (d.isInResizeMode()) {
        const auto picture = d.getResizePicture();
        if (picture && picture->callKeyDown(key)) return finish();
        if (code == 8) {
            d.setInsertionPoint(d.getInsertionOffset()->plus(1), false);
        } else if (code != 127) {
            d.setInsertionPoint(d.getInsertionOffset()->plus(1), false);
            handleDeleteKeys(QString(QChar(8)));
            d.setResizePicture();
        }
    }
    if (handleDeleteKeys(key)) return finish();
    if (keypadEnterHeld())
        key = QStringLiteral("\r");
    else if (filterKeys(key))
        return finish();
    if (ReadOnly) return finish();

    if (key == QStringLiteral("\r") || key == QStringLiteral("\n")) {
        key = QStringLiteral("\r");
        d.compose();
    }
    // The owner may change the key; the history records what is inserted.
    if (KeyPress) KeyPress(key);
    // Typing over the selection is one step, which brings the selection back. A key the
    // owner emptied inserts nothing and records nothing.
    if (key.isEmpty()) {
    } else if (d.isSelected()) {
        saveTypingOverSelection(key);
    } else {
        requireUndo().saveTyping(key, d.getInsertionPoint()->getOffset());
    }
    d.insertString(key, styleBinding);
    setStyleBinding(nullptr);
    callTextChangedEvent();
    return finish();
}
