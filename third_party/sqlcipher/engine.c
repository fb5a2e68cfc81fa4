/* The SQL engine as one compile, with what of its insides the platform layer needs
 * (platform/db/SideEffectCalls.cpp; declared once, in engine_reach.h):
 *   - rtreecheck(), a static function that begins and ends a transaction of its own, which
 *     the layer wraps so that it runs only for a statement that calls it itself;
 *   - SQLCipher's export, run with the engine's flag of VACUUM INTO, so that the copy keeps
 *     every table's rowids;
 *   - the statement a function call runs for, which no public call names;
 *   - the table-valued pragmas (pragma_optimize, ...), which the engine registers on first
 *     use with a module of its own: a pragma with side effects gets the same module marked
 *     "direct only", so that the engine refuses it in a view or trigger as it refuses such a
 *     table anywhere in the schema ("unsafe use of virtual table"); a pragma that reads gets
 *     one that, read from a view or trigger, runs it on that object's own database only;
 *   - what a library registers (functions, virtual table modules, collations, automatic
 *     extensions), as it loads or whenever later and by whatever route, which the engine then
 *     keeps out of views, triggers, CHECK, DEFAULT, generated columns and indexes unless it
 *     says it is innocuous, as it would all such things with the schema untrusted (a
 *     collation never: the schema uses none of a library's); and which a failed load leaves nowhere, its
 *     library being unloaded, with the connection's hooks and the process's list of VFSes
 *     as they were before it;
 *   - the statements a virtual table compiles for itself while a statement runs, which read
 *     no pragma table, dbstat or table of a library that is not innocuous;
 *   - the engine's reading of a temp_store pragma's value;
 *   - the flags ATTACH opens its file with, which make a new file while the main file was
 *     opened only if it existed;
 *   - whether a statement's program, its triggers' included, can roll back the whole
 *     transaction, read from the statement as prepared.
 * And changes to the engine's own code, made on the copy the build compiles (CMakeLists.txt):
 * its in-memory sort asks tabloriaSortStopped() at each comparison and ends early once the
 * statement is interrupted; VACUUM's copy of the pages back into the file goes in steps that
 * ask tabloriaCopyStopped(), a stop rolls the file back, and that rollback asks the hook as it
 * goes (tabloriaCopyFinish(), tabloriaPlayback()); what a connection registers once the
 * engine's own built-ins are in is marked where the engine registers it, the program's own
 * aside (tabloriaBuiltinsDone(), tabloriaRegisteredFunction(), tabloriaRegisteredModule(),
 * tabloriaRegisteredCollation()); and the schema's calls of a library's functions and uses of
 * its collations are refused where a statement uses them, with a message that names the
 * object (engine_schema.c: tabloriaSchemaCall(), tabloriaResolvedCall(), tabloriaCodedCall(),
 * tabloriaFixedCall(), tabloriaDeferredNotDeterministic(), tabloriaExprCollation(),
 * tabloriaIndexCollation()), also where a subquery or view carries such a collation on
 * (tabloriaColumnCollation(), tabloriaCarriedCollation(), tabloriaCarriedCollate()). */
struct sqlite3;
struct NameContext;
struct Expr;
struct FuncDef;
struct Parse;
struct DbFixer;
struct SorterRecord;
struct CollSeq;
struct Column;
struct Index;
struct Module;
struct sqlite3_context;
struct sqlite3_value;
static int tabloriaSortStopped(struct sqlite3* db);
/* VACUUM's copy of the pages back into the main file: pages per step, the stop asked between
 * steps, the end of the copy, and the rollback of a stopped one (CMakeLists.txt). */
enum { TABLORIA_COPY_PAGES = 256 };
struct sqlite3_backup;
struct Btree;
static int tabloriaCopyStopped(struct Btree* pTo);
static int tabloriaCopyFinish(struct sqlite3_backup* b, struct sqlite3* db);
static void tabloriaPlayback(void);
static int tabloriaSortSetAside(struct SorterRecord* list);
static void tabloriaSortLetGo(int own, struct SorterRecord* rest, struct SorterRecord** slots, int nSlots);
static void tabloriaSchemaCall(const struct NameContext* pNC, struct Expr* pExpr);
static void tabloriaResolvedCall(struct NameContext* pNC, struct Expr* pExpr, const struct FuncDef* pDef);
static void tabloriaCodedCall(struct Parse* pParse, struct Expr* pExpr, const struct FuncDef* pDef);
static int tabloriaFixedCall(const struct DbFixer* pFix, struct Expr* pExpr);
static int tabloriaDeferredNotDeterministic(const struct NameContext* pNC, struct Expr* pExpr,
                                            const struct FuncDef* pDef);
static int tabloriaExprCollation(struct Parse* pParse, const struct Expr* p, const struct CollSeq* pColl);
static struct CollSeq* tabloriaIndexCollation(struct Parse* pParse, const struct Index* pIdx, struct CollSeq* pColl);
static struct CollSeq* tabloriaCarriedCollation(struct Parse* pParse, const struct Expr* pExpr, int* pFromSchema);
static struct CollSeq* tabloriaColumnCollation(struct Parse* pParse, const struct Expr* pExpr, struct Column* pCol);
static struct Expr* tabloriaCarriedCollate(struct Expr* p, int fromSchema);
static void tabloriaBuiltinsDone(struct sqlite3* db);
static void tabloriaRegisteredFunction(struct sqlite3* db, const char* zName, int nArg, void* pApp,
                                       void (*xSFunc)(struct sqlite3_context*, int, struct sqlite3_value**));
static void tabloriaRegisteredModule(struct sqlite3* db, const char* zName, struct Module* m);
static int tabloriaRegisteredCollation(struct sqlite3* db, struct CollSeq* pColl);
#include "sqlite3.c"
/* After the engine: its declarations of what follows, checked against the definitions. */
#include "engine_reach.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>

void tabloria_engine_rtreecheck(sqlite3_context* context, int argc, sqlite3_value** argv) {
  rtreecheck(context, argc, argv);
}

/* sqlcipher_export() with every table's rowids kept, as VACUUM INTO keeps them. The export
 * fills each table by the engine's transfer (INSERT ... SELECT * under the VACUUM flag),
 * which copies a row's rowid only for a table with an INTEGER PRIMARY KEY or an index, and
 * otherwise numbers the rows again from 1 unless the copy is VACUUM INTO's: a table that had
 * lost rows would come out renumbered, and whatever keeps its rowids (a full-text index with
 * content=, another table, another program) would point at the wrong rows. The flag changes
 * nothing else the export does; the export restores the flags it found, and so does this. */
