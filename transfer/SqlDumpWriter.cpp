#include "transfer/SqlDumpWriter.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <charconv>
#include <cmath>
#include <cstring>

#include "schema/DatabaseExtensions.h"
#include "transfer/ExportRows.h"
#include "transfer/TransferProgress.h"

namespace SqlDumpWriter {

QString noTableMessage() { return QStringLiteral("No table is selected. Tick at least one table to export."); }

namespace {

// A REAL made in place: the shortest digits that read back as the same double (always
// the C locale), ".0" added where they would read as an integer.
QByteArrayView realText(double value, char (&buf)[48]) {
    if (std::isinf(value)) return value > 0 ? QByteArrayView("1e999") : QByteArrayView("-1e999");
    const auto r = std::to_chars(buf, buf + sizeof buf - 2, value);
    char* end = r.ptr;
    if (!std::memchr(buf, '.', std::size_t(end - buf)) && !std::memchr(buf, 'e', std::size_t(end - buf)) &&
        !std::memchr(buf, 'n', std::size_t(end - buf))) {
        *end++ = '.';
        *end++ = '0';
    }
    return QByteArrayView(buf, end - buf);
}

}  // namespace

QByteArray realLiteral(double value) {
    char buf[48];
    return realText(value, buf).toByteArray();
}

namespace {

namespace DX = DatabaseExtensions;

// A stand-in for CR or LF inside a literal that the text does not hold: the first choice,
// else the second, else a numbered one (as the sqlite3 tool picks them).
QByteArray unusedMarker(QByteArrayView text, const char* first, const char* second) {
    if (!text.contains(QByteArrayView(first))) return first;
    if (!text.contains(QByteArrayView(second))) return second;
    for (unsigned i = 0;; ++i) {
        const QByteArray marker = '(' + QByteArray(first) + QByteArray::number(i) + ')';
        if (!text.contains(marker)) return marker;
    }
}

// A text without NUL and in valid UTF-8 as one quoted literal; CR and LF stand in it as
// markers that replace() turns back, so the literal stays on its line.
void appendLiteral(ExportBlock& out, QByteArrayView text) {
    bool quote = false, cr = false, lf = false;
    for (const char c : text) {
        quote |= c == '\'';
        cr |= c == '\r';
        lf |= c == '\n';
    }
    if (!quote && !cr && !lf) {
        out.put('\'');
        out.put(text);
        out.put('\'');
        return;
    }
    const QByteArray lfMarker = lf ? unusedMarker(text, "\\n", "\\012") : QByteArray();
    const QByteArray crMarker = cr ? unusedMarker(text, "\\r", "\\015") : QByteArray();
    if (lf) out.put(QByteArrayView("replace("));
    if (cr) out.put(QByteArrayView("replace("));
    out.put('\'');
    for (const char c : text) {
        switch (c) {
        case '\'': out.put(QByteArrayView("''")); break;
        case '\r': out.put(crMarker); break;
        case '\n': out.put(lfMarker); break;
        default: out.put(c);
        }
    }
    out.put('\'');
    if (cr) {
        out.put(QByteArrayView(",'"));
        out.put(crMarker);
        out.put(QByteArrayView("',char(13))"));
    }
    if (lf) {
        out.put(QByteArrayView(",'"));
        out.put(lfMarker);
        out.put(QByteArrayView("',char(10))"));
    }
}

// Neither reader takes every byte inside a literal: the sqlite3 tool reads a line as a C
// string, so a NUL cuts it (and the rest of the line joins the next statement), and our
// Import SQL decodes a line that is not valid UTF-8, changing its bytes. A NUL is written
// as char(0) joined to the literals around it, which holds in a database of any encoding;
// a text that is not valid UTF-8 is written as its bytes cast to text, which holds in a
// UTF-8 database (the only kind that can store it).
void appendText(ExportBlock& out, QByteArrayView text) {
    bool nul = false, high = false;
    for (const char c : text) {
        nul |= c == '\0';
        high |= (c & 0x80) != 0;
    }
    if (high && !TextEncoding::isValidUtf8(QByteArray::fromRawData(text.data(), text.size()))) {
        out.put(QByteArrayView("CAST(X'"));
        ExportRows::appendHex(out, text);
        out.put(QByteArrayView("' AS TEXT)"));
        return;
    }
    if (!nul) {
        appendLiteral(out, text);
        return;
    }
    // Runs of other bytes as literals, runs of NULs as char(0,0,...), joined by ||.
    qsizetype i = 0;
    while (i < text.size()) {
        if (i) out.put(QByteArrayView("||"));
        qsizetype j = i;
        if (text[i] == '\0') {
            out.put(QByteArrayView("char(0"));
            for (++j; j < text.size() && text[j] == '\0'; ++j) out.put(QByteArrayView(",0"));
            out.put(')');
        } else {
            while (j < text.size() && text[j] != '\0') ++j;
            appendLiteral(out, text.sliced(i, j - i));
        }
        i = j;
    }
}

QString key(const QString& name) { return name.toLower(); }  // names match without regard to case

// The columns of one table as the dump reads them.
struct TableColumns {
    QStringList stored;    // quoted, generated ones left out; empty when unreadable
    QStringList all;       // every name, hidden ones included
    QString primaryKey;    // the one column of a single-column primary key
};

class Dump {
public:
    Dump(Database& db, const SqlDumpOptions& options, QIODevice& out, TransferProgress& progress)
        : mDb(db), mOptions(options), mOut(out), mProgress(progress), mBlock(out) {
        for (const QString& table : options.tables) mTicked.insert(key(table));
    }

