/* The schema's calls of a library's functions, and its uses of a library's collations. Part
 * of engine.c's compile (included there, after the engine, TABLORIA_FUNC_LOADED and the
 * collations' wrapper); what it relies on of the engine is in docs/design.md, "Inside the
 * engine".
 *
 * A view, trigger, CHECK constraint, DEFAULT value, generated column or index of a file
 * someone sent calls no function a library added unless the library marks it innocuous. The
 * engine holds that rule itself for a call it marks as the schema's (EP_FromDDL) of a
 * function marked "direct only" (sqlite3ExprFunctionUsable), and engine.c gives every
 * library's function that is not innocuous that mark. Changes to the engine's code
 * (CMakeLists.txt) make the rule reach every such call, and only the statements that reach
 * the object:
 *   - the resolver marks a call of the schema only when the function is deterministic (a
 *     CHECK constraint may call any other), and leaves one it does not know unmarked (a
 *     library may register the function later): tabloriaSchemaCall() marks every expression
 *     of a CHECK constraint, generated column or index as the schema's, and the engine's walk
 *     of a DEFAULT value read with the schema marks each of its expressions too;
 *   - CHECK constraints, generated columns and indexes are resolved as the schema is read,
 *     where the engine's refusal failed the whole schema ("malformed database schema") and
 *     every statement of the connection with it: tabloriaResolvedCall() asks nothing while
 *     the schema is read, nor does the engine's refusal of a library's function that is not
 *     deterministic in a generated column or index (tabloriaDeferredNotDeterministic()), and
 *     the call is judged where a statement that runs it is compiled (the engine looks the
 *     function up again there, tabloriaCodedCall()); a read of a table whose CHECK calls it
 *     runs no CHECK and reads on. The engine judges; a refusal of a library's function is
 *     told in the program's words: the object and the function, the rule and what to do;
 *   - a view or trigger is resolved only when a statement uses it, so one the user creates
 *     would be "created" and then fail each read: tabloriaFixedCall() asks the engine the
 *     same question of each call as the object is created, and a refusal refuses it.
 * A library's collation, which no flag can call innocuous, the schema uses nowhere: a
 * COLLATE the schema wrote (marked as its calls are), a table's column declared with it
 * (tabloriaExprCollation()) and an index (tabloriaIndexCollation()) are refused where a
 * statement would compare with it, also where a subquery or view carries it on
 * (tabloriaCarriedCollation()); a statement's own COLLATE uses it. A read the engine can
 * plan without such an index is planned again without it (the engine's own answer to an
 * index whose collation is missing).
 * A temporary view, trigger, table or index is the user's own, as the engine holds it (no
 * mark). */

/* The resolver, for each expression it resolves: one of a CHECK constraint, generated column
 * or index of the schema is the schema's, a call whatever the function and whether or not it
 * is known yet, and a COLLATE. */
static void tabloriaSchemaCall(const NameContext* pNC, Expr* pExpr) {
  if( (pNC->ncFlags & NC_FromDDL)!=0 ) ExprSetProperty(pExpr, EP_FromDDL);
}

/* Whether what the engine stored for pTab is of the schema: not a temporary table, nor a
 * subquery's. */
static int schemaTable(sqlite3* db, const Table* pTab) {
  return pTab && pTab->pSchema && pTab->pSchema!=db->aDb[1].pSchema;
}

/* The number of arguments of the call pExpr as the engine stored it. A trigger's steps and
 * WHEN are copies the engine made at their smallest: a call without arguments (count(*),
 * random()) is kept without its list, and reading the list there reads past the expression. */
static int storedArguments(const Expr* pExpr) {
  if( ExprHasProperty(pExpr, EP_TokenOnly) || !ExprUseXList(pExpr) || pExpr->x.pList==0 ) return 0;
  return pExpr->x.pList->nExpr;
}

/* ---- which object of the schema calls a function or names a collation --------------------- */