void tabloria_engine_export(sqlite3_context* context, int argc, sqlite3_value** argv) {
  sqlite3* db = sqlite3_context_db_handle(context);
  const u32 before = db->mDbFlags & DBFLAG_VacuumInto;
  db->mDbFlags |= DBFLAG_VacuumInto;
  sqlcipher_exportFunc(context, argc, argv);
  db->mDbFlags = (db->mDbFlags & ~DBFLAG_VacuumInto) | before;
}

void tabloria_engine_attach_creates(sqlite3* db) {
  if( db && (db->openFlags & SQLITE_OPEN_READWRITE) ) db->openFlags |= SQLITE_OPEN_CREATE;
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

/* The temporary storage a temp_store pragma's value asks for, as the engine reads it: 0 the
 * build's default, 1 files, 2 memory. */
int tabloria_engine_temp_store(const char* value) {
  return value ? getTempStore(value) : 0;
}

/* ---- statements compiled while a statement runs --------------------------------------------
 * A virtual table may compile statements of its own while the engine runs one of the
 * connection's: a full-text table reads its content= table so, by the name its CREATE gave,
 * "in" its own database. An eponymous table answers to its name in any database, and nothing
 * marks such a statement as the schema's, so a sent file's full-text table could read there
 * the pragma tables of every attached database, run pragma_optimize (which writes
 * sqlite_stat1 into each), read dbstat of main or a library's table. The program compiles
 * its own statements between steps; so a pragma table that reads or acts on a database,
 * dbstat, and a library's table that does not call itself innocuous are refused in a
 * statement compiled while one of the connection's statements runs. */
static int compiledWhileRunning(const sqlite3* db) { return db->nVdbeExec>0; }

/* The connection a table is being planned on. */
static sqlite3* plannedDb(const sqlite3_index_info* info) {
  return ((const HiddenIndexInfo*)&info[1])->pParse->db;
}

static int refuseWhileRunning(sqlite3_vtab* tab, const char* table) {
  sqlite3_free(tab->zErrMsg);
  tab->zErrMsg = sqlite3_mprintf("%s may not be read by a statement compiled while another one runs (as a "
                                 "full-text table's content= table is read): read it in a statement of its own",
                                 table);
  return SQLITE_ERROR;
}

static int refusePragmaWhileRunning(sqlite3_vtab* tab) {
  char* table = sqlite3_mprintf("pragma_%s", ((PragmaVtab*)tab)->pName->zName);
  int rc = table ? refuseWhileRunning(tab, table) : SQLITE_NOMEM;
  sqlite3_free(table);
  return rc;
}

static int directOnlyPragmaConnect(sqlite3* db, void* pAux, int argc, const char* const* argv,
                                   sqlite3_vtab** ppVtab, char** pzErr) {
  int rc = pragmaVtabConnect(db, pAux, argc, argv, ppVtab, pzErr);
  if( rc==SQLITE_OK ) sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
  return rc;
}

static int directOnlyPragmaBestIndex(sqlite3_vtab* tab, sqlite3_index_info* info) {
  if( compiledWhileRunning(((PragmaVtab*)tab)->db) ) return refusePragmaWhileRunning(tab);
  return pragmaVtabBestIndex(tab, info);
}

static const sqlite3_module directOnlyPragmaModule = {
  0, 0, directOnlyPragmaConnect, directOnlyPragmaBestIndex, pragmaVtabDisconnect, 0, pragmaVtabOpen,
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
  const SrcItem* item;
  int rc;
  if( compiledWhileRunning(db) ) return refusePragmaWhileRunning(tab);
  item = plannedItem(tab, info, &ambiguous);
  rc = pragmaVtabBestIndex(tab, info);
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

/* dbstat, as the engine registers it, but refused in a statement compiled while another runs
 * (above). The engine already keeps it out of views and triggers ("direct only"). */
static int whileRunningStatBestIndex(sqlite3_vtab* tab, sqlite3_index_info* info) {
  if( compiledWhileRunning(plannedDb(info)) ) return refuseWhileRunning(tab, "dbstat");
  return statBestIndex(tab, info);
}

static const sqlite3_module whileRunningDbstatModule = {
  0, statConnect, statConnect, whileRunningStatBestIndex, statDisconnect, statDisconnect, statOpen, statClose,
  statFilter, statNext, statEof, statColumn, statRowid, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
};

int tabloria_engine_dbstat_not_while_running(sqlite3* db) {
  return sqlite3_create_module(db, "dbstat", &whileRunningDbstatModule, 0);
}

/* ---- what a loaded extension registers ----------------------------------------------------
 * The schema stays trusted for the engine's own functions and tables (FTS5 and R*Tree, which
 * real files' views and sync triggers use, are not marked innocuous). What an extension's
 * code registers is held as the engine holds everything with the schema untrusted: a
 * function not marked innocuous gets the "direct only" mark, and a virtual table of its
 * modules that does not call itself innocuous while it connects is "direct only" too; a
 * function a library added also carries a mark of ours, by which the schema's calls of it
 * are refused with a message that names the object (engine_schema.c); its collations are
 * wrapped, and the schema uses none of them. Whatever a library registers, as it loads or
 * at any time later, through its routines or the engine's symbols, and whatever its
 * automatic extensions register, is marked as the engine registers it (below, "every
 * registration of a library's"). The registrations are also recorded before the load and
 * compared after it, so whatever the library added or replaced is found (registered again,
 * a function is changed in place and loses the marks: its flags count as a change), and
 * the schema is read again.
 *
 * A load that fails leaves nothing: the engine unloads the library, and whatever points
 * into it would crash the next call, and the close. Its functions, modules and collations
 * are removed, and what it replaced in place is as it was; its destructors are not called.
 * A module it replaced the engine has already let go of: the name is left without one. The
 * connection's hooks are as they were (commit, rollback, update, trace, profile, progress,
 * busy, authorizer, WAL, collation needed, autovacuum pages: kHooks), and so is the
 * process's list of VFSes, the default first (a VFS of the library's would serve every file
 * opened later, in any window). The platform also keeps every library whose entry point ran
 * mapped for the life of the process (ExtensionFile.h), so that nothing else a library set
 * up (a thread, a buffer handed to the engine, a VFS of one that loaded) points into
 * nothing. Automatic extensions a library adds would run for every connection opened
 * later: they are cancelled after every load. */

/* A bit of FuncDef.funcFlags the engine leaves free: a function a loaded library added. The
 * compile checks the flags named here; the configure (CMakeLists.txt), which reads this line,
 * every flag the engine defines, one of a new name included. */
#define TABLORIA_FUNC_LOADED 0x8000
#if (SQLITE_FUNC_ENCMASK|SQLITE_FUNC_LIKE|SQLITE_FUNC_CASE|SQLITE_FUNC_EPHEM|SQLITE_FUNC_NEEDCOLL \
     |SQLITE_FUNC_LENGTH|SQLITE_FUNC_TYPEOF|SQLITE_FUNC_COUNT|SQLITE_FUNC_UNLIKELY|SQLITE_FUNC_CONSTANT \
     |SQLITE_FUNC_MINMAX|SQLITE_FUNC_SLOCHNG|SQLITE_FUNC_TEST|SQLITE_FUNC_WINDOW|SQLITE_FUNC_INTERNAL \
     |SQLITE_FUNC_DIRECT|SQLITE_FUNC_SUBTYPE|SQLITE_FUNC_UNSAFE|SQLITE_FUNC_INLINE|SQLITE_FUNC_BUILTIN \
     |SQLITE_FUNC_ANYORDER|SQLITE_INNOCUOUS|SQLITE_DETERMINISTIC|SQLITE_DIRECTONLY|SQLITE_SUBTYPE) \
    & TABLORIA_FUNC_LOADED
#error "the engine uses the bit of FuncDef.funcFlags that marks a function a library added"
#endif

/* A bit of Column.colFlags the engine leaves free: a subquery's or view's column whose
 * collation, a library's, the schema chose (engine_schema.c, "a collation the engine carries").
 * Checked as TABLORIA_FUNC_LOADED is. */
#define TABLORIA_COLFLAG_SCHEMA_COLLATION 0x8000
#if (COLFLAG_PRIMKEY|COLFLAG_HIDDEN|COLFLAG_HASTYPE|COLFLAG_UNIQUE|COLFLAG_SORTERREF|COLFLAG_VIRTUAL \
     |COLFLAG_STORED|COLFLAG_NOTAVAIL|COLFLAG_BUSY|COLFLAG_HASCOLL|COLFLAG_NOEXPAND) & TABLORIA_COLFLAG_SCHEMA_COLLATION
