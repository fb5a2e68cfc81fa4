#pragma once
// PrintOptions: what the database reports read of the print window, the paper, the table's
// look, the logo, the font and the connection. A report takes the values once, when its
// build starts (values()), and keeps that copy to the end of the build, so changing a
// control under a running build changes nothing half way, and report tests need no window.
//
// The window (WPrint) answers with its controls' current state; PlainPrintOptions answers
// with a struct the caller fills, for tests and the command-line tools.
//
// The connection is the main window's: the values only point at it. The print window lets
// go of it when it closes, and a report reads it only while the modal preview runs over
// that window, so the pointer never outlives the connection it names.

#include <QString>
#include <array>

#include "platform/Color.h"
#include "report/elements/ReportPicture.h"

class Database;

struct PrintOptionValues {
    // Paper: "A4" (else Letter) and "Landscape" (else Portrait).
    bool paperA4 = true;
    bool landscape = false;

    // "Fit to Page Width": the table is scaled so all its columns fit one sheet across.
    bool fitToPageWidth = false;
    // "Grid and Background colors": only when on does the table draw its grid and use the
    // three colours (in the order of the window's wells).
    bool gridAndColours = false;
    std::array<Color, 3> colours{Color::fromInteger(0xE3E3E3), Color::fromInteger(0xC3E7FF),
                                 Color::fromInteger(0xBFBFBF)};

    // "Print SQL statements": the report header shows each statement under its title.
    bool printSQL = true;
    // "Print Column Names": shown in the window, has no effect; the heading row always prints.
    bool printColumnNames = true;

    // "Change Font": only when on are the family and size read; off means the report's own
    // font (Arial, 11 points). The window offers the sizes from kFirstFontPoints to
    // kLastFontPoints.
    static constexpr int kFirstFontPoints = 8;
    static constexpr int kLastFontPoints = 24;
    bool changeFont = false;
    QString fontFamily = QStringLiteral("Arial");
    int fontPoints = 11;

    // The logo at the full size of its file; null for none.
    ReportPictureRef logo;

    // The connection each statement runs on; null when the window has none.
    Database* db = nullptr;

    // The family and size the table report uses after "Change Font" is applied.
    QString effectiveFontFamily() const { return changeFont ? fontFamily : QStringLiteral("Arial"); }
    int effectiveFontPoints() const { return changeFont ? fontPoints : 11; }

    // The paper in points (72 a inch), orientation applied: A4 595 x 842, Letter 612 x 792.
    double pageWidthPoints() const;
    double pageHeightPoints() const;
};

class PrintOptions {
public:
    virtual ~PrintOptions() = default;
    // The options as they stand now; a build calls this once, at its start.
    virtual PrintOptionValues values() const = 0;
};

// The options from a struct the caller fills.
class PlainPrintOptions final : public PrintOptions {
public:
    PlainPrintOptions() = default;
    explicit PlainPrintOptions(PrintOptionValues v) : options(std::move(v)) {}
    PrintOptionValues values() const override { return options; }

    PrintOptionValues options;
};

// The options the reports read when they are not handed any: the print window registers
// itself while it lives and takes itself out when it goes; with none registered the
// defaults above (with no connection) are read. Not owned.
namespace PrintOptionsSource {
void setCurrent(const PrintOptions* options);
const PrintOptions* current();
// The current options' values, or the defaults when none is registered.
PrintOptionValues take();
}  // namespace PrintOptionsSource
