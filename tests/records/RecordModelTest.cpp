/*
 * Checks how one table row is read into fields, edited in memory and written back, against a real
 * SQLite file. A typical test builds the table through RecordFile, opens a row in RecordModel,
 * changes fields, calls Save and then queries the file separately, so what counts is what the
 * engine stored. The row to open is given as text: "-1" asks for the first row and "0" starts a
 * new one. Edits live only in the model until Save succeeds. The last tests settle when typed
 * digits become a number and when they stay text.
 */
#include <gtest/gtest.h>

#include "records/RecordModel.h"
#include "tests/records/RecordFixture.h"
#include "tests/support/TypedDigits.h"

TEST(RecordModel, FieldKindsOfDeclaredTypes) {
    const std::pair<const char*, int> cases[] = {
        {"BIGINT", 5},          {"MEDIUMINT", 5},   {"NUMERIC", 5},      {"INTEGER", 5},  {"POINT", 5},
        {"REAL", 6},            {"DOUBLE", 6},      {"FLOAT", 6},        {"DOUBLE PRECISION", 2},
        {"DECIMAL(10,2)", 2},   {"VARCHAR(20)", 2}, {"DATE", 2},         {"", 2},
        {"CLOB", 3},            {"LONGBLOB", 3},    {"BLOB", 3},         {"VARBINARY", 3},
    };
    // The type is lowered before the call. DOUBLE gives 6 but DOUBLE PRECISION gives 2, so a
    // longer name is not treated like the known one it begins with.
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(RecordModel::FieldType(QString(type).toLower()), kind) << type;
}

TEST(RecordModel, NavigationInRowIDOrder) {
    RecordFile f("CREATE TABLE t(a TEXT NOT NULL, b INTEGER);"
                 "INSERT INTO t(rowid, a, b) VALUES (-1, 'neg', 0), (2, 'two', NULL), (5, 'five', 5);");
    RecordModel m(*f.db, "t");
    ASSERT_TRUE(m.isUsable());
    // This counts the columns a and b, not the three rows.
    ASSERT_EQ(m.count(), 2);
    EXPECT_TRUE(m.field(0).notNull);
    EXPECT_FALSE(m.field(1).notNull);
    // The first row happens to have rowid -1 here, so the request for the first row and the id it
    // finds look the same.
    ASSERT_TRUE(m.open("-1"));
    EXPECT_EQ(m.rowID(), -1) << "first has no rowid>0 condition";
    EXPECT_TRUE(m.GoToRecord(RecordModel::Next));
    EXPECT_EQ(m.rowID(), 2);
    EXPECT_EQ(m.field(0).text, "two");
    EXPECT_TRUE(m.field(1).isNull);
    // A NULL that was read from the table is not an edit.
    EXPECT_FALSE(m.field(1).changed);
    EXPECT_TRUE(m.GoToRecord(RecordModel::Last));
    EXPECT_EQ(m.rowID(), 5);
    m.setText(0, "changed");
    EXPECT_FALSE(m.GoToRecord(RecordModel::Next)) << "past the end";
    EXPECT_EQ(m.field(0).text, "changed");
    EXPECT_TRUE(m.field(0).changed);
    // The model moves without saving or asking, so the edit to row 5 is dropped; reopening that
    // row below gives "five" again. A caller that wants to keep edits must save before it moves.
    EXPECT_TRUE(m.GoToRecord(RecordModel::Previous));
    EXPECT_EQ(m.rowID(), 2);
    EXPECT_FALSE(m.open("2; DROP TABLE t")) << "a row id that is no integer finds nothing";
    EXPECT_TRUE(m.open("5"));
    EXPECT_EQ(m.field(0).text, "five");
}

TEST(RecordModel, AnEmptyTableStartsANewRow) {
    RecordFile f("CREATE TABLE t(a);");
    RecordModel m(*f.db, "t");
    ASSERT_TRUE(m.open("-1"));
    EXPECT_TRUE(m.isNew());
    EXPECT_EQ(m.rowID(), 0);
    // A new row counts as changed before anything is typed, so this alone does not tell whether
    // the user entered a value.
    EXPECT_TRUE(m.SomethingChanged());
}

