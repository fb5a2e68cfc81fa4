#pragma once
// The Analyze page's statement check: EXPLAIN runs exactly one statement. (The history and
// the opcode descriptions are the SQL page's: WDatabase::HistoryAdd, ChooseFromHistory and
// Opcode::Desc.)

#include <QString>

namespace AnalyzeSupport {

// The text to EXPLAIN: the one statement of sql (blanks, ";" and comments may follow it),
// with "EXPLAIN " before it unless it starts with EXPLAIN already. Empty, with why, for a
// text of more than one statement.
QString ExplainText(const QString& sql, QString* why);

}  // namespace AnalyzeSupport
