#pragma once
// Shared parts of the control's input paths: the update hold that every path keeps for
// its whole run, the held-key tests, and the caret repair that runs before each key.

#include "formattedtext/FTOwner.h"
#include "platform/KeyState.h"

#include <Qt>

namespace FTInput {

// Holds updates off from construction; gives the previous state back at the end of the
// scope (also when an exception leaves it) unless given back earlier.
class UpdateHold {
public:
    explicit UpdateHold(FTOwner& owner) : o(owner), prior(owner.setInhibitUpdates(true)) {}
    ~UpdateHold() {
        if (armed) o.setInhibitUpdates(prior);
    }
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;
    void giveBack() {
        if (armed) o.setInhibitUpdates(prior);
        armed = false;
    }
    // Someone else gave the state back (the page keys).
    void forget() { armed = false; }

    FTOwner& o;
    const bool prior;
    bool armed = true;
};

// Sets a flag for the scope and restores its value on every exit.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) : mFlag(flag), mPrevious(flag) { mFlag = value; }
    ~FlagScope() { mFlag = mPrevious; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
    bool mPrevious;
};

inline bool keyHeld(int qtKey) { return KeyStateTracker::instance().isKeyDown(qtKey); }
inline bool shiftHeld() { return KeyStateTracker::instance().isShiftDown(); }
inline bool controlHeld() { return KeyStateTracker::instance().isControlDown(); }
inline bool altHeld() { return KeyStateTracker::instance().isAltDown(); }

// Puts a caret that lies beyond its paragraph's end at that end.
void repairCaret(FTDocument& doc);

}  // namespace FTInput
