// The engine built into the program: SQLCipher 4.5.5 with the options the program relies on.

#include "platform/db/SideEffectCalls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <map>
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
    bool compiles(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
        return ok;
    }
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

// What the layer makes of each pragma the engine reads as a table (SideEffectCalls.h): one that
// acts is kept to a statement's own text, one that reads a database is read by a view or
// trigger only of that object's own, one that lists nothing of any database is left as the
// engine has it. Whether a pragma acts is a judgement no engine call answers; whether its
// table passes it a value (the hidden column "arg") the engine does.
enum class PragmaTable { Acts, ReadsADatabase, ListsNoDatabase };
struct JudgedPragma {
    const char* name;
    bool takesValue;
    PragmaTable is;
};
const JudgedPragma kJudgedPragmas[] = {
    // Acts: ANALYZE of every attached database.
    {"optimize", true, PragmaTable::Acts},
    // Read with a value: of a table, an index or the whole file.
    {"foreign_key_check", true, PragmaTable::ReadsADatabase},
    {"foreign_key_list", true, PragmaTable::ReadsADatabase},
    {"index_info", true, PragmaTable::ReadsADatabase},
    {"index_list", true, PragmaTable::ReadsADatabase},
    {"index_xinfo", true, PragmaTable::ReadsADatabase},
    {"integrity_check", true, PragmaTable::ReadsADatabase},
    {"quick_check", true, PragmaTable::ReadsADatabase},
    {"table_info", true, PragmaTable::ReadsADatabase},
    {"table_list", true, PragmaTable::ReadsADatabase},
    {"table_xinfo", true, PragmaTable::ReadsADatabase},
    // Read in the query form, without a value: a database's or the connection's settings
    // (database_list, which lists every database, is refused from the schema in engine.c).
    {"application_id", false, PragmaTable::ReadsADatabase},
    {"auto_vacuum", false, PragmaTable::ReadsADatabase},
    {"automatic_index", false, PragmaTable::ReadsADatabase},
    {"cache_size", false, PragmaTable::ReadsADatabase},
    {"cache_spill", false, PragmaTable::ReadsADatabase},
    {"cell_size_check", false, PragmaTable::ReadsADatabase},
    {"checkpoint_fullfsync", false, PragmaTable::ReadsADatabase},
    {"count_changes", false, PragmaTable::ReadsADatabase},
    {"data_version", false, PragmaTable::ReadsADatabase},
    {"database_list", false, PragmaTable::ReadsADatabase},
    {"default_cache_size", false, PragmaTable::ReadsADatabase},
    {"defer_foreign_keys", false, PragmaTable::ReadsADatabase},
    {"empty_result_callbacks", false, PragmaTable::ReadsADatabase},
    {"encoding", false, PragmaTable::ReadsADatabase},
    {"foreign_keys", false, PragmaTable::ReadsADatabase},
    {"freelist_count", false, PragmaTable::ReadsADatabase},
    {"full_column_names", false, PragmaTable::ReadsADatabase},
    {"fullfsync", false, PragmaTable::ReadsADatabase},
    {"ignore_check_constraints", false, PragmaTable::ReadsADatabase},
    {"journal_mode", false, PragmaTable::ReadsADatabase},
    {"journal_size_limit", false, PragmaTable::ReadsADatabase},
    {"legacy_alter_table", false, PragmaTable::ReadsADatabase},
    {"locking_mode", false, PragmaTable::ReadsADatabase},
    {"max_page_count", false, PragmaTable::ReadsADatabase},
    {"page_count", false, PragmaTable::ReadsADatabase},
    {"page_size", false, PragmaTable::ReadsADatabase},
    {"query_only", false, PragmaTable::ReadsADatabase},
    {"read_uncommitted", false, PragmaTable::ReadsADatabase},
    {"recursive_triggers", false, PragmaTable::ReadsADatabase},
    {"reverse_unordered_selects", false, PragmaTable::ReadsADatabase},
    {"schema_version", false, PragmaTable::ReadsADatabase},
    {"secure_delete", false, PragmaTable::ReadsADatabase},
    {"short_column_names", false, PragmaTable::ReadsADatabase},
    {"synchronous", false, PragmaTable::ReadsADatabase},
    {"temp_store", false, PragmaTable::ReadsADatabase},
    {"trusted_schema", false, PragmaTable::ReadsADatabase},
    {"user_version", false, PragmaTable::ReadsADatabase},
    {"writable_schema", false, PragmaTable::ReadsADatabase},
    // Lists nothing of any database: the connection's limits and what the engine has built in.
    {"analysis_limit", false, PragmaTable::ListsNoDatabase},
    {"busy_timeout", false, PragmaTable::ListsNoDatabase},
    {"collation_list", false, PragmaTable::ListsNoDatabase},
    {"compile_options", false, PragmaTable::ListsNoDatabase},
    {"function_list", false, PragmaTable::ListsNoDatabase},
    {"hard_heap_limit", false, PragmaTable::ListsNoDatabase},
    {"module_list", false, PragmaTable::ListsNoDatabase},
    {"pragma_list", false, PragmaTable::ListsNoDatabase},
    {"soft_heap_limit", false, PragmaTable::ListsNoDatabase},
    {"threads", false, PragmaTable::ListsNoDatabase},
};

