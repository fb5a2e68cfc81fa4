/*
 * Holds one table row for editing and moves it between the database and a list of fields. The
 * constructor reads the columns and finds a name for the row id, or sets mError, after which
 * open() and GoToRecord() refuse. Both end in load() or, for a new row, in clearValues(); the
 * setters then mark fields as changed, and Save() writes just those. mRowID ties it together:
 * navigation starts from it and the UPDATE finds its row by it. The order of mFields must match
 * that of SELECT *, as values are assigned by position.
 */
#include "records/RecordModel.h"

#include "app/util/SqlTextHelpers.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

using DatabaseExtensions::SQLiteEscape;

namespace {
// A field's value as bound: numbers only when the whole text reads as one, text in the
// field's form; false with the message when the text cannot be written so.
bool boundValue(Database& db, const RecordModel::Field& f, SqlValue& out, QString& message) {
    out = SqlValue();
    if (f.isNull) return true;
    // The one way to fail: the other branches return true. The message is led by the field's name,
    // so the user can tell which value could not be encoded.
    const auto asText = [&] {
        const CellWriteBack::FormedValue text = CellWriteBack::EncodedText(db, f.text, f.form);
        if (!text.ok) message = QStringLiteral("%1: %2").arg(f.name, text.message);
        out = text.value;
        return text.ok;
    };
    if (f.kind == RecordModel::Blob) {
        out = SqlValue::blob(f.bytes);
        return true;
    }
    if (f.keepsClass) {
        // No affinity turns text into a number here: only a number written exactly so is one
        // ("007" stays the text typed), and a text it held stays text.
        QString typed = f.text;
        // Done on a copy: "1,5" is tried as 1.5, while a text that is no number is written with
        // its comma as typed.
        if (f.kind == RecordModel::Real) typed.replace(u',', u'.');
        if (!f.heldText && CellWriteBack::ParseExactNumber(typed, out)) return true;
        return asText();
    }
    switch (f.kind) {
    case RecordModel::Integer: {
        bool ok = false;
        // "007" becomes 7 here. "12a" and 9223372036854775808, one above the 64-bit range, fail to
        // parse and go as text, which SQLite then treats by the column's affinity.
        const qlonglong v = f.text.toLongLong(&ok);
        if (!ok) return asText();
        out = SqlValue(static_cast<long long>(v));
        return true;
    }
    case RecordModel::Real: {
        bool ok = false;
        QString t = f.text;
        t.replace(u',', u'.');
        const double v = t.toDouble(&ok);
        if (!ok) return asText();
        out = SqlValue(v);
        return true;
    }
    default: return asText();
    }
}
// A loaded value's kind: its storage class, where the declared kind would show or write it
// as something else.
int kindOf(int declared, const DatabaseField& v) {
    switch (v.Kind()) {
    case SqlKind::Blob: return RecordModel::Blob;
    // A whole number in a real column stays a real field, so that an edit to "2.5" is still
    // written as a number.
    case SqlKind::Integer: return declared == RecordModel::Real ? RecordModel::Real : RecordModel::Integer;
    case SqlKind::Real: return RecordModel::Real;
    // Text in an integer or real column keeps the declared kind, so replacing "abc" with "12" can
    // write a number. boundValue() prevents that through heldText where the column keeps classes.
    case SqlKind::Text: return declared == RecordModel::Blob ? RecordModel::Text : declared;
    default: return declared;
    }
}
}  // namespace

RecordModel::RecordModel(Database& db, const QString& table, const TextEncoding& encoding)
    : mDb(db), mTable(table), mEncoding(encoding) {
    const ConnectionLogPause ownReads(mDb);
    // Hidden columns of virtual tables are left out because SELECT * does not return them either;
    // generated columns are in both. The inner query picks the table SQLite itself would find
    // under a bare name: temp first, then main.
    const auto rs = mDb.SQLSelect(QStringLiteral("SELECT name, type, \"notnull\", "
                                                 "(SELECT strict FROM pragma_table_list(?1) ORDER BY schema = 'temp' DESC, "
                                                 "schema = 'main' DESC LIMIT 1) "
                                                 "FROM pragma_table_xinfo(?1) WHERE hidden <> 1;"),
                                  {SqlValue(table)});
    if (!rs) {
        mError = QStringLiteral("Unable to obtain table definition.\n\n") + mDb.ErrorMessage();
        return;
    }
    QStringList names;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        Field f;
        f.name = rs->IdxField(1).StringValue();
        f.declaredKind = f.kind = FieldType(rs->IdxField(2).StringValue().toLower());
        f.notNull = rs->IdxField(3).IntegerValue() != 0;
        f.keepsClass = CellWriteBack::KeepsBoundClass(rs->IdxField(2).StringValue(), rs->IdxField(4).IntegerValue() != 0);
        names << f.name;
        mFields.push_back(f);
    }
    if (mFields.empty()) {
        mError = QStringLiteral("Unable to obtain table definition.\n\nNo table \"%1\".").arg(table);
    } else if (!DatabaseExtensions::HasRowID(mDb, table)) {
        mError = QStringLiteral("The record editor cannot edit \"%1\": it has no rowid (WITHOUT ROWID or a view).")
                     .arg(table);
    } else {
        mRowIDName = DatabaseExtensions::RowIDAlias(names);
        if (mRowIDName.isEmpty())
            mError = QStringLiteral("The record editor cannot edit \"%1\": its columns hide rowid, oid and _rowid_.")
                         .arg(table);
    }
}

