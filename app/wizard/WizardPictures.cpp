#include "app/wizard/WizardPictures.h"

#include "platform/Pictures.h"

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerWizardResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(wizard);
        return true;
    }();
    (void)done;
}

namespace WizardPictures {

QPixmap Load(const QString& name, qreal devicePixelRatio) {
    registerWizardResources();
    return Pictures::load(QStringLiteral(":/wizard/") + name, devicePixelRatio);
}

}  // namespace WizardPictures
