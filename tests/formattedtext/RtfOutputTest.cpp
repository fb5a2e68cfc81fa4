// Documents written as RTF: what the writer is told (read back from its text, and by the
// RTF library's own reader through a second control), the range form and pictures.

#include "RtfSupport.h"
#include "formattedtext/FTCustom.h"
#include "rtf/RTFWriter.h"

using RtfOutput = RtfFixture;

namespace {

// The content part of the writer's text: what follows the document settings.
QByteArray body(const QByteArray& rtf) {
    // Words that stand before the first "\pard", such as the page size or the font table, are cut
    // off, so a search or count in the result sees paragraph content only. With no "\pard" at all
    // the result is empty.
    const qsizetype at = rtf.indexOf("\\pard");
    return at < 0 ? QByteArray() : rtf.mid(at);
}

}  // namespace

// Regression: a paragraph whose tabs had been laid out wrote every default stop of the
// document (hundreds of "\tx" words) with its own. Only its own stops are written.
TEST_F(RtfOutput, OnlyAParagraphsOwnTabStopsAreWritten) {
    setText(QStringLiteral("a\tb\rplain\tc"));
    mDoc->getParagraph(0)->addTabStop(1, 2.0);
    // Composing lays out the tabs, which merges the default stops into the paragraphs' lists.
    // Without this step the lists would hold no defaults for the writer to leave out.
    mDoc->compose();
    ASSERT_GT(mDoc->getParagraph(1)->getTabStops().size(), 10u);  // the defaults, merged
    const QByteArray content = body(mDoc->getRTF());
    EXPECT_EQ(content.count("\\tx"), 1) << content.toStdString();
    // RTF measures in twips, 1440 to the inch: the stop at 2.0 becomes 2.0 * 1440 = 2880.
    EXPECT_TRUE(content.contains("\\tx2880 ")) << content.toStdString();
    EXPECT_EQ(content.count("\\tab "), 2) << content.toStdString();
}

TEST_F(RtfOutput, ADocumentComesBackThroughRtf) {
    setText(QStringLiteral("Title\rbold and plain\r\ttabbed\rright"));
    select(0, 0, 0, 5);
    mControl.changeSize(20);
    select(1, 0, 1, 4);
    mControl.changeBoldStyle();
    // One selected character is enough, as alignment belongs to the whole paragraph.
    select(3, 0, 3, 1);
    mControl.changeRightAlignment();
    mControl.changeParagraphMargins(2, 2, 0.0, 0.5, 0.0, 0.0, 0.0);
    mDoc->setPageSize(6.0, 9.0);
    // These sizes are all whole numbers of twips (0.75 * 1440 = 1080, 1.25 * 1440 = 1800), so they
    // can come back exactly equal.
    mDoc->setMargins(0.75, 0.5, 1.25, 1.5);

    const QByteArray rtf = mDoc->getRTF();
    FormattedText other;
    other.setRTF(rtf);
    const auto copy = other.getDoc();
    EXPECT_EQ(copy->getText(), mDoc->getText());
    EXPECT_DOUBLE_EQ(copy->getPageWidth(), 6.0);
    EXPECT_DOUBLE_EQ(copy->getPageHeight(), 9.0);
    EXPECT_DOUBLE_EQ(copy->getLeftMargin(), 0.75);
    EXPECT_DOUBLE_EQ(copy->getBottomMargin(), 1.5);
    EXPECT_EQ(copy->getParagraph(3)->getAlignment(), 3);
    EXPECT_DOUBLE_EQ(copy->getParagraph(2)->getLeftMargin(), 0.5);
    const auto* title = asRun(copy->getParagraph(0)->items.front());
    EXPECT_EQ(title->fontSize(), 20);
    bool boldSeen = false;
    // The run must hold exactly "bold": if the attribute had spread to the following space or
    // words, no run would match and the flag would stay false.
    for (const auto& item : copy->getParagraph(1)->items)
        if (const auto* r = asRun(item); r && r->text == QStringLiteral("bold")) boldSeen = r->bold;
    EXPECT_TRUE(boldSeen);
}

