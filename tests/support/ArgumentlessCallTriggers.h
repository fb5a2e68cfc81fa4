#pragma once
// Triggers whose steps call functions without arguments (count(*), random(), changes(), ...),
// one for each kind of step the engine keeps a copy of at its smallest: INSERT ... SELECT,
// INSERT ... VALUES, UPDATE's SET and WHERE, DELETE's WHERE, an UPSERT and a WHEN. Each is on
// table t(a) and writes into seen(what TEXT PRIMARY KEY, n), which holds a row for it first
// where the step needs one; after one row goes into t, check reads expected.

namespace ArgumentlessCallTriggers {

struct Case {
    const char* kind;
    const char* before;   // a row of seen the step works on, or ""
    const char* trigger;  // CREATE TRIGGER ... ON t
    const char* check;
    const char* expected;
};

inline constexpr const char* kTables = "CREATE TABLE t(a); CREATE TABLE seen(what TEXT PRIMARY KEY, n);";

inline constexpr Case kCases[] = {
    {"INSERT ... SELECT", "", "CREATE TRIGGER tr_select AFTER INSERT ON t BEGIN INSERT INTO seen SELECT 'select', count(*) FROM t; END;",
     "SELECT n FROM seen WHERE what = 'select';", "1"},
    {"INSERT ... VALUES", "", "CREATE TRIGGER tr_values AFTER INSERT ON t BEGIN INSERT INTO seen VALUES ('values', changes()); END;",
     "SELECT typeof(n) FROM seen WHERE what = 'values';", "integer"},
    {"UPDATE SET", "INSERT INTO seen VALUES ('set', NULL);",
     "CREATE TRIGGER tr_set AFTER INSERT ON t BEGIN UPDATE seen SET n = random() WHERE what = 'set'; END;",
     "SELECT typeof(n) FROM seen WHERE what = 'set';", "integer"},
    {"UPDATE WHERE", "INSERT INTO seen VALUES ('where', 0);",
     "CREATE TRIGGER tr_where AFTER INSERT ON t BEGIN UPDATE seen SET n = 1 WHERE total_changes() >= 0 AND what = 'where'; END;",
     "SELECT n FROM seen WHERE what = 'where';", "1"},
    {"DELETE WHERE", "INSERT INTO seen VALUES ('gone', 0);",
     "CREATE TRIGGER tr_delete AFTER INSERT ON t BEGIN DELETE FROM seen WHERE last_insert_rowid() > 0 AND what = 'gone'; END;",
     "SELECT count(*) FROM seen WHERE what = 'gone';", "0"},
    {"UPSERT", "INSERT INTO seen VALUES ('upsert', 'before');",
     "CREATE TRIGGER tr_upsert AFTER INSERT ON t BEGIN INSERT INTO seen VALUES ('upsert', 0) "
     "ON CONFLICT(what) DO UPDATE SET n = total_changes(); END;",
     "SELECT typeof(n) FROM seen WHERE what = 'upsert';", "integer"},
    {"WHEN", "", "CREATE TRIGGER tr_when AFTER INSERT ON t WHEN random() IS NOT NULL BEGIN INSERT INTO seen VALUES ('when', 1); END;",
     "SELECT n FROM seen WHERE what = 'when';", "1"},
};

}  // namespace ArgumentlessCallTriggers
