// The PDF export's texts: the text state, the standard fonts, the six built-in families with
// their widths and descriptors, font files through the installed fonts, and the characters
// Windows-1252 cannot hold.

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "PdfExportSupport.h"
#include "platform/FontFiles.h"
#include "report/elements/ReportFont.h"
#include "report/elements/RectangleElement.h"
#include "report/pdf/PdfFile.h"
#include "report/pdfexport/PdfExportFonts.h"
#include "report/pdfexport/PdfFontData.h"

namespace {

// Cuts the first and last character, taken to be the brackets, and reads the rest as integers.
// SkipEmptyParts matters because some arrays end in " ]": the blank left there would otherwise add
// a 0 at the end. A missing opening bracket is reported but does not stop the run, and an entry
// that is no number also reads as 0.
QList<int> textWidths(const char* array) {
    QString text = QString::fromLatin1(array);
    EXPECT_TRUE(text.startsWith('[')) << array;
    text = text.mid(1);
    text.chop(1);
    QList<int> values;
    for (const QString& v : text.split(' ', Qt::SkipEmptyParts)) values << v.toInt();
    return values;
}

}  // namespace

TEST(PdfExportFonts, WidthsArraysCarryTheTellingEntries) {
    struct Row {
        const char* family;
        int style;   // 0 regular, 1 bold, 2 italic, 3 bold italic
        // count tells the layout: 256 entries start at character code 0, 226 entries at code 30,
        // so both end at code 255. first and second are the array's first two entries whatever
        // their codes, blank to c128 belong to the codes 32, 48, 65, 87, 97 and 128, and largest
        // is the maximum of the whole array.
        int count, first, second, blank, zero, A, W, a, c128, largest;
    };
    const Row rows[] = {
        {"Century Gothic", 0, 226, 750, 750, 277, 554, 740, 960, 683, 554, 1194},
        {"Century Gothic", 1, 226, 750, 750, 280, 560, 740, 900, 660, 560, 1280},
        {"Arial Black", 0, 226, 750, 750, 333, 667, 778, 1000, 667, 667, 1000},
        {"Arial Black", 1, 226, 751, 751, 334, 668, 779, 1001, 668, 668, 1001},
        {"Arial Black", 2, 226, 1000, 1000, 333, 667, 778, 1000, 667, 1000, 1458},
        {"Arial Black", 3, 226, 1001, 1001, 334, 668, 779, 1001, 668, 1001, 1459},
        {"Arial Narrow", 0, 226, 228, 228, 228, 456, 547, 774, 456, 456, 832},
        {"Arial Narrow", 1, 226, 228, 228, 228, 456, 592, 774, 456, 456, 820},
        {"Arial Narrow", 3, 226, 778, 778, 228, 456, 592, 774, 456, 456, 820},
        {"Verdana", 0, 226, 1000, 1000, 352, 636, 684, 989, 601, 636, 1521},
        {"Verdana", 1, 226, 1000, 1000, 342, 711, 776, 1128, 668, 711, 1777},
        {"Verdana", 2, 226, 1000, 1000, 352, 636, 683, 990, 601, 636, 1519},
        {"Verdana", 3, 226, 1000, 1000, 342, 711, 776, 1128, 668, 711, 1777},
        {"Calibri", 0, 256, 0, 507, 226, 507, 579, 890, 479, 507, 1038},
        {"Calibri", 1, 256, 0, 507, 226, 507, 606, 906, 494, 507, 1062},
        {"Calibri", 2, 256, 0, 507, 226, 507, 579, 890, 514, 507, 1038},
        {"Calibri", 3, 256, 0, 507, 226, 507, 606, 907, 528, 507, 1062},
        {"TheSans Basic", 0, 256, 0, 550, 218, 550, 615, 952, 521, 550, 1026},
        {"TheSans Basic", 1, 256, 0, 550, 218, 550, 633, 951, 526, 550, 1069},
        {"TheSans Basic", 2, 256, 0, 550, 218, 550, 605, 935, 538, 550, 1009},
        {"TheSans Basic", 3, 256, 0, 550, 218, 550, 621, 932, 545, 550, 1058},
    };
    // Collects the array texts, since the telling entries alone cannot tell all rows apart:
    // Verdana bold and Verdana bold italic have the same numbers in each column.
    QSet<QString> distinct;
    for (const Row& r : rows) {
        // Upper case on purpose: the lookup has to ignore case.
        const PdfExportFonts::Family* family = PdfExportFonts::findFamily(QString(r.family).toUpper());
        ASSERT_NE(family, nullptr) << r.family;
        const char* array = family->styles[r.style].widths;
        distinct.insert(QString::fromLatin1(array));
        const QList<int> w = textWidths(array);
        // Turns a character code into an index. "A" is code 65, so it sits at w[35] in a 226-entry
        // array and at w[65] in a full one.
        const int base = r.count == 226 ? 30 : 0;
        const QString what = QString("%1 style %2").arg(r.family).arg(r.style);
        // Has to stop the test on a mismatch, because the lines below index up to w[128] without a
        // check of their own.
        ASSERT_EQ(w.size(), r.count) << what.toStdString();
        // The closing differs with the layout: the 226-entry arrays have a blank before the
        // bracket, and the full ones are asked for the bracket alone.
        EXPECT_EQ(QString::fromLatin1(array).endsWith(r.count == 226 ? " ]" : "]"), true);
        EXPECT_EQ(w[0], r.first) << what.toStdString();
        EXPECT_EQ(w[1], r.second) << what.toStdString();
        EXPECT_EQ(w[32 - base], r.blank) << what.toStdString();
        EXPECT_EQ(w[48 - base], r.zero) << what.toStdString();
        EXPECT_EQ(w[65 - base], r.A) << what.toStdString();
        EXPECT_EQ(w[87 - base], r.W) << what.toStdString();
        EXPECT_EQ(w[97 - base], r.a) << what.toStdString();
        EXPECT_EQ(w[128 - base], r.c128) << what.toStdString();
        EXPECT_EQ(*std::max_element(w.begin(), w.end()), r.largest) << what.toStdString();
        // Codes below 30 exist in the full arrays alone. Code 13 has a width of its own there, 0
        // in Calibri and 500 in TheSans Basic, while code 5 has the same width as code 1.
        if (base == 0) {
            EXPECT_EQ(w[13], QString(r.family) == "Calibri" ? 0 : 500);
            EXPECT_EQ(w[5], r.second);
        }
    }
    // One per row, so a widths array copied to a second style by mistake shows up here.
    EXPECT_EQ(distinct.size(), 21);
    // The italic styles of Century Gothic and Arial Narrow share the upright widths.
    EXPECT_STREQ(PdfExportFonts::findFamily("Century Gothic")->styles[2].widths,
                 PdfExportFonts::findFamily("Century Gothic")->styles[0].widths);
    EXPECT_STREQ(PdfExportFonts::findFamily("Arial Narrow")->styles[2].widths,
                 PdfExportFonts::findFamily("Arial Narrow")->styles[0].widths);
    // Names match as a whole: neither the beginning of a built-in name ("Arial" of "Arial Black")
    // nor a longer name that starts with one finds a family.
    EXPECT_EQ(PdfExportFonts::findFamily("Arial"), nullptr);
    EXPECT_EQ(PdfExportFonts::findFamily("Verdana Pro"), nullptr);
}

