// The text element's word wrap: greedy at blanks, words never cut, with a height limit and
// the text that found no room.

#include "report/elements/TextElementAdvance.h"
#include "report/elements/TextElementWrap.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Ten print pixels a character: the cases read as counts of characters.
double wrapTenPerCharacter(const QString& text) { return 10.0 * text.size(); }

TextWrapLimits wrapLimits(double width) {
    TextWrapLimits limits;
    limits.wrapWidth = width;
    return limits;
}

// Every candidate measured whole, as the layout is meant to decide.
QStringList wrapMeasuringEveryCandidate(const QString& paragraph, double W,
                                        const std::function<double(const QString&)>& width) {
    QStringList lines;
    const QStringList fields = paragraph.split(QLatin1Char(' '));
    QString current;
    for (qsizetype j = 0; j <= fields.size(); ++j) {
        const QString field = j < fields.size() ? fields.at(j) : QString();
        const QString candidate = j > 0 ? current + QLatin1Char(' ') + field : field;
        if (width(candidate) > W) {
            if (j > 0) {
                QString done = current;
                while (!done.isEmpty() && done.back().isSpace())
                    done.chop(1);
                lines.append(done);
                current = field;
                current.remove(QLatin1Char('^'));
            } else {
                current = candidate;
            }
            continue;
        }
        current = candidate;
        if (j == fields.size()) {
            while (!current.isEmpty() && current.back().isSpace())
                current.chop(1);
            lines.append(current);
        }
    }
    return lines;
}

}  // namespace

TEST(TextElementWrap, BreaksAtBlanksAndNeverCutsAWord) {
    const struct {
        const char* name;
        QString text;
        double width;
        QStringList lines;
    } cases[] = {
        {"fits exactly", "aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
        {"the blank at a break is dropped", "ab cd", 20, {"ab", "cd"}},
        // A line equal to the one before is a line of its own.
        {"three equal words", "a a a", 20, {"a", "a", "a"}},
        {"a first word wider than the box, once", "abcdefghij xy", 50, {"abcdefghij", "xy"}},
        {"a word wider than the box alone, once", "abcdefghij", 50, {"abcdefghij"}},
        {"a wide word in the middle, once", "ab abcdefghij cd", 50, {"ab", "abcdefghij", "cd"}},
        {"two blanks in a row stay", "ab  cd", 100, {"ab  cd"}},
        {"an empty paragraph is an empty line", "ab\r\n\r\ncd", 100, {"ab", "", "cd"}},
        {"any line end splits", "ab\ncd\ref", 100, {"ab", "cd", "ef"}},
        {"the word opening a line loses its carets", "ab c^d", 20, {"ab", "cd"}},
        {"carets elsewhere stay", "a^b cd", 100, {"a^b cd"}},
        {"an empty text has no line", "", 100, {}},
    };
    for (const auto& c : cases) {
        TextAdvanceTable meter(wrapTenPerCharacter);
        const TextWrapResult result = TextElement_WrapLines(c.text, wrapLimits(c.width), meter);
        EXPECT_EQ(result.lines, c.lines) << c.name;
        EXPECT_TRUE(result.fitted) << c.name;
        EXPECT_TRUE(result.missingText.isEmpty()) << c.name;
    }
}

TEST(TextElementWrap, HeightLimitSetsAsideWhatFoundNoRoom) {
    TextWrapLimits limits = wrapLimits(20);
    limits.limitHeight = true;
    limits.lineHeight = 10;
    limits.ascent = 8;
    limits.heightLimit = 25;  // one line plus the ascent fits, two do not
    const struct {
        const char* name;
        QString text;
        QStringList lines;
        QString missing;
    } cases[] = {
        {"stops in the first paragraph", "aa bb cc dd\r\nee", {"aa", "bb"}, "cc dd\r\nee"},
        // The rest starts where the next line starts, not at an earlier equal word.
        {"a repeated word", "aa bb aa bb cc", {"aa", "bb"}, "aa bb cc"},
        {"a paragraph that ended", "aa\r\nbb\r\n\r\ncc", {"aa", "bb"}, "\r\ncc"},
        {"everything fits", "aa", {"aa"}, ""},
    };
    for (const auto& c : cases) {
        TextAdvanceTable meter(wrapTenPerCharacter);
        const TextWrapResult result = TextElement_WrapLines(c.text, limits, meter);
        EXPECT_EQ(result.lines, c.lines) << c.name;
        EXPECT_EQ(result.missingText, c.missing) << c.name;
        EXPECT_EQ(result.fitted, c.missing.isEmpty()) << c.name;
    }
}

// The wrap estimates widths far from the limit; near it, it measures whole lines.
// With a real font (kerning on) it breaks exactly where measuring every candidate does.
TEST(TextElementWrap, SummingWidthsBreaksWhereWholeMeasuresDo) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(40);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    const auto width = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    TextAdvanceTable meter(width);
    const QStringList words = {"AVA", "To", "Yo,", "LT", "W.", "offi", "fi", "a", "Tabloria", "y'", "\"A\"", "P.",
                               QString::fromUtf8("\xc3\x84V"), QString::fromUtf8("\xd0\x94\xd0\xb0")};
    QRandomGenerator random(54);
    for (int round = 0; round < 300; ++round) {
        QStringList picked;
        const int count = 5 + int(random.bounded(30));
        for (int i = 0; i < count; ++i)
            picked.append(words.at(random.bounded(int(words.size()))));
        const QString paragraph = picked.join(QLatin1Char(' '));
        const double W = 150 + random.bounded(600);
        EXPECT_EQ(TextElement_WrapLines(paragraph, wrapLimits(W), meter).lines,
                  wrapMeasuringEveryCandidate(paragraph, W, width))
            << paragraph.toStdString() << " at " << W;
    }
}

