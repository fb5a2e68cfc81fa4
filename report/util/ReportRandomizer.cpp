/*
 * Creates the generator on first request and keeps it in ReportRun, whose reset drops it.
 */
#include "report/util/ReportRandomizer.h"

namespace ReportRandomizer {

std::shared_ptr<ReportRandom> Randomizer() {
    ReportRun& run = ReportRun::instance();
    if (!run.randomizer) run.randomizer = std::make_shared<ReportRandom>();
    return run.randomizer;
}

}  // namespace ReportRandomizer