TEST(PdfExportFonts, DescriptorsHaveANegativeDescentAndTrueAngles) {
    int count = 0;
    const PdfExportFonts::Family* all = PdfExportFonts::families(&count);
    // Stops the test on another number, as the loop below runs over the array by this count.
    ASSERT_EQ(count, 6);
    // The descent needs exactly one blank before its number, the angle may follow its key
    // directly.
    const QRegularExpression descent("/Descent (-?[0-9.]+)"), angle("/ItalicAngle ?(-?[0-9.]+)");
    for (int f = 0; f < count; ++f)
        for (int s = 0; s < 4; ++s) {
            const QString d = QString::fromLatin1(all[f].styles[s].descriptor);
            ASSERT_TRUE(descent.match(d).hasMatch()) << d.toStdString();
            // A PDF descent is measured from the baseline, so the part below it has to be
            // negative.
            EXPECT_LT(descent.match(d).captured(1).toDouble(), 0) << d.toStdString();
            // A descriptor without an angle gives an empty capture and so 0: that passes for the
            // upright styles and fails for the italic ones.
            const double a = angle.match(d).captured(1).toDouble();
            const QString family = all[f].name;
            // Styles 0 and 1 are upright and have angle 0. For styles 2 and 3 the last value, -10,
            // covers Century Gothic, Arial Black and Arial Narrow.
            const double expected = s < 2 ? 0 : family == "Verdana" ? -13.1 : family == "Calibri" || family == "TheSans Basic" ? -11.1 : -10;
            EXPECT_DOUBLE_EQ(a, expected) << d.toStdString();
        }
}

