#include "transfer/ExportRows.h"

#include <QIODevice>
#include <cerrno>
#include <cstring>

bool ExportBlock::flush(QIODevice& out, QString& why) {
    qsizetype done = 0;
    bool retried = false;
    while (done < mSize) {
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
    char* out = block.grow(2 * bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = digits[b >> 4];
        *out++ = digits[b & 15];
    }
}

bool RecordSetRows::next() {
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