int RecordModel::FieldType(const QString& t) {
    static const QStringList kBlob = {"blob", "binary", "compressedbinary", "clob"};
    static const QStringList kInteger = {"numer", "byte", "long", "int", "integer"};
    static const QStringList kReal = {"float", "real", "decimal", "double", "single"};
    if (kBlob.contains(t) || t.contains(QLatin1String("blob")) || t.contains(QLatin1String("binary"))) return Blob;
    // Any type containing "int" counts, such as "bigint", while the real types must match whole:
    // "double precision" is Text.
    if (kInteger.contains(t) || t.contains(QLatin1String("int")) || t.contains(QLatin1String("numer"))) return Integer;
    if (kReal.contains(t)) return Real;
    return Text;
}

void RecordModel::clearValues() {
    for (Field& f : mFields) {
        // The counter only grows and is shared by all fields, so even a cleared value gets a
        // number not used before.
        f.revision = ++mRevisions;
        f.kind = f.declaredKind;
        f.text.clear();
        f.bytes.clear();
        f.isNull = f.changed = f.heldText = false;
        f.form = CellWriteBack::TextForm::chosen(mEncoding);
    }
}

bool RecordModel::open(const QString& rowid) {
    if (!isUsable()) return false;
    if (rowid == QLatin1String("-1")) {
        const ConnectionLogPause ownReads(mDb);
        if (DatabaseExtensions::CountRecords(mDb, mTable) == 0) return GoToRecord(New);
        return GoToRecord(First);
    }
    if (rowid == QLatin1String("0")) return GoToRecord(New);
    bool ok = false;
    const qint64 id = rowid.trimmed().toLongLong(&ok);
    if (!ok) return false;
    // ByRowID searches for the id in mRowID, so it is set before the call.
    mRowID = id;
    mNew = false;
    return GoToRecord(ByRowID);
}

bool RecordModel::GoToRecord(int mode) {
    if (!isUsable()) return false;
    const QString r = SQLiteEscape(mRowIDName);
    // The row id comes first and the columns after it, the layout load() relies on.
    const QString q = QStringLiteral("SELECT %1,* FROM %2").arg(r, SQLiteEscape(mTable));
    switch (mode) {
    // Here and below, arg() applies to the added piece alone, so a "%1" in the table's name within
    // q is left as it is.
    case First: return load(q + QStringLiteral(" ORDER BY %1 LIMIT 1;").arg(r), std::nullopt);
    // With the ids 1, 4 and 9 and mRowID 4, Next finds 9 and Previous finds 1. From a new row,
    // where mRowID is 0, Next finds the lowest id above 0.
    case Next: return load(q + QStringLiteral(" WHERE %1>?1 ORDER BY %1 LIMIT 1;").arg(r), mRowID);
    case Previous: return load(q + QStringLiteral(" WHERE %1<?1 ORDER BY %1 DESC LIMIT 1;").arg(r), mRowID);
    case Last: return load(q + QStringLiteral(" ORDER BY %1 DESC LIMIT 1;").arg(r), std::nullopt);
    case ByRowID: return load(q + QStringLiteral(" WHERE %1=?1;").arg(r), mRowID);
    case New:
        mRowID = 0;
        mNew = true;
        clearValues();
        return true;
    default: return false;
    }
}

bool RecordModel::load(const QString& sql, std::optional<qint64> bound) {
    SqlParams params;
    if (bound) params.push_back(SqlValue(static_cast<long long>(*bound)));
    const ConnectionLogPause ownReads(mDb);
    const auto rs = mDb.SQLSelect(sql, params);
    // All checks come before the first change, so a search that finds nothing leaves the row shown
    // and its unsaved edits in place.
    if (!rs || rs->AfterLastRow() || rs->FieldCount() < count() + 1 || rs->IdxField(1).IsNull()) return false;
    mRowID = rs->IdxField(1).IntegerValue();
    mNew = false;
    clearValues();
    for (int j = 0; j < count(); ++j) {
        // Result columns count from 1 and the first is the row id, so field 0 is column 2.
        const DatabaseField v = rs->IdxField(j + 2);
        Field& f = mFields[std::size_t(j)];
        f.kind = kindOf(f.declaredKind, v);
        if (v.IsNull())
            f.isNull = true;
        else if (f.kind == Blob)
            f.bytes = v.NativeValue();
        else if (v.Kind() == SqlKind::Text) {
            f.heldText = true;
            // Decoded from the raw bytes, from which the form is taken too; Save() needs it to
            // write an edited text back the same way.
            f.text = Utils::SafeGetData(v.NativeValue(), mEncoding, -1);
            f.form = CellWriteBack::TextForm::of(v.NativeValue(), mEncoding);
        } else
            f.text = v.StringValue();
    }
    return true;
}

