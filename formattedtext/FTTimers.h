#pragma once
// The document's background timers. A timer works through the paragraphs one per tick:
// at the end of a pass it stops, unless it was restarted meanwhile, in which case it
// makes one more pass. A paragraph whose work fails is skipped. It refers to its document
// without owning it.

#include "formattedtext/FTForward.h"

#include <QTimer>
#include <memory>

class FTBaseTimer {
public:
    FTBaseTimer(const std::shared_ptr<FTDocument>& document, int periodMs);
    virtual ~FTBaseTimer();
    FTBaseTimer(const FTBaseTimer&) = delete;
    FTBaseTimer& operator=(const FTBaseTimer&) = delete;

    // Stops the timer and drops its document.
    void kill();
    // Asks for a (further) pass and runs the timer repeatedly.
    void restart();
    bool isRunning() const { return mTimer.isActive(); }
    // One tick, as the timer runs it (tests call it directly).
    void tick();

    std::weak_ptr<FTDocument> doc;
    FTInt index = 0;
    bool needsRestart = false;

protected:
    // Works on the paragraph at index; answers false when there is none (end of a pass).
    virtual bool Event_Action(FTDocument& document) = 0;

private:
    QTimer mTimer;
};

// Has each paragraph rebuild the cached data of its pictures.
class FTUpdateDataTimer : public FTBaseTimer {
public:
    explicit FTUpdateDataTimer(const std::shared_ptr<FTDocument>& document)
        : FTBaseTimer(document, 25) {}

protected:
    bool Event_Action(FTDocument& document) override;
};

// Checks the spelling of one paragraph per tick (1 ms), first to last.
class FTSpellCheckTimer : public FTBaseTimer {
public:
    explicit FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document)
        : FTBaseTimer(document, 1) {}

protected:
    bool Event_Action(FTDocument& document) override;
};
