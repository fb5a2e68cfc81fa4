#pragma once
// Drawing helpers with one pixel sense for the whole program:
// - an outlined rectangle of W x H covers exactly W x H pixels (Qt's drawRect covers one more);
// - a line includes both end points;
// - text is drawn with its baseline at the given y.
// They take the painter's current pen and brush colour from the Color passed in.

#include "platform/Color.h"

class QPainter;
class QString;
class QFont;

namespace Draw {

void rectOutline(QPainter& p, int x, int y, int w, int h, const Color& c, int penWidth = 1);
void fillRect(QPainter& p, int x, int y, int w, int h, const Color& c);
void line(QPainter& p, int x1, int y1, int x2, int y2, const Color& c, int penWidth = 1);
void textAtBaseline(QPainter& p, const QString& text, double x, double baseline, const Color& c);
void roundRectOutline(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const Color& c);
void fillRoundRect(QPainter& p, int x, int y, int w, int h, int arcW, int arcH, const Color& c);
void ovalOutline(QPainter& p, int x, int y, int w, int h, const Color& c);
void fillOval(QPainter& p, int x, int y, int w, int h, const Color& c);

}  // namespace Draw
