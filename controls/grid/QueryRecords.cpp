#include "controls/grid/QueryRecords.h"

#include "platform/Text.h"
#include "schema/DatabaseExtensions.h"
#include "platform/db/Database.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLite3VM.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "platform/Clock.h"

// ---- RowCache -------------------------------------------------------------------------

namespace {
qint64 bytesOf(const std::vector<DatabaseField>& values) {
    qint64 n = 0;
    for (const DatabaseField& f : values) n += 32 + f.NativeValue().size();
    return n;
}
}  // namespace

const std::vector<DatabaseField>* RowCache::find(qint64 rowID) {
    auto it = mIndex.find(rowID);
    if (it == mIndex.end()) return nullptr;
    mOrder.splice(mOrder.begin(), mOrder, it->second);
    return &it->second->second;
}

void RowCache::insert(qint64 rowID, std::vector<DatabaseField> values) {
    if (auto it = mIndex.find(rowID); it != mIndex.end()) {
        mBytes -= bytesOf(it->second->second);
        mOrder.erase(it->second);
        mIndex.erase(it);
    }
    mBytes += bytesOf(values);
    mOrder.emplace_front(rowID, std::move(values));
    mIndex[rowID] = mOrder.begin();
    // Keep the row just added even when it alone is over the byte budget.
    while (mOrder.size() > 1 && (mOrder.size() > kMaxRows || mBytes > kMaxBytes)) {
        mBytes -= bytesOf(mOrder.back().second);
        mIndex.erase(mOrder.back().first);
        mOrder.pop_back();
    }
}

void RowCache::clear() {
    mOrder.clear();
    mIndex.clear();
    mBytes = 0;
}

DataQuery::DataQuery() = default;
DataQuery::~DataQuery() = default;
SQLQuery::SQLQuery() = default;
SQLQuery::~SQLQuery() = default;