TEST(RecordModel, TablesWithoutAUsableRowIDAreRefused) {
    struct Case {
        const char* script;
        const char* table;
        bool usable;
        const char* rowidName;
    };
    // A column named like a rowid alias hides that alias. With all three names taken the row
    // cannot be addressed and the table is refused; with only "rowid" taken, _rowid_ is used
    // instead.
    const Case cases[] = {
        {"CREATE TABLE t(k PRIMARY KEY, v) WITHOUT ROWID;", "t", false, ""},
        {"CREATE TABLE t(rowid, oid, _rowid_);", "t", false, ""},
        {"CREATE TABLE t(rowid, v);", "t", true, "_rowid_"},
        {"CREATE TABLE t(v); CREATE VIEW w AS SELECT * FROM t;", "w", false, ""},
        {"CREATE TABLE t(v);", "missing", false, ""},
    };
    for (const Case& c : cases) {
        RecordFile f(c.script);
        RecordModel m(*f.db, c.table);
        EXPECT_EQ(m.isUsable(), c.usable) << c.script;
        // A refused table must give a reason, and a usable one must leave the error empty.
        EXPECT_EQ(m.isUsable(), m.error().isEmpty());
        if (c.usable) {
            EXPECT_EQ(m.rowIDName(), QString(c.rowidName));
        }
    }
}

TEST(RecordModel, OneEditedFieldOutOfTenWritesOneBoundColumn) {
    RecordFile f("CREATE TABLE t(c0, c1, c2 TEXT, c3, c4 INTEGER, c5 REAL, c6 INTEGER, c7, c8 BLOB, c9);"
                 "INSERT INTO t VALUES (0, 1, 'x', 3, 4, 5.5, 6, 7, 8, 9);");
    RecordModel m(*f.db, "t");
    ASSERT_TRUE(m.open("1"));
    m.setText(2, "O'Brien");
    QString error;
    ASSERT_TRUE(m.Save(error)) << error.toStdString();
    // quote() doubles the apostrophe, so the stored text is O'Brien; c0 and c9 show that fields
    // without an edit kept their values.
    EXPECT_EQ(f.rows("SELECT quote(c2), c0, c9 FROM t;"), QStringList{"'O''Brien'|0|9"});
    EXPECT_FALSE(m.SomethingChanged());

    struct Case {
        int field;
        QString text;
        const char* expected;
    };
    // The cases run in order on the same row. "3,25" shows that a decimal comma is accepted for a
    // REAL column, text that is no number stays text in an INTEGER column, and an empty text is
    // stored as '' and not as NULL.
    const Case cases[] = {
        {4, "42", "42|integer"},
        {5, "3,25", "3.25|real"},
        {4, "1; DROP TABLE t", "'1; DROP TABLE t'|text"},
        {6, "", "''|text"},
    };
    for (const Case& c : cases) {
        m.setText(c.field, c.text);
        ASSERT_TRUE(m.Save(error)) << error.toStdString();
        const QString col = QStringLiteral("c%1").arg(c.field);
        EXPECT_EQ(f.rows(QStringLiteral("SELECT quote(%1), typeof(%1) FROM t;").arg(col)), QStringList{c.expected})
            << c.text.toStdString();
    }
    m.setNull(7);
    // The length is given because the first byte is zero and would end the array at once.
    m.setBlob(8, QByteArray("\x00\x01\xFF", 3));
    ASSERT_TRUE(m.Save(error));
    EXPECT_EQ(f.rows("SELECT quote(c7), quote(c8) FROM t;"), QStringList{"NULL|X'0001FF'"});
    EXPECT_FALSE(m.setNull(7)) << "already NULL: nothing changes";
}

