/*
 * Builds markers that belong to a control but to no paragraph yet.
 */
#include "formattedtext/FTMarker.h"

FTMarker::FTMarker(FTOwner* control, FTInt markerType) : FTObject(control, false), type(markerType) {}

std::shared_ptr<FTObject> FTMarker::clone() {
    return std::make_shared<FTMarker>(getControl(), 0);
}
