/*
 * Hands out the resource names that page streams use for fonts and pictures, and writes the
 * dictionary that ties those names to objects. Each request first looks for an object that already
 * fits; otherwise the file creates one, which is added to a list, and the list sizes supply the
 * next number. Pictures are found by a digest of their data, embedded fonts by their face, simple
 * fonts by family and style. PdfImage then turns a picture into RGB samples or passes JPEG data
 * through. The dictionary lists what has been requested up to the moment it is written, so it has
 * to be written after the last request.
 */
#include <QCryptographicHash>
#include <QHashFunctions>
#include <algorithm>
#include <cstring>
#include <QIODevice>
#include <QPainter>

#include "platform/Exceptions.h"
#include "platform/fonts/FontSubset.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PDFObjects.h"
#include "report/pdf/PdfSyntax.h"

using namespace PdfSyntax;

namespace {

// The part of a name before its first comma.
QString resourcesFamilyPart(const QString& name) {
    // "Arial,Bold" gives "Arial"; a name without a comma comes back whole.
    const qsizetype comma = name.indexOf(u',');
    return comma < 0 ? name : name.left(comma);
}

}  // namespace

// ---- resources -----------------------------------------------------------------------

bool PdfResources::checkFontIsIn14(const QString& name) {
    // The whole name has to match, apart from case: "times" passes, "Times New Roman" does not.
    for (const char* n : {"Times", "Helvetica", "Courier", "Symbol", "Zapf Dingbats"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

PdfFont& PdfResources::font(const QString& name, bool bold, bool italic) {
    PdfFont* found = nullptr;
    for (PdfFont* f : fontDictionaries)
        if (f->bold == bold && f->italic == italic &&
            resourcesFamilyPart(f->baseFont).compare(name, Qt::CaseInsensitive) == 0)
            found = f;
    // The loop runs to its end, so of several matches the one added last is taken.
    if (found) return *found;
    // The name is formed before the font joins the list, because the number comes from the list
    // sizes. Adding the font first would skip a number.
    const QString resourceName = nextFontName();
    PdfFont* f = file().create<PdfFont>(name, bold, italic, resourceName);
    if (!f->isInStandard14) {
        // A font that is not standard is described right after itself.
        f->fontDescriptor = file().create<PdfFontDescriptor>();
        f->fontDescriptor->fontName = name;
        f->fontDescriptor->isItalic = italic;
        f->fontDescriptor->styleSuffix = f->styleSuffix();
    }
    fontDictionaries.push_back(f);
    return *f;
}

QString PdfResources::nextFontName() const {
    // With two simple fonts and one embedded font the next is F4. The names stay distinct because
    // both lists grow until freeObject empties them together.
    return QStringLiteral("F") + QString::number(fontDictionaries.size() + glyphFonts.size() + 1);
}

PdfGlyphFont* PdfResources::glyphFontOf(const std::shared_ptr<const FontSubset::Face>& face) {
    // Faces are compared by address, so a font is shared when FontSubset hands back the same Face
    // object. A second object for the same face would be embedded as a font of its own.
    for (PdfGlyphFont* f : glyphFonts)
        if (&f->face() == face.get()) return f;
    PdfGlyphFont* made = file().create<PdfGlyphFont>(face, nextFontName());
    glyphFonts.push_back(made);
    return made;
}

PdfGlyphFont* PdfResources::glyphFont(const QRawFont& font) {
    // Qt hands the same font engine back for the same face, so most lines find it here.
    for (const auto& [raw, glyphFont] : mGlyphFontsByRaw)
        if (raw == font) return glyphFont;
    std::shared_ptr<const FontSubset::Face> face = FontSubset::faceOf(font);
    PdfGlyphFont* found = face ? glyphFontOf(face) : nullptr;
    // A face that cannot be embedded is remembered too, so it is not read again.
    if (mGlyphFontsByRaw.size() < 64) mGlyphFontsByRaw.emplace_back(font, found);
    // Past 64 remembered fonts the answer is still right: it is looked up through faceOf and
    // glyphFontOf each time, without the shortcut. The bound keeps the linear search above short.
    return found;
}

PdfGlyphFont* PdfResources::replacementFont(const QRawFont& font, char32_t character) {
    // The answer depends on the character as well as the font, so it is not kept in
    // mGlyphFontsByRaw, which is searched by font alone.
    std::shared_ptr<const FontSubset::Face> face = FontSubset::replacementOf(font, character);
    if (!face) return nullptr;
    PdfGlyphFont* found = glyphFontOf(face);
    // Each successful call reports the pair of family names, including calls that find a font made
    // earlier.
    file().noteReplacement(font.familyName(), FontSubset::familyOf(*face));
    return found;
}

PdfGlyphFont* PdfResources::boxFont(const QRawFont& font) {
    std::shared_ptr<const FontSubset::Face> face = FontSubset::boxFaceOf(font);
    return face ? glyphFontOf(face) : nullptr;
}

QString PdfResources::getFontReferenceName(const QString& name, bool bold, bool italic) {
    // Fonts are only ever added, so the answer to the same question stays right.
    if (mLastFont && mLastFontBold == bold && mLastFontItalic == italic && mLastFontQuery == name) return mLastFont->name;
    // split gives at least one field even for an empty name, so first() is valid below.
    QStringList fields = name.split(u',');
    QString wanted = name;
    if (fields.first().compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0) {
        // Helvetica and Arial are asked for as one family, with anything after the comma kept:
        // "helvetica" becomes "Arial".
        fields.first() = QStringLiteral("Arial");
        wanted = fields.join(u',');
    }
    mLastFont = &font(wanted, bold, italic);
    // The name is remembered as it was asked, not as rewritten; otherwise a repeated request for
    // Helvetica would miss the shortcut above.
    mLastFontQuery = name;
    mLastFontBold = bold;
    mLastFontItalic = italic;
    return mLastFont->name;
}

QByteArray PdfResources::pixelDigest(const QImage& picture) {
    // Qt gives copies that share their pixels the same cache key and changes it when the pixels
    // are modified, so a picture drawn many times is hashed once.
    const qint64 key = picture.cacheKey();
    const auto it = mDigestByCacheKey.constFind(key);
    if (it != mDigestByCacheKey.constEnd()) return *it;
    // Format and size first, so pictures of equal bytes but another shape differ.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 shape[3] = {qint64(picture.format()), picture.width(), picture.height()};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(shape), sizeof shape));
    // The used bytes of a row, rounded up: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes, at 32
    // bits 40. Scan lines may be padded beyond that, and hashing the padding could give equal
    // pictures different digests.
    const qsizetype rowBytes = (qsizetype(picture.width()) * picture.depth() + 7) / 8;
    for (int row = 0; row < picture.height(); ++row)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(picture.constScanLine(row)), rowBytes));
    // The prefix keeps these keys apart from the "jpeg" ones in the same table.
    const QByteArray digest = QByteArrayLiteral("px") + hash.result();
    mDigestByCacheKey.insert(key, digest);
    return digest;
}

QString PdfResources::getImageReferenceName(const QImage& picture, qint64 sx, qint64 sy, qint64 sw, qint64 sh,
                                                 qint64 outWidth, qint64 outHeight) {
    if (sw < 1 || sh < 1 || picture.isNull()) return QString();
    // The sides are tested before the products, so each multiplication works on sides already
    // within the limit. The whole picture is checked too, even when a small rectangle of it is
    // wanted.
    if (sw > kPdfMaxPictureSide || sh > kPdfMaxPictureSide || sw * sh > kPdfMaxPicturePixels ||
        picture.width() > kPdfMaxPictureSide || picture.height() > kPdfMaxPictureSide ||
        qint64(picture.width()) * picture.height() > kPdfMaxPicturePixels) {
        file().countRefusedPicture();
        return QString();
    }
    // Never more pixels than the rectangle has.
    const qint64 ow = outWidth >= 1 ? std::min(outWidth, sw) : sw;
    // For a rectangle 600 high, a request of 300 gives 300, while 900 or 0 gives 600. Width and
    // height are limited independently.
    const qint64 oh = outHeight >= 1 ? std::min(outHeight, sh) : sh;
    const QByteArray digest = pixelDigest(picture);
    // The reference stays valid down to push_back because nothing in between inserts into
    // mImageKeys. A digest not met before starts with an empty list.
    std::vector<ImageKey>& keys = mImageKeys[digest];
    // An image of 300 x 200 also serves a request for 150 x 100 of the same rectangle. A request
    // for 600 x 400 makes a second image, and the smaller one stays for the pages that name it.
    // Name, width and height outlive PdfImage::freeObject, so this works for images already
    // released.
    for (const ImageKey& k : keys)
        if (k.x == sx && k.y == sy && k.w == sw && k.h == sh && k.image->width >= ow && k.image->height >= oh)
            return k.image->name;
    const QString resourceName = QStringLiteral("Im") + QString::number(xObjectDictionaries.size() + 1);
    PdfImage* image = file().create<PdfImage>(picture, sx, sy, sw, sh, resourceName, ow, oh);
    xObjectDictionaries.push_back(image);
    keys.push_back({sx, sy, sw, sh, image});
    return resourceName;
}

QString PdfResources::getJpegReferenceName(const QByteArray& jpegData, qint64 width, qint64 height,
                                                int components) {
    if (jpegData.isEmpty() || width < 1 || height < 1) return QString();
    if (width > kPdfMaxPictureSide || height > kPdfMaxPictureSide || width * height > kPdfMaxPicturePixels) {
        file().countRefusedPicture();
        return QString();
    }
    const QByteArray digest = QByteArrayLiteral("jpeg") + QCryptographicHash::hash(jpegData, QCryptographicHash::Sha256);
    std::vector<ImageKey>& keys = mImageKeys[digest];
    // JPEG data is embedded whole, so there is no rectangle to compare: the first entry answers,
    // whatever size was passed this time. The early return also keeps the list at one entry.
    if (!keys.empty()) return keys.front().image->name;
    // Both kinds of picture share one list and one row of numbers, so after Im1 and Im2 the next
    // is Im3 whichever kind it is.
    const QString resourceName = QStringLiteral("Im") + QString::number(xObjectDictionaries.size() + 1);
    PdfImage* image = file().create<PdfImage>(jpegData, width, height, components, resourceName);
    xObjectDictionaries.push_back(image);
    keys.push_back({0, 0, width, height, image});
    return resourceName;
}

void PdfResources::getData(QIODevice& out) {
    QByteArray s = "<< ";
    if (!fontDictionaries.empty() || !glyphFonts.empty()) {
        s += "/Font << ";
        for (const PdfFont* f : fontDictionaries) s += '/' + PDF_Name(f->name) + ' ' + f->indirectReference() + ' ';
        for (const PdfGlyphFont* f : glyphFonts) s += '/' + PDF_Name(f->name) + ' ' + f->indirectReference() + ' ';
        s += ">> ";
    }
    if (!xObjectDictionaries.empty()) {
        s += "/XObject << ";
        for (const PdfImage* im : xObjectDictionaries)
            s += '/' + PDF_Name(im->name) + ' ' + im->indirectReference() + ' ';
        s += ">> ";
    }
    s += "/ProcSet [/PDF /Text /ImageC ] \r\n>>";
    PDF_Write(out, s);
}

void PdfResources::freeObject() {
    // The remembered font has to go along with the lists, or getFontReferenceName could answer
    // with a font the dictionary no longer holds.
    mLastFont = nullptr;
    fontDictionaries.clear();
    glyphFonts.clear();
    mGlyphFontsByRaw.clear();
    xObjectDictionaries.clear();
    mImageKeys.clear();
    mDigestByCacheKey.clear();
}

// ---- image ---------------------------------------------------------------------------

PdfImage::PdfImage(PdfFile& file, const QImage& picture, qint64 x, qint64 y, qint64 w, qint64 h,
                             const QString& resourceName, qint64 outWidth, qint64 outHeight)
    : PdfNamedObject(file), width(w), height(h) {
    name = resourceName;
    type = "/XObject ";
    // getImageReferenceName passes the rectangle's own size when no smaller one is wanted; that
    // compares equal here and takes the unscaled path. Taking 800 x 600 down to 400 x 300 is
    // re-sampled.
    const bool resample = outWidth >= 1 && outHeight >= 1 && (outWidth != w || outHeight != h);
    if (resample) {
        width = outWidth;
        height = outHeight;
    }
    // imageBitmap reads the rows as QRgb, so the format must stay one with 32-bit pixels in that
    // layout.
    image = QImage(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) throw OutOfMemoryException(QStringLiteral("No memory for the picture"));
    // A new QImage has undefined pixels, so the fill must come before the painter draws.
    image.fill(Qt::white);
    QPainter painter(&image);
    if (resample) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, double(width), double(height)), picture,
                          QRectF(double(x), double(y), double(w), double(h)));
    } else {
        painter.drawImage(QPoint(0, 0), picture, QRect(int(x), int(y), int(w), int(h)));
    }
}

