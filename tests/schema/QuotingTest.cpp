// Quoting, the type classifiers and the one-value query, as tables of cases.

#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"

#include <gtest/gtest.h>

using namespace DatabaseExtensions;

namespace {

TEST(Quoting, IdentifiersAndLiterals) {
    struct Case { const char* in; const char* name; const char* literal; };
    // Each form doubles only its own quote character: a name doubles the double quote and leaves
    // the apostrophe alone, a literal does the reverse. Spaces and case are kept, and empty input
    // still gives a pair of quotes.
    const Case cases[] = {
        {"", "\"\"", "''"},
        {"a\"b", "\"a\"\"b\"", "'a\"b'"},
        {"it's", "\"it's\"", "'it''s'"},
        {"\"quoted\"", "\"\"\"quoted\"\"\"", "'\"quoted\"'"},
        {" Mixed Case ", "\" Mixed Case \"", "' Mixed Case '"},
        {"''", "\"''\"", "''''''"},
        {"ünï ☃", "\"ünï ☃\"", "'ünï ☃'"},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(SQLiteEscape(in), QString::fromUtf8(c.name)) << c.in;
        EXPECT_EQ(SQLiteEscapeColumn(in), SQLiteEscape(in)) << c.in;
        EXPECT_EQ(SQLiteEscapeLiteral(in), QString::fromUtf8(c.literal)) << c.in;
    }
    // Three characters, one more for the doubled quote and two around them make 6.
    EXPECT_EQ(SQLiteEscape("a\"b").size(), 6);
}

TEST(Quoting, QuotedNamesAndLiteralsReadBackThroughTheEngine) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    for (const QString& name : {QString("plain"), QString("we\"ird"), QString("it's"), QString("sp ace;--"),
                                QString("[br]"), QString("`bt`")}) {
        // One string serves as table name, column name and stored value, so each escape is tried
        // on it. For it's, the names become "it's" and the value 'it''s'.
        db.SQLExecute("CREATE TABLE " + SQLiteEscape(name) + " (" + SQLiteEscapeColumn(name) + ")");
        ASSERT_FALSE(db.Error()) << name.toStdString() << db.ErrorMessage().toStdString();
        db.SQLExecute("INSERT INTO " + SQLiteEscape(name) + " VALUES (" + SQLiteEscapeLiteral(name) + ")");
        EXPECT_EQ(SQLString(db, "SELECT " + SQLiteEscapeColumn(name) + " FROM " + SQLiteEscape(name)), name);
    }
}

TEST(Quoting, DeclaredTypesByAffinity) {
    struct Case { const char* type; qint64 code; int valueClass; };
    // The order of the tests decides when a type fits several: FLOATING POINT contains INT inside
    // POINT and so gets 19, not the 7 of FLOAT. Case and a length such as (10) make no difference.
    // Types that fit no rule, such as DATE or DECIMAL(10,2), get the text code 5, while a blank
    // type gets 255.
    const Case cases[] = {
        {"INTEGER", 19, 90},       {"int", 19, 90},          {"BIGINT", 19, 90},
        {"FLOATING POINT", 19, 90},                           // "INT" is tested first
        {"TEXT", 5, 92},           {"VARCHAR(10)", 5, 92},   {"nchar", 5, 92},   {"CLOB", 5, 92},
        {"BLOB", 16, 91},          {"", 255, 92},            {"  ", 255, 92},  // no type holds any value
        {"REAL", 7, 90},           {"Double Precision", 7, 90}, {"FLOAT", 7, 90},
        {"NUMERIC", 13, 90},       {"number", 13, 90},
        {"DATE", 5, 92},           {"BOOLEAN", 5, 92},       {"DECIMAL(10,2)", 5, 92},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SQLiteIntType(c.type), c.code) << c.type;
        EXPECT_EQ(DatabaseIntTypeToSQLite(int(SQLiteIntType(c.type))), c.valueClass) << c.type;
    }
}

TEST(Quoting, ValueClassesOfTypeCodes) {
    // The range starts below zero and runs past the highest listed code, 19, so that unknown codes
    // are seen to fall into class 92 as well.
    for (int code = -1; code <= 25; ++code) {
        const bool numeric = code == 1 || code == 2 || code == 3 || code == 6 || code == 7 || code == 11 ||
                             code == 13 || code == 19;
        const bool binary = code >= 14 && code <= 17;
        EXPECT_EQ(DatabaseIntTypeToSQLite(code), numeric ? 90 : binary ? 91 : 92) << code;
    }
}

TEST(Quoting, TagNames) {
    // The position in the array is the tag. The entries at 0 and 9 lie just outside the named
    // range of 1 to 8.
    const char* names[] = {"N/A", "table", "view", "index", "trigger", "report", "sql", "note", "script", "N/A"};
    for (int tag = 0; tag <= 9; ++tag) EXPECT_EQ(TagToName(tag), names[tag]) << tag;
    EXPECT_EQ(TagToName(-1), "N/A");
}

TEST(Quoting, SQLStringAnswersOneValue) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    // This pins the exact engine version, so moving to another SQLite release means changing this
    // line too.
    EXPECT_EQ(SQLString(db, "SELECT sqlite_version();"), "3.42.0");
    EXPECT_EQ(SQLString(db, "SELECT NULL"), "");
    // No row and a failed statement both answer "N/A", whereas a NULL value answers an empty
    // string. Only Error() tells the first two apart.
    EXPECT_EQ(SQLString(db, "SELECT 1 WHERE 0"), "N/A");
    EXPECT_EQ(SQLString(db, "SELEC"), "N/A");
    EXPECT_TRUE(db.Error());  // left as the engine set it
    // Only the first column counts, and the error left by the statement before does not stop this
    // one.
    EXPECT_EQ(SQLString(db, "SELECT 2.5, 'x'"), "2.5");
}

}  // namespace
