/*
 * Draws a report picture, which is a file from disk, a built-in symbol or a placeholder. Setting
 * the path chooses a symbol or the placeholder, and drawSelf reads a real file later, when it is
 * first needed. scaleForOutput then works out the size, after which drawSelf appends a shape or
 * hands the element to the export filter. A real file scales by ScaleFactor, while other pictures
 * fit the box in edWidthToScale and edHeightToScale if one is set. One look at the file is shared
 * by the whole redraw through mLookWhileDrawing.
 */
#include "report/elements/CQULImage.h"

#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <cmath>
#include <utility>

#include "platform/Exceptions.h"
#include "report/elements/CQULExport_Filter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/util/modFiles.h"
#include "report/util/modStrings.h"

using namespace modPrintingGlobals;

namespace {
bool imageWordIs(const QString& value, const char* word) {
    return QString::compare(value, QLatin1String(word), Qt::CaseInsensitive) == 0;
}
}  // namespace

CQULImage::CQULImage()
    : Picture(ReportPictures::builtIn(ReportPictures::BuiltIn::Placeholder)),
      esAlign_Horizontal(QStringLiteral("left")),
      esAlign_Vertical(QStringLiteral("top")) {}

// The path must be set first, because setPictureFilePath resets Picture and ScaleTo asks whether
// the copy's own path is a real file. A source without a real file passes on its scaled size as a
// box: a natural width of 100 at a ScaleFactor of 50 becomes a box 50 wide.
CQULImage::CQULImage(const CQULImage* source) : CQULPrintElement(source) {
    if (!source) return;
    setPictureFilePath(source->PictureFilePath());
    esAlign_Horizontal = source->esAlign_Horizontal;
    esAlign_Vertical = source->esAlign_Vertical;
    if (source->IsRealPicture()) ScaleFactor = source->ScaleFactor;
    else ScaleTo(source->Width_MM_Scaled(), source->Height_MM_Scaled());
    // The content travels with the copy: a picture handed over (or already read) is kept.
    if (!source->isPlaceholder()) Picture = source->Picture;
}

bool CQULImage::isPlaceholder() const { return Picture && Picture == ReportPictures::builtIn(ReportPictures::BuiltIn::Placeholder); }

// Chooses among the built-in pictures without touching the disk. "[Symbol.Pfeil.Rechts]" loses its
// brackets and splits into three words that select the right arrow; an unknown direction or an
// ordinary file path leaves the placeholder, which drawSelf takes as the sign to read the file.
void CQULImage::setPictureFilePath(const QString& path) {
    using ReportPictures::BuiltIn;
    esPictureFilePath = path;
    Picture = ReportPictures::builtIn(BuiltIn::Placeholder);
    const QString t = modStrings::TrimChars(path, QStringLiteral("[]"));
    const QStringList f = t.split(QLatin1Char('.'));
    auto field = [&f](int i) { return i - 1 < f.size() ? f[i - 1] : QString(); };
    if (!imageWordIs(field(1), "symbol")) return;
    const QString kind = field(2), direction = field(3);
    if (imageWordIs(kind, "pfeil")) {
        if (imageWordIs(direction, "rechts")) Picture = ReportPictures::builtIn(BuiltIn::ArrowRight);
        else if (imageWordIs(direction, "links")) Picture = ReportPictures::builtIn(BuiltIn::ArrowLeft);
        else if (imageWordIs(direction, "oben")) Picture = ReportPictures::builtIn(BuiltIn::ArrowUp);
        else if (imageWordIs(direction, "unten")) Picture = ReportPictures::builtIn(BuiltIn::ArrowDown);
    } else if (imageWordIs(kind, "schere")) {
        if (imageWordIs(direction, "rechts")) Picture = ReportPictures::builtIn(BuiltIn::ScissorsRight);
        else if (imageWordIs(direction, "links")) Picture = ReportPictures::builtIn(BuiltIn::ScissorsLeft);
    }
}

// During a redraw the stored look answers, so the size calculations of that redraw agree even if
// the file vanishes meanwhile. At other times each call goes to the disk.
bool CQULImage::IsRealPicture() const {
    if (mLookWhileDrawing) return mLookWhileDrawing->isFile;
    return lookForRealPicture().isFile;
}

