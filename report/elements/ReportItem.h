#pragma once
// ReportItem: what the report layer can hand around as "an element" without knowing its
// class: the print elements, groups and charts. Each class names its kind for
// modPrintingGlobals::ElementType; the base names none (a page, for instance).

#include <QString>

class ReportItem {
public:
    virtual ~ReportItem() = default;
    // "Rectangle", "Checkbox", ...; empty for an item of no element kind.
    virtual QString elementKind() const { return QString(); }
};
