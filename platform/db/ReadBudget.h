#pragma once
// ReadBudget: what the program reads to show or print (a grid's rows, a printed table) is
// bounded while a ReadBudget lives: one click on a view of a file someone sent, which can
// compute values of any size (randomblob, zeroblob, printf, replace), or one print, holds at
// most a few hundred MB. On a local connection:
//   - a value longer than kValueBytes, computed or read, fails the statement (the engine's
//     length limit, lowered on this connection only; its own limit is 1,000,000,000);
//   - what the engine holds for this connection's own statements may grow by at most
//     kHeapBytes over what it held when the first budget began (a file's cached pages, whose
//     number the user sets, not counted), so a row of many large values is stopped as well,
//     and so is a sort kept in memory of many of them: stopped as a read, so that nothing of
//     the user's transaction is undone; a statement that writes is never stopped so. A
//     connection that keeps its sorts in memory (one whose temporary files the seal does not
//     cover: SortStorage.h) may hold a few times what its databases hold on top, which its
//     sort of an ordinary table of its own needs. Only this connection's work counts:
//     another connection's statement (another window's, run meanwhile or from this one's
//     progress handler) is neither counted nor refused.
// A failure says so (BudgetMessage). Budgets nest; the outermost one's end gives the
// connection back its limits. Everything runs on the user-interface thread.
//
// ValuesOnly leaves the heap alone: for the row ids of a table in the order of a column, a
// sort whose rows are each within the value limit, which a connection keeping its temporary
// storage in memory (temp_store; SortStorage.h) holds whole: it may need more.

#include "platform/db/Database.h"

#include <QString>
#include <memory>

class ReadBudget {
public:
    static constexpr long long kValueBytes = 128LL * 1024 * 1024;
    static constexpr long long kHeapBytes = 256LL * 1024 * 1024;
    enum class Bound { ValuesAndHeap, ValuesOnly };

    explicit ReadBudget(Database& db, Bound bound = Bound::ValuesAndHeap) : ReadBudget(&db, bound) {}
    // No connection, no budget.
    explicit ReadBudget(Database* db, Bound bound = Bound::ValuesAndHeap)
        : mHold(db ? db->HoldReadBudget(bound == Bound::ValuesAndHeap) : nullptr) {}
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;

    // The engine's message for a statement that failed with code under a budget of heapBytes
    // (0: values only): the message with why, when the budget is what stopped it (a value
    // too big; heapReached: the read reached the heap bound and was stopped there).
    static QString BudgetMessage(int code, const QString& engineMessage, long long heapBytes = kHeapBytes,
                                 bool heapReached = false);

private:
    std::shared_ptr<void> mHold;
};
