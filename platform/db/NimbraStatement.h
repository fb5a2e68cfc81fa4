#pragma once
// Statements on a Nimbra server: NimbraPreparedStatement (bind, then SQLSelect or
// SQLExecute as often as needed) and NimbraVM (bind, then step row by row, as SQLite3VM).
//
// Made by NimbraServer::Prepare and ::Compile, which have the server check the statement
// (the first of the text; the rest is ignored, as SQLite's compiler does) and learn its
// parameters and columns. Each run sends the text with every parameter's value (NULL for
// one never bound), so the server keeps no statement between runs; a NimbraVM's run keeps
// a result cursor open until it reaches its end, Reset or Finalize.
//
// Parameters count from 1 ("?1", or the position of a named one: BindParameterIndex).
// Error state as SQLite3VM: after every call, the call's own failure; the connection's
// error state is touched only when the connection breaks. A statement whose connection
// closed (or was replaced by a new Connect) fails with code 21.
//
// NimbraVM states: Ready -> (VMStep) Running -> Done -> (VMStep or Reset) Ready;
// Finalized after Finalize. Binding while Running fails with code 21, as in SQLite.
// Memory: a running VM keeps the batch in hand and at most kRowsKept decoded rows.

#include "platform/db/DatabaseField.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <QStringList>
#include <memory>

class NimbraServer;
class NimbraTransport;

class NimbraPreparedStatement {
public:
    virtual ~NimbraPreparedStatement();
    NimbraPreparedStatement(const NimbraPreparedStatement&) = delete;
    NimbraPreparedStatement& operator=(const NimbraPreparedStatement&) = delete;

    // ---- parameters -----------------------------------------------------------------------
    bool BindNull(int index1) { return Bind(index1, SqlValue()); }
    bool BindInteger(int index1, long long value) { return Bind(index1, SqlValue(value)); }
    bool BindDouble(int index1, double value) { return Bind(index1, SqlValue(value)); }
    bool BindBoolean(int index1, bool value) { return Bind(index1, SqlValue(value)); }
    bool BindText(int index1, const QString& value) { return Bind(index1, SqlValue(value)); }
    bool BindBlob(int index1, const QByteArray& value) { return Bind(index1, SqlValue::blob(value)); }
    // False with code 25 for an index outside 1..BindParameterCount().
    virtual bool Bind(int index1, const SqlValue& value);
    int BindParameterCount() const { return int(mParameterNames.size()); }
    // Position of a named parameter such as ":name" (with its prefix), 0 when unknown.
    int BindParameterIndex(const QString& name) const;
    bool ClearBindings();
    // The result columns the server reported for the statement.
    int ColumnCount() const { return int(mColumnNames.size()); }

    // ---- running --------------------------------------------------------------------------
    // The rows of one run; ForwardOnly keeps only the current row and the one before it.
    std::unique_ptr<RecordSet> SQLSelect(RecordSet::Retention retention = RecordSet::Retention::AllRows);
    bool SQLExecute();
    virtual void Finalize();
    bool IsFinalized() const { return mFinalized; }
    QString SQL() const { return mSql; }

    bool Error() const { return mErrorCode != 0; }
    int ErrorCode() const { return mErrorCode; }
    QString ErrorMessage() const { return mErrorMessage; }

    static constexpr int kRange = 25;

protected:
    friend class NimbraServer;
    NimbraPreparedStatement(NimbraServer* server, std::weak_ptr<NimbraTransport> transport, QString sql,
                            QStringList parameterNames, QStringList columnNames);
    // Clears the error state; the live transport, or nullptr with code 21 set.
    std::shared_ptr<NimbraTransport> ready();
    bool fail(int code, const QString& message);
    // Runs the statement once with the bindings (traced on the connection).
    bool run(std::unique_ptr<RowSource>* rows);
    const QStringList& columnNames() const { return mColumnNames; }

private:
    NimbraServer* mServer;  // valid while mTransport is: the server owns the transport
    std::weak_ptr<NimbraTransport> mTransport;
    QString mSql;
    QStringList mParameterNames;
    QStringList mColumnNames;
    SqlParams mValues;
    bool mFinalized = false;
    int mErrorCode = 0;
    QString mErrorMessage;
};

class NimbraVM final : public NimbraPreparedStatement {
public:
    static constexpr int kRow = 100;
    static constexpr int kDone = 101;
    static constexpr long long kRowsKept = 256;
    ~NimbraVM() override;

    // kRow while there is a row, kDone at the end, the error code on failure.
    int VMStep();
    // Ends the run (the server finalizes its cursor); the bindings stay.
    bool Reset();
    bool Bind(int index1, const SqlValue& value) override;
    void Finalize() override;

    QString ColumnName(int column0) const;        // throws when out of range
    DatabaseField Column(int column0) const;      // the current row's value; NULL without one
    int ColumnType(int column0) const;

private:
    friend class NimbraServer;
    using NimbraPreparedStatement::NimbraPreparedStatement;
    void endRun();
    void checkColumn(int column0) const;

    std::unique_ptr<RowSource> mSource;  // while Running
    std::unique_ptr<RowStore> mStore;
    std::vector<ValueRef> mValues;
    bool mHasRow = false;
};
