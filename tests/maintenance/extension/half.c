/* A loadable SQLite extension for the tests: half(x) is x / 2.0. */
#include "sqlite3ext.h"
SQLITE_EXTENSION_INIT1

static void half(sqlite3_context* context, int argc, sqlite3_value** argv) {
    (void)argc;
    sqlite3_result_double(context, sqlite3_value_double(argv[0]) / 2.0);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function(db, "half", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, half, 0, 0);
}
