// A server that never ends a result, or never answers: the reading stays bounded and stops
// at the user's Escape (the connection's progress check), and the connection stays usable.

#include "NimbraFixture.h"

namespace {

using NimbraEndless = NimbraFixture;

// About 2 KB a row; the test server starts the statement again at its end, for ever.
const QString kEndless = QStringLiteral("SELECT n, printf('%.2000c', 'x') AS pad FROM big;");
// Should the client not stop by itself, the server cuts the connection after this many rows,
// so that the test ends (and fails) instead of reading until the machine has no memory left.
constexpr long long kSafetyRows = 100000;

TEST_F(NimbraEndless, AResultThatNeverEndsStopsAtTheRowBudgetWithTheRowsKept) {
    startServer();
    mServer->setEndlessResults(true);
    mServer->dropAfterRows(kSafetyRows);
    auto db = connected();
    std::unique_ptr<RecordSet> rs = db->SQLSelect(kEndless);
    ASSERT_TRUE(rs) << db->ErrorMessage().toStdString();
    rs->RecordCount();
    EXPECT_EQ(rs->ErrorCode(), 18) << rs->ErrorMessage().toStdString();
    EXPECT_TRUE(rs->ErrorMessage().contains(QLatin1String("more than 64 MB"))) << rs->ErrorMessage().toStdString();
    EXPECT_GT(rs->rowsStepped(), 20000) << "past the end of the table: the server went on";
    EXPECT_LT(rs->BytesHeld(), std::size_t(80) << 20);
    EXPECT_TRUE(rs->GoToRow(1));
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1) << "the rows read stay readable";
    rs.reset();
    // The connection stays, and the server let the cursor go.
    mServer->setEndlessResults(false);
    ASSERT_TRUE(db->IsConnected()) << db->ErrorMessage().toStdString();
    const std::unique_ptr<RecordSet> after = db->SQLSelect(QStringLiteral("SELECT count(*) FROM big;"));
    ASSERT_TRUE(after) << db->ErrorMessage().toStdString();
    EXPECT_EQ(after->IdxField(1).IntegerValue(), 20000);
    EXPECT_EQ(mServer->openCursors(), 0);
}

TEST_F(NimbraEndless, EscapeStopsAResultThatNeverEndsBetweenFetches) {
    startServer();
    mServer->setEndlessResults(true);
    mServer->dropAfterRows(kSafetyRows);
    auto db = connected();
    int asked = 0;
    ASSERT_TRUE(db->SetProgressHandler(1000, [&asked] { return ++asked > 20; }));
    // Read once through, as an export walks a result: it keeps two rows, so only the stop ends it.
    std::unique_ptr<RecordSet> rs = db->SQLSelect(kEndless, {}, RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs) << db->ErrorMessage().toStdString();
    long long rows = 0;
    while (!rs->AfterLastRow() && rows < kSafetyRows + 1) {
        rs->MoveNext();
        ++rows;
    }
    EXPECT_EQ(rs->ErrorCode(), 9) << rs->ErrorMessage().toStdString();
    EXPECT_EQ(rs->ErrorMessage(), "interrupted");
    EXPECT_LT(rows, kSafetyRows);
    rs.reset();
    db->SetProgressHandler(0, nullptr);
    mServer->setEndlessResults(false);
    ASSERT_TRUE(db->IsConnected());
    const std::unique_ptr<RecordSet> after = db->SQLSelect(QStringLiteral("SELECT 42;"));
    ASSERT_TRUE(after) << db->ErrorMessage().toStdString();
    EXPECT_EQ(after->IdxField(1).IntegerValue(), 42);
    EXPECT_EQ(mServer->openCursors(), 0);
}

TEST_F(NimbraEndless, EscapeIsAnsweredWhileTheServerWorksAndTheReplyIsDroppedLater) {
    startServer();
    auto db = connected();
    int asked = 0;
    db->SetProgressHandler(1000, [&asked] { return ++asked > 3; });
    // Some seconds of work on the server before its one reply.
    const std::unique_ptr<RecordSet> slow = db->SQLSelect(QStringLiteral(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000000) SELECT count(*) FROM c;"));
    EXPECT_EQ(slow, nullptr);
    EXPECT_EQ(db->ErrorCode(), 9) << db->ErrorMessage().toStdString();
    EXPECT_LE(asked, 5) << "stopped at the first check that asked";
    db->SetProgressHandler(0, nullptr);
    ASSERT_TRUE(db->IsConnected());
    // The next request first reads the late reply; its own answer is its own.
    const std::unique_ptr<RecordSet> next = db->SQLSelect(QStringLiteral("SELECT 'next';"));
    ASSERT_TRUE(next) << db->ErrorMessage().toStdString();
    EXPECT_EQ(next->IdxField(1).StringValue(), "next");
    EXPECT_EQ(mServer->openCursors(), 0);
}

TEST_F(NimbraEndless, EscapeIsAnsweredWhileTheServerIsSilent) {
    startServer();
    auto db = connected();
    mServer->setStalled(true);
    int asked = 0;
    db->SetProgressHandler(1000, [&asked] { return ++asked > 3; });
    EXPECT_EQ(db->SQLSelect(QStringLiteral("SELECT 1;")), nullptr);
    EXPECT_EQ(db->ErrorCode(), 9) << "stopped, not timed out: " << db->ErrorMessage().toStdString();
    mServer->setStalled(false);
}

}  // namespace
