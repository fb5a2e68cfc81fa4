/*
 * Moves export bytes from a row source to a device. Writers fill an ExportBlock, directly or
 * through the hex and replace helpers, and flush empties it whether the write succeeds or fails.
 * RecordSetRows copies each record into per-column arrays that the writers then read.
 */
#include "transfer/ExportRows.h"

#include <QIODevice>
#include <cerrno>
#include <cstring>

// mFailure is itself passed as the reason to fill in, so a failed flush is remembered. From then
// on nothing is written and the bytes are dropped, which lets later puts carry on without growing
// the buffer.
void ExportBlock::drain() {
    if (mFailure.isEmpty()) flush(*mOut, mFailure);
    mSize = 0;
}

bool ExportBlock::flush(QIODevice& out, QString& why) {
    if (!mFailure.isEmpty()) {
        why = mFailure;
        mSize = 0;
        return false;
    }
    qsizetype done = 0;
    bool retried = false;
    while (done < mSize) {
        // Cleared before each write so that an old errno is not reported as this failure's reason.
        errno = 0;
        const qint64 n = out.write(mBuffer.constData() + done, mSize - done);
        if (n > 0) {
            done += n;
            continue;
        }
        // A second short answer in a row: the device says why, or errno does.
        if (n < 0 || retried) {
            why = out.errorString();
            if ((why.isEmpty() || why == QLatin1String("Unknown error")) && errno != 0)
                why = QString::fromLocal8Bit(std::strerror(errno));
            if (why.isEmpty()) why = QStringLiteral("The output could not be written.");
            mSize = 0;
            return false;
        }
        retried = true;
    }
    mSize = 0;
    return true;
}

namespace ExportRows {

void appendHex(ExportBlock& block, QByteArrayView bytes) {
    static const char digits[] = "0123456789ABCDEF";
    // 32768 bytes make 65536 digits, half the initial buffer, so a streaming block drains rather
    // than grows.
    constexpr qsizetype kPart = ExportBlock::kBlockBytes / 2;
    for (qsizetype at = 0; at < bytes.size(); at += kPart) {
        const QByteArrayView part = bytes.sliced(at, std::min(kPart, bytes.size() - at));
        char* out = block.grow(2 * part.size());
        for (const char c : part) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = digits[b >> 4];
            *out++ = digits[b & 15];
        }
    }
}

void putReplaced(ExportBlock& block, QByteArrayView bytes, QByteArrayView what, QByteArrayView with) {
    qsizetype from = 0;
    // An empty what would match without advancing and loop forever. With a quote doubled, a"b goes
    // out as a, then two quotes, then b.
    if (!what.isEmpty())
        for (qsizetype at; (at = bytes.indexOf(what, from)) >= 0; from = at + what.size()) {
            block.put(bytes.sliced(from, at - from));
            block.put(with);
        }
    block.put(bytes.sliced(from));
}

bool RecordSetRows::next() {
    // The first call stays on the record the set already stands on; moving here would skip it.
    if (mStarted) mRecords.MoveNext();
    mStarted = true;
    if (mRecords.Error()) mError = mRecords.ErrorMessage();
    if (mRecords.AfterLastRow() || mRecords.Error()) return false;
    for (int i = 0; i < mRecords.FieldCount(); ++i) {
        const DatabaseField f = mRecords.IdxField(i + 1);
        const auto at = std::size_t(i);
        mKinds[at] = f.Kind();
        mBytes[at] = f.NativeValue();
        mReals[at] = f.Kind() == SqlKind::Real ? f.DoubleValue() : 0.0;
    }
    return true;
}

}  // namespace ExportRows
