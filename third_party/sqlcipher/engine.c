/* The SQL engine as one compile, with what of its insides the platform layer needs
 * (platform/db/SideEffectCalls.cpp):
 *   - rtreecheck(), a static function that begins and ends a transaction of its own, which
 *     the layer wraps so that it runs only for a statement that calls it itself;
 *   - the statement a function call runs for, which no public call names;
 *   - the table-valued pragmas (pragma_optimize, ...), which the engine registers on first
 *     use with a module of its own: a pragma with side effects gets the same module marked
 *     "direct only", so that the engine refuses it in a view or trigger as it refuses such a
 *     table anywhere in the schema ("unsafe use of virtual table"). */
#include "sqlite3.c"

void tabloria_engine_rtreecheck(sqlite3_context* context, int argc, sqlite3_value** argv) {
  rtreecheck(context, argc, argv);
}

/* The statement being stepped whose program made the call. A trigger's program runs inside
 * its statement's, so a call from a trigger names the statement that fired it. */
sqlite3_stmt* tabloria_engine_calling_statement(sqlite3_context* context) {
  return (sqlite3_stmt*)context->pVdbe;
}

/* The name (without "pragma_") of the i-th pragma the engine reads as a table, from 0 up;
 * NULL past the last (the same test as sqlite3PragmaVtabRegister). *takesValue says whether
 * the table passes the pragma a value (its hidden column "arg"); one that does not runs the
 * pragma in its query form, without a value. */
const char* tabloria_engine_pragma_function(int i, int* takesValue) {
  int n;
  for(n=0; n<ArraySize(aPragmaName); n++){
    if( (aPragmaName[n].mPragFlg & (PragFlg_Result0|PragFlg_Result1))==0 ) continue;
    if( i--==0 ){
      *takesValue = (aPragmaName[n].mPragFlg & PragFlg_Result1)!=0;
      return aPragmaName[n].zName;
    }
  }
  return 0;
}

static int directOnlyPragmaConnect(sqlite3* db, void* pAux, int argc, const char* const* argv,
                                   sqlite3_vtab** ppVtab, char** pzErr) {
  int rc = pragmaVtabConnect(db, pAux, argc, argv, ppVtab, pzErr);
  if( rc==SQLITE_OK ) sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
  return rc;
}

static const sqlite3_module directOnlyPragmaModule = {
  0, 0, directOnlyPragmaConnect, pragmaVtabBestIndex, pragmaVtabDisconnect, 0, pragmaVtabOpen,
  pragmaVtabClose, pragmaVtabFilter, pragmaVtabNext, pragmaVtabEof, pragmaVtabColumn, pragmaVtabRowid,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
};

/* Registers pragma_<pragma> on db as the engine would, but usable only from the statement's
 * own text. Before the engine's own registration: the engine then finds this one. */
int tabloria_engine_pragma_function_direct_only(sqlite3* db, const char* pragma) {
  const PragmaName* p = pragmaLocate(pragma);
  char* name;
  int rc;
  if( p==0 || (p->mPragFlg & (PragFlg_Result0|PragFlg_Result1))==0 ) return SQLITE_ERROR;
  name = sqlite3_mprintf("pragma_%s", p->zName);
  if( name==0 ) return SQLITE_NOMEM;
  rc = sqlite3_create_module_v2(db, name, &directOnlyPragmaModule, (void*)p, 0);
  sqlite3_free(name);
  return rc;
}