void RecordModel::setText(int i, const QString& text) {
    Field& f = mFields.at(std::size_t(i));
    f.revision = ++mRevisions;
    // Only a BLOB changes its kind: "12" typed over one in an integer column becomes an integer
    // field. A real held by an integer column stays real. The old bytes remain but are not read
    // while the kind is another.
    if (f.kind == Blob) f.kind = f.declaredKind == Blob ? Text : f.declaredKind;
    f.text = text;
    f.isNull = false;
    f.changed = true;
}

void RecordModel::setBlob(int i, const QByteArray& bytes) {
    Field& f = mFields.at(std::size_t(i));
    f.revision = ++mRevisions;
    // The old text may stay, as boundValue() looks at the bytes alone for this kind.
    f.kind = Blob;
    f.bytes = bytes;
    f.isNull = false;
    f.changed = true;
}

bool RecordModel::setNull(int i) {
    Field& f = mFields.at(std::size_t(i));
    if (f.isNull) return false;
    f.revision = ++mRevisions;
    f.isNull = f.changed = true;
    // The text is gone, so a number typed next may be written as a number even where the column
    // keeps classes.
    f.heldText = false;
    f.kind = f.declaredKind;
    f.text.clear();
    f.bytes.clear();
    return true;
}

bool RecordModel::SomethingChanged() const {
    // An untouched new row counts as changed, so that Save() inserts it with its defaults.
    if (mNew) return true;
    for (const Field& f : mFields)
        if (f.changed) return true;
    return false;
}

void RecordModel::ResetChanges() {
    for (Field& f : mFields) f.changed = false;
}

bool RecordModel::Save(QString& errorMessage) {
    if (!SomethingChanged()) return true;
    QStringList names, marks;
    SqlParams params;
    for (const Field& f : mFields) {
        if (!f.changed) continue;
        SqlValue value;
        // All values are converted before the change begins, so a text that cannot be encoded
        // stops the save with the database untouched.
        if (!boundValue(mDb, f, value, errorMessage)) return false;
        params.push_back(value);
        names << SQLiteEscape(f.name);
        // Numbered after the push, so each mark matches its value's place, counted from 1.
        marks << QStringLiteral("?%1").arg(params.size());
    }
    QString sql;
    if (mNew) {
        // SQLite accepts no empty column list, hence the separate form. Columns left out of the
        // other form get their defaults as well.
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(SQLiteEscape(mTable))
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                                    .arg(SQLiteEscape(mTable), names.join(u','), marks.join(u','));
    } else {
        QStringList sets;
        for (qsizetype i = 0; i < names.size(); ++i) sets << names[i] + u'=' + marks[i];
        // Bound last, after the values: with b and d changed in row 7 the statement sets b=?1 and
        // d=?2 where the row id is ?3, which is 7.
        params.push_back(SqlValue(static_cast<long long>(mRowID)));
        sql = QStringLiteral("UPDATE ") + SQLiteEscape(mTable) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE ") + SQLiteEscape(mRowIDName) + QStringLiteral("=?") + QString::number(params.size()) +
              u';';
    }
    ChangeScope change(mDb, (mNew ? QStringLiteral("The new row of ") : QStringLiteral("The row of ")) + mTable);
    if (!change.Begin()) {
        errorMessage = change.error();
        return false;
    }
    mDb.SQLExecute(sql, params);
    if (mDb.Error()) {
        // Fetched before the rollback, which works on the same connection and could replace the
        // message.
        errorMessage = mDb.ErrorMessage();
        change.Rollback();
        errorMessage = change.failureText(errorMessage);
        return false;
    }
    // Kept aside until the commit succeeds: if it fails, the model is still the same new or stored
    // row with its change flags, and Save() can be called again.
    qint64 rowID = mRowID;
    if (mNew) {
        const ConnectionLogPause ownReads(mDb);
        const auto rs = mDb.SQLSelect(QStringLiteral("SELECT last_insert_rowid();"));
        if (rs && !rs->AfterLastRow()) rowID = rs->IdxField(1).IntegerValue();
    }
    if (!change.Commit()) {
        errorMessage = change.failureText(change.error());
        return false;
    }
    mRowID = rowID;
    mNew = false;
    ResetChanges();
    return true;
}
