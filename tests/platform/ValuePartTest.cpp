// Parts of one value read through the engine's incremental reading: the class, the size
// and the bytes asked for, on plain and keyed files, from attached schemas, for texts in
// any script and BLOBs holding NULs, and a clear failure for a row that is gone.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace value_part_test {

// Two rows: a large BLOB with NULs and a text in three scripts, and small values.
template <typename Db>
void fill(Db& db) {
    db.SQLExecute(
        "CREATE TABLE v(id INTEGER PRIMARY KEY, b, t TEXT, n);"
        "INSERT INTO v VALUES (7, CAST(zeroblob(300000) || x'00ff00' || randomblob(100000) AS BLOB), "
        "'نص عربي 中文 text' || char(0) || 'after the NUL', 42),"
        " (8, x'0102', '', NULL);");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
}

void expectParts(SQLiteConnection& db, const QString& schema) {
    SCOPED_TRACE(schema.toStdString());
    QString quoted = schema.isEmpty() ? QStringLiteral("main") : schema;
    quoted = u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"';
    auto whole = db.SQLSelect(QStringLiteral("SELECT b, t FROM %1.v WHERE id = 7").arg(quoted));
    ASSERT_TRUE(whole);
    const QByteArray b = whole->IdxField(1).NativeValue(), t = whole->IdxField(2).NativeValue();
    ASSERT_EQ(b.size(), 400003);
    const struct {
        const char* column;
        long long offset, count;
        SqlKind kind;
        QByteArray expected;
        long long size;
    } cases[] = {
        {"b", 0, 4096, SqlKind::Blob, b.left(4096), b.size()},
        {"b", 299998, 8, SqlKind::Blob, b.mid(299998, 8), b.size()},  // NULs and 0xff inside
        {"b", 400000, 100, SqlKind::Blob, b.mid(400000), b.size()},   // fewer at the end
        {"b", 500000, 10, SqlKind::Blob, QByteArray(), b.size()},     // past the end: none
        {"b", 0, 1 << 30, SqlKind::Blob, b, b.size()},                // the whole value
        {"t", 0, 1000, SqlKind::Text, t, t.size()},
        {"t", 2, 5, SqlKind::Text, t.mid(2, 5), t.size()},  // bytes, a character cut is the caller's
        {"n", 0, 10, SqlKind::Integer, QByteArray(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        SQLiteConnection::ValuePart part;
        ASSERT_TRUE(db.ReadValuePart(schema, QStringLiteral("v"), QString::fromLatin1(c.column), QStringLiteral("rowid"), 7,
                                     c.offset, c.count, part))
            << db.ErrorMessage().toStdString();
        EXPECT_EQ(part.kind, c.kind);
        EXPECT_EQ(part.size, c.size);
        EXPECT_EQ(part.bytes, c.expected);
    }
    SQLiteConnection::ValuePart part;
    ASSERT_TRUE(db.ReadValuePart(schema, QStringLiteral("v"), QStringLiteral("n"), QStringLiteral("_rowid_"), 8, 0, 10, part));
    EXPECT_EQ(part.kind, SqlKind::Null);
    EXPECT_FALSE(db.ReadValuePart(schema, QStringLiteral("v"), QStringLiteral("b"), QStringLiteral("rowid"), 9, 0, 10, part));
    EXPECT_TRUE(db.Error());
    EXPECT_TRUE(part.bytes.isEmpty());
    EXPECT_FALSE(db.ReadValuePart(schema, QStringLiteral("v"), QStringLiteral("no such"), QStringLiteral("rowid"), 7, 0, 10, part));
    EXPECT_TRUE(db.Error());
}

TEST(ValuePart, APartOfAValueIsReadWithItsClassAndSize) {
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file("plain.db"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    fill(db);
    expectParts(db, QString());
    // An attached file under a name that needs quoting.
    SQLite3Database other(dir.file("other.db"));
    ASSERT_TRUE(other.CreateDatabaseFile());
    fill(other);
    other.Close();
    ASSERT_TRUE(db.AttachDatabase(dir.file("other.db"), QStringLiteral("the \"other\"")));
    expectParts(db, QStringLiteral("the \"other\""));
}

TEST(ValuePart, AKeyedFileReadsTheSame) {
    TestSupport::TempDir dir;
    SQLite3CipherDatabase db(dir.file("keyed.db"));
    db.SetEncryptionKey(DatabaseKey{QStringLiteral("a key"), false, QString()});
    ASSERT_TRUE(db.CreateDatabaseFile());
    fill(db);
    expectParts(db, QString());
}

// A table whose column is named rowid reads its row by another name of the row id.
TEST(ValuePart, TheRowIsNamedByTheRowIdUnderTheNameGiven) {
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file("shadow.db"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE s(rowid TEXT, b BLOB); INSERT INTO s(_rowid_, rowid, b) VALUES (5, '1', x'aabbcc');");
    SQLiteConnection::ValuePart part;
    ASSERT_TRUE(db.ReadValuePart(QString(), QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("_rowid_"), 5, 1, 2, part));
    EXPECT_EQ(part.kind, SqlKind::Blob);
    EXPECT_EQ(part.size, 3);
    EXPECT_EQ(part.bytes, QByteArray::fromHex("bbcc"));
}

}  // namespace value_part_test