PdfImage::PdfImage(PdfFile& file, const QByteArray& jpegData, qint64 w, qint64 h, int componentCount,
                             const QString& resourceName)
    : PdfNamedObject(file), jpeg(jpegData), components(componentCount), width(w), height(h) {
    // image stays null for JPEG data; getData tells the two kinds apart by whether jpeg holds
    // bytes.
    name = resourceName;
    type = "/XObject ";
}

QByteArray PdfImage::imageBitmap() const {
    QByteArray samples;
    try {
        // Three bytes a pixel and no padding between rows: 100 x 50 needs 15000 bytes. The loops
        // below fill exactly this much because the picture constructor makes image width x height.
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

void PdfImage::getData(QIODevice& out) {
    if (!jpeg.isEmpty()) {
        // The data as it is: a reader decodes it, with the colour transform its markers ask.
        const QByteArray space = components == 1 ? QByteArrayLiteral("/DeviceGray ") : QByteArrayLiteral("/DeviceRGB ");
        // /Length counts the JPEG bytes alone, not the line break written before endstream. The
        // slash of the next key ends the number, so no space is needed.
        QByteArray s = "<< /Length " + QByteArray::number(jpeg.size()) + "/Filter /DCTDecode /Width " +
                       QByteArray::number(width) + "/Height " + QByteArray::number(height) +
                       "/BitsPerComponent 8/ColorSpace " + space + "/Type " + type + "/Subtype /Image  >> stream\r\n";
        PDF_Write(out, s);
        PDF_Write(out, jpeg);
        PDF_Write(out, QByteArrayLiteral("\r\nendstream\r\n"));
        return;
    }
    // A JPEG image whose data was released also arrives here, since its jpeg is then empty and its
    // image was null from the start.
    if (image.isNull()) throw NilObjectException(QStringLiteral("The picture was released"));
    const QByteArray samples = imageBitmap();
    const QByteArray packed = PDF_Compressing(samples);
    // An empty result from PDF_Compressing means the samples go out raw. /Length and /Filter must
    // follow the same choice, or a reader would decode the wrong thing.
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

void PdfInfo::getData(QIODevice& out) {
    // Both dates use this one text, so creation and modification agree. Fields left empty still
    // get their line.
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