#error "the engine uses the bit of Column.colFlags that marks a collation the schema chose"
#endif

/* A library's collation, as the engine holds it from its registration on: its comparison,
 * data and destructor behind ours, so that the schema's uses of it are told
 * (isLibraryCollation()). The engine's copies of it in another text encoding (synthCollSeq())
 * share the wrapper and have no destructor. */
typedef struct LibraryCollation {
  int (*xCmp)(void*, int, const void*, int, const void*);
  void* pUser;
  void (*xDel)(void*);
} LibraryCollation;

static int libraryCollationCompare(void* p, int n1, const void* a, int n2, const void* b) {
  const LibraryCollation* w = (const LibraryCollation*)p;
  return w->xCmp(w->pUser, n1, a, n2, b);
}

static void libraryCollationDelete(void* p) {
  LibraryCollation* w = (LibraryCollation*)p;
  if( w->xDel ) w->xDel(w->pUser);
  sqlite3_free(w);
}

static int isLibraryCollation(const CollSeq* pColl) {
  return pColl && pColl->xCmp==libraryCollationCompare;
}

/* Whether a library registered the collation zName on db, in any text encoding. */
static int libraryCollationNamed(sqlite3* db, const char* zName) {
  const CollSeq* a = zName ? (const CollSeq*)sqlite3HashFind(&db->aCollSeq, zName) : 0;
  return a && (isLibraryCollation(&a[0]) || isLibraryCollation(&a[1]) || isLibraryCollation(&a[2]));
}

#include "engine_schema.c"

/* A function a library registered: kept from the schema unless it is innocuous. */
static void markLibraryFunction(FuncDef* f) {
  f->funcFlags |= TABLORIA_FUNC_LOADED;
  if( (f->funcFlags & SQLITE_FUNC_UNSAFE)!=0 ) f->funcFlags |= SQLITE_FUNC_DIRECT;
}

/* The connection's hooks a library may set: each field of sqlite3 that holds one. */
#define TABLORIA_HOOKS(X) \
  X(mTrace) X(trace) X(pTraceArg) X(xProfile) X(pProfileArg) X(pCommitArg) X(xCommitCallback) \
  X(pRollbackArg) X(xRollbackCallback) X(pUpdateArg) X(xUpdateCallback) X(pAutovacPagesArg) \
  X(xAutovacDestr) X(xAutovacPages) X(xWalCallback) X(pWalArg) X(xCollNeeded) X(xCollNeeded16) \
  X(pCollNeededArg) X(xAuth) X(pAuthArg) X(xProgress) X(pProgressArg) X(nProgressOps) \
  X(busyHandler) X(busyTimeout)
#define TABLORIA_HOOK_FIELD(name) __typeof__(((sqlite3*)0)->name) name;
typedef struct RecordedHooks {
  TABLORIA_HOOKS(TABLORIA_HOOK_FIELD)
} RecordedHooks;

typedef struct RecordedFunc {
  const FuncDef* p;
  void (*xSFunc)(sqlite3_context*, int, sqlite3_value**);
  void (*xFinalize)(sqlite3_context*);
  void (*xValue)(sqlite3_context*);
  void (*xInverse)(sqlite3_context*, int, sqlite3_value**);
  void* pUserData;
  FuncDestructor* pDestructor;  /* held while recorded, so a replacement does not free it */
  u32 funcFlags;
} RecordedFunc;
typedef struct RecordedModule {
  const Module* p;
  const sqlite3_module* pModule;
  void* pAux;
  void (*xDestroy)(void*);
} RecordedModule;
typedef struct RecordedCollation {
  const CollSeq* p;             /* the first of the three the engine keeps under a name */
  CollSeq a[3];
} RecordedCollation;
struct TabloriaRegistrations {
  int nFunc, nModule, nColl, nAuto, nVfs;
  RecordedFunc* aFunc;
  RecordedModule* aModule;
  RecordedCollation* aColl;
  void (**aAuto)(void);
  sqlite3_vfs** aVfs;            /* the process's VFSes, the default first */
  RecordedHooks hooks;
};

