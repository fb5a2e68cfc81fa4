// CellWriteBack: row keys of a table, keys found in a query's result, the bound value of
// an edited cell and the one UPDATE that writes it. See the header for the rules.

#include "schema/CellWriteBack.h"

#include "platform/Text.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseField.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace CellWriteBack {

namespace {

QString quoted(const QString& name) { return DatabaseExtensions::SQLiteEscape(name); }

const QString kRowid = QStringLiteral("rowid");

// The schema and kind of the table an unqualified (or qualified) name means.
bool findTable(Database& db, const QString& table, const QString& schema, TableKeys& keys, bool& hasRowid) {
    auto rs = db.SQLSelect(QStringLiteral("SELECT schema, type, wr FROM pragma_table_list "
                                          "WHERE name = ?1 COLLATE NOCASE AND (?2 = '' OR schema = ?2 COLLATE NOCASE) "
                                          "ORDER BY schema = 'temp' DESC, schema = 'main' DESC LIMIT 1;"),
                           {SqlValue(table), SqlValue(schema)});
    if (!rs || rs->AfterLastRow()) return false;
    const QString type = rs->IdxField(2).StringValue();
    if (type == QLatin1String("view")) return false;
    keys.schema = rs->IdxField(1).StringValue();
    hasRowid = rs->IdxField(3).IntegerValue() == 0;
    return true;
}

// Columns, primary key and the INTEGER PRIMARY KEY column (empty when none).
QString readColumns(Database& db, const QString& table, TableKeys& keys) {
    auto rs = db.SQLSelect(QStringLiteral("SELECT name, type, pk FROM pragma_table_xinfo(?1, ?2) ORDER BY cid;"),
                           {SqlValue(table), SqlValue(keys.schema)});
    std::vector<std::pair<long long, QString>> pk;
    QString pkType;
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
        const QString name = rs->IdxField(1).StringValue();
        keys.columns << name;
        if (const long long order = rs->IdxField(3).IntegerValue(); order > 0) {
            pk.emplace_back(order, name);
            pkType = rs->IdxField(2).StringValue();
        }
    }
    std::sort(pk.begin(), pk.end());
    for (const auto& [order, name] : pk) keys.primaryKey << name;
    const bool integerKey = pk.size() == 1 && Text::equalsIgnoreCase(pkType.trimmed(), u"INTEGER");
    return integerKey ? keys.primaryKey.first() : QString();
}

bool sameTable(const RecordSet& rs, int column, const ResultKey& key) {
    return Text::equalsIgnoreCase(rs.ColumnTableName(column), key.table) &&
           Text::equalsIgnoreCase(rs.ColumnDatabaseName(column), key.schema);
}

// The result column of the cell's table that reads origin, or -1.
int resultColumnReading(const RecordSet& rs, const ResultKey& key, const QString& origin) {
    for (int j = 0; j < rs.ColumnCount(); ++j)
        if (sameTable(rs, j, key) && Text::equalsIgnoreCase(rs.ColumnOriginName(j), origin)) return j;
    return -1;
}

// An SQL expression's one value, on an SQLite connection: compiled alone, read-only.
FormedValue evaluateCompiled(SQLiteConnection& db, const QString& expression) {
    FormedValue out;
    const QByteArray utf8 = QStringLiteral("SELECT (%1)").arg(expression).toUtf8();
    qsizetype offset = 0;
    std::unique_ptr<SQLite3VM> vm = db.CompileNext(utf8, offset);
    if (!vm) {
        out.message = db.Error() ? db.ErrorMessage() : QStringLiteral("The value is not an SQL expression.");
        return out;
    }
    if (offset != utf8.size()) {
        out.message = QStringLiteral("The value must be one SQL expression, not several statements.");
        return out;
    }
    if (vm->BindParameterCount() > 0 || !vm->IsReadOnly()) {
        out.message = QStringLiteral("The value must be an SQL expression without parameters.");
        return out;
    }
    int rc = vm->VMStep();
    if (rc != SQLite3VM::kRow || vm->ColumnCount() != 1) {
        out.message = vm->Error() ? vm->ErrorMessage() : QStringLiteral("The expression gives no single value.");
        return out;
    }
    out.value = vm->Column(0).ToSqlValue();
    rc = vm->VMStep();
    if (rc != SQLite3VM::kDone) {
        out.message = vm->Error() ? vm->ErrorMessage() : QStringLiteral("The expression gives more than one value.");
        return out;
    }
    out.ok = true;
    return out;
}

