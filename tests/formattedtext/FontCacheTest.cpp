// The measuring caches: advances of short texts shared between runs answer exactly what
// measuring answers, stay bounded and are emptied when the fonts change.

#include "FTTestSupport.h"
#include "formattedtext/FTFontCache.h"
#include "formattedtext/FTUtilities.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace {
// Compares widths answered through the cache with widths measured afresh, and watches the number
// of entries while the cache fills, overflows and is emptied. The reference is direct(), which
// asks Qt's metrics itself and so never reads a cached advance. The cache is reached through
// FTUtilities and not through the fixture's control, so the tests that check exact counts or
// bounds clear it first.
double direct(const QString& name, int size, bool bold, bool italic, const QString& text) {
    return QFontMetricsF(FTUtilities::makeFont(name, size, bold, italic)).horizontalAdvance(text);
}
}  // namespace

TEST_F(FTFixture, CachedAdvancesAreTheMeasuredOnesPerFont) {
    FTUtilities::clearFontCaches();
    struct Case {
        const char* font;
        int size;
        bool bold, italic;
    } fonts[] = {{"Arial", 12, false, false}, {"Arial", 12, true, false}, {"arial", 30, false, true},
                 {"Courier New", 13, false, false}};
    // The last text is one character too long to be kept; the other six must fit, so the limit has
    // to be at least 40. With four fonts that makes 4 * 6 = 24 entries, and the second round may
    // add none.
    const QStringList texts{QStringLiteral("SELECT"), QStringLiteral(" id, name "), QStringLiteral("WAVE"),
                            QStringLiteral("fi"), QStringLiteral("\u00E9t\u00E9"), QString(40, u'm'),
                            QString(FTUtilities::longestCachedAdvanceText() + 1, u'm')};
    for (int round = 0; round < 2; ++round)  // the second round answers from the cache
        for (const auto& f : fonts)
            for (const QString& text : texts)
                EXPECT_EQ(FTUtilities::fontStringWidth(QString::fromLatin1(f.font), f.size, f.bold, f.italic, text),
                          direct(QString::fromLatin1(f.font), f.size, f.bold, f.italic, text))
                    << f.font << ' ' << f.size << ' ' << text.toStdString();
    // Texts up to the longest kept are kept, once per font; a longer one is measured every time.
    EXPECT_EQ(FTUtilities::cachedAdvanceCount(), 4 * (texts.size() - 1));
}

TEST_F(FTFixture, TheAdvanceCacheIsBoundedAndKeepsWhatIsUsed) {
    FTUtilities::clearFontCaches();
    const qsizetype generation = FTUtilities::advanceGenerationSize();
    const QString keyword = QStringLiteral("SELECT");
    const double expected = direct(QStringLiteral("Arial"), 12, false, false, keyword);
    // The numbers are all different texts, so three generations' worth of them must overflow the
    // cache. The keyword is asked for again at every hundredth step and must keep its width while
    // entries around it come and go.
    for (qsizetype i = 0; i < generation * 3; ++i) {
        FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, QString::number(i));
        if (i % 100 == 0) {
            ASSERT_EQ(FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, keyword), expected);
        }
        ASSERT_LE(FTUtilities::cachedAdvanceCount(), 2 * generation);
    }
    // With the bound checked in the loop, this puts the final count above one generation and at
    // most at two.
    EXPECT_GT(FTUtilities::cachedAdvanceCount(), generation);
}

TEST_F(FTFixture, AChangeOfTheFontDatabaseEmptiesTheCaches) {
    FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, QStringLiteral("word"));
    ASSERT_GT(FTUtilities::cachedAdvanceCount(), 0);
    // The count is read right after the signal without running the event loop, so the caches must
    // be emptied while the signal is being delivered.
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(FTUtilities::cachedAdvanceCount(), 0);
    EXPECT_EQ(FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, QStringLiteral("word")),
              direct(QStringLiteral("Arial"), 12, false, false, QStringLiteral("word")));
}

TEST_F(FTFixture, ARunMeasuresTheSameWithTheCacheAsWithout) {
    // A coloured line's runs, measured warm (cache filled by the first pass) and cold.
    const QStringList tokens{QStringLiteral("SELECT"), QStringLiteral(" id, name, amount "), QStringLiteral("FROM"),
                             QStringLiteral(" orders "), QStringLiteral("1234"), QStringLiteral(";")};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) FTUtilities::clearFontCaches();
        for (const QString& token : tokens) {
            auto r = run(token);
            EXPECT_EQ(r->getWidth(1.0, 0.0), std::floor(direct(QStringLiteral("Arial"), 12, false, false, token)));
            // A run rounds its width down after scaling, so scale 2 is compared with a measurement
            // at size 24 and not with twice the width at 12. If size 12 measured 10.6 and size 24
            // measured 21.2, the results would be 10 and 21, not 20.
            EXPECT_EQ(r->getWidth(2.0, 0.0), std::floor(direct(QStringLiteral("Arial"), 24, false, false, token)));
        }
    }
}