    TransferResult run() {
        if (mOptions.tables.isEmpty()) return TransferResult::failed(noTableMessage());
        readKinds();
        statement("PRAGMA foreign_keys=OFF;");
        statement("BEGIN TRANSACTION;");
        if (mOptions.createTables && !creates()) return finish();
        if (mOptions.data && (!data() || !counters())) return finish();
        if (mOptions.views && !objects(QStringLiteral("view"), "views")) return finish();
        if (mOptions.indexes && !objects(QStringLiteral("index"), "indexes")) return finish();
        if (mOptions.triggers && !objects(QStringLiteral("trigger"), "triggers")) return finish();
        statement("COMMIT;");
        if (!mBlock.flush(mOut, mResult.message)) mResult.status = TransferResult::Failed;
        return mResult;
    }

private:
    QByteArray bytesOf(const QString& text) const {
        return mOptions.encoding.isNull() ? text.toUtf8() : mOptions.encoding.fromUnicode(text);
    }
    QString textOf(QByteArrayView bytes) const {
        const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
        return mOptions.encoding.isNull() ? QString::fromUtf8(raw) : mOptions.encoding.toUnicode(raw);
    }

    // The outcome of a run that stopped early: Cancelled, or Failed with its message.
    TransferResult finish() {
        if (mResult.status == TransferResult::Done) mResult.status = TransferResult::Failed;
        return mResult;
    }
    bool cancelled() {
        if (!mProgress.tick(mResult.rows)) return false;
        mResult.status = TransferResult::Cancelled;
        return true;
    }
    bool failed(const QString& why) {
        mResult.status = TransferResult::Failed;
        mResult.message = why;
        return false;
    }
    // One statement and the line end; false when the block could not be written.
    bool statement(QByteArrayView sql) {
        mBlock.put(sql);
        mBlock.put(mOptions.lineEnd);
        return !mBlock.full() || flush();
    }
    bool flush() {
        QString why;
        return mBlock.flush(mOut, why) || failed(why);
    }

    // What kind of table each name is ("table", "virtual", "shadow"), from the engine.
    void readKinds() {
        const auto rs = mDb.SQLSelect(QStringLiteral("SELECT name, type FROM pragma_table_list WHERE schema = 'main';"));
        for (; rs && !rs->AfterLastRow(); rs->MoveNext())
            mKinds.insert(key(rs->IdxField(1).StringValue()), rs->IdxField(2).StringValue());
    }
    bool isVirtual(const QString& table) const { return mKinds.value(key(table)) == QLatin1String("virtual"); }
    // A shadow table's virtual table is its name up to the last "_" (the engine's own rule).
    QString ownerOf(const QString& table) const {
        if (mKinds.value(key(table)) != QLatin1String("shadow")) return QString();
        return table.left(table.lastIndexOf(u'_'));
    }
    // A shadow table that goes with its ticked virtual table rather than on its own.
    bool goesWithOwner(const QString& table) const {
        const QString owner = ownerOf(table);
        return !owner.isEmpty() && mTicked.contains(key(owner));
    }
    QStringList shadowsOf(const QString& table) const {
        QStringList names;
        const auto rs = mDb.SQLSelect(QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = 'main' AND "
                                                    "type = 'shadow' ORDER BY name;"));
        for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
            const QString name = rs->IdxField(1).StringValue();
            if (key(ownerOf(name)) == key(table)) names << name;
        }
        return names;
    }

