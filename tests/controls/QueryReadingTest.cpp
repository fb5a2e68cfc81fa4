// Browsing a table a few rows first and the rest in slices: on files the sqlite3 tool
// made, the rows, their order and their count come out as the tool gives them and as a
// browse that reads everything at once gives them, for a table with gaps in its row ids,
// sorts with many equal values (both ways), a filter, a WITHOUT ROWID table, a view and a
// table whose first index is not on the row id.

#include "controls/grid/QueryRecords.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace query_reading_test {

const QString kScript = QStringLiteral(
    "CREATE TABLE t(id INTEGER PRIMARY KEY, v INTEGER, s TEXT);"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000)"
    " INSERT INTO t SELECT i * 3, i % 7, 'row ' || i FROM c;"
    "DELETE FROM t WHERE id % 5 = 0;"  // gaps in the row ids
    "CREATE INDEX t_v ON t(v);"       // the first index is not on the row id
    "CREATE TABLE w(k TEXT PRIMARY KEY, n INTEGER) WITHOUT ROWID;"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 500)"
    " INSERT INTO w SELECT printf('k%04d', i), i % 3 FROM c;"
    "CREATE VIEW odd AS SELECT id, s FROM t WHERE v % 2 = 1;");

struct Case {
    const char* name;
    qint64 kind;
    const char* condition;
    SqlParams params;
    const char* sort;
    const char* tool;  // the tool's rows in the order the grid must show them (first column: the key)
};

// Each row as the grid shows it, its cells joined by "|" as the tool prints them.
QStringList rowsOf(Database& db, DataQuery& q, qint64 first, qint64 count) {
    QStringList out;
    for (qint64 r = first; r < first + count; ++r) {
        QStringList cells;
        for (qint64 c = 0; c < q.numColumns; ++c) {
            const auto v = QueryRows::dataCell(db, q, r, c);
            cells << (v ? v->StringValue() : QStringLiteral("?"));
        }
        out << cells.join(u'|');
    }
    return out;
}

TEST(DataQueryReading, SlicesGiveTheRowsOrderAndCountOfAWholeRead) {
    TestSupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("slices.db"));
    SqliteTool::run(file, kScript);
    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());

    const Case cases[] = {
        {"t", 1, "", {}, "", "SELECT id, id, v, s FROM t ORDER BY id;"},
        {"t", 1, "", {}, " ORDER BY \"v\" ASC", "SELECT id, id, v, s FROM t ORDER BY v, id;"},
        {"t", 1, "", {}, " ORDER BY \"v\" DESC", "SELECT id, id, v, s FROM t ORDER BY v DESC, id DESC;"},
        {"t", 1, "", {}, " ORDER BY \"s\" ASC", "SELECT id, id, v, s FROM t ORDER BY s;"},
        {"t", 1, " WHERE \"v\" = ?", {SqlValue(qint64(3))}, "", "SELECT id, id, v, s FROM t WHERE v = 3 ORDER BY id;"},
        {"t", 1, " WHERE \"v\" > ?", {SqlValue(qint64(4))}, " ORDER BY \"v\" DESC",
         "SELECT id, id, v, s FROM t WHERE v > 4 ORDER BY v DESC, id DESC;"},
        {"w", 1, "", {}, "", "SELECT k, n FROM w ORDER BY k;"},
        {"w", 1, "", {}, " ORDER BY \"k\" DESC", "SELECT k, n FROM w ORDER BY k DESC;"},
        {"odd", 2, "", {}, "", "SELECT id, s FROM odd;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + c.condition + c.sort);
        const QStringList expected = SqliteTool::lines(file, QString::fromUtf8(c.tool));
        ASSERT_GT(expected.size(), 20);

        // Everything at once, as the panel read before.
        auto whole = QueryRows::browse(db, c.name, c.kind, c.condition, c.sort, c.params);
        ASSERT_TRUE(whole);
        EXPECT_TRUE(QueryRows::readDone(*whole));
        EXPECT_EQ(whole->numRecords, expected.size());

        // A few rows first, then slices of a few rows.
        auto q = QueryRows::browse(db, c.name, c.kind, c.condition, c.sort, c.params, QString(), nullptr, 7);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->numRecords, 7);
        EXPECT_FALSE(QueryRows::readDone(*q));
        EXPECT_EQ(q->sql, whole->sql) << "the panel shows the same statement";
        EXPECT_EQ(q->colNames, whole->colNames);
        // The first rows are shown before the rest is read.
        const QStringList first = rowsOf(db, *q, 0, 7);
        EXPECT_EQ(first, expected.mid(0, 7));
        int slices = 0;
        while (!QueryRows::readDone(*q)) {
            QueryRows::BrowseError error;
            QueryRows::readMore(db, *q, q->numRecords + 13, &error);
            EXPECT_EQ(error.code, 0) << error.message.toStdString();
            ++slices;
            // The rows shown stay what they were while the rest comes.
            if (slices == 1) {
                EXPECT_EQ(rowsOf(db, *q, 0, 7), first);
            }
        }
        EXPECT_GT(slices, 1);
        ASSERT_EQ(q->numRecords, expected.size());
        // Rows are read out of order, as scrolling does: the last ones first.
        EXPECT_EQ(rowsOf(db, *q, q->numRecords - 5, 5), expected.mid(expected.size() - 5));
        EXPECT_EQ(rowsOf(db, *q, 0, q->numRecords), expected);
        EXPECT_EQ(rowsOf(db, *whole, 0, whole->numRecords), expected);
    }
}

