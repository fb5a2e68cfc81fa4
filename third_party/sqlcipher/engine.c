/* The SQL engine as one compile, with what of its insides the platform layer needs
 * (platform/db/SideEffectCalls.cpp; declared once, in engine_reach.h):
 *   - rtreecheck(), a static function that begins and ends a transaction of its own, which
 *     the layer wraps so that it runs only for a statement that calls it itself;
 *   - the statement a function call runs for, which no public call names;
 *   - the table-valued pragmas (pragma_optimize, ...), which the engine registers on first
 *     use with a module of its own: a pragma with side effects gets the same module marked
 *     "direct only", so that the engine refuses it in a view or trigger as it refuses such a
 *     table anywhere in the schema ("unsafe use of virtual table"); a pragma that reads gets
 *     one that, read from a view or trigger, runs it on that object's own database only;
 *   - what a loaded extension registers (functions, virtual table modules), which the
 *     engine then keeps out of views, triggers, CHECK and DEFAULT unless it says it is
 *     innocuous, as it would all such things with the schema untrusted.
 * And one change to the engine's own code, made on the copy the build compiles
 * (CMakeLists.txt): its in-memory sort asks tabloriaSortStopped() at each comparison and
 * ends early once the statement is interrupted. */
struct sqlite3;
static int tabloriaSortStopped(struct sqlite3* db);
#include "sqlite3.c"
/* After the engine: its declarations of what follows, checked against the definitions. */
#include "engine_reach.h"

#include <stdatomic.h>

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

/* ---- reading pragmas from the schema ------------------------------------------------------
 * A view or trigger of one database reads nothing of another one. The engine runs a
 * pragma table as "PRAGMA [schema.]name[=arg]", and without a schema most pragmas read
 * another database than the object's own: table_list and integrity_check every one,
 * table_info the first that has the table (temp first), user_version main. So a pragma
 * table planned for an item of a view or trigger (the engine marks those "fromDDL" and
 * fixes them to the object's own database) gets that database's name in idxStr, and runs
 * only on it: named as the schema, or refused when a schema argument names another one.
 * database_list lists every database whatever it is given, and is refused from the schema
 * outright. Typed by the user, the pragma runs as the engine's own. */

/* The FROM item a pragma table is being planned for: by the cursor of its constraints, or,
 * with none, the one item of the join reading this table (0 when ambiguous). */
static const SrcItem* plannedItem(sqlite3_vtab* tab, sqlite3_index_info* info, int* ambiguous) {
  const HiddenIndexInfo* hidden = (const HiddenIndexInfo*)&info[1];
  const WhereClause* wc = hidden->pWC;
  const SrcList* from = wc->pWInfo->pTabList;
  sqlite3* db = hidden->pParse->db;
  const SrcItem* found = 0;
  int i;
  *ambiguous = 0;
  if( info->nConstraint>0 ){
    int cursor = wc->a[info->aConstraint[0].iTermOffset].leftCursor;
    for(i=0; i<from->nSrc; i++) if( from->a[i].iCursor==cursor ) return &from->a[i];
    *ambiguous = 1;
    return 0;
  }
  for(i=0; i<from->nSrc; i++){
    const SrcItem* item = &from->a[i];
    if( item->pTab==0 || !IsVirtual(item->pTab) ) continue;
    if( sqlite3GetVTable(db, item->pTab)==0 || sqlite3GetVTable(db, item->pTab)->pVtab!=tab ) continue;
    if( found && (found->fg.fromDDL!=item->fg.fromDDL || found->pSchema!=item->pSchema) ){
      *ambiguous = 1;
      return 0;
    }
    found = item;
  }
  if( found==0 ) *ambiguous = 1;
  return found;
}

static int listsEveryDatabase(const PragmaName* p) {
  return p->ePragTyp==PragTyp_DATABASE_LIST
#ifdef PragTyp_LOCK_STATUS
      || p->ePragTyp==PragTyp_LOCK_STATUS
#endif
  ;
}

