#pragma once
// Durations shown to the user: microseconds as seconds with exactly three decimals and no
// digit before the point when it would be 0 (the pattern "#######.000"), in the C locale,
// followed by " seconds": 2375000 gives "2.375 seconds", 123000 gives ".123 seconds".

#include <QString>

namespace Durations {
QString SecondsText(qint64 microseconds);
}  // namespace Durations
