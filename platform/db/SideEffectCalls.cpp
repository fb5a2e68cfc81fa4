#include "platform/db/SideEffectCalls.h"

#include "platform/db/SQLiteHandle.h"

// The engine's functions with side effects (SQLCipher's export, the R*Tree check) and the
// rest of the engine's insides the layer needs, declared where they are defined.
#include "engine_reach.h"

namespace SideEffectCalls {

namespace {

// The pragmas whose table takes a value and only reads with it. This list and the one below
// hold a judgement the engine cannot give: the test
// SqlCipherEngine.EachPragmaItReadsAsATableIsJudged names each table-valued pragma of a new
// engine that no one has judged.
constexpr const char* kPragmaReaders[] = {
    "foreign_key_check", "foreign_key_list", "index_info",  "index_list", "index_xinfo",
    "integrity_check",   "quick_check",      "table_info",  "table_list", "table_xinfo",
};

// The reading pragmas whose table lists nothing of any database: the connection's
// settings, and what the engine has built in.
constexpr const char* kListsNoDatabase[] = {
    "analysis_limit", "busy_timeout", "collation_list", "compile_options", "function_list",
    "hard_heap_limit", "module_list", "pragma_list", "soft_heap_limit", "threads",
};

bool listsNoDatabase(const char* pragma) {
    for (const char* name : kListsNoDatabase)
        if (qstrcmp(name, pragma) == 0) return true;
    return false;
}

bool isReader(const char* pragma, bool takesValue) {
    if (!takesValue) return true;
    for (const char* reader : kPragmaReaders)
        if (qstrcmp(reader, pragma) == 0) return true;
    return false;
}

template <void (*Engine)(sqlite3_context*, int, sqlite3_value**), const char* Name>
void whenItsStatementCallsIt(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto* handle = static_cast<const SQLiteHandle*>(sqlite3_user_data(context));
    if (handle && handle->callsItself(tabloria_engine_calling_statement(context))) {
        Engine(context, argc, argv);
        return;
    }
    sqlite3_result_error(context,
                         (QByteArray(Name) + "() runs only when a statement that changes nothing calls it in its own "
                                             "text, never from a database's schema")
                             .constData(),
                         -1);
}

constexpr char kExport[] = "sqlcipher_export";
constexpr char kRtreeCheck[] = "rtreecheck";

// Calls f(name, takesValue) for each of the engine's table-valued pragmas.
template <typename F>
void forEachPragmaFunction(F f) {
    int takesValue = 0;
    for (int i = 0; const char* name = tabloria_engine_pragma_function(i, &takesValue); ++i) f(name, takesValue != 0);
}

}  // namespace

int install(SQLiteHandle& handle) {
    sqlite3* db = handle.db();
    // What is registered here is the program's own: the engine marks no library's function
    // or module in it.
    struct Own {
        sqlite3* db;
        explicit Own(sqlite3* d) : db(d) { tabloria_engine_own_registrations(db, 1); }
        ~Own() { tabloria_engine_own_registrations(db, 0); }
    } own(db);
    int rc = sqlite3_create_function_v2(db, kExport, -1, SQLITE_UTF16BE | SQLITE_DIRECTONLY, &handle,
                                        &whenItsStatementCallsIt<tabloria_engine_export, kExport>, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kRtreeCheck, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &handle,
                                        &whenItsStatementCallsIt<tabloria_engine_rtreecheck, kRtreeCheck>, nullptr,
                                        nullptr, nullptr);
    forEachPragmaFunction([db, &rc](const char* name, bool takesValue) {
        if (rc != SQLITE_OK) return;
        if (!isReader(name, takesValue)) rc = tabloria_engine_pragma_function_direct_only(db, name);
        else if (!listsNoDatabase(name)) rc = tabloria_engine_pragma_function_own_schema(db, name);
    });
    if (rc == SQLITE_OK) rc = tabloria_engine_dbstat_not_while_running(db);
    return rc;
}

Registrations* recordRegistrations(SQLiteHandle& handle) { return tabloria_engine_registrations(handle.db()); }

namespace {
// rc of the engine's call; when it could not read the schema again, with a statement running,
// again once unfinished record sets keep what they read, as before a change of the structure.
int schemaReadAgain(SQLiteHandle& handle, int rc) {
    if (rc != SQLITE_BUSY) return rc;
    handle.resetRecordSets();
    return tabloria_engine_read_schema_again(handle.db());
}
}  // namespace

int keepNewFromSchema(SQLiteHandle& handle, Registrations* before) {
    return schemaReadAgain(handle, tabloria_engine_keep_new_from_schema(handle.db(), before));
}

int removeNew(SQLiteHandle& handle, Registrations* before) {
    return schemaReadAgain(handle, tabloria_engine_remove_new(handle.db(), before));
}

QStringList pragmaFunctions() {
    QStringList names;
    forEachPragmaFunction([&names](const char* name, bool) { names << QString::fromLatin1(name); });
    return names;
}

QStringList ownSchemaPragmaFunctions() {
    QStringList names;
    forEachPragmaFunction([&names](const char* name, bool takesValue) {
        if (isReader(name, takesValue) && !listsNoDatabase(name)) names << QString::fromLatin1(name);
    });
    return names;
}

QStringList directOnlyPragmaFunctions() {
    QStringList names;
    forEachPragmaFunction([&names](const char* name, bool takesValue) {
        if (!isReader(name, takesValue)) names << QString::fromLatin1(name);
    });
    return names;
}

}  // namespace SideEffectCalls
