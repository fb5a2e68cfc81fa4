/*
 * Holds the one ReportRun object, which reset overwrites in place, so references to it stay valid,
 * and draws random numbers.
 */
#include "report/util/ReportRun.h"

ReportRandom::ReportRandom() : mEngine(std::random_device{}()) {}

qint64 ReportRandom::InRange(qint64 lowest, qint64 highest) {
    if (lowest > highest) std::swap(lowest, highest);
    return std::uniform_int_distribution<qint64>(lowest, highest)(mEngine);
}

void ReportRun::reset() { *this = ReportRun(); }

ReportRun& ReportRun::instance() {
    static ReportRun run;
    return run;
}
