#include "report/controls/modControls.h"

#include <algorithm>

namespace modControls {

Color Color_Gray(int percent) {
    if (percent < 0) return Color(96, 96, 96);
    // 2.55 x 50 is just under 127.5 in binary; the cut keeps that.
    const double level = std::clamp(2.55 * double(100 - std::min(percent, 100)), 0.0, 255.0);
    const int v = int(level);
    return Color(v, v, v);
}

}  // namespace modControls