typedef struct CallFinder {
  Walker w;            /* first: the walker's callbacks are handed the finder */
  int op;              /* TK_FUNCTION (a call) or TK_COLLATE */
  const char* zName;   /* the function's or the collation's name */
} CallFinder;

static int callFound(Walker* w, Expr* p) {
  const CallFinder* f = (const CallFinder*)w;
  const int found = f->op==TK_COLLATE ? p->op==TK_COLLATE : (p->op==TK_FUNCTION || p->op==TK_AGG_FUNCTION);
  if( found && sqlite3StrICmp(p->u.zToken, f->zName)==0 ){
    w->eCode = 1;
    return WRC_Abort;
  }
  return WRC_Continue;
}

/* The walker does not visit a SELECT's common table expressions. */
static int withFound(Walker* w, Select* p) {
  int i;
  for(i=0; p->pWith && i<p->pWith->nCte; i++){
    if( sqlite3WalkSelect(w, p->pWith->a[i].pSelect) ) return WRC_Abort;
  }
  return WRC_Continue;
}

static int exprCalls(CallFinder* f, Expr* p) {
  f->w.eCode = 0;
  if( p ) sqlite3WalkExpr(&f->w, p);
  return f->w.eCode;
}
static int listCalls(CallFinder* f, ExprList* p) {
  f->w.eCode = 0;
  if( p ) sqlite3WalkExprList(&f->w, p);
  return f->w.eCode;
}
static int selectCalls(CallFinder* f, Select* p) {
  f->w.eCode = 0;
  if( p ) sqlite3WalkSelect(&f->w, p);
  return f->w.eCode;
}

static int fromCalls(CallFinder* f, SrcList* from) {
  int i;
  for(i=0; from && i<from->nSrc; i++){
    if( selectCalls(f, from->a[i].pSelect) ) return 1;
    if( from->a[i].fg.isTabFunc && listCalls(f, from->a[i].u1.pFuncArg) ) return 1;
  }
  return 0;
}

static int triggerCalls(CallFinder* f, Trigger* g) {
  TriggerStep* s;
  Upsert* u;
  if( exprCalls(f, g->pWhen) ) return 1;
  for(s=g->step_list; s; s=s->pNext){
    if( selectCalls(f, s->pSelect) || exprCalls(f, s->pWhere) || listCalls(f, s->pExprList) || fromCalls(f, s->pFrom) ){
      return 1;
    }
    for(u=s->pUpsert; u; u=u->pNextUpsert){
      if( listCalls(f, u->pUpsertTarget) || exprCalls(f, u->pUpsertTargetWhere) || listCalls(f, u->pUpsertSet)
       || exprCalls(f, u->pUpsertWhere) ) return 1;
    }
  }
  return 0;
}

/* The part of table t that calls the function (or names the collation), told ("a CHECK
 * constraint of the table "c""), or 0. Only a generated column or an index, which may call only
 * deterministic functions, when deterministicParts is set. */
static char* tablePartCalling(CallFinder* f, Table* t, int deterministicParts) {
  Index* x;
  int i;
  if( !IsOrdinaryTable(t) ) return 0;
  if( !deterministicParts && listCalls(f, t->pCheck) ){
    return sqlite3_mprintf("a CHECK constraint of the table \"%s\"", t->zName);
  }
  for(i=0; i<t->nCol; i++){
    Column* c = &t->aCol[i];
    if( deterministicParts && (c->colFlags & COLFLAG_GENERATED)==0 ) continue;
    if( !exprCalls(f, sqlite3ColumnExpr(t, c)) ) continue;
    if( c->colFlags & COLFLAG_GENERATED ){
      return sqlite3_mprintf("the generated column \"%s\" of the table \"%s\"", c->zCnName, t->zName);
    }
    return sqlite3_mprintf("the DEFAULT value of the column \"%s\" of the table \"%s\"", c->zCnName, t->zName);
  }
  for(x=t->pIndex; x; x=x->pNext){
    if( listCalls(f, x->aColExpr) || exprCalls(f, x->pPartIdxWhere) ){
      return sqlite3_mprintf("the index \"%s\" of the table \"%s\"", x->zName, t->zName);
    }
  }
  return 0;
}

