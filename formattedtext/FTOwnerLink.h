#pragma once
// A model object's link to its owner (FTOwner.h): the owner's slot, which the owner
// empties when it goes, so the link then reads as missing.

#include "formattedtext/FTForward.h"

#include <memory>

class FTOwnerLink {
public:
    FTOwnerLink() = default;
    FTOwnerLink(FTOwner* owner);
    FTOwner* get() const { return slot ? *slot : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<FTOwner* const> slot;
};
