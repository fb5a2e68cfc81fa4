/*
 * Finds the file of a font style for embedding: an absolute path when the installed fonts have the
 * style, otherwise a bare file name. The style functions hand their names to fontDataLookup, which
 * asks InstalledFont_FileName and takes the fixed name when the answer is empty.
 * InstalledFont_FileName cuts a trailing style word off the name and passes the bare family with
 * two flags to FontFiles::find. No state is kept between calls.
 */
#include "report/pdfexport/PdfFontData.h"

#include <QStringList>

#include "platform/FontFiles.h"

namespace {

// Each word begins with a blank, so it matches as a separate word at the end of a name and not as
// the tail of a longer one.
struct FontDataStyleWord {
    const char* word;
    bool bold;
    bool italic;
};

// Longest first, so "Fett Kursiv" is not taken for "Kursiv".
constexpr FontDataStyleWord kFontDataStyleWords[] = {
    {" Bold Italic", true, true}, {" Fett Kursiv", true, true}, {" Bold", true, false},
    {" Fett", true, false},       {" Italic", false, true},     {" Kursiv", false, true},
};

// The English name first, then the German one (none for a regular style), then the fixed name.
QString fontDataLookup(const char* english, const char* german, const char* fixed) {
    // Only german may be null; english and fixed are converted without a test. With a fixed name
    // that is not empty, the result is never empty either.
    QString found = PdfFontData::InstalledFont_FileName(QString::fromLatin1(english));
    if (found.isEmpty() && german) found = PdfFontData::InstalledFont_FileName(QString::fromLatin1(german));
    return found.isEmpty() ? QString::fromLatin1(fixed) : found;
}

}  // namespace

namespace PdfFontData {

// "Verdana Fett Kursiv" fails on " Bold Italic", matches " Fett Kursiv" and asks for "Verdana"
// with both flags set. "Arial Black" ends in no listed word, so the whole name is the family and
// both flags stay false.
QString InstalledFont_FileName(const QString& fontName) {
    const QString name = fontName.trimmed();
    if (name.isEmpty()) return QString();
    QString family = name;
    bool bold = false;
    bool italic = false;
    for (const FontDataStyleWord& style : kFontDataStyleWords) {
        const QString word = QString::fromLatin1(style.word);
        // The size test leaves at least one character for the family. A name that is just "Bold"
        // lacks the leading blank and is looked up as a family.
        if (name.endsWith(word, Qt::CaseInsensitive) && name.size() > word.size()) {
            // Trimmed again, because "Verdana  Bold" with two blanks would leave one at the end of
            // the family.
            family = name.left(name.size() - word.size()).trimmed();
            bold = style.bold;
            italic = style.italic;
            break;
        }
    }
    return FontFiles::find(family, bold, italic);
}

QString ArialBlack_FileName() { return fontDataLookup("Arial Black", nullptr, "ariblk.ttfi"); }
QString ArialNarrow_FileName() { return fontDataLookup("Arial Narrow", nullptr, "ARIALN.TTF"); }
// Only the style word is cut, so the family asked for is "Arial Narrow", not "Arial".
QString ArialNarrowBold_FileName() { return fontDataLookup("Arial Narrow Bold", "Arial Narrow Fett", "ARIALNB.TTF"); }
QString ArialNarrowItalic_FileName() {
    return fontDataLookup("Arial Narrow Italic", "Arial Narrow Kursiv", "ARIALNI.TTF");
}
QString ArialNarrowBoldItalic_FileName() {
    return fontDataLookup("Arial Narrow Bold Italic", "Arial Narrow Fett Kursiv", "ARIALNBI.TTF");
}
QString Calibri_FileName() { return fontDataLookup("Calibri", nullptr, "calibri.ttf"); }
QString CalibriBold_FileName() { return fontDataLookup("Calibri Bold", "Calibri Fett", "calibrib.ttf"); }
QString CalibriItalic_FileName() { return fontDataLookup("Calibri Italic", "Calibri Kursiv", "calibrii.ttf"); }
QString CalibriBoldItalic_FileName() {
    return fontDataLookup("Calibri Bold Italic", "Calibri Fett Kursiv", "calibriz.ttf");
}
QString CenturyGothic_FileName() { return fontDataLookup("Century Gothic", nullptr, "GOTHIC.TTF"); }
QString CenturyGothicBold_FileName() {
    return fontDataLookup("Century Gothic Bold", "Century Gothic Fett", "GOTHICB.TTF");
}
QString CenturyGothicItalic_FileName() {
    return fontDataLookup("Century Gothic Italic", "Century Gothic Kursiv", "GOTHICI.TTF");
}
QString CenturyGothicBoldItalic_FileName() {
    return fontDataLookup("Century Gothic Bold Italic", "Century Gothic Fett Kursiv", "GOTHICBI.TTF");
}
QString TheSansBasic_FileName() { return fontDataLookup("TheSans Basic", nullptr, "TheSansB_TT5.ttf"); }
QString TheSansBasicBold_FileName() {
    return fontDataLookup("TheSans Basic Bold", "TheSans Basic Fett", "TheSansB_TT8.ttf");
}
QString TheSansBasicItalic_FileName() {
    return fontDataLookup("TheSans Basic Italic", "TheSans Basic Kursiv", "TheSansB_TT5i.ttf");
}
QString TheSansBasicBoldItalic_FileName() {
    return fontDataLookup("TheSans Basic Bold Italic", "TheSans Basic Fett Kursiv", "TheSansB_TT8i.ttf");
}
QString Verdana_FileName() { return fontDataLookup("Verdana", nullptr, "verdana0.ttf"); }
QString VerdanaBold_FileName() { return fontDataLookup("Verdana Bold", "Verdana Fett", "verdanab.ttf"); }
QString VerdanaItalic_FileName() { return fontDataLookup("Verdana Italic", "Verdana Kursiv", "verdanai.ttf"); }
QString VerdanaBoldItalic_FileName() {
    return fontDataLookup("Verdana Bold Italic", "Verdana Fett Kursiv", "verdanaz.ttf");
}

}  // namespace PdfFontData
