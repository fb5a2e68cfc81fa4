/*
 * Supplies the Analyze page with SQL history, opcode explanations and a statement ready for
 * EXPLAIN. The history functions go through the window's database object and do nothing useful
 * without one, while the other two work on their arguments alone. No state is shared between the
 * functions apart from the history table itself, which HistoryAdd fills and HistoryMenu reads
 * back.
 */
#include "maintenance/AnalyzeSupport.h"

#include <QHash>

#include "mainwindow/WDatabase.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlScan.h"

namespace AnalyzeSupport {

// OR IGNORE turns an insertion that would break a uniqueness rule of the table into no change, so
// a text already stored keeps its id and with it its place in the menu. The text is bound as a
// parameter, so quotes inside the SQL need no escaping.
void HistoryAdd(WDatabase& window, const QString& sql) {
    if (!window.dbm) return;
    window.dbm->SQLExecute(QStringLiteral("INSERT OR IGNORE INTO history (sql) VALUES (?);"), {SqlValue(sql)});
}

// Reads the whole table without a limit, so the menu grows with the history. The descending id
// order is what puts the newest text first.
QList<PopupItem> HistoryMenu(WDatabase& window) {
    QList<PopupItem> items;
    if (!window.dbm) return items;
    const auto rs = window.dbm->SQLSelect(QStringLiteral("SELECT sql FROM history ORDER BY id DESC;"));
    // A query that yields no result set skips the loop, and the caller gets an empty menu, the
    // same as without a database.
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
        // Field indexes count from 1 here: 1 is the sql column, the only one selected.
        const QString sql = rs->IdxField(1).StringValue();
        items.append(PopupItem{sql, sql, 1});
    }
    return items;
}

// The table is built once, on the first call, and shared by all later ones. A new entry needs the
// engine's exact spelling as its key, because the lookup is case-sensitive: "Column" is found,
// "column" is not. Descriptions have to stay within Latin-1, the encoding they are converted from.
QString OpcodeDescription(const QString& opcode) {
    // The opcodes most listings show, in a few words each.
    static const QHash<QString, const char*> kDescriptions = {
        {"Init", "Starts the program: jumps to the instruction named by P2."},
        {"Goto", "Jumps to the instruction at P2."},
        {"Halt", "Ends the program, with the result code in P1."},
        {"Transaction", "Begins a read (P2 0) or write transaction on database P1."},
        {"OpenRead", "Opens a read cursor P1 on the b-tree whose root page is P2."},
        {"OpenWrite", "Opens a read and write cursor P1 on the b-tree whose root page is P2."},
        {"OpenEphemeral", "Opens cursor P1 on a temporary table that lives until the statement ends."},
        {"Close", "Closes cursor P1."},
        {"Rewind", "Moves cursor P1 to its first entry; jumps to P2 when it has none."},
        {"Last", "Moves cursor P1 to its last entry; jumps to P2 when it has none."},
        {"Next", "Moves cursor P1 to its next entry and jumps to P2 while there is one."},
        {"Prev", "Moves cursor P1 to its previous entry and jumps to P2 while there is one."},
        {"Column", "Reads column P2 of the row at cursor P1 into register P3."},
        {"Rowid", "Reads the rowid of the row at cursor P1 into register P2."},
        {"ResultRow", "Hands registers P1 to P1+P2-1 to the caller as one result row."},
        {"Integer", "Puts the integer P1 into register P2."},
        {"Int64", "Puts the 64-bit integer P4 into register P2."},
        {"Real", "Puts the real number P4 into register P2."},
        {"String8", "Puts the text P4 into register P2."},
        {"String", "Puts the text P4 of length P1 into register P2."},
        {"Null", "Sets register P2 (through P3) to NULL."},
        {"Blob", "Puts the BLOB P4 of P1 bytes into register P2."},
        {"Variable", "Copies the value bound to parameter P1 into register P2."},
        {"Copy", "Copies registers P1 to P1+P3 into P2 to P2+P3."},
        {"SCopy", "Makes register P2 a shallow copy of register P1."},
        {"Add", "Puts register P1 plus register P2 into register P3."},
        {"Subtract", "Puts register P2 minus register P1 into register P3."},
        {"Multiply", "Puts register P1 times register P2 into register P3."},
        {"Divide", "Puts register P2 divided by register P1 into register P3."},
        {"Concat", "Puts register P2 joined with register P1 into register P3."},
        {"Eq", "Jumps to P2 when register P1 equals register P3."},
        {"Ne", "Jumps to P2 when register P1 differs from register P3."},
        {"Lt", "Jumps to P2 when register P3 is less than register P1."},
        {"Le", "Jumps to P2 when register P3 is at most register P1."},
        {"Gt", "Jumps to P2 when register P3 is greater than register P1."},
        {"Ge", "Jumps to P2 when register P3 is at least register P1."},
        {"If", "Jumps to P2 when register P1 is true."},
        {"IfNot", "Jumps to P2 when register P1 is false."},
        {"IsNull", "Jumps to P2 when register P1 is NULL."},
        {"NotNull", "Jumps to P2 when register P1 is not NULL."},
        {"Once", "Falls through the first time it runs, jumps to P2 every later time."},
        {"Gosub", "Stores the return address in register P1 and jumps to P2."},
        {"Return", "Jumps back to the address stored in register P1."},
        {"SeekRowid", "Moves cursor P1 to the row whose rowid is in register P3; jumps to P2 when none."},
        {"SeekGE", "Moves cursor P1 to the first entry at least the key in P3; jumps to P2 when none."},
        {"SeekGT", "Moves cursor P1 to the first entry above the key in P3; jumps to P2 when none."},
        {"SeekLE", "Moves cursor P1 to the last entry at most the key in P3; jumps to P2 when none."},
        {"SeekLT", "Moves cursor P1 to the last entry below the key in P3; jumps to P2 when none."},
        {"IdxGE", "Jumps to P2 when the index entry at cursor P1 is at least the key in P3."},
        {"IdxGT", "Jumps to P2 when the index entry at cursor P1 is above the key in P3."},
        {"IdxLE", "Jumps to P2 when the index entry at cursor P1 is at most the key in P3."},
        {"IdxLT", "Jumps to P2 when the index entry at cursor P1 is below the key in P3."},
        {"IdxRowid", "Reads the rowid that the index entry at cursor P1 points to into register P2."},
        {"DeferredSeek", "Moves table cursor P3 to the row of index cursor P1 when it is first read."},
        {"MakeRecord", "Builds a record from registers P1 to P1+P2-1 into register P3."},
        {"NewRowid", "Puts a new rowid for table cursor P1 into register P2."},
        {"Insert", "Writes the record in register P2 with the rowid in register P3 at cursor P1."},
        {"IdxInsert", "Writes the index key in register P2 at index cursor P1."},
        {"Delete", "Deletes the row at cursor P1."},
        {"IdxDelete", "Deletes the index entry with the key in registers P2 at cursor P1."},
        {"Function", "Calls the function P4 on registers from P2 and stores the result in P3."},
        {"AggStep", "Feeds registers from P2 to the aggregate P4 kept in register P3."},
        {"AggFinal", "Finishes the aggregate in register P1."},
        {"SorterOpen", "Opens cursor P1 on a sorter."},
        {"SorterInsert", "Adds the record in register P2 to sorter P1."},
        {"SorterSort", "Sorts sorter P1 and moves to its first entry; jumps to P2 when empty."},
        {"SorterData", "Reads the current entry of sorter P1 into register P2."},
        {"SorterNext", "Moves sorter P1 to its next entry and jumps to P2 while there is one."},
        {"Affinity", "Applies the column affinities P4 to the P2 registers from P1."},
        {"Noop", "Does nothing; a jump target."},
        {"Explain", "Marks a step of the query plan (EXPLAIN QUERY PLAN)."},
        {"IfPos", "Jumps to P2 when register P1 is above zero, after lowering it by P3."},
        {"DecrJumpZero", "Lowers register P1 by one and jumps to P2 when it reaches zero."},
        {"Count", "Puts the number of entries of cursor P1 into register P2."},
        {"CreateBtree", "Makes a new b-tree in database P1 and stores its root page in register P2."},
        {"ParseSchema", "Reads the schema entries of database P1 that match P4."},
        {"SetCookie", "Writes P3 into the database header field P2 of database P1."},
        {"ReadCookie", "Reads the database header field P3 of database P1 into register P2."},
        {"VerifyCookie", "Checks that the schema of database P1 has not changed."},
        {"TableLock", "Locks table P2 of database P1 for reading or writing."},
        {"Trace", "Reports the statement to the trace."},
        {"Expire", "Marks prepared statements as needing to be prepared again."},
        {"ResetCount", "Sets the count of changes of the statement."},
    };
    // constFind leaves the table untouched on a miss, so an unknown opcode ends at constEnd and
    // gets the fallback text.
    const auto it = kDescriptions.constFind(opcode);
    return it == kDescriptions.constEnd() ? QStringLiteral("N/A") : QString::fromLatin1(*it);
}

