#pragma once
// A page-by-page copy of one connection's main database into another connection's main
// database: the engine's online backup, what the sqlite3 tool's ".backup" runs. Every page
// goes as it stands (header values, free pages and all); no row is decoded. The copy runs
// in steps of a number of pages, so that a caller can let events through between them.
//
// The source is read inside the read transaction it has open, when it has one, so that the
// copy shows that moment; otherwise each step reads in a transaction of its own, and a
// commit another connection makes between two steps starts the copy again. The target is
// written inside a transaction of the copy's own, held from the first step to the last; a
// copy given up, failed, or cut off because either connection closed is rolled back there.
// Both connections must be of the same kind of file (both plain, or both keyed alike).
//
// States: Copying until a step answers Done or Failed; then nothing more happens. The
// connections must not be used for anything else while the copy is Copying.

#include <QString>
#include <memory>

class SQLiteConnection;
struct sqlite3_backup;

class SQLiteBackup {
public:
    SQLiteBackup(SQLiteConnection& source, SQLiteConnection& target);
    ~SQLiteBackup();
    SQLiteBackup(const SQLiteBackup&) = delete;
    SQLiteBackup& operator=(const SQLiteBackup&) = delete;

    enum class Step { More, Done, Failed };
    // Copies up to pages more pages (all that are left for a negative count).
    Step step(int pages);
    // After Failed: the engine's code and message.
    int errorCode() const { return mErrorCode; }
    QString errorMessage() const { return mErrorMessage; }

private:
    class Watch;
    void fail(int code, const QString& message);
    void finish();

    sqlite3_backup* mBackup = nullptr;
    int mErrorCode = 0;
    QString mErrorMessage;
    bool mEnded = false;
    // Registered with both connections: either one's closing ends the copy first.
    std::unique_ptr<Watch> mSourceWatch;
    std::unique_ptr<Watch> mTargetWatch;
};
