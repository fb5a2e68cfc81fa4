#pragma once
// NimbraServer: a connection to a database on a Nimbra server.
//
// The fields are set before Connect. The password (and the certificate's password) are
// held only in memory for the connection: they are never logged, traced, put into an
// error message or written anywhere by this class, and the password never goes over the
// wire either (the login sends a proof of it, NimbraProtocol.md).
//
// The wire protocol (length-prefixed JSON over TCP, optional TLS) sits behind the
// NimbraTransport seam below; the default factory is the program's own client
// (NimbraClient.h). Tests may install another. Without a transport, every SQL call fails
// with code 21 (misuse), as on a closed SQLite connection.
//
// States: Closed -> (Connect) Open -> (Close, or the connection breaks) Closed. A broken
// connection (time-out, server gone) sets the error state with what happened, also when
// a record set was reading at the time; IsConnected() is then false.
//
// Statements the server gets as requests of their own: "PING;", "SHOW DATABASES;" and
// "USE DATABASE "name";" (see NimbraProtocol.md). Record sets, NimbraVM and
// NimbraPreparedStatement (NimbraStatement.h) outlive their connection safely: they then
// fail with code 21.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What a server connection needs from the wire. One transport per connected server.
class NimbraTransport {
public:
    virtual ~NimbraTransport() = default;
    // Runs sql; rows (if any) come back through a RowSource. With singleStatement only the
    // first statement of sql runs, as a compiled statement does. False with code/message set.
    virtual bool execute(const QString& sql, const SqlParams& params, bool singleStatement,
                         std::unique_ptr<RowSource>* rows, int& errorCode, QString& errorMessage) = 0;
    // Compiles the first statement of sql without running it: its parameters' names
    // (empty for a plain "?") and its result columns.
    virtual bool prepare(const QString& sql, QStringList& parameterNames, QStringList& columnNames,
                         int& errorCode, QString& errorMessage) = 0;
    virtual void close() = 0;
    // False once the connection was closed or broke.
    virtual bool isOpen() const = 0;
    // Whether the server's connection is inside a transaction.
    virtual bool inTransaction() const = 0;
    // Asked while a request waits for its reply and between the fetches of a result; true
    // stops the request or the reading with code 9 ("interrupted"), the connection kept.
    virtual void setStopCheck(std::function<bool()>) {}
    // Told when the connection breaks, whoever was using it at the time.
    std::function<void(int errorCode, const QString& errorMessage)> ConnectionLost;
};

class NimbraPreparedStatement;
class NimbraVM;

class NimbraServer final : public Database {
public:
    NimbraServer() = default;
    ~NimbraServer() override;

    // ---- fields ---------------------------------------------------------------------------
    QString Host;
    int Port = kDefaultPort;
    QString UserName;
    QString Password;
    QString DatabaseName;         // empty: none until "USE DATABASE"
    int Encryption = 0;           // 0 none, 8 TLS; 3, 4, 5 TLS with AES-128, -192, -256; others TLS
    int Timeout = 0;              // seconds for connecting and for each request; 0: 30
    bool LegacyProtocol = false;  // speak protocol version 1
    QString Token;                // sent with the login as typed
    // PEM text, or the path of a PEM file. RootCertificate: the certificates the server must
    // present or chain to. SSLCertificate: the same when it holds only certificates; with a
    // private key it is this client's certificate, the key opened with SSLCertificatePassword.
    QString RootCertificate;
    QString SSLCertificate;
    QString SSLCertificatePassword;
    // Asked every few hundredths of a second while Connect waits for the server (the
    // connection, its greeting, the login), never during later requests. Answering true
    // ends the attempt at once: Connect fails with kInterrupt and "Connecting was
    // cancelled.". Unset, Connect waits up to Timeout without asking. It may run the
    // thread's pending events (a window's Escape key, say).
    std::function<bool()> ConnectCancelled;

    static constexpr int kDefaultPort = 4430;
    static constexpr int kInterrupt = 9;
    static constexpr int kSSL = 8;

    // Makes the transport for a connection attempt; nullptr (with code and message) when it
    // cannot connect. The program's client is installed from the start; tests may replace it.
    using TransportFactory =
        std::function<std::unique_ptr<NimbraTransport>(const NimbraServer&, int& errorCode, QString& errorMessage)>;
    static void SetTransportFactory(TransportFactory factory);
    static TransportFactory DefaultTransportFactory();

    // ---- Database -------------------------------------------------------------------------
    bool Connect() override;
    void Close() override;
    bool IsConnected() const override;
    std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const SqlParams& params = {},
        RecordSet::Retention retention = RecordSet::Retention::AllRows) override;
    void SQLExecute(const QString& sql, const SqlParams& params = {}) override;
    bool BeginTransaction() override;
    // Both succeed without a word to the server when it has no transaction open.
    bool Commit() override;
    bool Rollback() override;
    // Whether the server's connection is inside a transaction, as its last answer said.
    bool InTransaction() const override;
    // The check is asked every few hundredths of a second while a request waits for the
    // server, and before each batch of a result is fetched (instructions is not used); true
    // stops the request or the reading with code 9, as an interrupted local statement.
    bool SetProgressHandler(int instructions, std::function<bool()> check) override;
    Engine engine() const override { return Engine::Server; }
    NimbraServer* Server() override { return this; }
    const NimbraServer* Server() const override { return this; }

    // ---- statements -----------------------------------------------------------------------
    // One statement (the first of sql) checked by the server, for binding and running again
    // and again; nullptr and the error state on failure.
    std::unique_ptr<NimbraPreparedStatement> Prepare(const QString& sql);
    // The same, stepped row by row like SQLite3VM.
    std::unique_ptr<NimbraVM> Compile(const QString& sql);

private:
    friend class NimbraPreparedStatement;
    bool run(const QString& sql, const SqlParams& params, std::unique_ptr<RecordSet>* rows,
             RecordSet::Retention retention = RecordSet::Retention::AllRows);
    bool requireOpen();
    bool prepareStatement(const QString& sql, QStringList& parameters, QStringList& columns);
    void connectionLost(int code, const QString& message);
    std::shared_ptr<NimbraTransport> mTransport;
    std::function<bool()> mStopCheck;
};

// The client's own module, as the About window names its version.
namespace NimbraPlugin {
QString Version();
}
