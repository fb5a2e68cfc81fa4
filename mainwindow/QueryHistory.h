#pragma once
// QueryHistory: the texts a main window has run, kept in the history table of its helper
// database (dbm), and the pop-up menu that offers them with the database's saved queries.
//
// A text is kept with its keys masked (LogMasking.h). A text already in the table (in any
// letter case) is refused by the table's UNIQUE constraint and keeps its earlier place; a
// failing insert is ignored. The menu lists the history newest first (tag 1; each shown as
// its first hundred characters on one line, with the whole text as the item's name, which a
// choice gives), then, after a separator, the saved SQL of the extras table by name (tag:
// its row id), read only when the extras table is one the program can read and without
// logging the statement. A saved query's SQL is read when it is chosen, and only within the
// editor's paste limits (ExtrasText): past them a message says so and nothing is chosen.

#include <QList>
#include <QString>
#include <optional>

class QWidget;
class WDatabase;
struct PopupItem;

class QueryHistory {
public:
    explicit QueryHistory(WDatabase& window) : mWindow(window) {}

    // keyedStatements as LogMasking::maskKeys takes it.
    void add(const QString& sql, int keyedStatements = 0);
    void appendMenu(QList<PopupItem>& menu);
    // Pops the menu up under anchor (the window when null); the text the chosen item stands
    // for, or nothing when none was chosen.
    std::optional<QString> choose(QWidget* anchor);

private:
    // The SQL of the saved query of that row id, or nothing (refused with a message).
    std::optional<QString> savedQuery(const QString& rowid);
    WDatabase& mWindow;
};