// Finds the end of the first statement, refuses the text if another statement follows, and
// otherwise returns that statement with the prefix it needs. All positions are byte offsets into
// the UTF-8 copy, not indexes into sql; the two differ as soon as a non-ASCII character occurs.
// The pointers begin and end stay valid only while utf8 is alive and unchanged.
QString ExplainText(const QString& sql, QString* why) {
    const QByteArray utf8 = sql.toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    // The first statement ends at the first ";" that completes it (not one inside a
    // literal, a quoted name, a comment or a trigger body).
    qsizetype stop = utf8.size();
    // Searching for the single byte is sound because UTF-8 never uses an ASCII byte inside a
    // longer character. In SELECT ';'; the semicolon at byte 8 lies in an open literal, so the
    // prefix is incomplete; the one at byte 10 completes it and stop becomes 11. If no semicolon
    // completes a statement, stop stays at the full length and the whole text is taken.
    for (qsizetype i = utf8.indexOf(';'); i >= 0; i = utf8.indexOf(';', i + 1)) {
        // The prefix includes the semicolon itself, since SQLite regards a statement as complete
        // only once its closing semicolon is there.
        if (SQLITE3::IsComplete(utf8.left(i + 1))) {
            stop = i + 1;
            break;
        }
    }
    // Anything but filler after the cut is a second statement. "SELECT 1; SELECT 2" is cut at 9
    // and refused because of the second SELECT, while "SELECT 1; -- done" passes.
    if (SqlScan::skipBlanks(begin + stop, end, true) != end) {
        // The reason is optional: a caller that passes null learns of the refusal from the empty
        // result alone.
        if (why) *why = QStringLiteral("Analyze explains one statement at a time: only the first may stand in the field.");
        return QString();
    }
    // The cut falls right after an ASCII semicolon or at the end of the text, so it cannot split a
    // character. Comments and extra semicolons behind the statement are left out.
    const QString statement = QString::fromUtf8(begin, stop);
    // Case does not matter, and EXPLAIN QUERY PLAN passes unchanged too, as its first word is the
    // same. A second prefix would make the statement a syntax error.
    if (SqlScan::firstWord(begin, end).compare("EXPLAIN", Qt::CaseInsensitive) == 0) return statement;
    return QStringLiteral("EXPLAIN ") + statement;
}

}  // namespace AnalyzeSupport
