/*
 * Creates and copies tab stops and keeps lists of them sorted by position. insertInOrder relies on
 * the list being ascending already.
 */
#include "formattedtext/FTTabStop.h"

FTTabStop::FTTabStop(FTOwner* control, FTInt type, double stop, bool isDef)
    : FTBase(control), isDefault(isDef), tabStop(stop), tabType(type) {}

std::shared_ptr<FTTabStop> FTTabStop::clone() const {
    return std::make_shared<FTTabStop>(getControl(), tabType, tabStop, isDefault);
}

void FTTabStop::insertInOrder(std::vector<std::shared_ptr<FTTabStop>>& stops, std::shared_ptr<FTTabStop> stop) {
    if (!stop) return;
    const double x = stop->getTabStop();
    if (stops.empty() || x < stops.front()->getTabStop()) {
        stops.insert(stops.begin(), std::move(stop));
        return;
    }
    // Takes the first neighbouring pair that encloses x: 2 put into 1, 3 lands between them. With
    // no such pair, x lies beyond the last stop and goes to the end.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        if (stops[i]->getTabStop() <= x && stops[i + 1]->getTabStop() >= x) {
            stops.insert(stops.begin() + FTInt(i + 1), std::move(stop));
            return;
        }
    }
    stops.push_back(std::move(stop));
}
