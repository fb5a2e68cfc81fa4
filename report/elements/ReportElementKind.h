#pragma once
// The kinds of report elements, in one place. Every path that treats elements by their kind
// (a group filing an element, the PDF export, the form file's writer and reader) switches
// over ElementKind without a default, so a kind added here and missed on a path is a
// compile error (-Wswitch, warnings being errors), not an element that silently disappears.
//
// The names are the words a form file stores in "element=" and in a page's element list;
// they are a file's words and never change.

#include <QString>
#include <QStringView>
#include <vector>

enum class ElementKind {
    None,   // an item of no element kind (a page, for instance)
    Checkbox,
    Group,
    Image,
    Line,
    Rectangle,
    Text,
    Oval,
    Chart,
    Triangle,
    Rtf,
    Chart_Horizontal,
};

// The last kind: a kind added after it must move this mark (the kinds' test fails otherwise).
inline constexpr ElementKind kLastElementKind = ElementKind::Chart_Horizontal;

// The stored word of a kind ("Checkbox", ..., "Chart_Horizontal"); empty for None and for a
// value outside the enumeration.
QString elementKindName(ElementKind kind);
// The kind a stored word names, None for any other word.
ElementKind elementKindOf(QStringView name, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Every kind but None, in the enumeration's order.
std::vector<ElementKind> allElementKinds();
