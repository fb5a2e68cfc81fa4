/* The SQL engine as one compile, with the one static function of it the platform layer
 * wraps: rtreecheck(), which begins and ends a transaction of its own and so may run only
 * when a statement names it (platform/db/SQLiteConnection.cpp). */
#include "sqlite3.c"

void tabloria_engine_rtreecheck(sqlite3_context* context, int argc, sqlite3_value** argv) {
  rtreecheck(context, argc, argv);
}