/* Whether the program v opens the b-tree of table t (its rows, or an index of it). */
static int programOpens(const Vdbe* v, const Table* t, int iDb) {
  int i;
  for(i=0; v && i<v->nOp; i++){
    const Op* op = &v->aOp[i];
    const Index* x;
    if( (op->opcode!=OP_OpenRead && op->opcode!=OP_OpenWrite && op->opcode!=OP_ReopenIdx) || op->p3!=iDb ) continue;
    if( (Pgno)op->p2==t->tnum ) return 1;
    for(x=t->pIndex; x; x=x->pNext) if( (Pgno)op->p2==x->tnum ) return 1;
  }
  return 0;
}

/* Which objects objectCalling() looks at: views and triggers; the views whose columns the
 * engine is reading; tables; the generated columns and indexes of tables. */
enum { kViewsAndTriggers, kViewsBeingRead, kTables, kDeterministicParts };

/* The first view or trigger of db's schemas that calls the function (named zName, when
 * given); or of the views whose columns the engine is reading (it marks them with nCol -1);
 * or the first table, or generated column or index (that the program v opens, when given);
 * told, or 0. */
static char* objectCalling(CallFinder* f, sqlite3* db, const char* zName, int which, const Vdbe* v) {
  const int tables = which==kTables || which==kDeterministicParts;
  int i;
  HashElem* e;
  char* found = 0;
  for(i=0; i<db->nDb && found==0; i++){
    Schema* s = db->aDb[i].pSchema;
    if( s==0 ) continue;
    for(e=sqliteHashFirst(&s->tblHash); e && found==0; e=sqliteHashNext(e)){
      Table* t = (Table*)sqliteHashData(e);
      if( tables ){
        if( v==0 || programOpens(v, t, i) ) found = tablePartCalling(f, t, which==kDeterministicParts);
      }else if( IsView(t) && (zName==0 || sqlite3StrICmp(zName, t->zName)==0) && (which!=kViewsBeingRead || t->nCol<0)
             && selectCalls(f, t->u.view.pSelect) ){
        found = sqlite3_mprintf("the view \"%s\"", t->zName);
      }
    }
    for(e=sqliteHashFirst(&s->trigHash); e && found==0 && which==kViewsAndTriggers; e=sqliteHashNext(e)){
      Trigger* g = (Trigger*)sqliteHashData(e);
      if( (zName==0 || sqlite3StrICmp(zName, g->zName)==0) && triggerCalls(f, g) ){
        found = sqlite3_mprintf("the trigger \"%s\"", g->zName);
      }
    }
  }
  return found;
}

/* Where the engine judges a call: compiling a statement that runs it (coding), or resolving
 * it, in a CHECK constraint, generated column or index of a table being created (pSelf), or
 * in an object being created that the caller names (zObject). */
typedef struct CallSite {
  int coding;
  const Table* pSelf;
  int inIndex;
  const char* zObject;
} CallSite;

static void findCalls(CallFinder* f, Parse* pParse, const Expr* pCall) {
  memset(f, 0, sizeof(*f));
  f->w.pParse = pParse;
  f->w.xExprCallback = callFound;
  f->w.xSelectCallback = withFound;
  f->op = pCall->op==TK_COLLATE ? TK_COLLATE : TK_FUNCTION;
  f->zName = pCall->u.zToken;
}

/* The object whose call pCall (or COLLATE) the engine refuses, told, or 0 when none is found.
 * Compiling a statement, it is a CHECK constraint, DEFAULT value, generated column or index
 * of a table the statement's program opens; or else the trigger being compiled, a view or
 * trigger, or any table's. Resolving, it is the object being created, the view or trigger the engine is
 * compiling (named as the authorizer's context: the innermost), a view whose columns the
 * engine is reading (which it does first, with no context), or else any view or trigger that
 * calls it. */
