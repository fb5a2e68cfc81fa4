// The engine built into the program: SQLCipher 4.5.5 with the options the program relies on.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace {

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~Db() { sqlite3_close_v2(handle); }
    int exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
    std::string scalar(const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        return out;
    }
    int key(const std::string& k) { return sqlite3_key_v2(handle, "main", k.data(), int(k.size())); }
};

TEST(SqlCipherEngine, AnswersItsVersion) {
    Db db(":memory:");
    EXPECT_EQ(db.scalar("PRAGMA cipher_version"), "4.5.5 community");
    EXPECT_EQ(std::string(sqlite3_libversion()), "3.42.0");
}

TEST(SqlCipherEngine, KeyedFileRejectsWrongKeyWithNotADatabase) {
    TestSupport::TempDir dir;
    const QString path = dir.file("keyed.db");
    {
        Db db(path);
        ASSERT_EQ(db.key("right key"), SQLITE_OK);
        ASSERT_EQ(db.exec("CREATE TABLE t(a); INSERT INTO t VALUES (42);"), SQLITE_OK);
    }
    {
        Db db(path);
        ASSERT_EQ(db.key("wrong key"), SQLITE_OK);
        EXPECT_EQ(db.exec("SELECT * FROM sqlite_master;"), SQLITE_NOTADB);
        EXPECT_EQ(sqlite3_errcode(db.handle), 26);
    }
    {
        Db db(path);  // no key at all
        EXPECT_EQ(db.exec("SELECT * FROM sqlite_master;"), 26);
    }
    {
        Db db(path);
        ASSERT_EQ(db.key("right key"), SQLITE_OK);
        EXPECT_EQ(db.scalar("SELECT a FROM t"), "42");
    }
}

TEST(SqlCipherEngine, HasTheCompiledInFeatures) {
    Db db(":memory:");
    ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE NOT NULL)"),
              SQLITE_OK);
    const char *type = nullptr, *coll = nullptr;
    int notNull = 0, pk = 0, autoinc = 0;
    ASSERT_EQ(sqlite3_table_column_metadata(db.handle, nullptr, "t", "name", &type, &coll, &notNull, &pk, &autoinc),
              SQLITE_OK);
    EXPECT_STREQ(type, "TEXT");
    EXPECT_STREQ(coll, "NOCASE");
    EXPECT_EQ(notNull, 1);
    ASSERT_EQ(sqlite3_table_column_metadata(db.handle, nullptr, "t", "id", &type, &coll, &notNull, &pk, &autoinc),
              SQLITE_OK);
    EXPECT_EQ(pk, 1);
    EXPECT_EQ(autoinc, 1);

    EXPECT_EQ(db.exec("CREATE VIRTUAL TABLE f USING fts5(body)"), SQLITE_OK);
    EXPECT_EQ(db.exec("CREATE VIRTUAL TABLE r USING rtree(id, x0, x1)"), SQLITE_OK);
    EXPECT_EQ(db.scalar("SELECT round(sqrt(16) + pi(), 5)"), "7.14159");
    EXPECT_EQ(db.scalar("SELECT count(*) > 0 FROM dbstat"), "1");
    EXPECT_EQ(db.scalar("SELECT sqlite_compileoption_used('TEMP_STORE=2')"), "1");
}

}  // namespace
