// Fields, hyperlinks and pictures.

#include "RTFTestSupport.h"
#include "rtf/RTFUtilities.h"

#include <gtest/gtest.h>

namespace {

// Leaves the \rtf1 group open, so a test that starts with it has to add the closing brace itself.
// The empty first entry of the colour table stands for the default colour, which makes \cf1 black
// and \cf2 blue.
const QByteArray kHeader = "{\\rtf1 {\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}";

// Gives the PNG as hex digits, two for each byte, the form in which a \pict group carries its
// data.
QByteArray hexPng(int w, int h) { return RTFUtilities::binaryToHex(pngBytes(w, h)); }

}  // namespace

TEST(RTFReaderFields, TheWritersOwnHyperlink) {
    RecordingReader r;
    r.parse(kHeader + "{\\b before }{\\field{\\*\\fldinst{HYPERLINK \"http://x.org/a?b=1\"}}{\\fldrslt \\ul \\cf2 Home}}"
                      " after}");
    const auto runs = r.runs();
    // The blank inside "{\b before }" belongs to the first run, so the link is run 1 and the words
    // after the field are run 2.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1].text, QStringLiteral("Home"));
    EXPECT_EQ(runs[1].link, QStringLiteral("http://x.org/a?b=1"));
    EXPECT_TRUE(runs[1].underline);
    EXPECT_EQ(runs[1].textColor, Color(0, 0, 255));
    // The link's attributes end with its field.
    EXPECT_EQ(runs[2].text, QStringLiteral(" after"));
    EXPECT_TRUE(runs[2].link.isEmpty());
    EXPECT_FALSE(runs[2].underline);
    EXPECT_FALSE(runs[2].textColor.has_value());
}

TEST(RTFReaderFields, HyperlinkTexts) {
    // Two levels of escaping meet here: "\\\\o" in the source is "\\o" in the RTF, an escaped
    // backslash that the instruction reads as the switch \o. In the same way "C:\\\\x\\{1\\}"
    // reaches the reader as C:\\x\{1\} and comes out as C:\x{1}.
    const struct { const char* field; const char* display; const char* link; } cases[] = {
        // LibreOffice: an unquoted instruction group, a Unicode escape with its fallback
        {"{\\field{\\*\\fldinst HYPERLINK \"https://example.com/menu\" }{\\fldrslt {\\ul Caf\\u233\\'e9 menu}{}}}",
         "Caf\u00e9 menu", "https://example.com/menu"},
        // display text over several runs and lines, hex escapes decoded
        {"{\\field{\\*\\fldinst {HYPERLINK \"u\"}}{\\fldrslt Caf\\'e9\r\n au\r\n lait}}", "Caf\u00e9 au lait", "u"},
        // switches after the target stay out of the link
        {"{\\field{\\*\\fldinst {HYPERLINK \"http://a\" \\\\o \"tip\"}}{\\fldrslt tip}}", "tip", "http://a"},
        {"{\\field{\\*\\fldinst {HYPERLINK http://bare }}{\\fldrslt b}}", "b", "http://bare"},
        // escaped characters in the target and the text
        {"{\\field{\\*\\fldinst {HYPERLINK \"C:\\\\x\\{1\\}\"}}{\\fldrslt a\\{b\\}}}", "a{b}", "C:\\x{1}"},
        // data and bookmarks in the instruction and result are no text
        {"{\\field{\\*\\fldinst {HYPERLINK \"x\"{\\*\\datafield 0a0b}}}{\\fldrslt {\\*\\bkmkstart q}t}}", "t", "x"},
    };
    for (const auto& c : cases) {
        RecordingReader r;
        r.parse(kHeader + c.field + "}");
        const auto runs = r.runs();
        // However many groups, escapes and lines the display text is spread over, it has to arrive
        // as one run. Line ends in the RTF are no text: the blanks in "Café au lait" are the ones
        // that start the following lines.
        ASSERT_EQ(runs.size(), 1) << c.field;
        EXPECT_EQ(runs[0].text, QString::fromUtf8(c.display)) << c.field;
        EXPECT_EQ(runs[0].link, QString::fromUtf8(c.link)) << c.field;
    }
}

// A link whose result holds no text shows nothing, as LibreOffice shows it: the reader makes
// up no word the document does not hold, and the words around it stay as they were.
TEST(RTFReaderFields, ALinkWithoutDisplayTextReadsAsNothing) {
    // Four ways to have no display text: an empty group in the result, a blank that only ends the
    // word \fldrslt, formatting words with nothing to format, and no result group at all.
    const char* fields[] = {
        "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{}}}",
        "{\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\fldrslt }}",
        "{\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\fldrslt \\ul\\cf2 {\\b}}}",
        "{\\field{\\*\\fldinst {HYPERLINK \"x\"}}}",
    };
    for (const char* field : fields) {
        RecordingReader r;
        r.parse(kHeader + "See " + field + " here}");
        // Two blanks remain, the one after "See" and the one before "here", because the field
        // between them adds nothing.
        EXPECT_EQ(r.text(), QStringLiteral("See  here")) << field;
        for (const RecordedRun& run : r.runs()) {
            EXPECT_TRUE(run.link.isEmpty()) << field;
            EXPECT_FALSE(run.underline) << field;
        }
    }
}

TEST(RTFReaderFields, AHyperlinkWithoutATargetEmitsNothing) {
    RecordingReader r;
    // The input has neither an outer group nor \rtf1, and the reader still takes it. With no
    // target the result text goes too, so "lost" is not kept as plain text.
    r.parse("{\\field{\\*\\fldinst {HYPERLINK}}{\\fldrslt lost}}after");
    EXPECT_EQ(r.text(), QStringLiteral("after"));
}

