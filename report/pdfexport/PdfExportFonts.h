#pragma once
// The six font families whose metrics the PDF export carries itself, so that a report set in
// them keeps its look in a viewer that lacks them: per family the font data fragment, and per
// style a widths array (Windows-1252 codes, PDF glyph units) and a font descriptor fragment.
//
// Widths: the telling entries (blank, digit zero, A, W, a, code 128, the largest, the first
// two) are the families' own; the rest come from metric-compatible free fonts where one
// exists (URW Gothic, Liberation Sans Narrow, Carlito) and otherwise from a free stand-in
// scaled to the telling entries. Descriptors carry a negative /Descent and the italic angles
// -13.1 (Verdana) and -11.1 (Calibri, TheSans Basic).

#include <QString>

namespace PdfExportFonts {

// Which style function of PdfFontData names the file of a style; None: no file.
enum class FileFunction {
    None,
    CenturyGothic, CenturyGothicBold, CenturyGothicItalic, CenturyGothicBoldItalic,
    ArialBlack,
    ArialNarrow, ArialNarrowBold, ArialNarrowItalic, ArialNarrowBoldItalic,
    Verdana, VerdanaBold, VerdanaItalic, VerdanaBoldItalic,
    Calibri, CalibriBold, CalibriItalic, CalibriBoldItalic,
    TheSansBasic, TheSansBasicBold, TheSansBasicItalic, TheSansBasicBoldItalic,
};

struct Style {
    const char* widths;
    const char* descriptor;
    FileFunction file;
};

struct Family {
    const char* name;
    const char* data;
    Style styles[4];   // regular, bold, italic, bold italic
};

// The family of that name (letter case ignored, whole name), or null.
const Family* findFamily(const QString& name);
// The style of a family for the document's Bold and Italic.
inline const Style& styleOf(const Family& family, bool bold, bool italic) {
    return family.styles[(bold ? 1 : 0) + (italic ? 2 : 0)];
}
// All six, in the order they are recognised.
const Family* families(int* count);
// The file name a style function gives (never empty), or empty for None.
QString fileNameOf(FileFunction function);

}  // namespace PdfExportFonts