static int ownSchemaPragmaBestIndex(sqlite3_vtab* tab, sqlite3_index_info* info) {
  PragmaVtab* pTab = (PragmaVtab*)tab;
  sqlite3* db = pTab->db;
  int ambiguous = 0;
  const SrcItem* item = plannedItem(tab, info, &ambiguous);
  int rc = pragmaVtabBestIndex(tab, info);
  if( rc!=SQLITE_OK ) return rc;
  if( item && !item->fg.fromDDL ) return SQLITE_OK;
  if( item==0 || item->pSchema==0 ){
    tab->zErrMsg = sqlite3_mprintf("pragma_%s is read by a view or trigger here, and may be read there only of "
                                   "the object's own database: read it in a query of its own", pTab->pName->zName);
    return SQLITE_ERROR;
  }
  if( listsEveryDatabase(pTab->pName) ){
    tab->zErrMsg = sqlite3_mprintf("a view or trigger may not read pragma_%s: it lists every attached database "
                                   "and its file", pTab->pName->zName);
    return SQLITE_ERROR;
  }
  info->idxStr = sqlite3_mprintf("%s", db->aDb[sqlite3SchemaToIndex(db, item->pSchema)].zDbSName);
  if( info->idxStr==0 ) return SQLITE_NOMEM;
  info->needToFreeIdxStr = 1;
  return SQLITE_OK;
}

/* pragmaVtabFilter, with the database of a view or trigger (idxStr) as the pragma's schema. */
static int ownSchemaPragmaFilter(sqlite3_vtab_cursor* pVtabCursor, int idxNum, const char* idxStr, int argc,
                                 sqlite3_value** argv) {
  PragmaVtabCursor* pCsr = (PragmaVtabCursor*)pVtabCursor;
  PragmaVtab* pTab = (PragmaVtab*)(pVtabCursor->pVtab);
  if( idxStr==0 ) return pragmaVtabFilter(pVtabCursor, idxNum, idxStr, argc, argv);
  {
    int rc, i, j;
    StrAccum acc;
    char* zSql;
    pragmaVtabCursorClear(pCsr);
    j = (pTab->pName->mPragFlg & PragFlg_Result1)!=0 ? 0 : 1;
    for(i=0; i<argc && j<2; i++, j++){
      const char* zText = (const char*)sqlite3_value_text(argv[i]);
      if( zText ){
        pCsr->azArg[j] = sqlite3_mprintf("%s", zText);
        if( pCsr->azArg[j]==0 ) return SQLITE_NOMEM;
      }
    }
    if( pCsr->azArg[1] && sqlite3StrICmp(pCsr->azArg[1], idxStr)!=0 ){
      sqlite3_free(pTab->base.zErrMsg);
      pTab->base.zErrMsg = sqlite3_mprintf("a view or trigger of \"%s\" may read pragma_%s only of its own "
                                           "database, not of \"%s\"", idxStr, pTab->pName->zName, pCsr->azArg[1]);
      return SQLITE_ERROR;
    }
    sqlite3StrAccumInit(&acc, 0, 0, 0, pTab->db->aLimit[SQLITE_LIMIT_SQL_LENGTH]);
    sqlite3_str_appendf(&acc, "PRAGMA %Q.%s", idxStr, pTab->pName->zName);
    if( pCsr->azArg[0] ) sqlite3_str_appendf(&acc, "=%Q", pCsr->azArg[0]);
    zSql = sqlite3StrAccumFinish(&acc);
    if( zSql==0 ) return SQLITE_NOMEM;
    rc = sqlite3_prepare_v2(pTab->db, zSql, -1, &pCsr->pPragma, 0);
    sqlite3_free(zSql);
    if( rc!=SQLITE_OK ){
      sqlite3_free(pTab->base.zErrMsg);
      pTab->base.zErrMsg = sqlite3_mprintf("%s", sqlite3_errmsg(pTab->db));
      return rc;
    }
    return pragmaVtabNext(pVtabCursor);
  }
}