TEST(DataQueryReading, ASortShowsItsTopRowsBeforeTheFullOrderRuns) {
    TestSupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("top.db"));
    SqliteTool::run(file, kScript);
    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());
    auto q = QueryRows::browse(db, "t", 1, QString(), " ORDER BY \"s\" DESC", {}, QString(), nullptr, 10);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->firstRows) << "the top rows came from a query of their own";
    EXPECT_FALSE(q->rs) << "the full order has not run yet";
    EXPECT_EQ(QueryRows::dataRowID(db, *q, 9), SqliteTool::lines(file, "SELECT id FROM t ORDER BY s DESC LIMIT 1 OFFSET 9;").value(0));
    const CellWriteBack::RowKey key = QueryRows::dataRowKey(db, *q, 0);
    EXPECT_EQ(QueryRows::keyText(key), SqliteTool::lines(file, "SELECT id FROM t ORDER BY s DESC LIMIT 1;").value(0));

    // Stopped before the full order ran: the top rows stay, and that is all there is.
    QueryRows::stopReading(*q);
    EXPECT_TRUE(QueryRows::readDone(*q));
    EXPECT_EQ(q->numRecords, 10);
    EXPECT_FALSE(QueryRows::dataRowID(db, *q, 3).isEmpty());
}

TEST(DataQueryReading, AStoppedReadKeepsTheRowsReadAndASmallTableIsReadAtOnce) {
    TestSupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("stop.db"));
    SqliteTool::run(file, kScript + "CREATE TABLE small(a); INSERT INTO small VALUES (1), (2), (3);");
    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());

    auto small = QueryRows::browse(db, "small", 1, QString(), " ORDER BY \"a\" DESC", {}, QString(), nullptr, 10);
    ASSERT_TRUE(small);
    EXPECT_TRUE(QueryRows::readDone(*small)) << "fewer rows than asked for: all of them";
    EXPECT_EQ(small->numRecords, 3);
    EXPECT_EQ(QueryRows::dataRowID(db, *small, 0), "3");

    auto q = QueryRows::browse(db, "t", 1, QString(), QString(), {}, QString(), nullptr, 10);
    ASSERT_TRUE(q);
    QueryRows::readMore(db, *q, 100);
    EXPECT_EQ(q->numRecords, 100);
    QueryRows::stopReading(*q);
    EXPECT_TRUE(QueryRows::readDone(*q));
    EXPECT_TRUE(QueryRows::readMore(db, *q, 1000)) << "nothing more is read";
    EXPECT_EQ(q->numRecords, 100);
    EXPECT_EQ(QueryRows::dataRowID(db, *q, 99), SqliteTool::lines(file, "SELECT id FROM t ORDER BY id LIMIT 1 OFFSET 99;").value(0));
    // The statement is released: another program can write at once.
    SqliteTool::run(file, "INSERT INTO t(v, s) VALUES (1, 'later');");
}

}  // namespace query_reading_test
