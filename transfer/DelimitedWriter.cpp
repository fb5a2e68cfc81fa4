/*
 * Turns the rows of a query or of an open record set into delimited text on a device, row by row.
 * Both write overloads end in writeRows, a template over the row source; for a query,
 * ExportRows::read picks that source. writeRows sends fields through LineBuilder into one
 * streaming ExportBlock, which is flushed between rows when full and once more at the end, so part
 * of the output can reach the device before a later row fails.
 */
#include "transfer/DelimitedWriter.h"

#include <QIODevice>
#include <charconv>
#include <cmath>
#include <cstring>

#include "transfer/ExportRows.h"
#include "transfer/TransferProgress.h"

namespace DelimitedWriter {

QString separatorOf(const QString& typed) {
    return typed == QLatin1String("\\t") ? QStringLiteral("\t") : typed;
}

QByteArray hex(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

namespace {

using ExportRows::appendHex;

// The settings turned into bytes once, and the quoting of one field.
class LineBuilder {
public:
    // Members are initialised in declaration order: mEncoding must stay first because bytesOf
    // reads it, and mWrap must precede mEscapedWrap, which is built from it.
    explicit LineBuilder(const DelimitedOptions& options)
        : mEncoding(options.encoding),
          mSeparator(bytesOf(separatorOf(options.separator))),
          mWrap(bytesOf(options.wrap)),
          mEscapedWrap(bytesOf(options.escape) + mWrap) {}

    QByteArray bytesOf(const QString& text) const {
        return mEncoding.isNull() ? text.toUtf8() : mEncoding.fromUnicode(text);
    }
    QString textOf(QByteArrayView bytes) const {
        // fromRawData copies nothing, so raw is valid only as long as the caller's bytes and must
        // not outlive this call.
        const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
        return mEncoding.isNull() ? QString::fromUtf8(raw) : mEncoding.toUnicode(raw);
    }

    // A text or number field (quotable).
    void quotable(ExportBlock& line, QByteArrayView value) const {
        if (!mWrap.isEmpty()) {
            line.put(mWrap);
            ExportRows::putReplaced(line, value, mWrap, mEscapedWrap);
            line.put(mWrap);
        } else if (needsRfcQuotes(value)) {
            line.put('"');
            ExportRows::putReplaced(line, value, "\"", "\"\"");
            line.put('"');
        } else {
            line.put(value);
        }
    }

    void separator(ExportBlock& line) const { line.put(mSeparator); }

private:
    bool needsRfcQuotes(QByteArrayView value) const {
        if (value == QByteArrayView("NULL")) return true;  // the text, not the bare word of NULL
        // No byte equals -1, so a separator of several bytes, or an empty one, never matches in
        // this loop; one of several bytes is searched for as a whole afterwards.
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

// A real in the program's text form (sqliteRealText: 15 significant digits, always a
// decimal point), made in place: this is the hot spot of exporting numbers.
QByteArrayView realText(double v, char (&buf)[64]) {
    if (std::isnan(v)) return {};
    if (std::isinf(v)) return v > 0 ? QByteArrayView("Inf") : QByteArrayView("-Inf");
    // Fifteen digits turn 0.1 + 0.2 into 0.3. Four bytes are held back from to_chars so that the
    // two inserted below always fit.
    const auto r = std::to_chars(buf, buf + sizeof buf - 4, v, std::chars_format::general, 15);
    char* end = r.ptr;
    if (!std::memchr(buf, '.', std::size_t(end - buf))) {
        // The point goes before an exponent, or else at the end: 5 becomes 5.0 and 1e+20 becomes
        // 1.0e+20.
        char* e = static_cast<char*>(std::memchr(buf, 'e', std::size_t(end - buf)));
        if (!e) e = end;
        std::memmove(e + 2, e, std::size_t(end - e));
        e[0] = '.';
        e[1] = '0';
        end += 2;
    }
    return QByteArrayView(buf, end - buf);
}

template <typename Rows>
TransferResult writeRows(Rows& rows, const DelimitedOptions& options, QIODevice& out, TransferProgress& progress) {
    const LineBuilder builder(options);
    const int n = rows.columns();
    progress.setMessage(QStringLiteral("Exporting table ") + options.label + QStringLiteral(" ..."));

    ExportBlock block(out);
    QString why;
    if (options.header) {
        for (int i = 0; i < n; ++i) {
            if (i) builder.separator(block);
            builder.quotable(block, builder.bytesOf(rows.name(i)));
        }
        block.put(options.lineEnd);
    }

    TransferResult result;
    char real[64];
    while (rows.next()) {
        for (int i = 0; i < n; ++i) {
            if (i) builder.separator(block);
            const SqlKind kind = rows.kind(i);
            if (kind == SqlKind::Null) {
                block.put("NULL", 4);
                continue;
            }
            if (kind == SqlKind::Blob) {
                appendHex(block, rows.bytes(i));
                continue;
            }
            // A real's view can point into the shared buffer, so it must be written before the
            // next real overwrites it. Numbers take the same path as texts, so filter and quoting
            // apply to them too.
            const QByteArrayView value = kind == SqlKind::Real ? realText(rows.real(i), real) : rows.bytes(i);
            if (options.filter)
                builder.quotable(block, builder.bytesOf(options.filter->apply(builder.textOf(value))));
            else
                builder.quotable(block, value);
        }
        block.put(options.lineEnd);
        ++result.rows;
        // full() also turns true once a streamed write inside a long row has failed, so the export
        // stops at the end of that row.
        if (block.full() && !block.flush(out, why)) return TransferResult::failed(why);
        if (progress.tick(result.rows)) return {TransferResult::Cancelled, QString(), result.rows, {}};
    }
    // next() returns false both at the end and on failure, so the error must be checked before the
    // rows count as complete.
    if (!rows.error().isEmpty()) return TransferResult::failed(rows.error());
    if (!block.flush(out, why)) return TransferResult::failed(why);
    return result;
}

}  // namespace

TransferResult write(Database& db, const QString& sql, const SqlParams& params, const DelimitedOptions& options,
                     QIODevice& out, TransferProgress& progress) {
    // The parameter is auto because read may pass VmRows or RecordSetRows; writeRows is compiled
    // for each.
    return ExportRows::read(db, sql, params, [&](auto& rows) { return writeRows(rows, options, out, progress); });
}

TransferResult write(RecordSet& rs, const DelimitedOptions& options, QIODevice& out, TransferProgress& progress) {
    if (rs.Error()) return TransferResult::failed(rs.ErrorMessage());
    ExportRows::RecordSetRows rows(rs);
    return writeRows(rows, options, out, progress);
}

}  // namespace DelimitedWriter
