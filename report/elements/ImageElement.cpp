/*
 * Shows a picture that comes from a file, a built-in symbol or the caller, scaled by a percentage
 * or fitted into a box. setPictureFilePath picks the symbol or the placeholder; the file itself is
 * read in drawSelf. drawSelf also keeps one look at the file in mLookWhileDrawing, which the size
 * methods consult through IsRealPicture. scaleForOutput then turns the size into output pixels,
 * and drawSelf aligns the result and passes the element to the filter or appends a shape.
 */
#include "report/elements/ImageElement.h"

#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <cmath>
#include <utility>

#include "platform/Exceptions.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/ReportUnits.h"
#include "report/util/ReportPaths.h"
#include "report/util/ReportStrings.h"

using namespace ReportUnits;

namespace {
bool imageWordIs(const QString& value, const char* word) {
    return QString::compare(value, QLatin1String(word), Qt::CaseInsensitive) == 0;
}
}  // namespace

ImageElement::ImageElement()
    : Picture(ReportPictures::builtIn(ReportPictures::BuiltIn::Placeholder)),
      mAlign_Horizontal(QStringLiteral("left")),
      mAlign_Vertical(QStringLiteral("top")) {}

ImageElement::ImageElement(const ImageElement* source) : PrintElement(source) {
    if (!source) return;
    // Has to come first: it resets Picture, and the last step then puts the source's content back.
    setPictureFilePath(source->PictureFilePath());
    mAlign_Horizontal = source->mAlign_Horizontal;
    mAlign_Vertical = source->mAlign_Vertical;
    // The scale of a file picture is a percentage; for others the source's present size is handed
    // to ScaleTo, to be kept as the box.
    if (source->IsRealPicture()) ScaleFactor = source->ScaleFactor;
    else ScaleTo(source->Width_MM_Scaled(), source->Height_MM_Scaled());
    // The content travels with the copy: a picture handed over (or already read) is kept.
    if (!source->isPlaceholder()) Picture = source->Picture;
}

bool ImageElement::isPlaceholder() const { return Picture && Picture == ReportPictures::builtIn(ReportPictures::BuiltIn::Placeholder); }

