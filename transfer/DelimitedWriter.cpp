#include "transfer/DelimitedWriter.h"

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DatabaseField.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLite3VM.h"
#include "transfer/TransferProgress.h"

namespace DelimitedWriter {

QString separatorOf(const QString& typed) {
    return typed == QLatin1String("\\t") ? QStringLiteral("\t") : typed;
}

QByteArray hex(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

namespace {

constexpr qsizetype kBlockBytes = 1 << 16;

// The block of output being built: plain copies into a buffer that only grows, written
// out whole (QByteArray's own appends cost more than the copies themselves here).
class Sink {
public:
    Sink() : mBuffer(kBlockBytes * 2, Qt::Uninitialized) {}
    void put(const char* data, qsizetype n) {
        if (mSize + n > mBuffer.size()) mBuffer.resize(std::max(mBuffer.size() * 2, mSize + n));
        std::memcpy(mBuffer.data() + mSize, data, std::size_t(n));
        mSize += n;
    }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }
    void put(char c) { put(&c, 1); }
    char* grow(qsizetype n) {
        if (mSize + n > mBuffer.size()) mBuffer.resize(std::max(mBuffer.size() * 2, mSize + n));
        char* at = mBuffer.data() + mSize;
        mSize += n;
        return at;
    }
    qsizetype size() const { return mSize; }
    bool flush(QIODevice& out) {
        const bool ok = out.write(mBuffer.constData(), mSize) == mSize;
        mSize = 0;
        return ok;
    }

private:
    QByteArray mBuffer;
    qsizetype mSize = 0;
};

// The settings turned into bytes once, and the quoting of one field.
class LineBuilder {
public:
    explicit LineBuilder(const DelimitedOptions& options)
        : mEncoding(options.encoding),
          mSeparator(bytesOf(separatorOf(options.separator))),
          mWrap(bytesOf(options.wrap)),
          mEscapedWrap(bytesOf(options.escape) + mWrap) {}

    QByteArray bytesOf(const QString& text) const {
        return mEncoding.isNull() ? text.toUtf8() : mEncoding.fromUnicode(text);
    }
    QString textOf(QByteArrayView bytes) const {
        const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
        return mEncoding.isNull() ? QString::fromUtf8(raw) : mEncoding.toUnicode(raw);
    }

    // A text or number field (quotable).
    void quotable(Sink& line, QByteArrayView value) const {
        if (!mWrap.isEmpty()) {
            line.put(mWrap);
            if (value.contains(mWrap))
                line.put(QByteArray(value.data(), value.size()).replace(mWrap, mEscapedWrap));
            else
                line.put(value);
            line.put(mWrap);
        } else if (needsRfcQuotes(value)) {
            line.put('"');
            line.put(QByteArray(value.data(), value.size()).replace("\"", "\"\""));
            line.put('"');
        } else {
            line.put(value);
        }
    }

    void separator(Sink& line) const { line.put(mSeparator); }

private:
    bool needsRfcQuotes(QByteArrayView value) const {
        const int single = mSeparator.size() == 1 ? static_cast<unsigned char>(mSeparator[0]) : -1;
        for (const char c : value)
            if (c == '"' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) == single) return true;
        return mSeparator.size() > 1 && value.contains(mSeparator);
    }

    TextEncoding mEncoding;
    QByteArray mSeparator;
    QByteArray mWrap;
    QByteArray mEscapedWrap;
};

void appendHex(Sink& line, QByteArrayView bytes) {
    static const char digits[] = "0123456789ABCDEF";
    char* out = line.grow(2 * bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = digits[b >> 4];
        *out++ = digits[b & 15];
    }
}

// Where the rows come from: a compiled statement on an SQLite connection (values read in
// place), or a forward-only record set on any other connection.
// A real in the program's text form (sqliteRealText: 15 significant digits, always a
// decimal point), made in place: this is the hot spot of exporting numbers.
QByteArrayView realText(double v, char (&buf)[64]) {
    if (std::isnan(v)) return {};
    if (std::isinf(v)) return v > 0 ? QByteArrayView("Inf") : QByteArrayView("-Inf");
    const auto r = std::to_chars(buf, buf + sizeof buf - 4, v, std::chars_format::general, 15);
    char* end = r.ptr;
    if (!std::memchr(buf, '.', std::size_t(end - buf))) {
        char* e = static_cast<char*>(std::memchr(buf, 'e', std::size_t(end - buf)));
        if (!e) e = end;
        std::memmove(e + 2, e, std::size_t(end - e));
        e[0] = '.';
        e[1] = '0';
        end += 2;
    }
    return QByteArrayView(buf, end - buf);
}

class VmRows {
public:
    explicit VmRows(SQLite3VM& vm) : vm(vm) {}
    int columns() const { return vm.ColumnCount(); }
    QString name(int i) const { return vm.ColumnName(i); }
    // True on a row; false at the end or on failure (error()).
    bool next() {
        const int rc = vm.VMStep();
        if (rc == SQLite3VM::kRow) return true;
        if (rc != SQLite3VM::kDone) mError = vm.ErrorMessage();
        return false;
    }
    SqlKind kind(int i) const { return vm.ColumnKind(i); }
    QByteArrayView bytes(int i) {
        return vm.ColumnKind(i) == SqlKind::Real ? realText(vm.ColumnReal(i), mReal) : vm.ColumnBytes(i);
    }
    const QString& error() const { return mError; }

private:
    SQLite3VM& vm;
    char mReal[64];
    QString mError;
};

class RecordSetRows {
public:
    explicit RecordSetRows(RecordSet& rs) : rs(rs) {}
    int columns() const { return rs.FieldCount(); }
    QString name(int i) const { return rs.ColumnName(i); }
    bool next() {
        if (mStarted) rs.MoveNext();
        mStarted = true;
        if (rs.Error()) mError = rs.ErrorMessage();
        if (rs.AfterLastRow() || rs.Error()) return false;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const DatabaseField f = rs.IdxField(i + 1);
            mKinds[i] = f.Kind();
            mBytes[i] = f.NativeValue();
        }
        return true;
    }
    SqlKind kind(int i) const { return mKinds[i]; }
    QByteArrayView bytes(int i) const { return mBytes[i]; }
    const QString& error() const { return mError; }

private:
    RecordSet& rs;
    bool mStarted = false;
    QString mError;
    std::vector<SqlKind> mKinds = std::vector<SqlKind>(std::size_t(rs.FieldCount()));
    std::vector<QByteArray> mBytes = std::vector<QByteArray>(std::size_t(rs.FieldCount()));
};

