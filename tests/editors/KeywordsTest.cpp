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
    for (const auto& c : cases)
        EXPECT_EQ(SQLiteReservedKeywords::IsReservedKeyword(QString::fromLatin1(c.word)), c.keyword) << c.word;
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
