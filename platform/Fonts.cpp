#include "platform/Fonts.h"

#include <QFont>

namespace Fonts {
void registerSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Lucida Grande"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    // The report fonts: pinned here, since fontconfig would serve Helvetica, Times and
    // Courier with whatever the machine has (often the URW fonts), and reports measured on
    // two machines would lay out differently.
    QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    // The report layer's plain labels ask for the platform's small system font.
    QFont::insertSubstitution(QStringLiteral("SmallSystem"), QStringLiteral("DejaVu Sans"));
}
}  // namespace Fonts
