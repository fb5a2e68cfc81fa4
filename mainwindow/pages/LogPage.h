#pragma once
// The Log page: the read-only log field (LogField) in its box (LogBox). Every statement the
// window's connection traces, every line that Open, scripts and the panels write, arrives
// here as one entry: the local date and time in SQL form, a blank, the text, a line end.
//
// Entries: the text "PING;" (any letter case) is not logged; keys are masked first
// (LogMasking.h); a text of more than kMaxText characters (code points) keeps its first
// kMaxText followed by "...". An entry always goes in at the end of the log, wherever the
// user has put the caret or whatever the user selected (both stay where the user left them). The log lives as long as the
// window; nothing saves it.
//
// A bounded history: a day of work must not outgrow memory, and every line of the field (a
// paragraph: an entry has one per line of its text) costs its text and its layout. Past
// kMaxLines lines or kMaxTextBytes bytes of text, the oldest entries go, whole, down to nine
// tenths of the bound at once, so that one drop (which places the remaining paragraphs
// again) serves many appends and an append costs the same on a full log as on an empty one.
// The first paragraph then says "Earlier entries were dropped." (one such line, kept at the
// top). A paragraph count per entry (mEntries) says where each one ends.

#include <QDateTime>
#include <deque>

#include "formattedtext/FTForward.h"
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
    // About 20 MB of the field's heap at most, however long the session: a line takes about
    // 5 KB with its layout. Measured at the bound: 18.5 MB for one-line entries, 13 MB for
    // entries of 1,000 characters, 12 MB for entries of three lines.
    static constexpr qint64 kMaxLines = 4000;
    static constexpr qint64 kMaxTextBytes = 2 << 20;
    static constexpr const char* kDroppedLine = "Earlier entries were dropped.";
    // The entry for text at now, or empty when the text is not logged.
    static QString EntryText(const QString& text, const QDateTime& now);

private:
    struct Entry {
        qint64 paragraphs;  // paragraph breaks the entry added
        qint64 bytes;       // its text, as held (UTF-16)
    };
    bool overBound() const;
    void reselect(FTInt fromParagraph, FTInt fromOffset, FTInt toParagraph, FTInt toOffset, FTInt dropped);
    // Drops the oldest entries down to nine tenths of the bound; answers how many paragraphs
    // went from the top.
    qint64 dropOldest();

    // Entries went in while another page was shown; their layout waits for Entered.
    bool mLayoutPending = false;
    std::deque<Entry> mEntries;
    qint64 mLines = 0;
    qint64 mBytes = 0;
    bool mDropped = false;  // the first paragraph is kDroppedLine
};
