/*
 * Runs a pass over the paragraphs from a repeating QTimer. Each timeout calls tick, which locks
 * the weak document pointer and gives the document to the subclass's Event_Action; index carries
 * the place between ticks.
 */
#include "formattedtext/FTTimers.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"

FTBaseTimer::FTBaseTimer(const std::shared_ptr<FTDocument>& document, int periodMs) : doc(document) {
    mTimer.setInterval(periodMs);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { tick(); });
}

FTBaseTimer::~FTBaseTimer() { mTimer.stop(); }

void FTBaseTimer::kill() {
    mTimer.stop();
    doc.reset();
}

void FTBaseTimer::restart() {
    needsRestart = true;
    mTimer.start();
}

void FTBaseTimer::tick() {
    const auto d = doc.lock();
    if (!d) {
        mTimer.stop();
        return;
    }
    // Cleared as a pass begins, so a flag found set at its end means restart was called during the
    // pass. restart leaves index alone: the current pass finishes before the next begins at 0.
    if (index == 0) needsRestart = false;
    bool more = true;
    try {
        more = Event_Action(*d);
    } catch (...) {
        // A paragraph that fails is skipped, not tried again on every tick.
        more = true;
    }
    if (more) {
        ++index;
        return;
    }
    index = 0;
    if (!needsRestart) mTimer.stop();
    needsRestart = false;
}

bool FTUpdateDataTimer::Event_Action(FTDocument& document) {
    const auto p = document.getParagraph(index);
    if (!p) return false;
    p->updateData();
    return true;
}

bool FTSpellCheckTimer::Event_Action(FTDocument& document) {
    const auto p = document.getParagraph(index);
    if (!p) return false;
    p->spellCheckParagraph(true);
    return true;
}