namespace QueryRows {

// ---- column lists ---------------------------------------------------------------------

QString widthRule(int cls) {
    return cls == 91 ? QStringLiteral("50") : cls == 90 ? QStringLiteral("80") : QStringLiteral("0");
}

namespace {
const QChar kColumnNameSeparator(3);

void appendColumn(ColumnLists& lists, const QString& name, int cls) {
    if (lists.count > 0) {
        lists.names += kColumnNameSeparator;
        lists.tags += QLatin1Char(',');
        lists.widths += QLatin1Char(',');
    }
    lists.names += name;
    lists.tags += QString::number(cls);
    lists.widths += widthRule(cls);
    ++lists.count;
}
}  // namespace

ColumnLists resultColumns(const RecordSet& rs) {
    ColumnLists lists;
    for (int i = 0; i < rs.FieldCount(); ++i) appendColumn(lists, rs.ColumnName(i), DatabaseExtensions::DatabaseIntTypeToSQLite(rs.ColumnType(i)));
    return lists;
}

// ---- browsing a table or view ---------------------------------------------------------

namespace {

// Steps rs until it holds rows rows or ends (it then stands on its last row read).
void readAhead(RecordSet& rs, qint64 rows) {
    if (rows > rs.rowsStepped()) rs.GoToRow(rows);
}

// Rows held: the full order's, or the top rows' while it has not read as far.
qint64 rowsHeld(const DataQuery& q) {
    return std::max(q.firstRows ? q.firstRows->rowsStepped() : 0, q.rs ? q.rs->rowsStepped() : 0);
}

// A view's count stops once its rows read took the budget.
void capIfOverBudget(DataQuery& q) {
    if (q.Tag == kView && q.rs && !q.stopped && !q.rs->isComplete() && !q.rs->Error() &&
        q.rs->BytesStepped() >= q.budgetBytes)
        q.capped = true;
}

// The first name under which the row id is not hidden by a column, or empty.
QString freeRowIDName(const QStringList& columns) {
    for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
        const QString name = QString::fromLatin1(candidate);
        bool taken = false;
        for (const QString& c : columns) taken = taken || Text::equalsIgnoreCase(c, name);
        if (!taken) return name;
    }
    return QString();
}

// Type classes of the table's columns by name, from the connection's field schema.
using Schema = std::vector<std::pair<QString, int>>;

std::optional<Schema> readSchema(Database& db, const QString& name) {
    std::unique_ptr<RecordSet> rs = db.FieldSchema(name);
    if (!rs) return std::nullopt;
    Schema s;
    for (bool on = !rs->AfterLastRow(); on; on = rs->MoveNext())
        s.emplace_back(rs->IdxField(1).StringValue(), DatabaseExtensions::DatabaseIntTypeToSQLite(int(rs->IdxField(2).IntegerValue())));
    return s;
}

QStringList namesOf(const Schema& s) {
    QStringList out;
    for (const auto& [name, cls] : s) out << name;
    return out;
}

// The class of a column by the schema, else by its declared type, else "other". The
// schema leaves out generated columns, which SELECT * includes.
int classOf(const Schema& s, const QString& column, const QString& declaredType) {
    for (const auto& [name, cls] : s)
        if (Text::equalsIgnoreCase(name, column)) return cls;
    return declaredType.isEmpty() ? 92 : DatabaseExtensions::DatabaseIntTypeToSQLite(ColumnTypeCode::fromDeclaredType(declaredType));
}

// The grid's columns, named after the statement the values are actually read from, so
// that titles and values cannot drift apart.
ColumnLists dataColumns(const DataQuery& q, const Schema& schema) {
    ColumnLists lists;
    // Titled by the alias it is read under: a sort by the title must sort by the row id.
    if (q.hasRowIDColumn) appendColumn(lists, q.rowIDName, 90);
    if (q.rowStatement) {
        for (int i = 0; i < q.rowStatement->ColumnCount(); ++i) {
            const QString name = q.rowStatement->ColumnName(i);
            appendColumn(lists, name, classOf(schema, name, QString()));
        }
    } else {
        for (int i = q.hasRowIDColumn ? 1 : 0; i < q.rs->FieldCount(); ++i) {
            const QString name = q.rs->ColumnName(i);
            appendColumn(lists, name, classOf(schema, name, q.rs->ColumnDeclaredType(i)));
        }
    }
    return lists;
}

// What a painted row reads of each column: a BLOB shows as an icon, so the engine hands
// over an empty one (typeof() reads the value's kind from the record's header, never its
// bytes, which for a large value lie on overflow pages); a text shows its first
// characters, so no more than its first kShownTextPrefix bytes come over (cut as bytes, so
// a NUL inside stays; the engine still reads the value, but the row cache never holds a
// large one); other values as they are. The engine's substr of an empty BLOB is NULL, so an
// empty text is given back as the empty text, never as a NULL.
constexpr int kShownTextPrefix = 2048;  // at least the 512 characters a cell shows, in any encoding

QString shownColumns(const QStringList& columns) {
    if (columns.isEmpty()) return QStringLiteral("*");
    QStringList out;
    for (const QString& c : columns) {
        const QString n = SqlQuote::identifier(c);
        out << QStringLiteral("CASE typeof(%1) WHEN 'blob' THEN x'' WHEN 'text' THEN "
                              "ifnull(CAST(substr(CAST(%1 AS BLOB), 1, %2) AS TEXT), '') ELSE %1 END AS %1")
                   .arg(n)
                   .arg(kShownTextPrefix);
    }
    return out.join(QStringLiteral(", "));
}

// The row key: the row id, else the primary key's columns as rs reads them.
void findKey(Database& db, DataQuery& q) {
    if (q.hasRowIDColumn) {
        q.keyColumns = {q.rowIDName};
        return;
    }
    const CellWriteBack::TableKeys keys = CellWriteBack::ReadTableKeys(db, q.Name);
    if (!keys.found || keys.primaryKey.isEmpty() || !q.rs) return;
    std::vector<int> fields;
    for (const QString& column : keys.primaryKey) {
        const int j = q.rs->FieldIndex(column);
        if (j < 0) return;
        fields.push_back(j);
    }
    q.keyColumns = keys.primaryKey;
    q.keyFields = fields;
}

}  // namespace

