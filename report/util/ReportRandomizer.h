#pragma once
// ReportRandomizer: the report layer's one shared random generator, made on first use.

#include <memory>

#include "report/util/ReportRun.h"

namespace ReportRandomizer {
std::shared_ptr<ReportRandom> Randomizer();
}
