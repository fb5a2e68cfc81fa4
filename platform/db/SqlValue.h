#pragma once
// One SQL value as the program hands it to a database: bound parameters, the columns of
// a DatabaseRecord, rows made in memory. A value is one of SQLite's five storage classes;
// booleans go in as the integers 0 and 1, as SQLite stores them.

#include <QByteArray>
#include <QString>
#include <vector>

enum class SqlKind : unsigned char { Null, Integer, Real, Text, Blob };

class SqlValue {
public:
    SqlValue() = default;                                  // NULL
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : mKind(SqlKind::Integer), mInt(v) {}
    SqlValue(long v) : mKind(SqlKind::Integer), mInt(v) {}
    SqlValue(long long v) : mKind(SqlKind::Integer), mInt(v) {}
    SqlValue(bool v) : mKind(SqlKind::Integer), mInt(v ? 1 : 0) {}
    SqlValue(double v) : mKind(SqlKind::Real), mReal(v) {}
    SqlValue(const QString& v) : mKind(SqlKind::Text), mBytes(v.toUtf8()) {}
    SqlValue(const char* utf8) : mKind(SqlKind::Text), mBytes(utf8) {}
    // Text given as UTF-8 bytes, or a BLOB.
    static SqlValue text(QByteArray utf8);
    static SqlValue blob(QByteArray bytes);

    SqlKind kind() const { return mKind; }
    bool isNull() const { return mKind == SqlKind::Null; }
    long long integer() const { return mInt; }
    double real() const { return mReal; }
    // UTF-8 of a text, or the bytes of a BLOB; empty for the other kinds.
    const QByteArray& bytes() const { return mBytes; }

    bool operator==(const SqlValue& o) const {
        return mKind == o.mKind && mInt == o.mInt && mReal == o.mReal && mBytes == o.mBytes;
    }

private:
    SqlKind mKind = SqlKind::Null;
    long long mInt = 0;
    double mReal = 0;
    QByteArray mBytes;
};

// Bound parameters in order: entry i binds parameter i + 1 ("?", "?NNN" or a named one by
// its position).
using SqlParams = std::vector<SqlValue>;