// Unlike IsRealPicture, this needs the path to be absolute as written, so the stored look counts
// only if its resolved path is the same text.
bool CQULImage::PathIsPictureFile() const {
    if (esPictureFilePath.isEmpty()) return false;
    if (mLookWhileDrawing && mLookWhileDrawing->path == esPictureFilePath) return mLookWhileDrawing->isFile;
    const QFileInfo info(esPictureFilePath);
    return info.isAbsolute() && info.isFile();
}

// An exception is reported and becomes an empty look, so a path that cannot be resolved is treated
// like a missing file and does not stop the caller.
CQULImage::FileLook CQULImage::lookForRealPicture() const {
    try {
        if (esPictureFilePath.isEmpty()) return {};
        const FolderItem item = modFiles::FolderItem_From(esPictureFilePath);
        if (!item) return {};
        // One look at the file: a regular file (through links) exists and is no folder.
        return {item.path(), QFileInfo(item.path()).isFile()};
    } catch (...) {
        reportSwallowedFailure("CQULImage.IsRealPicture");
        return {};
    }
}

// Natural width in element pixels, 72 to the inch: 300 image pixels at a resolution of 150 give
// 144. Without a usable resolution the width is 0.
double CQULImage::Width_Pixel() const {
    if (!Picture || Picture->horizontalResolution <= 0) return 0;
    return Picture->image.width() / Picture->horizontalResolution * 72.0;
}

double CQULImage::Height_Pixel() const {
    if (!Picture || Picture->verticalResolution <= 0) return 0;
    return Picture->image.height() / Picture->verticalResolution * 72.0;
}

// The ratio that fits the natural size into the box: the height's, or the width's when the
// width would overflow.
double CQULImage::fitRatio() const {
    // For a picture of 200 by 200 in a box 40 wide and 50 high, the height gives 0.25; that would
    // be 50 wide, so the width decides with 0.2.
    double r = edHeightToScale / Height_Pixel();
    if (Width_Pixel() * r > edWidthToScale) r = edWidthToScale / Width_Pixel();
    return r;
}

// A negative edWidthToScale means that no box is set. With a box, an export gets the fitted width
// and other callers the width of the box itself: a picture of 200 by 200 in a box 100 wide and 50
// high reports 50 in an export and 100 otherwise.
double CQULImage::Width_Pixel_Scaled() const {
    if (IsRealPicture()) return Picture ? Width_Pixel() * ScaleFactor / 100 : 0;
    if (edWidthToScale >= 0) return ebExporting ? Width_Pixel() * fitRatio() : edWidthToScale;
    return Width_Pixel() * ScaleFactor / 100;
}

double CQULImage::Height_Pixel_Scaled() const {
    if (IsRealPicture()) return Picture ? Height_Pixel() * ScaleFactor / 100 : 0;
    if (edHeightToScale >= 0) return ebExporting ? Height_Pixel() * fitRatio() : edHeightToScale;
    return Height_Pixel() * ScaleFactor / 100;
}

double CQULImage::Width_MM() const { return PixelToMM(Width_Pixel()); }
double CQULImage::Height_MM() const { return PixelToMM(Height_Pixel()); }
double CQULImage::Width_MM_Scaled() const { return PixelToMM(Width_Pixel_Scaled()); }
double CQULImage::Height_MM_Scaled() const { return PixelToMM(Height_Pixel_Scaled()); }
double CQULImage::Width_Inch() const { return PixelToInch(Width_Pixel()); }
double CQULImage::Height_Inch() const { return PixelToInch(Height_Pixel()); }
double CQULImage::Width_Inch_Scaled() const { return PixelToInch(Width_Pixel_Scaled()); }
double CQULImage::Height_Inch_Scaled() const { return PixelToInch(Height_Pixel_Scaled()); }

