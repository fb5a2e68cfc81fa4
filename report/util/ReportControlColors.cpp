/*
 * From 0 upwards, a higher percentage gives a darker grey.
 */
#include "report/util/ReportControlColors.h"

#include <cmath>

namespace ReportControls {

Color Color_Gray(qint64 percent) {
    if (percent < 0) return Color(96, 96, 96);
    const double v = std::trunc(2.55 * double(100 - percent));
    // Above 100 percent the product is negative and is held at 0.
    const int channel = v < 0 ? 0 : (v > 255 ? 255 : int(v));
    return Color(channel, channel, channel);
}

}  // namespace ReportControls