TEST_F(RtfOutput, AlignmentCodesDifferBetweenParagraphsAndStyles) {
    struct Case {
        FTInt alignment;
        const char* word;  // nullptr: no alignment word at all
    };
    const Case cases[] = {{0, nullptr}, {1, "\\ql"}, {2, "\\qc"}, {3, "\\qr"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        setText(QStringLiteral("text"));
        // The code is set straight in the paragraph's attributes, so 0 can be tested in the same
        // way as the codes that have a word.
        mDoc->getParagraph(0)->pa.edit().alignment = c.alignment;
        const QByteArray b = body(mDoc->getRTF());
        for (const char* w : {"\\ql", "\\qc", "\\qr"}) {
            if (c.word && QByteArray(w) == c.word) EXPECT_TRUE(b.contains(w)) << w;
            else EXPECT_FALSE(b.contains(w)) << w;
        }
    }
    // A paragraph style passes its own code (2, centred) to its record.
    auto style = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Centred"));
    style->setAlignment(2);
    mDoc->addParagraphStyle(style);
    const QByteArray rtf = mDoc->getRTF();
    // Only the stretch from the start of the style sheet to the style's name is searched, since a
    // style's name follows its formatting words. The paragraph itself is still right aligned from
    // the last case, so "\qc" has to come from the style.
    const qsizetype sheet = rtf.indexOf("{\\stylesheet");
    ASSERT_GE(sheet, 0);
    EXPECT_TRUE(rtf.mid(sheet, rtf.indexOf("Centred", sheet) - sheet).contains("\\qc"));
}

TEST_F(RtfOutput, RunAttributesAsTheWriterIsToldThem) {
    setText(QStringLiteral("up black grey"));
    auto* run = asRun(mDoc->getParagraph(0)->items.front());
    ASSERT_TRUE(run);
    // One run for the superscript and colour cases at a time.
    run->scriptLevel = 1;
    // "\fs" counts half points: 12.7 is cut to 12 and written as 24, where rounding to 13 would
    // give 26.
    run->originalFontSize = 12.7;
    EXPECT_TRUE(body(mDoc->getRTF()).contains("\\super"));
    EXPECT_TRUE(body(mDoc->getRTF()).contains("\\fs24"));  // 12 points, fraction dropped
    run->scriptLevel = 0;

    // Black gets no colour word even when half transparent; the dark grey below does.
    run->textColor = Color(0, 0, 0, 128);
    EXPECT_FALSE(body(mDoc->getRTF()).contains("\\cf"));
    run->textColor = Color(0x40, 0x40, 0x40);
    EXPECT_TRUE(body(mDoc->getRTF()).contains("\\cf"));

    // A named style number that no style has: no style, the run's own look still written.
    run->setCharacterStyle(4242);
    run->bold = true;
    const QByteArray b = body(mDoc->getRTF());
    EXPECT_FALSE(b.contains("\\cs"));
    EXPECT_TRUE(b.contains("\\b"));
}

TEST_F(RtfOutput, AnEmptyParagraphCarriesTheFontOfItsEmptyRun) {
    // What remains is one paragraph with an empty run, the only place left to hold a font.
    mDoc->deleteAll();
    auto* run = asRun(mDoc->getParagraph(0)->items.front());
    ASSERT_TRUE(run);
    run->setFont(QStringLiteral("DejaVu Sans"));
    run->setFontSize(30);
    const QByteArray rtf = mDoc->getRTF();
    // Font names stand in the font table ahead of the content, so the whole text is searched here,
    // not just the body.
    EXPECT_TRUE(rtf.contains("DejaVu Sans"));
    EXPECT_TRUE(body(rtf).contains("\\fs60"));
    EXPECT_EQ(body(rtf).count("\\pard"), 1);
}

TEST_F(RtfOutput, RangesGiveTheirParagraphsOrNone) {
    setText(QStringLiteral("first line\rsecond line"));
    // Offset 6 skips "first " in the first paragraph and ends after "second" in the other, so both
    // ends cut a paragraph.
    const QByteArray range = mDoc->getRTF(at(0, 6), at(1, 6));
    FormattedText other;
    other.setRTF(range);
    EXPECT_EQ(other.getDoc()->getText(), QStringLiteral("line\rsecond"));

    const QByteArray empty = mDoc->getRTF(at(0, 3), at(0, 3));
    EXPECT_TRUE(empty.contains("\\paperw12240"));
    // This also rules out "\pard", which begins with the same letters: an empty range gives the
    // page settings and no paragraph.
    EXPECT_FALSE(empty.contains("\\par"));
    EXPECT_FALSE(empty.contains("first"));
}

TEST_F(RtfOutput, PicturesAreWrittenOnceAndRebuiltAfterAChange) {
    setText(QStringLiteral("ab"));
    moveCaret(0, 1);
    mControl.AllowPictures = true;
    mDoc->insertPicture(solidImage(4, 3));
    const QByteArray first = mDoc->getRTF();
    EXPECT_TRUE(first.contains("\\pict \\pngblip \\picw4 \\pich3 "));
    std::shared_ptr<FTPicture> picture;
    for (const auto& item : mDoc->getParagraph(0)->items)
        if (auto p = std::dynamic_pointer_cast<FTPicture>(item)) picture = p;
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->rtfPictData.isEmpty());  // cached for the next conversion
    EXPECT_EQ(mDoc->getRTF(), first);
    picture->setPictureSize(8, 6);
    // The picture data cached by the first conversion is for 4 x 3, so it has to be marked as
    // outdated before the next one.
    picture->markForUpdate();
    EXPECT_TRUE(mDoc->getRTF().contains("\\picw8 \\pich6 "));

    FormattedText other;
    other.AllowPictures = true;
    other.setRTF(first);
    // In plain text the picture stands as a single space between the letters.
    EXPECT_EQ(other.getDoc()->getText(), QStringLiteral("a b"));
}

TEST_F(RtfOutput, ACustomObjectMayWriteItself) {
    struct Stamp : FTCustom {
        using FTCustom::FTCustom;
        bool handled = true;
        bool SaveRTF(RTFWriter* writer) override {
            // Returning false hands the object back to the writer, which then saves it as an
            // ordinary picture.
            if (!handled) return false;
            writer->startGroup();
            writer->setText(QStringLiteral("[stamp]"));
            writer->endGroup();
            return true;
        }
    };
    setText(QStringLiteral("ab"));
    moveCaret(0, 1);
    mControl.AllowPictures = true;
    auto stamp = FTCustom::create<Stamp>(&mControl, 4, 4, true);
    mDoc->insertPicture(stamp);
    QByteArray rtf = mDoc->getRTF();
    EXPECT_TRUE(rtf.contains("[stamp]"));
    EXPECT_FALSE(rtf.contains("\\pict"));
    // The document holds this same object, so the change takes effect at the next conversion
    // without inserting it again.
    stamp->handled = false;
    rtf = mDoc->getRTF();
    EXPECT_TRUE(rtf.contains("\\pict"));
}