void ImageElement::setPictureFilePath(const QString& path) {
    using ReportPictures::BuiltIn;
    mPictureFilePath = path;
    Picture = ReportPictures::builtIn(BuiltIn::Placeholder);
    // With the brackets trimmed, "[symbol.pfeil.rechts]" splits into three fields that select
    // ArrowRight. A word that is not known leaves the placeholder set above.
    const QString t = ReportStrings::TrimChars(path, QStringLiteral("[]"));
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

bool ImageElement::IsRealPicture() const {
    // While drawing, the kept look answers; at other times the disk is asked on each call.
    if (mLookWhileDrawing) return mLookWhileDrawing->isFile;
    return lookForRealPicture().isFile;
}

bool ImageElement::PathIsPictureFile() const {
    if (mPictureFilePath.isEmpty()) return false;
    if (mLookWhileDrawing && mLookWhileDrawing->path == mPictureFilePath) return mLookWhileDrawing->isFile;
    const QFileInfo info(mPictureFilePath);
    return info.isAbsolute() && info.isFile();
}

ImageElement::FileLook ImageElement::lookForRealPicture() const {
    try {
        if (mPictureFilePath.isEmpty()) return {};
        const FolderItem item = ReportPaths::FolderItem_From(mPictureFilePath);
        if (!item) return {};
        // One look at the file: a regular file (through links) exists and is no folder.
        return {item.path(), QFileInfo(item.path()).isFile()};
    } catch (...) {
        reportSwallowedFailure("ImageElement.IsRealPicture");
        return {};
    }
}

double ImageElement::Width_Pixel() const {
    // A resolution of 0 or less yields 0 instead of a division by zero. Otherwise the unit is 1/72
    // inch, so 300 pixels at a resolution of 150 give 144.
    if (!Picture || Picture->horizontalResolution <= 0) return 0;
    return Picture->image.width() / Picture->horizontalResolution * 72.0;
}

double ImageElement::Height_Pixel() const {
    if (!Picture || Picture->verticalResolution <= 0) return 0;
    return Picture->image.height() / Picture->verticalResolution * 72.0;
}

// The ratio that fits the natural size into the box: the height's, or the width's when the
// width would overflow.
double ImageElement::fitRatio() const {
    // Natural size 200 by 50 in a box of 100 by 50: the height gives 1, the width would be 200, so
    // the ratio becomes 0.5.
    double r = mHeightToScale / Height_Pixel();
    if (Width_Pixel() * r > mWidthToScale) r = mWidthToScale / Width_Pixel();
    return r;
}

double ImageElement::Width_Pixel_Scaled() const {
    if (IsRealPicture()) return Picture ? Width_Pixel() * ScaleFactor / 100 : 0;
    // A negative box size falls through to the percentage. For a 200 by 50 picture in a 100 by 50
    // box an export gets the fitted 100 by 25, while a redraw gets the whole box.
    if (mWidthToScale >= 0) return mExporting ? Width_Pixel() * fitRatio() : mWidthToScale;
    return Width_Pixel() * ScaleFactor / 100;
}

double ImageElement::Height_Pixel_Scaled() const {
    if (IsRealPicture()) return Picture ? Height_Pixel() * ScaleFactor / 100 : 0;
    if (mHeightToScale >= 0) return mExporting ? Height_Pixel() * fitRatio() : mHeightToScale;
    return Height_Pixel() * ScaleFactor / 100;
}

double ImageElement::Width_MM() const { return PixelToMM(Width_Pixel()); }
double ImageElement::Height_MM() const { return PixelToMM(Height_Pixel()); }
double ImageElement::Width_MM_Scaled() const { return PixelToMM(Width_Pixel_Scaled()); }
double ImageElement::Height_MM_Scaled() const { return PixelToMM(Height_Pixel_Scaled()); }
double ImageElement::Width_Inch() const { return PixelToInch(Width_Pixel()); }
double ImageElement::Height_Inch() const { return PixelToInch(Height_Pixel()); }
double ImageElement::Width_Inch_Scaled() const { return PixelToInch(Width_Pixel_Scaled()); }
double ImageElement::Height_Inch_Scaled() const { return PixelToInch(Height_Pixel_Scaled()); }

void ImageElement::ScaleTo(double widthMM, double heightMM) {
    // Without a file the size is remembered as a box, and a negative side leaves the old one
    // unchanged.
    if (mPictureFilePath.isEmpty() || !IsRealPicture()) {
        if (widthMM >= 0) mWidthToScale = MMToPixel(widthMM);
        if (heightMM >= 0) mHeightToScale = MMToPixel(heightMM);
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
        // Takes the smaller ratio: natural 100 by 50 into 40 by 40 starts at 0.8, needs 80 of
        // width and so drops to 0.4. A ratio that is not above 0 leaves the old factor.
        double r = heightMM / Height_MM();
        if (widthMM < Width_MM() * r) r = widthMM / Width_MM();
        if (r > 0) ScaleFactor = 100 * r;
    }
}

ImageElement::Scaled ImageElement::scaleForOutput(bool withPicture) const {
    if (!Picture || Picture->image.isNull()) return {};
    double f;
    if (IsRealPicture()) {
        f = ScaleFactor / 100;
    } else if (mHeightToScale <= 0 || mWidthToScale <= 0) {
        f = ScaleFactor / 100;
    } else {
        // Gives the same ratio in both modes: for 200 by 50 in a 100 by 50 box, a redraw starts at
        // 1 and drops to 0.5, while an export gets 25 / 50 = 0.5 at once.
        f = Height_Pixel_Scaled() / Height_Pixel();
        if (Width_Pixel() * f > Width_Pixel_Scaled()) f = Width_Pixel_Scaled() / Width_Pixel();
    }
    const double D = double(PrintGlobals::instance().mPrintDpi);
    // Inches times output resolution: 300 pixels at 150 are 2 inches, which at factor 1 and 144
    // dpi make 288.
    const double w = 72.0 / Picture->horizontalResolution * (D / 72.0) * (Picture->image.width() * f);
    const double h = 72.0 / Picture->verticalResolution * (D / 72.0) * (Picture->image.height() * f);
    // Catches the infinity from a zero resolution, as well as a picture that would come out
    // smaller than one pixel.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1) return {};
    const qint64 wi = qint64(std::min(w, 1e9)), hi = qint64(std::min(h, 1e9));
    // An export needs just the measurements, so the sampling is spared.
    if (!withPicture) return {nullptr, double(wi), double(hi)};
    // The last two results are kept (the preview's size and the printer's): a refresh at a
    // size met before does not sample the picture again.
    for (const ScaledCache& cached : mScaledCache)
        if (cached.source == Picture && cached.width == wi && cached.height == hi)
            return {cached.picture, double(wi), double(hi)};
    // Another element showing the same picture at the same size has made it already.
    const ReportPictureRef source = Picture;
    // The function refers to the local source, so it must not be kept beyond this call.
    ReportPictureRef out = ReportPictures::sharedScaled(source, wi, hi, [&source, wi, hi]() -> ReportPictureRef {
        // Over the limits the picture is sampled more coarsely but stands for the same size.
        double shrink = 1;
        if (!ReportPictures::withinLimits(wi, hi)) {
            // The tightest of the three limits wins; the square root turns an excess of area into
            // a factor per side, so four times too many pixels give 0.5.
            shrink = std::min({double(ReportPictures::kMaxSide) / wi, double(ReportPictures::kMaxSide) / hi,
                               std::sqrt(double(ReportPictures::kMaxPixels) / (double(wi) * double(hi)))});
        }
        QImage target = ReportPictures::newTransparent(std::max<qint64>(1, qint64(wi * shrink)),
                                                       std::max<qint64>(1, qint64(hi * shrink)));
        if (target.isNull()) return nullptr;
        {
            // The block ends the painter before target is moved away, since a QPainter must be
            // finished with its image first.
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
    mScaledCache[1] = std::move(mScaledCache[0]);
    mScaledCache[0] = {Picture, wi, hi, out};
    return {out, double(wi), double(hi)};
}

ReportPictureRef ImageElement::scalePicture() const { return scaleForOutput().picture; }

void ImageElement::Image_TranslateProperty() {
    const PrintGlobals& g = PrintGlobals::instance();
    mDrawnLeft = Left_Pixel + g.mLeftBorder;
    mDrawnTop = Top_Pixel + g.mTopBorder;
}

bool ImageElement::InCoordinates(double x, double y) { return boxContains(x, y, Width_Pixel_Scaled(), Height_Pixel_Scaled()); }

bool ImageElement::InResizeCoordinates(double x, double y, qint64& corner) {
    return boxCornerHit(x, y, Width_Pixel_Scaled(), Height_Pixel_Scaled(), corner);
}

// An export draws the element twice, for the filter and then for the preview: one look at
// the file serves both.
ImageElement::FileLook ImageElement::lookForDrawing() {
    if (mExporting) {
        mExportLook = lookForRealPicture();
        mExportLookRun = exportRun();
        return *mExportLook;
    }
    // Taking the look out means it serves one redraw at most; the run number and the filter show
    // whether that redraw belongs to the same export, otherwise the file is looked at again.
    std::optional<FileLook> kept = std::exchange(mExportLook, std::nullopt);
    if (kept && mCurrentFilter && mExportLookRun == exportRun()) return *kept;
    return lookForRealPicture();
}

void ImageElement::drawSelf() {
    try {
        // Reads the file on a redraw that finds it while the placeholder still stands in. A symbol
        // or a picture that was handed over is no placeholder and is left alone.
        if (isPlaceholder() && !mPictureFilePath.isEmpty() && QFileInfo(mPictureFilePath).isFile())
            Picture = ReportPictures::readFile(mPictureFilePath);
        // The file is looked at once for the whole redraw, the filter's drawing included.
        RestoreScope<std::optional<FileLook>> realPicture(mLookWhileDrawing, lookForDrawing());
        if (Picture) {
            Image_TranslateProperty();
            const Scaled scaled = scaleForOutput(!mExporting);
            if (scaled.width > 0) {
                auto shape = std::make_shared<PixmapShape>();
                if (scaled.picture) shape->Image = scaled.picture->image;
                shape->Width = scaled.width;
                shape->Height = scaled.height;
                const double k = printScale();
                const double pw = scaled.width, ph = scaled.height;
                // xe and ye are the upper left corner for the filter; the shape's X and Y are its
                // middle. The page position still needs the factor k, while pw and ph are in
                // output pixels already.
                double xe = mDrawnLeft, ye = mDrawnTop;
                shape->X = mDrawnLeft * k;
                if (mWidthToScale > 0 && imageWordIs(mAlign_Horizontal, "center")) {
                    // Left 10, box 100 and picture 40 at k = 1 put the middle at 60 and xe at 40.
                    shape->X += (mWidthToScale / 2) * k;
                    xe = mDrawnLeft + mWidthToScale / 2 - pw / 2;
                } else if (mWidthToScale > 0 && imageWordIs(mAlign_Horizontal, "right")) {
                    shape->X += k * mWidthToScale - pw / 2;
                    xe = mDrawnLeft + mWidthToScale - pw;
                } else {
                    shape->X += pw / 2;
                }
                shape->Y = mDrawnTop * k;
                if (mHeightToScale > 0 && imageWordIs(mAlign_Vertical, "bottom")) {
                    // Top 10, box 50 and picture 20 at k = 1 put the middle at 50 and ye at 40.
                    shape->Y += k * mHeightToScale - ph / 2;
                    ye = mDrawnTop + mHeightToScale - ph;
                } else if (mHeightToScale > 0 && imageWordIs(mAlign_Vertical, "middle")) {
                    shape->Y += (mHeightToScale / 2) * k;
                    ye = mDrawnTop + mHeightToScale / 2 - ph / 2;
                } else {
                    shape->Y += ph / 2;
                }
                // The placeholder shows in the preview alone: neither the filter nor the printer
                // gets it.
                if (mExporting) {
                    if (!isPlaceholder()) {
                        exportFilter().onData(this, xe, ye);
                    }
                } else if (!mIsPrinting || !isPlaceholder()) {
                    Append(shape);
                }
            }
        }
        // Runs even when there was no picture to draw, and an exception from it is caught and
        // logged as well.
        imageDrawSelf();
    } catch (...) {
        reportSwallowedFailure("ImageElement.Event_drawSelf");
    }
}
