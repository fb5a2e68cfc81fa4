#include "Gallery.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <map>

namespace {
std::map<QString, std::function<std::vector<GalleryState>()>>& registry() {
    static std::map<QString, std::function<std::vector<GalleryState>()>> r;
    return r;
}
}  // namespace

GalleryRegistration::GalleryRegistration(const char* control, std::function<std::vector<GalleryState>()> states) {
    registry()[QString::fromLatin1(control)] = std::move(states);
}

int main(int argc, char** argv) {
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
    for (const auto& [control, states] : registry()) {
        for (const GalleryState& state : states()) {
            const QString name = control + QLatin1Char('_') + state.name;
            if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive)) continue;
            QWidget host;
            host.resize(state.size);
            QWidget* w = state.make(&host);
            w->setGeometry(QRect(QPoint(0, 0), state.size));
            host.show();
            QApplication::processEvents();
            for (int dpr : {1, 2}) {
                QImage img(state.size * dpr, QImage::Format_ARGB32_Premultiplied);
                img.setDevicePixelRatio(dpr);
                img.fill(Qt::white);
                w->render(&img);
                const QString file = out.filePath(QStringLiteral("%1@%2x.png").arg(name).arg(dpr));
                if (!img.save(file)) {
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
