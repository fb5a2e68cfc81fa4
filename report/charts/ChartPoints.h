#pragma once
// The records of the charts' data: an axis point (a tick with its value, caption and
// position along its axis), a bar, and a point of a line. Plain records: every field is
// public; values are in the caller's data units, offsets and widths in element pixels from
// the chart's top-left corner, written by the chart's layout (0 until then).

#include <QString>

#include "platform/Color.h"

class ChartAxisPoint {
public:
    double Point = 0;
    QString Caption;
    double Offset = 0;
    double Offset_MM() const;
};

class ChartBar {
public:
    Color BarColor;            // black
    double BarWidth = 0;
    QString Caption;
    double PointX = 0;
    double PointXOffset = 0;
    double PointY = 0;
    double PointYOffset = 0;
};

class ChartLinePoint {
public:
    QString Caption;
    Color FillColor = Color(255, 0, 0);
    double PointX = 0;
    double PointXOffset = 0;
    double PointY = 0;
    double PointYOffset = 0;
    qint64 Type = 1;           // 2: a triangle marker; anything else a circle
};