TEST(PdfExportFonts, FileNamesFallBackToTheFixedNames) {
    // None of these families is installed here: the fixed names stand.
    struct Row {
        QString (*function)();
        const char* fixed;
    };
    const Row rows[] = {
        {PdfFontData::ArialBlack_FileName, "ariblk.ttfi"},   {PdfFontData::Verdana_FileName, "verdana0.ttf"},
        {PdfFontData::VerdanaBold_FileName, "verdanab.ttf"}, {PdfFontData::CenturyGothicBold_FileName, "GOTHICB.TTF"},
        {PdfFontData::TheSansBasicBoldItalic_FileName, "TheSansB_TT8i.ttf"},
    };
    for (const Row& r : rows) {
        const QString found = r.function();
        // An absolute path means the lookup found a real file, so there is no fixed name to
        // compare.
        if (found.startsWith('/')) continue;   // installed on this machine after all
        EXPECT_EQ(found, QString(r.fixed));
    }
    // An empty name gives an empty answer, not some fixed file name.
    EXPECT_EQ(PdfFontData::InstalledFont_FileName(""), QString());
    // An installed family answers with its TrueType file, by English or German style name.
    const QString bold = FontFiles::find("Liberation Sans", true, false);
    // Skips only what follows; the checks above have run by then and still count.
    if (bold.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
    EXPECT_EQ(PdfFontData::InstalledFont_FileName("Liberation Sans Bold"), bold);
    EXPECT_EQ(PdfFontData::InstalledFont_FileName("liberation sans fett"), bold);
    EXPECT_EQ(PdfFontData::InstalledFont_FileName("Liberation Sans Fett Kursiv"), FontFiles::find("Liberation Sans", true, true));
}

TEST_F(PdfExportTest, TextsTakeTheirFontAndTextFontsSendWidths) {
    struct Case {
        QString font;
        bool bold, italic;
        // The line end in some entries pins the whole name: without it "/Helvetica" would also be
        // found in "/Helvetica-BoldOblique". The entry that starts with "+" leaves out the subset
        // tag written before it.
        QByteArray baseFont;   // as the font dictionary names it
        bool widths;           // a /Widths array written
        bool embedded = false;   // a font program embedded
    };
    const std::vector<Case> cases = {
        // Arial goes under the standard name whose metrics it has, with its widths.
        {"arial", false, false, "/BaseFont /Helvetica\r\n", true},
        {"HELVETICA", true, true, "/BaseFont /Helvetica-BoldOblique\r\n", true},
        {"Zapf Dingbats", false, false, "/BaseFont /ZapfDingbats", false},
        // A family that is neither standard nor built in is embedded as the preview draws it.
        {"Tahoma", true, false, "+DejaVuSans-Bold /Encoding /Identity-H", false, true},
        {"verdana", false, true, "/BaseFont /verdana,Italic", true},
        {"Arial Black", true, false, "/BaseFont /ArialBlack,Bold", true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        auto r = std::make_shared<RectangleElement>();
        r->BorderThickness_Pixel = 0;
        r->Width_Pixel = 300;
        r->Height_Pixel = 20;
        r->Text = "Sample";
        r->Font->FontName = c.font;
        r->Font->Bold = c.bold;
        r->Font->Italic = c.italic;
        // Each round writes over the same file, so it has to be read back before the next export.
        const QString path = dir.filePath("t.pdf");
        PdfExportFilter filter(FolderItem::fromNative(path));
        filter.PDF_ShowSaveDialog = false;
        filter.PDF_IncludeFontFile = true;
        ReportExportWalk::exportPages({pdfExportPage(QString(), {r})}, &filter);
        const QByteArray file = readBytes(path);
        EXPECT_TRUE(file.contains(c.baseFont)) << c.font.toStdString() << "\n" << file.toStdString();
        // Compared both ways, so a /Widths array that should not be there fails as well.
        EXPECT_EQ(file.contains("/Widths"), c.widths) << c.font.toStdString();
        // The text may be written as a plain string or as a TJ array; together the two forms must
        // come to exactly one.
        EXPECT_EQ(PdfExportOps::of(file).texts + file.count(")]TJ\r\n"), 1);
        // The built-in families' files are not installed; an embedded font carries its subset.
        EXPECT_EQ(file.contains("/FontFile2"), c.embedded) << c.font.toStdString();
    }
}

TEST_F(PdfExportTest, TextEdgeCases) {
    QTemporaryDir dir;
    const QString path = dir.filePath("edge.pdf");
    PdfExportFilter filter(FolderItem::fromNative(path));
    filter.PDF_ShowSaveDialog = false;
    filter.onBeginDoc();
    ASSERT_TRUE(filter.onBeginPage(pdfExportPage(QString()).get()));
    PdfFile& pdf = *filter.document();
    // A marker no font setting would produce, so a change by the next call is visible.
    pdf.TextFont = "untouched";
    filter.onText(nullptr, QString(), 1, 2, nullptr, 0);
    EXPECT_EQ(pdf.TextFont, QString("untouched")) << "an empty text changes nothing";
    // Blanks are not an empty text: this call does set the font state.
    filter.onText(nullptr, "   ", 1, 2, nullptr, 0);
    EXPECT_EQ(pdf.TextFont, QString("Arial")) << "a text without font is Arial 10";
    EXPECT_EQ(pdf.TextSize, 10.0f);
    RectangleElement pale;
    // Brightness 0 on the element has to win over the red of the font passed below.
    pale.BrightNess = 0;
    ReportFont red;
    red.FontColor = Color(255, 0, 0);
    red.Underline = true;
    // The bytes C4 81 are the UTF-8 form of U+0101, a letter outside Windows-1252; the blank after
    // them ends the hex escape.
    filter.onText(&pale, QString::fromUtf8("r\xc4\x81 tail   "), 1, 2, &red, 0);
    EXPECT_EQ(pdf.ForeColor, Colors::Black) << "brightness 0 gives black";
    EXPECT_TRUE(pdf.Underline);
    // The colour and underline state is read above, while the document is open; the file is read
    // once this call has finished it.
    filter.onEndDoc();
    const QByteArray file = readBytes(path);
    EXPECT_FALSE(file.contains("(r? tail")) << "no character becomes ?";
    EXPECT_TRUE(file.contains("/Subtype /Type0")) << "the line is written with an embedded font";
    // 0072 is "r" and 0101 the letter outside Windows-1252, as UTF-16 hex in the map from glyphs
    // back to characters, which lets a reader copy and search the text.
    EXPECT_TRUE(file.contains("> <0072>\n")) << "the glyphs give their characters back";
    EXPECT_TRUE(file.contains("> <0101>\n"));
    EXPECT_TRUE(file.contains("()Tj"));
    EXPECT_EQ(filter.LostCharacters(), 0);
}

TEST_F(PdfExportTest, PageNotTakenDropsItsTexts) {
    QTemporaryDir dir;
    PdfExportFilter filter(FolderItem::fromNative(dir.filePath("p.pdf")));
    filter.PDF_ShowSaveDialog = false;
    // Limits the export to page 1, so the filter takes the first page and refuses the second.
    filter.PDF_OnlyCurrentPage = 1;
    filter.onBeginDoc();
    ASSERT_TRUE(filter.onBeginPage(pdfExportPage(QString()).get()));
    ASSERT_FALSE(filter.onBeginPage(pdfExportPage(QString()).get()));
    // Arrives after the refused page while the document is still open; it must not land on page 1,
    // which was taken before.
    filter.onText(nullptr, "dropped", 1, 2, nullptr, 0);
    filter.onEndDoc();
    EXPECT_FALSE(readBytes(dir.filePath("p.pdf")).contains("dropped"));
}
