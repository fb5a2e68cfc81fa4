/*
 * Steps one compiled statement for its caller and keeps the outcome of the last binding, step or
 * reset as an error code and message. Binding, VMStep and Reset pass through ready(), which clears
 * the old error or reports the closed state, and then through result(), which records a failure.
 * VMStep sets mHasRow, and the column readers look at it before they touch a value. The statement
 * ends through Finalize or, when the connection closes first, through the Link registered with the
 * shared handle; a null mStmt marks both cases.
 */
#include "platform/db/SQLite3VM.h"

#include "platform/Exceptions.h"
#include "platform/db/SQLiteHandle.h"

// Finalizes the VM's statement when the connection closes first.
class SQLite3VM::Link : public LiveStatement {
public:
    explicit Link(SQLite3VM* vm) : mVm(vm) {}
    void detach(int, const QString&) override {
        mVm->mHandle->finalize(mVm->mStmt);
        mVm->mStmt = nullptr;
        mVm->mHasRow = false;
    }

private:
    // Not owned: the VM owns this Link through mLink and can be neither copied nor moved, so the
    // pointer holds as long as the Link does.
    SQLite3VM* mVm;
};

SQLite3VM::SQLite3VM(std::shared_ptr<SQLiteHandle> handle, sqlite3_stmt* stmt)
    : mHandle(std::move(handle)), mLink(std::make_unique<Link>(this)), mStmt(stmt) {
    mHandle->add(mLink.get());
}

SQLite3VM::~SQLite3VM() { Finalize(); }

void SQLite3VM::Finalize() {
    // After a detach mStmt is null already, so neither the statement nor the link is released a
    // second time.
    if (!mStmt) return;
    mHandle->finalize(mStmt);
    mStmt = nullptr;
    mHasRow = false;
    mHandle->remove(mLink.get());
}

bool SQLite3VM::IsFinalized() const { return mStmt == nullptr; }

bool SQLite3VM::ready() {
    if (mStmt) {
        mErrorCode = 0;
        mErrorMessage.clear();
        return true;
    }
    mErrorCode = SQLITE_MISUSE;
    mErrorMessage = QString::fromLatin1(closedConnectionMessage());
    return false;
}

