#pragma once
// What the Analyze page takes from the SQL page: the window's SQL history (dbm's table
// history: each text once, newest last) and the descriptions of the engine's opcodes. These
// few functions are the page's only way to them, so the SQL page's own versions can take
// their place here.
//
// The statement check is the page's own: EXPLAIN runs exactly one statement.

#include <QList>
#include <QString>

#include "platform/UiService.h"

class WDatabase;

namespace AnalyzeSupport {

// Adds a text to the window's SQL history (a text already there is kept once).
void HistoryAdd(WDatabase& window, const QString& sql);
// The history menu: the texts newest first, each an item whose tag is 1.
QList<PopupItem> HistoryMenu(WDatabase& window);
// The description of an opcode; "N/A" for an empty or unknown name.
QString OpcodeDescription(const QString& opcode);

// The text to EXPLAIN: the one statement of sql (blanks, ";" and comments may follow it),
// with "EXPLAIN " before it unless it starts with EXPLAIN already. Empty, with why, for a
// text of more than one statement.
QString ExplainText(const QString& sql, QString* why);

}  // namespace AnalyzeSupport