template <typename Rows>
TransferResult writeRows(Rows& rows, const DelimitedOptions& options, QIODevice& out, TransferProgress& progress) {
    const LineBuilder builder(options);
    const int n = rows.columns();
    progress.setMessage(QStringLiteral("Exporting table ") + options.label + QStringLiteral(" ..."));

    Sink block;
    const auto flush = [&] { return block.flush(out); };
    if (options.header) {
        for (int i = 0; i < n; ++i) {
            if (i) builder.separator(block);
            builder.quotable(block, builder.bytesOf(rows.name(i)));
        }
        block.put(options.lineEnd);
    }

    TransferResult result;
    while (rows.next()) {
        for (int i = 0; i < n; ++i) {
            if (i) builder.separator(block);
            switch (rows.kind(i)) {
            case SqlKind::Null:
                block.put("NULL", 4);
                break;
            case SqlKind::Blob:
                appendHex(block, rows.bytes(i));
                break;
            default:
                if (options.filter)
                    builder.quotable(block, builder.bytesOf(options.filter->apply(builder.textOf(rows.bytes(i)))));
                else
                    builder.quotable(block, rows.bytes(i));
            }
        }
        block.put(options.lineEnd);
        ++result.rows;
        if (block.size() >= kBlockBytes && !flush()) return TransferResult::failed(out.errorString());
        if (progress.tick(result.rows)) return {TransferResult::Cancelled, QString(), result.rows};
    }
    if (!rows.error().isEmpty()) return TransferResult::failed(rows.error());
    if (block.size() && !flush()) return TransferResult::failed(out.errorString());
    return result;
}

}  // namespace

TransferResult write(Database& db, const QString& sql, const SqlParams& params, const DelimitedOptions& options,
                     QIODevice& out, TransferProgress& progress) {
    if (auto* sqlite = dynamic_cast<SQLiteConnection*>(&db)) {
        const auto vm = sqlite->Compile(sql);
        if (!vm) return TransferResult::failed(db.ErrorMessage());
        for (std::size_t i = 0; i < params.size(); ++i)
            if (!vm->Bind(int(i) + 1, params[i])) return TransferResult::failed(vm->ErrorMessage());
        VmRows rows(*vm);
        return writeRows(rows, options, out, progress);
    }
    const auto rs = db.SQLSelect(sql, params, RecordSet::Retention::ForwardOnly);
    if (!rs) return TransferResult::failed(db.ErrorMessage());
    return write(*rs, options, out, progress);
}

TransferResult write(RecordSet& rs, const DelimitedOptions& options, QIODevice& out, TransferProgress& progress) {
    if (rs.Error()) return TransferResult::failed(rs.ErrorMessage());
    RecordSetRows rows(rs);
    return writeRows(rows, options, out, progress);
}

}  // namespace DelimitedWriter
