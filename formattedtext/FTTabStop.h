#pragma once
// A tab stop: a position in inches from the left edge of the text area and a kind.
// Paragraphs keep their own stops; the document keeps the default ones (default = true).

#include "formattedtext/FTBase.h"

#include <memory>
#include <vector>

class FTTabStop : public FTBase {
public:
    FTTabStop(FTOwner* control, FTInt tabType, double tabStop, bool isDefault);

    // A new stop with the same kind, position and default flag (the tag is not copied).
    std::shared_ptr<FTTabStop> clone() const;
    // Inserts the stop in ascending order (after any stop at the same position; no
    // duplicate check).
    static void insertInOrder(std::vector<std::shared_ptr<FTTabStop>>& stops, std::shared_ptr<FTTabStop> stop);
    double getTabStop() const { return tabStop; }
    FTInt getTabType() const { return tabType; }

    bool isDefault = false;  // the stored "default" flag
    double tabStop = 0.0;
    FTInt tabType = 0;
};
