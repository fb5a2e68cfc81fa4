#include "app/wizard/WizardPictures.h"

#include <QCoreApplication>
#include <QHash>

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerWizardResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(wizard);
        return true;
    }();
    (void)done;
}

namespace {

QHash<QString, QPixmap>& kept() {
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

// Pixmaps must not outlive the application object: drop them when it goes.
void releasePictures() { kept().clear(); }

QPixmap read(const QString& file) {
    auto found = kept().constFind(file);
    if (found != kept().constEnd()) return *found;
    registerWizardResources();
    QPixmap picture(QStringLiteral(":/wizard/") + file);
    if (kept().isEmpty()) qAddPostRoutine(releasePictures);
    kept().insert(file, picture);
    return picture;
}

}  // namespace

namespace WizardPictures {

QPixmap Load(const QString& name, qreal devicePixelRatio) {
    if (devicePixelRatio > 1.0) {
        QPixmap doubled = read(name + QStringLiteral("@2x.png"));
        if (!doubled.isNull()) {
            doubled.setDevicePixelRatio(2.0);
            return doubled;
        }
    }
    return read(name + QStringLiteral(".png"));
}

}  // namespace WizardPictures
