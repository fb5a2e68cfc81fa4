#include "Gallery.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    // QApplication picks its platform plugin while it is constructed, so this must come first. A
    // value the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: gallery <output-folder> [name-filter]\n");
        return 2;
    }
    const QDir out(args[1]);
    QDir().mkpath(out.path());
    const QString filter = args.size() > 2 ? args[2] : QString();
    int written = 0;
    for (const QString& control : galleryControls()) {
        for (const GalleryState& state : galleryStates(control)) {
            const QString name = control + QLatin1Char('_') + state.name;
            if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive)) continue;
            const std::vector<int> ratios{1, 2};
            const std::vector<QImage> images = renderGalleryState(state, ratios);
            for (size_t i = 0; i < images.size(); ++i) {
                const QString file = out.filePath(QStringLiteral("%1@%2x.png").arg(name).arg(ratios[i]));
                if (!images[i].save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                ++written;
            }
        }
    }
    std::printf("%d images written to %s\n", written, qPrintable(out.path()));
    return 0;
}
