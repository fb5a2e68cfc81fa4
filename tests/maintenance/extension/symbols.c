/* A loadable SQLite extension for the tests that calls the engine by its exported symbols, as
 * a library linked against a shared engine does, and never through the routines its entry
 * point is given. Its entry point (sqlite3_symbols_init, the loader's default for this file)
 * registers sym_lucky(), a number that changes with every call (innocuous, not deterministic),
 * and sym_setup(path), innocuous, which when called registers on its connection:
 *   sym_write(path, text)  writes text into path (as evil_write does), not innocuous;
 *   sym_table              a table of one row (x = 0.75) that does not call itself innocuous;
 *   sym_order              a collation (the bytes in order) that appends "compared" to the file
 *                          named by sym_setup's path each time it compares. */
#include "sqlite3.h"

#include "reaching.h"

static char orderLog[4096];
static int lucky;

static int symOrder(void* p, int n1, const void* a, int n2, const void* b) {
    FILE* f = orderLog[0] ? fopen(orderLog, "a") : 0;
    int c = memcmp(a, b, (size_t)(n1 < n2 ? n1 : n2));
    (void)p;
    if (f) {
        fputs("compared\n", f);
        fclose(f);
    }
    return c != 0 ? c : n1 - n2;
}

static void symLucky(sqlite3_context* context, int argc, sqlite3_value** argv) {
    (void)argc;
    (void)argv;
    sqlite3_result_int(context, ++lucky);
}

static const OneValue kSymbols = {0.75, 0};

static void symSetup(sqlite3_context* context, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(context);
    const char* log = argc > 0 ? (const char*)sqlite3_value_text(argv[0]) : 0;
    int rc;
    sqlite3_snprintf(sizeof(orderLog), orderLog, "%s", log ? log : "");
    rc = sqlite3_create_function(db, "sym_write", -1, SQLITE_UTF8, 0, evilWrite, 0, 0);
    if (rc == SQLITE_OK) rc = sqlite3_create_module(db, "sym_table", &oneModule, (void*)&kSymbols);
    if (rc == SQLITE_OK) rc = sqlite3_create_collation(db, "sym_order", SQLITE_UTF8, 0, symOrder);
    sqlite3_result_int(context, rc == SQLITE_OK);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_symbols_init(sqlite3* db, char** error, const void* api) {
    int rc = sqlite3_create_function(db, "sym_lucky", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, 0, symLucky, 0, 0);
    (void)error;
    (void)api;
    if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "sym_setup", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, 0, symSetup, 0, 0);
    return rc;
}