static const sqlite3_module ownSchemaPragmaModule = {
  0, 0, pragmaVtabConnect, ownSchemaPragmaBestIndex, pragmaVtabDisconnect, 0, pragmaVtabOpen,
  pragmaVtabClose, ownSchemaPragmaFilter, pragmaVtabNext, pragmaVtabEof, pragmaVtabColumn, pragmaVtabRowid,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
};

/* Registers pragma_<pragma> on db so that a view or trigger reads it only of its own
 * database (above). Before the engine's own registration, as the one above. */
int tabloria_engine_pragma_function_own_schema(sqlite3* db, const char* pragma) {
  const PragmaName* p = pragmaLocate(pragma);
  char* name;
  int rc;
  if( p==0 || (p->mPragFlg & (PragFlg_Result0|PragFlg_Result1))==0 ) return SQLITE_ERROR;
  name = sqlite3_mprintf("pragma_%s", p->zName);
  if( name==0 ) return SQLITE_NOMEM;
  rc = sqlite3_create_module_v2(db, name, &ownSchemaPragmaModule, (void*)p, 0);
  sqlite3_free(name);
  return rc;
}

/* ---- what a loaded extension registers ----------------------------------------------------
 * The schema stays trusted for the engine's own functions and tables (FTS5 and R*Tree, which
 * real files' views and sync triggers use, are not marked innocuous). What an extension's
 * code registers is held as the engine holds everything with the schema untrusted: a
 * function not marked innocuous gets the "direct only" mark, and a virtual table of its
 * modules that does not call itself innocuous while it connects is "direct only" too. The
 * registrations are recorded before the load and compared after it, so whatever the library
 * added or replaced is found, however it registered it (registered again, a function is
 * changed in place and loses the mark: its flags count as a change). */

typedef struct RecordedFunc {
  const FuncDef* p;
  void (*xSFunc)(sqlite3_context*, int, sqlite3_value**);
  void (*xFinalize)(sqlite3_context*);
  void* pUserData;
  u32 funcFlags;
} RecordedFunc;
typedef struct RecordedModule {
  const Module* p;
  const sqlite3_module* pModule;
  void* pAux;
} RecordedModule;
struct TabloriaRegistrations {
  int nFunc, nModule;
  RecordedFunc* aFunc;
  RecordedModule* aModule;
};

static int countFuncs(sqlite3* db) {
  int n = 0;
  HashElem* e;
  const FuncDef* f;
  for(e=sqliteHashFirst(&db->aFunc); e; e=sqliteHashNext(e))
    for(f=(const FuncDef*)sqliteHashData(e); f; f=f->pNext) n++;
  return n;
}

/* What db holds now, for tabloria_engine_keep_new_from_schema; 0 when out of memory. */
struct TabloriaRegistrations* tabloria_engine_registrations(sqlite3* db) {
  struct TabloriaRegistrations* r;
  int nFunc, nModule = 0, i = 0;
  HashElem* e;
  const FuncDef* f;
  sqlite3_mutex_enter(db->mutex);
  nFunc = countFuncs(db);
  for(e=sqliteHashFirst(&db->aModule); e; e=sqliteHashNext(e)) nModule++;
  r = (struct TabloriaRegistrations*)sqlite3_malloc64(sizeof(*r) + sizeof(RecordedFunc)*(nFunc+1)
                                                      + sizeof(RecordedModule)*(nModule+1));
  if( r ){
    r->nFunc = nFunc;
    r->nModule = nModule;
    r->aFunc = (RecordedFunc*)&r[1];
    r->aModule = (RecordedModule*)&r->aFunc[nFunc+1];
    for(e=sqliteHashFirst(&db->aFunc); e; e=sqliteHashNext(e))
      for(f=(const FuncDef*)sqliteHashData(e); f; f=f->pNext, i++){
        r->aFunc[i].p = f;
        r->aFunc[i].xSFunc = f->xSFunc;
        r->aFunc[i].xFinalize = f->xFinalize;
        r->aFunc[i].pUserData = f->pUserData;
        r->aFunc[i].funcFlags = f->funcFlags;
      }
    i = 0;
    for(e=sqliteHashFirst(&db->aModule); e; e=sqliteHashNext(e), i++){
      const Module* m = (const Module*)sqliteHashData(e);
      r->aModule[i].p = m;
      r->aModule[i].pModule = m->pModule;
      r->aModule[i].pAux = m->pAux;
    }
  }
  sqlite3_mutex_leave(db->mutex);
  return r;
}

