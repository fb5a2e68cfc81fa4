/*
 * Converts lengths between pixels, millimetres, inches and points, adjusts colours, asks the
 * default printer for its setup and keeps the report's file types. The length conversions are pure
 * functions built on one another, while the border setters and RandomColor work on the shared
 * PrintGlobals object. The file types live in one static set that Initialize fills; until then its
 * pointers are null and its list is empty.
 */
#include "report/elements/ReportUnits.h"

#include <QColor>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

#include "formattedtext/FTPrinting.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportItem.h"
#include "report/elements/ReportLog.h"

namespace {

// Zero and NaN are not converted (the callers rely on 0 staying 0).
bool unitsKeepAsIs(double x) { return x == 0.0 || std::isnan(x); }

struct DvfSet {
    std::shared_ptr<FileType> dvf;
    std::shared_ptr<FileType> any;
    FileTypeList all;
};

// A function-local static is built on first use, so the set exists however early it is asked for.
DvfSet& dvfSet() {
    static DvfSet set;
    return set;
}

}  // namespace

namespace ReportUnits {

double MMToPixel(double mm) { return unitsKeepAsIs(mm) ? mm : mm * kPixelsPerMM; }
double PixelToMM(double pixels) { return unitsKeepAsIs(pixels) ? pixels : pixels / kPixelsPerMM; }
double InchToMM(double inches) { return unitsKeepAsIs(inches) ? inches : inches * 25.4; }
double MMToInch(double mm) { return unitsKeepAsIs(mm) ? mm : mm / 25.4; }
double InchToPixel(double inches) { return unitsKeepAsIs(inches) ? inches : MMToPixel(InchToMM(inches)); }
double PixelToInch(double pixels) { return unitsKeepAsIs(pixels) ? pixels : MMToInch(PixelToMM(pixels)); }
double DTPToInch(double points) { return unitsKeepAsIs(points) ? 0.0 : points * kInchPerPoint; }
double InchToDTP(double inches) { return unitsKeepAsIs(inches) ? 0.0 : inches / kInchPerPoint; }
// Runs through inches and millimetres: 72 points become 1 inch, then 25.4 mm, then just under 72
// pixels.
double DTPToPixel(double points) { return unitsKeepAsIs(points) ? 0.0 : InchToPixel(DTPToInch(points)); }
double PixelToDTP(double pixels) { return unitsKeepAsIs(pixels) ? 0.0 : InchToDTP(PixelToInch(pixels)); }

// The borders are kept in pixels: 10 mm is stored as 28.346456692913.
void setLeftBorder_MM(double mm) { PrintGlobals::instance().mLeftBorder = MMToPixel(mm); }
void setTopBorder_MM(double mm) { PrintGlobals::instance().mTopBorder = MMToPixel(mm); }
void setRightBorder_MM(double mm) { PrintGlobals::instance().mRightBorder = MMToPixel(mm); }
void setBottomBorder_MM(double mm) { PrintGlobals::instance().mBottomBorder = MMToPixel(mm); }

Color getPercentageColor(const Color& color, qint64 percentage, bool) {
    const std::uint32_t whole = color.toInteger();
    // Tested before the 0 case below, so white at 0 percent stays white instead of turning black.
    if (whole == 0x000000u || whole == 0xFFFFFFu || percentage == 100) return color;
    if (percentage == 0) return Color(0, 0, 0);
    const double f = double(percentage) / 100.0;
    if (percentage > 100) {
        // Channels are truncated, not rounded: 255 at 200 percent gives 127.
        return Color(int(std::trunc(color.red / f)), int(std::trunc(color.green / f)), int(std::trunc(color.blue / f)));
    }
    // Saturation scaled, hue and value kept; a negative percentage would give a negative
    // saturation, which is clamped to 0 (grey).
    const QColor rgb(color.red, color.green, color.blue);
    float h = 0, s = 0, v = 0;
    rgb.getHsvF(&h, &s, &v);
    // Pure red at 50 percent goes from saturation 1 to 0.5, a pink with its red channel still at
    // 255.
    const double scaled = std::clamp(double(s) * f, 0.0, 1.0);
    // Qt reports hue -1 for a grey; 0 can stand in for it because a grey's saturation is 0 and the
    // hue does not show.
    const QColor out = QColor::fromHsvF(h < 0 ? 0.0f : h, float(scaled), v);
    return Color(out.red(), out.green(), out.blue());
}

// The draws are separate statements because the evaluation order of function arguments is
// unspecified; inside the Color call the same random sequence could give other colours.
Color RandomColor() {
    PrintGlobals& g = PrintGlobals::instance();
    const int r = int(255.0 * g.nextRandom());
    const int gr = int(255.0 * g.nextRandom());
    const int b = int(255.0 * g.nextRandom());
    return Color(r, gr, b);
}

// Falls back to ".dvf" while the type is not yet made. Only the first entry of a list separated by
// semicolons or commas counts: ".DVF;.abc" would give "dvf".
QString Extension_DVF() {
    const auto type = FormFileTypes::dvf();
    QString text = type ? type->extensions : QStringLiteral(".dvf");
    if (text.startsWith(QLatin1Char('.'))) text.remove(0, 1);
    text = text.section(QLatin1Char(';'), 0, 0);
    text = text.section(QLatin1Char(','), 0, 0);
    return text.toLower();
}

// 600 x 1200 gives 600, 203 x 203 gives 300.
qint64 usableResolution(qint64 horizontal, qint64 vertical) { return std::max<qint64>(300, std::min(horizontal, vertical)); }

std::optional<FTPrinterSetup> RealPrinterSetup(bool, qint64) {
    try {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return std::nullopt;
        QPrinter printer(info, QPrinter::HighResolution);
        if (!printer.isValid()) return std::nullopt;
        FTPrinterSetup setup = printerSetupOf(printer);
        // Replaces the horizontal value alone, with a figure derived from both directions.
        setup.HorizontalResolution = usableResolution(printer.logicalDpiX(), printer.logicalDpiY());
        return setup;
    } catch (...) {
        // Logged here because the caller sees the same empty result as for a missing printer.
        reportSwallowedFailure("ReportUnits.RealPrinterSetup");
        return std::nullopt;
    }
}

QString ElementType(const ReportItem* item) { return item ? item->elementKind() : QString(); }
QString ElementType(const std::shared_ptr<ReportItem>& item) { return ElementType(item.get()); }

}  // namespace ReportUnits

namespace FormFileTypes {

void Initialize() {
    DvfSet& set = dvfSet();
    // Emptied first, so a second run rebuilds the list instead of doubling it. The types are then
    // new objects; pointers handed out earlier keep the old ones alive.
    set.all.clear();
    set.dvf = FileType::make(QStringLiteral("Formulardatei"), QStringLiteral(".dvf"), QStringLiteral("DVF"),
                             QStringLiteral("DVQL"));
    set.all.push_back(set.dvf);
    set.any = FileType::make(QStringLiteral("Alle Dateien"), QStringLiteral("*.*"));
    set.all.push_back(set.any);
}

std::shared_ptr<FileType> dvf() { return dvfSet().dvf; }
std::shared_ptr<FileType> Any() { return dvfSet().any; }
// A reference to the live list, which Initialize clears and refills: do not hold iterators into it
// across that call.
const FileTypeList& All() { return dvfSet().all; }

void registerInitializer() {
    static const bool registered = [] {
        addFileTypeInitializer(&FormFileTypes::Initialize);
        return true;
    }();
    (void)registered;
}

}  // namespace FormFileTypes
