#pragma once
// A bare loop over a query on a connection opened by the caller: every column of every row
// read as its storage class asks, text and BLOB bytes touched. The peer's work and the
// engine's own speed, beside which the panels' figures stand. Answers the seconds taken.

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace StepLoop {

// value, when given, is bound to ?1 as text.
inline double readAll(sqlite3* db, const char* sql, const char* value = nullptr) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (value) sqlite3_bind_text(st, 1, value, -1, SQLITE_TRANSIENT);
    long long sum = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: sum += sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: sum += (long long)sqlite3_column_double(st, i); break;
            default: sum += sqlite3_column_bytes(st, i); benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            }
        }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    return t.nsecsElapsed() / 1e9;
}

// The engine's own speed over a query: every column of every row read with one call per
// value, as the program's record sets read them (open the connection with
// SQLITE_OPEN_NOMUTEX, as theirs are). Answers the seconds taken.
inline double readValues(sqlite3* db, const char* sql) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    long long sum = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) {
            sqlite3_value* v = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER: sum += sqlite3_value_int64(v); break;
            case SQLITE_FLOAT: sum += (long long)sqlite3_value_double(v); break;
            default: sum += sqlite3_value_bytes(v); benchmark::DoNotOptimize(sqlite3_value_text(v));
            }
        }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    return t.nsecsElapsed() / 1e9;
}

}  // namespace StepLoop
