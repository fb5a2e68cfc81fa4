// Parts of one value through the engine's incremental BLOB reading: the cell editor shows
// the first screens of a large value at once and reads the rest only when it needs it.
//
// The row's class is read by a statement that stays on the row while the value is opened,
// so the two belong to one read of the file; the value is opened read-only and closed
// before the call returns, so no lock outlives it. sqlite3_blob_read copies the bytes
// asked for from the pages straight into the caller's buffer: a whole value costs one
// copy of it, and one read in parts (ReadValueParts) only a part at a time, which its reader
// turns into what it keeps (a note's text) as it comes.

#include "platform/db/SQLite3Database.h"

#include "platform/db/SQLiteHandle.h"

namespace {

QByteArray quotedName(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    utf8.replace('"', "\"\"");
    return '"' + utf8 + '"';
}

SqlKind kindOf(const char* type) {
    const QByteArray t(type ? type : "");
    if (t == "blob") return SqlKind::Blob;
    if (t == "text") return SqlKind::Text;
    if (t == "integer") return SqlKind::Integer;
    if (t == "real") return SqlKind::Real;
    return SqlKind::Null;
}

}  // namespace

bool SQLiteConnection::ReadValuePart(const QString& schema, const QString& table, const QString& column,
                                     const QString& rowidName, long long rowid, long long offset, long long count,
                                     ValuePart& out) {
    if (offset < 0 || count < 0) {
        out = ValuePart{};
        return failMisuse(QStringLiteral("A part of a value starts and runs from 0 on."));
    }
    const bool ok = readValue(schema, table, column, rowidName, rowid, out, [&](sqlite3_blob* blob) {
        const long long n = std::clamp<long long>(out.size - offset, 0, count);
        out.bytes = QByteArray(qsizetype(n), Qt::Uninitialized);
        return n > 0 ? sqlite3_blob_read(blob, out.bytes.data(), int(n), int(offset)) : SQLITE_OK;
    });
    if (!ok) out.bytes.clear();
    return ok;
}

bool SQLiteConnection::ReadValueParts(const QString& schema, const QString& table, const QString& column,
                                      const QString& rowidName, long long rowid, long long partBytes,
                                      const std::function<bool(QByteArrayView part)>& take, ValuePart& out) {
    if (partBytes <= 0) {
        out = ValuePart{};
        return failMisuse(QStringLiteral("A value is read in parts of at least one byte."));
    }
    return readValue(schema, table, column, rowidName, rowid, out, [&](sqlite3_blob* blob) {
        QByteArray part;
        for (long long at = 0; at < out.size;) {
            const long long n = std::min(partBytes, out.size - at);
            part.resize(qsizetype(n));
            if (const int rc = sqlite3_blob_read(blob, part.data(), int(n), int(at)); rc != SQLITE_OK) return rc;
            at += n;
            if (!take(QByteArrayView(part))) break;
        }
        return SQLITE_OK;
    });
}

bool SQLiteConnection::readValue(const QString& schema, const QString& table, const QString& column,
                                 const QString& rowidName, long long rowid, ValuePart& out,
                                 const std::function<int(sqlite3_blob*)>& read) {
    out = ValuePart{};
    if (!requireOpen()) return false;
    const EngineMemory::Charge charge(mHandle->memory());
    sqlite3* db = mHandle->db();
    const QString inSchema = schema.isEmpty() ? QStringLiteral("main") : schema;
    const QByteArray sql = "SELECT typeof(" + quotedName(column) + ") FROM " + quotedName(inSchema) + "." +
                           quotedName(table) + " WHERE " + quotedName(rowidName) + " = ?1";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return fail(rc);
    }
    sqlite3_bind_int64(st, 1, rowid);
    rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        const bool noRow = rc == SQLITE_DONE;
        if (!noRow) fail(rc);
        sqlite3_finalize(st);
        return noRow ? failMisuse(QStringLiteral("The row is no longer there.")) : false;
    }
    out.kind = kindOf(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (out.kind != SqlKind::Blob && out.kind != SqlKind::Text) {
        sqlite3_finalize(st);
        return true;
    }
    // The statement still stands on the row: the value opened now is the one it read.
    const QByteArray schemaUtf8 = inSchema.toUtf8(), tableUtf8 = table.toUtf8(), columnUtf8 = column.toUtf8();
    sqlite3_blob* blob = nullptr;
    rc = sqlite3_blob_open(db, schemaUtf8.constData(), tableUtf8.constData(), columnUtf8.constData(), rowid, 0, &blob);
    if (rc == SQLITE_OK) {
        out.size = sqlite3_blob_bytes(blob);
        rc = read(blob);
    }
    if (rc != SQLITE_OK) fail(rc);
    sqlite3_blob_close(blob);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}
