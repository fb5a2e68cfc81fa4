#pragma once
// NimbraServer: a connection to a database on a Nimbra server.
//
// The fields are set before Connect. The password is held only in memory for the
// connection; it is never logged, traced or written anywhere by this class.
//
// The wire protocol (length-prefixed JSON over TCP, optional TLS) plugs in behind the
// NimbraTransport seam below. Until a transport is installed, Connect checks its fields and
// then fails with a clear message, and every SQL call on the unconnected server fails with
// code 21 (misuse), as on a closed SQLite connection.

#include "platform/db/Database.h"

#include <QString>
#include <functional>
#include <memory>

// What a server connection needs from the wire. One transport per connected server.
class NimbraTransport {
public:
    virtual ~NimbraTransport() = default;
    // Runs sql; rows (if any) come back through a RowSource. False with code/message set.
    virtual bool execute(const QString& sql, const SqlParams& params, std::unique_ptr<RowSource>* rows,
                         int& errorCode, QString& errorMessage) = 0;
    virtual void close() = 0;
};

class NimbraServer final : public Database {
public:
    NimbraServer() = default;
    ~NimbraServer() override;

    // ---- fields ---------------------------------------------------------------------------
    QString Host;
    int Port = 0;
    QString UserName;
    QString Password;
    QString DatabaseName;
    int Encryption = 0;           // 0 none; other codes ask the transport for TLS
    int Timeout = 0;              // seconds; 0 the transport's default
    bool LegacyProtocol = false;
    QString Token;
    QString SSLCertificate;       // certificate file (PEM) the server must present

    // Makes the transport for a connection attempt; nullptr when none is available.
    // Installed once by the program (or a test); empty by default.
    using TransportFactory =
        std::function<std::unique_ptr<NimbraTransport>(const NimbraServer&, int& errorCode, QString& errorMessage)>;
    static void SetTransportFactory(TransportFactory factory);

    // ---- Database -------------------------------------------------------------------------
    bool Connect() override;
    void Close() override;
    bool IsConnected() const override { return mTransport != nullptr; }
    std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const SqlParams& params = {},
        RecordSet::Retention retention = RecordSet::Retention::AllRows) override;
    void SQLExecute(const QString& sql, const SqlParams& params = {}) override;
    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback() override;

private:
    bool endTransaction(const char* sql);
    bool run(const QString& sql, const SqlParams& params, std::unique_ptr<RecordSet>* rows,
             RecordSet::Retention retention = RecordSet::Retention::AllRows);
    bool mInTransaction = false;
    std::unique_ptr<NimbraTransport> mTransport;
};
