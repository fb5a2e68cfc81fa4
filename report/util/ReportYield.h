#pragma once
// The one way a long report loop (a build, a print, an export, an edit over many pages) lets
// the event loop turn: ReportYield::yield() runs the pending events when 30 ms have passed
// since the last turn, and returns at once otherwise.
//
// Never nesting: while yield runs events, busy() is true, and code reached from an event
// there must not start a build, a page change or an edit loop (the preview refuses them); a
// yield reached from such an event does nothing. Nothing is freed under the running loop
// either: a deferred delete (deleteLater, a window closed with delete-on-close) that comes
// due while yield runs events is held back and posted again when yield returns, so it runs
// once the loop has unwound to the event loop that owns it.
//
// Event-loop thread only. Time is the installed Clock's (platform/Clock.h): tests move a
// ManualClock and count the turns.

#include <QtGlobal>
#include <functional>

namespace ReportYield {

// Runs pending events when at least 30 ms have passed since the last turn, inside a loop
// that declared itself (LoopScope); outside one it does nothing.
void yield();
// Runs pending events now, whatever the time (a loop that has just shown its wait text).
void yieldNow();
// True while yield runs events.
bool busy();

// A loop that yields: a build, a page change, an edit over pages. While one runs, another
// started from an event inside its yield is refused; ask mayStart() first.
class LoopScope {
public:
    LoopScope();
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
};
// False while yield runs events for a running loop: do not start another now.
bool mayStart();
// How many loops run (scopes open).
int loopsRunning();

// The number of event turns yield has run (tests and benchmarks).
quint64 turns();

}  // namespace ReportYield
