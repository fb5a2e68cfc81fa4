#pragma once
// PdfSyntax: the parts every object of the PDF writer builds its text from: header,
// line end, numbers, colours, the Windows-1252 text form, literal strings, names, and the
// one-shot compression of stream data. Numbers never depend on the user's locale.

#include <QByteArray>
#include <QString>
#include <memory>

#include "app/core/FileTypes.h"
#include "platform/Color.h"

namespace PdfSyntax {

// Pictures beyond these are not embedded (and are counted for the caller).
inline constexpr qint64 kPdfMaxPictureSide = 16384;
inline constexpr qint64 kPdfMaxPicturePixels = 64LL * 1024 * 1024;
// Pictures of samples are embedded at most at this many pixels an inch of the size they are
// drawn at (the report's print resolution): more would only make the file larger.
inline constexpr double kPdfPictureResolution = 288;

// "%PDF-1.3" CR LF: the ten bytes that open every file.
QByteArray PDF_Header();
inline const char PDF_LineEnd[] = "\r\n";
inline const char PDF_Space[] = " ";

// At most five decimals, "." as the point, no exponent, no trailing zeros, no "-0"; NaN and
// the infinities write 0, which every reader takes.
QByteArray PDF_Format(double value);
// A single-precision value as the shortest plain decimal that reads back as it (media boxes).
QByteArray PDF_FormatSingle(float value);
// Red, green and blue divided by 255, each by PDF_Format, joined by blanks. Transparency plays
// no part.
QByteArray PDF_RGBStringForColor(const Color& color);

// The bytes as a zlib stream at the default level; empty for empty input or any failure
// (callers then write the bytes uncompressed without a filter).
QByteArray PDF_Compressing(const QByteArray& bytes);
// Whether page content streams are compressed; set by every save (initially true).
extern bool PDF_Compress;

// The text in Windows-1252; a character it cannot hold becomes "?", and the number of such
// characters is added to *missing.
QByteArray PDF_Encode(const QString& text, qint64* missing = nullptr);
// Bytes made safe inside a literal string's parentheses: "\" "(" ")" get a backslash.
QByteArray PDF_EscapeLiteral(const QByteArray& bytes);
// A text as the body of a PDF name (no leading slash): bytes outside the regular characters
// (and "#") as #xx.
QByteArray PDF_Name(const QString& text);
// A text for the information dictionary, parentheses not included: plain ASCII as it is,
// anything else as UTF-16BE with its byte-order mark; escaped either way.
QByteArray PDF_InfoString(const QString& text);

}  // namespace PdfSyntax

// The report layer's PDF file types, made at start after the application's own sets.
namespace ReportPdfFileTypes {
void Initialize();
std::shared_ptr<FileType> PDF();
std::shared_ptr<FileType> Any();   // "jede Datei", any name
const FileTypeList& All();
}  // namespace ReportPdfFileTypes
