/*
 * Completion works on one word, the one that ends at the caret. prefix reads it from the current
 * paragraph, listedOptions finds the words that extend it in the sorted list, and show, update,
 * position and hide run the pop-up. The paragraph and start offset stored by show are what update
 * later compares with the caret to tell whether it is still in the same word. setWords has to run
 * before listedOptions can offer anything, and show before update or position has an effect.
 */
#include "formattedtext/FTCompletion.h"

#include "formattedtext/FTAutoCompleteWindow.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"

#include <QListWidget>
#include <QRegularExpression>
#include <algorithm>

void FTCompletion::setWords(QStringList& words) {
    // The caller's own list is reordered too. The comparison ignores case just as
    // prefixBinarySearch does; a list sorted with case would break that search.
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    mWords = words;
}

QString FTCompletion::prefix(const QString& wordPattern, const QString& extra) const {
    const auto& doc = mControl.getDoc();
    if (!doc) return QString();
    const auto p = doc->getInsertionPoint()->getCurrentParagraph();
    if (!p) return QString();
    const QString text = p->getText(true);
    if (text.isEmpty()) return QString();
    // The caret's offset is limited to the text's length, so the walk never reads past the end.
    const FTInt e = std::min<FTInt>(doc->getInsertionOffset()->offset, text.size());
    const QRegularExpression word(wordPattern);
    // The usual word characters are told without the expression; the walk stops after
    // kMaxPrefix characters: a word that long completes to nothing, and the caret's every
    // drawing asks for it.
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
        // Tested only once a further word character is found: a word of exactly 256 characters is
        // still returned, one of 257 gives an empty string.
        if (e - s >= kMaxPrefix) return QString();
        --s;
    }
    return text.mid(s, e - s);
}

FTInt FTCompletion::prefixBinarySearch(const QStringList& list, const QString& prefix) {
    if (list.isEmpty()) return -1;
    const qsizetype n = prefix.size();
    FTInt lo = 0, hi = list.size() - 1;
    while (lo < hi) {
        const FTInt mid = (lo + hi) / 2;
        // Only the first n characters count, so all words with the prefix compare equal and the
        // search closes in on the first. In "bar", "foo", "Food", "zoo" with "fo", mid 1 matches
        // and sets hi to 1, mid 0 is lower and sets lo to 1: the answer is 1.
        if (list[mid].left(n).compare(prefix, Qt::CaseInsensitive) < 0) lo = mid + 1;
        else hi = mid;
    }
    return list[lo].left(n).compare(prefix, Qt::CaseInsensitive) == 0 ? lo : -1;
}

void FTCompletion::listedOptions(QString& prefix, QStringList& options) const {
    options.clear();
    prefix = this->prefix(QStringLiteral("\\w"), QStringLiteral("."));
    if (prefix.isEmpty()) return;
    FTInt i = prefixBinarySearch(mWords, prefix);
    if (i < 0) return;
    const QChar last = prefix.back();
    // Only A to Z count as upper case, so a prefix that ends in a digit or "." gets lower-case
    // options.
    const bool upper = last >= QLatin1Char('A') && last <= QLatin1Char('Z');
    for (; i < mWords.size(); ++i) {
        const QString& option = mWords[i];
        // Words that share a prefix stand together in the sorted list, so the first mismatch ends
        // the run.
        if (option.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0) break;
        if (option.compare(prefix, Qt::CaseInsensitive) == 0) continue;
        options << (upper ? option.toUpper() : option.toLower());
    }
}

void FTCompletion::show(const QString& prefix, const QStringList& options) {
    mOpen = true;
    mPending = true;
    if (const auto& doc = mControl.getDoc()) {
        const auto caret = doc->getInsertionOffset();
        mParagraph = caret->paragraph;
        // With the caret at offset 12 after "foo" the word starts at 9. Typing another letter
        // moves both the caret and the prefix length by one, so update still finds 9.
        mStart = caret->offset - prefix.size();
    }
    if (!mWindow) {
        mWindow = new FTAutoCompleteWindow(mControl);
        mWindow->hide();
    }
    mWindow->setOptions(prefix, options);
}

void FTCompletion::hide() {
    mPending = false;
    mParagraph = mStart = -1;
    if (!mOpen || !mWindow) {
        mOpen = false;
        return;
    }
    mWindow->hide();
    // Deleted later, because hide may be reached from one of the pop-up's own events.
    mWindow->deleteLater();
    mWindow = nullptr;
    mOpen = false;
}

void FTCompletion::update() {
    if (!mOpen) return;
    QString prefix;
    QStringList options;
    mControl.getAutoCompleteOptions(prefix, options);
    // The caret left the word the pop-up was opened for (or the word is gone).
    const auto& doc = mControl.getDoc();
    const auto caret = doc ? doc->getInsertionOffset() : nullptr;
    const bool sameWord = caret && !doc->isSelected() && caret->paragraph == mParagraph &&
                          caret->offset - prefix.size() == mStart;
    if (options.isEmpty() || !sameWord) hide();
    else if (mWindow) mWindow->setOptions(prefix, options);
}

void FTCompletion::position(FTInt x, FTInt y) {
    if (!mControl.AutoComplete || !mOpen || !mWindow) return;
    const QPoint at = mControl.mapToGlobal(QPoint(int(x), int(y)));
    if (mWindow->pos() != QPoint(at.x() + 10, at.y())) mWindow->move(at.x() + 10, at.y());
    // Shown once, when it was opened; a drawing never opens a pop-up that was closed.
    if (mPending && !mWindow->isVisible()) {
        mPending = false;
        mWindow->show();
        mWindow->list()->setFocus(Qt::PopupFocusReason);
    }
}
