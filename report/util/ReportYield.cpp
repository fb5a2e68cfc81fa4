#include "report/util/ReportYield.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <optional>
#include <vector>

#include "platform/Clock.h"

namespace ReportYield {

namespace {

constexpr qint64 kTurnMs = 30;

struct YieldState {
    std::optional<qint64> turnAtMs;   // the clock at the last turn or the first loop's start
    bool inEvents = false;
    int loops = 0;
    quint64 turns = 0;
};

YieldState& state() {
    static YieldState s;
    return s;
}

qint64 nowMs() { return Clock::instance().milliseconds(); }

// Holds back the deferred deletes that come due while yield runs events.
class DeferredDeleteHold : public QObject {
public:
    DeferredDeleteHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeferredDeleteHold() override {
        QCoreApplication::instance()->removeEventFilter(this);
        // Posted again from the loop's own level: they run when it has unwound.
        for (const QPointer<QObject>& object : mHeld)
            if (object) object->deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete) return false;
        mHeld.emplace_back(watched);
        return true;
    }

private:
    std::vector<QPointer<QObject>> mHeld;
};

void runEvents() {
    YieldState& s = state();
    if (s.inEvents || !QCoreApplication::instance()) return;
    s.inEvents = true;
    {
        DeferredDeleteHold hold;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    s.inEvents = false;
    ++s.turns;
    s.turnAtMs = nowMs();
}

}  // namespace

void yield() {
    YieldState& s = state();
    // Only loops that declared themselves yield; elsewhere a report runs straight through.
    if (s.inEvents || s.loops == 0) return;
    if (!s.turnAtMs) {
        s.turnAtMs = nowMs();
        return;
    }
    if (nowMs() - *s.turnAtMs < kTurnMs) return;
    runEvents();
}

void yieldNow() { runEvents(); }

bool busy() { return state().inEvents; }

LoopScope::LoopScope() {
    YieldState& s = state();
    if (s.loops++ == 0) s.turnAtMs = nowMs();
}

LoopScope::~LoopScope() { --state().loops; }

bool mayStart() {
    const YieldState& s = state();
    return !(s.inEvents && s.loops > 0);
}

int loopsRunning() { return state().loops; }

quint64 turns() { return state().turns; }

}  // namespace ReportYield
