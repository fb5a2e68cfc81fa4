#pragma once
// How a SQLite connection waits for another connection's lock: a statement that finds the
// file locked (another program writing to it, or holding a transaction open) tries again
// after short pauses (1, 2, 5, 10, 15, 20, then 25 ms) until the lock is free or the wait
// has lasted its limit (kMilliseconds unless the connection set another), and only then
// fails with "database is locked". Time comes from Clock; the pauses' sum bounds the wait
// too, should the clock stand still.
//
// Between the tries of a wait on the program's main thread, the wait asks the hook, which
// the top sets once to let the window say that it waits and hear Escape. Unset, or on
// another thread, the wait only pauses.

#include <QtGlobal>
#include <functional>

namespace LockWaits {

constexpr int kMilliseconds = 5000;

// Asked with the milliseconds waited so far for this lock (0 at its first try); false stops
// waiting, and the statement fails as locked. It must not use the waiting connection.
using Hook = std::function<bool(qint64 waited)>;
void SetHook(Hook hook);

// One step of a wait for the count-th time the engine asks about this lock (count 0 starts
// it, start keeps when): true after a pause, to try again; false to give up.
bool TryAgain(int count, qint64& start, int limitMilliseconds);

// Whether this is the program's main thread, the one whose events a wait lets through.
bool OnMainThread();

}  // namespace LockWaits
