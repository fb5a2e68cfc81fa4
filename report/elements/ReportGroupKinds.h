#pragma once
// The kinds of the pages-and-groups and charts layer that the element layer only names
// (ElementType): a group of elements, the charts (bars and lines derive from CQULChart) and
// the horizontal bar chart, which is no CQULChart. Their content comes with that layer.

#include "report/elements/ReportItem.h"
#include "report/elements/Shapes2D.h"

class CQULGroup : public Group2D, public ReportItem {
public:
    QString elementKind() const override { return QStringLiteral("Group"); }
};

class CQULChart : public Group2D, public ReportItem {
public:
    QString elementKind() const override { return QStringLiteral("Chart"); }
};

class CQULChart_Bars_Horizontal : public Group2D, public ReportItem {
public:
    QString elementKind() const override { return QStringLiteral("Chart_Horizontal"); }
};
