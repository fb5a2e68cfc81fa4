#include "report/elements/ReportPicture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <atomic>
#include <tuple>

#include "platform/Pictures.h"
#include "report/elements/ReportLog.h"
#include "report/util/JpegHeader.h"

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

// A file read before: valid while its picture is held and the file has not changed.
struct SharedFile {
    qint64 size = -1;
    QDateTime modified;
    std::weak_ptr<const ReportPicture> picture;
};

// A picture re-sampled before. The source's own weak reference tells a live source from a
// new one that happens to take the address of a source gone meanwhile.
struct SharedScaledKey {
    const ReportPicture* source = nullptr;
    qint64 width = 0;
    qint64 height = 0;
    bool operator==(const SharedScaledKey&) const = default;
};
size_t qHash(const SharedScaledKey& key, size_t seed = 0) {
    return qHashMulti(seed, quintptr(key.source), key.width, key.height);
}
struct SharedScaled {
    std::weak_ptr<const ReportPicture> source;
    std::weak_ptr<const ReportPicture> picture;
};

// A table of shared pictures. Entries whose pictures are gone are dropped when the table
// reaches its bound, which then doubles over what is left: a long run over many files does
// not grow it without end, and a report holding thousands of pictures does not pay a sweep
// per picture.
template <class Key, class Entry>
struct SharedTable {
    static constexpr qsizetype kFirstBound = 256;
    QHash<Key, Entry> entries;
    qsizetype bound = kFirstBound;

    void insert(const Key& key, Entry entry) {
        if (entries.size() >= bound) {
            entries.removeIf([](const auto& it) { return it.value().picture.expired(); });
            bound = std::max(kFirstBound, 2 * entries.size());
        }
        entries.insert(key, std::move(entry));
    }
    void clear() {
        entries.clear();
        bound = kFirstBound;
    }
};

SharedTable<QString, SharedFile>& sharedFiles() {
    static SharedTable<QString, SharedFile> files;
    return files;
}

SharedTable<SharedScaledKey, SharedScaled>& sharedScaledPictures() {
    static SharedTable<SharedScaledKey, SharedScaled> pictures;
    return pictures;
}

bool sameOwner(const std::weak_ptr<const ReportPicture>& a, const ReportPictureRef& b) {
    return !a.owner_before(b) && !b.owner_before(a);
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

std::atomic<qint64> pictureDecodes{0};

// A resolution as the pictures keep it: dots per metre that a freshly made picture would
// carry (Qt's default) or none count as 72 dpi.
double pictureDpiOf(int dotsPerMeter, int fallback) {
    return dotsPerMeter > 0 && dotsPerMeter != fallback ? dotsPerMeter * 0.0254 : 72.0;
}

// The dots per metre Qt's JPEG reader gives a picture for a JFIF density; 0 for none.
int jpegDotsPerMeter(int unit, int density) {
    if (unit == 1) return int(100. * density / 2.54);
    if (unit == 2) return int(100. * density);
    return 0;
}

ReportPictureRef readPicture(QImageReader& reader, const QString& what, const QByteArray& encoded = QByteArray()) {
    const QSize declared = reader.size();
    if (!declared.isValid() || !withinLimits(declared.width(), declared.height())) {
        qCWarning(lcReport, "picture not read (size unknown or over the limits): %s", qUtf8Printable(what));
        return nullptr;
    }
    QImage image = reader.read();
    ++pictureDecodes;
    if (image.isNull() || !withinLimits(image.width(), image.height())) return nullptr;
    auto picture = std::make_shared<ReportPicture>();
    // A freshly made picture carries Qt's default resolution: a file that stores none reads
    // back with it, and then counts as 72 dpi.
    const QImage fresh(1, 1, QImage::Format_ARGB32);
    picture->horizontalResolution = pictureDpiOf(image.dotsPerMeterX(), fresh.dotsPerMeterX());
    picture->verticalResolution = pictureDpiOf(image.dotsPerMeterY(), fresh.dotsPerMeterY());
    picture->image = std::move(image);
    // JPEG data a PDF can hold as it is travels with the picture, unless the decoded picture
    // is not what the data shows upright (it would then be drawn differently).
    if (JpegHeader_LooksLikeJpeg(encoded)) {
        const JpegHeader header = JpegHeader_Read(encoded);
        if (header.passesToPdf() && header.width == picture->image.width() && header.height == picture->image.height())
            picture->jpeg = encoded;
    }
    return picture;
}

}  // namespace

