#pragma once
// SQLite3VM: one compiled statement with bound parameters, stepped by hand.
//
// Made by SQLiteConnection::Compile. Parameters count from 1 as in SQL ("?1", or the
// position of a named one, see BindParameterIndex). VMStep answers kRow while there is a
// row (read it with Column/ColumnType), kDone at the end, and SQLite's error code on
// failure, which Error/ErrorCode/ErrorMessage keep until the next call. Reset runs the
// statement again with the same bindings.
//
// States: Ready -> (VMStep) Running -> Done -> (Reset) Ready; Finalized after Finalize or
// when its connection closes, after which every call fails with code 21.

#include "platform/db/DatabaseField.h"
#include "platform/db/SqlValue.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

class SQLiteHandle;
struct sqlite3_stmt;

class SQLite3VM {
public:
    static constexpr int kRow = 100;
    static constexpr int kDone = 101;

    ~SQLite3VM();
    SQLite3VM(const SQLite3VM&) = delete;
    SQLite3VM& operator=(const SQLite3VM&) = delete;

    bool BindNull(int index1);
    bool BindInteger(int index1, long long value);
    bool BindDouble(int index1, double value);
    bool BindBoolean(int index1, bool value);
    bool BindText(int index1, const QString& value);
    bool BindBlob(int index1, const QByteArray& value);
    bool Bind(int index1, const SqlValue& value);
    int BindParameterCount() const;
    // Position of a named parameter such as ":name" (with its prefix), 0 when unknown.
    int BindParameterIndex(const QString& name) const;
    bool ClearBindings();

    int VMStep();
    bool Reset();
    void Finalize();
    bool IsFinalized() const;

    int ColumnCount() const;
    QString ColumnName(int column0) const;          // throws when out of range
    // The declared type and the table of a column taken straight from a table; empty for
    // an expression. Throw when out of range.
    QString ColumnDeclaredType(int column0) const;
    QString ColumnTableName(int column0) const;
    // The table column a result column reads; empty for an expression. Throws when out of
    // range.
    QString ColumnOriginName(int column0) const;
    // True when running the statement cannot write to the database (sqlite3_stmt_readonly).
    bool IsReadOnly() const;
    // The name of parameter index1 with its prefix (":a", "?2"); empty for a plain "?".
    QString BindParameterName(int index1) const;
    DatabaseField Column(int column0) const;       // the current row's value; throws when out of range
    int ColumnType(int column0) const;             // ColumnTypeCode of that value
    // The current row's value without a copy, for loops over many rows: its storage class,
    // and its bytes as SQLite gives them (a text's, a BLOB's, a number in SQLite's own text
    // form; empty for NULL), valid until the next step or reset. Throw when out of range.
    SqlKind ColumnKind(int column0) const;
    QByteArrayView ColumnBytes(int column0) const;
    double ColumnReal(int column0) const;

    bool Error() const { return mErrorCode != 0; }
    int ErrorCode() const { return mErrorCode; }
    QString ErrorMessage() const { return mErrorMessage; }

private:
    friend class SQLiteConnection;
    class Link;
    SQLite3VM(std::shared_ptr<SQLiteHandle> handle, sqlite3_stmt* stmt);
    bool ready();
    bool result(int rc);
    void checkColumn(int column0) const;

    std::shared_ptr<SQLiteHandle> mHandle;
    std::unique_ptr<Link> mLink;
    sqlite3_stmt* mStmt = nullptr;
    bool mHasRow = false;
    int mChangesStructure = -1;  // unknown until the first step
    int mErrorCode = 0;
    QString mErrorMessage;
};