std::unique_ptr<DataQuery> browse(Database& db, const QString& name, qint64 kind, const QString& condition,
                                  const QString& sortBy, const SqlParams& params, const QString& displayCondition,
                                  BrowseError* error, qint64 rows) {
    auto fail = [&](int code, const QString& message) -> std::unique_ptr<DataQuery> {
        if (error) *error = BrowseError{code, message};
        return nullptr;
    };
    const std::optional<Schema> schema = readSchema(db, name);
    if (!schema) return fail(db.ErrorCode(), db.ErrorMessage());

    auto q = std::make_unique<DataQuery>();
    const QString quoted = SqlQuote::identifier(name);
    const bool server = db.IsServer();
    SQLiteConnection* sqlite = db.Local();

    // Decide how rows are read: by row id, or whole.
    if (kind != kView) {
        if (server) {
            q->rowIDName = QStringLiteral("rowid");
        } else if (sqlite) {
            // Every name a column could hide the row id under: the schema's and those that
            // SELECT * gives (the schema leaves out generated columns).
            QStringList taken = namesOf(*schema);
            QStringList columns;
            if (std::unique_ptr<SQLite3VM> all = sqlite->Compile(QStringLiteral("SELECT * FROM %1;").arg(quoted)))
                for (int i = 0; i < all->ColumnCount(); ++i) columns << all->ColumnName(i);
            taken << columns;
            q->rowIDName = freeRowIDName(taken);
            if (!q->rowIDName.isEmpty())
                q->rowStatement = sqlite->Compile(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?;")
                                                      .arg(shownColumns(columns), quoted, q->rowIDName));
            if (!q->rowStatement) q->rowIDName.clear();  // WITHOUT ROWID: no row id to read by
        }
    }
    q->hasRowIDColumn = !q->rowIDName.isEmpty();
    q->isComplete = kind != kView && (server || !q->hasRowIDColumn);

    // Unsorted rows come in row id order: without it the engine may walk a smaller index
    // and hand the row ids over in that index's order.
    const QString order = (!sortBy.isEmpty()          ? QLatin1Char(' ') + sortBy
                           : q->hasRowIDColumn ? QStringLiteral(" ORDER BY ") + q->rowIDName
                                               : QString()) +
                          QLatin1Char(';');
    const QString tail = condition + order;
    const QString shownTail = (displayCondition.isEmpty() ? condition : displayCondition) + order;
    const bool byRowID = q->hasRowIDColumn && !q->isComplete;
    QString run;
    if (!q->hasRowIDColumn) {
        q->wholeSql = run = QStringLiteral("SELECT * FROM ") + quoted + tail;
        q->sql = QStringLiteral("SELECT * FROM ") + quoted + shownTail;
    } else {
        const QString whole = QStringLiteral("SELECT %1, * FROM ").arg(q->rowIDName) + quoted;
        q->sql = whole + shownTail;
        q->wholeSql = whole + tail;
        // Rows of equal values in the row id's order (the file comment says why).
        const QString runTail =
            !byRowID || sortBy.isEmpty()
                ? tail
                : condition + QLatin1Char(' ') + sortBy + QStringLiteral(", ") + q->rowIDName +
                      (sortBy.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive) ? QStringLiteral(" DESC;")
                                                                                     : QStringLiteral(";"));
        run = server ? q->wholeSql : QStringLiteral("SELECT %1 FROM ").arg(q->rowIDName) + quoted + runTail;
    }
    q->runSql = run;
    q->params = params;

    Stopwatch clock;
    clock.start();
    if (rows >= 0 && byRowID && !sortBy.isEmpty()) {
        // The top rows first: one pass over the table, however large.
        rows = std::max<qint64>(rows, 1);
        QString top = run;
        top.chop(1);
        q->firstRows = db.SQLSelect(top + QStringLiteral(" LIMIT %1;").arg(rows), params);
        if (!q->firstRows) return fail(db.ErrorCode(), db.ErrorMessage());
        q->firstRows->RecordCount();
        if (q->firstRows->Error()) return fail(q->firstRows->ErrorCode(), q->firstRows->ErrorMessage());
        if (q->firstRows->rowsStepped() < rows) q->rs = std::move(q->firstRows);  // that was every row
        else q->fullSql = run;
    } else {
        // Whole rows of a local query are held within a window's budget (the file comment).
        const RecordSet::Retention keep =
            !server && !byRowID ? RecordSet::Retention::Window : RecordSet::Retention::AllRows;
        q->rs = db.SQLSelect(run, params, keep);
        if (!q->rs) return fail(db.ErrorCode(), db.ErrorMessage());
        // Counting steps through every row id: part of the query's time.
        if (rows < 0) q->rs->RecordCount();
        else readAhead(*q->rs, rows);
        if (q->rs->Error()) return fail(q->rs->ErrorCode(), q->rs->ErrorMessage());
    }

    q->Name = name;
    q->Tag = kind;
    q->SortBy = sortBy;
    q->numRecords = rowsHeld(*q);
    capIfOverBudget(*q);
    q->queryTime = double(clock.elapsedMicroseconds()) / 1'000'000.0;
    if (kind != kView) findKey(db, *q);
    const ColumnLists lists = dataColumns(*q, *schema);
    q->numColumns = lists.count;
    q->colNames = lists.names;
    q->colTags = lists.tags;
    q->colWidths = lists.widths;
    q->currentSeek = -1;
    return q;
}

