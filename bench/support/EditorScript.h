/*
 * Builds script text from line indexes alone, so the same index gives the same line in each run.
 * The index picks the statement by its remainder and is written into most lines, which keeps
 * repeated kinds distinct.
 */
#pragma once
// The SQL and Lua scripts the editor benchmarks type into: one statement a line, five
// kinds in turn for SQL, six for Lua.

#include <QString>
#include <QStringList>

inline QString editorScriptLine(int i) {
    switch (i % 5) {
    case 0: return QStringLiteral("SELECT id, name, amount FROM orders WHERE customer_id = %1;").arg(i);
    case 1: return QStringLiteral("UPDATE orders SET status = 'shipped', shipped_at = datetime('now') WHERE id = %1;").arg(i);
    case 2: return QStringLiteral("INSERT INTO audit(kind, ref, note) VALUES ('order', %1, 'checked by the nightly job');").arg(i);
    case 3: return QStringLiteral("-- step %1: totals per customer").arg(i);
    default: return QStringLiteral("DELETE FROM cart WHERE updated < %1;").arg(i);
    }
}

inline QString sqlScript(int lines) {
    QStringList out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i) out << editorScriptLine(i);
    // The newline also ends the "--" comment of every fifth line; there is none after the last
    // line, and zero lines give an empty string.
    return out.join(u'\n');
}

inline QString luaLine(int i) {
    switch (i % 6) {
    case 0: return QStringLiteral("local function step%1(n)").arg(i);
    case 1: return QStringLiteral("  local total = n * %1 + 0.5 -- scaled").arg(i);
    case 2: return QStringLiteral("  if total > 10 then print('large', total) end");
    case 3: return QStringLiteral("  return total");
    case 4: return QStringLiteral("end");
    default: return QStringLiteral("print(step%1(2), \"done\")").arg(i - 5);
    }
}