// Asked to, the wrap cuts a word wider than the box at the box's width, at whole characters:
// a table's cell keeps its text inside. Without the ask the word stands alone and overflows.
TEST(TextElementWrap, LongWordsBreakAtTheBoxWidthWhenAsked) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two UTF-16 units
    const QString accent = QString::fromUtf8("e\xCC\x81");         // e and a combining acute: one character
    const struct {
        const char* name;
        QString text;
        double width;
        QStringList lines;
    } cases[] = {
        {"a word alone", "abcdefghij", 50, {"abcde", "fghij"}},
        {"a word with a rest", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"the rest takes the next words", "abcdefghijk lm no", 50, {"abcde", "fghij", "k lm", "no"}},
        {"a wide word in the middle", "ab abcdefghijk cd", 50, {"ab", "abcde", "fghij", "k cd"}},
        {"a word that fits stays whole", "abcde fghij", 50, {"abcde", "fghij"}},
        {"a box narrower than a character: one a line", "abc", 5, {"a", "b", "c"}},
        // 10 per UTF-16 unit: the emoji is 20 wide and never split.
        {"a pair is never split", "ab" + emoji + emoji + "cd", 50, {"ab" + emoji, emoji + "cd"}},
        {"a combining mark stays with its letter", "abcd" + accent + "fgh", 50, {"abcd", accent + "fgh"}},
        {"every paragraph", "abcdefg\r\nhijklmn", 50, {"abcde", "fg", "hijkl", "mn"}},
    };
    for (const auto& c : cases) {
        TextAdvanceTable meter(wrapTenPerCharacter);
        TextWrapLimits limits = wrapLimits(c.width);
        limits.breakLongWords = true;
        const TextWrapResult result = TextElement_WrapLines(c.text, limits, meter);
        EXPECT_EQ(result.lines, c.lines) << c.name;
        EXPECT_TRUE(result.fitted) << c.name;
    }
    // Not asked: the word stands alone, once, as before.
    TextAdvanceTable meter(wrapTenPerCharacter);
    EXPECT_EQ(TextElement_WrapLines("abcdefghij", wrapLimits(50), meter).lines, QStringList{"abcdefghij"});
}

TEST(TextElementWrap, ABrokenWordStopsAtTheHeightLimit) {
    TextWrapLimits limits = wrapLimits(30);
    limits.breakLongWords = true;
    limits.limitHeight = true;
    limits.lineHeight = 10;
    limits.ascent = 8;
    limits.heightLimit = 25;   // two lines
    TextAdvanceTable meter(wrapTenPerCharacter);
    const TextWrapResult result = TextElement_WrapLines("ab cdefghijklm no\r\npq", limits, meter);
    EXPECT_EQ(result.lines, (QStringList{"ab", "cde"}));
    EXPECT_EQ(result.missingText, QStringLiteral("fghijklm no\r\npq"));
    EXPECT_FALSE(result.fitted);
}

// A word of 20,000 characters in a real font: every line fits the box, the lines give the
// word back whole, and few lines are measured whole.
TEST(TextElementWrap, ATwentyThousandCharacterWordFitsLineByLine) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(44);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    qint64 measures = 0;
    const auto width = [&](const QString& text) {
        ++measures;
        return metrics.horizontalAdvance(text);
    };
    TextAdvanceTable meter(width);
    QString word;
    for (int i = 0; i < 20000; ++i) word += QChar(u'a' + (i * 7) % 26);
    TextWrapLimits limits = wrapLimits(1000);
    limits.breakLongWords = true;
    const TextWrapResult result = TextElement_WrapLines(word, limits, meter);
    ASSERT_GT(result.lines.size(), 100);
    for (const QString& line : result.lines) EXPECT_LE(metrics.horizontalAdvance(line), 1000.0) << line.toStdString();
    EXPECT_EQ(result.lines.join(QString()), word);
    // Full lines: a further character would not have fitted.
    for (qsizetype i = 0; i + 1 < result.lines.size(); ++i)
        EXPECT_GT(metrics.horizontalAdvance(result.lines[i] + result.lines[i + 1].front()), 1000.0);
    EXPECT_LT(measures, 20 * result.lines.size());
}

// A long word whose end holds pairs and marks: the front of each line is judged alone while
// the rest is far wider, and the end still breaks at whole characters.
TEST(TextElementWrap, ALongWordEndingInPairsBreaksAtWholeCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString accent = QString::fromUtf8("e\xCC\x81");
    const QString word = QString(3000, u'x') + "abc" + emoji + emoji + accent + "d";
    TextAdvanceTable meter(wrapTenPerCharacter);
    TextWrapLimits limits = wrapLimits(50);
    limits.breakLongWords = true;
    const TextWrapResult result = TextElement_WrapLines(word, limits, meter);
    QStringList expected(600, QStringLiteral("xxxxx"));
    expected << "abc" + emoji << emoji + accent + "d";   // 20 + 20 + 10: the last line is full
    EXPECT_EQ(result.lines, expected);
}
