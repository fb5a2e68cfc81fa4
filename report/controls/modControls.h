#pragma once
// modControls: small colour helpers of the report layer's controls.

#include "platform/Color.h"

namespace modControls {

// An opaque grey of 2.55 x (100 - percent) per channel, cut toward zero; a negative percent
// gives 96 per channel. 50 gives 127, 127, 127.
Color Color_Gray(int percent);

}  // namespace modControls