    bool creates() {
        for (const QString& table : mOptions.tables) {
            if (goesWithOwner(table)) continue;
            mProgress.setMessage(QStringLiteral("Exporting create sql for table ") + table + QStringLiteral("..."));
            if (!statement(bytesOf(DX::GetRawSQL(mDb, table, QString(), true))) || cancelled()) return false;
        }
        return true;
    }

    bool data() {
        for (const QString& table : mOptions.tables) {
            if (goesWithOwner(table)) continue;
            mProgress.setMessage(QStringLiteral("Exporting data for table ") + table + QStringLiteral("..."));
            if (!isVirtual(table)) {
                if (!rowsOf(table)) return false;
                continue;
            }
            // The rows of a virtual table live in its shadow tables; its CREATE filled them
            // with a start of their own, which the dump's rows replace.
            for (const QString& shadow : shadowsOf(table))
                if (!statement(bytesOf(QStringLiteral("DELETE FROM %1;").arg(DX::SQLiteEscape(shadow)))) ||
                    !rowsOf(shadow))
                    return false;
        }
        return true;
    }

    // The AUTOINCREMENT counters of the ticked tables, which may stand above their highest
    // rowid. Cleared first, then written in their own order, so a new database gets them
    // as the old one held them.
    bool counters() {
        QStringList names;
        for (const QString& table : mOptions.tables) names << DX::SQLiteEscapeLiteral(table);
        const QString in = names.join(u',');
        const auto rs = mDb.SQLSelect(
            QStringLiteral("SELECT name, seq FROM sqlite_sequence WHERE name IN (%1) ORDER BY rowid;").arg(in));
        if (!rs || rs->Error() || rs->AfterLastRow()) return true;  // no counters (or no AUTOINCREMENT table)
        if (!statement(bytesOf(QStringLiteral("DELETE FROM sqlite_sequence WHERE name IN (%1);").arg(in))))
            return false;
        for (; !rs->AfterLastRow(); rs->MoveNext()) {
            const QString sql = QStringLiteral("INSERT INTO sqlite_sequence VALUES(%1,%2);")
                                    .arg(DX::SQLiteEscapeLiteral(rs->IdxField(1).StringValue()),
                                         QString::number(rs->IdxField(2).IntegerValue()));
            if (!statement(bytesOf(sql))) return false;
        }
        return true;
    }

