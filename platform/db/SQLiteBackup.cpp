#include "platform/db/SQLiteBackup.h"

#include <memory>

#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLiteHandle.h"

// One connection's side of the copy: closing that connection ends the copy (rolled back on
// the target) before the engine's handle goes.
class SQLiteBackup::Watch final : public LiveStatement {
public:
    Watch(SQLiteBackup& owner, std::shared_ptr<SQLiteHandle> handle) : mOwner(owner), mHandle(std::move(handle)) {
        mHandle->add(this);
    }
    ~Watch() override { forget(); }
    void detach(int code, const QString& message) override {
        mHandle.reset();  // the handle has let go of this already
        mOwner.fail(code, message);
    }
    void forget() {
        if (mHandle) mHandle->remove(this);
        mHandle.reset();
    }

private:
    SQLiteBackup& mOwner;
    std::shared_ptr<SQLiteHandle> mHandle;
};

SQLiteBackup::SQLiteBackup(SQLiteConnection& source, SQLiteConnection& target) {
    if (!source.IsConnected() || !target.IsConnected()) {
        fail(SQLITE_MISUSE, QString::fromLatin1(closedConnectionMessage()));
        return;
    }
    sqlite3* to = target.mHandle->db();
    mBackup = sqlite3_backup_init(to, "main", source.mHandle->db(), "main");
    if (!mBackup) {
        fail(sqlite3_errcode(to), sqliteMessage(to));
        return;
    }
    mSourceWatch = std::make_unique<Watch>(*this, source.mHandle);
    mTargetWatch = std::make_unique<Watch>(*this, target.mHandle);
}

SQLiteBackup::~SQLiteBackup() {
    finish();
}

SQLiteBackup::Step SQLiteBackup::step(int pages) {
    if (mEnded) return mErrorCode == 0 ? Step::Done : Step::Failed;
    const int rc = sqlite3_backup_step(mBackup, pages);
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return Step::More;  // BUSY, LOCKED: try again
    if (rc == SQLITE_DONE) {
        const int finished = sqlite3_backup_finish(mBackup);
        mBackup = nullptr;
        mEnded = true;
        if (finished != SQLITE_OK) fail(finished, QString::fromUtf8(sqlite3_errstr(finished)));
        return mErrorCode == 0 ? Step::Done : Step::Failed;
    }
    fail(rc, QString());  // the engine's text for the code: the step leaves no message of its own
    return Step::Failed;
}

void SQLiteBackup::fail(int code, const QString& message) {
    if (mErrorCode == 0) {
        mErrorCode = code & 0xff;
        mErrorMessage = message.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : message;
    }
    finish();
}

void SQLiteBackup::finish() {
    if (mBackup) sqlite3_backup_finish(mBackup);  // rolls the target back when not done
    mBackup = nullptr;
    mEnded = true;
    if (mSourceWatch) mSourceWatch->forget();
    if (mTargetWatch) mTargetWatch->forget();
}