static char* schemaObjectCalling(Parse* pParse, const Expr* pCall, const CallSite* site) {
  CallFinder f;
  sqlite3* db = pParse->db;
  char* found = 0;
  if( site->zObject ) return sqlite3_mprintf("%s", site->zObject);
  findCalls(&f, pParse, pCall);
  if( site->coding ){
    found = objectCalling(&f, db, 0, kTables, pParse->pVdbe);
  }else if( site->pSelf ){
    if( site->inIndex ) return sqlite3_mprintf("an index on the table \"%s\"", site->pSelf->zName);
    found = tablePartCalling(&f, (Table*)site->pSelf, 0);
    return found ? found : sqlite3_mprintf("the table \"%s\"", site->pSelf->zName);
  }
  if( found==0 && pParse->zAuthContext ) found = objectCalling(&f, db, pParse->zAuthContext, kViewsAndTriggers, 0);
  if( found==0 && !site->coding ) found = objectCalling(&f, db, 0, kViewsBeingRead, 0);
  if( found==0 ) found = objectCalling(&f, db, 0, kViewsAndTriggers, 0);
  if( found==0 && site->coding ) found = objectCalling(&f, db, 0, kTables, 0);
  return found;
}

/* zObject told with a capital, for a sentence of its own: the window shows it as the message. */
static void refuseLibraryCall(Parse* pParse, const char* zObject, const Expr* pCall) {
  const char* z = zObject && zObject[0] ? zObject : "the database's schema";
  sqlite3ErrorMsg(pParse, "%c%s calls %#T(), a function of a library loaded into this connection: this program does "
                  "not let a database's own views, triggers, CHECK constraints, DEFAULT values and generated columns "
                  "call a loaded library's functions. Type the expression in a query of your own, or open the file "
                  "without loading the library.",
                  sqlite3Toupper(z[0]), z+1, pCall);
}

static void refuseNotDeterministic(Parse* pParse, const char* zObject, const Expr* pCall) {
  sqlite3ErrorMsg(pParse, "%c%s calls %#T(), a function of a library loaded into this connection that does not "
                  "always give the same answer, which a generated column or an index may not call. Type the "
                  "expression in a query of your own, or open the file without loading the library.",
                  sqlite3Toupper(zObject[0]), zObject+1, pCall);
}

static void refuseLibraryCollation(Parse* pParse, const char* zObject, const char* zColl) {
  const char* z = zObject && zObject[0] ? zObject : "the database's schema";
  sqlite3ErrorMsg(pParse, "%c%s uses the collation %s, of a library loaded into this connection: this program does "
                  "not let a database's own tables, indexes, views, triggers, CHECK constraints, DEFAULT values and "
                  "generated columns use a loaded library's collations. Name the collation (COLLATE) in a query of "
                  "your own, or open the file without loading the library.",
                  sqlite3Toupper(z[0]), z+1, zColl);
}

/* The engine judges whether the schema may call pDef at pExpr (sqlite3ExprFunctionUsable());
 * its refusal of a library's function is told anew, of the object that calls it. */
static void judgeSchemaCall(Parse* pParse, Expr* pExpr, const FuncDef* pDef, const CallSite* site) {
  const int nErr = pParse->nErr;
  char* zObject;
  sqlite3ExprFunctionUsable(pParse, pExpr, pDef);
  if( pParse->nErr==nErr || (pDef->funcFlags & TABLORIA_FUNC_LOADED)==0 ) return;
  sqlite3DbFree(pParse->db, pParse->zErrMsg);
  pParse->zErrMsg = 0;
  pParse->nErr = nErr;
  zObject = schemaObjectCalling(pParse, pExpr, site);
  refuseLibraryCall(pParse, zObject, pExpr);
  sqlite3_free(zObject);
}

/* The resolver's question about a call of a function that is "direct only" or not innocuous:
 * none while the schema is read, where a refusal would fail the whole schema, nor while
 * VACUUM makes its copy's tables (it copies rows as they are, CHECK constraints ignored). */
