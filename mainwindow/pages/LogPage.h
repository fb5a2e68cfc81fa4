#pragma once
// The Log page: the read-only log field (LogField) in its box (LogBox). Every statement the
// window's connection traces, every line that Open, scripts and the panels write, arrives
// here as one entry: the local date and time in SQL form, a blank, the text, a line end.
//
// Entries: the text "PING;" (any letter case) is not logged; keys are masked first
// (LogMasking.h); a text of more than kMaxText characters (code points) keeps its first
// kMaxText followed by "...". An entry always goes in at the end of the log, wherever the
// user has put the caret (which stays where the user left it). The log lives
// as long as the window and grows without bound; nothing saves it.

#include <QDateTime>

#include "mainwindow/pages/DBPage.h"

class LogPage : public DBPage {
public:
    explicit LogPage(WDatabase& window);

    void Open() override;
    // Titles the box "Log updated at " + the long date + " - " + the long time.
    void Entered() override;
    FormattedText* Editor() const override;

    void Append(const QString& text);

    static constexpr int kMaxText = 1024;
    // The entry for text at now, or empty when the text is not logged.
    static QString EntryText(const QString& text, const QDateTime& now);

private:
    // Entries went in while another page was shown; their layout waits for Entered.
    bool mLayoutPending = false;
};
