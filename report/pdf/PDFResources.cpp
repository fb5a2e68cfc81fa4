#include <QHashFunctions>
#include <cstring>
#include <QIODevice>
#include <QPainter>

#include "platform/Exceptions.h"
#include "platform/fonts/FontSubset.h"
#include "report/pdf/CQULPDF_File.h"
#include "report/pdf/PDFObjects.h"
#include "report/pdf/modPDFGlobals.h"

using namespace modPDFGlobals;

namespace {

// The part of a name before its first comma.
QString resourcesFamilyPart(const QString& name) {
    const qsizetype comma = name.indexOf(u',');
    return comma < 0 ? name : name.left(comma);
}

}  // namespace

// ---- resources -----------------------------------------------------------------------

bool CQULPDF_Resources::checkFontIsIn14(const QString& name) {
    for (const char* n : {"Times", "Helvetica", "Courier", "Symbol", "Zapf Dingbats"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

CQULPDF_Font& CQULPDF_Resources::font(const QString& name, bool bold, bool italic) {
    CQULPDF_Font* found = nullptr;
    for (CQULPDF_Font* f : fontDictionaries)
        if (f->bold == bold && f->italic == italic &&
            resourcesFamilyPart(f->baseFont).compare(name, Qt::CaseInsensitive) == 0)
            found = f;
    if (found) return *found;
    const QString resourceName = nextFontName();
    CQULPDF_Font* f = file().create<CQULPDF_Font>(name, bold, italic, resourceName);
    if (!f->isInStandard14) {
        // A font that is not standard is described right after itself.
        f->fontDescriptor = file().create<CQULPDF_FontDescriptor>();
        f->fontDescriptor->fontName = name;
        f->fontDescriptor->isItalic = italic;
        f->fontDescriptor->styleSuffix = f->styleSuffix();
    }
    fontDictionaries.push_back(f);
    return *f;
}

QString CQULPDF_Resources::nextFontName() const {
    return QStringLiteral("F") + QString::number(fontDictionaries.size() + glyphFonts.size() + 1);
}

CQULPDF_GlyphFont* CQULPDF_Resources::glyphFont(const QRawFont& font) {
    // Qt hands the same font engine back for the same face, so most lines find it here.
    for (const auto& [raw, glyphFont] : mGlyphFontsByRaw)
        if (raw == font) return glyphFont;
    CQULPDF_GlyphFont* found = nullptr;
    std::shared_ptr<const FontSubset::Face> face = FontSubset::faceOf(font);
    if (face) {
        for (CQULPDF_GlyphFont* f : glyphFonts)
            if (&f->face() == face.get()) found = f;
        if (!found) {
            found = file().create<CQULPDF_GlyphFont>(face, nextFontName());
            glyphFonts.push_back(found);
        }
    }
    // A face that cannot be embedded is remembered too, so it is not read again.
    if (mGlyphFontsByRaw.size() < 64) mGlyphFontsByRaw.emplace_back(font, found);
    return found;
}

QString CQULPDF_Resources::getFontReferenceName(const QString& name, bool bold, bool italic) {
    // Fonts are only ever added, so the answer to the same question stays right.
    if (mLastFont && mLastFontBold == bold && mLastFontItalic == italic && mLastFontQuery == name) return mLastFont->name;
    QStringList fields = name.split(u',');
    QString wanted = name;
    if (fields.first().compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0) {
        fields.first() = QStringLiteral("Arial");
        wanted = fields.join(u',');
    }
    mLastFont = &font(wanted, bold, italic);
    mLastFontQuery = name;
    mLastFontBold = bold;
    mLastFontItalic = italic;
    return mLastFont->name;
}

size_t CQULPDF_Resources::pixelHash(const QImage& picture) {
    const qint64 key = picture.cacheKey();
    const auto it = mHashByCacheKey.constFind(key);
    if (it != mHashByCacheKey.constEnd()) return *it;
    size_t hash = qHash(int(picture.format()));
    const qsizetype rowBytes = (qsizetype(picture.width()) * picture.depth() + 7) / 8;
    for (int row = 0; row < picture.height(); ++row) hash = qHashBits(picture.constScanLine(row), size_t(rowBytes), hash);
    mHashByCacheKey.insert(key, hash);
    return hash;
}

namespace {
// Same format, size and pixels: the hash only narrows the search.
bool resourcesSamePixels(const QImage& a, const QImage& b) {
    if (a.format() != b.format() || a.size() != b.size()) return false;
    if (a.cacheKey() == b.cacheKey()) return true;
    const size_t rowBytes = (size_t(a.width()) * size_t(a.depth()) + 7) / 8;
    for (int row = 0; row < a.height(); ++row)
        if (std::memcmp(a.constScanLine(row), b.constScanLine(row), rowBytes) != 0) return false;
    return true;
}
}  // namespace

QString CQULPDF_Resources::getImageReferenceName(const QImage& picture, qint64 sx, qint64 sy, qint64 sw, qint64 sh) {
    if (sw < 1 || sh < 1 || picture.isNull()) return QString();
    if (sw > kPdfMaxPictureSide || sh > kPdfMaxPictureSide || sw * sh > kPdfMaxPicturePixels ||
        picture.width() > kPdfMaxPictureSide || picture.height() > kPdfMaxPictureSide ||
        qint64(picture.width()) * picture.height() > kPdfMaxPicturePixels) {
        file().countRefusedPicture();
        return QString();
    }
    const size_t hash = pixelHash(picture);
    for (const ImageKey& k : mImageKeys)
        if (k.hash == hash && k.x == sx && k.y == sy && k.w == sw && k.h == sh && resourcesSamePixels(k.source, picture))
            return k.image->name;
    const QString resourceName = QStringLiteral("Im") + QString::number(xObjectDictionaries.size() + 1);
    CQULPDF_Image* image = file().create<CQULPDF_Image>(picture, sx, sy, sw, sh, resourceName);
    xObjectDictionaries.push_back(image);
    mImageKeys.push_back({picture, hash, sx, sy, sw, sh, image});
    return resourceName;
}

void CQULPDF_Resources::getData(QIODevice& out) {
    QByteArray s = "<< ";
    if (!fontDictionaries.empty() || !glyphFonts.empty()) {
        s += "/Font << ";
        for (const CQULPDF_Font* f : fontDictionaries) s += '/' + PDF_Name(f->name) + ' ' + f->indirectReference() + ' ';
        for (const CQULPDF_GlyphFont* f : glyphFonts) s += '/' + PDF_Name(f->name) + ' ' + f->indirectReference() + ' ';
        s += ">> ";
    }
    if (!xObjectDictionaries.empty()) {
        s += "/XObject << ";
        for (const CQULPDF_Image* im : xObjectDictionaries)
            s += '/' + PDF_Name(im->name) + ' ' + im->indirectReference() + ' ';
        s += ">> ";
    }
    s += "/ProcSet [/PDF /Text /ImageC ] \r\n>>";
    PDF_Write(out, s);
}

void CQULPDF_Resources::freeObject() {
    mLastFont = nullptr;
    fontDictionaries.clear();
    glyphFonts.clear();
    mGlyphFontsByRaw.clear();
    xObjectDictionaries.clear();
    mImageKeys.clear();
    mHashByCacheKey.clear();
}

// ---- image ---------------------------------------------------------------------------

CQULPDF_Image::CQULPDF_Image(CQULPDF_File& file, const QImage& picture, qint64 x, qint64 y, qint64 w, qint64 h,
                             const QString& resourceName)
    : CQULPDF_Body_Named(file), width(w), height(h) {
    name = resourceName;
    type = "/XObject ";
    image = QImage(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull()) throw OutOfMemoryException(QStringLiteral("No memory for the picture"));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), picture, QRect(int(x), int(y), int(w), int(h)));
}

QByteArray CQULPDF_Image::imageBitmap() const {
    QByteArray samples;
    try {
        samples.resize(qsizetype(width) * height * 3);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException(QStringLiteral("No memory for the picture's samples"));
    }
    char* p = samples.data();
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            const QRgb c = line[col];
            *p++ = char(qRed(c));
            *p++ = char(qGreen(c));
            *p++ = char(qBlue(c));
        }
    }
    return samples;
}