// The same on another connection (a server): a statement with a parameter is run only
// when it is the text's one statement.
FormedValue evaluateSelected(Database& db, const QString& expression) {
    FormedValue out;
    auto rs = db.SQLSelect(QStringLiteral("SELECT (%1) WHERE ?1").arg(expression), {SqlValue(1)});
    if (!rs) {
        out.message = db.ErrorMessage();
        return out;
    }
    if (rs->AfterLastRow() || rs->FieldCount() != 1 || rs->RecordCount() != 1) {
        out.message = QStringLiteral("The expression gives no single value.");
        return out;
    }
    out.value = rs->IdxField(1).ToSqlValue();
    out.ok = true;
    return out;
}

// The first character of text that the encoding could not take (it wrote "?" for it), found
// by reading the bytes back; empty when the two do not line up (a stateful encoding).
QString firstUnwritable(const QString& text, const QByteArray& bytes, const TextEncoding& encoding) {
    const QString back = encoding.toUnicode(bytes);
    const QList<uint> wanted = text.toUcs4(), got = back.toUcs4();
    if (wanted.size() != got.size()) return QString();
    for (qsizetype i = 0; i < wanted.size(); ++i)
        if (wanted[i] != got[i]) return QString::fromUcs4(reinterpret_cast<const char32_t*>(&wanted[i]), 1);
    return QString();
}

// character: the first one the encoding lacks (empty when unknown); unread: the text still
// holds a U+FFFD that stands for bytes the reading could not read.
QString unwritableMessage(const QString& character, const TextEncoding& encoding, bool unread = false) {
    const QString name = encoding.ianaName();
    const QString what =
        unread
            ? QStringLiteral("it still holds the sign \uFFFD, which stands for bytes that %1 could not read").arg(name)
        : character.isEmpty() ? QStringLiteral("it holds characters that %1 lacks").arg(name)
                              : QStringLiteral("it holds \"%1\" (U+%2), which %3 lacks")
                                    .arg(character,
                                         QString::number(character.toUcs4().value(0), 16)
                                             .toUpper()
                                             .rightJustified(4, QLatin1Char('0')),
                                         name);
    return QStringLiteral("The new value cannot be written in %1, the encoding its text is read in "
                          "(Database > Encoding): %2. Nothing was written.")
        .arg(name, what);
}

// Whether the edit's column keeps every value as it is bound (KeepsBoundClass).
bool keepsBoundClass(Database& db, const CellEdit& edit) {
    const ConnectionLogPause ownRead(db);  // the program's look, not the user's statement
    auto rs = db.SQLSelect(QStringLiteral("SELECT c.type, l.strict FROM pragma_table_list AS l "
                                          "JOIN pragma_table_xinfo(l.name, l.schema) AS c "
                                          "WHERE l.name = ?1 COLLATE NOCASE AND (?2 = '' OR l.schema = ?2 COLLATE NOCASE) "
                                          "AND c.name = ?3 COLLATE NOCASE "
                                          "ORDER BY l.schema = 'temp' DESC, l.schema = 'main' DESC LIMIT 1;"),
                           {SqlValue(edit.table), SqlValue(edit.schema), SqlValue(edit.column)});
    if (!rs || rs->AfterLastRow()) return false;
    return KeepsBoundClass(rs->IdxField(1).StringValue(), rs->IdxField(2).IntegerValue() != 0);
}

long long changedRows(Database& db) {
    if (SQLiteConnection* sqlite = db.Local()) return sqlite->Changes();
    return DatabaseExtensions::Changes(db);
}

}  // namespace