static int countFuncs(sqlite3* db) {
  int n = 0;
  HashElem* e;
  const FuncDef* f;
  for(e=sqliteHashFirst(&db->aFunc); e; e=sqliteHashNext(e))
    for(f=(const FuncDef*)sqliteHashData(e); f; f=f->pNext) n++;
  return n;
}

static void recordFunc(RecordedFunc* r, const FuncDef* f) {
  r->p = f;
  r->xSFunc = f->xSFunc;
  r->xFinalize = f->xFinalize;
  r->xValue = f->xValue;
  r->xInverse = f->xInverse;
  r->pUserData = f->pUserData;
  r->pDestructor = f->u.pDestructor;
  if( r->pDestructor ) r->pDestructor->nRef++;
  r->funcFlags = f->funcFlags;
}

/* The automatic extensions registered now; the list is the process's. */
static int recordAutoExtensions(struct TabloriaRegistrations* r) {
  sqlite3_mutex* mutex = sqlite3MutexAlloc(SQLITE_MUTEX_STATIC_MAIN);
  int rc = SQLITE_OK;
  sqlite3_mutex_enter(mutex);
  r->nAuto = (int)sqlite3Autoext.nExt;
  r->aAuto = (void (**)(void))sqlite3_malloc64(sizeof(r->aAuto[0]) * (r->nAuto+1));
  if( r->aAuto ) memcpy(r->aAuto, sqlite3Autoext.aExt, sizeof(r->aAuto[0]) * r->nAuto);
  else rc = SQLITE_NOMEM;
  sqlite3_mutex_leave(mutex);
  return rc;
}

/* The VFSes registered now, in order; the list is the process's. */
static int recordVfsList(struct TabloriaRegistrations* r) {
  sqlite3_mutex* mutex = sqlite3MutexAlloc(SQLITE_MUTEX_STATIC_MAIN);
  sqlite3_vfs* p;
  int rc = SQLITE_OK;
  sqlite3_mutex_enter(mutex);
  for(p=vfsList, r->nVfs=0; p; p=p->pNext) r->nVfs++;
  r->aVfs = (sqlite3_vfs**)sqlite3_malloc64(sizeof(r->aVfs[0]) * (r->nVfs+1));
  if( r->aVfs ){
    int i = 0;
    for(p=vfsList; p; p=p->pNext) r->aVfs[i++] = p;
  }else{
    rc = SQLITE_NOMEM;
  }
  sqlite3_mutex_leave(mutex);
  return rc;
}

/* The process's VFSes as r recorded them: one a library registered is gone, one it removed
 * is back, the recorded default is the default. */
static void restoreVfsList(const struct TabloriaRegistrations* r) {
  sqlite3_mutex* mutex = sqlite3MutexAlloc(SQLITE_MUTEX_STATIC_MAIN);
  sqlite3_vfs* p;
  int i;
  sqlite3_mutex_enter(mutex);
  for(p=vfsList, i=0; p && i<r->nVfs && p==r->aVfs[i]; p=p->pNext, i++){}
  if( p!=0 || i<r->nVfs ){
    for(i=0; i<r->nVfs; i++) r->aVfs[i]->pNext = i+1<r->nVfs ? r->aVfs[i+1] : 0;
    vfsList = r->nVfs>0 ? r->aVfs[0] : 0;
  }
  sqlite3_mutex_leave(mutex);
}

#define TABLORIA_RECORD_HOOK(name) r->hooks.name = db->name;
#define TABLORIA_RESTORE_HOOK(name) db->name = r->hooks.name;

/* The connection's hooks as r recorded them; statements compiled under another authorizer
 * are compiled anew, as sqlite3_set_authorizer() has them. */
static void restoreHooks(sqlite3* db, const struct TabloriaRegistrations* r) {
  const int authorizerChanged = db->xAuth!=r->hooks.xAuth || db->pAuthArg!=r->hooks.pAuthArg;
  TABLORIA_HOOKS(TABLORIA_RESTORE_HOOK)
  if( authorizerChanged ) sqlite3ExpirePreparedStatements(db, 1);
}

static void freeRegistrations(sqlite3* db, struct TabloriaRegistrations* r);

/* What db holds now, for tabloria_engine_keep_new_from_schema or tabloria_engine_remove_new;
 * 0 when out of memory. */
struct TabloriaRegistrations* tabloria_engine_registrations(sqlite3* db) {
  struct TabloriaRegistrations* r;
  int nFunc, nModule, nColl, i = 0;
  HashElem* e;
  const FuncDef* f;
  sqlite3_mutex_enter(db->mutex);
  nFunc = countFuncs(db);
  nModule = sqliteHashCount(&db->aModule);
  nColl = sqliteHashCount(&db->aCollSeq);
  r = (struct TabloriaRegistrations*)sqlite3_malloc64(sizeof(*r) + sizeof(RecordedFunc)*(nFunc+1)
                                                      + sizeof(RecordedModule)*(nModule+1)
                                                      + sizeof(RecordedCollation)*(nColl+1));
  if( r ){
    memset(r, 0, sizeof(*r));
    r->aFunc = (RecordedFunc*)&r[1];
    r->aModule = (RecordedModule*)&r->aFunc[nFunc+1];
    r->aColl = (RecordedCollation*)&r->aModule[nModule+1];
    for(e=sqliteHashFirst(&db->aFunc); e; e=sqliteHashNext(e))
      for(f=(const FuncDef*)sqliteHashData(e); f; f=f->pNext) recordFunc(&r->aFunc[r->nFunc++], f);
    for(e=sqliteHashFirst(&db->aModule); e; e=sqliteHashNext(e), i++){
      const Module* m = (const Module*)sqliteHashData(e);
      r->aModule[i].p = m;
      r->aModule[i].pModule = m->pModule;
      r->aModule[i].pAux = m->pAux;
      r->aModule[i].xDestroy = m->xDestroy;
    }
    r->nModule = nModule;
    for(e=sqliteHashFirst(&db->aCollSeq), i=0; e; e=sqliteHashNext(e), i++){
      const CollSeq* c = (const CollSeq*)sqliteHashData(e);
      r->aColl[i].p = c;
      memcpy(r->aColl[i].a, c, sizeof(r->aColl[i].a));
    }
    r->nColl = nColl;
    TABLORIA_HOOKS(TABLORIA_RECORD_HOOK)
    if( recordAutoExtensions(r)!=SQLITE_OK || recordVfsList(r)!=SQLITE_OK ){
      freeRegistrations(db, r);
      r = 0;
    }
  }
  sqlite3_mutex_leave(db->mutex);
  return r;
}