static void tabloriaResolvedCall(NameContext* pNC, Expr* pExpr, const FuncDef* pDef) {
  Parse* pParse = pNC->pParse;
  const SrcList* self = pNC->pSrcList;
  CallSite site;
  if( pParse->db->init.busy || (pParse->db->mDbFlags & DBFLAG_Vacuum)!=0 ) return;
  memset(&site, 0, sizeof(site));
  if( (pNC->ncFlags & (NC_IsCheck|NC_GenCol|NC_IdxExpr|NC_PartIdx))!=0 && self && self->nSrc==1 ){
    site.pSelf = self->a[0].pTab;
    site.inIndex = (pNC->ncFlags & (NC_IdxExpr|NC_PartIdx))!=0;
  }
  judgeSchemaCall(pParse, pExpr, pDef, &site);
}

/* Whether the engine's refusal of pDef, not deterministic, in a generated column or index
 * waits for a statement that runs it (tabloriaCodedCall()): for a library's function while the
 * schema is read or VACUUM makes its copy's tables, where it would fail the whole file. The
 * call pExpr then notes where it stands, as the resolver notes it of a deterministic call
 * (Expr.op2, NC_SelfRef's bits), which every copy of the expression keeps. */
static int tabloriaDeferredNotDeterministic(const NameContext* pNC, Expr* pExpr, const FuncDef* pDef) {
  const sqlite3* db = pNC->pParse->db;
  if( (pDef->funcFlags & TABLORIA_FUNC_LOADED)==0 || (!db->init.busy && (db->mDbFlags & DBFLAG_Vacuum)==0) ) return 0;
  pExpr->op2 = (u8)(pNC->ncFlags & (NC_IdxExpr|NC_PartIdx|NC_GenCol));
  return 1;
}

/* Every call a statement compiles: the engine's question where it would ask it (a function
 * "direct only" or not innocuous); then a library's function that is not deterministic is
 * refused where the statement compiles a generated column or index that calls it (the
 * refusal tabloriaDeferredNotDeterministic() put off, noted on the call), and nowhere else:
 * a view or trigger may call it. */
static void tabloriaCodedCall(Parse* pParse, Expr* pExpr, const FuncDef* pDef) {
  CallSite site;
  CallFinder f;
  char* zObject;
  const int nErr = pParse->nErr;
  memset(&site, 0, sizeof(site));
  site.coding = 1;
  if( (pDef->funcFlags & (SQLITE_FUNC_DIRECT|SQLITE_FUNC_UNSAFE))!=0 ) judgeSchemaCall(pParse, pExpr, pDef, &site);
  if( pParse->nErr>nErr || (pDef->funcFlags & TABLORIA_FUNC_LOADED)==0 || (pDef->funcFlags & SQLITE_FUNC_CONSTANT)!=0
   || (pExpr->op2 & (NC_IdxExpr|NC_PartIdx|NC_GenCol))==0 ) return;
  findCalls(&f, pParse, pExpr);
  zObject = objectCalling(&f, pParse->db, 0, kDeterministicParts, pParse->pVdbe);
  if( zObject==0 ) zObject = objectCalling(&f, pParse->db, 0, kDeterministicParts, 0);
  refuseNotDeterministic(pParse, zObject ? zObject : (pExpr->op2 & NC_GenCol) ? "a generated column" : "an index",
                         pExpr);
  sqlite3_free(zObject);
}

/* Whether the library's collation chosen at p (sqlite3ExprCollSeq()'s last expression) is the
 * schema's choice: a COLLATE it wrote, a column of one of its tables, or a column of a subquery
 * or view that carries a choice of the schema's (TABLORIA_COLFLAG_SCHEMA_COLLATION); *pzObject,
 * when asked, tells where (0 when out of memory). */
