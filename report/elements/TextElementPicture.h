#pragma once
// The pictures that the text elements draw turned or styled text into: whole pixels, cut
// toward zero, transparent at start, never larger than 16384 pixels a side and 64 million
// pixels in all (a larger request is made smaller, keeping its proportions; what is drawn beyond it is cut). Null when a
// side is below one pixel.

#include <QImage>

QImage TextElement_NewPicture(double width, double height);