TextForm TextForm::of(const QByteArray& bytes, const TextEncoding& chosen) {
    bool readCleanly = true;
    (chosen.isNull() ? TextEncoding::utf8() : chosen).toUnicode(bytes, &readCleanly);
    if (bytes.isEmpty()) readCleanly = true;
    const int code = chosen.code();
    if (code != TextEncoding::Utf16 && code != TextEncoding::Utf32) return TextForm{chosen, false, readCleanly};
    // As the decoder reads them: a mark of this width gives the order, none little endian.
    const bool wide = code == TextEncoding::Utf32;
    const TextEncoding little = TextEncoding::fromCode(wide ? TextEncoding::Utf32LE : TextEncoding::Utf16LE);
    const TextEncoding big = TextEncoding::fromCode(wide ? TextEncoding::Utf32BE : TextEncoding::Utf16BE);
    if (bytes.startsWith(big.fromUnicode(u"\uFEFF"))) return TextForm{big, true, readCleanly};
    return TextForm{little, bytes.startsWith(little.fromUnicode(u"\uFEFF")), readCleanly};
}

FormedValue EncodedText(Database& db, const QString& text, const TextForm& form) {
    FormedValue out;
    const TextEncoding& encoding = form.encoding;
    const TextEncoding named = encoding.isNull() ? TextEncoding::utf8() : encoding;
    // A U+FFFD that the reading put for bytes it could not read would write other bytes.
    if (!form.readCleanly && text.contains(QChar(0xFFFD))) {
        out.message = unwritableMessage(QString(), named, true);
        return out;
    }
    if (encoding.isNull() || encoding.code() == TextEncoding::Utf8) {
        out.value = SqlValue(text);
        out.ok = true;
        return out;
    }
    bool ok = true;
    QByteArray bytes = encoding.fromUnicode(text, &ok);
    if (!ok) {
        out.message = unwritableMessage(firstUnwritable(text, bytes, encoding), encoding);
        return out;
    }
    if (form.byteOrderMark) bytes.prepend(encoding.fromUnicode(u"\uFEFF"));
    if (!db.Local() && !TextEncoding::isValidUtf8(bytes)) {
        out.message = QStringLiteral("The new value cannot be written in %1 over the server connection, which takes "
                                     "text only as UTF-8. Nothing was written.")
                          .arg(encoding.ianaName());
        return out;
    }
    out.value = SqlValue::text(bytes);
    out.ok = true;
    return out;
}

RowKey RowKey::rowid(const QString& alias, long long id) {
    RowKey key;
    key.columns << alias;
    key.values.emplace_back(id);
    return key;
}

TableKeys ReadTableKeys(Database& db, const QString& table, const QString& schema) {
    TableKeys keys;
    bool hasRowid = false;
    if (table.isEmpty() || !findTable(db, table, schema, keys, hasRowid)) return keys;
    keys.found = true;
    const QString integerKey = readColumns(db, table, keys);
    if (!hasRowid) return keys;
    keys.rowidAlias = DatabaseExtensions::RowIDAlias(keys.columns);
    const bool rowidTaken = std::any_of(keys.columns.begin(), keys.columns.end(),
                                        [](const QString& c) { return Text::equalsIgnoreCase(c, kRowid); });
    if (!integerKey.isEmpty()) keys.rowidOrigin = integerKey;
    else if (!rowidTaken) keys.rowidOrigin = kRowid;
    return keys;
}

QString KeyProblem(const TableKeys& keys, const QString& table) {
    if (!keys.found) return QStringLiteral("The table %1 was not found, so its rows cannot be edited.").arg(quoted(table));
    if (keys.keyColumns().isEmpty())
        return QStringLiteral("The rows of %1 cannot be edited: the table has neither a rowid nor a primary key.")
            .arg(quoted(table));
    return QString();
}