void CQULPDF_Image::getData(QIODevice& out) {
    if (image.isNull()) throw NilObjectException(QStringLiteral("The picture was released"));
    const QByteArray samples = imageBitmap();
    const QByteArray packed = PDF_Compressing(samples);
    const QByteArray& body = packed.isEmpty() ? samples : packed;
    QByteArray s = "<< /Length " + QByteArray::number(body.size());
    if (!packed.isEmpty()) s += "/Filter /FlateDecode ";
    s += "/Width " + QByteArray::number(width) + "/Height " + QByteArray::number(height) +
         "/BitsPerComponent 8/ColorSpace /DeviceRGB /Type " + type + "/Subtype /Image  >> stream\r\n";
    PDF_Write(out, s);
    PDF_Write(out, body);
    PDF_Write(out, QByteArrayLiteral("\r\nendstream\r\n"));
}

// ---- information ---------------------------------------------------------------------

void CQULPDF_Info::getData(QIODevice& out) {
    const QByteArray& date = file().dateText();
    auto line = [](const char* key, const QString& text) { return QByteArray(key) + " (" + PDF_InfoString(text) + ")\r\n"; };
    QByteArray s = "<< \r\n";
    s += line("/Producer", Info_Producer);
    s += line("/Author", Info_Author);
    s += "/CreationDate (D:" + date + ")\r\n";
    s += line("/Creator", Info_Creator);
    s += line("/Keywords", Info_Keywords);
    s += line("/Subject", Info_Subject);
    s += line("/Title", Info_Title);
    s += "/ModDate (D:" + date + ")\r\n";
    s += " >>";
    PDF_Write(out, s);
}