static const RecordedFunc* recordedFunc(const struct TabloriaRegistrations* r, const FuncDef* f) {
  int i;
  for(i=0; i<r->nFunc; i++) if( r->aFunc[i].p==f ) return &r->aFunc[i];
  return 0;
}

static int funcAsRecorded(const RecordedFunc* r, const FuncDef* f) {
  return r && r->xSFunc==f->xSFunc && r->xFinalize==f->xFinalize && r->xValue==f->xValue
      && r->xInverse==f->xInverse && r->pUserData==f->pUserData && r->pDestructor==f->u.pDestructor
      && r->funcFlags==f->funcFlags;
}

static int moduleRecorded(const struct TabloriaRegistrations* r, const Module* m) {
  int i;
  for(i=0; i<r->nModule; i++)
    if( r->aModule[i].p==m ) return r->aModule[i].pModule==m->pModule && r->aModule[i].pAux==m->pAux
                                  && r->aModule[i].xDestroy==m->xDestroy;
  return 0;
}

static const RecordedCollation* recordedCollation(const struct TabloriaRegistrations* r, const CollSeq* c) {
  int i;
  for(i=0; i<r->nColl; i++) if( r->aColl[i].p==c ) return &r->aColl[i];
  return 0;
}

/* A destructor one reference fewer; at none it runs (keepRunning) and goes. One of an
 * unloaded library must not run: its memory is let go. */
static void releaseDestructor(sqlite3* db, FuncDestructor* d, int run) {
  if( d==0 || --d->nRef>0 ) return;
  if( run && d->xDestroy ) d->xDestroy(d->pUserData);
  sqlite3DbFree(db, d);
}

/* Cancels the automatic extensions added since r was recorded, and frees r. */
static void freeRegistrations(sqlite3* db, struct TabloriaRegistrations* r) {
  int i, j;
  if( r==0 ) return;
  for(i=0; i<r->nFunc; i++) releaseDestructor(db, r->aFunc[i].pDestructor, 1);
  if( r->aAuto ){
    sqlite3_mutex* mutex = sqlite3MutexAlloc(SQLITE_MUTEX_STATIC_MAIN);
    sqlite3_mutex_enter(mutex);
    for(i=(int)sqlite3Autoext.nExt-1; i>=0; i--){
      for(j=0; j<r->nAuto && r->aAuto[j]!=sqlite3Autoext.aExt[i]; j++){}
      if( j<r->nAuto ) continue;
      sqlite3Autoext.aExt[i] = sqlite3Autoext.aExt[--sqlite3Autoext.nExt];
    }
    sqlite3_mutex_leave(mutex);
    sqlite3_free(r->aAuto);
  }
  sqlite3_free(r->aVfs);
  sqlite3_free(r);
}

/* A module of an extension, as the engine holds it from then on: the extension's methods
 * with its constructors and its planning wrapped. */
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

/* The table of the statement being planned whose instance tab is (0 when none is). */
static const Table* plannedTable(sqlite3* db, const sqlite3_vtab* tab, const sqlite3_index_info* info) {
  const SrcList* from = ((const HiddenIndexInfo*)&info[1])->pWC->pWInfo->pTabList;
  int i;
  for(i=0; i<from->nSrc; i++){
    const Table* t = from->a[i].pTab;
    const VTable* v;
    if( t==0 || !IsVirtual(t) ) continue;
    v = sqlite3GetVTable(db, (Table*)t);
    if( v && v->pVtab==tab ) return t;
  }
  return 0;
}

/* A table of the library's that does not call itself innocuous is not read by a statement
 * compiled while another runs (above, "statements compiled while a statement runs"). */
static int keptBestIndex(sqlite3_vtab* tab, sqlite3_index_info* info) {
  const KeptModule* k = (const KeptModule*)tab->pModule;
  sqlite3* db = plannedDb(info);
  if( compiledWhileRunning(db) ){
    const Table* t = plannedTable(db, tab, info);
    if( t==0 || sqlite3GetVTable(db, (Table*)t)->eVtabRisk!=SQLITE_VTABRISK_Low ){
      return refuseWhileRunning(tab, t ? t->zName : "a table of a loaded library");
    }
  }
  return k->pOriginal->xBestIndex(tab, info);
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
  if( m->pModule==0 || m->pModule->xBestIndex==keptBestIndex ) return SQLITE_OK;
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
  k->base.xBestIndex = keptBestIndex;
  m->pModule = &k->base;
  m->pAux = k;
  m->xDestroy = keptDestroy;
  return SQLITE_OK;
}

/* ---- every registration of a library's --------------------------------------------------
 * The engine registers its own functions, modules and collations as a connection opens, before
 * the automatic extensions run (tabloriaBuiltinsDone(), CMakeLists.txt); the program registers
 * its own next, and says so (tabloria_engine_own_registrations()). Every other registration on
 * the connection is a library's, however it reaches the engine: through the routines an entry
 * point or automatic extension is given, or through the engine's exported symbols (as a
 * library linked against a shared engine calls it), as it loads or at any time later (a
 * function of its own that registers another when called, a collation-needed hook). Each is
 * marked where the engine registers it: the functions (markLibraryFunction()), the modules
 * (keepModule()) and the collations (below). */

/* The connection's state: registrations on it are a library's while this bit of
 * sqlite3.mDbFlags is set, a bit the engine leaves free (checked as TABLORIA_FUNC_LOADED is). */
#define TABLORIA_DBFLAG_LIBRARIES 0x8000
#if (DBFLAG_SchemaChange|DBFLAG_PreferBuiltin|DBFLAG_Vacuum|DBFLAG_VacuumInto|DBFLAG_SchemaKnownOk \
     |DBFLAG_InternalFunc|DBFLAG_EncodingFixed) & TABLORIA_DBFLAG_LIBRARIES
#error "the engine uses the bit of sqlite3.mDbFlags that says a library registers"
#endif

