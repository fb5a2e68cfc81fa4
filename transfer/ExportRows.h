#pragma once
// What the export writers share: where rows come from and where the text goes.
//
// Rows: a compiled statement on an SQLite connection (values read in place, no copy per
// value), or a forward-only record set on any other connection. Both answer the same
// calls (columns, name, next, kind, bytes, real, error); ExportRows::read picks one for a
// connection and runs the writer's body over it, so the body is written once as a
// template. bytes() is a value's text as the engine gives it (a text's, a BLOB's bytes, a
// number in SQLite's own text form), valid until the next row; real() is a REAL's double.
//
// ExportBlock: the output being built, plain copies into a buffer that only grows (a
// QByteArray's own appends cost more than the copies here), written out whole once it
// passes kBlockBytes. A device that takes less than it was given (a full disk takes what
// fits, then nothing) is asked once more for the rest, so the failure comes with the
// system's reason, never "Unknown error".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLite3VM.h"
#include "transfer/TransferResult.h"

class QIODevice;

class ExportBlock {
public:
    static constexpr qsizetype kBlockBytes = 1 << 16;

    ExportBlock() : mBuffer(kBlockBytes * 2, Qt::Uninitialized) {}
    void put(const char* data, qsizetype n) { std::memcpy(grow(n), data, std::size_t(n)); }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }
    void put(char c) { *grow(1) = c; }
    // Room for n bytes at the end, counted as written.
    char* grow(qsizetype n) {
        if (mSize + n > mBuffer.size()) mBuffer.resize(std::max(mBuffer.size() * 2, mSize + n));
        char* at = mBuffer.data() + mSize;
        mSize += n;
        return at;
    }
    qsizetype size() const { return mSize; }
    QByteArrayView data() const { return QByteArrayView(mBuffer.constData(), mSize); }
    bool full() const { return mSize >= kBlockBytes; }
    // Writes the block out and empties it; false with the device's reason.
    bool flush(QIODevice& out, QString& why);

private:
    QByteArray mBuffer;
    qsizetype mSize = 0;
};

namespace ExportRows {

// Bytes as upper-case hexadecimal, two digits each, onto the block.
void appendHex(ExportBlock& block, QByteArrayView bytes);

class VmRows {
public:
    explicit VmRows(SQLite3VM& vm) : mVm(vm) {}
    int columns() const { return mVm.ColumnCount(); }
    QString name(int i) const { return mVm.ColumnName(i); }
    // True on a row; false at the end or on failure (error()).
    bool next() {
        const int rc = mVm.VMStep();
        if (rc == SQLite3VM::kRow) return true;
        if (rc != SQLite3VM::kDone) mError = mVm.ErrorMessage();
        return false;
    }
    SqlKind kind(int i) const { return mVm.ColumnKind(i); }
    QByteArrayView bytes(int i) const { return mVm.ColumnBytes(i); }
    double real(int i) const { return mVm.ColumnReal(i); }
    const QString& error() const { return mError; }

private:
    SQLite3VM& mVm;
    QString mError;
};

class RecordSetRows {
public:
    explicit RecordSetRows(RecordSet& rs) : mRecords(rs) {}
    int columns() const { return mRecords.FieldCount(); }
    QString name(int i) const { return mRecords.ColumnName(i); }
    bool next();
    // The current row's column i, 0-based below columns(); outside, a caller's mistake
    // that is logged and reads as NULL.
    SqlKind kind(int i) const { return inRange(i) ? mKinds[std::size_t(i)] : SqlKind::Null; }
    QByteArrayView bytes(int i) const { return inRange(i) ? mBytes[std::size_t(i)] : QByteArrayView(); }
    double real(int i) const { return inRange(i) ? mReals[std::size_t(i)] : 0.0; }
    const QString& error() const { return mError; }

private:
    bool inRange(int i) const { return TB_CHECK(i >= 0 && std::size_t(i) < mKinds.size()); }

    RecordSet& mRecords;
    bool mStarted = false;
    QString mError;
    std::vector<SqlKind> mKinds = std::vector<SqlKind>(std::size_t(mRecords.FieldCount()));
    std::vector<QByteArray> mBytes = std::vector<QByteArray>(std::size_t(mRecords.FieldCount()));
    std::vector<double> mReals = std::vector<double>(std::size_t(mRecords.FieldCount()));
};

// Runs body(rows) over the rows of sql with params, read the fastest way the connection
// allows; a statement that does not compile or run is Failed with the engine's message.
template <typename Body>
TransferResult read(Database& db, const QString& sql, const SqlParams& params, Body&& body) {
    if (SQLiteConnection* sqlite = db.Local()) {
        const auto vm = sqlite->Compile(sql);
        if (!vm) return TransferResult::failed(db.ErrorMessage());
        for (std::size_t i = 0; i < params.size(); ++i)
            if (!vm->Bind(int(i) + 1, params[i])) return TransferResult::failed(vm->ErrorMessage());
        VmRows rows(*vm);
        return body(rows);
    }
    const auto rs = db.SQLSelect(sql, params, RecordSet::Retention::ForwardOnly);
    if (!rs) return TransferResult::failed(db.ErrorMessage());
    if (rs->Error()) return TransferResult::failed(rs->ErrorMessage());
    RecordSetRows rows(*rs);
    return body(rows);
}

}  // namespace ExportRows
