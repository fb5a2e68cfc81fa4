#pragma once
// The PDF writer's sample files, written by `reportcli pdf-samples <folder>` and read back
// by the report tests with qpdf and poppler.

#include <QString>
#include <QStringList>

namespace PdfSamples {

// The text drawn in Times bold on the text sample; pdftotext reads it back.
QString sampleText();
// The title of every sample; pdfinfo shows it.
QString sampleTitle();
// The TrueType file the font sample embeds (Liberation Sans), or empty when not installed.
QString embeddedFontFile();

// Writes text.pdf, shapes.pdf, pictures.pdf and fonts.pdf into folder, compressed, and the
// same four uncompressed with the prefix "plain-". The wall clock is pinned at
// 2024-03-05 14:07:09 +01:00 while they are written. Answers the files written, or an
// empty list with *error set.
QStringList write(const QString& folder, QString* error = nullptr);

}  // namespace PdfSamples
