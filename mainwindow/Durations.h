#pragma once
// Durations shown to the user: microseconds as ElapsedText writes them (the zero before the
// point, exactly three decimals, the C locale), followed by " seconds": 2375000 gives
// "2.375 seconds", 123000 gives "0.123 seconds".

#include <QString>

namespace Durations {
QString SecondsText(qint64 microseconds);
}  // namespace Durations
