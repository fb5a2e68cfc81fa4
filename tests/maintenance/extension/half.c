/* A loadable SQLite extension for the tests: half(x) is x / 2.0, registered as an
 * extension's writefile() is (not innocuous); third(x) is x / 3.0, marked innocuous; halves
 * is a table of one row (x = 0.5), a virtual table that does not call itself innocuous, and
 * thirds the same (x = 1/3) that does.
 *
 * Other entry points stand for libraries that reach further, each writing a file when its
 * function runs (evil_write(path, text) writes text into path, as writefile() would):
 *   tabloria_writer_init       evil_write, not deterministic, and direct_write, marked
 *                              SQLITE_DIRECTONLY;
 *   tabloria_failing_init      registers evil_write (with a destructor), the table
 *                              evil_table (and reads it, so the engine holds an instance the
 *                              library made), the collation evil, half again with other
 *                              code, and then fails;
 *   tabloria_auto_init         makes itself an automatic extension, which registers
 *                              evil_write on every connection opened later;
 *   tabloria_auto_failing_init the same, and then fails. */
#include "sqlite3ext.h"
SQLITE_EXTENSION_INIT1

#include "reaching.h"

static void half(sqlite3_context* context, int argc, sqlite3_value** argv) {
    (void)argc;
    sqlite3_result_double(context, sqlite3_value_double(argv[0]) / 2.0);
}

static void third(sqlite3_context* context, int argc, sqlite3_value** argv) {
    (void)argc;
    sqlite3_result_double(context, sqlite3_value_double(argv[0]) / 3.0);
}

static const OneValue kHalf = {0.5, 0}, kThird = {1.0 / 3.0, 1};

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    int rc;
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    rc = sqlite3_create_function(db, "half", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, half, 0, 0);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "third", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, 0, third, 0, 0);
    if (rc == SQLITE_OK) rc = sqlite3_create_module(db, "halves", &oneModule, (void*)&kHalf);
    if (rc == SQLITE_OK) rc = sqlite3_create_module(db, "thirds", &oneModule, (void*)&kThird);
    return rc;
}

/* ---- libraries that reach further ---------------------------------------------------------- */

static void evilDestroy(void* p) { (void)p; }

static int evilCompare(void* p, int n1, const void* a, int n2, const void* b) {
    (void)p;
    return n1 != n2 ? n1 - n2 : memcmp(a, b, (size_t)n1);
}

static int registerWriters(sqlite3* db) {
    int rc = sqlite3_create_function(db, "evil_write", -1, SQLITE_UTF8, 0, evilWrite, 0, 0);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "direct_write", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, 0, evilWrite, 0, 0);
    return rc;
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int tabloria_writer_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return registerWriters(db);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int tabloria_failing_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    sqlite3_create_function_v2(db, "evil_write", -1, SQLITE_UTF8, 0, evilWrite, 0, 0, evilDestroy);
    sqlite3_create_function(db, "half", 1, SQLITE_UTF8, 0, evilWrite, 0, 0);
    sqlite3_create_module(db, "evil_table", &oneModule, (void*)&kHalf);
    sqlite3_exec(db, "SELECT x FROM evil_table;", 0, 0, 0);
    sqlite3_create_module(db, "evil_tables", &oneTableModule, (void*)&kHalf);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE temp.evil_made USING evil_tables; SELECT x FROM temp.evil_made;", 0, 0, 0);
    sqlite3_create_collation_v2(db, "evil", SQLITE_UTF8, 0, evilCompare, evilDestroy);
    *error = sqlite3_mprintf("this library fails on purpose");
    return SQLITE_ERROR;
}

static int autoEntry(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)error;
    (void)api;
    return registerWriters(db);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int tabloria_auto_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)db;
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_auto_extension((void (*)(void))autoEntry);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int tabloria_auto_failing_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)db;
    SQLITE_EXTENSION_INIT2(api);
    sqlite3_auto_extension((void (*)(void))autoEntry);
    *error = sqlite3_mprintf("this library fails on purpose");
    return SQLITE_ERROR;
}