static int librariesRegister(const sqlite3* db) { return (db->mDbFlags & TABLORIA_DBFLAG_LIBRARIES)!=0; }

static void tabloriaBuiltinsDone(sqlite3* db) { db->mDbFlags |= TABLORIA_DBFLAG_LIBRARIES; }

void tabloria_engine_own_registrations(sqlite3* db, int own) {
  sqlite3_mutex_enter(db->mutex);
  if( own ) db->mDbFlags &= ~TABLORIA_DBFLAG_LIBRARIES;
  else db->mDbFlags |= TABLORIA_DBFLAG_LIBRARIES;
  sqlite3_mutex_leave(db->mutex);
}

/* After the function zName of nArg arguments was registered on db: what the call made or
 * changed (its code and data as given, in each text encoding) bears a library's mark. */
static void tabloriaRegisteredFunction(sqlite3* db, const char* zName, int nArg, void* pApp,
                                       void (*xSFunc)(sqlite3_context*, int, sqlite3_value**)) {
  FuncDef* f;
  if( zName==0 || xSFunc==0 || !librariesRegister(db) ) return;
  for(f=(FuncDef*)sqlite3HashFind(&db->aFunc, zName); f; f=f->pNext){
    if( f->nArg==nArg && f->xSFunc==xSFunc && f->pUserData==pApp ) markLibraryFunction(f);
  }
}

/* After the module zName was registered on db (m, or 0 when it was removed): wrapped as one a
 * library registers (keepModule()); without memory for that, taken out again without its
 * destructor, which createModule() then calls as for any failed registration. */
static void tabloriaRegisteredModule(sqlite3* db, const char* zName, Module* m) {
  if( m==0 || !librariesRegister(db) || keepModule(m)==SQLITE_OK ) return;
  m->xDestroy = 0;
  sqlite3VtabCreateModule(db, zName, 0, 0, 0);
  sqlite3OomFault(db);
}

/* After a collation was registered on db: a library's is wrapped (libraryCollationCompare()),
 * by which the schema's uses of it are told and refused (engine_schema.c). Without memory for
 * that it is left undefined, and the registration fails. */
