// A sorted view of a keyed file's table on the Data page: the engine may sort it in memory
// (a keyed file's sorts stay there unless they spill to sealed files), and the read's budget
// gives such a sort what the file's own rows need, as the SQL page shows it; a view that
// sorts huge computed values in a small keyed file is still refused within a few hundred MB.

#include <gtest/gtest.h>

#include "app/util/SqlTextHelpers.h"
#include "platform/db/SQLite3Database.h"
#include "tests/mainwindow/DataTestSupport.h"
#include "tests/support/PeakMemory.h"

namespace keyed_sorted_view_test {

constexpr qint64 kMB = 1024 * 1024;

// Regression: the view of 40,000 rows of 4,000 characters sorted by that text (a 184 MB
// file, some 300 MB to sort in memory) failed "the read needs over the 256 MB given".
TEST(KeyedSortedView, ShowsOnTheDataPageWhileAViewOfHugeValuesIsRefused) {
    const struct {
        const char* name;
        const char* script;
        const char* refusal;  // empty: shown
        qint64 peakBound;     // what the click may add to the peak; 0: not judged
    } cases[] = {
        {"a table's rows sorted by their text",
         "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, note TEXT);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
         " INSERT INTO t SELECT i, 'name ' || i, hex(randomblob(2000)) FROM n;"
         "CREATE VIEW v AS SELECT * FROM t ORDER BY note;",
         "", 0},
        {"25 values of 40 MB sorted",
         "CREATE TABLE t(a);"
         "CREATE VIEW v AS SELECT randomblob(40000000) a FROM (WITH RECURSIVE n(i) AS"
         " (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25) SELECT i FROM n) ORDER BY 1;",
         "needs over the 256 MB given", 400 * kMB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFixture d;
        d.path = d.f.file(QStringLiteral("keyed.db"));
        const DatabaseKey key{QStringLiteral("a key"), false, QString()};
        QString first;  // the view's first note, as the engine sorts it
        {
            SQLite3CipherDatabase make(d.path);
            make.SetEncryptionKey(key);
            ASSERT_TRUE(make.CreateDatabaseFile());
            make.SQLExecute(QString::fromLatin1(c.script));
            ASSERT_FALSE(make.Error()) << make.ErrorMessage().toStdString();
            if (!*c.refusal) {
                auto rs = make.SQLSelect(QStringLiteral("SELECT note FROM t ORDER BY note LIMIT 1;"));
                ASSERT_TRUE(rs);
                first = rs->IdxField(1).StringValue();
            }
        }
        auto db = std::make_unique<SQLite3CipherDatabase>(d.path);
        db->SetEncryptionKey(key);
        ASSERT_TRUE(db->Connect());
        d.w = d.f.show(std::move(db));
        bool shown = false;
        const qint64 peak = PeakMemory::peakGrowth([&] { shown = d.show(QStringLiteral("v"), QueryRows::kView); });
        const auto said = d.f.ui.askedOf(QStringLiteral("message"));
        if (*c.refusal) {
            EXPECT_FALSE(shown);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].detail.contains(QLatin1String(c.refusal)) ||
                        said[0].text.contains(QLatin1String(c.refusal)))
                << said[0].text.toStdString() << " / " << said[0].detail.toStdString();
        } else {
            EXPECT_TRUE(shown);
            EXPECT_TRUE(said.empty()) << (said.empty() ? std::string() : said[0].detail.toStdString());
            ASSERT_TRUE(d.query());
            EXPECT_GT(d.query()->numRecords, 0);
            EXPECT_EQ(d.text(0, 2), first.left(Utils::kShownCellCharacters) + "...");
        }
        if (c.peakBound > 0) {
            EXPECT_LT(peak, c.peakBound) << peak / kMB << " MB";
        }
    }
}

}  // namespace keyed_sorted_view_test
