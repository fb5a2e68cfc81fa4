// RTF saved by LibreOffice from small HTML files, and the corpus of word processors' RTF
// with the text a second reader found in each (data/README.md).

#include "RTFTestSupport.h"
#include "rtf/RTFStyles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<RecordingReader> readFile(const char* name) {
    auto reader = std::make_unique<RecordingReader>();
    reader->parse(readFixture(name));
    return reader;
}

}  // namespace

// Every RTF fixture made by a word processor (data/ and data/corpus/) against the text a
// second reader found in it: the same words in the same order, each table cell's words
// where the cell stands.
TEST(RTFFixtures, CorpusReadsEveryCellAndWordInPlace) {
    const QStringList files = corpusFiles();
    ASSERT_GE(files.size(), 15);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        RecordingReader reader;
        reader.parse(readFixture(name));
        QStringList lines;
        for (const auto& p : reader.paragraphs) {
            QString line;
            for (const auto& r : p.runs)
                if (!r.picture.isValid()) line += r.text;
            lines << line;
        }
        const QString expected = QString::fromUtf8(readFixture(corpusTextOf(name)));
        EXPECT_EQ(corpusWords(lines.join(u'\n')), corpusWords(expected));
        EXPECT_EQ(reader.ends, 1);
    }
}

TEST(RTFFixtures, BoldSpan) {
    const auto r = readFile("bold.rtf");
    ASSERT_EQ(r->paragraphs.size(), 1);
    const auto& runs = r->paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].text, QStringLiteral("Plain "));
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, QStringLiteral("bold"));
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, QStringLiteral(" plain."));
    EXPECT_FALSE(runs[2].bold);
    EXPECT_EQ(r->paragraphs[0].attributes.afterspace, 140);
    EXPECT_EQ(r->paragraphs[0].attributes.lineSpacing, 276);
    // Page setup, fonts and the stylesheet of the header.
    EXPECT_EQ(r->document.pageWidth, 11906);
    EXPECT_EQ(r->document.leftMargin, 1134);
    EXPECT_EQ(r->LookUpFont(3).font, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(r->LookUpStyle("normal"), QStringLiteral("Normal"));
    EXPECT_EQ(r->getParagraphStyles().size(), 6u);
}

TEST(RTFFixtures, TextInEveryScript) {
    const struct { const char* file; const char* text; } cases[] = {
        {"cyrillic.rtf", "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440"},
        {"accents.rtf", "\u00e9t\u00e9 caf\u00e9"},
        {"indent.rtf", "Indented by half an inch."},
    };
    for (const auto& c : cases) {
        const auto r = readFile(c.file);
        EXPECT_EQ(r->text(), QString::fromUtf8(c.text)) << c.file;
    }
}

TEST(RTFFixtures, HalfAnInchIndentIs720Twips) {
    const auto r = readFile("indent.rtf");
    ASSERT_EQ(r->paragraphs.size(), 1);
    EXPECT_EQ(r->paragraphs[0].attributes.leftMargin, 720);
    EXPECT_EQ(r->paragraphs[0].attributes.firstIndent, 0);
}

TEST(RTFFixtures, Link) {
    const auto r = readFile("link.rtf");
    EXPECT_EQ(r->text(), QStringLiteral("See the Caf\u00e9 menu today."));
    const auto runs = r->runs();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1].text, QStringLiteral("Caf\u00e9 menu"));
    EXPECT_EQ(runs[1].link, QStringLiteral("https://example.com/menu"));
    EXPECT_TRUE(runs[1].underline);
    EXPECT_EQ(runs[1].textColor, Color(0, 0, 128));
    EXPECT_TRUE(runs[2].link.isEmpty());
    EXPECT_FALSE(runs[2].underline);
    // The stylesheet's character style for links.
    ASSERT_EQ(r->getCharacterStyles().size(), 1u);
    EXPECT_EQ(r->getCharacterStyles()[0]->getStyleName(), QStringLiteral("Internet Link"));
    EXPECT_EQ(r->getCharacterStyles()[0]->getStyleNumber(), 15);
    EXPECT_TRUE(r->getCharacterStyles()[0]->getUnderline());
}

TEST(RTFFixtures, PictureWithItsStandIn) {
    const auto r = readFile("picture.rtf");
    EXPECT_EQ(r->text(), QStringLiteral("Before [picture] after"));
    ASSERT_EQ(r->pictures.size(), 1);
    EXPECT_EQ(r->pictures[0].size(), QSize(2, 2));
    EXPECT_EQ(r->pictures[0].pixel(1, 1), qRgb(255, 0, 0));
}
