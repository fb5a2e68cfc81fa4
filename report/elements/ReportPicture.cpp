#include "report/elements/ReportPicture.h"

#include <QFileInfo>
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <array>

#include "platform/Pictures.h"
#include "report/elements/ReportLog.h"

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerReportPictureResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(reportpictures);
        return true;
    }();
    (void)done;
}

namespace {

ReportPictureRef pictureFromResource(const char* name) {
    registerReportPictureResources();
    auto picture = std::make_shared<ReportPicture>();
    picture->image = Pictures::load(QStringLiteral(":/reportpictures/") + QLatin1String(name), 1).toImage();
    return picture;
}

}  // namespace

namespace ReportPictures {

ReportPictureRef builtIn(BuiltIn which) {
    static std::array<ReportPictureRef, 7> pictures;
    static const char* const names[] = {"defaultPict", "pfeilrechts", "pfeillinks", "pfeiloben",
                                        "pfeilunten",  "schererechts", "scherelinks"};
    ReportPictureRef& slot = pictures[size_t(which)];
    if (!slot) slot = pictureFromResource(names[size_t(which)]);
    return slot;
}

bool withinLimits(qint64 width, qint64 height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

QImage newTransparent(qint64 width, qint64 height) {
    if (!withinLimits(width, height)) return QImage();
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) image.fill(Qt::transparent);
    return image;
}

namespace {

ReportPictureRef readPicture(QImageReader& reader, const QString& what) {
    const QSize declared = reader.size();
    if (!declared.isValid() || !withinLimits(declared.width(), declared.height())) {
        qCWarning(lcReport, "picture not read (size unknown or over the limits): %s", qUtf8Printable(what));
        return nullptr;
    }
    QImage image = reader.read();
    if (image.isNull() || !withinLimits(image.width(), image.height())) return nullptr;
    auto picture = std::make_shared<ReportPicture>();
    // A freshly made picture carries Qt's default resolution: a file that stores none reads
    // back with it, and then counts as 72 dpi.
    const QImage fresh(1, 1, QImage::Format_ARGB32);
    auto dpiOf = [](int dotsPerMeter, int fallback) { return dotsPerMeter > 0 && dotsPerMeter != fallback ? dotsPerMeter * 0.0254 : 72.0; };
    picture->horizontalResolution = dpiOf(image.dotsPerMeterX(), fresh.dotsPerMeterX());
    picture->verticalResolution = dpiOf(image.dotsPerMeterY(), fresh.dotsPerMeterY());
    picture->image = std::move(image);
    return picture;
}

}  // namespace

ReportPictureRef readFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return nullptr;
    QImageReader reader(path);
    return readPicture(reader, path);
}

ReportPictureRef readBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
    QImageReader reader(&buffer);
    return readPicture(reader, QStringLiteral("(bytes in memory)"));
}

bool isPicture(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    return reader.canRead() && declared.isValid() && withinLimits(declared.width(), declared.height());
}

}  // namespace ReportPictures
