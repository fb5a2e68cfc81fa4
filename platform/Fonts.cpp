#include "platform/Fonts.h"

#include <QFont>

namespace Fonts {
void registerSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Lucida Grande"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    // The report layer's plain labels ask for the platform's small system font.
    QFont::insertSubstitution(QStringLiteral("SmallSystem"), QStringLiteral("DejaVu Sans"));
}
}  // namespace Fonts
