#include "formattedtext/FTTabStop.h"

FTTabStop::FTTabStop(FormattedText* control, FTInt type, double stop, bool isDef)
    : FTBase(control), isDefault(isDef), tabStop(stop), tabType(type) {}

std::shared_ptr<FTTabStop> FTTabStop::clone() const {
    return std::make_shared<FTTabStop>(getControl(), tabType, tabStop, isDefault);
}
