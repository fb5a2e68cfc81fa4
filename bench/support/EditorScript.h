#pragma once
// The SQL script the editor benchmarks type into: one statement a line, five kinds in turn.

#include <QString>

inline QString editorScriptLine(int i) {
    switch (i % 5) {
    case 0: return QStringLiteral("SELECT id, name, amount FROM orders WHERE customer_id = %1;").arg(i);
    case 1: return QStringLiteral("UPDATE orders SET status = 'shipped', shipped_at = datetime('now') WHERE id = %1;").arg(i);
    case 2: return QStringLiteral("INSERT INTO audit(kind, ref, note) VALUES ('order', %1, 'checked by the nightly job');").arg(i);
    case 3: return QStringLiteral("-- step %1: totals per customer").arg(i);
    default: return QStringLiteral("DELETE FROM cart WHERE updated < %1;").arg(i);
    }
}
