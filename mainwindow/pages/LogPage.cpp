#include "mainwindow/pages/LogPage.h"

#include <QLocale>

#include "controls/chrome/SmartBox.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/LogMasking.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/controls/EditorText.h"
#include "platform/Text.h"

LogPage::LogPage(WDatabase& window) : DBPage(window, WDatabase::kPageLog) {}

void LogPage::Open() {
    // Soft wrap on: the edit view, lines wrapped at the field's width.
    FormattedText* field = mWindow.LogField();
    field->Mode = 2;
    field->update(true, true);
}

void LogPage::Entered() {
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
    if (!entry.isEmpty()) EditorText::insert(*mWindow.LogField(), entry);
}

QString LogPage::EntryText(const QString& text, const QDateTime& now) {
    if (text.compare(QLatin1String("PING;"), Qt::CaseInsensitive) == 0) return QString();
    QString shown = LogMasking::maskKeys(text);
    if (CodePoints::length(shown) > kMaxText) shown = CodePoints::left(shown, kMaxText) + QStringLiteral("...");
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + shown + u'\n';
}
