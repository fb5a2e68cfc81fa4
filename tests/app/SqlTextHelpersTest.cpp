// SQL text helpers: line ends, normal form, object kind and name, values for display.

#include <gtest/gtest.h>

#include "app/util/SqlTextHelpers.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"

// Checks the SQL text helpers as plain functions from text to text, mostly with tables of input
// and expected result. Line ends and the normal form come first, then the kind and the name of the
// object that a CREATE or DROP statement is about, both read from its head. The last two tests
// cover SafeGetData, which decodes the bytes of a cell and shortens them for display by a count of
// characters.
TEST(SqlTextHelpers, FixSQLiteEOLJoinsOnlyCrLfPairs) {
    EXPECT_EQ(Utils::FixSQLiteEOL("a\r\nb\rc"), "a\nb\rc");
    // Only the second carriage return stands right before a line feed, so that pair becomes one
    // line feed and the first carriage return stays.
    EXPECT_EQ(Utils::FixSQLiteEOL("\n\r\r\n\n"), "\n\r\n\n");
    EXPECT_EQ(Utils::FixSQLiteEOL(""), "");
}

TEST(SqlTextHelpers, NormalizeSQLGivesOneSpacedUpperCaseLine) {
    EXPECT_EQ(Utils::NormalizeSQL("create\ttable  x\r\n(a)"), "CREATE TABLE X (A)");
    // Runs of white space inside shrink to one space, while those at either end go altogether.
    EXPECT_EQ(Utils::NormalizeSQL("  select\n\n\n1  \r"), "SELECT 1");
    EXPECT_EQ(Utils::NormalizeSQL("a     b"), "A B");
    EXPECT_EQ(Utils::NormalizeSQL(""), "");
}

TEST(SqlTextHelpers, TypeFromCreateDropSQLOfPlainStatements) {
    const struct {
        const char* sql;
        int code;
    } cases[] = {
        {"CREATE TABLE t (a)", 1}, {"drop view v", 2}, {"CREATE UNIQUE INDEX i ON t(a)", 3},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END", 4}, {"SELECT * FROM tab", 0},
        {"CREATE\tTABLE\nt(a)", 1}, {"CREATE TABLE", 0},
    };
    // The codes are 1 for a table, 2 for a view, 3 for an index and 4 for a trigger. Anything else
    // gives 0, and so does a head that breaks off before the name.
    for (const auto& c : cases) EXPECT_EQ(Utils::TypeFromCreateDropSQL(c.sql), c.code) << c.sql;
}

// The kind comes from the head of the statement, read with the schema model's tokenizer:
// words inside quoted names, literals, comments and later clauses do not count.
TEST(SqlTextHelpers, TypeAndNameComeFromTheHeadOnly) {
    const struct {
        const char* sql;
        int code;
        const char* name;
    } cases[] = {
        {"CREATE VIEW v AS SELECT * FROM \"my table data\"", 2, "v"},
        {"CREATE TABLE\"t\"(a)", 1, "t"},
        {"CREATE TABLE\"a table\"(a)", 1, "a table"},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN CREATE TABLE x(a); END", 4, "tr"},
        {"CREATE INDEX \"view index\" ON \"table\"(a)", 3, "view index"},
        {"CREATE VIEW \"a view\" AS SELECT 'index' AS trigger", 2, "a view"},
        {"/* CREATE TABLE */ DROP INDEX i", 3, "i"},
        {"DROP TRIGGER IF EXISTS \"x\".\"y\"", 4, "y"},
        {"CREATE TEMP VIEW v AS SELECT 1", 2, "v"},
        {"ALTER TABLE t RENAME TO u", 0, ""},
        {"SELECT ' TABLE ' FROM t", 0, ""},
        {"INSERT INTO \"view\" VALUES (' INDEX ')", 0, ""},
        {"-- DROP TABLE t", 0, ""},
        {"CREATE TABLE \"unclosed (a)", 0, ""},
    };
    // Both functions are run on the same rows because they have to agree: where the kind is 0, the
    // name is empty.
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::TypeFromCreateDropSQL(c.sql), c.code) << c.sql;
        EXPECT_EQ(Utils::NameFromCreateDropSQL(c.sql), c.name) << c.sql;
    }
}