static int funcRecorded(const struct TabloriaRegistrations* r, const FuncDef* f) {
  int i;
  for(i=0; i<r->nFunc; i++)
    if( r->aFunc[i].p==f ) return r->aFunc[i].xSFunc==f->xSFunc && r->aFunc[i].xFinalize==f->xFinalize
                                  && r->aFunc[i].pUserData==f->pUserData && r->aFunc[i].funcFlags==f->funcFlags;
  return 0;
}

static int moduleRecorded(const struct TabloriaRegistrations* r, const Module* m) {
  int i;
  for(i=0; i<r->nModule; i++)
    if( r->aModule[i].p==m ) return r->aModule[i].pModule==m->pModule && r->aModule[i].pAux==m->pAux;
  return 0;
}

/* A module of an extension, as the engine holds it from then on: the extension's methods
 * with its constructors wrapped. */
typedef struct KeptModule {
  sqlite3_module base;
  const sqlite3_module* pOriginal;
  void* pOriginalAux;
  void (*xOriginalDestroy)(void*);
} KeptModule;

static int keptConstruct(int create, sqlite3* db, void* pAux, int argc, const char* const* argv,
                         sqlite3_vtab** ppVtab, char** pzErr) {
  KeptModule* k = (KeptModule*)pAux;
  int rc = (create ? k->pOriginal->xCreate : k->pOriginal->xConnect)(db, k->pOriginalAux, argc, argv, ppVtab, pzErr);
  if( rc==SQLITE_OK && db->pVtabCtx && db->pVtabCtx->pVTable
   && db->pVtabCtx->pVTable->eVtabRisk!=SQLITE_VTABRISK_Low ){
    db->pVtabCtx->pVTable->eVtabRisk = SQLITE_VTABRISK_High;
  }
  return rc;
}
static int keptCreate(sqlite3* db, void* pAux, int argc, const char* const* argv, sqlite3_vtab** ppVtab, char** pzErr) {
  return keptConstruct(1, db, pAux, argc, argv, ppVtab, pzErr);
}
static int keptConnect(sqlite3* db, void* pAux, int argc, const char* const* argv, sqlite3_vtab** ppVtab, char** pzErr) {
  return keptConstruct(0, db, pAux, argc, argv, ppVtab, pzErr);
}
static void keptDestroy(void* p) {
  KeptModule* k = (KeptModule*)p;
  if( k->xOriginalDestroy ) k->xOriginalDestroy(k->pOriginalAux);
  sqlite3_free(k);
}

/* The methods of a module as long as its version says it has them. */
static size_t moduleSize(const sqlite3_module* m) {
  if( m->iVersion>=3 ) return sizeof(sqlite3_module);
  if( m->iVersion==2 ) return offsetof(sqlite3_module, xShadowName);
  return offsetof(sqlite3_module, xSavepoint);
}

