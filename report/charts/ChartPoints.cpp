#include "report/charts/ChartPoints.h"

#include "report/elements/modPrintingGlobals.h"

double CQULChart_Points_Axis::Offset_MM() const { return modPrintingGlobals::PixelToMM(Offset); }
