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
#include "platform/Text.h"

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
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    SmartBox* box = mWindow.LogBox();
    box->Title = QStringLiteral("Log updated at ") + locale.toString(now.date(), QLocale::LongFormat) +
                 QStringLiteral(" - ") + locale.toString(now.time(), QLocale::LongFormat);
    box->update();
}

FormattedText* LogPage::Editor() const { return mWindow.LogField(); }

void LogPage::Append(const QString& text) {
    const QString entry = EntryText(text, QDateTime::currentDateTime());
    if (entry.isEmpty()) return;
    // Entries always go at the end, whatever the user clicked into; the caret goes back to
    // where the user left it.
    CodeEditField* field = mWindow.LogField();
    const auto doc = field->getDoc();
    if (!doc) return;
    const auto userCaret = doc->getInsertionPoint()->getOffset()->clone();
    const bool atEnd = doc->getParagraphCount() == 0 || userCaret->isEnd();
    if (const FTInt last = doc->getParagraphCount() - 1; last >= 0)
        doc->setInsertionPoint(last, doc->getParagraph(last)->getLength(), true);
    // Behind another page the entry only goes into the text, to be laid out when the page
    // is entered: the statements run on the other pages pay for no layout of the log.
    const bool shown = field->isVisibleTo(&mWindow);
    const bool previous = field->setInhibitUpdates(true);
    field->setInhibitUpdates(previous || !shown);
    field->insertText(entry, false);
    if (!atEnd) doc->setInsertionPoint(userCaret, true);
    field->setInhibitUpdates(previous);
    if (!shown) mLayoutPending = true;
    else if (!atEnd) field->update(true, true);
}

QString LogPage::EntryText(const QString& text, const QDateTime& now) {
    if (text.compare(QLatin1String("PING;"), Qt::CaseInsensitive) == 0) return QString();
    QString shown = LogMasking::maskKeys(text);
    if (CodePoints::length(shown) > kMaxText) shown = CodePoints::left(shown, kMaxText) + QStringLiteral("...");
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + shown + u'\n';
}
