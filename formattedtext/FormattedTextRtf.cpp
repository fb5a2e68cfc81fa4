// The control's RTF entry points: loading, insertion, and insertion recorded for undo.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QCursor>

void FormattedText::setRTF(const QByteArray& rtf) {
    replaceContent([&](FTDocument& d) {
        d.deleteAll();
        d.setRTF(rtf);
    });
}

void FormattedText::insertRTF(const QByteArray& rtf) {
    QByteArray clean = rtf;
    // Drops every zero byte, so a, 0, b goes in as ab; the caller's array stays unchanged.
    clean.replace('\0', QByteArray());
    // The undo manager is told only when the insertion returns true; the event and redraw below
    // follow either way.
    if (requireDocument().insertRtfString(clean)) requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::insertRTFWithUndo(const QByteArray& rtf) {
    // insertRTF runs as the recorded step, so its zero-byte removal applies here too.
    recordInsertion([&] { insertRTF(rtf); });
}