static int keepModule(Module* m) {
  KeptModule* k;
  if( m->pModule==0 ) return SQLITE_OK;
  k = (KeptModule*)sqlite3_malloc64(sizeof(*k));
  if( k==0 ) return SQLITE_NOMEM;
  memset(k, 0, sizeof(*k));
  memcpy(&k->base, m->pModule, moduleSize(m->pModule));
  k->pOriginal = m->pModule;
  k->pOriginalAux = m->pAux;
  k->xOriginalDestroy = m->xDestroy;
  /* The engine tells eponymous tables by these two: no xCreate, or the same as xConnect. */
  if( m->pModule->xCreate==0 ) k->base.xCreate = 0;
  else if( m->pModule->xCreate==m->pModule->xConnect ) k->base.xCreate = keptConnect;
  else k->base.xCreate = keptCreate;
  k->base.xConnect = keptConnect;
  m->pModule = &k->base;
  m->pAux = k;
  m->xDestroy = keptDestroy;
  return SQLITE_OK;
}

/* The schema read again at the next statement: a CHECK constraint or generated column is
 * checked for the functions it calls only as the schema is read, and one read before the
 * load found none there. SQLITE_BUSY while a statement of db is running. */
int tabloria_engine_read_schema_again(sqlite3* db) {
  int rc = SQLITE_BUSY;
  sqlite3_mutex_enter(db->mutex);
  if( db->nVdbeActive==0 ){
    sqlite3ResetAllSchemasOfConnection(db);
    rc = SQLITE_OK;
  }
  sqlite3_mutex_leave(db->mutex);
  return rc;
}

/* Marks what db registered since before was recorded, and frees the record; when anything
 * was, the schema is read again (above). SQLITE_OK; SQLITE_NOMEM when a module could not be
 * wrapped; SQLITE_BUSY when the schema could not be read again. */
int tabloria_engine_keep_new_from_schema(sqlite3* db, struct TabloriaRegistrations* before) {
  HashElem* e;
  FuncDef* f;
  int rc = SQLITE_OK, added = 0;
  if( before==0 ) return SQLITE_NOMEM;
  sqlite3_mutex_enter(db->mutex);
  for(e=sqliteHashFirst(&db->aFunc); e; e=sqliteHashNext(e))
    for(f=(FuncDef*)sqliteHashData(e); f; f=f->pNext)
      if( !funcRecorded(before, f) ){
        added = 1;
        if( (f->funcFlags & SQLITE_FUNC_UNSAFE)!=0 ) f->funcFlags |= SQLITE_FUNC_DIRECT;
      }
  for(e=sqliteHashFirst(&db->aModule); e; e=sqliteHashNext(e)){
    Module* m = (Module*)sqliteHashData(e);
    if( !moduleRecorded(before, m) && rc==SQLITE_OK ){
      added = 1;
      rc = keepModule(m);
    }
  }
  sqlite3_mutex_leave(db->mutex);
  sqlite3_free(before);
  if( rc==SQLITE_OK && added ) rc = tabloria_engine_read_schema_again(db);
  return rc;
}

/* The engine sorts the records it holds in memory inside one step of a statement: a sorter's
 * run before it goes to its file (the run's size follows the cache size) or, with temporary
 * storage in memory, every row of the result at once. That sort reads no file and calls no
 * progress handler, so it asks the hook itself, every kSortHookComparisons comparisons of its
 * merges (one merge of a large sort's last steps may take most of its time). The hook's
 * answer, like any other stop, is sqlite3_interrupt(), which the engine reads only between
 * the instructions of a statement, after the sort: so the sort reads it too, at every
 * comparison, and ends there, letting its records go unsorted, and the statement fails as
 * interrupted (CMakeLists.txt). */
enum { kSortHookComparisons = 256 };
static void (*_Atomic sortHook)(void);
static _Thread_local unsigned sortedSinceHook;

void tabloria_engine_set_sort_hook(void (*hook)(void)) {
  atomic_store_explicit(&sortHook, hook, memory_order_relaxed);
}

static int tabloriaSortStopped(sqlite3* db) {
  if( ++sortedSinceHook>=kSortHookComparisons ){
    void (*hook)(void) = atomic_load_explicit(&sortHook, memory_order_relaxed);
    sortedSinceHook = 0;
    if( hook ) hook();
  }
  return AtomicLoad(&db->u1.isInterrupted)!=0;
}