static int tabloriaRegisteredCollation(sqlite3* db, CollSeq* pColl) {
  LibraryCollation* w;
  if( pColl->xCmp==0 || !librariesRegister(db) ) return SQLITE_OK;
  w = (LibraryCollation*)sqlite3_malloc64(sizeof(*w));
  if( w==0 ){
    pColl->xCmp = 0;
    pColl->pUser = 0;
    pColl->xDel = 0;
    return SQLITE_NOMEM;
  }
  w->xCmp = pColl->xCmp;
  w->pUser = pColl->pUser;
  w->xDel = pColl->xDel;
  pColl->xCmp = libraryCollationCompare;
  pColl->pUser = w;
  pColl->xDel = libraryCollationDelete;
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

/* After a load that worked: marks what db registered since before was recorded, and frees
 * the record; when anything was, the schema is read again (above). SQLITE_OK; SQLITE_NOMEM
 * when a module could not be wrapped; SQLITE_BUSY when the schema could not be read again. */
int tabloria_engine_keep_new_from_schema(sqlite3* db, struct TabloriaRegistrations* before) {
  HashElem* e;
  FuncDef* f;
  int rc = SQLITE_OK, added = 0;
  if( before==0 ) return SQLITE_NOMEM;
  sqlite3_mutex_enter(db->mutex);
  for(e=sqliteHashFirst(&db->aFunc); e; e=sqliteHashNext(e))
    for(f=(FuncDef*)sqliteHashData(e); f; f=f->pNext)
      if( !funcAsRecorded(recordedFunc(before, f), f) ){
        added = 1;
        markLibraryFunction(f);
      }
  for(e=sqliteHashFirst(&db->aModule); e; e=sqliteHashNext(e)){
    Module* m = (Module*)sqliteHashData(e);
    if( !moduleRecorded(before, m) && rc==SQLITE_OK ){
      added = 1;
      rc = keepModule(m);
    }
  }
  freeRegistrations(db, before);
  sqlite3_mutex_leave(db->mutex);
  if( rc==SQLITE_OK && added ) rc = tabloria_engine_read_schema_again(db);
  return rc;
}

/* The functions of one name as before was recorded: the new ones out of the chain and freed,
 * the others as recorded. Answers whether anything changed. */
static int restoreFunctions(sqlite3* db, const struct TabloriaRegistrations* before, HashElem* e) {
  FuncDef* head = (FuncDef*)sqliteHashData(e);
  FuncDef *kept = 0, **tail = &kept, *f, *next, *dropped = 0;
  int changed = 0;
  for(f=head; f; f=next){
    const RecordedFunc* r = recordedFunc(before, f);
    next = f->pNext;
    if( r==0 ){
      f->pNext = dropped;
      dropped = f;
      changed = 1;
      continue;
    }
    if( !funcAsRecorded(r, f) ){
      if( f->u.pDestructor!=r->pDestructor ){
        releaseDestructor(db, f->u.pDestructor, 0);
        if( r->pDestructor ) r->pDestructor->nRef++;
      }
      f->xSFunc = r->xSFunc;
      f->xFinalize = r->xFinalize;
      f->xValue = r->xValue;
      f->xInverse = r->xInverse;
      f->pUserData = r->pUserData;
      f->u.pDestructor = r->pDestructor;
      f->funcFlags = r->funcFlags;
      changed = 1;
    }
    *tail = f;
    tail = &f->pNext;
  }
  *tail = 0;
  /* The hash's key is the name held by the first of the chain. */
  if( kept!=head ) sqlite3HashInsert(&db->aFunc, kept ? kept->zName : head->zName, kept);
  for(f=dropped; f; f=next){
    next = f->pNext;
    releaseDestructor(db, f->u.pDestructor, 0);
    sqlite3DbFree(db, f);
  }
  return changed;
}

/* A collation as recorded; one the library added, or whose earlier destructor the engine
 * ran as the library replaced it, is left undefined, as the engine deletes one. */
static int restoreCollation(const struct TabloriaRegistrations* before, CollSeq* c) {
  const RecordedCollation* r = recordedCollation(before, c);
  int j, changed = 0;
  for(j=0; j<3; j++){
    CollSeq* now = &c[j];
    const CollSeq* was = r ? &r->a[j] : 0;
    if( was && now->xCmp==was->xCmp && now->pUser==was->pUser && now->xDel==was->xDel && now->enc==was->enc ) continue;
    changed = 1;
    /* The wrapper goes; the library's destructor is not run. */
    if( now->xDel==libraryCollationDelete ) sqlite3_free(now->pUser);
    if( was && was->xDel==0 ){
      now->xCmp = was->xCmp;
      now->pUser = was->pUser;
      now->enc = was->enc;
    }else{
      now->xCmp = 0;
      now->pUser = 0;
    }
    now->xDel = 0;
  }
  return changed;
}

/* Cuts loose every instance db made of the tables of module m (a table the library created
 * or read as it loaded, in any schema): each is let go without its disconnect, which would
 * run the unloaded library's code when the schema is read again or the connection closes.
 * The table itself stays, and answers "no such module". */
static void forgetInstances(sqlite3* db, Module* m) {
  int i;
  HashElem* e;
  VTable* v;
  VTable** pp;
  for(i=0; i<db->nDb; i++){
    Schema* schema = db->aDb[i].pSchema;
    if( schema==0 ) continue;
    for(e=sqliteHashFirst(&schema->tblHash); e; e=sqliteHashNext(e)){
      Table* t = (Table*)sqliteHashData(e);
      if( !IsVirtual(t) ) continue;
      for(pp=&t->u.vtab.p; (v=*pp)!=0; ){
        if( v->db==db && v->pMod==m ){
          *pp = v->pNext;
          v->pVtab = 0;
          sqlite3VtabUnlock(v);
        }else{
          pp = &v->pNext;
        }
      }
    }
  }
  /* Those already waiting for their disconnect are let go without it too. */
  for(v=db->pDisconnect; v; v=v->pNext){
    if( v->pMod==m ) v->pVtab = 0;
  }
}

/* After a load that failed, whose library the engine has unloaded: what db registered since
 * before was recorded is gone, what it changed as it was, db's hooks and the process's VFSes
 * as they were, and the record freed; when anything was, prepared statements are compiled
 * anew and the schema is read again.
 * SQLITE_OK, or SQLITE_BUSY when the schema could not be read again. */
int tabloria_engine_remove_new(sqlite3* db, struct TabloriaRegistrations* before) {
  HashElem *e, *next;
  int changed = 0;
  if( before==0 ) return SQLITE_NOMEM;
  sqlite3_mutex_enter(db->mutex);
  for(e=sqliteHashFirst(&db->aFunc); e; e=next){
    next = sqliteHashNext(e);
    changed |= restoreFunctions(db, before, e);
  }
  for(e=sqliteHashFirst(&db->aModule); e; e=next){
    Module* m = (Module*)sqliteHashData(e);
    next = sqliteHashNext(e);
    if( moduleRecorded(before, m) ) continue;
    /* Nothing of the library's may run: not its destructor, nor its disconnect of a table
     * it made and read while it loaded (the eponymous table's instance is let go). */
    m->xDestroy = 0;
    if( m->pEpoTab ) m->pEpoTab->u.vtab.p = 0;
    forgetInstances(db, m);
    sqlite3VtabCreateModule(db, m->zName, 0, 0, 0);
    changed = 1;
  }
  for(e=sqliteHashFirst(&db->aCollSeq); e; e=sqliteHashNext(e)){
    changed |= restoreCollation(before, (CollSeq*)sqliteHashData(e));
  }
  restoreHooks(db, before);
  restoreVfsList(before);
  freeRegistrations(db, before);
  if( changed ) sqlite3ExpirePreparedStatements(db, 0);
  sqlite3_mutex_leave(db->mutex);
  return changed ? tabloria_engine_read_schema_again(db) : SQLITE_OK;
}

/* Whether the statement's program can make the engine roll back the whole transaction: a
 * halt with an error whose action is OE_Rollback (an OR ROLLBACK clause, ON CONFLICT
 * ROLLBACK in a constraint, a trigger's RAISE(ROLLBACK)) or a virtual table's update whose
 * conflict action is OE_Rollback, wherever it stands, whether the condition around it would
 * hold or not; in the statement's own program or in that of a trigger it fires, of one
 * those fire, or of a foreign key's action: the engine links every such program to the
 * statement's (Vdbe.pProgram) as it compiles them. */
static int tabloriaOpsRollBack(const VdbeOp* op, int n) {
  int i;
  for(i=0; i<n; i++, op++){
    switch( op->opcode ){
      case OP_Halt:
      case OP_HaltIfNull:
        if( op->p1!=SQLITE_OK && op->p2==OE_Rollback ) return 1;
        break;
      case OP_VUpdate:
        if( op->p5==OE_Rollback ) return 1;
        break;
    }
  }
  return 0;
}

int tabloria_engine_can_roll_back(sqlite3_stmt* stmt) {
  const Vdbe* v = (const Vdbe*)stmt;
  const SubProgram* sub;
  if( v==0 ) return 0;
  if( tabloriaOpsRollBack(v->aOp, v->nOp) ) return 1;
  for(sub=v->pProgram; sub; sub=sub->pNext){
    if( tabloriaOpsRollBack(sub->aOp, sub->nOp) ) return 1;
  }
  return 0;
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
static void (*_Atomic sortHook)(sqlite3*);
static _Thread_local unsigned sortedSinceHook;

void tabloria_engine_set_sort_hook(void (*hook)(sqlite3*)) {
  atomic_store_explicit(&sortHook, hook, memory_order_relaxed);
}

/* The hook is told whose sort it is: another connection's check (a window's) must not answer
 * for it, nor read this connection while it sorts. */
static int tabloriaSortStopped(sqlite3* db) {
  if( ++sortedSinceHook>=kSortHookComparisons ){
    void (*hook)(sqlite3*) = atomic_load_explicit(&sortHook, memory_order_relaxed);
    sortedSinceHook = 0;
    if( hook ) hook(db);
  }
  return AtomicLoad(&db->u1.isInterrupted)!=0;
}

/* The heap limits, applied as mallocWithAlarm() does with the engine's own figures: a hard
 * limit set also sets the soft one, so the soft one alone says whether any is. */
int tabloria_engine_heap_limited(void) {
  return AtomicLoad(&mem0.alarmThreshold)>0;
}

int tabloria_engine_heap_admits(sqlite3_int64 held, int n) {
  sqlite3_int64 soft = AtomicLoad(&mem0.alarmThreshold);
  sqlite3_int64 hard = AtomicLoad(&mem0.hardLimit);
  int nearlyFull = soft>0 && held>=soft-n;
  if( AtomicLoad(&mem0.nearlyFull)!=nearlyFull ) AtomicStore(&mem0.nearlyFull, nearlyFull);
  return !(hard>0 && held>=hard-n);
}

/* As sqlite3VdbeSorterInit() sizes a sorter's run (mxPmaSize). */
sqlite3_int64 tabloria_engine_sort_run_bytes(sqlite3* db) {
  sqlite3_int64 mxCache;
  sqlite3_int64 pgsz;
  if( sqlite3TempInMemory(db) || !db->aDb[0].pBt ) return 0;
  pgsz = sqlite3BtreeGetPageSize(db->aDb[0].pBt);
  mxCache = db->aDb[0].pSchema->cache_size;
  mxCache = mxCache<0 ? mxCache * -1024 : mxCache * pgsz;
  mxCache = MIN(mxCache, SQLITE_MAX_PMASZ);
  return MAX((sqlite3_int64)sqlite3GlobalConfig.szPma * pgsz, mxCache);
}

/* VACUUM writes the file anew in its last step: sqlite3BtreeCopyFile() copies every page of
 * the vacuumed copy into the main file's write transaction, most of the VACUUM's time on a
 * large file, inside one instruction of the statement. The engine makes that copy in steps of
 * TABLORIA_COPY_PAGES pages, each asking this, which asks the hook (at every step: a step
 * takes milliseconds) and answers whether the statement was interrupted, unless the file has
 * no journal to roll back with (journal_mode OFF: then the copy goes on). Stopped, the copy
 * fails as interrupted and the engine rolls the main file's transaction back, journal or WAL:
 * the file is as it was. With a journal that rollback writes back every page the copy had
 * written, some 40% of the time the copy took so far: tabloriaPlayback() asks the hook at
 * every kPlaybackPages pages of it, for the connection whose copy rolls back on this thread
 * (none at any other rollback). */
enum { kPlaybackPages = 16 };
static _Thread_local sqlite3* copyRollingBack;
static _Thread_local unsigned playedSinceHook;

static int tabloriaCopyStopped(Btree* pTo) {
  sortedSinceHook = kSortHookComparisons;  /* the hook now */
  if( !tabloriaSortStopped(pTo->db) ) return 0;
  /* Without a journal (journal_mode OFF) nothing can put back what the copy wrote. */
  return sqlite3PagerGetJournalMode(sqlite3BtreePager(pTo))!=PAGER_JOURNALMODE_OFF;
}

static int tabloriaCopyFinish(sqlite3_backup* b, sqlite3* db) {
  int rc;
  copyRollingBack = b->rc==SQLITE_INTERRUPT ? db : 0;
  rc = sqlite3_backup_finish(b);
  copyRollingBack = 0;
  return rc;
}

static void tabloriaPlayback(void) {
  if( copyRollingBack && ++playedSinceHook>=kPlaybackPages ){
    playedSinceHook = 0;
    sortedSinceHook = kSortHookComparisons;  /* the hook now */
    (void)tabloriaSortStopped(copyRollingBack);
  }
}

/* A stopped sort's records. Held one by one in memory, millions of them lie in an order that
 * no longer follows their addresses: walking and freeing them takes about a second at
 * 3,000,000 rows, as long again as the user already waited. So the stopped sort hands them to
 * a thread of their own and the statement fails at once. The lists a stopped merge sets
 * aside wait here, per thread, for the end of the sort that stopped (the sort and its merges
 * run on one thread); a sort stops its merges after the first stop, so a few dozen at most. */
enum { kSetAsideLists = 128 };
static _Thread_local SorterRecord* setAside[kSetAsideLists];
static _Thread_local int nSetAside;

static int tabloriaSortSetAside(SorterRecord* list) {
  if( list==0 ) return 1;
  if( nSetAside>=kSetAsideLists ) return 0;
  setAside[nSetAside++] = list;
  return 1;
}

struct LetGo {
  SorterRecord* list;
  struct LetGo* next;
};
static pthread_mutex_t letGoMutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t letGoWaiting = PTHREAD_COND_INITIALIZER;
static struct LetGo* letGoQueue;
static int letGoStarted;

static void* letGoThread(void* unused) {
  (void)unused;
  for(;;){
    struct LetGo* work;
    pthread_mutex_lock(&letGoMutex);
    while( letGoQueue==0 ) pthread_cond_wait(&letGoWaiting, &letGoMutex);
    work = letGoQueue;
    letGoQueue = 0;
    pthread_mutex_unlock(&letGoMutex);
    while( work ){
      struct LetGo* next = work->next;
      vdbeSorterRecordFree(0, work->list);
      free(work);
      work = next;
    }
  }
  return 0;
}

/* Frees list on the thread of its own, or here when that thread cannot be had. */
static void letGoLater(SorterRecord* list) {
  struct LetGo* work;
  if( list==0 ) return;
  work = malloc(sizeof(*work));
  pthread_mutex_lock(&letGoMutex);
  if( work && !letGoStarted ){
    pthread_t thread;
    pthread_attr_t attr;
    if( pthread_attr_init(&attr)==0 ){
      pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
      letGoStarted = pthread_create(&thread, &attr, letGoThread, 0)==0;
      pthread_attr_destroy(&attr);
    }
  }
  if( work && letGoStarted ){
    work->list = list;
    work->next = letGoQueue;
    letGoQueue = work;
    pthread_cond_signal(&letGoWaiting);
    pthread_mutex_unlock(&letGoMutex);
    return;
  }
  pthread_mutex_unlock(&letGoMutex);
  free(work);
  vdbeSorterRecordFree(0, list);
}

/* The end of a stopped sort: own says its records have allocations of their own (else they
 * lie in one block that goes with its list, and only the lists set aside are forgotten). */
static void tabloriaSortLetGo(int own, SorterRecord* rest, SorterRecord** slots, int nSlots) {
  int i;
  if( own ){
    letGoLater(rest);
    for(i=0; i<nSlots; i++) letGoLater(slots[i]);
    for(i=0; i<nSetAside; i++) letGoLater(setAside[i]);
  }
  for(i=0; i<nSetAside; i++) setAside[i] = 0;
  nSetAside = 0;
}