static int schemaChoseCollation(Parse* pParse, const Expr* p, char** pzObject) {
  sqlite3* db = pParse->db;
  const int op = p->op==TK_REGISTER ? p->op2 : p->op;
  const Table* t;
  const Column* c;
  if( op==TK_COLLATE ){
    CallSite site;
    if( !ExprHasProperty(p, EP_FromDDL) ) return 0;  /* the statement's own */
    if( pzObject ){
      memset(&site, 0, sizeof(site));
      site.coding = 1;
      *pzObject = schemaObjectCalling(pParse, p, &site);
    }
    return 1;
  }
  if( (op!=TK_COLUMN && op!=TK_AGG_COLUMN && op!=TK_TRIGGER) || !ExprUseYTab(p) || p->y.pTab==0 || p->iColumn<0
   || p->iColumn>=p->y.pTab->nCol ) return 0;
  t = p->y.pTab;
  c = &t->aCol[p->iColumn];
  if( schemaTable(db, t) ){
    if( pzObject ){
      *pzObject = sqlite3_mprintf("the column \"%s\" of the %s \"%s\"", c->zCnName, IsView(t) ? "view" : "table",
                                  t->zName);
    }
    return 1;
  }
  if( (c->colFlags & TABLORIA_COLFLAG_SCHEMA_COLLATION)==0 ) return 0;
  if( pzObject ){
    *pzObject = sqlite3_mprintf("the column \"%s\" of \"%s\", which takes its collation from the database's schema,",
                                c->zCnName, t->zName);
  }
  return 1;
}

/* Set while the engine asks for a collation to carry it, not to compare with it
 * (carriedCollation()); and whether the schema chose a library's there. */
static _Thread_local int carrying;
static _Thread_local int carriedFromSchema;

/* sqlite3ExprCollSeq(), at the expression p that chose the collation pColl: a library's chosen
 * by the schema is refused (nonzero), unless the engine only carries it (below). Not while the
 * schema is read, which runs no comparison. */
static int tabloriaExprCollation(Parse* pParse, const Expr* p, const CollSeq* pColl) {
  char* zObject = 0;
  if( p==0 || !isLibraryCollation(pColl) || pParse->db->init.busy ) return 0;
  if( carrying ){
    carriedFromSchema |= schemaChoseCollation(pParse, p, 0);
    return 0;
  }
  if( !schemaChoseCollation(pParse, p, &zObject) ) return 0;
  refuseLibraryCollation(pParse, zObject, pColl->zName);
  sqlite3_free(zObject);
  return 1;
}

/* ---- a collation the engine carries ------------------------------------------------------
 * The engine notes a subquery's or view's column's collation as it learns the column's type
 * (sqlite3SubqueryColumnTypes()), puts a flattened subquery column's collation on the
 * expression that takes the column's place (substExpr()), and an ORDER BY term's COLLATE on the
 * result column its alias names (resolveAlias()). Nothing is compared there, so nothing is
 * refused there: a library's collation the schema chose goes on with the schema's mark (the
 * column's TABLORIA_COLFLAG_SCHEMA_COLLATION, the COLLATE's EP_FromDDL), and is refused where a
 * statement compares with it. A collation the statement's own COLLATE chose goes on unmarked. */

/* pExpr's collation, as sqlite3ExprCollSeq() answers it, to be carried; *pFromSchema, when
 * given, whether it is a library's the schema chose. */
static CollSeq* tabloriaCarriedCollation(Parse* pParse, const Expr* pExpr, int* pFromSchema) {
  const int wasCarrying = carrying, wasFromSchema = carriedFromSchema;
  CollSeq* pColl;
  carrying = 1;
  carriedFromSchema = 0;
  pColl = sqlite3ExprCollSeq(pParse, pExpr);
  if( pFromSchema ) *pFromSchema = carriedFromSchema;
  carrying = wasCarrying;
  carriedFromSchema = wasFromSchema;
  return pColl;
}