// Without a real file the size is stored as the box, and a negative side keeps its earlier value.
// With a real file it is turned into ScaleFactor at once, and exactly -1 marks a side as free.
void CQULImage::ScaleTo(double widthMM, double heightMM) {
    if (esPictureFilePath.isEmpty() || !IsRealPicture()) {
        if (widthMM >= 0) edWidthToScale = MMToPixel(widthMM);
        if (heightMM >= 0) edHeightToScale = MMToPixel(heightMM);
        return;
    }
    const bool noWidth = widthMM == -1, noHeight = heightMM == -1;
    if (noWidth && noHeight) {
        ScaleFactor = 100;
    } else if (noWidth) {
        ScaleFactor = heightMM / Height_MM() * 100;
    } else if (noHeight) {
        ScaleFactor = widthMM / Width_MM() * 100;
    } else {
        // The smaller ratio wins so that both sides fit. A natural 100 by 50 mm put into 60 by 40
        // mm starts at 0.8, but 80 mm is too wide, so ScaleFactor becomes 60.
        double r = heightMM / Height_MM();
        if (widthMM < Width_MM() * r) r = widthMM / Width_MM();
        if (r > 0) ScaleFactor = 100 * r;
    }
}

CQULImage::Scaled CQULImage::scaleForOutput(bool withPicture) const {
    if (!Picture || Picture->image.isNull()) return {};
    double f;
    if (IsRealPicture()) {
        f = ScaleFactor / 100;
    } else if (edHeightToScale <= 0 || edWidthToScale <= 0) {
        f = ScaleFactor / 100;
    } else {
        // Keeps the proportions inside the box. In an export the scaled sizes are fitted already,
        // so the width check changes nothing beyond rounding.
        f = Height_Pixel_Scaled() / Height_Pixel();
        if (Width_Pixel() * f > Width_Pixel_Scaled()) f = Width_Pixel_Scaled() / Width_Pixel();
    }
    const double D = double(PrintGlobals::instance().giDPI_VALUE_PRINTING);
    // The two 72s cancel out, leaving inches times D: 300 image pixels at a resolution of 150 with
    // f = 0.5 make one inch, hence 300 output pixels at D = 300.
    const double w = 72.0 / Picture->horizontalResolution * (D / 72.0) * (Picture->image.width() * f);
    const double h = 72.0 / Picture->verticalResolution * (D / 72.0) * (Picture->image.height() * f);
    // Also catches the infinity or NaN that a resolution of 0 produces. The empty result makes
    // drawSelf leave the picture out.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1) return {};
    const qint64 wi = qint64(std::min(w, 1e9)), hi = qint64(std::min(h, 1e9));
    if (!withPicture) return {nullptr, double(wi), double(hi)};
    // The last two results are kept (the preview's size and the printer's): a refresh at a
    // size met before does not sample the picture again.
    for (const ScaledCache& cached : mScaledCache)
        if (cached.source == Picture && cached.width == wi && cached.height == hi)
            return {cached.picture, double(wi), double(hi)};
    // Another element showing the same picture at the same size has made it already.
    const ReportPictureRef source = Picture;
    ReportPictureRef out = ReportPictures::sharedScaled(source, wi, hi, [&source, wi, hi]() -> ReportPictureRef {
        // Over the limits the picture is sampled more coarsely but stands for the same size.
        double shrink = 1;
        if (!ReportPictures::withinLimits(wi, hi)) {
            // The smallest ratio meets both side limits and the pixel limit. The last is a square
            // root because it applies to both sides: twice the allowed pixels gives about 0.71 per
            // side.
            shrink = std::min({double(ReportPictures::kMaxSide) / wi, double(ReportPictures::kMaxSide) / hi,
                               std::sqrt(double(ReportPictures::kMaxPixels) / (double(wi) * double(hi)))});
        }
        QImage target = ReportPictures::newTransparent(std::max<qint64>(1, qint64(wi * shrink)),
                                                       std::max<qint64>(1, qint64(hi * shrink)));
        if (target.isNull()) return nullptr;
        {
            // The inner block ends the painter before target is moved into the result; an image
            // must not be moved while it is being painted on.
            QPainter p(&target);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(QRectF(0, 0, target.width(), target.height()), source->image,
                        QRectF(0, 0, source->image.width(), source->image.height()));
        }
        auto made = std::make_shared<ReportPicture>();
        made->image = std::move(target);
        made->horizontalResolution = source->horizontalResolution;
        made->verticalResolution = source->verticalResolution;
        return made;
    });
    if (!out) return {};
    // The newest result goes to the front and the older of the two drops out.
    mScaledCache[1] = std::move(mScaledCache[0]);
    mScaledCache[0] = {Picture, wi, hi, out};
    return {out, double(wi), double(hi)};
}

