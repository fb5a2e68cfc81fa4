#include "mainwindow/pages/LogPage.h"

#include <QLocale>

#include "controls/chrome/SmartBox.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/LogMasking.h"
#include "mainwindow/WDatabase.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <algorithm>

LogPage::LogPage(WDatabase& window) : DBPage(window, WDatabase::kPageLog) {}

void LogPage::Open() {
    // Soft wrap on: the edit view, lines wrapped at the field's width.
    CodeEditField* field = mWindow.LogField();
    field->Mode = 2;
    field->update(true, true);
}

void LogPage::Entered() {
    if (mLayoutPending) {
        mLayoutPending = false;
        mWindow.LogField()->update(true, true);
    }
    const QDateTime now = Clock::instance().wallClock();
    const QLocale locale = QLocale::system();
    SmartBox* box = mWindow.LogBox();
    box->Title = QStringLiteral("Log updated at ") + locale.toString(now.date(), QLocale::LongFormat) +
                 QStringLiteral(" - ") + locale.toString(now.time(), QLocale::LongFormat);
    box->update();
}

FormattedText* LogPage::Editor() const { return mWindow.LogField(); }

void LogPage::Append(const QString& text) {
    const QString entry = EntryText(text, Clock::instance().wallClock());
    if (entry.isEmpty()) return;
    // Entries always go at the end, whatever the user clicked into or selected; the caret
    // and the selection go back to where the user left them. The selection is set aside
    // first: text inserted at the caret replaces a live selection.
    CodeEditField* field = mWindow.LogField();
    const auto doc = field->getDoc();
    if (!doc) return;
    const auto userCaret = doc->getInsertionPoint()->getOffset()->clone();
    std::shared_ptr<FTInsertionOffset> selectedFrom, selectedTo;
    const bool selected = doc->isSelected() && !doc->isInResizeMode();
    if (selected) {
        doc->getSelectionRange(selectedFrom, selectedTo);
        doc->setSelectionRange();
    }
    const bool atEnd = !selected && (doc->getParagraphCount() == 0 || userCaret->isEnd());
    const FTInt before = doc->getParagraphCount();
    if (before > 0) doc->setInsertionPoint(before - 1, doc->getParagraph(before - 1)->getLength(), true);
    // Behind another page the entry only goes into the text, to be laid out when the page
    // is entered: the statements run on the other pages pay for no layout of the log.
    const bool shown = field->isVisibleTo(&mWindow);
    const bool previous = field->setInhibitUpdates(true);
    field->setInhibitUpdates(previous || !shown);
    field->insertText(entry, false);
    mEntries.push_back({doc->getParagraphCount() - std::max<FTInt>(before, 1), qint64(entry.size()) * 2});
    mLines += mEntries.back().paragraphs;
    mBytes += mEntries.back().bytes;
    const FTInt dropped = overBound() ? dropOldest() : 0;
    if (!atEnd) {
        // The user's place moves up with the text above it; inside what went, to the top.
        if (userCaret->paragraph - dropped < (mDropped ? 1 : 0)) doc->setInsertionPoint(mDropped ? 1 : 0, 0, true);
        else doc->setInsertionPoint(userCaret->paragraph - dropped, userCaret->offset, true);
    }
    if (selected) reselect(selectedFrom->paragraph, selectedFrom->offset, selectedTo->paragraph, selectedTo->offset, dropped);
    field->setInhibitUpdates(previous);
    if (!shown) mLayoutPending = true;
    else if (!atEnd || dropped > 0) field->update(true, true);
}

// The user's selection again, moved up with the text above it; what of it went with the
// oldest entries is dropped from it (all of it went: no selection).
void LogPage::reselect(FTInt fromParagraph, FTInt fromOffset, FTInt toParagraph, FTInt toOffset, FTInt dropped) {
    const auto doc = mWindow.LogField()->getDoc();
    const FTInt top = mDropped ? 1 : 0;
    fromParagraph -= dropped;
    toParagraph -= dropped;
    if (toParagraph < top) return;
    if (fromParagraph < top) {
        fromParagraph = top;
        fromOffset = 0;
    }
    doc->setSelectionRange(fromParagraph, fromOffset, toParagraph, toOffset);
}

bool LogPage::overBound() const { return mLines > kMaxLines || mBytes > kMaxTextBytes; }

qint64 LogPage::dropOldest() {
    CodeEditField* field = mWindow.LogField();
    const auto doc = field->getDoc();
    qint64 paragraphs = 0;
    while (!mEntries.empty() && (mLines > kMaxLines / 10 * 9 || mBytes > kMaxTextBytes / 10 * 9)) {
        paragraphs += mEntries.front().paragraphs;
        mLines -= mEntries.front().paragraphs;
        mBytes -= mEntries.front().bytes;
        mEntries.pop_front();
    }
    const FTInt top = mDropped ? 1 : 0;
    if (paragraphs == 0 || top + paragraphs >= doc->getParagraphCount()) return 0;
    field->deselectAll();
    // One erase from the first entry's start to the first kept one's: the kept paragraphs
    // keep their lines and are only placed again.
    doc->deleteSegment(doc->newInsertionOffset(top, 0), doc->newInsertionOffset(top + paragraphs, 0));
    if (!mDropped) {
        doc->setInsertionPoint(0, 0, true);
        field->insertText(QString::fromLatin1(kDroppedLine) + u'\n', false);
        mDropped = true;
        --paragraphs;
    }
    const FTInt last = doc->getParagraphCount() - 1;
    doc->setInsertionPoint(last, doc->getParagraph(last)->getLength(), true);
    return paragraphs;
}

QString LogPage::EntryText(const QString& text, const QDateTime& now) {
    if (text.compare(QLatin1String("PING;"), Qt::CaseInsensitive) == 0) return QString();
    QString shown = LogMasking::maskKeys(text);
    if (CodePoints::length(shown) > kMaxText) shown = CodePoints::left(shown, kMaxText) + QStringLiteral("...");
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + shown + u'\n';
}