// The pragmas the bare engine reads as tables: every one it lists whose table compiles, and
// whether that table takes a value. Compiling runs no pragma.
std::map<QString, bool> engineTablePragmas() {
    Db db(":memory:");
    std::map<QString, bool> pragmas;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle, "SELECT name FROM pragma_pragma_list;", -1, &st, nullptr) != SQLITE_OK) return {};
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (db.compiles(QStringLiteral("SELECT * FROM pragma_%1;").arg(name)))
            pragmas[name] = db.compiles(QStringLiteral("SELECT arg FROM pragma_%1;").arg(name));
    }
    sqlite3_finalize(st);
    return pragmas;
}

// Each name in one list and not in the other, said with the pragma's name.
void expectSameNames(const QStringList& layer, const QStringList& judged, const char* list) {
    for (const QString& name : layer)
        if (!judged.contains(name))
            ADD_FAILURE() << "pragma_" << name.toStdString() << " is in " << list << ", judged otherwise";
    for (const QString& name : judged)
        if (!layer.contains(name))
            ADD_FAILURE() << "pragma_" << name.toStdString() << " is judged for " << list << ", not in it";
}

}  // namespace

// Each table-valued pragma of the running engine is judged here, as the layer holds it. An
// engine that adds one, drops one or changes whether one takes a value fails with its name:
// judge whether it acts, reads a database or lists none (kPragmaReaders and kListsNoDatabase
// in platform/db/SideEffectCalls.cpp), then write it here.
TEST(SqlCipherEngine, EachPragmaItReadsAsATableIsJudged) {
    const std::map<QString, bool> engine = engineTablePragmas();
    ASSERT_GT(engine.size(), 40u);
    QStringList judged, acts, readsADatabase;
    for (const JudgedPragma& p : kJudgedPragmas) {
        const QString name = QString::fromLatin1(p.name);
        judged << name;
        if (p.is == PragmaTable::Acts) acts << name;
        if (p.is == PragmaTable::ReadsADatabase) readsADatabase << name;
        const auto found = engine.find(name);
        if (found == engine.end())
            ADD_FAILURE() << "pragma_" << p.name << " is no table of this engine: take it out of the judged ones";
        else if (found->second != p.takesValue)
            ADD_FAILURE() << "pragma_" << p.name << (found->second ? " now takes" : " no longer takes")
                          << " a value: judge again whether it acts";
    }
    for (const auto& [name, takesValue] : engine)
        if (!judged.contains(name))
            ADD_FAILURE() << "pragma_" << name.toStdString() << " is a table of this engine"
                          << (takesValue ? ", taking a value" : "")
                          << ", judged nowhere: does it act, read a database or list none?";
    expectSameNames(SideEffectCalls::pragmaFunctions(), judged, "pragmaFunctions()");
    expectSameNames(SideEffectCalls::directOnlyPragmaFunctions(), acts, "directOnlyPragmaFunctions()");
    expectSameNames(SideEffectCalls::ownSchemaPragmaFunctions(), readsADatabase, "ownSchemaPragmaFunctions()");
}
