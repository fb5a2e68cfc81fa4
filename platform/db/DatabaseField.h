#pragma once
// DatabaseField: one value of a record set's current row, copied out of the row so that it
// stays valid after the record set moves. NULL stays apart from the empty text: IsNull()
// tells them apart, StringValue() reads both as "".
//
// Conversions follow SQLite's own: a real reads as text like SQLite prints it ("1.0",
// "0.1", "1.0e+20"), a text reads as a number by its leading number (0 when it has none,
// never a NaN or an overflow), a BLOB reads as text by its bytes taken as UTF-8.

#include "platform/db/SqlValue.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct ValueRef;

// The type codes of result columns (the framework's codes) and how storage classes map
// onto them. DatabaseExtensions::DatabaseIntTypeToSQLite sorts the codes into the value
// classes 90 numeric, 91 binary and 92 text/other.
//
//     storage class   code   name
//     NULL              0    Null
//     INTEGER          19    Int64
//     REAL              7    Double
//     TEXT              5    Text
//     BLOB             16    Binary
//
// A column with no declared type (CREATE TABLE t(a), FTS5 columns, expressions of views,
// most columns of CREATE TABLE ... AS) holds values of any class, so where one code must
// serve the whole column it is Untyped, whose value class is "other", never binary; each
// value still has the code of its own storage class.
namespace ColumnTypeCode {
constexpr int Null = 0;
constexpr int Text = 5;
constexpr int Double = 7;
constexpr int Decimal = 13;
constexpr int Binary = 16;
constexpr int Int64 = 19;
constexpr int Untyped = 255;
int fromKind(SqlKind kind);
// The code of a declared column type, by SQLite's affinity rules in SQLite's order:
//     contains "INT"                      19 Int64
//     contains "CHAR", "CLOB" or "TEXT"    5 Text
//     contains "BLOB"                     16 Binary
//     no type (empty or blanks)          255 Untyped
//     contains "REAL", "FLOA" or "DOUB"    7 Double
//     contains "NUM"                      13 Decimal
//     anything else                        5 Text
// (case ignored). So "VARCHAR(10)" is text, "BIGINT" and "FLOATING POINT" integer.
int fromDeclaredType(const QString& declaredType);
}  // namespace ColumnTypeCode

class DatabaseField {
public:
    DatabaseField() = default;
    DatabaseField(QString name, const ValueRef& v);
    DatabaseField(QString name, const SqlValue& v);

    QString Name() const { return mName; }
    SqlKind Kind() const { return mKind; }
    bool IsNull() const { return mKind == SqlKind::Null; }
    int ColumnType() const { return ColumnTypeCode::fromKind(mKind); }

    QString StringValue() const;        // NULL gives ""
    long long IntegerValue() const;     // NULL gives 0
    double DoubleValue() const;         // NULL gives 0
    // 0 is false and 1 true; any other number is true when it is not zero, a text is
    // true when it reads "true" in any case or as a number that is not zero.
    bool BooleanValue() const;
    // The stored bytes: a text's UTF-8, a BLOB's bytes, a number's text in C form.
    QByteArray NativeValue() const;
    // Invalid (null) QVariant for NULL, else qlonglong, double, QString or QByteArray.
    QVariant Value() const;
    SqlValue ToSqlValue() const;

private:
    QString mName;
    SqlKind mKind = SqlKind::Null;
    long long mInt = 0;
    double mReal = 0;
    QByteArray mBytes;
};

// SQLite's text form of a real ("%!.15g"): at most 15 significant digits and always a
// decimal point, in the C locale.
QString sqliteRealText(double v);
// SQLite's reading of a text as an integer or a real: the longest leading number.
long long sqliteTextToInteger(const char* s, std::size_t n);
double sqliteTextToReal(const char* s, std::size_t n);