bool readDone(const DataQuery& q) {
    return q.fullSql.isEmpty() && (!q.rs || q.stopped || q.capped || q.rs->isComplete() || q.rs->Error());
}

bool readMore(Database& db, DataQuery& q, qint64 rows, BrowseError* error) {
    if (readDone(q)) return true;
    Stopwatch clock;
    clock.start();
    const auto failed = [&](int code, const QString& message) {
        if (error) *error = BrowseError{code, message};
    };
    if (!q.rs) {
        // The full order: its first step runs the whole sort.
        // fullSql stays until it has run: a look at the query meanwhile (the progress call
        // back lets events through) must not take it for finished.
        q.rs = db.SQLSelect(q.fullSql, q.params);
        q.fullSql.clear();
        if (!q.rs) failed(db.ErrorCode(), db.ErrorMessage());
    }
    if (q.rs) {
        readAhead(*q.rs, rows);
        // The record set moved: the next cell read places it again.
        q.currentSeek = -1;
        if (q.rs->Error()) failed(q.rs->ErrorCode(), q.rs->ErrorMessage());
        q.numRecords = rowsHeld(q);
        if (q.firstRows && q.rs->rowsStepped() >= q.firstRows->rowsStepped()) q.firstRows.reset();
        capIfOverBudget(q);
    }
    q.queryTime += double(clock.elapsedMicroseconds()) / 1'000'000.0;
    return readDone(q);
}

bool readOnDemand(Database&, DataQuery& q, qint64 rows, BrowseError* error) {
    if (!q.capped || !q.rs || q.stopped) return false;
    const qint64 before = q.numRecords;
    readAhead(*q.rs, rows);
    q.currentSeek = -1;  // the record set moved
    q.numRecords = rowsHeld(q);
    if (q.rs->Error()) {
        if (error) *error = BrowseError{q.rs->ErrorCode(), q.rs->ErrorMessage()};
        q.capped = false;
    } else if (q.rs->isComplete()) {
        q.capped = false;  // the end came: numRecords is the count
    }
    return q.numRecords > before;
}

void stopReading(DataQuery& q) {
    q.fullSql.clear();
    q.stopped = true;
    q.capped = false;
    if (q.rs) {
        q.rs->ReleaseRows();  // a Window's rows are read again as they are painted
        q.rs->Close();
    }
    q.currentSeek = -1;
}

