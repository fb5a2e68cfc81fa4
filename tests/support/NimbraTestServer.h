#pragma once
// NimbraTestServer: a small Nimbra server for tests (platform/db/NimbraProtocol.md). Test
// code only; the program never ships a server.
//
// It serves SQLite files under database names through the platform's SQLite3Database, on
// 127.0.0.1 and a free port, on a thread of its own with its own event loop, so that the
// synchronous client on the test thread can talk to it. It checks the user name, the
// login proof and (when set) the token in constant time, and speaks TLS with a given
// certificate when asked, optionally requiring a client certificate.
//
// Misbehaviour on demand, switched from the test thread: stall (read, answer nothing; a
// connection that arrives while stalled gets no greeting either), drop the connection
// after N rows (the reply that would carry more is cut off midway), or send given bytes in
// place of the next message (a greeting or an answer, not a goodbye), or never end a result
// (a statement that reaches its end starts again, and the batch says more is to come).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class NimbraServer;

class NimbraTestServer {
public:
    struct Options {
        QString user = QStringLiteral("pekul");
        QString password = QStringLiteral("s3cret-Pass");
        QString token;                                   // required when not empty
        QList<QPair<QString, QString>> databases;         // name, SQLite file
        QList<int> versions{1, 2};
        int batchRows = 500;                              // rows per batch at most
        // TLS: certificate and key files (PEM); clientCaFile makes a client certificate
        // that chains to it a must.
        QString certificateFile;
        QString keyFile;
        QString clientCaFile;
    };

    explicit NimbraTestServer(Options options);
    ~NimbraTestServer();
    NimbraTestServer(const NimbraTestServer&) = delete;
    NimbraTestServer& operator=(const NimbraTestServer&) = delete;

    // Listens on 127.0.0.1 with a port of the system's choosing; false with errorString().
    bool start();
    quint16 port() const;
    QString errorString() const;
    // Points a client at this server with its account and the given database (not
    // connected yet).
    void aim(NimbraServer& client, const QString& database = QStringLiteral("main"), int timeout = 5) const;

    void setStalled(bool on);
    // After n rows sent in a session; a negative n switches it off.
    void dropAfterRows(long long n);
    void sendRawNext(const QByteArray& bytes);
    void setEndlessResults(bool on);

    int sessionsOpened() const;
    int openCursors() const;
    // The token of the last login as received.
    QString lastToken() const;
    // Every byte the server has read from its clients (after TLS).
    QByteArray receivedBytes() const;

    struct Shared;

private:
    class Thread;
    std::unique_ptr<Shared> mShared;
    std::unique_ptr<Thread> mThread;
};
