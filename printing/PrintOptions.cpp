/*
 * Works out the paper size in points and keeps the process-wide pointer to the options that
 * reports without their own read.
 */
#include "printing/PrintOptions.h"

#include <utility>

namespace {
// Whoever registers must call setCurrent(nullptr) before its object goes, or take() would follow a
// dangling pointer.
const PrintOptions* gCurrentPrintOptions = nullptr;
}

double PrintOptionValues::pageWidthPoints() const {
    const double shortSide = paperA4 ? 595 : 612;
    const double longSide = paperA4 ? 842 : 792;
    return landscape ? longSide : shortSide;
}

double PrintOptionValues::pageHeightPoints() const {
    const double shortSide = paperA4 ? 595 : 612;
    const double longSide = paperA4 ? 842 : 792;
    return landscape ? shortSide : longSide;
}

namespace PrintOptionsSource {

void setCurrent(const PrintOptions* options) { gCurrentPrintOptions = options; }

const PrintOptions* current() { return gCurrentPrintOptions; }

PrintOptionValues take() {
    return gCurrentPrintOptions ? gCurrentPrintOptions->values() : PrintOptionValues{};
}

}  // namespace PrintOptionsSource
