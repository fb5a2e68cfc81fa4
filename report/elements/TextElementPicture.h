#pragma once
// The pictures of the text and styled-text elements: lines drawn at the print resolution
// into a picture (turned text, styled text for the PDF export), handed to an export filter
// as a picture element.

class ReportExportFilter;
class QImage;

// Exports the picture as a picture element at (left, top), element pixels without the page
// borders, shown at 7200 / mPrintDpi percent, so that it covers its size in
// element pixels. A null picture exports nothing.
void TextElement_ExportPicture(ReportExportFilter* filter, const QImage& picture, double left, double top);
