#pragma once
// modRandom: the report layer's one shared random generator, made on first use.

#include <memory>

#include "report/util/ReportRun.h"

namespace modRandom {
std::shared_ptr<ReportRandom> Randomizer();
}