ResultKey FindResultKey(Database& db, const RecordSet& rs, int column0) {
    ResultKey key;
    if (column0 < 0 || column0 >= rs.ColumnCount()) {
        key.message = QStringLiteral("There is no such column.");
        return key;
    }
    key.table = rs.ColumnTableName(column0);
    key.column = rs.ColumnOriginName(column0);
    key.schema = rs.ColumnDatabaseName(column0);
    if (key.table.isEmpty() || key.column.isEmpty()) {
        key.message = QStringLiteral("This column is computed by the query, so it cannot be edited.");
        return key;
    }
    key.keys = ReadTableKeys(db, key.table, key.schema);
    if (const QString problem = KeyProblem(key.keys, key.table); !problem.isEmpty()) {
        key.message = problem;
        return key;
    }
    if (key.keys.usesRowid() && !key.keys.rowidOrigin.isEmpty()) {
        if (const int j = resultColumnReading(rs, key, key.keys.rowidOrigin); j >= 0) {
            key.keyColumns = {key.keys.rowidAlias};
            key.resultColumns = {j};
            key.ok = true;
            return key;
        }
    }
    if (!key.keys.primaryKey.isEmpty()) {
        std::vector<int> found;
        for (const QString& name : key.keys.primaryKey)
            if (const int j = resultColumnReading(rs, key, name); j >= 0) found.push_back(j);
        if (qsizetype(found.size()) == key.keys.primaryKey.size()) {
            key.keyColumns = key.keys.primaryKey;
            key.resultColumns = found;
            key.ok = true;
            return key;
        }
    }
    key.message = QStringLiteral("The result holds neither the rowid nor the whole primary key of %1, "
                                 "so its rows cannot be edited.")
                      .arg(quoted(key.table));
    return key;
}

RowKey ReadRowKey(const RecordSet& rs, const ResultKey& key) {
    RowKey row;
    if (!key.ok || rs.AfterLastRow() || rs.BeforeFirstRow()) return row;
    row.columns = key.keyColumns;
    for (int j : key.resultColumns) row.values.push_back(rs.IdxField(j + 1).ToSqlValue());
    return row;
}

bool ParseNumberC(const QString& text, SqlValue& out) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (integer.match(t).hasMatch()) {
        bool ok = false;
        const long long v = t.toLongLong(&ok);
        if (ok) {
            out = SqlValue(v);
            return true;
        }
    }
    if (!real.match(t).hasMatch()) return false;
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString's conversion is always the C locale's
    if (!ok) return false;
    out = SqlValue(v);
    return true;
}

namespace {
// A decimal's digits from its first non-zero one (any trailing zeros of the writing kept) and
// the power of ten of that first digit: "0.0125" and "1.25e-2" are "125" at -2. Takes the
// forms the patterns of ParseExactNumber and std::to_chars write; no digits for a zero.
struct Digits {
    std::string digits;
    int place = 0;
    bool operator==(const Digits&) const = default;
};

Digits digitsOf(std::string_view s) {
    std::string all;
    int whole = 0;  // digits before the point
    bool point = false;
    std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            point = true;
            continue;
        }
        all += s[i];
        if (!point) ++whole;
    }
    int exponent = 0;
    if (i + 1 < s.size()) {
        const std::size_t from = s[i + 1] == '+' ? i + 2 : i + 1;
        std::from_chars(s.data() + from, s.data() + s.size(), exponent);
    }
    Digits d;
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return d;
    d.digits = all.substr(first);
    d.place = whole - 1 - int(first) + exponent;
    return d;
}
}  // namespace