TEST(RTFReaderFields, ResultFormattingAppliesToTheDisplayText) {
    RecordingReader r;
    // The result starts from the state around the field, here bold, and its own words change that:
    // \b0 and \i make "t" italic only. When the groups close, the outer state returns and "u" is
    // bold again.
    r.parse("\\b{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt \\b0\\i t}}u");
    const auto runs = r.runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[0].italic);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FALSE(runs[1].italic);
}

TEST(RTFReaderFields, OtherFieldsAreDroppedWhole) {
    RecordingReader r;
    r.parse("{\\rtf1 a{\\field{\\*\\fldinst { PAGE }}{\\fldrslt {\\b 3}}}b{\\field{\\*\\fldinst DATE}{\\fldrslt x}} c}");
    // Neither the instruction nor the result of a PAGE or DATE field gives an event, but the text
    // around each field still arrives in separate pieces.
    EXPECT_EQ(r.events, QStringList({"start", "text:a", "text:b", "text: c", "end"}));
    // The \b belongs to the dropped result "3" and must not carry over to the text that follows.
    EXPECT_FALSE(r.runs().last().bold);
}

TEST(RTFReaderFields, TheEditorsOwnPictureGroup) {
    RecordingReader r;
    // The declared size, 100000 by 3, differs from the real one on purpose: with \pngblip the PNG
    // keeps its own 4x3 pixels. Without that word, sizes this large get the picture dropped, as a
    // case of PictureForms shows.
    r.parse("a{\\pict \\pngblip \\picw100000 \\pich3 " + hexPng(4, 3) + "}b");
    EXPECT_EQ(r.events, QStringList({"start", "text:a", "picture:4x3", "text:b", "end"}));
    // A pixel check shows that the image data was decoded, where the event alone proves only the
    // size.
    EXPECT_EQ(r.pictures[0].pixel(1, 1), qRgb(255, 0, 0));
}

TEST(RTFReaderFields, PictureForms) {
    const QByteArray png = hexPng(2, 2);
    // Without a type word the declared size counts: \picw4\pich6 scales the 2x2 PNG to 4x6, and
    // goals of 60 and 40 twips give 60 / 20 = 3 by 40 / 20 = 2 pixels. An empty list means that
    // the group must yield no picture.
    const struct { QByteArray rtf; QStringList pictures; const char* what; } cases[] = {
        {"{\\pict\\picw4\\pich6 " + png + "}", {"picture:4x6"}, "no type: scaled to \\picw x \\pich"},
        {"{\\pict\\picwgoal60\\pichgoal40 " + png + "}", {"picture:3x2"}, "goal sizes are twips / 20"},
        {"{\\pict\\pngblip\\picwgoal6000\\pichgoal6000 " + png + "}", {"picture:2x2"}, "a PNG keeps its size"},
        {"{\\pict\\picw100000\\pich100000 " + png + "}", {}, "scaled beyond the limits: dropped"},
        {"{\\pict\\pngblip\r\n" + png.left(20) + "\r\n" + png.mid(20) + "}", {"picture:2x2"}, "data over lines"},
        {"{\\pict\\wmetafile8\\picw2\\pich2 010009000003}", {}, "metafile"},
        {"{\\pict\\emfblip 0100000088}", {}, "enhanced metafile"},
        {"{\\pict\\pngblip 89504e47zz}", {}, "undecodable"},
        {"{\\pict\\pngblip " + png + "1}", {"picture:2x2"}, "an odd last digit is dropped"},
        {"{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv abc}}}\\pngblip " + png + "}", {"picture:2x2"},
         "property groups carry no data"},
        {"{\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\pngblip " + png + "}}", {"picture:2x2"},
         "the alternative is not read twice"},
        {"{\\field{\\*\\fldinst SHAPE}{\\fldrslt{\\*\\shppict{\\pict\\pngblip " + png +
             "}}{\\nonshppict{\\pict\\wmetafile8 0100}}}}",
         {"picture:2x2"}, "a picture field"},
        {"{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\pict\\pngblip " + png + "}t}}", {},
         "no picture inside a link"},
        {"{\\pict\\pngblip " + png, {}, "the text ends inside the picture"},
        {"{\\pict\\pngblip\\bin4 abcd}", {}, "binary data"},
    };
    for (const auto& c : cases) {
        RecordingReader r;
        r.parse(c.rtf);
        QStringList pictures;
        // Only picture events are compared, since a case such as the hyperlink also yields text.
        for (const QString& e : r.events)
            if (e.startsWith(u"picture:")) pictures << e;
        EXPECT_EQ(pictures, c.pictures) << c.what;
        // Even the case whose closing brace never comes must end the document, and exactly once.
        EXPECT_EQ(r.ends, 1) << c.what;
    }
}

TEST(RTFReaderFields, PictureDataOverTheLimitIsDropped) {
    // Just over 64 MiB of picture data: collected no further and never decoded.
    QByteArray rtf = "{\\pict\\pngblip ";
    // The letter "a" is a valid hex digit, so the size of the data is the only reason to drop it,
    // not its form.
    const QByteArray line(1 << 20, 'a');
    // The loop runs 129 times. Each line is 1 MiB of digits, or 512 KiB of picture, so 128 lines
    // make exactly 64 MiB and the last one goes past it.
    for (int i = 0; i <= 128; ++i) rtf += line + "\n";
    rtf += "}after";
    RecordingReader r;
    r.parse(rtf);
    EXPECT_TRUE(r.pictures.isEmpty());
    // Dropping the data must not lose the end of the group: the text behind its brace is still
    // read.
    EXPECT_EQ(r.text(), QStringLiteral("after"));
}