TEST(RecordModel, ANewRowIsInsertedOnceAndUnchangedGivesDefaults) {
    RecordFile f("CREATE TABLE t(a TEXT DEFAULT 'dflt', b INTEGER DEFAULT 7);"
                 "INSERT INTO t VALUES ('first', 1);");
    RecordModel m(*f.db, "t");
    ASSERT_TRUE(m.open("0"));
    // Only a is set; b is left out of the edit, so the table's default 7 must fill it.
    m.setText(0, "added");
    QString error;
    ASSERT_TRUE(m.Save(error));
    EXPECT_FALSE(m.isNew());
    // SQLite gives the highest rowid plus one, here 1 + 1, and the model takes it over, which is
    // why a second Save does not insert again.
    EXPECT_EQ(m.rowID(), 2);
    EXPECT_TRUE(m.Save(error)) << "stored now: nothing to save";
    EXPECT_EQ(f.rows("SELECT count(*) FROM t;"), QStringList{"2"});
    // The model now stands on the row it inserted, which is the last one.
    EXPECT_FALSE(m.GoToRecord(RecordModel::Next));

    ASSERT_TRUE(m.GoToRecord(RecordModel::New));
    // Nothing was typed, yet Save still inserts a row, made only of defaults: 3|dflt|7.
    ASSERT_TRUE(m.Save(error)) << error.toStdString();
    EXPECT_EQ(f.rows("SELECT rowid, a, b FROM t ORDER BY rowid;"), QStringList({"1|first|1", "2|added|7", "3|dflt|7"}));
}

TEST(RecordModel, ARefusedStatementKeepsTheEdits) {
    RecordFile f("CREATE TABLE t(a NOT NULL); INSERT INTO t VALUES (1);");
    RecordModel m(*f.db, "t");
    ASSERT_TRUE(m.open("1"));
    m.setNull(0);
    QString error;
    EXPECT_FALSE(m.Save(error));
    // The engine's own message is passed on word for word.
    EXPECT_EQ(error, "NOT NULL constraint failed: t.a");
    // The field stays marked as changed and NULL, so the user can correct it and save again, while
    // the file still holds 1.
    EXPECT_TRUE(m.field(0).changed);
    EXPECT_TRUE(m.field(0).isNull);
    EXPECT_EQ(f.rows("SELECT a FROM t;"), QStringList{"1"});
}

TEST(RecordModel, QuotedNamesReachTheEngine) {
    RecordFile f("CREATE TABLE \"a\"\"b\"(\"c\"\"d\" TEXT); INSERT INTO \"a\"\"b\" VALUES ('x');");
    // The model takes the bare name a"b and must double the quote itself in each statement it
    // builds; field names come back bare as well.
    RecordModel m(*f.db, "a\"b");
    ASSERT_TRUE(m.open("-1"));
    EXPECT_EQ(m.field(0).name, "c\"d");
    m.setText(0, "y");
    QString error;
    ASSERT_TRUE(m.Save(error)) << error.toStdString();
    EXPECT_EQ(f.rows("SELECT * FROM \"a\"\"b\";"), QStringList{"y"});
}

// Text values are read in the window's encoding: a Latin-1 "é" stored as one byte shows as
// "é", and a UTF-8 database reads the same way as before.
TEST(RecordModel, TextIsReadInTheGivenEncoding) {
    // The cast keeps the bytes as they are: 43 61 66 is "Caf" and the single byte E9 is "é" in
    // Latin-1, but not valid UTF-8.
    RecordFile f("CREATE TABLE t(a TEXT, n INTEGER); INSERT INTO t VALUES (CAST(X'436166E9' AS TEXT), 7);");
    RecordModel latin(*f.db, "t", TextEncoding::fromName(u"ISO-8859-1"));
    ASSERT_TRUE(latin.open("-1"));
    EXPECT_EQ(latin.field(0).text, QString::fromUtf8("Café"));
    EXPECT_EQ(latin.field(1).text, "7");
    // This stores "é" as two UTF-8 bytes, which the model below reads with its default encoding.
    f.db->SQLExecute("UPDATE t SET a = 'Café';");
    RecordModel utf8(*f.db, "t");
    ASSERT_TRUE(utf8.open("-1"));
    EXPECT_EQ(utf8.field(0).text, QString::fromUtf8("Café"));
}