bool ParseExactNumber(const QString& text, SqlValue& out) {
    static const QRegularExpression integer(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    // No leading zero, a fraction that ends in a digit other than 0, an exponent of 1 to 3 digits.
    static const QRegularExpression real(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?([eE][+-]?[0-9]{1,3})?$"));
    if (integer.match(text).hasMatch()) {
        if (text == QLatin1String("-0")) return false;  // zero has no sign
        bool ok = false;
        const long long v = text.toLongLong(&ok);  // false beyond 64 bits
        if (!ok) return false;
        out = SqlValue(v);
        return true;
    }
    // A whole real as the engine writes one ("1.0", "0.0"): its one zero is the engine's own,
    // so it is that real written exactly so. Only while the double holds every digit.
    static const QRegularExpression whole(QStringLiteral("^-?(0|[1-9][0-9]{0,14})\\.0$"));
    if (whole.match(text).hasMatch()) {
        if (text == QLatin1String("-0.0")) return false;  // the engine shows 0.0
        out = SqlValue(text.toDouble());
        return true;
    }
    if (!real.match(text).hasMatch()) return false;
    const QByteArray latin = text.toLatin1();
    double v = 0;
    const auto read = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
    if (read.ec != std::errc() || read.ptr != latin.constData() + latin.size() || !std::isfinite(v) || v == 0)
        return false;  // past a double's range, or a zero (which the engine shows without its sign)
    // The digits typed are the fewest that read back as the same double: none were lost, and
    // none were added ("2.50", "3.14159265358979323846" stay text).
    char shortest[32];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, v);
    Digits kept = digitsOf(std::string_view(shortest, std::size_t(written.ptr - shortest)));
    while (!kept.digits.empty() && kept.digits.back() == '0') kept.digits.pop_back();
    if (digitsOf(std::string_view(latin.constData(), std::size_t(latin.size()))) != kept) return false;
    out = SqlValue(v);
    return true;
}

bool KeepsBoundClass(const QString& declaredType, bool strict) {
    const QString type = declaredType.trimmed();
    if (strict && Text::equalsIgnoreCase(type, u"ANY")) return true;
    // BLOB affinity converts nothing: no type, or a type that names BLOB without INT, CHAR,
    // CLOB or TEXT (which the engine's rules read first).
    const int code = ColumnTypeCode::fromDeclaredType(type);
    return code == ColumnTypeCode::Binary || code == ColumnTypeCode::Untyped;
}

FormedValue FormValue(Database& db, const CellEdit& edit) {
    FormedValue out;
    if (edit.isNull) {
        out.ok = true;
        return out;
    }
    if (edit.isBlob) {
        out.value = SqlValue::blob(edit.blob);
        out.ok = true;
        return out;
    }
    if (!edit.noQuote) {
        // Typed text is never SQL here: "2024-12" stays that text, not 2012. A NULL takes
        // the class its column gives: typed into a column that keeps what it is given, a
        // number is a number, as any other column's affinity would make it; but there
        // only a number written exactly so is one ("007" and a 20-digit integer stay the
        // text typed), since no affinity would turn the text into it.
        // The flags first: most writes are text, and the column's look is a query.
        if ((edit.numeric || edit.heldNull) && ParseNumberC(edit.text, out.value)) {
            SqlValue exact;
            const bool written = ParseExactNumber(edit.text, exact);
            if ((written && edit.numeric) || (keepsBoundClass(db, edit) ? written : edit.numeric)) {
                if (written) out.value = exact;
                out.ok = true;
                return out;
            }
        }
        return EncodedText(db, edit.text, edit.textForm);
    }
    if (ParseNumberC(edit.text, out.value)) {
        out.ok = true;
        return out;
    }
    if (SQLiteConnection* sqlite = db.Local()) return evaluateCompiled(*sqlite, edit.text);
    return evaluateSelected(db, edit.text);
}

QString UpdateStatement(const CellEdit& edit) {
    const QString target = edit.schema.isEmpty() ? quoted(edit.table) : quoted(edit.schema) + u'.' + quoted(edit.table);
    QStringList conditions;
    for (qsizetype i = 0; i < edit.key.columns.size(); ++i)
        conditions << QStringLiteral("%1 IS ?%2").arg(quoted(edit.key.columns[i])).arg(i + 2);
    return QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3;")
        .arg(target, quoted(edit.column), conditions.join(QStringLiteral(" AND ")));
}

WriteOutcome WriteCell(Database& db, const CellEdit& edit) {
    WriteOutcome out;
    if (edit.table.isEmpty() || edit.column.isEmpty()) {
        out.message = QStringLiteral("The cell does not come from a table column; nothing was written.");
        return out;
    }
    if (!edit.key.isValid()) {
        out.message = QStringLiteral("The row has no key; nothing was written.");
        return out;
    }
    out.statement = UpdateStatement(edit);
    const FormedValue value = FormValue(db, edit);
    if (!value.ok) {
        out.message = value.message;
        return out;
    }
    SqlParams params{value.value};
    params.insert(params.end(), edit.key.values.begin(), edit.key.values.end());
    db.SQLExecute(out.statement, params);
    if (db.Error()) {
        out.message = db.ErrorMessage();
        return out;
    }
    if (changedRows(db) == 0) {
        out.message = QStringLiteral("The row was not found (it may have been deleted); nothing was written.");
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace CellWriteBack
