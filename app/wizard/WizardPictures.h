#pragma once
// The pictures of the start wizard and the About window, resources of the program drawn by
// tests/tools/wizard_pictures: the program's icon "Icon256", the four pictures of the
// wizard's large buttons ("WizardNewIcon", "WizardInMemoryIcon", "WizardEncryptedIcon",
// "WizardNimbraIcon"), each with its double-resolution form ("@2x"), and the footer band
// "WizardBackground", which has none.
//
// Each picture is read once per run and kept until the application object goes.

#include <QPixmap>
#include <QString>

namespace WizardPictures {

// The picture for a device pixel ratio: the "@2x" form (marked as such) above 1 when
// there is one; a null pixmap for an unknown name.
QPixmap Load(const QString& name, qreal devicePixelRatio = 1.0);

}  // namespace WizardPictures