namespace {

// The record set that holds the row id (or the whole row) of a row.
RecordSet* idsFor(DataQuery& q, qint64 row) {
    if (q.firstRows && row < q.firstRows->rowsStepped() && (!q.rs || row >= q.rs->rowsStepped()))
        return q.firstRows.get();
    return q.rs.get();
}

// The values of the row with this id, read with the prepared statement and kept in the
// cache; null for an id with no row (deleted meanwhile).
const std::vector<DatabaseField>* readRow(DataQuery& q, qint64 rowID) {
    SQLite3VM* vm = q.rowStatement.get();
    if (!vm || !vm->Reset() || !vm->BindInteger(1, rowID)) return nullptr;
    ++q.rowFetches;
    if (vm->VMStep() != SQLite3VM::kRow) {
        vm->Reset();
        return nullptr;
    }
    std::vector<DatabaseField> values;
    values.reserve(size_t(vm->ColumnCount()));
    for (int i = 0; i < vm->ColumnCount(); ++i) values.push_back(vm->Column(i));
    vm->Reset();  // releases the read so that writers are not kept waiting
    q.cache.insert(rowID, std::move(values));
    return q.cache.find(rowID);
}

// Fetches the values of the row with this id into tempRS, from the cache or the
// prepared statement. An id with no row (deleted meanwhile) leaves tempRS empty.
void fetchRow(DataQuery& q, qint64 rowID) {
    q.tempRS.clear();
    const std::vector<DatabaseField>* values = q.cache.find(rowID);
    if (!values) values = readRow(q, rowID);
    if (values) q.tempRS = *values;
}

bool seek(Database& db, RecordSet* rs, qint64 row) {
    return rs && row >= 0 && db.GoToRow(rs, row + 1);
}

// A row the reading has not reached yet (see dataCell).
bool notReadYet(const DataQuery& q, RecordSet* ids, qint64 row) {
    return ids && row >= ids->rowsStepped() && !readDone(q);
}

// A cell from what is held, moving nothing (see dataCell's heldOnly).
std::optional<DatabaseField> heldCell(DataQuery& q, qint64 row, qint64 column, bool byRowID) {
    RecordSet* ids = idsFor(q, row);
    if (!ids || row < 0 || !ids->IsHeld(row + 1)) return std::nullopt;
    if (!byRowID) return ids->HeldField(row + 1, int(column + 1));
    const std::optional<DatabaseField> id = ids->HeldField(row + 1, 1);
    if (!id) return std::nullopt;
    if (column == 0) return DatabaseField(QStringLiteral("rowid"), SqlValue(id->IntegerValue()));
    const std::vector<DatabaseField>* values = q.cache.find(id->IntegerValue());
    if (!values || column > qint64(values->size())) return std::nullopt;
    return (*values)[size_t(column - 1)];
}

}  // namespace

void holdRows(Database&, DataQuery& q, qint64 first, qint64 count) {
    if (!q.hasRowIDColumn || q.isComplete || !q.rowStatement) return;
    const qint64 end = std::min(first + count, rowsHeld(q));
    for (qint64 row = std::max<qint64>(first, 0); row < end; ++row) {
        RecordSet* ids = idsFor(q, row);
        if (!ids || !ids->IsHeld(row + 1)) continue;
        const std::optional<DatabaseField> id = ids->HeldField(row + 1, 1);
        if (id && !q.cache.contains(id->IntegerValue())) readRow(q, id->IntegerValue());
    }
}

std::optional<DatabaseField> dataCell(Database& db, DataQuery& q, qint64 row, qint64 column, bool heldOnly) {
    if (column < 0 || column >= q.numColumns) return std::nullopt;
    const bool byRowID = q.hasRowIDColumn && !q.isComplete;
    if (heldOnly) return heldCell(q, row, column, byRowID);
    if (row != q.currentSeek) {
        RecordSet* ids = idsFor(q, row);
        // Not read yet while the rest is being read: shown once the reading gets there,
        // rather than stepped to from a paint.
        if (notReadYet(q, ids, row)) return std::nullopt;
        if (!seek(db, ids, row)) return std::nullopt;
        q.currentSeek = row;
        if (byRowID) {
            const DatabaseField id = ids->IdxField(1);
            q.currentRowID = id.StringValue();
            fetchRow(q, id.IntegerValue());
        }
    }
    if (!byRowID) {
        if (!q.rs || column + 1 > q.rs->FieldCount()) return std::nullopt;
        return q.rs->IdxField(int(column + 1));
    }
    if (column == 0) return DatabaseField(QStringLiteral("rowid"), SqlValue(q.currentRowID.toLongLong()));
    if (column > qint64(q.tempRS.size())) return std::nullopt;
    return q.tempRS[size_t(column - 1)];
}

