#include "transfer/DelimitedWriter.h"

#include <QIODevice>

#include "platform/db/Database.h"
#include "platform/db/DatabaseField.h"
#include "platform/db/RecordSet.h"
#include "transfer/TransferProgress.h"

namespace DelimitedWriter {

QString separatorOf(const QString& typed) {
    return typed == QLatin1String("\\t") ? QStringLiteral("\t") : typed;
}

QByteArray hex(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

namespace {

constexpr qsizetype kBlockBytes = 1 << 16;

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

    // A text or number field (quotable).
    void quotable(QByteArray& line, const QByteArray& value) const {
        if (!mWrap.isEmpty()) {
            line += mWrap;
            if (value.contains(mWrap))
                line += QByteArray(value).replace(mWrap, mEscapedWrap);
            else
                line += value;
            line += mWrap;
        } else if (needsRfcQuotes(value)) {
            line += '"';
            line += QByteArray(value).replace("\"", "\"\"");
            line += '"';
        } else {
            line += value;
        }
    }

    void separator(QByteArray& line) const { line += mSeparator; }

private:
    bool needsRfcQuotes(const QByteArray& value) const {
        for (const char c : value)
            if (c == '"' || c == '\r' || c == '\n') return true;
        return !mSeparator.isEmpty() && value.contains(mSeparator);
    }

    TextEncoding mEncoding;
    QByteArray mSeparator;
    QByteArray mWrap;
    QByteArray mEscapedWrap;
};

bool flush(QIODevice& out, QByteArray& block) {
    const bool ok = out.write(block) == block.size();
    block.clear();
    return ok;
}

}  // namespace

TransferResult write(Database& db, const QString& sql, const SqlParams& params, const DelimitedOptions& options,
                     QIODevice& out, TransferProgress& progress) {
    const auto rs = db.SQLSelect(sql, params, RecordSet::Retention::ForwardOnly);
    if (!rs) return TransferResult::failed(db.ErrorMessage());
    if (rs->Error()) return TransferResult::failed(rs->ErrorMessage());

    const LineBuilder builder(options);
    const int n = rs->FieldCount();
    progress.setMessage(QStringLiteral("Exporting table ") + options.label + QStringLiteral(" ..."));

    QByteArray block;
    block.reserve(kBlockBytes + 4096);
    if (options.header) {
        for (int i = 0; i < n; ++i) {
            if (i) builder.separator(block);
            builder.quotable(block, builder.bytesOf(rs->ColumnName(i)));
        }
        block += options.lineEnd;
    }

    TransferResult result;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        for (int i = 1; i <= n; ++i) {
            if (i > 1) builder.separator(block);
            const DatabaseField field = rs->IdxField(i);
            switch (field.Kind()) {
            case SqlKind::Null:
                block += "NULL";
                break;
            case SqlKind::Blob:
                block += hex(field.NativeValue());
                break;
            default:
                if (options.filter) {
                    const QString text = options.encoding.isNull()
                                             ? QString::fromUtf8(field.NativeValue())
                                             : options.encoding.toUnicode(field.NativeValue());
                    builder.quotable(block, builder.bytesOf(options.filter->apply(text)));
                } else {
                    builder.quotable(block, field.NativeValue());
                }
            }
        }
        block += options.lineEnd;
        ++result.rows;
        if (block.size() >= kBlockBytes && !flush(out, block))
            return TransferResult::failed(out.errorString());
        if (progress.tick(result.rows)) return {TransferResult::Cancelled, QString(), result.rows};
    }
    if (rs->Error()) return TransferResult::failed(rs->ErrorMessage());
    if (!block.isEmpty() && !flush(out, block)) return TransferResult::failed(out.errorString());
    return result;
}

}  // namespace DelimitedWriter
