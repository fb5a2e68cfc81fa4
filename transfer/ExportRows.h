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
// ExportBlock: the output being built, plain copies into a buffer (a QByteArray's own
// appends cost more than the copies here), written out whole once it passes kBlockBytes.
// Given its device, it streams: bytes that would not fit the buffer have what the buffer
// holds written out first, and a run larger than the buffer goes out in parts, so a row
// of values of hundreds of MB costs no copy of itself; a write that failed there is kept
// for the next flush to tell, and what comes after it is dropped. Without a device (a
// literal made for a caller) it keeps everything. A device that takes less than it was
// given (a full disk takes what fits, then nothing) is asked once more for the rest, so the
// failure comes with the system's reason, never "Unknown error".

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

    // Keeps all it is given.
    ExportBlock() : mBuffer(kBlockBytes * 2, Qt::Uninitialized) {}
    // Streams to out (see the file comment).
    explicit ExportBlock(QIODevice& out) : ExportBlock() { mOut = &out; }
    void put(const char* data, qsizetype n) {
        while (mOut && n > mBuffer.size() - mSize) {
            const qsizetype part = mBuffer.size() - mSize;
            std::memcpy(mBuffer.data() + mSize, data, std::size_t(part));
            mSize += part;
            drain();
            data += part;
            n -= part;
        }
        std::memcpy(grow(n), data, std::size_t(n));
    }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }
    void put(char c) { *grow(1) = c; }
    // Room for n bytes at the end, counted as written; a streaming block writes out what it
    // holds first where they would not fit.
    char* grow(qsizetype n) {
        if (mOut && mSize + n > mBuffer.size()) drain();
        if (mSize + n > mBuffer.size()) mBuffer.resize(std::max(mBuffer.size() * 2, mSize + n));
        char* at = mBuffer.data() + mSize;
        mSize += n;
        return at;
    }
    qsizetype size() const { return mSize; }
    QByteArrayView data() const { return QByteArrayView(mBuffer.constData(), mSize); }
    // Time to flush: it holds kBlockBytes, or a write of a streaming block failed.
    bool full() const { return mSize >= kBlockBytes || !mFailure.isEmpty(); }
    // Writes the block out and empties it; false with the device's reason, also for a write
    // of a streaming block that failed before.
    bool flush(QIODevice& out, QString& why);

private:
    // A streaming block's write of what it holds; a failure is kept.
    void drain();

    QByteArray mBuffer;
    qsizetype mSize = 0;
    QIODevice* mOut = nullptr;
    QString mFailure;
};

namespace ExportRows {

// Bytes as upper-case hexadecimal, two digits each, onto the block (a part at a time).
void appendHex(ExportBlock& block, QByteArrayView bytes);
// bytes onto the block with each what in them written as with instead.
void putReplaced(ExportBlock& block, QByteArrayView bytes, QByteArrayView what, QByteArrayView with);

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