    TableColumns columnsOf(const QString& table) {
        TableColumns columns;
        const auto rs = mDb.SQLSelect(QStringLiteral("SELECT name, hidden, pk FROM pragma_table_xinfo(?);"),
                                     {SqlValue(table)});
        int keys = 0;
        for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
            const QString name = rs->IdxField(1).StringValue();
            columns.all << name;
            if (rs->IdxField(2).IntegerValue() == 0) columns.stored << DX::SQLiteEscapeColumn(name);
            if (rs->IdxField(3).IntegerValue() > 0) {
                ++keys;
                columns.primaryKey = name;
            }
        }
        if (keys != 1) columns.primaryKey.clear();
        return columns;
    }

    // The name under which the table's rowid is written, or empty when it has none of its
    // own to keep: WITHOUT ROWID, a rowid that is its INTEGER PRIMARY KEY column (read
    // with the columns already), or every name taken by a column.
    QString rowidName(const QString& table, const TableColumns& columns) {
        SQLiteConnection* sqlite = mDb.Local();
        if (!sqlite || columns.stored.isEmpty()) return QString();
        QString name;
        for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
            const QString c = QString::fromLatin1(candidate);
            if (!columns.all.contains(c, Qt::CaseInsensitive)) {
                name = c;
                break;
            }
        }
        if (name.isEmpty()) return QString();
        const auto vm = sqlite->Compile(QStringLiteral("SELECT %1 FROM %2;").arg(name, DX::SQLiteEscape(table)));
        if (!vm || vm->ColumnCount() != 1) return QString();
        // The engine names the column a rowid reads: its alias, or "rowid".
        const QString origin = vm->ColumnOriginName(0);
        if (!columns.primaryKey.isEmpty() && origin.compare(columns.primaryKey, Qt::CaseInsensitive) == 0)
            return QString();
        // Rowids 1 to n in order are what a restore gives anyway: written, they would only
        // slow it down (each row's place sought instead of appended).
        const QString sequential = DX::SQLString(
            mDb, QStringLiteral("SELECT count(*) = max(%1) AND min(%1) = 1 FROM %2;").arg(name, DX::SQLiteEscape(table)));
        if (sequential != QLatin1String("0")) return QString();
        return name;
    }

    template <typename Rows>
    void value(Rows& rows, int i, bool filtered) {
        switch (rows.kind(i)) {
        case SqlKind::Null:
            mBlock.put("NULL", 4);
            return;
        case SqlKind::Blob:
            mBlock.put(QByteArrayView("X'"));
            ExportRows::appendHex(mBlock, rows.bytes(i));
            mBlock.put('\'');
            return;
        case SqlKind::Text:
            if (filtered && mOptions.filter)
                appendText(mBlock, bytesOf(mOptions.filter->apply(textOf(rows.bytes(i)))));
            else
                appendText(mBlock, rows.bytes(i));
            return;
        default:
            break;
        }
        char real[48];
        const QByteArrayView number = rows.kind(i) == SqlKind::Real ? realText(rows.real(i), real) : rows.bytes(i);
        if (filtered && mOptions.filter) {
            const QString text = QString::fromLatin1(number.data(), number.size());
            const QString changed = mOptions.filter->apply(text);
            if (changed != text) {
                appendText(mBlock, bytesOf(changed));
                return;
            }
        }
        mBlock.put(number);
    }

    bool rowsOf(const QString& table) {
        const QString quoted = DX::SQLiteEscape(table);
        const TableColumns columns = columnsOf(table);
        const QString rowid = rowidName(table, columns);
        QStringList selected = columns.stored;
        if (!rowid.isEmpty()) selected.prepend(rowid);
        const QString select = QStringLiteral("SELECT ") +
                               (selected.isEmpty() ? QStringLiteral("*") : selected.join(u',')) +
                               QStringLiteral(" FROM ") + quoted + u';';
        // The column list only where the values are not simply every column in order: it
        // costs the restore a little on every row.
        const bool list = !rowid.isEmpty() || columns.stored.isEmpty() || columns.stored.size() != columns.all.size();
        const TransferResult read = ExportRows::read(mDb, select, {}, [&](auto& rows) {
            const int n = rows.columns();
            QStringList names = selected;
            if (names.isEmpty())
                for (int i = 0; i < n; ++i) names << DX::SQLiteEscapeColumn(rows.name(i));
            const QByteArray head = "INSERT INTO " + bytesOf(quoted) +
                                    (list ? '(' + bytesOf(names.join(u',')) + ')' : QByteArray()) + " VALUES(";
            const int firstValue = rowid.isEmpty() ? 0 : 1;
            while (rows.next()) {
                mBlock.put(head);
                for (int i = 0; i < n; ++i) {
                    if (i) mBlock.put(',');
                    value(rows, i, i >= firstValue);
                }
                mBlock.put(QByteArrayView(");"));
                mBlock.put(mOptions.lineEnd);
                ++mResult.rows;
                if (mBlock.full() && !flush()) return mResult;
                if (cancelled()) return mResult;
            }
            if (!rows.error().isEmpty()) failed(rows.error());
            return mResult;
        });
        if (read.status == TransferResult::Failed && mResult.status == TransferResult::Done) failed(read.message);
        return mResult.status == TransferResult::Done;
    }

    // The views, indexes or triggers of the dump, by name: every view; the indexes and
    // triggers of the ticked tables, and with the views those on views.
    bool objects(const QString& type, const char* plural) {
        mProgress.setMessage(QStringLiteral("Exporting %1...").arg(QLatin1String(plural)));
        QStringList names;
        const auto rs = mDb.SQLSelect(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = ? AND "
                                                    "sql NOTNULL ORDER BY name;"),
                                     {SqlValue(type)});
        for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
            const QString on = rs->IdxField(2).StringValue();
            const bool wanted = type == QLatin1String("view") || mTicked.contains(key(on)) ||
                                (mOptions.views && mKinds.value(key(on)) == QLatin1String("view"));
            if (wanted) names << rs->IdxField(1).StringValue();
        }
        for (const QString& name : std::as_const(names))
            if (!statement(bytesOf(DX::GetRawSQL(mDb, name, type, true))) || cancelled()) return false;
        return true;
    }

    Database& mDb;
    const SqlDumpOptions& mOptions;
    QIODevice& mOut;
    TransferProgress& mProgress;
    TransferResult mResult;
    ExportBlock mBlock;
    QSet<QString> mTicked;
    QHash<QString, QString> mKinds;
};

}  // namespace

QByteArray textLiteral(QByteArrayView text) {
    ExportBlock block;
    appendText(block, text);
    return block.data().toByteArray();
}

TransferResult write(Database& db, const SqlDumpOptions& options, QIODevice& out, TransferProgress& progress) {
    return Dump(db, options, out, progress).run();
}

}  // namespace SqlDumpWriter
