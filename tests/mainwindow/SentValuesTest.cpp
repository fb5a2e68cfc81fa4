// A file someone sent may hold a view (or a generated column) that computes values of any
// size. Showing it on the Data page reads within the connection's read budget: a value past
// the budget, or a row whose values together pass it, is refused with a message that says
// why, and the click's peak stays within a few hundred MB; a large value within the budget
// shows, cut as the grid cuts text.

#include <gtest/gtest.h>

#include "app/util/SqlTextHelpers.h"
#include "controls/chrome/FooterCanvas.h"
#include "platform/db/Database.h"
#include "tests/mainwindow/DataTestSupport.h"
#include "tests/support/PeakMemory.h"

namespace {
constexpr qint64 kMB = 1024 * 1024;
// What one click may add to the peak: far below the 1.8 GB two 300 MB values took.
constexpr qint64 kClickPeakBytes = 400 * kMB;
}  // namespace

TEST(SentValues, AClickOnAViewOfHugeValuesIsRefusedWithinTheBudget) {
    const struct {
        const char* name;
        const char* view;      // the view's SELECT
        const char* refusal;   // what the error says; empty: shown
    } cases[] = {
        {"two values of 300 MB", "SELECT randomblob(300000000) a, randomblob(300000000) b",
         "a value is over the 128 MB shown"},
        {"a zero BLOB of 300 MB", "SELECT zeroblob(300000000) a", "a value is over the 128 MB shown"},
        {"three values of 100 MB", "SELECT randomblob(100000000) a, randomblob(100000000) b, randomblob(100000000) c",
         "needs over the 256 MB given"},
        {"a text of 46 MB", "SELECT printf('%.*c', 46000000, 'x') a, 1 b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFixture d;
        d.open(QStringLiteral("CREATE TABLE t(a); CREATE VIEW v AS %1;").arg(QLatin1String(c.view)));
        bool shown = false;
        QString text;
        const qint64 peak = PeakMemory::peakGrowth([&] {
            shown = d.show("v", QueryRows::kView);
            if (shown) text = d.text(0, 0);
        });
        EXPECT_GE(peak, 0);
        EXPECT_LT(peak, kClickPeakBytes) << peak / kMB << " MB";
        const auto said = d.f.ui.askedOf("message");
        if (*c.refusal) {
            EXPECT_FALSE(shown);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].detail.contains(QLatin1String(c.refusal)) || said[0].text.contains(QLatin1String(c.refusal)))
                << said[0].text.toStdString() << " / " << said[0].detail.toStdString();
        } else {
            EXPECT_TRUE(shown);
            EXPECT_TRUE(said.empty());
            EXPECT_EQ(text, QString(Utils::kShownCellCharacters, u'x') + "...");
        }
        // The connection has its own limits back: the user's own statements are not bounded.
        auto rs = d.w->db->SQLSelect("SELECT length(randomblob(150000000));");
        ASSERT_TRUE(rs) << d.w->db->ErrorMessage().toStdString();
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), 150000000);
    }
}

// Regression: with the temporary storage in memory, a click on a large sorted view inside the
// user's BEGIN failed "out of memory", which the engine answered by rolling the transaction
// back: the rows the user had inserted were gone, and COMMIT said no transaction was active.
// The read is stopped as a read, the message and the status line say why, and the
// transaction stays.
TEST(SentValues, AViewPastTheBudgetLeavesTheUsersTransaction) {
    const struct {
        const char* tempStore;
        const char* view;
    } cases[] = {
        {"MEMORY", "SELECT randomblob(1000) AS x FROM n ORDER BY x"},
        {"FILE", "SELECT randomblob(100000000) a, randomblob(100000000) b, randomblob(100000000) c FROM t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempStore);
        DataFixture d;
        d.open(QStringLiteral("CREATE TABLE t(a); CREATE TABLE n(i INTEGER PRIMARY KEY);"
                              "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300000)"
                              " INSERT INTO n SELECT i FROM c; CREATE VIEW v AS %1;")
                   .arg(QLatin1String(c.view)));
        Database& db = *d.w->db;
        db.SQLExecute(QStringLiteral("PRAGMA temp_store = %1; BEGIN; INSERT INTO t VALUES (1), (2);")
                          .arg(QLatin1String(c.tempStore)));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        EXPECT_FALSE(d.show("v", QueryRows::kView));
        const auto said = d.f.ui.askedOf("message");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE((said[0].text + said[0].detail).contains("The read was stopped: it needs over the 256 MB given"))
            << said[0].text.toStdString() << " / " << said[0].detail.toStdString();
        // The status line no longer says the rows are being read.
        EXPECT_TRUE(d.w->FooterField()->mMessage.startsWith("Showing v failed: The read was stopped"))
            << d.w->FooterField()->mMessage.toStdString();
        EXPECT_TRUE(db.InTransaction());
        db.SQLExecute("COMMIT;");
        EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        EXPECT_EQ(d.toolNumber("SELECT count(*) FROM t;"), 2);
    }
}
