// The control's RTF entry points: loading, insertion, and insertion recorded for undo.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QCursor>

namespace {

// The control's pointer for the length of a scope, given back on every exit.
class WaitCursor {
public:
    explicit WaitCursor(QWidget& widget)
        : w(widget), had(widget.testAttribute(Qt::WA_SetCursor)), previous(widget.cursor()) {
        w.setCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (had)
            w.setCursor(previous);
        else
            w.unsetCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    QWidget& w;
    bool had;
    QCursor previous;
};

}  // namespace

void FormattedText::setRTF(const QByteArray& rtf) {
    replaceContent([&](FTDocument& d) {
        d.deleteAll();
        d.setRTF(rtf);
    });
}

void FormattedText::insertRTF(const QByteArray& rtf) {
    QByteArray clean = rtf;
    clean.replace('\0', QByteArray());
    if (requireDocument().insertRtfString(clean)) requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::InsertRTFWithUndo(const QByteArray& rtf) {
    if (ReadOnly) return;
    const WaitCursor wait(*this);
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    // The step below must not take this insertion as its own.
    history.finishTop();
    std::shared_ptr<FTInsertionOffset> start, end;
    const QString replaced = d.getSelectedXML(start, end);
    FTUtilities::ParagraphAttributes attributes;
    if (const auto p = d.getParagraph(start->paragraph)) attributes = p->getParagraphAttributes();
    {
        FTUndoManager::RecordedAction action(history);
        insertRTF(rtf);
    }
    const auto after = d.getInsertionOffset();
    if (const auto p = d.getParagraph(after->paragraph)) {
        const FTInt beyond = after->offset - p->getLength();
        if (beyond > 0) {
            after->offset -= beyond;
            start->offset = std::max<FTInt>(0, start->offset - beyond);
        }
    }
    history.savePaste(start, end, after, replaced, d.getXML(start, after), attributes);
    callTextChangedEvent();
}
