#include "transfer/SqlDumpWriter.h"

#include <QIODevice>
#include <QLocale>
#include <cmath>

#include "platform/db/Database.h"
#include "platform/db/DatabaseField.h"
#include "platform/db/RecordSet.h"
#include "schema/DatabaseExtensions.h"
#include "transfer/DelimitedWriter.h"
#include "transfer/TransferProgress.h"

namespace SqlDumpWriter {

QString noTableMessage() { return QStringLiteral("No table is selected. Tick at least one table to export."); }

QByteArray realLiteral(double value) {
    if (std::isinf(value)) return value > 0 ? QByteArray("1e999") : QByteArray("-1e999");
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    bool integral = true;
    for (const char c : text)
        if (c == '.' || c == 'e' || c == 'E' || c == 'n' || c == 'i') integral = false;
    if (integral) text += ".0";
    return text;
}

namespace {

constexpr qsizetype kDumpBlockBytes = 1 << 16;

QByteArray literalOf(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '\'';
    out += QByteArray(bytes).replace("'", "''");
    out += '\'';
    return out;
}

class Dump {
public:
    Dump(Database& db, const SqlDumpOptions& options, QIODevice& out, TransferProgress& progress)
        : db(db), options(options), out(out), progress(progress) {}

    TransferResult run() {
        if (options.tables.isEmpty()) return TransferResult::failed(noTableMessage());
        if (options.createTables) {
            for (const QString& table : options.tables) {
                progress.setMessage(QStringLiteral("Exporting create sql for table ") + table + QStringLiteral("..."));
                if (!statement(bytesOf(DatabaseExtensions::GetRawSQL(db, table, QString(), true)))) return failed();
                if (progress.tick(result.rows)) return cancelled();
            }
        }
        if (options.data) {
            for (const QString& table : options.tables) {
                progress.setMessage(QStringLiteral("Exporting data for table ") + table + QStringLiteral("..."));
                if (!rowsOf(table)) return result.status == TransferResult::Cancelled ? result : failed();
            }
        }
        if (options.views && !objects(QStringLiteral("view"), &DatabaseExtensions::GetViews, "views")) return failed();
        if (options.indexes && !objects(QStringLiteral("index"), &DatabaseExtensions::GetIndexes, "indexes"))
            return failed();
        if (options.triggers && !objects(QStringLiteral("trigger"), &DatabaseExtensions::GetTriggers, "triggers"))
            return failed();
        if (result.status != TransferResult::Done) return result;
        if (!block.isEmpty() && !flush()) return failed();
        return result;
    }

private:
    QByteArray bytesOf(const QString& text) const {
        return options.encoding.isNull() ? text.toUtf8() : options.encoding.fromUnicode(text);
    }
    QString textOf(const QByteArray& bytes) const {
        return options.encoding.isNull() ? QString::fromUtf8(bytes) : options.encoding.toUnicode(bytes);
    }

    TransferResult failed() {
        if (result.message.isEmpty()) result.message = out.errorString();
        result.status = TransferResult::Failed;
        return result;
    }
    TransferResult cancelled() {
        result.status = TransferResult::Cancelled;
        return result;
    }

    bool flush() {
        const bool ok = out.write(block) == block.size();
        block.clear();
        return ok;
    }
    bool statement(const QByteArray& sql) {
        block += sql;
        block += options.lineEnd;
        return block.size() < kDumpBlockBytes || flush();
    }

    // The table's stored columns (generated ones left out), quoted; empty when the table
    // list cannot be read, and then every column of SELECT * is taken.
    QStringList storedColumns(const QString& table) {
        QStringList names;
        const auto rs = db.SQLSelect(QStringLiteral("PRAGMA table_xinfo(") + DatabaseExtensions::SQLiteEscape(table) +
                                     QStringLiteral(");"));
        if (!rs) return names;
        const int name = rs->FieldIndex(QStringLiteral("name")) + 1;
        const int hidden = rs->FieldIndex(QStringLiteral("hidden")) + 1;
        if (name <= 0) return names;
        for (; !rs->AfterLastRow(); rs->MoveNext())
            if (hidden <= 0 || rs->IdxField(hidden).IntegerValue() == 0)
                names << DatabaseExtensions::SQLiteEscapeColumn(rs->IdxField(name).StringValue());
        return names;
    }

    void value(QByteArray& values, const DatabaseField& field) {
        switch (field.Kind()) {
        case SqlKind::Null:
            values += "NULL";
            return;
        case SqlKind::Blob:
            values += "X'" + DelimitedWriter::hex(field.NativeValue()) + '\'';
            return;
        case SqlKind::Text:
            values += literalOf(options.filter ? bytesOf(options.filter->apply(textOf(field.NativeValue())))
                                               : field.NativeValue());
            return;
        default:
            break;
        }
        const QByteArray number =
            field.Kind() == SqlKind::Real ? realLiteral(field.DoubleValue()) : QByteArray::number(field.IntegerValue());
        if (options.filter) {
            const QString changed = options.filter->apply(QString::fromLatin1(number));
            if (changed != QLatin1String(number)) {
                values += literalOf(bytesOf(changed));
                return;
            }
        }
        values += number;
    }

    bool rowsOf(const QString& table) {
        const QString quoted = DatabaseExtensions::SQLiteEscape(table);
        const QStringList columns = storedColumns(table);
        const QString select = QStringLiteral("SELECT ") +
                               (columns.isEmpty() ? QStringLiteral("*") : columns.join(u',')) +
                               QStringLiteral(" FROM ") + quoted + u';';
        const auto rs = db.SQLSelect(select, {}, RecordSet::Retention::ForwardOnly);
        if (!rs || rs->Error()) {
            result.message = rs ? rs->ErrorMessage() : db.ErrorMessage();
            return false;
        }
        QStringList names;
        for (int i = 0; i < rs->FieldCount(); ++i) names << DatabaseExtensions::SQLiteEscapeColumn(rs->ColumnName(i));
        const QByteArray head = "INSERT INTO " + bytesOf(quoted) + " ( " + bytesOf(names.join(u',')) + " ) VALUES ( ";
        const int n = rs->FieldCount();
        QByteArray values;
        for (; !rs->AfterLastRow(); rs->MoveNext()) {
            values = head;
            for (int i = 1; i <= n; ++i) {
                if (i > 1) values += ',';
                value(values, rs->IdxField(i));
            }
            values += " );";
            if (!statement(values)) return false;
            ++result.rows;
            if (progress.tick(result.rows)) {
                result.status = TransferResult::Cancelled;
                return false;
            }
        }
        if (rs->Error()) {
            result.message = rs->ErrorMessage();
            return false;
        }
        return true;
    }

    bool objects(const QString& type, void (*list)(Database&, QStringList&), const char* plural) {
        progress.setMessage(QStringLiteral("Exporting %1...").arg(QLatin1String(plural)));
        QStringList names;
        list(db, names);
        for (const QString& name : names) {
            if (!statement(bytesOf(DatabaseExtensions::GetRawSQL(db, name, type, true)))) return false;
            if (progress.tick(result.rows)) {
                result.status = TransferResult::Cancelled;
                return true;
            }
        }
        return true;
    }

    Database& db;
    const SqlDumpOptions& options;
    QIODevice& out;
    TransferProgress& progress;
    TransferResult result;
    QByteArray block;
};

}  // namespace

TransferResult write(Database& db, const SqlDumpOptions& options, QIODevice& out, TransferProgress& progress) {
    return Dump(db, options, out, progress).run();
}

}  // namespace SqlDumpWriter