// A column that keeps the class it is given (no declared type, BLOB, ANY in a STRICT table) takes a
// typed number as a number where it held NULL or the row is new, as the grid's cells and SQL do;
// a text it held stays text, and a declared type's affinity does the rest.
TEST(RecordModel, ANumberTypedWhereTheColumnKeepsItsClassIsWrittenAsANumber) {
    struct Case {
        const char* declaration;
        const char* held;   // the value before the edit, as SQL
        const char* typed;
        const char* stored;  // typeof()|quote() after Save
    };
    // The STRICT rows close the table themselves and end in "--", which turns the script's
    // remaining ");" into a comment. The pair '7' and 7 shows that the class held before decides:
    // typing 8 over text gives text, over a number gives an integer.
    const Case cases[] = {
        {"v", "NULL", "5", "integer|5"},
        {"v", "NULL", "-2.5", "real|-2.5"},
        {"v", "NULL", "abc", "text|'abc'"},
        {"v", "NULL", "12abc", "text|'12abc'"},
        {"v", "'7'", "8", "text|'8'"},
        {"v", "7", "8", "integer|8"},
        {"v TEXT", "NULL", "5", "text|'5'"},
        {"v INTEGER", "NULL", "5", "integer|5"},
        {"v BLOB", "NULL", "5", "integer|5"},
        {"v ANY) STRICT; --", "NULL", "5", "integer|5"},
        {"v TEXT) STRICT; --", "NULL", "5", "text|'5'"},
    };
    for (const Case& c : cases) {
        for (const char* encoding : {"UTF-8", "UTF-16le"}) {
            RecordFile f(QStringLiteral("PRAGMA encoding = '%1'; CREATE TABLE t(id INTEGER PRIMARY KEY, %2);")
                             .arg(QLatin1String(encoding), QLatin1String(c.declaration)));
            f.run(QStringLiteral("INSERT INTO t VALUES (1, %1);").arg(QLatin1String(c.held)));
            RecordModel m(*f.db, "t");
            ASSERT_TRUE(m.open("1")) << c.declaration;
            // Field 0 is id, so v is field 1.
            m.setText(1, QString::fromUtf8(c.typed));
            QString error;
            ASSERT_TRUE(m.Save(error)) << error.toStdString();
            EXPECT_EQ(f.rows("SELECT typeof(v) || '|' || quote(v) FROM t WHERE id = 1;"), QStringList{c.stored})
                << c.declaration << " held " << c.held << ", typed " << c.typed << ", " << encoding;
        }
    }
    // A new row too.
    RecordFile f("CREATE TABLE t(v);");
    // A new row holds nothing yet, so v is treated as if it had held NULL.
    RecordModel m(*f.db, "t");
    ASSERT_TRUE(m.open("0"));
    m.setText(0, "42");
    QString error;
    ASSERT_TRUE(m.Save(error)) << error.toStdString();
    EXPECT_EQ(f.rows("SELECT typeof(v) || '|' || quote(v) FROM t;"), QStringList{"integer|42"});
}