/* The collation of a subquery's or view's column pCol, the result column pExpr. */
static CollSeq* tabloriaColumnCollation(Parse* pParse, const Expr* pExpr, Column* pCol) {
  int fromSchema = 0;
  CollSeq* pColl = tabloriaCarriedCollation(pParse, pExpr, &fromSchema);
  if( fromSchema ) pCol->colFlags |= TABLORIA_COLFLAG_SCHEMA_COLLATION;
  return pColl;
}

/* A COLLATE the engine made to carry a collation (p, as sqlite3ExprAddCollateString()
 * answers): the schema's when the collation was. */
static Expr* tabloriaCarriedCollate(Expr* p, int fromSchema) {
  if( fromSchema && p && p->op==TK_COLLATE ) ExprSetProperty(p, EP_FromDDL);
  return p;
}

/* sqlite3KeyInfoOfIndex(), for each collation of an index: a library's, in an index of the
 * schema, is refused (0, the error noted). The engine then plans a read again without the
 * index, and fails a statement that writes into it. */
static CollSeq* tabloriaIndexCollation(Parse* pParse, const Index* pIdx, CollSeq* pColl) {
  sqlite3* db = pParse->db;
  char* zObject;
  if( !isLibraryCollation(pColl) || db->init.busy || !schemaTable(db, pIdx->pTable) ) return pColl;
  zObject = pIdx->idxType==SQLITE_IDXTYPE_APPDEF
              ? sqlite3_mprintf("the index \"%s\" of the table \"%s\"", pIdx->zName, pIdx->pTable->zName)
              : sqlite3_mprintf("a PRIMARY KEY or UNIQUE constraint of the table \"%s\"", pIdx->pTable->zName);
  refuseLibraryCollation(pParse, zObject, pColl->zName);
  pParse->rc = SQLITE_ERROR_MISSING_COLLSEQ;  /* as the engine's own refusal of an index's collation */
  sqlite3_free(zObject);
  return 0;
}

/* The engine fixing a view or trigger being created to its database (sqlite3FixSelect(),
 * sqlite3FixTriggerStep()), at each expression, which it has marked as the schema's: a call of
 * a library's function the schema may not call, or a COLLATE naming a library's collation,
 * refuses the creation (nonzero), as a statement that used the object would be refused. */
static int tabloriaFixedCall(const DbFixer* pFix, Expr* pExpr) {
  Parse* pParse = pFix->pParse;
  sqlite3* db = pParse->db;
  const FuncDef* pDef;
  CallSite site;
  char* zObject;
  const int nErr = pParse->nErr;
  if( (pExpr->op!=TK_FUNCTION && pExpr->op!=TK_COLLATE) || db->init.busy || IN_RENAME_OBJECT || pFix->pName==0 ) return 0;
  if( strcmp(pFix->zType, "view")!=0 && strcmp(pFix->zType, "trigger")!=0 ) return 0;
  if( pExpr->op==TK_COLLATE ){
    if( !libraryCollationNamed(db, pExpr->u.zToken) ) return 0;
    zObject = sqlite3MPrintf(db, "the %s \"%T\"", pFix->zType, pFix->pName);
    refuseLibraryCollation(pParse, zObject ? zObject : pFix->zType, pExpr->u.zToken);
    sqlite3DbFree(db, zObject);
    return 1;
  }
  pDef = sqlite3FindFunction(db, pExpr->u.zToken, storedArguments(pExpr), ENC(db), 0);
  if( pDef==0 || (pDef->funcFlags & TABLORIA_FUNC_LOADED)==0
   || (pDef->funcFlags & (SQLITE_FUNC_DIRECT|SQLITE_FUNC_UNSAFE))==0 ) return 0;
  zObject = sqlite3MPrintf(db, "the %s \"%T\"", pFix->zType, pFix->pName);
  memset(&site, 0, sizeof(site));
  site.zObject = zObject ? zObject : pFix->zType;
  judgeSchemaCall(pParse, pExpr, pDef, &site);
  sqlite3DbFree(db, zObject);
  return pParse->nErr>nErr;
}
