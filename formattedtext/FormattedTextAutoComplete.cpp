// Auto-complete: the owner's word list kept sorted without regard to case, the prefix
// before the caret (word characters and "."), a lower-bound search for it, and Tab, which
// completes a single option, offers several in the pop-up or types a tab. Every completion
// and the tab are recorded for undo.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTAutoCompleteWindow.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QListWidget>
#include <QRegularExpression>
#include <algorithm>

void FormattedText::setAutoCompleteOptions(QStringList& options) {
    std::sort(options.begin(), options.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_arsAutoCompleteOption = options;
}

QString FormattedText::getAutoCompletePrefix(const QString& wordPattern, const QString& extra) const {
    if (!doc) return QString();
    const auto p = doc->getInsertionPoint()->getCurrentParagraph();
    if (!p) return QString();
    const QString text = p->getText(true);
    if (text.isEmpty()) return QString();
    const FTInt e = std::min<FTInt>(doc->getInsertionOffset()->offset, text.size());
    const QRegularExpression word(wordPattern);
    // The usual word characters are told without the expression; the walk stops after
    // kMaxAutoCompletePrefix characters: a word that long completes to nothing, and the
    // caret's every drawing asks for it.
    const bool plainWord = wordPattern == QStringLiteral("\\w");
    const auto isWord = [&](QChar c) {
        // "\w" without Unicode properties: ASCII letters, digits and "_".
        if (plainWord && c.unicode() < 0x80)
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        return word.match(QString(c)).hasMatch();
    };
    FTInt s = e;
    while (s > 0) {
        const QChar c = text.at(s - 1);
        if (!(extra.size() > 0 && c == extra.at(0)) && !isWord(c)) break;
        if (e - s >= kMaxAutoCompletePrefix) return QString();
        --s;
    }
    return text.mid(s, e - s);
}

FTInt FormattedText::prefixBinarySearch(const QStringList& list, const QString& prefix) {
    if (list.isEmpty()) return -1;
    const qsizetype n = prefix.size();
    FTInt lo = 0, hi = list.size() - 1;
    while (lo < hi) {
        const FTInt mid = (lo + hi) / 2;
        if (list[mid].left(n).compare(prefix, Qt::CaseInsensitive) < 0) lo = mid + 1;
        else hi = mid;
    }
    return list[lo].left(n).compare(prefix, Qt::CaseInsensitive) == 0 ? lo : -1;
}

void FormattedText::getAutoCompleteOptions(QString& prefix, QStringList& options) {
    if (AutoCompleteOptions && doc && AutoCompleteOptions(doc->getInsertionPoint(), prefix, options)) return;
    options.clear();
    prefix = getAutoCompletePrefix(QStringLiteral("\\w"), QStringLiteral("."));
    if (prefix.isEmpty()) return;
    FTInt i = prefixBinarySearch(m_arsAutoCompleteOption, prefix);
    if (i < 0) return;
    const QChar last = prefix.back();
    const bool upper = last >= QLatin1Char('A') && last <= QLatin1Char('Z');
    for (; i < m_arsAutoCompleteOption.size(); ++i) {
        const QString& option = m_arsAutoCompleteOption[i];
        if (option.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0) break;
        if (option.compare(prefix, Qt::CaseInsensitive) == 0) continue;
        options << (upper ? option.toUpper() : option.toLower());
    }
}

void FormattedText::handleAutoCompleteKey() {
    QString prefix;
    QStringList options;
    getAutoCompleteOptions(prefix, options);
    if (options.isEmpty()) {
        if (ReadOnly || !doc) return;
        // The tab goes in as typing, so that undo takes it back.
        if (doc->isSelected())
            saveTypingOverSelection(QStringLiteral("\t"));
        else
            requireUndo().saveTyping(QStringLiteral("\t"), doc->getInsertionPoint()->getOffset());
        doc->insertString(QStringLiteral("\t"), styleBinding);
        setStyleBinding(nullptr);
        callTextChangedEvent();
    } else if (options.size() == 1) {
        insertTextWithUndo(options.front().mid(prefix.size()));
    } else {
        showAutoComplete(prefix, options);
    }
}

void FormattedText::showAutoComplete(const QString& prefix, const QStringList& options) {
    m_bAutoCompleteVisible = true;
    m_bAutoCompletePending = true;
    if (doc) {
        const auto caret = doc->getInsertionOffset();
        m_autoCompleteParagraph = caret->paragraph;
        m_autoCompleteStart = caret->offset - prefix.size();
    }
    if (!m_wAutoComplete) {
        m_wAutoComplete = new FTAutoCompleteWindow(*this);
        m_wAutoComplete->hide();
    }
    m_wAutoComplete->Display(prefix, options);
}

void FormattedText::hideAutoComplete() {
    m_bAutoCompletePending = false;
    m_autoCompleteParagraph = m_autoCompleteStart = -1;
    if (!m_bAutoCompleteVisible || !m_wAutoComplete) {
        m_bAutoCompleteVisible = false;
        return;
    }
    m_wAutoComplete->hide();
    m_wAutoComplete->deleteLater();
    m_wAutoComplete = nullptr;
    m_bAutoCompleteVisible = false;
}

void FormattedText::updateAutoComplete() {
    if (!m_bAutoCompleteVisible) return;
    QString prefix;
    QStringList options;
    getAutoCompleteOptions(prefix, options);
    // The caret left the word the pop-up was opened for (or the word is gone).
    const auto caret = doc ? doc->getInsertionOffset() : nullptr;
    const bool sameWord = caret && !doc->isSelected() && caret->paragraph == m_autoCompleteParagraph &&
                          caret->offset - prefix.size() == m_autoCompleteStart;
    if (options.isEmpty() || !sameWord) hideAutoComplete();
    else if (m_wAutoComplete) m_wAutoComplete->Display(prefix, options);
}

void FormattedText::positionAutoCompleteWindow(FTInt x, FTInt y) {
    if (!AutoComplete || !m_bAutoCompleteVisible || !m_wAutoComplete) return;
    const QPoint at = mapToGlobal(QPoint(int(x), int(y)));
    if (m_wAutoComplete->pos() != QPoint(at.x() + 10, at.y())) m_wAutoComplete->move(at.x() + 10, at.y());
    // Shown once, when it was opened; a drawing never opens a pop-up that was closed.
    if (m_bAutoCompletePending && !m_wAutoComplete->isVisible()) {
        m_bAutoCompletePending = false;
        m_wAutoComplete->show();
        m_wAutoComplete->list()->setFocus(Qt::PopupFocusReason);
    }
}
