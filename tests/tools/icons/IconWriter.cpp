/*
 * Renders each icon of a list into transparent images at one and two times its logical size and
 * saves them as PNG files, stopping at the first one that cannot be written.
 */
#include "IconWriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int writeIcons(int argc, char** argv, const char* tool, int side, const std::vector<Icon>& icons) {
    // Has to come before the QGuiApplication, which picks its platform when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output-folder>\n", tool);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    for (const Icon& icon : icons) {
        for (int scale : {1, 2}) {
            QImage img(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // Icons draw in logical units: with side 14 and scale 2 the image is 28 x 28 and the
            // point 7,7 lands on 14,14.
            p.scale(scale, scale);
            icon.draw(p);
            p.end();
            const QString file = out.filePath(QString::fromLatin1(icon.name) +
                                              (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
            if (!img.save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    std::printf("%zu icons written to %s\n", icons.size(), qPrintable(out.path()));
    return 0;
}