// Typed into empty fields of a stored row and of a new one, and over the number 5 that n holds
// in a stored row: a column that keeps what it is given (no declared type, BLOB, ANY in a
// STRICT table) stores a number only when the typed text is that number written exactly so;
// INTEGER and TEXT columns store what their affinity makes of it. The same table as the grid's
// cell editor.
TEST(RecordModel, TypedDigitsStayAsTypedUnlessTheyAreTheNumberWrittenExactlySo) {
    // The fields count from id as 0, so u, i, x, b and n are fields 1 to 5, and a is field 1 of s.
    RecordFile f("CREATE TABLE k(id INTEGER PRIMARY KEY, u, i INTEGER, x TEXT, b BLOB, n BLOB);"
                 "CREATE TABLE s(id INTEGER PRIMARY KEY, a ANY) STRICT;");
    // The loops below save many times; without this each commit would wait for the disk.
    f.run("PRAGMA synchronous = OFF;");
    RecordModel plain(*f.db, "k"), strict(*f.db, "s");
    for (const bool stored : {true, false}) {
        qint64 id = 0;
        for (const TypedDigits::Case& c : TypedDigits::kCases) {
            SCOPED_TRACE(std::string(stored ? "a stored row, " : "a new row, ") + "typed \"" + c.typed + "\"");
            const QString typed = QString::fromLatin1(c.typed);
            QString error;
            if (stored) {
                // Ids start at 1001 and are the same in both tables. Only n gets a value, so the
                // other fields are typed into while NULL.
                f.run(QStringLiteral("INSERT INTO k(id, n) VALUES (%1, 5); INSERT INTO s(id) VALUES (%1);")
                          .arg(++id + 1000));
                ASSERT_TRUE(plain.open(QString::number(id + 1000)) && strict.open(QString::number(id + 1000)));
            } else {
                ASSERT_TRUE(plain.open("0") && strict.open("0"));
            }
            for (int field : {1, 2, 3, 4, 5}) plain.setText(field, typed);
            strict.setText(1, typed);
            ASSERT_TRUE(plain.Save(error)) << error.toStdString();
            ASSERT_TRUE(strict.Save(error)) << error.toStdString();
            // A new row's id is known only after Save. As id is the INTEGER PRIMARY KEY, it equals
            // the rowid and can be used in the queries.
            const QString row = QString::number(plain.rowID());
            EXPECT_EQ(f.rows("SELECT typeof(u) || '|' || quote(u) FROM k WHERE id = " + row),
                      QStringList{QString::fromLatin1(c.keeps)});
            EXPECT_EQ(f.rows("SELECT typeof(i) || '|' || quote(i) FROM k WHERE id = " + row),
                      QStringList{QString::fromLatin1(c.integer)});
            EXPECT_EQ(f.rows("SELECT typeof(x) || '|' || quote(x) FROM k WHERE id = " + row),
                      QStringList{TypedDigits::inText(c)});
            // b was empty and n held 5 in a stored row; both must give the same result.
            for (const char* blob : {"b", "n"})
                EXPECT_EQ(f.rows(QStringLiteral("SELECT typeof(%1) || '|' || quote(%1) FROM k WHERE id = ").arg(blob) + row),
                          QStringList{QString::fromLatin1(c.keeps)})
                    << blob;
            EXPECT_EQ(f.rows("SELECT typeof(a) || '|' || quote(a) FROM s WHERE id = " + QString::number(strict.rowID())),
                      QStringList{QString::fromLatin1(c.keeps)});
        }
    }
    // A field that held a number, in a column that keeps what it is given: the same rule.
    for (const auto& [held, typed, result] :
         {std::tuple{"5", "007", "text|'007'"}, std::tuple{"5", "43", "integer|43"},
          std::tuple{"2.5", "1.50", "text|'1.50'"}, std::tuple{"2.5", "1,25", "real|1.25"}}) {
        SCOPED_TRACE(std::string(held) + " typed over with " + typed);
        f.run(QStringLiteral("UPDATE k SET u = %1 WHERE id = 1001;").arg(QLatin1String(held)));
        // Row 1001 comes from the first stored case above. It is opened after the UPDATE so that
        // the model knows u held a number.
        ASSERT_TRUE(plain.open("1001"));
        // "007" would read back as 7 and "1.50" as 1.5, so both stay text; "43" is written exactly
        // as its number, and "1,25" is taken as 1.25 with a decimal comma.
        plain.setText(1, QString::fromLatin1(typed));
        QString error;
        ASSERT_TRUE(plain.Save(error)) << error.toStdString();
        EXPECT_EQ(f.rows("SELECT typeof(u) || '|' || quote(u) FROM k WHERE id = 1001"), QStringList{QLatin1String(result)});
    }
}
