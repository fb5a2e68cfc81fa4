#pragma once
// ReportControls: what the report layer's drawing takes of the controls' defaults.

#include "platform/Color.h"

namespace ReportControls {
// An opaque grey: each channel the whole part of 2.55 x (100 - percent); 96 for a negative
// percent.
Color Color_Gray(qint64 percent);
}
