#pragma once
// The statements the window runs only to show something: a grid's rows (a table's first
// rows, the slices that read the rest, its count and sort, the rows around the view, a far
// row's re-run of a query), the schema tree and an object's details. The user ran none of
// them, so none reaches the log: each runs while a TracePause lives. The trace of SQLite
// reports a statement when it is stepped, not when it is made, so the pause belongs where
// the stepping happens (a timer's slice, a paint), wherever the record set was built.
//
// A grid's long reads go through GridRead, which also runs them in place under
// StatementProgress: the rows held stay usable, the status line says how far the reading
// is, and Escape stops it.

#include <QString>

#include "mainwindow/controls/StatementProgress.h"

class QWidget;
class WDatabase;

// Keeps the statements run while it lives out of the window's log; the flag it found is
// given back at the end, so pauses nest.
class TracePause {
public:
    explicit TracePause(WDatabase& window);
    ~TracePause();
    TracePause(const TracePause&) = delete;
    TracePause& operator=(const TracePause&) = delete;

private:
    WDatabase& mWindow;
    bool mWas;
};

// Answers what read answers, read run under a TracePause.
template <typename Read>
auto Quietly(WDatabase& window, Read&& read) {
    const TracePause pause(window);
    return read();
}

// A long read for the rows of grid: out of the log, in place, message in the status line.
class GridRead {
public:
    GridRead(WDatabase& window, QWidget* grid, const QString& message);
    StatementProgress& progress() { return mProgress; }

private:
    TracePause mPause;  // first: the progress guard ends before the trace comes back
    StatementProgress mProgress;
};
