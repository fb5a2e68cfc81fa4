/*
 * Translates between element kinds and their stored words. elementKindName holds the one table of
 * words, and elementKindOf searches it by asking for the name of one kind after another, so both
 * directions stay in step.
 */
#include "report/elements/ReportElementKind.h"

QString elementKindName(ElementKind kind) {
    switch (kind) {
    case ElementKind::None: return QString();
    case ElementKind::Checkbox: return QStringLiteral("Checkbox");
    case ElementKind::Group: return QStringLiteral("Group");
    case ElementKind::Image: return QStringLiteral("Image");
    case ElementKind::Line: return QStringLiteral("Line");
    case ElementKind::Rectangle: return QStringLiteral("Rectangle");
    case ElementKind::Text: return QStringLiteral("Text");
    case ElementKind::Oval: return QStringLiteral("Oval");
    case ElementKind::Chart: return QStringLiteral("Chart");
    case ElementKind::Triangle: return QStringLiteral("Triangle");
    case ElementKind::Rtf: return QStringLiteral("Rtf");
    case ElementKind::Chart_Horizontal: return QStringLiteral("Chart_Horizontal");
    }
    // Reached only by a number cast to ElementKind that matches no enumerator.
    return QString();
}

std::vector<ElementKind> allElementKinds() {
    std::vector<ElementKind> kinds;
    // Counting from None + 1 to the last kind needs enumerators without gaps or explicit values.
    for (int k = int(ElementKind::None) + 1; k <= int(kLastElementKind); ++k) kinds.push_back(ElementKind(k));
    return kinds;
}

// Matching is exact unless cs says otherwise: "triangle" gives None by default and Triangle when
// case is ignored.
ElementKind elementKindOf(QStringView name, Qt::CaseSensitivity cs) {
    if (name.isEmpty()) return ElementKind::None;
    for (int k = int(ElementKind::None) + 1; k <= int(kLastElementKind); ++k)
        if (name.compare(elementKindName(ElementKind(k)), cs) == 0) return ElementKind(k);
    return ElementKind::None;
}
