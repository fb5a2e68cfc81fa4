#pragma once
// ReportItem: what the report layer can hand around as "an element" without knowing its
// class: the print elements, groups and charts. Each class names its kind (ReportElementKind.h)
// for ReportUnits::ElementType; the base names none (a page, for instance).

#include <QString>

#include "report/elements/ReportElementKind.h"

class ReportGroup;
class PrintElement;
class ReportChartItem;

class ReportItem {
public:
    virtual ~ReportItem() = default;
    // The item's kind, the most derived class's; None for an item of no element kind.
    virtual ElementKind reportKind() const { return ElementKind::None; }
    // The kind's stored word: "Rectangle", "Checkbox", ...; empty for an item of no kind.
    QString elementKind() const { return elementKindName(reportKind()); }
    // The item as a print element, a group or a chart, null when it is not one: the walks
    // over a page ask this of every element, far more cheaply than a dynamic_cast.
    virtual PrintElement* asPrintElement() { return nullptr; }
    virtual ReportGroup* asGroup() { return nullptr; }
    virtual ReportChartItem* asChart() { return nullptr; }
};
