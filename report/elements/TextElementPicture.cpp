/*
 * Wraps a rendered picture in a short-lived image element, which then exports itself through the
 * given filter.
 */
#include "report/elements/TextElementPicture.h"

#include "report/elements/ImageElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportPicture.h"

void TextElement_ExportPicture(ReportExportFilter* filter, const QImage& picture, double left, double top) {
    if (picture.isNull())
        return;
    ImageElement element;
    element.Picture = std::make_shared<const ReportPicture>(ReportPicture{picture});
    element.Left_Pixel = left;
    element.Top_Pixel = top;
    // At 600 dpi this gives 12 percent, so 600 picture pixels cover 72 element pixels.
    element.ScaleFactor = 7200.0 / double(PrintGlobals::instance().mPrintDpi);
    element.ExportTo(filter);
}