bool SQLite3VM::result(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
    // The code is taken before the message, because reading the message uses up the note of a
    // budget's stop (as in SQLiteConnection::fail).
    mErrorCode = failureCode(mHandle->db(), rc);
    mErrorMessage = sqliteMessage(mHandle->db());
    if (mErrorMessage.isEmpty()) mErrorMessage = QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

// SQLite refuses a binding with SQLITE_MISUSE once the statement has been stepped, until Reset.
bool SQLite3VM::Bind(int index1, const SqlValue& value) {
    return ready() && result(sqlitestmt::bind(mStmt, index1, value));
}
bool SQLite3VM::BindNull(int index1) { return Bind(index1, SqlValue()); }
bool SQLite3VM::BindInteger(int index1, long long value) { return Bind(index1, SqlValue(value)); }
bool SQLite3VM::BindDouble(int index1, double value) { return Bind(index1, SqlValue(value)); }
bool SQLite3VM::BindBoolean(int index1, bool value) { return Bind(index1, SqlValue(value)); }
bool SQLite3VM::BindText(int index1, const QString& value) { return Bind(index1, SqlValue(value)); }
bool SQLite3VM::BindBlob(int index1, const QByteArray& value) { return Bind(index1, SqlValue::blob(value)); }

// SQLite answers the largest parameter index, not how many are written: "?5" alone gives 5.
int SQLite3VM::BindParameterCount() const { return mStmt ? sqlite3_bind_parameter_count(mStmt) : 0; }

int SQLite3VM::BindParameterIndex(const QString& name) const {
    return mStmt ? sqlite3_bind_parameter_index(mStmt, name.toUtf8().constData()) : 0;
}

// Sets the parameters back to NULL, which Reset does not do.
bool SQLite3VM::ClearBindings() { return ready() && result(sqlite3_clear_bindings(mStmt)); }

int SQLite3VM::VMStep() {
    if (!ready()) return mErrorCode;
    // A first step that changes the structure lets the unfinished record sets go first.
    // The statement's text never changes: it is read once, not on every row of a loop.
    if (mChangesStructure < 0) mChangesStructure = sqlitestmt::changesStructure(mStmt) ? 1 : 0;
    // Busy means stepped but neither finished nor reset, so later rows of the same run skip this.
    if (!sqlite3_stmt_busy(mStmt) && mChangesStructure == 1) mHandle->resetRecordSets();
    const EngineMemory::Charge charge(mHandle->memory());
    const int rc = sqlite3_step(mStmt);
    mHasRow = rc == SQLITE_ROW;
    if (!result(rc)) {
        // result() has copied the code and message by now; the reset lets the next VMStep start
        // from the beginning with the same bindings.
        sqlite3_reset(mStmt);
        return mErrorCode;
    }
    return rc == SQLITE_ROW ? kRow : kDone;
}

bool SQLite3VM::Reset() {
    if (!ready()) return false;
    mHasRow = false;
    return result(sqlite3_reset(mStmt));
}

int SQLite3VM::ColumnCount() const { return mStmt ? sqlite3_column_count(mStmt) : 0; }

// A finalized VM counts 0 columns, so every index throws here and the readers below need no null
// check of mStmt. With 3 columns, 0 to 2 pass and 3 throws.
void SQLite3VM::checkColumn(int column0) const {
    if (column0 < 0 || column0 >= ColumnCount()) throwOutOfBounds(column0, ColumnCount());
}

QString SQLite3VM::ColumnName(int column0) const {
    checkColumn(column0);
    return sqlitestmt::text(sqlite3_column_name(mStmt, column0));
}

QString SQLite3VM::ColumnDeclaredType(int column0) const {
    checkColumn(column0);
    return sqlitestmt::text(sqlite3_column_decltype(mStmt, column0));
}

QString SQLite3VM::ColumnTableName(int column0) const {
    checkColumn(column0);
    return sqlitestmt::text(sqlite3_column_table_name(mStmt, column0));
}

QString SQLite3VM::ColumnOriginName(int column0) const {
    checkColumn(column0);
    return sqlitestmt::text(sqlite3_column_origin_name(mStmt, column0));
}

bool SQLite3VM::IsReadOnly() const { return mStmt && sqlite3_stmt_readonly(mStmt); }

QString SQLite3VM::BindParameterName(int index1) const {
    return mStmt ? sqlitestmt::text(sqlite3_bind_parameter_name(mStmt, index1)) : QString();
}

DatabaseField SQLite3VM::Column(int column0) const {
    checkColumn(column0);
    if (!mHasRow) return DatabaseField(ColumnName(column0), SqlValue());
    return DatabaseField(ColumnName(column0), sqlitestmt::value(mStmt, column0));
}

int SQLite3VM::ColumnType(int column0) const { return Column(column0).ColumnType(); }

SqlKind SQLite3VM::ColumnKind(int column0) const {
    checkColumn(column0);
    if (!mHasRow) return SqlKind::Null;
    // Ask for the kind before ColumnBytes: SQLite leaves the type undefined once a value has been
    // converted to text.
    switch (sqlite3_column_type(mStmt, column0)) {
    case SQLITE_INTEGER: return SqlKind::Integer;
    case SQLITE_FLOAT: return SqlKind::Real;
    case SQLITE_TEXT: return SqlKind::Text;
    case SQLITE_BLOB: return SqlKind::Blob;
    default: return SqlKind::Null;
    }
}

double SQLite3VM::ColumnReal(int column0) const {
    checkColumn(column0);
    return mHasRow ? sqlite3_column_double(mStmt, column0) : 0.0;
}

QByteArrayView SQLite3VM::ColumnBytes(int column0) const {
    checkColumn(column0);
    if (!mHasRow) return {};
    const bool blob = sqlite3_column_type(mStmt, column0) == SQLITE_BLOB;
    const void* data = blob ? sqlite3_column_blob(mStmt, column0) : sqlite3_column_text(mStmt, column0);
    // The length is asked after the pointer, since the conversion to text settles it: the integer
    // 42 becomes "42", 2 bytes. An empty BLOB gives a null pointer and so an empty view.
    return QByteArrayView(static_cast<const char*>(data), data ? sqlite3_column_bytes(mStmt, column0) : 0);
}
