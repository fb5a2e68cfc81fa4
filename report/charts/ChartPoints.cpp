/*
 * Converts an axis point's stored pixel offset to millimetres on demand.
 */
#include "report/charts/ChartPoints.h"

#include "report/elements/ReportUnits.h"

double ChartAxisPoint::Offset_MM() const { return ReportUnits::PixelToMM(Offset); }
