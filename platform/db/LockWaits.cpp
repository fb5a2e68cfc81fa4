/*
 * Decides, for each retry on a locked file, whether to pause and try again: the wait counts as the
 * longer of the clock's time and the summed pauses, and ends at the limit or when the hook says
 * no.
 */
#include "platform/db/LockWaits.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace LockWaits {

namespace {

Hook& hook() {
    static auto* h = new Hook;  // read by connections that may close during the exit's destructors
    return *h;
}

constexpr int kPauses[] = {1, 2, 5, 10, 15, 20};
constexpr int kLongPause = 25;

int pause(int count) { return count < int(std::size(kPauses)) ? kPauses[count] : kLongPause; }

// The pauses before the count-th try, summed.
qint64 paused(int count) {
    // For count 8 the six listed pauses give 53 and two long ones 50: 103 ms.
    qint64 sum = 0;
    for (int i = 0; i < std::min(count, int(std::size(kPauses))); ++i) sum += kPauses[i];
    return sum + qint64(std::max(0, count - int(std::size(kPauses)))) * kLongPause;
}

}  // namespace

void SetHook(Hook h) { hook() = std::move(h); }

bool TryAgain(int count, qint64& start, int limitMilliseconds) {
    const qint64 now = Clock::instance().milliseconds();
    if (count == 0) start = now;
    const qint64 waited = std::max(now - start, paused(count));
    if (waited >= limitMilliseconds) return false;
    // Comes after the limit, so the hook is not asked about a wait already over.
    if (OnMainThread() && hook() && !hook()(waited)) return false;
    QThread::msleep(static_cast<unsigned long>(pause(count)));
    return true;
}

bool OnMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace LockWaits
