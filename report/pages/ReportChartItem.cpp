/*
 * Hands a chart to an export filter as one item, at its corner plus the paper borders.
 */
#include "report/pages/ReportChartItem.h"

#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintGlobals.h"

void ReportChartItem::ExportTo(ReportExportFilter* filter) {
    if (!filter) return;
    const PrintGlobals& g = PrintGlobals::instance();
    filter->onData(this, Left_Pixel + g.mLeftBorder, Top_Pixel + g.mTopBorder);
}