ReportPictureRef readFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return nullptr;
    const QString key = info.absoluteFilePath();
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    auto& files = sharedFiles();
    if (const auto it = files.entries.constFind(key);
        it != files.entries.constEnd() && it->size == size && it->modified == modified) {
        if (ReportPictureRef known = it->picture.lock()) return known;
    }
    // A JPEG file is read whole, so that its data can go into a PDF as it is; its size on
    // disk is bounded by the largest picture it may hold at a few bytes a pixel.
    ReportPictureRef picture;
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly)) head = file.peek(3);
    if (JpegHeader_LooksLikeJpeg(head) && size <= kMaxPixels * 4) {
        const QByteArray bytes = file.readAll();
        file.close();
        QBuffer buffer;
        buffer.setData(bytes);
        if (buffer.open(QIODevice::ReadOnly)) {
            QImageReader reader(&buffer);
            picture = readPicture(reader, path, bytes);
        }
    } else {
        file.close();
        QImageReader reader(path);
        picture = readPicture(reader, path);
    }
    if (picture) files.insert(key, SharedFile{size, modified, picture});
    return picture;
}

ReportPictureRef readBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
    QImageReader reader(&buffer);
    return readPicture(reader, QStringLiteral("(bytes in memory)"), bytes);
}

std::optional<ReportPictureSize> readSize(const QByteArray& bytes) {
    if (JpegHeader_LooksLikeJpeg(bytes)) {
        const JpegHeader header = JpegHeader_Read(bytes);
        // Upright data of a kind every decoder reads: its header tells what decoding gives.
        if (header.passesToPdf()) {
            if (!withinLimits(header.width, header.height)) return std::nullopt;
            const QImage fresh(1, 1, QImage::Format_ARGB32);
            ReportPictureSize size;
            size.width = header.width;
            size.height = header.height;
            size.horizontalResolution =
                pictureDpiOf(jpegDotsPerMeter(header.densityUnit, header.xDensity), fresh.dotsPerMeterX());
            size.verticalResolution =
                pictureDpiOf(jpegDotsPerMeter(header.densityUnit, header.yDensity), fresh.dotsPerMeterY());
            return size;
        }
    }
    const ReportPictureRef picture = readBytes(bytes);
    if (!picture) return std::nullopt;
    return ReportPictureSize{picture->image.width(), picture->image.height(), picture->horizontalResolution,
                             picture->verticalResolution};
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

std::optional<ReportPictureSize> declaredSize(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (!reader.canRead() || !declared.isValid()) return std::nullopt;
    return ReportPictureSize{declared.width(), declared.height()};
}

ReportPictureRef sharedScaled(const ReportPictureRef& source, qint64 width, qint64 height,
                              const std::function<ReportPictureRef()>& make) {
    if (!source) return make ? make() : nullptr;
    auto& pictures = sharedScaledPictures();
    const SharedScaledKey key{source.get(), width, height};
    if (const auto it = pictures.entries.constFind(key);
        it != pictures.entries.constEnd() && sameOwner(it->source, source)) {
        if (ReportPictureRef known = it->picture.lock()) return known;
    }
    ReportPictureRef made = make ? make() : nullptr;
    if (!made) return made;
    pictures.insert(key, SharedScaled{source, made});
    return made;
}

qint64 decodedCount() { return pictureDecodes.load(); }

void clearShared() {
    sharedFiles().clear();
    sharedScaledPictures().clear();
}

}  // namespace ReportPictures