TEST(SqlTextHelpers, NameFromCreateDropSQLReadsTheHeadOfTheStatement) {
    const struct {
        const char* sql;
        const char* name;
    } cases[] = {
        {"DROP TABLE tab;", "tab"},
        {"DROP VIEW IF EXISTS vw", "vw"},
        {"CREATE TABLE tab (a)", "tab"},
        {"CREATE TEMP TABLE tab (a)", "tab"},
        {"create temporary table Tab(a)", "Tab"},
        {"CREATE TABLE IF NOT EXISTS tab (a)", "tab"},
        {"CREATE UNIQUE INDEX IF NOT EXISTS idx ON tab(a)", "idx"},
        {"CREATE VIRTUAL TABLE ft USING fts5(a)", "ft"},
        {"CREATE TRIGGER trg AFTER INSERT ON tab BEGIN SELECT 1; END", "trg"},
        // Names against their parenthesis, names that hold keywords, quoted names.
        {"CREATE TABLE tab(a)", "tab"},
        {"CREATE TABLE templates (a)", "templates"},
        {"CREATE TABLE drop_log (a)", "drop_log"},
        {"CREATE TABLE \"my \"\"big\"\" table\" (a)", "my \"big\" table"},
        {"CREATE TABLE [order details](a)", "order details"},
        {"CREATE TABLE `x``y` (a)", "x`y"},
        {"DROP TABLE IF EXISTS main.\"t;1\";", "t;1"},
        {"CREATE INDEX temp.i2 ON t(a)", "i2"},
        {"  -- a note\n/* and more */ CREATE VIEW v AS SELECT 1", "v"},
        // Statements of no known kind, and broken heads.
        {"SELECT * FROM tab", ""},
        {"ALTER TABLE tab RENAME TO t2", ""},
        {"CREATE TABLE", ""},
        {"CREATE TABLE \"unclosed (a)", ""},
        {"CREATE TABLE IF EXISTS t (a)", ""},
        {"DROP TABLE (a)", ""},
        {"", ""},
    };
    // Names come back with their quotes removed, doubled quotes made single, the schema in front
    // dropped and their case kept: main."t;1" gives t;1 and Tab stays Tab. A head that breaks the
    // grammar gives an empty name even if a word that could be one follows, as in CREATE TABLE IF
    // EXISTS t.
    for (const auto& c : cases) EXPECT_EQ(Utils::NameFromCreateDropSQL(QString::fromUtf8(c.sql)), c.name) << c.sql;
}

TEST(SqlTextHelpers, SafeGetDataCutsOnlyLongerValues) {
    const TextEncoding utf8 = TextEncoding::utf8();
    EXPECT_EQ(Utils::SafeGetData(QByteArray(511, 'a'), utf8, 512), QString(511, 'a'));
    // A value of exactly the limit is shown whole. The dots are added on top of the limit, so from
    // 513 characters on the result has 515.
    EXPECT_EQ(Utils::SafeGetData(QByteArray(512, 'a'), utf8, 512), QString(512, 'a'));
    EXPECT_EQ(Utils::SafeGetData(QByteArray(513, 'a'), utf8, 512), QString(512, 'a') + "...");
    EXPECT_EQ(Utils::SafeGetData(QByteArray(600, 'a'), utf8, 512), QString(512, 'a') + "...");
    // A limit of -1 means no limit, whereas 0 is a real one and leaves nothing but the dots.
    EXPECT_EQ(Utils::SafeGetData(QByteArray(6000, 'a'), utf8, -1).size(), 6000);
    EXPECT_EQ(Utils::SafeGetData("abc", utf8, 0), "...");
    // Characters, not bytes or UTF-16 units, are counted and cut.
    EXPECT_EQ(Utils::SafeGetData(QString::fromUtf8("éé😀x").toUtf8(), utf8, 3), QString::fromUtf8("éé😀..."));
    EXPECT_EQ(Utils::SafeGetData(QString::fromUtf8("éé😀").toUtf8(), utf8, 3), QString::fromUtf8("éé😀"));
    // The bytes are read in the given encoding.
    EXPECT_EQ(Utils::SafeGetData(QByteArray("caf\xe9"), TextEncoding::fromCode(TextEncoding::Windows1252), -1),
              QString::fromUtf8("café"));
    // A default-made TextEncoding reads these bytes as UTF-8.
    EXPECT_EQ(Utils::SafeGetData(QByteArray("caf\xc3\xa9"), TextEncoding(), -1), QString::fromUtf8("café"));
}

// A long value is cut from its start alone: the characters shown are the same in every
// encoding, however many bytes each takes, and whether it was cut is told.
TEST(SqlTextHelpers, SafeGetDataCutsALongValueFromItsStart) {
    // 300 characters of four bytes and 5000 of one make 5300 characters in 6200 bytes, so the
    // width of a character changes along the way.
    const QString astral = QString::fromUtf8("😀").repeated(300) + QString(5000, u'b');
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8, so 2000 repeats give 8000 characters
    // in 20000 bytes.
    const QString mixed = QString::fromUtf8("aé中😀").repeated(2000);
    const struct {
        const char* name;
        QString text;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8, 4 bytes each", astral, TextEncoding::utf8()},
        {"UTF-8, mixed", mixed, TextEncoding::utf8()},
        {"UTF-16LE, mixed", mixed, TextEncoding::fromCode(TextEncoding::Utf16LE)},
        {"Latin-1", QString(100000, u'\u00e9'), TextEncoding::fromCode(TextEncoding::Windows1252)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.encoding.fromUnicode(c.text);
        bool cut = false;
        // The expected text is cut from the whole decoded string, so a short cut that decodes only
        // the first bytes must give the same. Each text has to be longer than kShownCellCharacters
        // for this to hold, and the shortest has 5300 characters.
        EXPECT_EQ(Utils::SafeGetData(bytes, c.encoding, Utils::kShownCellCharacters, &cut),
                  CodePoints::left(c.text, Utils::kShownCellCharacters) + "...");
        EXPECT_TRUE(cut);
        // The Latin-1 text has exactly 100000 characters and so just fits. The flag still holds
        // true from the call before, so the check below also shows that an uncut value sets it
        // back to false.
        EXPECT_EQ(Utils::SafeGetData(bytes, c.encoding, 100000, &cut), c.text);
        EXPECT_FALSE(cut);
    }
}
