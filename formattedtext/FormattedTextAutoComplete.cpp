// Auto-complete: the control's calls into its completion (FTCompletion), the owner's
// AutoCompleteOptions first, and Tab, which completes a single option, offers several in
// the pop-up or types a tab. Every completion and the tab are recorded for undo.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/undo/FTUndoManager.h"

void FormattedText::setAutoCompleteOptions(QStringList& options) { mCompletion.setWords(options); }

QString FormattedText::getAutoCompletePrefix(const QString& wordPattern, const QString& extra) const {
    return mCompletion.prefix(wordPattern, extra);
}

FTInt FormattedText::prefixBinarySearch(const QStringList& list, const QString& prefix) {
    return FTCompletion::prefixBinarySearch(list, prefix);
}

void FormattedText::getAutoCompleteOptions(QString& prefix, QStringList& options) {
    if (AutoCompleteOptions && mDoc && AutoCompleteOptions(mDoc->getInsertionPoint(), prefix, options)) return;
    mCompletion.listedOptions(prefix, options);
}

void FormattedText::handleAutoCompleteKey() {
    QString prefix;
    QStringList options;
    getAutoCompleteOptions(prefix, options);
    if (options.isEmpty()) {
        if (ReadOnly || !mDoc) return;
        // The tab goes in as typing, so that undo takes it back.
        if (mDoc->isSelected())
            saveTypingOverSelection(QStringLiteral("\t"));
        else
            requireUndo().saveTyping(QStringLiteral("\t"), mDoc->getInsertionPoint()->getOffset());
        mDoc->insertString(QStringLiteral("\t"), styleBinding);
        setStyleBinding(nullptr);
        callTextChangedEvent();
    } else if (options.size() == 1) {
        insertTextWithUndo(options.front().mid(prefix.size()));
    } else {
        showAutoComplete(prefix, options);
    }
}

void FormattedText::showAutoComplete(const QString& prefix, const QStringList& options) {
    mCompletion.show(prefix, options);
}

void FormattedText::hideAutoComplete() { mCompletion.hide(); }

void FormattedText::updateAutoComplete() { mCompletion.update(); }

void FormattedText::positionAutoCompleteWindow(FTInt x, FTInt y) { mCompletion.position(x, y); }
