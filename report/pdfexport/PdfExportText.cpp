// The texts of the PDF export: a report text becomes the document's text state and one
// drawString; the six families the export knows bring their widths, descriptor and, when
// asked, their TrueType file. Any other family (the font chosen with Change Font, a form's
// own) is drawn with the font Qt shows it in, embedded, as the preview shows it; so is every
// line with characters beyond Windows-1252, whatever its font (PdfFile). Nothing is
// kept between texts.

#include <QDir>
#include <QFileInfo>

#include "platform/Exceptions.h"
#include "platform/FontFiles.h"
#include "report/elements/ReportFont.h"
#include "report/elements/PrintElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pdf/PdfFile.h"
#include "report/pdfexport/PdfExportFilter.h"
#include "report/pdfexport/PdfExportFonts.h"

namespace {

QString textTrimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

}  // namespace

bool PdfExportFilter::checkFontIsIn14(const QString& name) {
    for (const char* standard : {"Times", "Helvetica", "Arial", "Courier", "Symbol", "Zapf Dingbats"})
        if (name.compare(QLatin1String(standard), Qt::CaseInsensitive) == 0) return true;
    return false;
}

FolderItem PdfExportFilter::getFontFile(const QString& fileName) {
    if (fileName.isEmpty()) return FolderItem();
    // The installed fonts answer with a whole path.
    if (QFileInfo(fileName).isAbsolute()) {
        const FolderItem file = FolderItem::fromNative(fileName);
        return QFileInfo(file.path()).isFile() ? file : FolderItem();
    }
    // A fixed name is one plain file name, looked for in the font folders (letter case
    // ignored, as the names were given for a system that ignores it).
    if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName.contains(u'*') || fileName.contains(u'?') ||
        fileName.contains(u'['))
        return FolderItem();
    for (const QString& folder : FontFiles::folders()) {
        const QDir dir(folder);
        const QStringList found = dir.entryList(QStringList{fileName}, QDir::Files, QDir::Name);
        if (!found.isEmpty()) return FolderItem::fromNative(dir.filePath(found.first()));
    }
    return FolderItem();
}

void PdfExportFilter::onText(PrintElement* element, const QString& text, double x, double y,
                                  const ReportFont* font, double turn) {
    if (text.isEmpty()) return;
    ReportExportFilter::onText(element, text, x, y, font, turn);
    ReportFont working;
    if (!mCanAdd) return;
    if (font) working.Assign(font);
    const QString line = textTrimmedRight(text);
    PdfFile* pdf = document();
    if (!pdf) throw NilObjectException(QStringLiteral("The PDF export has no open document"));
    pdf->TextFont = working.FontName;
    pdf->TextSize = float(working.FontSize);
    pdf->Bold = working.Bold;
    pdf->Italic = working.Italic;
    pdf->Underline = working.Underline;
    pdf->EmbedTextFont = false;
    pdf->ForeColor = ReportUnits::getPercentageColor(working.FontColor, element ? element->BrightNess : 100, true);
    // A line beyond Windows-1252 is drawn with embedded fonts: the simple font's texts would
    // only name a font no text uses.
    if (!checkFontIsIn14(pdf->TextFont) && PdfFile::inWinAnsi(line)) {
        const PdfExportFonts::Family* family = PdfExportFonts::findFamily(pdf->TextFont);
        if (!family) {
            // Any other family is drawn as Qt draws it; without a name, in the standard sans
            // serif.
            if (pdf->TextFont.trimmed().isEmpty()) pdf->TextFont = QStringLiteral("Arial");
            else pdf->EmbedTextFont = true;
        } else {
            pdf->setFontData(QString::fromLatin1(family->data));
            const PdfExportFonts::Style& style = PdfExportFonts::styleOf(*family, pdf->Bold, pdf->Italic);
            const QString fileName = PdfExportFonts::fileNameOf(style.file);
            pdf->setFontWidths(QString::fromLatin1(style.widths));
            pdf->setFontDescriptor(QString::fromLatin1(style.descriptor));
            if (PDF_IncludeFontFile && !fileName.isEmpty()) {
                const FolderItem file = getFontFile(fileName);
                if (file.exists()) pdf->setFontFile(QDir::toNativeSeparators(file.path()));
            }
        }
    }
    pdf->drawString(line, float(x), float(y), turn);
}