ReportPictureRef CQULImage::scalePicture() const { return scaleForOutput().picture; }

void CQULImage::Image_TranslateProperty() {
    const PrintGlobals& g = PrintGlobals::instance();
    edLeft = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    edTop = Top_Pixel + g.gdPrint_TopBorder_Pixel;
}

bool CQULImage::InCoordinates(double x, double y) { return boxContains(x, y, Width_Pixel_Scaled(), Height_Pixel_Scaled()); }

bool CQULImage::InResizeCoordinates(double x, double y, qint64& corner) {
    return boxCornerHit(x, y, Width_Pixel_Scaled(), Height_Pixel_Scaled(), corner);
}

// An export draws the element twice, for the filter and then for the preview: one look at
// the file serves both.
CQULImage::FileLook CQULImage::lookForDrawing() {
    if (ebExporting) {
        mExportLook = lookForRealPicture();
        mExportLookRun = exportRun();
        return *mExportLook;
    }
    // The exchange empties mExportLook, so a stored look serves at most one later drawing, and
    // only within the same export run. Without that check an old answer could outlive its export.
    std::optional<FileLook> kept = std::exchange(mExportLook, std::nullopt);
    if (kept && eoCurFilter && mExportLookRun == exportRun()) return *kept;
    return lookForRealPicture();
}

void CQULImage::drawSelf() {
    try {
        // Reading only while the placeholder stands in keeps a picture that was handed over or
        // read earlier. It has to come before the size is worked out from Picture.
        if (isPlaceholder() && !esPictureFilePath.isEmpty() && QFileInfo(esPictureFilePath).isFile())
            Picture = ReportPictures::readFile(esPictureFilePath);
        // The file is looked at once for the whole redraw, the filter's drawing included.
        RestoreScope<std::optional<FileLook>> realPicture(mLookWhileDrawing, lookForDrawing());
        if (Picture) {
            Image_TranslateProperty();
            const Scaled scaled = scaleForOutput(!ebExporting);
            if (scaled.width > 0) {
                auto shape = std::make_shared<PixmapShape>();
                if (scaled.picture) shape->Image = scaled.picture->image;
                shape->Width = scaled.width;
                shape->Height = scaled.height;
                const double k = printScale();
                const double pw = scaled.width, ph = scaled.height;
                double xe = edLeft, ye = edTop;
                // The shape is placed by its middle, the filter's copy by its top left corner in
                // xe and ye. With k = 1, edLeft 20, a box 100 wide and a picture 60 wide, "center"
                // gives X = 70 and xe = 40, "right" gives 90 and 60, and left gives 50 and 20.
                shape->X = edLeft * k;
                if (edWidthToScale > 0 && imageWordIs(esAlign_Horizontal, "center")) {
                    shape->X += (edWidthToScale / 2) * k;
                    xe = edLeft + edWidthToScale / 2 - pw / 2;
                } else if (edWidthToScale > 0 && imageWordIs(esAlign_Horizontal, "right")) {
                    shape->X += k * edWidthToScale - pw / 2;
                    xe = edLeft + edWidthToScale - pw;
                } else {
                    shape->X += pw / 2;
                }
                shape->Y = edTop * k;
                if (edHeightToScale > 0 && imageWordIs(esAlign_Vertical, "bottom")) {
                    shape->Y += k * edHeightToScale - ph / 2;
                    ye = edTop + edHeightToScale - ph;
                } else if (edHeightToScale > 0 && imageWordIs(esAlign_Vertical, "middle")) {
                    shape->Y += (edHeightToScale / 2) * k;
                    ye = edTop + edHeightToScale / 2 - ph / 2;
                } else {
                    shape->Y += ph / 2;
                }
                if (ebExporting) {
                    // The placeholder stays out of exports, and by the branch below out of print
                    // as well.
                    if (!isPlaceholder()) {
                        if (!eoCurFilter) throwNilObject("eoCurFilter");
                        eoCurFilter->onData(this, xe, ye);
                    }
                } else if (!ebIsPrinting || !isPlaceholder()) {
                    Append(shape);
                }
            }
        }
        imageDrawSelf();
    } catch (...) {
        // Failures end here, those thrown by the filter included, so they do not reach whoever
        // asked for the redraw.
        reportSwallowedFailure("CQULImage.Event_drawSelf");
    }
}
