#pragma once
// ReportUnits: the units every report element, page, chart and the PDF export measure
// lengths in, the brightness of colours, the report form file type and the printer's usable
// resolution. The state these read (resolution, page, borders) is PrintGlobals.
//
// Units: an element pixel is 1/72 inch; 1 mm is the literal 2.8346456692913 pixels (not
// 72 / 25.4), a DTP point 1/72 inch through the factor 0.013888888888888888. The conversions
// never shortcut their chain (InchToPixel goes through millimetres), so results carry the
// factors' rounding: InchToPixel(1) is 71.999999999999. A zero or a NaN is not converted:
// the length conversions return it as it is, the point conversions return 0.

#include <QString>
#include <memory>
#include <optional>

#include "app/core/FileTypes.h"
#include "formattedtext/FTPrinterSetup.h"
#include "platform/Color.h"

class ReportItem;

namespace ReportUnits {

inline constexpr double kPixelsPerMM = 2.8346456692913;
inline constexpr double kInchPerPoint = 0.013888888888888888;

double MMToPixel(double mm);
double PixelToMM(double pixels);
double InchToMM(double inches);
double MMToInch(double mm);
double InchToPixel(double inches);
double PixelToInch(double pixels);
double DTPToInch(double points);
double InchToDTP(double inches);
double DTPToPixel(double points);
double PixelToDTP(double pixels);

// The write-only border setters in millimetres: each stores MMToPixel of the value.
void setLeftBorder_MM(double mm);
void setTopBorder_MM(double mm);
void setRightBorder_MM(double mm);
void setBottomBorder_MM(double mm);

// The colour with a brightness percentage applied: black, white and 100 leave it; 0 gives
// black; above 100 each channel is divided by percentage / 100 (200 halves it, darker);
// below 100 the saturation is multiplied by it (paler), hue and value kept. The result is
// opaque. The flag changes nothing (every caller passes true).
Color getPercentageColor(const Color& color, qint64 percentage, bool flag = true);
// An opaque colour of three draws of PrintGlobals' generator (red, green, blue), each
// 255 x [0, 1) truncated, so 0 to 254.
Color RandomColor();
// "dvf": the first extension of the report form type, without its dot, in lower case.
QString Extension_DVF();

// The resolution the report prints at on a printer that reports h x v dpi: the smaller of
// the two, but never below 300.
qint64 usableResolution(qint64 horizontal, qint64 vertical);
// The default printer's setup at its usable resolution (HorizontalResolution), or nothing
// when there is no printer or asking fails. The two arguments change nothing.
std::optional<FTPrinterSetup> RealPrinterSetup(bool flag = false, qint64 number = 0);

// The kind name of a report item: "Checkbox", "Rtf", "Triangle", "Group", "Image", "Line",
// "Rectangle", "Text", "Oval", "Chart", "Chart_Horizontal"; "" for none and anything else.
// Each class names itself (ReportItem::reportKind), the most derived one winning, which is
// the order of the is-a tests: a check box is a rectangle but says "Checkbox".
QString ElementType(const ReportItem* item);
QString ElementType(const std::shared_ptr<ReportItem>& item);

}  // namespace ReportUnits

// The report form file types, made at start by Initialize (registered with
// addFileTypeInitializer before the PDF writer's), null before.
namespace FormFileTypes {
void Initialize();
std::shared_ptr<FileType> dvf();    // "Formulardatei", ".dvf", "DVF", "DVQL"
std::shared_ptr<FileType> Any();    // "Alle Dateien", "*.*"
const FileTypeList& All();
// Adds Initialize to the application's file-type initialisers, once per process.
void registerInitializer();
}  // namespace FormFileTypes
