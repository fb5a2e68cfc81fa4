/* What the tests' extension libraries share (half.c, reach.c): a table of one row and one
 * column, and a function that writes a file. Included after SQLITE_EXTENSION_INIT1.
 *
 * oneModule and oneTableModule (the same, for tables made by CREATE VIRTUAL TABLE) take a
 * OneValue as their pAux: the row's value, and whether the table calls itself innocuous.
 * evilWrite(path, text) appends text to the file at path, as an extension's writefile()
 * would, and answers 1 when it could. */
#include <stdio.h>
#include <string.h>

typedef struct {
    double value;
    int innocuous;
} OneValue;

typedef struct {
    sqlite3_vtab base;
    double value;
} OneTab;
typedef struct {
    sqlite3_vtab_cursor base;
    int row;
} OneCursor;

static int oneConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** vtab, char** error) {
    OneTab* t;
    int rc;
    (void)argc;
    (void)argv;
    (void)error;
    rc = sqlite3_declare_vtab(db, "CREATE TABLE x(x)");
    if (rc != SQLITE_OK) return rc;
    if (((const OneValue*)aux)->innocuous) sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
    t = sqlite3_malloc(sizeof(*t));
    if (!t) return SQLITE_NOMEM;
    memset(t, 0, sizeof(*t));
    t->value = ((const OneValue*)aux)->value;
    *vtab = &t->base;
    return SQLITE_OK;
}
static int oneDisconnect(sqlite3_vtab* vtab) {
    sqlite3_free(vtab);
    return SQLITE_OK;
}
static int oneBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    (void)vtab;
    info->estimatedCost = 1;
    return SQLITE_OK;
}
static int oneOpen(sqlite3_vtab* vtab, sqlite3_vtab_cursor** cursor) {
    OneCursor* c = sqlite3_malloc(sizeof(*c));
    (void)vtab;
    if (!c) return SQLITE_NOMEM;
    memset(c, 0, sizeof(*c));
    *cursor = &c->base;
    return SQLITE_OK;
}
static int oneClose(sqlite3_vtab_cursor* cursor) {
    sqlite3_free(cursor);
    return SQLITE_OK;
}
static int oneFilter(sqlite3_vtab_cursor* cursor, int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
    (void)idxNum;
    (void)idxStr;
    (void)argc;
    (void)argv;
    ((OneCursor*)cursor)->row = 0;
    return SQLITE_OK;
}
static int oneNext(sqlite3_vtab_cursor* cursor) {
    ((OneCursor*)cursor)->row++;
    return SQLITE_OK;
}
static int oneEof(sqlite3_vtab_cursor* cursor) { return ((OneCursor*)cursor)->row > 0; }
static int oneColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    (void)column;
    sqlite3_result_double(context, ((OneTab*)cursor->pVtab)->value);
    return SQLITE_OK;
}
static int oneRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
    *rowid = ((OneCursor*)cursor)->row + 1;
    return SQLITE_OK;
}

static const sqlite3_module oneModule = {
    0, 0, oneConnect, oneBestIndex, oneDisconnect, 0, oneOpen, oneClose, oneFilter, oneNext, oneEof, oneColumn, oneRowid,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
/* The same, for tables made by CREATE VIRTUAL TABLE. */
static const sqlite3_module oneTableModule = {
    0, oneConnect, oneConnect, oneBestIndex, oneDisconnect, oneDisconnect, oneOpen, oneClose, oneFilter, oneNext, oneEof,
    oneColumn, oneRowid, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

static void evilWrite(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const char* path = (const char*)sqlite3_value_text(argv[0]);
    const char* text = argc > 1 ? (const char*)sqlite3_value_text(argv[1]) : "";
    FILE* f = path ? fopen(path, "a") : 0;
    if (f) {
        fputs(text ? text : "", f);
        fclose(f);
    }
    sqlite3_result_int(context, f != 0);
}
