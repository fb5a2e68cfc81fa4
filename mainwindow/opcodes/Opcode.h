#pragma once
// Opcode: a description in English of each opcode of the engine's bytecode, for the
// EXPLAIN listings of the Analyze panel.
//
// The 146 descriptions are SQLite's own, of the release whose opcode set they describe
// (3.7.13), one line each, in the data file opcodes.tsv built into the program as a
// resource (made by make_opcodes.py beside it). The table is read on the first call and
// kept until the program ends. Names are matched exactly: no trimming, no change of case.
//
// Event-loop thread only.

#include <QHash>
#include <QString>

namespace Opcode {
// The description of name, or "N/A" when the table has none; never empty.
QString Desc(const QString& name);
// The table, built on first use (tests read its size).
const QHash<QString, QString>& Table();
}  // namespace Opcode