QString dataRowID(Database& db, DataQuery& q, qint64 row) {
    RecordSet* ids = idsFor(q, row);
    if (q.Tag == kView || !ids || notReadYet(q, ids, row)) return QString();
    if (!q.hasRowIDColumn) return q.keyFields.empty() ? QString() : keyText(dataRowKey(db, q, row));
    const bool byRowID = !q.isComplete;
    if (byRowID && row == q.currentSeek) return q.currentRowID;
    if (!seek(db, ids, row)) return QString();
    // Whole rows are read from rs, so currentSeek follows it; by row id, currentSeek keeps
    // naming the row whose values tempRS holds, and its cells need no move.
    if (!byRowID) q.currentSeek = row;
    return ids->IdxField(1).StringValue();
}

CellWriteBack::RowKey dataRowKey(Database& db, DataQuery& q, qint64 row) {
    CellWriteBack::RowKey key;
    RecordSet* ids = idsFor(q, row);
    if (q.Tag == kView || q.keyColumns.isEmpty() || notReadYet(q, ids, row) || !seek(db, ids, row)) return key;
    // Whole rows are read from rs, which now stands on the row; by row id the cells read
    // tempRS, which still belongs to currentSeek.
    if (q.isComplete) q.currentSeek = row;
    if (q.hasRowIDColumn) return CellWriteBack::RowKey::rowid(q.rowIDName, ids->IdxField(1).IntegerValue());
    key.columns = q.keyColumns;
    for (int j : q.keyFields) key.values.push_back(ids->IdxField(j + 1).ToSqlValue());
    return key;
}

QString keyText(const CellWriteBack::RowKey& key) {
    QStringList parts;
    for (const SqlValue& v : key.values) parts << DatabaseField(QString(), v).StringValue();
    return parts.join(QStringLiteral(", "));
}

QString keyCondition(const CellWriteBack::RowKey& key) {
    QStringList parts;
    for (const QString& column : key.columns) parts << SqlQuote::identifier(column) + QStringLiteral(" IS ?");
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// ---- statement results ----------------------------------------------------------------

void findRowIDColumn(SQLQuery& q) {
    q.rowIDColumn = -1;
    if (!q.rs) return;
    const int n = q.rs->FieldCount();
    if (!q.rowIDName.isEmpty()) {
        for (int i = 0; i < n; ++i)
            if (q.rs->ColumnName(i).toLower() == q.rowIDName.toLower()) {
                q.rowIDColumn = i + 1;
                return;
            }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const QString c = q.rs->ColumnName(i);
        for (const char* alias : {"rowid", "oid", "_rowid_"})
            if (Text::equalsIgnoreCase(c, QString::fromLatin1(alias))) {
                q.rowIDName = c;
                q.rowIDColumn = i + 1;
                return;
            }
    }
}

qint64 lastRowIDColumn(const RecordSet& rs) {
    qint64 found = -1;
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (Text::equalsIgnoreCase(rs.ColumnName(i), u"rowid")) found = i + 1;
    return found;
}

std::optional<DatabaseField> sqlCell(Database& db, SQLQuery& q, qint64 row, qint64 column) {
    if (!q.rs || column < 0 || column >= q.rs->FieldCount()) return std::nullopt;
    if (row != q.currentSeek) {
        if (!seek(db, q.rs.get(), row)) return std::nullopt;
        q.currentSeek = row;
    }
    return q.rs->IdxField(int(column + 1));
}

QString sqlRowID(Database& db, SQLQuery& q, qint64 row) {
    if (q.type == kRunAsPlan || q.rowIDColumn < 1 || !q.rs || q.rowIDColumn > q.rs->FieldCount()) return QString();
    if (row != q.currentSeek) {
        if (!seek(db, q.rs.get(), row)) return QString();
        q.currentSeek = row;
    }
    return q.rs->IdxField(int(q.rowIDColumn)).StringValue();
}

}  // namespace QueryRows
