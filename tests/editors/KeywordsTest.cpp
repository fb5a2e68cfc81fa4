// The SQL keyword list: the engine's own words, looked up without regard to case, and the
// shared array the SQL editors install as auto-complete words.

#include "EditorsTestSupport.h"
#include "editors/SQLiteReservedKeywords.h"
#include "platform/db/SQLiteKeywords.h"

TEST(SQLiteReservedKeywords, TheEngineWordsAndNothingElse) {
    SQLiteReservedKeywords::Init();
    const QStringList engine = SQLITE3::Keywords();
    EXPECT_EQ(engine.size(), 147);  // SQLite 3.42
    for (const QString& word : engine) EXPECT_TRUE(SQLiteReservedKeywords::IsReservedKeyword(word)) << word.toStdString();
    struct Case {
        const char* word;
        bool keyword;
    } cases[] = {{"SELECT", true},   {"Select", true}, {"select", true}, {"selects", false},
                 {"select ", false}, {"", false},      {"rowid", false}, {"WITHOUT", true},
                 {"t", false},       {"*", false}};
    for (const auto& c : cases) {
        const QString word = QString::fromLatin1(c.word);
        EXPECT_EQ(SQLiteReservedKeywords::IsReservedKeyword(word), c.keyword) << c.word;
        // The same word seen inside a line.
        const QString line = QStringLiteral("(") + word + QStringLiteral(")");
        EXPECT_EQ(SQLiteReservedKeywords::IsReservedKeyword(QStringView(line).mid(1, word.size())), c.keyword) << c.word;
    }
}

TEST(SQLiteReservedKeywords, NonAsciiAndLongWordsTakeTheFullCaseMapping) {
    SQLiteReservedKeywords::Init();
    // The Kelvin sign lower-cases to "k": as the whole word lower-cased, it reads "key".
    EXPECT_TRUE(SQLiteReservedKeywords::IsReservedKeyword(QStringLiteral("\u212AEY")));
    EXPECT_FALSE(SQLiteReservedKeywords::IsReservedKeyword(QStringLiteral("s\u00E9lect")));
    EXPECT_FALSE(SQLiteReservedKeywords::IsReservedKeyword(QString(200, u'a')));
    EXPECT_FALSE(SQLiteReservedKeywords::IsReservedKeyword(QStringLiteral("select").repeated(20)));
}

TEST(SQLiteReservedKeywords, WordsAreKeptAsGivenAndTheArrayIsShared) {
    QStringList& shared = SQLiteReservedKeywords::ReservedKeywordsArray();
    shared.clear();
    SQLiteReservedKeywords::Init({QStringLiteral("Zeta"), QStringLiteral("  select"), QStringLiteral("alpha"),
                                  QStringLiteral("zeta"), QString()});
    EXPECT_FALSE(SQLiteReservedKeywords::IsReservedKeyword(QStringLiteral("select")));
    EXPECT_TRUE(SQLiteReservedKeywords::IsReservedKeyword(QStringLiteral("  SELECT")));
    EXPECT_TRUE(SQLiteReservedKeywords::IsReservedKeyword(QStringLiteral("ZETA")));
    // File order, lower case, duplicates kept; the same object every time.
    EXPECT_EQ(shared, (QStringList{"zeta", "  select", "alpha", "zeta"}));
    EXPECT_EQ(&shared, &SQLiteReservedKeywords::ReservedKeywordsArray());
    shared.clear();
    SQLiteReservedKeywords::Init();
}
