#pragma once
// PdfFontData: the TrueType file of each style of the six families the PDF export knows.
// Each function first asks the installed fonts for the style by its English name, then by
// its German one ("Fett", "Kursiv", "Fett Kursiv"), and falls back to a fixed file name.
//
// The installed fonts are fontconfig's, through platform/FontFiles: an answer is the absolute
// path of a TrueType file of exactly that family (never a substitute); a fixed name is a
// plain file name that the export looks for in the font folders. Nothing is cached.

#include <QString>

namespace PdfFontData {

// The file that the installed fonts give for a font name such as "Verdana Bold" or
// "Verdana Fett" (family, then an optional style), or empty; empty for an empty name.
QString InstalledFont_FileName(const QString& fontName);

QString ArialBlack_FileName();
QString ArialNarrow_FileName();
QString ArialNarrowBold_FileName();
QString ArialNarrowItalic_FileName();
QString ArialNarrowBoldItalic_FileName();
QString Calibri_FileName();
QString CalibriBold_FileName();
QString CalibriItalic_FileName();
QString CalibriBoldItalic_FileName();
QString CenturyGothic_FileName();
QString CenturyGothicBold_FileName();
QString CenturyGothicItalic_FileName();
QString CenturyGothicBoldItalic_FileName();
QString TheSansBasic_FileName();
QString TheSansBasicBold_FileName();
QString TheSansBasicItalic_FileName();
QString TheSansBasicBoldItalic_FileName();
QString Verdana_FileName();
QString VerdanaBold_FileName();
QString VerdanaItalic_FileName();
QString VerdanaBoldItalic_FileName();

}  // namespace PdfFontData
