#pragma once
// A model object's link to its owner (FTOwner.h): the owner's slot, which the owner
// empties when it goes, so the link then reads as missing. The slot counts its links
// itself, so a link is one pointer wide: a long text holds millions of them. The model
// lives on the UI thread, so the count is a plain number: a locked add and subtract for
// every object made and dropped would add up over a long text.

#include "formattedtext/FTForward.h"

#include <utility>

class FTOwnerLink {
public:
    FTOwnerLink() = default;
    FTOwnerLink(FTOwner* owner);
    FTOwnerLink(const FTOwnerLink& other) noexcept : mSlot(other.mSlot) { hold(); }
    FTOwnerLink(FTOwnerLink&& other) noexcept : mSlot(other.mSlot) { other.mSlot = nullptr; }
    FTOwnerLink& operator=(const FTOwnerLink& other) noexcept {
        FTOwnerLink copy(other);
        std::swap(mSlot, copy.mSlot);
        return *this;
    }
    FTOwnerLink& operator=(FTOwnerLink&& other) noexcept {
        std::swap(mSlot, other.mSlot);
        return *this;
    }
    ~FTOwnerLink() { release(); }

    FTOwner* get() const { return mSlot ? mSlot->owner : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    friend class FTOwner;
    struct Slot {
        FTOwner* owner = nullptr;
        long links = 1;
    };
    // The owner's own link, to a new slot naming it.
    static FTOwnerLink forOwner(FTOwner* owner);
    // The owner going: every link reads as missing from now on.
    void empty() {
        if (mSlot) mSlot->owner = nullptr;
    }
    void hold() {
        if (mSlot) ++mSlot->links;
    }
    void release() {
        if (mSlot && --mSlot->links == 0) delete mSlot;
        mSlot = nullptr;
    }

    Slot* mSlot = nullptr;
};
